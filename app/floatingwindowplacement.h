#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a floating page window goes: when a tab is dropped outside every
// title bar, and when a saved window layout brings the window back.
namespace FloatingWindowPlacement {

// A saved window with no size comes back at this size.
const QSize kDefaultSize(800, 600);

struct Placement
{
    QRect geometry;
    bool maximised = false;
};

// A window of the given size at the drop point, moved so that it lies wholly
// inside the available area (at its left or top edge when larger).
QRect droppedGeometry(const QRect &available, const QPoint &cursor, const QSize &size);

// The screen that holds a saved window: the last of the desktop's screens
// whose geometry contains its top-left corner, else the primary screen.
QRect screenForSaved(const QList<QRect> &screens, const QRect &primary, const QRect &saved);

// The saved geometry when it overlaps its screen (maximised when less than a
// fifth of the screen's width or height overlaps, or when it was maximised);
// otherwise its size centred on that screen. An empty saved size is 800 x 600.
Placement restoredPlacement(const QList<QRect> &screens, const QRect &primary, const QRect &saved,
                            bool savedMaximised);

} // namespace FloatingWindowPlacement
