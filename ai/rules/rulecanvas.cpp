/*
 * Turns mouse presses, drags and releases over a channel picture into rule corners in device
 * units, and paints the resulting outline with its marks. A page event is shifted by
 * pictureOrigin, the rule is read from the channel record, edited as a RuleQuad and written back
 * only when an edit changed it. Press, move and release share dragMode, cornerCount and lastPoint.
 * Painting also feeds the mouse side: it sets ruleComplete and selectBox, which the next press
 * tests, so a loaded rule must be painted before it can be selected. Hit tests run in picture
 * pixels, while stored corners stay in device units.
 */
#include "ai/rules/rulecanvas.h"

#include "ai/occupancy/ktsceneccountwidget.h"
#include "core/languagetable.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <QVarLengthArray>
#include <QVariant>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// value * num / den with a 64-bit product, truncated toward zero, held
// within a coordinate's range.
int canvasScale(int value, int num, int den)
{
    // The divisor must not be zero; callers ensure that through RuleFrame::usable(). For example
    // 5000 * 704 / 10000 gives 352.
    const qint64 scaled = qint64(value) * num / den;
    return int(qBound<qint64>(INT_MIN, scaled, INT_MAX));
}

// Adds in 64 bits and clamps to the int range, so shifting an extreme device value cannot
// overflow.
int canvasAdd(int a, int b)
{
    return int(qBound<qint64>(INT_MIN, qint64(a) + b, INT_MAX));
}

QString canvasCornerName(const char *axis, int corner)
{
    return QStringLiteral("%1%2").arg(QLatin1String(axis)).arg(corner);
}

const QColor canvasRed(255, 0, 0);
const QColor canvasYellow(255, 255, 0);

} // namespace

// The limits of corner 1 stand for all corners. A missing "max" reads as 0, which makes usable()
// false and so keeps the conversions from dividing by zero.
RuleFrame RuleFrame::of(const QJsonObject &ruleLimits, const QSize &picture)
{
    RuleFrame frame;
    frame.rangeX = AiSetupPage::member(ruleLimits, {"rule_rect", "items", "x1"}).value(QLatin1String("max")).toInt(0);
    frame.rangeY = AiSetupPage::member(ruleLimits, {"rule_rect", "items", "y1"}).value(QLatin1String("max")).toInt(0);
    frame.picture = picture;
    return frame;
}

bool RuleFrame::usable() const
{
    return rangeX > 0 && rangeY > 0 && picture.width() > 0 && picture.height() > 0;
}

bool RuleFrame::holds(QPoint pixel) const
{
    // The far edges count as inside because they map exactly onto the range's end: with width 704
    // and range 10000, pixel 704 becomes device 10000.
    return pixel.x() >= 0 && pixel.x() <= picture.width() && pixel.y() >= 0 && pixel.y() <= picture.height();
}

QPoint RuleFrame::toPicture(QPoint device) const
{
    // Truncation makes a round trip lossy: with range 10000 and width 704, device 5007 becomes
    // pixel 352, and that converts back to 5000.
    return QPoint(canvasScale(device.x(), picture.width(), rangeX), canvasScale(device.y(), picture.height(), rangeY));
}

QPoint RuleFrame::toDevice(QPoint pixel) const
{
    return QPoint(canvasScale(pixel.x(), rangeX, picture.width()), canvasScale(pixel.y(), rangeY, picture.height()));
}

QPoint RuleFrame::shiftToDevice(QPoint pixels) const
{
    // Scaling has no offset, so a shift converts like a point. Truncating toward zero treats both
    // directions alike: with range 255 and width 704, shifts of 4 and -4 become 1 and -1.
    return toDevice(pixels);
}

RuleQuad RuleQuad::of(const QJsonObject &rule)
{
    const QJsonObject rect = rule.value(QLatin1String("rule_rect")).toObject();
    RuleQuad quad;
    for (int k = 1; k <= 4; ++k)
        quad.corners[k - 1] = QPoint(rect.value(canvasCornerName("x", k)).toInt(0),
                                     rect.value(canvasCornerName("y", k)).toInt(0));
    return quad;
}

