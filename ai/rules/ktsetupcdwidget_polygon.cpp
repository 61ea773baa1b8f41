/*
 * Holds the geometry and mouse editing of a closed eight-corner polygon stored as x1 to y8 in a
 * rule's JSON. RulePolygon turns the JSON into corners and back, and the two static tests judge
 * whether its edges cross and whether a point lies inside. PolygonCanvas hands the corners to the
 * shared RuleCanvas code and supplies the hit test. The page handlers read the rule afresh from
 * the channel map on each event and write it back only after an edit, so the map is the one place
 * the polygon lives.
 */
#include "ai/rules/ktsetupcdwidget_polygon.h"

#include "ai/rules/ktsetupcdwidget.h"

#include <QVariant>

#include <climits>
#include <cmath>

namespace {

QString polygonCornerName(const char *axis, int corner)
{
    return QStringLiteral("%1%2").arg(QLatin1String(axis)).arg(corner);
}

// The intercept of the line through a and b (not vertical), truncated toward
// zero. Device coordinates come from the reply: the products are formed in
// 64 bits, which gives the 32-bit results wherever those did not overflow.
qint64 polygonIntercept(QPoint a, QPoint b)
{
    // Truncation example: a = (1,0) and b = (3,1) give -1 / 2 = 0, where the exact intercept is
    // -0.5. Equal x would divide by zero, so callers rule out vertical edges first.
    return (qint64(a.y()) * b.x() - qint64(a.x()) * b.y()) / (qint64(b.x()) - a.x());
}

double polygonSlope(QPoint a, QPoint b)
{
    return double(qint64(b.y()) - a.y()) / double(qint64(b.x()) - a.x());
}

bool polygonStrictlyBetween(double value, double end1, double end2)
{
    return value > qMin(end1, end2) && value < qMax(end1, end2);
}

// Edge AB against edge EF. A vertical AB against a non-vertical EF is
// settled when the pair is tested the other way round.
bool polygonEdgesCross(QPoint a, QPoint b, QPoint e, QPoint f)
{
    if (e.x() == f.x()) {
        // Lying strictly between the two x values also proves that AB is not vertical, which the
        // slope below relies on.
        if (!polygonStrictlyBetween(e.x(), a.x(), b.x()))
            return false;
        const double y = polygonSlope(a, b) * e.x() + double(polygonIntercept(a, b));
        return polygonStrictlyBetween(y, e.y(), f.y());
    }
    if (a.x() == b.x())
        return false;
    const double kAB = polygonSlope(a, b);
    const double kEF = polygonSlope(e, f);
    if (kAB == kEF)
        return false;
    // The lines meet where kAB * x + bAB = kEF * x + bEF. For (0,0)-(10,10) against (0,10)-(10,0)
    // that is (10 - 0) / (1 - -1) = 5, inside both edges, so they cross.
    const double crossing = double(polygonIntercept(e, f) - polygonIntercept(a, b)) / (kAB - kEF);
    const double truncated = std::trunc(crossing);
    // Converting a double outside the int range is undefined in C++, so the range is tested first;
    // the negated form turns NaN away too.
    if (!(truncated >= double(INT_MIN) && truncated <= double(INT_MAX)))
        return false;
    const int x = int(truncated);
    return x > qMin(a.x(), b.x()) && x < qMax(a.x(), b.x()) && x > qMin(e.x(), f.x()) && x < qMax(e.x(), f.x());
}

} // namespace

bool ktSetupCDWidget::isSimplePolygon(QPoint c1, QPoint c2, QPoint c3, QPoint c4, QPoint c5, QPoint c6, QPoint c7,
                                      QPoint c8)
{
    const std::array<QPoint, 8> c{c1, c2, c3, c4, c5, c6, c7, c8};
    for (int k = 0; k < 8; ++k) {
        // Edges k - 1 and k + 1 share a corner with edge k and are left out: for k = 0, j runs
        // over 2 to 6. Each pair comes up in both orders, which polygonEdgesCross needs for its
        // vertical case.
        for (int j = k + 2; j <= k + 6; ++j) {
            if (polygonEdgesCross(c[k], c[(k + 1) % 8], c[j % 8], c[(j + 1) % 8]))
                return false;
        }
    }
    return true;
}

