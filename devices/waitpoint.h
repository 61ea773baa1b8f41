#pragma once

#include <QPoint>

class QWidget;

// Where a page asks for the waiting dialog: the middle of the widget, in
// screen coordinates.
QPoint waitPointOf(const QWidget *widget);
