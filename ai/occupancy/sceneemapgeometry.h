#pragma once

#include <QRectF>
#include <QSize>

// The arithmetic of an occupancy group map apart from any widget. Hot-spot
// positions and the viewport V live in the display space, the 320 x 180 area
// of the map's overview; the source rectangle S is the stretch of the picture
// that V covers. Placing the picture on the view (T), the fit zoom and the
// slider steps are the e-map canvas's own (emap/emapgeometry.h).
namespace SceneEmapGeometry {

constexpr int DisplayWidth = 320;
constexpr int DisplayHeight = 180;

// The display area as the overview reports it: its right and bottom edges
// (319, 179) are the limits a viewport is moved against.
QRect displayArea();

// V after a request to size it to w x h and shift it by (dx, dy), kept
// inside the area. Sizes both 0 make V the whole area; a size that is not
// positive on either side leaves V as it was. A size that would not fit
// beside V's origin moves the origin back, down to 0, and then takes the
// area's own size.
QRectF moveViewport(const QRectF &view, const QRect &area, double w, double h, double dx, double dy);

// S for V: the whole picture when V is the whole area; an empty rectangle
// without picture.
QRectF sourceRect(const QSize &picture, const QRectF &view, const QSizeF &area);

} // namespace SceneEmapGeometry
