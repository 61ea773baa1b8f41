#pragma once

#include <QVector>

// How the device table shares its width among its columns. Each column asks
// for what its header and its cells need; a wider table gives what is left to
// the columns that take the rest, a narrower one takes the missing width from
// the other columns first and from the names last, never below what a column's
// header needs.
namespace DeviceTableColumns {

struct Column
{
    int wanted = 0;         // header and cells shown whole
    int least = 0;          // the header shown whole
    bool takesRest = false; // shares the width left over
};

// The widths, in column order, for a table of the given width; when even the
// least widths do not fit, the columns get their least widths (the table then
// scrolls).
QVector<int> fit(const QVector<Column> &columns, int available, int nameColumn);

} // namespace DeviceTableColumns
