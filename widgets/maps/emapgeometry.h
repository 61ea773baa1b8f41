#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// The arithmetic of the map canvas, apart from any widget. Three spaces meet:
// picture pixels, canvas pixels and map coordinates (the overview's 210 x 180
// drawing area onto which the whole picture is stretched). The target
// rectangle T is where the picture is drawn on the canvas; the visible
// rectangle V is the stretch of the map, in map coordinates, that T shows.
namespace EmapGeometry {

constexpr double MapWidth = 210;
constexpr double MapHeight = 180;
// An icon's reference point lies this far right of and below its corner.
constexpr int IconOffset = 20;

// How the picture at a zoom lies in an area.
enum class Placement {
    Fits,      // whole picture inside: centred, V is the whole map
    Covers,    // larger both ways: T is the whole area
    Narrower,  // narrower than the area, not lower: centred across
    Lower,     // lower than the area, not narrower: centred down
    Unchanged, // equal to the area one way, larger the other: T stays
};

// The zoom at which the whole picture fits the area; 0 without a picture.
double fitZoom(const QSize &picture, const QSizeF &area);
// T of the picture at zoom in an area (canvas is the canvas's own size, which
// the narrow and low placements take one side from). Unchanged leaves target
// as it was; an empty picture gives an empty T and Fits.
Placement placeTarget(const QSize &picture, double zoom, const QSizeF &area, const QSizeF &canvas,
                      QRectF *target);
// The size of V that an area shows of the picture at zoom (the overview keeps
// it inside the map); an empty size without picture or zoom.
QSizeF visibleSize(const QSize &picture, double zoom, const QSizeF &area);
// S: the stretch of the picture that V covers; the whole picture for the whole map.
QRectF sourceRect(const QSize &picture, const QRectF &view);
// Whether a saved view can be shown: finite, with width and height.
bool isUsableView(const QRectF &view);

// The canvas corner of the icon whose reference point is the map point.
QPoint iconCorner(const QRectF &target, const QRectF &view, const QPointF &mapPoint);
// The map point under a canvas point; V's origin when T is empty.
QPointF mapPoint(const QRectF &target, const QRectF &view, const QPointF &canvasPoint);

// Where a new icon of iconSize goes: the reference point nearest to
// preferred, on a grid of step px around it and inside target, whose icon
// overlaps none of the occupied rectangles; preferred itself when no point
// of target is free.
QPoint freeSpot(const QRectF &target, const QPoint &preferred, const QSize &iconSize,
                const QList<QRect> &occupied, int step = 10);

// Slider values (zoom in hundredths, truncated) the zoom requests ask for;
// the slider clamps them to 33..330.
int largerStep(double zoom);
int smallerStep(double zoom);
int wheelStep(double zoom, bool up);
int sliderValue(double zoom);

} // namespace EmapGeometry