QJsonObject RuleQuad::appliedTo(QJsonObject rule) const
{
    // Starts from the existing "rule_rect", so members other than the eight coordinates survive.
    // The rule is a by-value copy; the caller's object changes only when the result is stored.
    QJsonObject rect = rule.value(QLatin1String("rule_rect")).toObject();
    for (int k = 1; k <= 4; ++k) {
        rect.insert(canvasCornerName("x", k), corners[k - 1].x());
        rect.insert(canvasCornerName("y", k), corners[k - 1].y());
    }
    rule.insert(QStringLiteral("rule_rect"), rect);
    return rule;
}

bool RuleQuad::absent() const
{
    // Corners 3 and 4 are not consulted, and a new outline counts as present as soon as its first
    // corner is away from (0, 0).
    return corners[0].isNull() && corners[1].isNull();
}

bool RuleQuad::convex() const
{
    return ktSceneCCountWidget::isConvexQuad(corners[0], corners[1], corners[2], corners[3]);
}

QJsonObject RuleQuad::forDevice(const QJsonObject &rule)
{
    if (of(rule).convex())
        return rule;
    // A default RuleQuad holds four zero corners, so only the coordinates are cleared and the
    // rule's other members still go along.
    return RuleQuad().appliedTo(rule);
}

RuleLine RuleLine::of(const QJsonObject &rule)
{
    const QJsonObject line = rule.value(QLatin1String("rule_line")).toObject();
    RuleLine ends;
    ends.a = QPoint(line.value(QLatin1String("x1")).toInt(0), line.value(QLatin1String("y1")).toInt(0));
    ends.b = QPoint(line.value(QLatin1String("x2")).toInt(0), line.value(QLatin1String("y2")).toInt(0));
    return ends;
}

QJsonObject RuleLine::appliedTo(QJsonObject rule) const
{
    QJsonObject line = rule.value(QLatin1String("rule_line")).toObject();
    line.insert(QStringLiteral("x1"), a.x());
    line.insert(QStringLiteral("y1"), a.y());
    line.insert(QStringLiteral("x2"), b.x());
    line.insert(QStringLiteral("y2"), b.y());
    rule.insert(QStringLiteral("rule_line"), line);
    return rule;
}

QPoint RuleLine::midpoint(QPoint a, QPoint b)
{
    return QPoint(int((qint64(a.x()) + b.x()) / 2), int((qint64(a.y()) + b.y()) / 2));
}

void RuleLine::sidePoints(QPoint a, QPoint b, QPoint &pa, QPoint &pb)
{
    const QPoint m = midpoint(a, b);
    // Tested before the horizontal case, so a line with both ends on one point also lands here and
    // gets its letters left and right.
    if (a.x() == b.x()) {
        pa = QPoint(m.x() - 30, m.y());
        pb = QPoint(m.x() + 30, m.y());
    } else if (a.y() == b.y()) {
        pa = QPoint(m.x(), m.y() + 30);
        pb = QPoint(m.x(), m.y() - 30);
    } else {
        // Theta is the direction from b to a, and (-sin, cos) is perpendicular to it. For a = (0,
        // 0) and b = (100, 100) the midpoint is (50, 50), s and c are about -21.2, and the letters
        // stand at pa = (71, 28) and pb = (28, 71).
        const float theta = std::atan2(float(a.y() - b.y()), float(a.x() - b.x()));
        const float s = 30.0f * std::sin(theta);
        const float c = 30.0f * std::cos(theta);
        pa = QPoint(int(float(m.x()) - s), int(float(m.y()) + c));
        pb = QPoint(int(float(m.x()) + s), int(float(m.y()) - c));
    }
}

QPoint RuleLine::arrowHeadBase(QPoint from, QPoint to)
{
    return QPoint(int((to.x() - from.x()) * 7.0 * 0.125 + from.x()), int((to.y() - from.y()) * 7.0 * 0.125 + from.y()));
}

