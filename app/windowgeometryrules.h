#pragma once

#include <QRect>
#include <QSize>

// Where a frameless window goes for its size presets, maximise and restore,
// given the available geometry of its screen.
namespace WindowGeometryRules {

// The centred start geometry: the screen's size capped at 1024 x 768.
QRect initialGeometry(const QRect &available);

// A preset: at the top-left of the screen, centred when the screen's area is
// larger than the preset's.
QRect presetGeometry(const QRect &available, const QSize &preset);

// The restore rectangle that maximising by request sets: 1280 x 800 on screens
// up to 1920 x 1080 pixels of area, else 1920 x 1080, centred.
QRect maximiseRestoreRect(const QRect &available);

// Where restore puts the window: the restore rectangle when the screen holds
// its top-left corner, else its size centred (left or top edge when larger).
QRect restoreGeometry(const QRect &available, const QRect &restoreRect);

// The top-left of a new floating window at the cursor, clamped into the screen
// reduced by 3 pixels at the right and bottom.
QPoint floatingWindowOrigin(const QRect &available, const QPoint &cursor);

} // namespace WindowGeometryRules
