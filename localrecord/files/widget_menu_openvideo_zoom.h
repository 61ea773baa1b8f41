#pragma once

#include "widgets/playback/playbackselectionoverlay.h"

#include <QPoint>
#include <QRect>

struct ViewArea;

// The record-file player's digital zoom, apart from the widget: a rectangle
// dragged over the picture becomes the part shown, further rectangles zoom
// further into it, a click shows the whole picture again. The selection being
// dragged is published as a snapshot for the engine's draw callback, which
// runs on the engine's threads.
class Widget_Menu_OpenVideo_Zoom
{
public:
    // What a mouse step changed: nothing, the selection drawn, or the part
    // shown (the engine is to be given viewArea()).
    enum Outcome { Nothing, SelectionMoved, ViewChanged };

    Outcome press(const QPoint &position);
    Outcome move(const QPoint &position);
    // width and height: the picture's size now.
    Outcome release(int width, int height);
    // Leaves zoom: no drag, points at (0, 0), the whole picture.
    void reset();

    bool isDragging() const { return m_dragging; }
    QPoint pressPoint() const { return m_pressPoint; }
    QPoint lastPoint() const { return m_lastPoint; }
    QRect selection() const { return m_selection; }
    // The part shown, in pixels of the whole picture; empty: all of it.
    QRect view() const { return m_view; }
    // The part shown as the engine takes it: fractions of the picture, the
    // right and bottom edges being the last pixels; the whole picture for an
    // empty view or a picture without size.
    ViewArea viewArea(int width, int height) const;

    // GUI thread: what the draw callback outlines from the next frame on.
    void publish(int vendorType, void *handle, bool zoomOn, int width, int height);
    const PlaybackSelectionOverlay &overlay() const { return m_overlay; }

private:
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    QRect m_selection = QRect(0, 0, 0, 0);
    QRect m_view = QRect(0, 0, 0, 0);
    PlaybackSelectionOverlay m_overlay;
};
