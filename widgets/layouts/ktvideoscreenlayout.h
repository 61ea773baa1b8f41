#pragma once

#include "widgets/layouts/customscreencell.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class KTVideoScreenLayoutManager;

// One split layout: a grid of square cells in which preset layouts merge some
// cells into larger square windows, or whose custom cells carry free row and
// column spans. Windows are numbered row by row, left to right, by the cell
// they start in.
class KTVideoScreenLayout : public QObject
{
    Q_OBJECT

public:
    KTVideoScreenLayout(quint8 rows, quint8 columns, KTVideoScreenLayoutManager *parent);

    // Grows the window at (row, column) to size x size when every cell it
    // takes over is a plain one-cell window; otherwise nothing changes.
    void mergeCells(quint8 row, quint8 column, quint8 size);
    // The cell byte of a preset layout: 1 plain, n >= 2 top-left of an n x n
    // window, 0 covered; 0 outside the grid.
    quint8 cellSize(int row, int column) const;

    // The custom cell at (row, column); 0 outside the custom grid.
    int customCellUsed(int row, int column) const;
    int customRowSpan(int row, int column) const;
    int customColumnSpan(int row, int column) const;

    void gridSize(quint8 &rows, quint8 &columns) const;
    // Windows of one page.
    int windowCount() const;
    // Installs a custom layout. Refused (false, nothing changes) unless the
    // list holds exactly rows x columns cells and both counts lie in 1..255.
    bool setCustomCells(const QList<CustomScreenCell> &cells, int rows, int columns);
    bool isCustom() const { return m_custom; }

private:
    const CustomScreenCell *customCell(int row, int column) const;

    quint8 m_rows = 0;
    quint8 m_columns = 0;
    QByteArray m_cells;
    QList<CustomScreenCell> m_customCells;
    bool m_custom = false;
};
