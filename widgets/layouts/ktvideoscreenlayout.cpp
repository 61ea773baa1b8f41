/*
 * Holds one split layout in two forms: a byte per cell for presets and a list of cells with spans
 * for custom layouts. Both are stored row by row and share m_rows and m_columns. mergeCells shapes
 * the bytes, while setCustomCells replaces the grid size and switches windowCount to the list,
 * leaving the bytes as they were.
 */
#include "widgets/layouts/ktvideoscreenlayout.h"

#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

KTVideoScreenLayout::KTVideoScreenLayout(quint8 rows, quint8 columns, KTVideoScreenLayoutManager *parent)
    : QObject(parent), m_rows(rows), m_columns(columns), m_cells(int(rows) * int(columns), char(1))
{
}

// In a plain 3 x 3 grid, mergeCells(0, 0, 2) clears the bytes of (0, 1), (1, 0) and (1, 1) and
// sets the corner to 2, which leaves 6 windows. A window that is already merged grows from its
// present size; a covered cell (0) cannot grow.
void KTVideoScreenLayout::mergeCells(quint8 row, quint8 column, quint8 size)
{
    quint8 grown = cellSize(row, column);
    if (grown == 0 || grown >= size || int(row) + size > m_rows || int(column) + size > m_columns)
        return;
    // Work goes on in a copy, so a return halfway through the rings leaves m_cells untouched.
    QByteArray cells = m_cells;
    auto take = [&cells, this](int r, int c) {
        const int index = r * m_columns + c;
        if (cells.at(index) != 1)
            return false;
        cells[index] = 0;
        return true;
    };
    // Grow the block ring by ring; every cell taken over must be a plain window.
    for (; grown < size; ++grown) {
        for (int j = 0; j < grown; ++j) {
            if (!take(row + j, column + grown) || !take(row + grown, column + j))
                return;
        }
        if (!take(row + grown, column + grown))
            return;
    }
    cells[row * m_columns + column] = char(size);
    m_cells = cells;
}

quint8 KTVideoScreenLayout::cellSize(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return 0;
    // Nine bytes built for 3 x 3 under a custom 8 x 8 grid, for example: cell (4, 0) has index 32
    // and answers 0.
    const int index = row * m_columns + column;
    // A custom layout may report another grid than the bytes were built for.
    if (index >= m_cells.size())
        return 0;
    return quint8(m_cells.at(index));
}

// Null also before a custom layout is installed, because the list is still empty. The pointer
// refers into m_customCells, so it must not be kept across setCustomCells.
const CustomScreenCell *KTVideoScreenLayout::customCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    const int index = row * m_columns + column;
    return index < m_customCells.size() ? &m_customCells.at(index) : nullptr;
}

int KTVideoScreenLayout::customCellUsed(int row, int column) const
{
    const CustomScreenCell *cell = customCell(row, column);
    return cell != nullptr ? cell->value : 0;
}

int KTVideoScreenLayout::customRowSpan(int row, int column) const
{
    const CustomScreenCell *cell = customCell(row, column);
    return cell != nullptr ? cell->rowSpan : 0;
}

int KTVideoScreenLayout::customColumnSpan(int row, int column) const
{
    const CustomScreenCell *cell = customCell(row, column);
    return cell != nullptr ? cell->columnSpan : 0;
}

void KTVideoScreenLayout::gridSize(quint8 &rows, quint8 &columns) const
{
    rows = m_rows;
    columns = m_columns;
}

// Covered cells hold 0 in either form, so the non-zero ones are the windows.
int KTVideoScreenLayout::windowCount() const
{
    int count = 0;
    if (m_custom) {
        for (const CustomScreenCell &cell : m_customCells) {
            if (cell.value != 0)
                ++count;
        }
        return count;
    }
    for (char cell : m_cells) {
        if (cell != 0)
            ++count;
    }
    return count;
}

bool KTVideoScreenLayout::setCustomCells(const QList<CustomScreenCell> &cells, int rows, int columns)
{
    // The counts are stored in 8 bits and the queries index the list by
    // row x columns + column: anything else would read past the list.
    if (rows < 1 || rows > 255 || columns < 1 || columns > 255 || cells.size() != rows * columns)
        return false;
    m_customCells = cells;
    m_rows = quint8(rows);
    m_columns = quint8(columns);
    m_custom = true;
    return true;
}
