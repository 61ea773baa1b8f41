#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

#include <QtGlobal>

// The rules of the weekly schedule grids, apart from any widget. A week map
// is 336 bytes, byte = day x 48 + half-hour, one bit per schedule type; a
// multi-kind buffer holds count maps day by day (row = day x count + kind).
class ScheduleGridRules
{
public:
    enum { Days = 7, HalfHours = 48, WeekBytes = Days * HalfHours };

    // Half-open ranges of rows and columns; empty when first >= end.
    struct Band
    {
        int firstRow = 0;
        int endRow = 0;
        int firstColumn = 0;
        int endColumn = 0;
        bool isEmpty() const { return firstRow >= endRow || firstColumn >= endColumn; }
    };

    // The cells a rubber band from a to b covers, clamped to rows x columns.
    // Both points (0, 0) mean no drag; a row height or cell width of zero or
    // less (a grid a few pixels small) covers nothing.
    static Band band(const QPoint &a, const QPoint &b, float rowHeight, float cellWidth, int rows, int columns);

    // Flips bit (modulo 32) of every cell of the band in a buffer of rows x 48
    // bytes. With count > 0 only rows whose row mod count equals kind change.
    static void flip(quint8 *cells, int rows, const Band &band, int bit, int count = 0, int kind = 0);

    // The index of an AI alarm kind text ("fd" 0 .. "rsd" 7); previous for any other text.
    static int kindIndex(const QString &kind, int previous);
    static QColor kindColour(int index);
    // The kind text of a fixed index; empty outside 0 .. 7.
    static QString kindText(int index);
};
