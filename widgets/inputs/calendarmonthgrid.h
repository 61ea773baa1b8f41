#pragma once

#include <QDate>
#include <QList>
#include <QVector>

// The rules of the month calendar's 6 x 7 day grid, apart from any widget.
// Column 0 is Sunday; day d of a month whose first day has dayOfWeek() w
// (Monday 1 .. Sunday 7) sits in cell w + d - 1, so the grid always opens
// with at least one day of the previous month.
class CalendarMonthGrid
{
public:
    enum { CellCount = 42 };

    enum Look {
        LookWeekday = 0,
        LookWeekend = 1,
        LookSelected = 2,
        LookOtherMonth = 3
    };

    // The 42 dates shown for the month of the given date, row by row.
    static QVector<QDate> cellDates(const QDate &month);

    // The look of a cell. A selected date is shown as selected only while the
    // first selected date lies in that date's month, so a selection never
    // colours the grey days of a neighbouring month of the one it belongs to.
    static int cellLook(const QDate &cell, const QDate &month, const QList<QDate> &selected);

    // The run of days a drag from cell pressed to cell hovered selects, in
    // grid order; empty when the two cells lie in different months or an
    // index is outside the grid.
    static QList<QDate> dragRun(const QVector<QDate> &cells, int pressed, int hovered);

    static bool sameMonth(const QDate &a, const QDate &b);

    // Navigation is limited to January 2000 .. December 2036.
    static bool canGoBackMonth(const QDate &month);
    static bool canGoForwardMonth(const QDate &month);
    static bool canGoBackYear(const QDate &month);
    static bool canGoForwardYear(const QDate &month);
};