QRect RuleLine::badgeSquare(QPoint a, const QSize &picture)
{
    int sx = 0;
    int sy = 0;
    RuleCanvas::selectBoxAt(a, picture, &sx, &sy);
    // The square with a corner at (a.x + sx, a.y) and sides of 16 signed
    // like sx and sy.
    const int left = sx > 0 ? a.x() + sx : a.x() + sx - 16;
    // On a 704 x 576 picture, a = (100, 100) gives a square at (117, 100), and a = (600, 500) one
    // at (567, 484); both touch the outer side of the select box.
    const int top = sy > 0 ? a.y() : a.y() - 16;
    return QRect(left, top, 16, 16);
}

QPoint RuleLine::badgeTextOrigin(QPoint a, const QSize &picture)
{
    // Splits the picture at the same halves as selectBoxAt, so the number always follows its
    // badge: for a = (600, 500) the origin is (570, 497), inside the square that starts at (567,
    // 484).
    return QPoint(a.x() + (a.x() >= picture.width() / 2 ? -30 : 21), a.y() + (a.y() >= picture.height() / 2 ? -3 : 14));
}

std::array<QPoint, 4> RuleLine::band(QPoint a, QPoint b)
{
    // The corners go round the outline, as a point-in-quadrilateral test needs. Widening a steep
    // line in x and a flat one in y keeps the band from collapsing onto the line.
    if (std::abs(qint64(a.y()) - b.y()) >= 6)
        return {QPoint(a.x() - 7, a.y()), QPoint(b.x() - 7, b.y()), QPoint(b.x() + 7, b.y()), QPoint(a.x() + 7, a.y())};
    return {QPoint(a.x(), a.y() - 7), QPoint(b.x(), b.y() - 7), QPoint(b.x(), b.y() + 7), QPoint(a.x(), a.y() + 7)};
}

bool RuleCanvas::press(QPoint p, RuleQuad &quad, const RuleFrame &frame)
{
    // Whole move is mode 5, the first value after the corner modes 1 to 4.
    return pressCorners(p, quad.corners.data(), int(quad.corners.size()), 5, frame,
                        [](QPoint at, const QPoint *pixels) {
                            return ktSceneCCountWidget::isPointInQuad(at, pixels[0], pixels[1], pixels[2], pixels[3]);
                        });
}

bool RuleCanvas::pressCorners(QPoint p, QPoint *corners, int count, int wholeMove, const RuleFrame &frame,
                              bool (*insideOutline)(QPoint p, const QPoint *pixels))
{
    // An edit already under way takes the press first, which is how corners 2 and up of a new
    // outline get placed below.
    if (dragMode != -1) {
        pressPoint = lastPoint = p;
    } else if (ruleComplete) {
        // The select box is tested before the handles. It starts at corner 1 and overlaps that
        // corner's handle, so a press on the shared part toggles the selection instead of
        // dragging. False is returned because no corner changed.
        if (selectBox.isValid() && selectBox.contains(p)) {
            ruleSelected = !ruleSelected;
            return false;
        }
        if (ruleSelected) {
            QVarLengthArray<QPoint, 8> pixels(count);
            for (int k = 0; k < count; ++k)
                pixels[k] = frame.toPicture(corners[k]);
            // The loop stops at the first hit, so the lower-numbered corner wins where handles
            // overlap, and a handle wins over the inside of the outline.
            for (int k = 0; k < count && dragMode == -1; ++k) {
                if (handleSquare(pixels[k]).contains(p))
                    dragMode = k + 1;
            }
            if (dragMode == -1 && insideOutline(p, pixels.constData()))
                dragMode = wholeMove;
        }
        // A press that hits nothing leaves dragMode at -1, so a complete rule is never replaced by
        // a new outline; it has to be deleted first.
        if (dragMode != -1)
            pressPoint = lastPoint = p;
    } else {
        cornerCount = 0;
        dragMode = 0;
        drawingNew = true;
        pressPoint = lastPoint = p;
    }
    // A press without a release between (a second button) must not place a
    // corner more than the outline has.
    if (dragMode == 0 && cornerCount < count) {
        // Counted before the call to firstCornerPlaced(), which turns spanning on only when the
        // count is exactly 1.
        ++cornerCount;
        corners[cornerCount - 1] = frame.toDevice(p);
        firstCornerPlaced();
        return true;
    }
    return false;
}

