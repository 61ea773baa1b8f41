#pragma once

#include <QRect>
#include <QSize>

// Where the alarm dock sits at the bottom of the main window, and whether a
// video cell's hover control bar may show above it.
namespace AlarmDockRules {

const int collapsedHeight = 30;
const int expandedHeight = 230;

// The dock over the full width at the bottom: collapsed 30 pixels high with
// one pixel left below it, expanded 230 pixels high.
QRect dockRect(const QSize &window, bool collapsed);

// The height of the page area (title bar and pages) from the window's top:
// it ends above the dock, so that no part of a page lies under it. A dock in
// a tab leaves the 30-pixel strip, and so does an expanded dock that hides
// again by itself once the pointer leaves it (auto-hide): that one floats
// over the page for a moment instead of moving the page.
int pageAreaHeight(int windowHeight, int dockHeight, bool dockAtBottom, bool dockHidesByItself);

// The urgent alarm dialog's top-left: bottom-right corner, above the dock.
QPoint alarmDialogPos(const QSize &window, int dockHeight, const QSize &dialog);

// Whether a bar whose top is at barTop (window coordinates) and whose height
// is barHeight stays above the expanded dock; with the alarm panel hidden
// every bar fits. sideLeft is the global x of the live view's visible side
// panel (0 when none) and right the bar's global right edge: a bar reaching
// over that panel never fits.
bool barFits(int barTop, int barHeight, int windowHeight, int statusBarHeight,
             bool panelVisible, int sideLeft, int right);

} // namespace AlarmDockRules
