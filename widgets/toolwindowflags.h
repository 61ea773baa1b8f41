#pragma once

class QWidget;

// The flag set of the program's frameless tool windows: Tool,
// X11BypassWindowManagerHint and FramelessWindowHint, plus
// WindowStaysOnTopHint when stayOnTop is set.
void setToolWindowFlags(QWidget *widget, bool stayOnTop);
