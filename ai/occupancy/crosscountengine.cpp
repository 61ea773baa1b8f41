/*
 * Turns mouse presses, moves and releases over a channel picture into edits of the channel
 * record's rule. A press chooses dragMode, each sufficient move applies it to geometry read fresh
 * from the record, and the release lays an area out around a newly drawn line. Between events
 * lineFrameCorners carries the area's shape: end moves rebuild the corners from it, so loadCorners
 * has to run for a loaded rule first. The painter must have set ruleDrawn and selectBoxRect before
 * a press can select or drag a rule.
 */
#include "ai/occupancy/crosscountengine.h"

#include "ai/occupancy/ktsceneccountwidget.h"

#include <QJsonValue>
#include <QVariant>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

int ccClamp(qint64 value)
{
    return int(qBound<qint64>(INT_MIN, value, INT_MAX));
}

// value * num / den, the product in 64 bits, truncated toward zero.
int ccScale(int value, int num, int den)
{
    // den must not be 0, so callers check usable() first. 1000 * 640 / 3000 gives 213, and -1000
    // gives -213.
    return ccClamp(qint64(value) * num / den);
}

int ccTrunc(double value)
{
    // Only NaN differs from itself. It and values outside int's range are caught first because
    // converting them to int is undefined.
    if (!(value == value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

int ccLimit(const QJsonObject &limits, const char *shape, const char *axis)
{
    // A missing level or member ends as 0, which makes the frame unusable.
    return limits.value(QLatin1String(shape)).toObject().value(QLatin1String("items")).toObject()
        .value(QLatin1String(axis)).toObject().value(QLatin1String("max")).toInt(0);
}

QString ccName(const char *axis, int index)
{
    return QStringLiteral("%1%2").arg(QLatin1String(axis)).arg(index);
}

double ccDistance(QPoint a, QPoint b)
{
    const double dx = double(qint64(a.x()) - b.x());
    const double dy = double(qint64(a.y()) - b.y());
    return std::sqrt(dx * dx + dy * dy);
}

QPoint ccShifted(QPoint point, QPoint shift)
{
    return QPoint(ccClamp(qint64(point.x()) + shift.x()), ccClamp(qint64(point.y()) + shift.y()));
}

// coordinate + shift within 1..side, in 64 bits.
bool ccInside(int pixel, int shift, int side)
{
    const qint64 moved = qint64(pixel) + shift;
    return moved >= 1 && moved <= side;
}

} // namespace

CrossCountFrame CrossCountFrame::of(const QJsonObject &ruleLimits, const QSize &picture)
{
    CrossCountFrame frame;
    frame.xMaxLine = ccLimit(ruleLimits, "rule_line", "x1");
    frame.yMaxLine = ccLimit(ruleLimits, "rule_line", "y1");
    frame.xMaxRect = ccLimit(ruleLimits, "rule_rect", "x1");
    frame.yMaxRect = ccLimit(ruleLimits, "rule_rect", "y1");
    frame.picture = picture;
    return frame;
}

bool CrossCountFrame::usable() const
{
    // Each of the six values is a divisor in one of the conversions, so a single 0 has to stop the
    // handlers before they convert.
    return xMaxLine > 0 && yMaxLine > 0 && xMaxRect > 0 && yMaxRect > 0 && picture.width() > 0
        && picture.height() > 0;
}

bool CrossCountFrame::holds(QPoint pixel) const
{
    // Wider than keepsInside: the mouse may be on pixel 0, where an area corner would be refused.
    return pixel.x() >= 0 && pixel.x() <= picture.width() && pixel.y() >= 0 && pixel.y() <= picture.height();
}

QPoint CrossCountFrame::lineToPicture(QPoint device) const
{
    return QPoint(ccScale(device.x(), picture.width(), xMaxLine), ccScale(device.y(), picture.height(), yMaxLine));
}

QPoint CrossCountFrame::rectToPicture(QPoint device) const
{
    return QPoint(ccScale(device.x(), picture.width(), xMaxRect), ccScale(device.y(), picture.height(), yMaxRect));
}

QPoint CrossCountFrame::pictureToLine(QPoint pixel) const
{
    // Truncation makes the round trip lossy: with a bound of 1000 over 640 pixels, pixel 100
    // becomes 156 and comes back as 99.
    return QPoint(ccScale(pixel.x(), xMaxLine, picture.width()), ccScale(pixel.y(), yMaxLine, picture.height()));
}

QPoint CrossCountFrame::pictureToRect(QPoint pixel) const
{
    return QPoint(ccScale(pixel.x(), xMaxRect, picture.width()), ccScale(pixel.y(), yMaxRect, picture.height()));
}

QPoint CrossCountFrame::shiftToRect(QPoint pixels) const
{
    return pictureToRect(pixels);
}

bool CrossCountFrame::keepsInside(QPoint device) const
{
    // With a bound of 1000 over 640 pixels, device x 1 becomes pixel 0 and is refused, while 2
    // becomes pixel 1 and passes.
    const QPoint pixel = rectToPicture(device);
    return ccInside(pixel.x(), 0, picture.width()) && ccInside(pixel.y(), 0, picture.height());
}

CrossCountRule CrossCountRule::of(const QJsonObject &rule)
{
    const QJsonObject line = rule.value(QLatin1String("rule_line")).toObject();
    const QJsonObject rect = rule.value(QLatin1String("rule_rect")).toObject();
    CrossCountRule geometry;
    geometry.end1 = QPoint(line.value(QLatin1String("x1")).toInt(0), line.value(QLatin1String("y1")).toInt(0));
    geometry.end2 = QPoint(line.value(QLatin1String("x2")).toInt(0), line.value(QLatin1String("y2")).toInt(0));
    for (int k = 1; k <= 4; ++k)
        geometry.corners[k - 1] = QPoint(rect.value(ccName("x", k)).toInt(0), rect.value(ccName("y", k)).toInt(0));
    return geometry;
}

QJsonObject CrossCountRule::appliedTo(QJsonObject rule) const
{
    // toObject() hands out a copy, so the edited line and area have to be inserted into the rule
    // again at the end.
    QJsonObject line = rule.value(QLatin1String("rule_line")).toObject();
    line.insert(QStringLiteral("x1"), end1.x());
    line.insert(QStringLiteral("y1"), end1.y());
    line.insert(QStringLiteral("x2"), end2.x());
    line.insert(QStringLiteral("y2"), end2.y());
    QJsonObject rect = rule.value(QLatin1String("rule_rect")).toObject();
    for (int k = 1; k <= 4; ++k) {
        rect.insert(ccName("x", k), corners[k - 1].x());
        rect.insert(ccName("y", k), corners[k - 1].y());
    }
    rule.insert(QStringLiteral("rule_line"), line);
    rule.insert(QStringLiteral("rule_rect"), rect);
    return rule;
}

double CrossCountRule::length() const
{
    return ccDistance(end1, end2);
}

bool CrossCountRule::areaEmpty() const
{
    for (const QPoint &corner : corners) {
        if (!corner.isNull())
            return false;
    }
    return true;
}

bool CrossCountEngine::pressOn(QPoint pagePos, QVariantMap *record, const CrossCountFrame &frame)
{
    if (!frame.usable())
        return false;
    const QPoint p = pagePos - pictureOrigin;
    if (!frame.holds(p) || record == nullptr)
        return false;
    press(p, CrossCountRule::of(ruleOf(*record)), frame);
    return true;
}

bool CrossCountEngine::moveOn(QPoint pagePos, QVariantMap *record, const CrossCountFrame &frame)
{
    if (!frame.usable())
        return false;
    const QPoint p = pagePos - pictureOrigin;
    if (!frame.holds(p) || !track(p) || record == nullptr)
        return false;
    CrossCountRule rule = CrossCountRule::of(ruleOf(*record));
    // Only an edit writes back: a channel without a rule keeps none.
    if (step(rule, frame))
        writeBack(*record, rule);
    return true;
}

CrossCountEngine::Release CrossCountEngine::releaseOn(QVariantMap *record, const CrossCountFrame &frame)
{
    // Modes 1 to 7 need no write here, as moveOn has already stored each change.
    if (dragMode != 0 || record == nullptr) {
        drawingLine = false;
        dragMode = -1;
        return Release::Ended;
    }
    // A line drawn over bounds or a picture that are no longer usable
    // cannot be laid out or checked: it goes.
    if (!frame.usable()) {
        drawingLine = false;
        dragMode = -1;
        return Release::Refused;
    }
    CrossCountRule rule = CrossCountRule::of(ruleOf(*record));
    // Refused leaves the drawn line in the record, so the editor has to clear it.
    const Release result = release(rule, frame);
    if (result == Release::LaidOut)
        writeBack(*record, rule);
    return result;
}

void CrossCountEngine::press(QPoint p, const CrossCountRule &rule, const CrossCountFrame &frame)
{
    if (!ruleDrawn) {
        drawingLine = true;
        dragMode = 0;
        pressPoint = lastPoint = p;
        return;
    }
    // The check box is tested before the handles, so where it covers line end 1 a press toggles
    // the selection instead of dragging. resetSelection leaves an invalid rectangle, which no
    // press hits.
    if (selectBoxRect.isValid() && selectBoxRect.contains(p)) {
        ruleSelected = !ruleSelected;
        return;
    }
    // A press while another button still holds a drag starts afresh.
    dragMode = -1;
    if (ruleSelected) {
        // The first hit wins, in the order corners, end 1, end 2, line band, area. The handles
        // come first because they overlap the band and the area, and mode 5 would otherwise take
        // their presses.
        for (int k = 0; k < 4 && dragMode == -1; ++k) {
            if (handleSquare(frame.rectToPicture(rule.corners[k])).contains(p))
                dragMode = k + 1;
        }
        const QPoint end1 = frame.lineToPicture(rule.end1);
        const QPoint end2 = frame.lineToPicture(rule.end2);
        if (dragMode == -1 && handleSquare(end1).contains(p))
            dragMode = 6;
        if (dragMode == -1 && handleSquare(end2).contains(p))
            dragMode = 7;
        if (dragMode == -1) {
            const std::array<QPoint, 4> band = lineBand(end1, end2);
            if (ktSceneCCountWidget::isPointInQuad(p, band[0], band[1], band[2], band[3]))
                dragMode = 5;
        }
        if (dragMode == -1) {
            const QPoint c1 = frame.rectToPicture(rule.corners[0]);
            const QPoint c2 = frame.rectToPicture(rule.corners[1]);
            const QPoint c3 = frame.rectToPicture(rule.corners[2]);
            const QPoint c4 = frame.rectToPicture(rule.corners[3]);
            if (ktSceneCCountWidget::isPointInQuad(p, c1, c2, c3, c4))
                dragMode = 5;
        }
    }
    if (dragMode != -1)
        pressPoint = lastPoint = p;
}

bool CrossCountEngine::track(QPoint p)
{
    // lastPoint stays put on short moves so that slow motion adds up: from x 100, a move to 102
    // waits and one to 104 gives a step of 4.
    currentPoint = p;
    return std::abs(p.x() - lastPoint.x()) >= MoveThreshold || std::abs(p.y() - lastPoint.y()) >= MoveThreshold;
}

bool CrossCountEngine::step(CrossCountRule &rule, const CrossCountFrame &frame)
{
    const QPoint d = currentPoint - lastPoint;
    const int halfLength = ccTrunc(rule.length() * 0.5);
    bool changed = false;
    if (dragMode == 0) {
        // Both ends come from absolute positions, so truncation does not add up over the steps.
        // The corners stay as they were until release.
        rule.end1 = frame.pictureToLine(pressPoint);
        rule.end2 = frame.pictureToLine(currentPoint);
        changed = true;
    } else if (dragMode >= 1 && dragMode <= 4) {
        // The corner goes to the pointer instead of adding d. Its line-frame copy changes with it,
        // or the next end move would rebuild the area from the old corner.
        const QPoint pointer = frame.pictureToRect(currentPoint);
        QPoint inFrame;
        ktSceneCCountWidget::widgetToLineFrame(rule.end1, rule.end2, pointer, inFrame);
        if (cornerAllowed(dragMode, inFrame, halfLength)) {
            lineFrameCorners[dragMode - 1] = inFrame;
            rule.corners[dragMode - 1] = pointer;
            changed = true;
        }
    } else if (dragMode == 5) {
        // The line's values are checked and shifted with the area's bounds,
        // as the whole rule moves as one.
        bool inside = true;
        auto fits = [&](QPoint device) {
            const QPoint pixel = frame.rectToPicture(device);
            return ccInside(pixel.x(), d.x(), frame.picture.width()) && ccInside(pixel.y(), d.y(), frame.picture.height());
        };
        for (const QPoint &corner : rule.corners)
            inside = inside && fits(corner);
        inside = inside && fits(rule.end1) && fits(rule.end2);
        // All six points must fit or none moves, as shifting only some would bend the rule.
        // lineFrameCorners needs no update because the area keeps its place relative to the line.
        if (inside) {
            const QPoint shift = frame.shiftToRect(d);
            for (QPoint &corner : rule.corners)
                corner = ccShifted(corner, shift);
            rule.end1 = ccShifted(rule.end1, shift);
            rule.end2 = ccShifted(rule.end2, shift);
            changed = true;
        }
    } else if (dragMode == 6 || dragMode == 7) {
        const QPoint shift = frame.shiftToRect(d);
        const QPoint end1 = dragMode == 6 ? ccShifted(rule.end1, shift) : rule.end1;
        const QPoint end2 = dragMode == 7 ? ccShifted(rule.end2, shift) : rule.end2;
        // An end move is taken only if the line stays long enough, still spans every corner along
        // its direction, and the rebuilt area fits the picture. A corner at 150 along the line
        // refuses a length of 280, whose half is 140.
        const double half = ccDistance(end1, end2) / 2;
        bool taken = half >= MinimumHalfLength;
        for (const QPoint &corner : lineFrameCorners)
            taken = taken && half >= std::abs(double(corner.x()));
        std::array<QPoint, 4> moved{};
        for (int k = 0; k < 4 && taken; ++k) {
            ktSceneCCountWidget::lineFrameToWidget(end1, end2, lineFrameCorners[k], moved[k]);
            taken = frame.keepsInside(moved[k]);
        }
        if (taken) {
            rule.end1 = end1;
            rule.end2 = end2;
            rule.corners = moved;
            changed = true;
        }
    }
    // After a refused step in modes 5 to 7 the rule keeps its new distance from the pointer; modes
    // 1 to 4 catch up, as they use the absolute position.
    lastPoint = currentPoint;
    return changed;
}

CrossCountEngine::Release CrossCountEngine::release(CrossCountRule &rule, const CrossCountFrame &frame)
{
    const bool drawing = dragMode == 0;
    drawingLine = false;
    dragMode = -1;
    if (!drawing)
        return Release::Ended;
    const double length = rule.length();
    lineFrameCorners = laidOutCorners(length);
    std::array<QPoint, 4> corners{};
    bool inside = true;
    for (int k = 0; k < 4; ++k) {
        ktSceneCCountWidget::lineFrameToWidget(rule.end1, rule.end2, lineFrameCorners[k], corners[k]);
        inside = inside && frame.keepsInside(corners[k]);
    }
    // holds() admits pixel 0, which converts to device 0, so a line begun on the left or top edge
    // is refused here.
    const bool zeroEnd = rule.end1.x() == 0 || rule.end1.y() == 0 || rule.end2.x() == 0 || rule.end2.y() == 0;
    if (length < MinimumLength || !inside || zeroEnd)
        return Release::Refused;
    rule.corners = corners;
    return Release::LaidOut;
}

void CrossCountEngine::resetSelection()
{
    // Clearing ruleDrawn makes the next press draw a new line unless the painter sets it again
    // before.
    ruleSelected = false;
    ruleDrawn = false;
    selectBoxRect = QRect();
}

void CrossCountEngine::loadCorners(const CrossCountRule &rule)
{
    if (rule.areaEmpty()) {
        lineFrameCorners = {};
        return;
    }
    // End moves rebuild the area from these values, so they must match the rule before its first
    // end drag.
    for (int k = 0; k < 4; ++k)
        ktSceneCCountWidget::widgetToLineFrame(rule.end1, rule.end2, rule.corners[k], lineFrameCorners[k]);
}

QRect CrossCountEngine::handleSquare(QPoint point)
{
    return QRect(point.x() - 6, point.y() - 6, 12, 12);
}

std::array<QPoint, 4> CrossCountEngine::lineBand(QPoint end1, QPoint end2)
{
    // Shifting a flat line sideways would give a band with almost no height, hence the vertical
    // offsets below. Ends (100, 100) and (200, 103) differ by 3, so the band at end 1 runs from y
    // 93 to 107. The points go round the outline in order.
    if (std::abs(qint64(end1.y()) - end2.y()) > 5)
        return {QPoint(end1.x() - 7, end1.y()), QPoint(end2.x() - 7, end2.y()), QPoint(end2.x() + 7, end2.y()),
                QPoint(end1.x() + 7, end1.y())};
    return {QPoint(end1.x(), end1.y() - 7), QPoint(end2.x(), end2.y() - 7), QPoint(end2.x(), end2.y() + 7),
            QPoint(end1.x(), end1.y() + 7)};
}

std::array<QPoint, 4> CrossCountEngine::laidOutCorners(double length)
{
    // Length 400 gives (150, 75), (-150, 75), (-150, -75) and (150, -75). The order matches the
    // quadrants of cornerAllowed, and at MinimumLength the 75 still lies between CornerMargin and
    // the half length of 100.
    const int along = ccTrunc(0.375 * length);
    const int back = ccTrunc(-0.375 * length);
    return {QPoint(along, AreaHalfWidth), QPoint(back, AreaHalfWidth), QPoint(back, -AreaHalfWidth),
            QPoint(along, -AreaHalfWidth)};
}

bool CrossCountEngine::cornerAllowed(int corner, QPoint frame, int halfLength)
{
    const int u = frame.x();
    const int v = frame.y();
    // One corner per quadrant keeps their order round the midpoint, though the area can still be
    // concave, which the painter tests. With halfLength under 50 every position is refused.
    const bool ahead = u >= CornerMargin && u <= halfLength;
    const bool behind = u >= -halfLength && u <= -CornerMargin;
    const bool below = v >= CornerMargin;
    const bool above = v <= -CornerMargin;
    switch (corner) {
    case 1:
        return ahead && below;
    case 2:
        return behind && below;
    case 3:
        return behind && above;
    case 4:
        return ahead && above;
    default:
        return false;
    }
}

QJsonObject CrossCountEngine::ruleOf(const QVariantMap &record)
{
    return record.value(QStringLiteral("rule_info")).toJsonObject();
}

void CrossCountEngine::writeBack(QVariantMap &record, const CrossCountRule &rule)
{
    // The stored object is read again so that members outside the geometry, such as "rule_type",
    // survive the edit.
    record.insert(QStringLiteral("rule_info"), QVariant(rule.appliedTo(ruleOf(record))));
}