// The count must be 8 or at most 4. From (10, 20) to (110, 80), four corners are (10, 20), (110,
// 20), (110, 80) and (10, 80); with eight, (60, 20) comes second.
void RuleCanvas::spanCorners(QPoint from, QPoint to, QPoint *corners, int count, const RuleFrame &frame)
{
    const QPoint mid((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    const QPoint round4[4] = {from, QPoint(to.x(), from.y()), to, QPoint(from.x(), to.y())};
    const QPoint round8[8] = {from, QPoint(mid.x(), from.y()), QPoint(to.x(), from.y()), QPoint(to.x(), mid.y()),
                              to,   QPoint(mid.x(), to.y()),   QPoint(from.x(), to.y()), QPoint(from.x(), mid.y())};
    const QPoint *pixels = count == 8 ? round8 : round4;
    for (int k = 0; k < count && k < 8; ++k)
        corners[k] = frame.toDevice(pixels[k]);
}

bool RuleCanvas::track(QPoint p)
{
    currentPoint = p;
    // lastPoint stays put when a move is too small, so slow movement adds up: from x = 100, a move
    // to 102 is skipped and one to 104 is processed.
    return std::abs(p.x() - lastPoint.x()) >= MoveThreshold || std::abs(p.y() - lastPoint.y()) >= MoveThreshold;
}

bool RuleCanvas::drag(RuleQuad &quad, const RuleFrame &frame)
{
    return dragCorners(quad.corners.data(), int(quad.corners.size()), 5, frame);
}

bool RuleCanvas::dragCorners(QPoint *corners, int count, int wholeMove, const RuleFrame &frame)
{
    const QPoint p = currentPoint;
    // Tested before the one-by-one case, since dragMode is 0 in both. Each move recomputes all
    // corners from pressPoint, and spanned tells releaseCorners that the outline is finished.
    if (dragMode == 0 && spanning && cornerCount == 1 && (count == 4 || count == 8)) {
        spanCorners(pressPoint, p, corners, count, frame);
        spanned = true;
    } else if (dragMode == 0) {
        // The next corner follows the mouse as a preview. cornerCount does not grow, so the next
        // press overwrites this same corner with its final place.
        if (cornerCount < count)
            corners[cornerCount] = frame.toDevice(p);
    } else if (dragMode >= 1 && dragMode <= count) {
        corners[dragMode - 1] = frame.toDevice(p);
    } else if (dragMode == wholeMove) {
        const QPoint shift = p - lastPoint;
        bool inside = true;
        // All corners are checked before one is moved, so the outline moves as a whole or not at
        // all and cannot be deformed at the picture's edge.
        for (int k = 0; k < count; ++k) {
            const QPoint pixel = frame.toPicture(corners[k]);
            const qint64 x = qint64(pixel.x()) + shift.x();
            const qint64 y = qint64(pixel.y()) + shift.y();
            if (x < 1 || x > frame.picture.width() || y < 1 || y > frame.picture.height())
                inside = false;
        }
        if (inside) {
            // The shift is added to the device values rather than converting shifted pixels back,
            // so the corners do not pick up rounding errors with each move.
            const QPoint deviceShift = frame.shiftToDevice(shift);
            for (int k = 0; k < count; ++k)
                corners[k] =
                    QPoint(canvasAdd(corners[k].x(), deviceShift.x()), canvasAdd(corners[k].y(), deviceShift.y()));
        }
    }
    // Advances in every mode, also for a hover or a refused whole move, so the next shift is
    // measured from this point.
    lastPoint = currentPoint;
    return dragMode >= 0 && dragMode <= wholeMove;
}

void RuleCanvas::release()
{
    releaseCorners(4);
}

void RuleCanvas::releaseCorners(int count)
{
    // A drag from the first corner has put every corner down.
    if (dragMode == 0 && spanning && spanned)
        cornerCount = count;
    spanning = false;
    spanned = false;
    // With dragMode 0 and corners still to come, the placement outlives the release: after corner
    // 2 of 4 the mode stays 0 and the next press adds corner 3.
    if (dragMode != 0 || cornerCount == count) {
        dragMode = -1;
        cornerCount = 0;
        drawingNew = false;
    }
}

void RuleCanvas::resetSelection()
{
    // Until the next paint marks a drawn rule complete again, a press starts a new outline.
    ruleSelected = false;
    ruleComplete = false;
    selectBox = QRect();
}

void RuleCanvas::beginPaint(QPainter &painter, const QPixmap &picture) const
{
    painter.setFont(QFont(QStringLiteral("Arial"), 12));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Translating before clipping puts the clip rectangle, and everything painted afterwards, in
    // picture pixels.
    painter.translate(pictureOrigin);
    painter.setClipRect(QRect(0, 0, picture.width(), picture.height()));
    painter.drawPixmap(0, 0, picture);
}

void RuleCanvas::paintQuad(QPainter &painter, const RuleQuad &quad, const RuleFrame &frame)
{
    // The usable() check must come before any conversion, because toPicture divides by the ranges.
    if (!frame.usable() || quad.absent())
        return;
    paintOutline(painter, quad.corners.data(), int(quad.corners.size()), quad.convex(), frame);
}

void RuleCanvas::paintOutline(QPainter &painter, const QPoint *corners, int count, bool wellFormed,
                              const RuleFrame &frame)
{
    painter.setPen(QPen(ruleSelected ? canvasRed : canvasYellow, 1));
    painter.setBrush(Qt::NoBrush);
    int edges = 0;
    for (int k = 0; k < count; ++k) {
        const int n = (k + 1) % count;
        // During placement a corner at (0, 0) counts as not yet placed, so the outline stays open:
        // with three corners down, edges 1-2 and 2-3 are drawn and the loop ends.
        if (drawingNew && corners[n].isNull())
            break;
        if (corners[k].isNull() && corners[n].isNull())
            break;
        painter.drawLine(frame.toPicture(corners[k]), frame.toPicture(corners[n]));
        if (ruleSelected) {
            // paintHandle changes pen and brush; without the save and restore the next edge would
            // be drawn in the handle's black pen.
            painter.save();
            paintHandle(painter, frame.toPicture(corners[k]));
            painter.restore();
        }
        ++edges;
    }
    // An outline still being placed is not complete even when all its edges show, as during a
    // spanning drag.
    if (edges < count || drawingNew)
        return;

    ruleComplete = true;
    const QPoint corner = frame.toPicture(corners[0]);
    const QSize &picture = frame.picture;
    int sx = 0;
    int sy = 0;
    selectBox = selectBoxAt(corner, picture, &sx, &sy);
    painter.setPen(QPen(canvasRed, 1));
    painter.setBrush(Qt::NoBrush);
    // The sides can be negative, so the rectangle is normalised: corner (600, 500) with sides of
    // -17 becomes a box at (583, 483).
    painter.drawRect(QRectF(corner.x(), corner.y(), sx, sy).normalized());

    const QString label = LanguageTable::text(1061);
    const int labelWidth = QFontMetrics(painter.font()).boundingRect(label).width();
    const int labelX = corner.x() < picture.width() / 2 ? corner.x() + 17 : corner.x() - 17 - labelWidth;
    // drawText takes the baseline, so in both halves the label stands level with the bottom of the
    // select box.
    const int labelY = corner.y() < picture.height() / 2 ? corner.y() + 17 : corner.y();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawText(labelX, labelY, label);

    if (ruleSelected)
        paintCheckMark(painter, selectBox);

    if (!wellFormed) {
        painter.save();
        // Replaces the clip to the picture, which would hide the warning: negative y lies above
        // the picture. The restore brings the picture clip back.
        painter.setClipRect(QRect(0, -30, 500, 30));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawText(0, -5, LanguageTable::text(1636));
        painter.restore();
    }
}

QRect RuleCanvas::selectBoxAt(QPoint corner, const QSize &picture, int *sx, int *sy)
{
    // A corner exactly on the middle counts as the far half, so its box opens to the left or
    // upward.
    const int sideX = corner.x() < picture.width() / 2 ? 17 : -17;
    const int sideY = corner.y() < picture.height() / 2 ? 17 : -17;
    if (sx != nullptr)
        *sx = sideX;
    if (sy != nullptr)
        *sy = sideY;
    return QRect(sideX > 0 ? corner.x() : corner.x() - 17, sideY > 0 ? corner.y() : corner.y() - 17, 17, 17);
}

void RuleCanvas::paintHandle(QPainter &painter, QPoint corner)
{
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QBrush(canvasRed, Qt::SolidPattern));
    painter.drawEllipse(handleSquare(corner));
}

void RuleCanvas::paintCheckMark(QPainter &painter, const QRect &box)
{
    const int left = box.left();
    const int top = box.top();
    // QRect::right() is left + width - 1. For a 17 x 17 box at (100, 100) the strokes run from
    // (102, 108) to (108, 114) and on to (114, 102).
    const int right = box.right();
    const int bottom = box.bottom();
    painter.setPen(QPen(canvasYellow, 2));
    painter.drawLine(QPoint(left + 2, top + (bottom - top) / 2), QPoint(left + (right - left) / 2, bottom - 2));
    painter.drawLine(QPoint(left + (right - left) / 2, bottom - 2), QPoint(right - 2, top + 2));
}

QRect RuleCanvas::handleSquare(QPoint corner)
{
    // Covers 6 pixels before the corner and 5 after it: for x = 50, a press from 44 to 55 hits.
    return QRect(corner.x() - 6, corner.y() - 6, 12, 12);
}

bool RuleCanvas::pressOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel,
                             const RuleFrame &frame, bool gateClosed)
{
    if (!frame.usable())
        return false;
    const QPoint p = pagePos - pictureOrigin;
    if (!frame.holds(p) || !map.contains(channel))
        return false;
    // Only an idle canvas is gated, so a placement already begun can still be finished.
    if (gateClosed && dragMode == -1)
        return false;
    const QJsonObject rule = ruleOf(map, channel);
    RuleQuad quad = RuleQuad::of(rule);
    if (press(p, quad, frame))
        writeBack(map, channel, quad.appliedTo(rule));
    // True even when no corner changed, since the press may have toggled the selection.
    return true;
}