bool ktSetupCDWidget::isPointInPolygon(QPoint p, QPoint c1, QPoint c2, QPoint c3, QPoint c4, QPoint c5, QPoint c6,
                                       QPoint c7, QPoint c8)
{
    const std::array<QPoint, 8> c{c1, c2, c3, c4, c5, c6, c7, c8};
    int count = 0;
    for (int k = 0; k < 8; ++k) {
        const QPoint a = c[k];
        const QPoint b = c[(k + 1) % 8];
        // A horizontal edge would make the division below one by zero.
        if (a.y() == b.y())
            continue;
        if (p.y() < qMin(a.y(), b.y()) || p.y() > qMax(a.y(), b.y()))
            continue;
        // The x at which the edge reaches the height of p. Edge (0,0)-(10,20) at p.y = 10 gives 10
        // * 10 / 20 + 0 = 5, which counts for p.x = 4 but not for p.x = 5.
        const double xc = double(qint64(p.y()) - a.y()) * double(qint64(b.x()) - a.x()) / double(qint64(b.y()) - a.y())
            + a.x();
        if (xc > p.x())
            ++count;
    }
    return count % 2 == 1;
}

RulePolygon RulePolygon::of(const QJsonObject &rule)
{
    const QJsonObject rect = rule.value(QLatin1String("rule_rect")).toObject();
    RulePolygon polygon;
    for (int k = 1; k <= CornerCount; ++k)
        polygon.corners[k - 1] = QPoint(rect.value(polygonCornerName("x", k)).toInt(0),
                                        rect.value(polygonCornerName("y", k)).toInt(0));
    return polygon;
}

QJsonObject RulePolygon::appliedTo(QJsonObject rule) const
{
    // Starting from the present rule_rect keeps its extra members. The rule came in by value, so
    // the caller's object stays as it was.
    QJsonObject rect = rule.value(QLatin1String("rule_rect")).toObject();
    for (int k = 1; k <= CornerCount; ++k) {
        rect.insert(polygonCornerName("x", k), corners[k - 1].x());
        rect.insert(polygonCornerName("y", k), corners[k - 1].y());
    }
    rule.insert(QStringLiteral("rule_rect"), rect);
    return rule;
}

bool RulePolygon::absent() const
{
    // Only the first two corners are looked at, so a polygon with both at the origin counts as
    // absent whatever the other six hold.
    return corners[0].isNull() && corners[1].isNull();
}

bool RulePolygon::simple() const
{
    return ktSetupCDWidget::isSimplePolygon(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5],
                                            corners[6], corners[7]);
}

QJsonObject RulePolygon::forDevice(const QJsonObject &rule)
{
    // A rule without corners reads as eight equal points, whose zero-length edges never cross, so
    // it is returned unchanged.
    if (of(rule).simple())
        return rule;
    return RulePolygon().appliedTo(rule);
}

bool PolygonCanvas::press(QPoint p, RulePolygon &polygon, const RuleFrame &frame)
{
    return pressCorners(p, polygon.corners.data(), RulePolygon::CornerCount, WholeMove, frame,
                        [](QPoint at, const QPoint *pixels) {
                            return ktSetupCDWidget::isPointInPolygon(at, pixels[0], pixels[1], pixels[2], pixels[3],
                                                                     pixels[4], pixels[5], pixels[6], pixels[7]);
                        });
}

bool PolygonCanvas::drag(RulePolygon &polygon, const RuleFrame &frame)
{
    return dragCorners(polygon.corners.data(), RulePolygon::CornerCount, WholeMove, frame);
}

void PolygonCanvas::release()
{
    releaseCorners(RulePolygon::CornerCount);
}

bool PolygonCanvas::pressOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel,
                                const RuleFrame &frame, bool gateClosed)
{
    if (!frame.usable())
        return false;
    const QPoint p = pagePos - pictureOrigin;
    if (!frame.holds(p) || !map.contains(channel))
        return false;
    // With the gate closed, a placement or drag already begun may still go on; only a fresh press
    // is ignored.
    if (gateClosed && dragMode == -1)
        return false;
    const QJsonObject rule = ruleOf(map, channel);
    RulePolygon polygon = RulePolygon::of(rule);
    if (press(p, polygon, frame))
        writeBack(map, channel, polygon.appliedTo(rule));
    return true;
}

bool PolygonCanvas::moveOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel,
                               const RuleFrame &frame)
{
    if (!frame.usable())
        return false;
    const QPoint p = pagePos - pictureOrigin;
    // The order matters: a position outside the picture never reaches track, so it is not taken as
    // a processed point.
    if (!frame.holds(p) || !track(p) || !map.contains(channel))
        return false;
    const QJsonObject rule = ruleOf(map, channel);
    RulePolygon polygon = RulePolygon::of(rule);
    // Only an edit under way writes back: a hover would otherwise give a
    // channel without a rule an empty one, which the device would then get.
    if (drag(polygon, frame))
        writeBack(map, channel, polygon.appliedTo(rule));
    return true;
}

void PolygonCanvas::paintPolygon(QPainter &painter, const RulePolygon &polygon, const RuleFrame &frame)
{
    if (!frame.usable() || polygon.absent())
        return;
    paintOutline(painter, polygon.corners.data(), RulePolygon::CornerCount, polygon.simple(), frame);
}
