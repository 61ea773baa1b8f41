#pragma once

class QTableView;
template <typename T> class QVector;

// Widens every column of table whose header text does not fit its width
// (in the header's font, with the style's section margins); never narrows
// one. For tables whose columns get fixed widths that a longer translation
// or a larger font would cut.
void widenColumnsToHeaders(QTableView *table);

// Gives table's columns the widths given, and while the table is too narrow
// for them all, narrows the widest ones first so that every column stays in
// sight instead of behind a scroll bar. Follows the table's resizes.
void shareColumnsInWidth(QTableView *table, const QVector<int> &widths);

// Columns of the widths given, fitted into room pixels: unchanged when they
// fit, else each cut to the largest common cap at which they all fit.
QVector<int> columnWidthsInRoom(const QVector<int> &widths, int room);
