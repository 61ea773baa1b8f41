#include "ai/occupancy/sceneemapgeometry.h"

#include <QtGlobal>

namespace SceneEmapGeometry {

QRect displayArea()
{
    return QRect(0, 0, DisplayWidth, DisplayHeight);
}

QRectF moveViewport(const QRectF &view, const QRect &area, double w, double h, double dx, double dy)
{
    if (qAbs(w) < 1e-11 && qAbs(h) < 1e-11)
        return QRectF(area);
    if (!(w > 1e-11) || !(h > 1e-11))
        return view;

    const double right = area.right();
    const double bottom = area.bottom();
    double vx = view.x();
    double vy = view.y();
    double vw = view.width();
    double vh = view.height();

    // A size that does not fit beside the origin pulls the origin back; one
    // that does not fit at all becomes the area's own size.
    if (!qFuzzyCompare(w, vw)) {
        if (vx + w > right) {
            vx = right - w;
            if (vx < 1e-11) {
                vx = 0;
                w = area.width();
            }
        }
        vw = w;
    }
    if (!qFuzzyCompare(h, vh)) {
        if (vy + h > bottom) {
            vy = bottom - h;
            if (vy < 1e-11) {
                vy = 0;
                h = area.height();
            }
        }
        vh = h;
    }

    if (dx > 1e-9) {
        if (vx + vw + dx <= right) {
            vx += dx;
        } else {
            vx = right - vw;
            if (vx < 1e-7)
                vx = 0;
        }
    } else if (dx < -1e-9) {
        vx = vx + dx < 1e-8 ? 0 : vx + dx;
    }
    if (dy > 1e-9) {
        if (vy + vh + dy <= bottom) {
            vy += dy;
        } else {
            vy = bottom - vh;
            if (vy < 1e-7)
                vy = 0;
        }
    } else if (dy < -1e-9) {
        vy = vy + dy < 1e-8 ? 0 : vy + dy;
    }
    return QRectF(vx, vy, vw, vh);
}

QRectF sourceRect(const QSize &picture, const QRectF &view, const QSizeF &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return QRectF();
    // Fuzzy, with 1 added to the origin, so that a zero origin compares too.
    const bool whole = qFuzzyCompare(view.x() + 1, 1.0) && qFuzzyCompare(view.y() + 1, 1.0)
        && qFuzzyCompare(view.width(), area.width()) && qFuzzyCompare(view.height(), area.height());
    if (whole)
        return QRectF(QPointF(0, 0), QSizeF(picture));
    const double iw = picture.width();
    const double ih = picture.height();
    return QRectF(iw * view.x() / area.width(), view.y() * ih / area.height(), view.width() * iw / area.width(),
                  ih * view.height() / area.height());
}

} // namespace SceneEmapGeometry
