/*
 * Converts between picture pixels, canvas pixels and map coordinates without keeping any state.
 * From a zoom, placeTarget() gives the rectangle to draw into and visibleSize() the size of the
 * map stretch that is seen. sourceRect() turns such a stretch into picture pixels, while
 * iconCorner() and mapPoint() carry positions from map to canvas and back. Empty pictures and
 * rectangles get a fixed answer before any division by their sides.
 */
#include "widgets/maps/emapgeometry.h"

#include <QtGlobal>

#include <cmath>

namespace EmapGeometry {

double fitZoom(const QSize &picture, const QSizeF &area)
{
    if (picture.isEmpty())
        return 0;
    // The smaller ratio wins so that neither side sticks out: 1000 x 500 in an area of 400 x 300
    // gives min(0.4, 0.6) = 0.4.
    return qMin(area.width() / picture.width(), area.height() / picture.height());
}

Placement placeTarget(const QSize &picture, double zoom, const QSizeF &area, const QSizeF &canvas,
                      QRectF *target)
{
    // Written as a negation so that a NaN zoom is turned away too.
    if (picture.isEmpty() || !(zoom > 0)) {
        *target = QRectF();
        return Placement::Fits;
    }
    const double W = area.width();
    const double H = area.height();
    const double a = picture.width() * zoom;
    const double d = picture.height() * zoom;
    if (a <= W && d <= H) {
        *target = QRectF((W - a) / 2, (H - d) / 2, a, d);
        return Placement::Fits;
    }
    if (a > W && d > H) {
        *target = QRectF(0, 0, W, H);
        return Placement::Covers;
    }
    // One side is now too long and the other is not. If that other side equals the area's, as with
    // a == W and d > H, neither test below holds and target keeps its old value.
    if (a < W) {
        *target = QRectF((W - a) / 2, 0, a, canvas.height());
        return Placement::Narrower;
    }
    if (d < H) {
        *target = QRectF(0, (H - d) / 2, canvas.width(), d);
        return Placement::Lower;
    }
    return Placement::Unchanged;
}

QSizeF visibleSize(const QSize &picture, double zoom, const QSizeF &area)
{
    if (picture.isEmpty() || !(zoom > 0))
        return QSizeF();
    // 1000 x 500 at zoom 1 in an area of 500 x 250 shows 105 x 90 map units. A picture smaller
    // than the area gives more than the map's own size.
    return QSizeF(area.width() * MapWidth / (picture.width() * zoom),
                  MapHeight * area.height() / (picture.height() * zoom));
}

QRectF sourceRect(const QSize &picture, const QRectF &view)
{
    if (picture.isEmpty())
        return QRectF();
    // Fuzzy, with 1 added to the origin, so that a zero origin compares too.
    const bool whole = qFuzzyCompare(view.x() + 1, 1.0) && qFuzzyCompare(view.y() + 1, 1.0)
        && qFuzzyCompare(view.width(), MapWidth) && qFuzzyCompare(view.height(), MapHeight);
    if (whole)
        return QRectF(QPointF(0, 0), QSizeF(picture));
    const double w = picture.width();
    const double h = picture.height();
    return QRectF(w * view.x() / MapWidth, h * view.y() / MapHeight, w * view.width() / MapWidth,
                  h * view.height() / MapHeight);
}

bool isUsableView(const QRectF &view)
{
    // An infinite size would pass the lower bounds, hence the finite checks. The bounds keep
    // iconCorner() from dividing by almost nothing.
    return std::isfinite(view.x()) && std::isfinite(view.y()) && std::isfinite(view.width())
        && std::isfinite(view.height()) && view.width() > 1e-9 && view.height() > 1e-9;
}

QPoint iconCorner(const QRectF &target, const QRectF &view, const QPointF &mapPoint)
{
    if (!(view.width() > 0) || !(view.height() > 0))
        return QPoint(-IconOffset, -IconOffset);
    // With target 420 x 360 at the origin and the whole map in view, map point (50, 50) lies at
    // canvas (100, 100), so the corner is (80, 80). The cast truncates toward zero.
    return QPoint(int(target.width() * (mapPoint.x() - view.x()) / view.width() - IconOffset + target.x()),
                  int(target.y() + target.height() * (mapPoint.y() - view.y()) / view.height() - IconOffset));
}

QPointF mapPoint(const QRectF &target, const QRectF &view, const QPointF &canvasPoint)
{
    if (!(target.width() > 0) || !(target.height() > 0))
        return view.topLeft();
    // The inverse of iconCorner() without icon offset and rounding; a canvas point outside target
    // gives a map point outside view.
    return QPointF(view.x() + view.width() * (canvasPoint.x() - target.x()) / target.width(),
                   view.y() + view.height() * (canvasPoint.y() - target.y()) / target.height());
}

QPoint freeSpot(const QRectF &target, const QPoint &preferred, const QSize &iconSize,
                const QList<QRect> &occupied, int step)
{
    const auto isFree = [&](const QPoint &point) {
        const QRect icon(point - QPoint(IconOffset, IconOffset), iconSize);
        for (const QRect &taken : occupied) {
            if (taken.intersects(icon))
                return false;
        }
        return true;
    };
    // A step of 0 would divide by zero below. A free preferred point is taken even when it lies
    // outside target.
    if (step < 1 || isFree(preferred))
        return preferred;
    // Rings of grid points around the preferred one, nearest ring first; in
    // a ring the point nearest by straight distance wins, so that the icon
    // moves as little as it can. A ring's corners lie up to sqrt(2) times its
    // radius away, so rings are searched until no later one can hold a
    // nearer point.
    const int reach = int(std::ceil(qMax(target.width(), target.height()) / step)) + 1;
    QPoint best;
    qint64 bestDistance = -1;
    for (int ring = 1; ring <= reach; ++ring) {
        // The squared distance of the ring's nearest points. At step 10 a find on the corner of
        // ring 5 has 5000, so rings 6 (3600) and 7 (4900) are still searched and ring 8 (6400)
        // ends the loop.
        const qint64 inner = qint64(ring) * step * ring * step;
        if (bestDistance >= 0 && bestDistance <= inner)
            break;
        for (int i = -ring; i <= ring; ++i) {
            for (int j = -ring; j <= ring; ++j) {
                if (qAbs(i) != ring && qAbs(j) != ring)
                    continue;
                const QPoint point = preferred + QPoint(i * step, j * step);
                if (!target.contains(point))
                    continue;
                const qint64 distance = qint64(i * step) * (i * step) + qint64(j * step) * (j * step);
                // On equal distance the earlier find stays, so the left column wins, then the
                // upper point.
                if (bestDistance >= 0 && distance >= bestDistance)
                    continue;
                if (isFree(point)) {
                    best = point;
                    bestDistance = distance;
                }
            }
        }
    }
    return bestDistance >= 0 ? best : preferred;
}

int largerStep(double zoom)
{
    // Zoom 0.5 gives 53.5, cut to 53. Zoom 0.1 gives 10.7, cut to the 10 it already had, so the
    // next line returns 14.
    const int larger = int(zoom * 1.07 * 100);
    // A zoom so small that 7 % does not reach the next hundredth still grows.
    return larger == int(zoom * 100) ? larger + 4 : larger;
}

int smallerStep(double zoom)
{
    return int(zoom / 1.07 * 100);
}

int wheelStep(double zoom, bool up)
{
    return up ? int(zoom * 1.1 * 100) : int(zoom / 1.1 * 100);
}

int sliderValue(double zoom)
{
    return int(zoom * 100);
}

} // namespace EmapGeometry
