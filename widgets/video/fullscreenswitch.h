#pragma once

class QStackedWidget;
class QWidget;

// Moves a video grid out of the page's stacked area into a full-screen window
// of its own and back. The live view and both playback grids switch alike:
// the page's main window hides while the grid covers the screen that showed
// it, and comes back with the grid in its old place.
namespace FullScreenSwitch {

// Takes widget out of home and shows it full screen on the screen of home's
// window (the primary screen's available area when there is only one).
void enter(QWidget *widget, QStackedWidget *home);
// Puts widget back into home and shows home's window again.
void leave(QWidget *widget, QStackedWidget *home);

} // namespace FullScreenSwitch
