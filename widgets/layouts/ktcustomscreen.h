#pragma once

#include "widgets/layouts/customscreencell.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

// One merged block of a custom layout: the cells from leftTop to rightBottom
// show one video window. Only the two corner indices are saved; the rectangle
// and the cell list are rebuilt from them.
struct CustomScreenMerge
{
    QRect rect;
    QVector<int> cells;
    qint32 leftTop = 0;
    qint32 rightBottom = 0;
};

// One custom layout: a square grid of 3 x 3 to 8 x 8 cells with merged blocks.
// The same class is the drawing grid of the layout editor, where a drag selects
// a rectangle of cells that can be merged into one window or split again. The
// layouts of customLayoutList are never shown; their grid picture only fixes
// the cells' rectangles.
class ktCustomScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ktCustomScreen(QWidget *parent = nullptr);

    void gridSize(int *rows, int *columns) const;
    // A new picture of the widget's current size; not drawn yet.
    void fitPicture();
    // A plain grid of the current size, drawn.
    void buildGrid();
    // Redraws the picture from the cells' line flags; with a selection, cell
    // windowCell (-1 for none) takes the selection's spans.
    void redrawGrid(int windowCell);
    // Shows the given layout: only the value, span and line fields of cells and
    // the corner indices of merges are taken. Cells beyond the grid and blocks
    // outside it are ignored.
    void loadLayout(QVector<CustomScreenCell> cells, QString name, int rows, int columns,
                    QList<CustomScreenMerge> merges);

    // A plain grid of index + 3 rows and columns; the blocks are discarded.
    void setGridSize(int index);
    // Merges the selected cells into one window; blocks the selection touches
    // are dissolved first.
    void mergeSelection();
    // Dissolves every block the selection touches.
    void unmergeSelection();
    // Dissolves every block with a cell in area, also its cells outside area.
    void removeMerges(QRect area);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QVector<CustomScreenCell> &cells() const { return m_cells; }
    const QList<CustomScreenMerge> &merges() const { return m_merges; }
    const QPixmap &picture() const { return m_picture; }
    void setPicture(const QPixmap &picture) { m_picture = picture; }
    // A selection exists while its two corners differ.
    bool hasSelection() const { return m_selectionTopLeft != m_selectionBottomRight; }
    QRect selectionRect() const { return QRect(m_selectionTopLeft, m_selectionBottomRight); }
    // The cell under point, the nearest one where point lies on a border, in a
    // gap or outside the grid; -1 only for an empty grid.
    int cellAt(const QPoint &point) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void clearSelection();
    void drawFrame(QPainter &painter) const;
    void resetCell(int index);
    QVector<int> blockCells(int leftTop, int rightBottom) const;
    bool validBlock(int leftTop, int rightBottom) const;

    QPoint m_pressPoint;
    QPoint m_currentPoint;
    QPoint m_selectionTopLeft;
    QPoint m_selectionBottomRight;
    int m_columns = 3;
    int m_rows = 3;
    bool m_pressed = false;
    QString m_name;
    QVector<CustomScreenCell> m_cells;
    QList<CustomScreenMerge> m_merges;
    QPixmap m_picture;
    // The corner cells of the selection; cell borders overlap by a pixel, so
    // the corner points alone do not name them.
    int m_selectionFirstCell = -1;
    int m_selectionLastCell = -1;
};

// The custom layouts, at most five, in the order of the layout file; entry n
// is the layout pop-up's Custom(n + 1) and lives in split layout 21 + n.
extern QList<ktCustomScreen *> customLayoutList;

// "screen.xml" in the settings folder.
QString customLayoutFilePath();
// Reads the layout file into customLayoutList (in place of what it held) and
// installs the layouts into split layouts 21 to 25. A missing or malformed file
// gives no layouts; a layout that does not fit its own grid is skipped.
void loadCustomLayouts();
// Writes customLayoutList to the layout file; an empty list gives an empty
// file. The old file stays whole when the write fails.
void saveCustomLayouts();
