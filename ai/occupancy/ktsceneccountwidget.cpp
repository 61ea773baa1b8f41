#include "ai/occupancy/ktsceneccountwidget.h"

#include <QtGlobal>

#include <climits>
#include <cmath>

namespace {

// Truncation toward zero, held inside the range of a coordinate so that a
// wild value from a device cannot make the conversion undefined.
int sceneTrunc(double value)
{
    if (!(value == value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// The angle of the line from end 1 to end 2 in single precision. A vertical
// line takes 1.57075, the rule editors' value for half of pi.
float sceneLineAngle(QPoint end1, QPoint end2)
{
    if (end1.x() == end2.x())
        return 1.57075f;
    if (end1.y() == end2.y())
        return 0.0f;
    return std::atan((float(end1.y()) - float(end2.y())) / (float(end1.x()) - float(end2.x())));
}

// The line's midpoint, each half an integer division.
QPoint sceneLineMiddle(QPoint end1, QPoint end2)
{
    return QPoint(int((qint64(end1.x()) + end2.x()) / 2), int((qint64(end1.y()) + end2.y()) / 2));
}

// Whether the diagonal from a to b has p and q strictly on opposite sides.
bool sceneDiagonalSeparates(QPoint a, QPoint b, QPoint p, QPoint q)
{
    if (a.x() == b.x())
        return (p.x() > a.x() && q.x() < a.x()) || (p.x() < a.x() && q.x() > a.x());
    // The products are formed in 64 bits: device coordinates beyond 46340
    // would overflow 32.
    const double run = double(qint64(b.x()) - a.x());
    const double m = double(qint64(b.y()) - a.y()) / run;
    const double k = double(qint64(a.y()) * b.x() - qint64(b.y()) * a.x()) / run;
    const double lineAtP = p.x() * m + k;
    const double lineAtQ = q.x() * m + k;
    if (p.y() >= lineAtP && q.y() >= lineAtQ)
        return false;
    if (p.y() <= lineAtP && q.y() <= lineAtQ)
        return false;
    return true;
}

} // namespace

void ktSceneCCountWidget::rotatePoint(QPoint point, QPoint centre, double angleDegrees, QPoint &result)
{
    const double t = angleDegrees * 3.1415 / 180;
    const double dx = double(point.x()) - centre.x();
    const double dy = double(point.y()) - centre.y();
    result.setX(sceneTrunc((dx * std::cos(t) + dy * std::sin(t)) + centre.x()));
    result.setY(sceneTrunc((-dx * std::sin(t) + dy * std::cos(t)) + centre.y()));
}

bool ktSceneCCountWidget::isPointInQuad(QPoint p, QPoint c1, QPoint c2, QPoint c3, QPoint c4)
{
    const QPoint corners[4] = {c1, c2, c3, c4};
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        const QPoint a = corners[i];
        const QPoint b = corners[(i + 1) % 4];
        if (a.y() == b.y())
            continue;
        if (p.y() < qMin(a.y(), b.y()) || p.y() > qMax(a.y(), b.y()))
            continue;
        const double xCross = double(qint64(p.y()) - a.y()) * double(qint64(b.x()) - a.x())
                / double(qint64(b.y()) - a.y()) + a.x();
        if (xCross > p.x())
            ++crossings;
    }
    return crossings % 2 == 1;
}

bool ktSceneCCountWidget::isConvexQuad(QPoint c1, QPoint c2, QPoint c3, QPoint c4)
{
    const bool firstSeparates = sceneDiagonalSeparates(c1, c3, c2, c4);
    const bool secondSeparates = sceneDiagonalSeparates(c2, c4, c1, c3);
    return firstSeparates && secondSeparates;
}

void ktSceneCCountWidget::lineFrameToWidget(QPoint lineEnd1, QPoint lineEnd2, QPoint framePoint, QPoint &result)
{
    const float a = sceneLineAngle(lineEnd1, lineEnd2);
    const QPoint middle = sceneLineMiddle(lineEnd1, lineEnd2);
    const float mx = float(middle.x());
    const float my = float(middle.y());
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float fx = float(framePoint.x());
    const float fy = float(framePoint.y());
    result.setX(sceneTrunc(fx * c - fy * s + mx));
    result.setY(sceneTrunc(fx * s + fy * c + my));
}

void ktSceneCCountWidget::widgetToLineFrame(QPoint lineEnd1, QPoint lineEnd2, QPoint point, QPoint &result)
{
    const float a = sceneLineAngle(lineEnd1, lineEnd2);
    const QPoint middle = sceneLineMiddle(lineEnd1, lineEnd2);
    const float mx = float(middle.x());
    const float my = float(middle.y());
    const float c = std::cos(-a);
    const float s = std::sin(-a);
    const float px = float(point.x());
    const float py = float(point.y());
    const float originX = float(sceneTrunc(mx * c - my * s));
    const float originY = float(sceneTrunc(mx * s + my * c));
    result.setX(sceneTrunc(px * c - py * s - originX));
    result.setY(sceneTrunc(px * s + py * c - originY));
}
