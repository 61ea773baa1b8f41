#pragma once

#include <QRect>

class QStyleOptionViewItem;

// Where the check box of a table cell sits: the application style's indicator
// size, a quarter of the way across the cell and centred vertically. The
// check-box delegates paint there and take presses there.
QRect checkBoxRect(const QStyleOptionViewItem &option);
