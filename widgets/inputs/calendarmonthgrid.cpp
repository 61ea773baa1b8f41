/*
 * Works out the calendar grid from dates alone and keeps no state: cellDates lays out a month,
 * cellLook classes a cell of it, dragRun turns two cell indexes into a run of days, and the canGo
 * checks are to be asked before a step, as they change nothing themselves.
 */
#include "widgets/inputs/calendarmonthgrid.h"

#include <algorithm>

namespace {
const int firstYear = 2000;
const int lastYear = 2036;
} // namespace

QVector<QDate> CalendarMonthGrid::cellDates(const QDate &month)
{
    QVector<QDate> cells;
    if (!month.isValid())
        return cells;
    const QDate first(month.year(), month.month(), 1);
    // A month that starts on a Wednesday gives 3: cells 0 to 2 hold the last three days of the
    // previous month and cell 3 holds day 1.
    const int leading = first.dayOfWeek(); // 1 .. 7: a Sunday start leaves a whole row
    cells.reserve(CellCount);
    for (int i = 0; i < CellCount; ++i)
        cells.append(first.addDays(i - leading));
    return cells;
}

int CalendarMonthGrid::cellLook(const QDate &cell, const QDate &month, const QList<QDate> &selected)
{
    // Tested before the shown month, so a selected day that is still visible among the
    // neighbouring days after a month step keeps its selected look.
    if (!selected.isEmpty() && sameMonth(selected.first(), cell) && selected.contains(cell))
        return LookSelected;
    if (!sameMonth(cell, month))
        return LookOtherMonth;
    const int day = cell.dayOfWeek();
    return (day == 6 || day == 7) ? LookWeekend : LookWeekday;
}

QList<QDate> CalendarMonthGrid::dragRun(const QVector<QDate> &cells, int pressed, int hovered)
{
    QList<QDate> run;
    if (pressed < 0 || hovered < 0 || pressed >= cells.size() || hovered >= cells.size())
        return run;
    if (!sameMonth(cells.at(pressed), cells.at(hovered)))
        return run;
    const int from = std::min(pressed, hovered);
    const int to = std::max(pressed, hovered);
    for (int i = from; i <= to; ++i)
        run.append(cells.at(i));
    return run;
}

bool CalendarMonthGrid::sameMonth(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() && a.year() == b.year() && a.month() == b.month();
}

bool CalendarMonthGrid::canGoBackMonth(const QDate &month)
{
    return !(month.year() <= firstYear && month.month() == 1);
}

bool CalendarMonthGrid::canGoForwardMonth(const QDate &month)
{
    return !(month.year() >= lastYear && month.month() == 12);
}

bool CalendarMonthGrid::canGoBackYear(const QDate &month)
{
    return month.year() > firstYear;
}

bool CalendarMonthGrid::canGoForwardYear(const QDate &month)
{
    return month.year() < lastYear;
}