bool RuleCanvas::moveOnPage(QPoint pagePos, AiSetupPage::GetMap &map, const QString &channel, const RuleFrame &frame)
{
    if (!frame.usable())
        return false;
    const QPoint p = pagePos - pictureOrigin;
    // The order matters: track() records the point, so positions outside the picture are rejected
    // before it runs.
    if (!frame.holds(p) || !track(p) || !map.contains(channel))
        return false;
    const QJsonObject rule = ruleOf(map, channel);
    RuleQuad quad = RuleQuad::of(rule);
    // Only an edit under way writes back: a hover would otherwise give a
    // channel without a rule an empty one, which the device would then get.
    if (drag(quad, frame))
        writeBack(map, channel, quad.appliedTo(rule));
    return true;
}

void RuleCanvas::paintRule(QPainter &painter, const AiSetupPage::GetMap &map, const QString &channel,
                           const RuleFrame &frame)
{
    // A channel without a rule yields an all-zero quadrilateral, which paintQuad skips.
    paintQuad(painter, RuleQuad::of(ruleOf(map, channel)), frame);
}

QJsonObject RuleCanvas::ruleOf(const AiSetupPage::GetMap &map, const QString &channel, const QString &key)
{
    // value() returns an empty default for a missing key and inserts nothing, so reading never
    // creates a record.
    return map.value(channel).value(key).toJsonObject();
}

void RuleCanvas::writeBack(AiSetupPage::GetMap &map, const QString &channel, const QJsonObject &rule,
                           const QString &key)
{
    // operator[] creates the channel's record when it is missing, which is why the mouse handlers
    // check map.contains() first.
    map[channel].insert(key, QVariant(rule));
}
