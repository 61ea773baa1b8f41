/*
 * Turns a rubber band in pixels into a range of cells, flips one bit in such a range, and maps
 * alarm kind texts to indexes and colours. flip clamps the range again, so a Band filled in by
 * hand also keeps to rows x 48 bytes.
 */
#include "widgets/schedules/schedulegridrules.h"

#include <algorithm>

namespace {
struct AlarmKind
{
    const char *text;
    QColor colour;
};

// The position in this table is the kind's index, so moving an entry changes what stored indexes
// mean.
const AlarmKind alarmKinds[] = {
    {"fd", QColor(33, 210, 55)},   {"pvd", QColor(0, 179, 242)}, {"pld_lcd", QColor(255, 254, 78)},
    {"cc", QColor(0, 19, 255)},    {"cd", QColor(124, 0, 247)},  {"qd", QColor(231, 0, 62)},
    {"lpd", QColor(255, 128, 0)},  {"rsd", QColor(255, 255, 255)},
};
const int kindCount = int(sizeof(alarmKinds) / sizeof(alarmKinds[0]));
} // namespace

ScheduleGridRules::Band ScheduleGridRules::band(const QPoint &a, const QPoint &b, float rowHeight, float cellWidth,
                                                int rows, int columns)
{
    Band band;
    // Written as !(x > 0) so that a NaN is refused too, before the divisions below.
    if ((a.isNull() && b.isNull()) || !(rowHeight > 0.0f) || !(cellWidth > 0.0f) || rows <= 0 || columns <= 0)
        return band;
    band.firstRow = std::max(0, int(float(std::min(a.y(), b.y())) / rowHeight));
    // Adding 1 before truncating makes the end exclusive yet keeps the cell under the far point:
    // with rows 20 high, y from 5 to 45 gives 0 and 3, that is rows 0 to 2.
    band.endRow = std::min(rows, int(float(std::max(a.y(), b.y())) / rowHeight + 1.0f));
    band.firstColumn = std::max(0, int(float(std::min(a.x(), b.x())) / cellWidth));
    band.endColumn = std::min(columns, int(float(std::max(a.x(), b.x())) / cellWidth + 1.0f));
    return band;
}

void ScheduleGridRules::flip(quint8 *cells, int rows, const Band &band, int bit, int count, int kind)
{
    if (!cells || band.isEmpty())
        return;
    const quint8 mask = quint8(1u << (unsigned(bit) % 32u)); // bits 8..31 fall outside a byte and flip nothing
    for (int row = std::max(0, band.firstRow); row < std::min(rows, band.endRow); ++row) {
        // With count 8 and kind 2, rows 2, 10, 18 and so on change: the same kind on successive
        // days.
        if (count > 0 && row % count != kind)
            continue;
        for (int column = std::max(0, band.firstColumn); column < std::min(int(HalfHours), band.endColumn); ++column) {
            quint8 &cell = cells[row * HalfHours + column];
            cell = (cell & mask) ? quint8(cell & ~mask) : quint8(cell | mask);
        }
    }
}

int ScheduleGridRules::kindIndex(const QString &kind, int previous)
{
    for (int i = 0; i < kindCount; ++i) {
        if (kind == QLatin1String(alarmKinds[i].text))
            return i;
    }
    return previous;
}

QColor ScheduleGridRules::kindColour(int index)
{
    if (index < 0 || index >= kindCount)
        return QColor();
    return alarmKinds[index].colour;
}

QString ScheduleGridRules::kindText(int index)
{
    if (index < 0 || index >= kindCount)
        return QString();
    return QLatin1String(alarmKinds[index].text);
}
