#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>

class QJsonObject;

// The arithmetic of a live cell's tools, apart from the widget: the digital
// zoom's mapping of a dragged selection onto the picture, and the reading of
// a device's clock from its replies.
namespace PreviewCellTools {

// A part of the picture as fractions of its size; right and bottom are the
// inclusive edges, (0, 0, 1, 1) the whole picture.
struct ViewFractions
{
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;
};

// What a zoom selection released on a surface of w x h pixels leads to.
struct ZoomStep
{
    // The view stays as it was.
    bool refused = false;
    // Refused because the nested zoom would show less than MinZoomPixels.
    bool tooSmall = false;
    // The displayed part the selection would have led to.
    QRect candidate;
    // The displayed part afterwards, in pixels of the unzoomed surface.
    QRect lastZoom;
    // The part to show; meaningful only when not refused.
    ViewFractions area;
};

// The smallest zoom, in surface pixels, a nested selection may lead to.
constexpr int MinZoomPixels = 10;
// A drag shorter than this in either direction moves nothing.
constexpr int MinDragPixels = 4;

// A move at position during a drag from start changes the selection only
// when it lies at least MinDragPixels away in both directions.
bool dragMoves(const QPoint &start, const QPoint &position);
// The selection (normalised, with size) released over the surface, with the
// displayed part before it (empty: the whole picture).
ZoomStep zoomStep(const QRect &selection, const QRect &lastZoom, int width, int height);
// The area the player is not to be given: an edge pinned at 1 with the other
// axis empty or negative, or everything at 0 or below.
bool isDegenerateArea(const ViewFractions &area);

// The Qt date pattern of a device's "date_format" ("YYYY-MM-DD",
// "MM/DD/YYYY", "DD/MM/YYYY"; any other reads month first).
QString datePattern(const QString &deviceFormat);
// The device's local time from the "data" object of a date-time reply
// ("date", "time", "date_format"); invalid when it does not read.
QDateTime deviceTimeFromData(const QJsonObject &data);
// The device's clock from the parameter page of its system time (its
// "DSTSet" object; a two-digit year counts from 2000); invalid when the
// text does not read.
QDateTime deviceTimeFromDstPage(const QByteArray &text);

} // namespace PreviewCellTools
