#pragma once

#include <QString>

// Asks a top-level window on the given X display to close, as a window
// manager's close button does (WM_DELETE_WINDOW). False when the display
// cannot be opened.
bool sendWindowDeleteRequest(const QString &display, unsigned long window);
