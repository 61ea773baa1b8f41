#pragma once

class QWidget;

// The face tiles take their look from dynamic properties ("upload", "hover",
// "selected", "pressed") that the application style sheet colours. Sets the
// property when it differs from value and re-applies the style (unpolish,
// polish, repaint); true when it changed.
bool setTileLook(QWidget *tile, const char *property, bool value);
