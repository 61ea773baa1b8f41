#include "devices/devicetablecolumns.h"

#include <QtGlobal>

namespace DeviceTableColumns {

namespace {

// Takes up to `deficit` pixels from the chosen columns, each in proportion
// to what it can give; returns what is still missing.
int shrink(QVector<int> &widths, const QVector<Column> &columns, const QVector<int> &chosen, int deficit)
{
    int slack = 0;
    for (int c : chosen)
        slack += widths.at(c) - columns.at(c).least;
    if (slack <= 0 || deficit <= 0)
        return deficit;
    const int taken = qMin(deficit, slack);
    int given = 0;
    for (int c : chosen) {
        const int room = widths.at(c) - columns.at(c).least;
        const int part = int(qint64(room) * taken / slack);
        widths[c] -= part;
        given += part;
    }
    // What the rounding left, a pixel at a time; the slack covers it.
    bool gave = true;
    while (given < taken && gave) {
        gave = false;
        for (int c : chosen) {
            if (given < taken && widths.at(c) > columns.at(c).least) {
                --widths[c];
                ++given;
                gave = true;
            }
        }
    }
    return deficit - given;
}

} // namespace

QVector<int> fit(const QVector<Column> &columns, int available, int nameColumn)
{
    QVector<int> widths;
    widths.reserve(columns.size());
    int total = 0;
    for (const Column &column : columns) {
        const int wanted = qMax(column.wanted, column.least);
        widths << wanted;
        total += wanted;
    }

    if (total <= available) {
        QVector<int> sharing;
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).takesRest)
                sharing << c;
        }
        if (sharing.isEmpty())
            return widths;
        const int rest = available - total;
        for (int i = 0; i < sharing.size(); ++i)
            widths[sharing.at(i)] += rest / sharing.size() + (i < rest % sharing.size() ? 1 : 0);
        return widths;
    }

    QVector<int> others;
    for (int c = 0; c < columns.size(); ++c) {
        if (c != nameColumn)
            others << c;
    }
    int deficit = shrink(widths, columns, others, total - available);
    if (nameColumn >= 0 && nameColumn < columns.size())
        deficit = shrink(widths, columns, {nameColumn}, deficit);
    return widths;
}

} // namespace DeviceTableColumns
