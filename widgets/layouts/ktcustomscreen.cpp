/*
 * Holds a split layout as cells in row order plus a list of merged blocks, draws it into a pixmap,
 * and reads and writes the layout file. The same class serves as the editor's grid and as an entry
 * of customLayoutList; loadLayout carries a layout from one to the other or in from the file. A
 * mouse drag becomes a pair of cell indexes, which mergeSelection and unmergeSelection use up.
 * They change flags and spans in the cells, and redrawGrid repaints the picture from these.
 * Loading also hands each accepted layout to its slot in the video layout manager.
 */
#include "widgets/layouts/ktcustomscreen.h"

#include "storage/localconfig.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/previewlogging.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

// Owns its entries through plain pointers. They are created without a parent, so whoever removes
// one must also delete it. On loading, the position of an entry decides its slot: entry 0 goes to
// slot 21, entry 1 to slot 22.
QList<ktCustomScreen *> customLayoutList;

namespace {

const QColor kCustomGridColour(175, 188, 195);
const QColor kCustomGridBackground(0, 0, 0);
const int kCustomGridPenWidth = 2;
// The first split layout index of the custom layouts.
const int kFirstCustomSlot = 21;
// The editor's size box lists the same range, index 0 for 3 up to index 5 for 8. setGridSize
// relies on that match, so both must change together.
const int kCustomGridSmallest = 3;
const int kCustomGridLargest = 8;

QPen customSolidPen()
{
    return QPen(kCustomGridColour, kCustomGridPenWidth, Qt::SolidLine);
}

QPen customDashedPen()
{
    QPen pen(kCustomGridColour, kCustomGridPenWidth, Qt::CustomDashLine);
    // Dash lengths count in pen widths: with a pen of 2 pixels this gives dashes of 10 and gaps of
    // 6.
    pen.setDashPattern({5, 3});
    return pen;
}

// A cell that is a window of its own, unlike a default CustomScreenCell, whose value is 0. The
// rectangle stays empty; the caller has to fill it in.
CustomScreenCell freshCustomCell()
{
    CustomScreenCell cell;
    cell.value = 1;
    cell.rowSpan = 1;
    cell.columnSpan = 1;
    cell.right_line = 0;
    cell.buttom_line = 0;
    return cell;
}

} // namespace

ktCustomScreen::ktCustomScreen(QWidget *parent) : QWidget(parent)
{
    setFixedSize(670, 450);
}

// Either pointer may be null when the caller wants just one of the numbers.
void ktCustomScreen::gridSize(int *rows, int *columns) const
{
    if (rows)
        *rows = m_rows;
    if (columns)
        *columns = m_columns;
}

// A new pixmap has undefined content, and the cell rectangles still belong to the old one.
// setGridSize or loadLayout must follow to fill both.
void ktCustomScreen::fitPicture()
{
    m_picture = QPixmap(size());
    qCDebug(lcPreview) << "Size =" << size();
}

// Leaves the solid pen set on the painter; buildGrid draws its inner lines with it. The 2 pixel
// inset keeps the whole line inside the picture.
void ktCustomScreen::drawFrame(QPainter &painter) const
{
    painter.setPen(customSolidPen());
    painter.drawRect(QRect(2, 2, m_picture.width() - 4, m_picture.height() - 4));
}

// Makes unmerged cells from m_rows and m_columns, which must be set before. The cell at row r and
// column c gets index r * m_columns + c, the numbering that merges, selection and file use.
void ktCustomScreen::buildGrid()
{
    if (m_picture.isNull())
        m_picture = QPixmap(size());
    m_cells.clear();
    m_picture.fill(kCustomGridBackground);
    QPainter painter(&m_picture);
    drawFrame(painter);
    const float left = 2;
    const float top = 2;
    const float cellHeight = float(m_picture.height() - 4) / float(m_rows);
    const float cellWidth = float(m_picture.width() - 4) / float(m_columns);
    m_cells.reserve(m_rows * m_columns);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            if (c != m_columns - 1) {
                // Positions are multiplied out from the left edge, so rounding does not add up.
                // With 8 columns in 670 pixels a cell is 83.25 wide and column 3 ends at int(2 + 4
                // * 83.25) = 335; adding a whole 83 four times would give 334.
                const int x = int(left + float(c + 1) * cellWidth);
                painter.drawLine(x, int(top + float(r) * cellHeight), x, int(top + float(r + 1) * cellHeight));
            }
            if (r != m_rows - 1) {
                const int y = int(top + float(r + 1) * cellHeight);
                painter.drawLine(int(left + float(c) * cellWidth), y, int(left + float(c + 1) * cellWidth), y);
            }
            CustomScreenCell cell = freshCustomCell();
            // The start is cut and the size rounded separately, so neighbours may overlap by a
            // pixel or leave one free. Three rows in 450 pixels are 148.67 high: row 0 covers 2 to
            // 150, row 1 covers 150 to 298 and row 2 starts at 299.
            cell.rect = QRect(int(left + float(c) * cellWidth), int(top + float(r) * cellHeight),
                              int(cellWidth + 0.5f), int(cellHeight + 0.5f));
            m_cells.append(cell);
        }
    }
}

// Repaints from the flags in the cells and leaves their rectangles alone. With a valid windowCell
// and a selection it also sets that cell's spans; -1 means draw only.
void ktCustomScreen::redrawGrid(int windowCell)
{
    if (m_picture.isNull())
        return;
    m_picture.fill(kCustomGridBackground);
    QPainter painter(&m_picture);
    drawFrame(painter);
    const float left = 2;
    const float top = 2;
    const float cellHeight = float(m_picture.height() - 4) / float(m_rows);
    const float cellWidth = float(m_picture.width() - 4) / float(m_columns);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const int index = r * m_columns + c;
            if (index >= m_cells.size())
                break;
            const CustomScreenCell &cell = m_cells.at(index);
            if (c != m_columns - 1) {
                // A border inside a merged block is dashed, so the block's original cells stay
                // visible.
                painter.setPen(cell.right_line == 1 ? customDashedPen() : customSolidPen());
                const int x = int(left + float(c + 1) * cellWidth);
                painter.drawLine(x, int(top + float(r) * cellHeight), x, int(top + float(r + 1) * cellHeight));
            }
            if (r != m_rows - 1) {
                painter.setPen(cell.buttom_line == 1 ? customDashedPen() : customSolidPen());
                const int y = int(top + float(r + 1) * cellHeight);
                painter.drawLine(int(left + float(c) * cellWidth), y, int(left + float(c + 1) * cellWidth), y);
            }
        }
    }
    if (hasSelection() && windowCell >= 0 && windowCell < m_cells.size()) {
        const QRect selection = selectionRect();
        // Turns pixels back into a number of cells. A selection 297 pixels high over rows of
        // 148.67 gives int(1.998 + 0.5) = 2; without the half it would be cut to 1.
        m_cells[windowCell].rowSpan = int(float(selection.height()) / cellHeight + 0.5f);
        m_cells[windowCell].columnSpan = int(float(selection.width()) / cellWidth + 0.5f);
    }
}

// Makes the corner points coincide and sets the cell indexes to -1, which validBlock refuses, so
// an old selection cannot be merged into a new grid.
void ktCustomScreen::clearSelection()
{
    m_pressPoint = m_currentPoint;
    m_selectionTopLeft = m_selectionBottomRight;
    m_selectionFirstCell = -1;
    m_selectionLastCell = -1;
}

// Requires the first cell to lie neither below nor to the right of the last. In a grid of 4
// columns, 2 and 5 fail: the rows 0 and 1 are in order, but column 2 lies right of column 1. With
// no cells the count check returns before anything is divided by m_columns.
bool ktCustomScreen::validBlock(int leftTop, int rightBottom) const
{
    const int count = m_cells.size();
    if (leftTop < 0 || rightBottom < 0 || leftTop >= count || rightBottom >= count)
        return false;
    return leftTop / m_columns <= rightBottom / m_columns && leftTop % m_columns <= rightBottom % m_columns;
}

// Expects a pair that validBlock accepted. With 4 columns, 1 and 6 give 1, 2, 5 and 6: rows 0 to 1
// and columns 1 to 2.
QVector<int> ktCustomScreen::blockCells(int leftTop, int rightBottom) const
{
    QVector<int> indices;
    for (int r = leftTop / m_columns; r <= rightBottom / m_columns; ++r) {
        for (int c = leftTop % m_columns; c <= rightBottom % m_columns; ++c)
            indices.append(r * m_columns + c);
    }
    return indices;
}

void ktCustomScreen::loadLayout(QVector<CustomScreenCell> cells, QString name, int rows, int columns,
                                QList<CustomScreenMerge> merges)
{
    m_name = name;
    // A grid of no cells would leave nothing to draw or select.
    m_rows = qBound(1, rows, kCustomGridLargest);
    m_columns = qBound(1, columns, kCustomGridLargest);
    clearSelection();
    // Must come after the new size is set and before the copying: it supplies the cells that the
    // loop fills and validBlock checks against.
    buildGrid();
    m_merges.clear();
    // If fewer cells are given than the grid has, the rest stay single windows; surplus ones are
    // ignored.
    const int copied = std::min(m_cells.size(), cells.size());
    for (int i = 0; i < copied; ++i) {
        // The given rectangle is not copied, since it may come from a picture of another size. The
        // one buildGrid computed for this picture stays.
        CustomScreenCell &cell = m_cells[i];
        const CustomScreenCell &given = cells.at(i);
        cell.value = given.value;
        cell.rowSpan = given.rowSpan;
        cell.columnSpan = given.columnSpan;
        cell.right_line = given.right_line;
        cell.buttom_line = given.buttom_line;
    }
    for (const CustomScreenMerge &given : qAsConst(merges)) {
        if (!validBlock(given.leftTop, given.rightBottom))
            continue;
        CustomScreenMerge block;
        // Rectangle and cell list are derived again from the two corner indexes, so a merge that
        // carries nothing but these, as one read from the file does, is enough.
        block.rect = QRect(m_cells.at(given.leftTop).rect.topLeft(), m_cells.at(given.rightBottom).rect.bottomRight());
        block.cells = blockCells(given.leftTop, given.rightBottom);
        block.leftTop = given.leftTop;
        block.rightBottom = given.rightBottom;
        m_merges.append(block);
    }
    // Ends a drag that was under way, so that paintEvent does not tint the new grid.
    m_pressed = false;
    redrawGrid(-1);
    update();
}

// Takes the index of the size box, not a number of rows: index 2 makes 5 by 5. Values outside the
// range are clamped, so -1 gives 3 by 3. Merges and selection are lost.
void ktCustomScreen::setGridSize(int index)
{
    const int size = qBound(0, index, kCustomGridLargest - kCustomGridSmallest) + kCustomGridSmallest;
    m_rows = size;
    m_columns = size;
    clearSelection();
    m_merges.clear();
    buildGrid();
    update();
}

// Gives a cell for any point, even outside the widget, as a drag may end there; -1 is returned
// only when there are no cells. On a shared border pixel the lower index wins.
int ktCustomScreen::cellAt(const QPoint &point) const
{
    if (m_cells.isEmpty())
        return -1;
    for (int i = 0; i < m_cells.size(); ++i) {
        if (m_cells.at(i).rect.contains(point))
            return i;
    }
    // On the frame, in a rounding gap between two cells or outside the widget:
    // the cell whose row and column begin last before the point.
    int row = 0;
    for (int r = 1; r < m_rows && r * m_columns < m_cells.size(); ++r) {
        if (m_cells.at(r * m_columns).rect.top() <= point.y())
            row = r;
    }
    int column = 0;
    // With 8 columns in 670 pixels, column 3 ends at 333 and column 4 starts at 335. A point at
    // 334 lies in neither and goes to column 3, the last that starts before it.
    for (int c = 1; c < m_columns && c < m_cells.size(); ++c) {
        if (m_cells.at(c).rect.left() <= point.x())
            column = c;
    }
    return std::min(row * m_columns + column, int(m_cells.size()) - 1);
}

// Makes the cell a single window again but keeps its place in the picture, which freshCustomCell
// does not know.
void ktCustomScreen::resetCell(int index)
{
    if (index < 0 || index >= m_cells.size())
        return;
    const QRect rect = m_cells.at(index).rect;
    m_cells[index] = freshCustomCell();
    m_cells[index].rect = rect;
}

// Dissolves a block as a whole even if the area touches just one of its cells. The loop runs
// backwards because removeAt shifts the later blocks down.
void ktCustomScreen::removeMerges(QRect area)
{
    for (int i = m_merges.size() - 1; i >= 0; --i) {
        const CustomScreenMerge &block = m_merges.at(i);
        // Neighbouring cells share a border pixel: a block is touched only when
        // area reaches inside one of its cells.
        const bool touched = std::any_of(block.cells.cbegin(), block.cells.cend(), [&](int index) {
            // With rows at 2 to 150 and 150 to 298, an area ending at 150 shares a pixel with row
            // 1. Shrunk by one pixel, row 1 begins at 151 and does not count as touched.
            return index >= 0 && index < m_cells.size()
                   && m_cells.at(index).rect.adjusted(1, 1, -1, -1).intersects(area);
        });
        if (!touched)
            continue;
        for (int index : block.cells)
            resetCell(index);
        m_merges.removeAt(i);
    }
}

// Old blocks under the selection are dissolved first, because resetCell would otherwise wipe the
// flags set here. Their cells outside the selection become single windows.
void ktCustomScreen::mergeSelection()
{
    if (!hasSelection() || !validBlock(m_selectionFirstCell, m_selectionLastCell))
        return;
    const int first = m_selectionFirstCell;
    const int last = m_selectionLastCell;
    removeMerges(selectionRect());

    CustomScreenMerge block;
    block.rect = selectionRect();
    block.cells = blockCells(first, last);
    block.leftTop = first;
    block.rightBottom = last;
    const int lastRow = last / m_columns;
    const int lastColumn = last % m_columns;
    for (int index : qAsConst(block.cells)) {
        CustomScreenCell &cell = m_cells[index];
        // In a grid of 4 columns, merging 5 to 10 takes cells 5, 6, 9 and 10. Cell 5 starts the
        // window, with both lines dashed; 6 has its bottom line dashed, 9 its right line, 10
        // neither. Cell 5 then spans 2 rows and 2 columns.
        cell.value = index == first ? 1 : 0;
        cell.right_line = index % m_columns < lastColumn ? 1 : 0;
        cell.buttom_line = index / m_columns < lastRow ? 1 : 0;
    }
    m_merges.append(block);
    // Has to run before clearSelection, since it reads the selection.
    redrawGrid(first);
    // The spans follow from the cells themselves, whatever the picture's rounding.
    m_cells[first].rowSpan = lastRow - first / m_columns + 1;
    m_cells[first].columnSpan = lastColumn - first % m_columns + 1;
    clearSelection();
    update();
}

// Splits each block the selection touches, not just the selected part of it.
void ktCustomScreen::unmergeSelection()
{
    if (!hasSelection())
        return;
    removeMerges(selectionRect());
    redrawGrid(-1);
    clearSelection();
    update();
}

// Both points start at the same place, so no earlier drag shows in the tint. The finished
// selection stays until a release replaces it or a method clears it.
void ktCustomScreen::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->pos();
    m_currentPoint = event->pos();
    m_pressed = true;
    qCDebug(lcPreview) << "mouse press:" << m_pressPoint;
}

void ktCustomScreen::mouseMoveEvent(QMouseEvent *event)
{
    m_currentPoint = event->pos();
    update();
    qCDebug(lcPreview) << "mouse move:" << m_currentPoint;
}

// Sorts the two ends so that a drag works in any direction, then widens it to whole cells. In a 3
// by 3 grid of 670 by 450, dragging from (400, 300) to (100, 100) gives the corners (100, 100) and
// (400, 300), which are cells 0 and 7. Without cells the selection stays as it was.
void ktCustomScreen::mouseReleaseEvent(QMouseEvent *event)
{
    m_currentPoint = event->pos();
    m_pressed = false;
    const QPoint low(std::min(m_pressPoint.x(), m_currentPoint.x()), std::min(m_pressPoint.y(), m_currentPoint.y()));
    const QPoint high(std::max(m_pressPoint.x(), m_currentPoint.x()), std::max(m_pressPoint.y(), m_currentPoint.y()));
    m_pressPoint = low;
    m_currentPoint = high;
    const int first = cellAt(low);
    const int last = cellAt(high);
    if (validBlock(first, last)) {
        m_selectionTopLeft = m_cells.at(first).rect.topLeft();
        m_selectionBottomRight = m_cells.at(last).rect.bottomRight();
        m_selectionFirstCell = first;
        m_selectionLastCell = last;
    }
    update();
    qCDebug(lcPreview) << "end press:" << m_currentPoint;
}

void ktCustomScreen::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // Drawn unscaled at the origin, so mouse positions can be compared directly with the cell
    // rectangles.
    painter.drawPixmap(0, 0, m_picture);
    if (hasSelection()) {
        painter.setPen(QPen(QColor(255, 0, 0), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selectionRect());
    }
    // During a drag the points are still unsorted, hence normalized(). The tint is translucent and
    // leaves the grid visible below.
    if (m_pressed)
        painter.fillRect(QRect(m_pressPoint, m_currentPoint).normalized(), QColor(255, 0, 0, 100));
    qCDebug(lcPreview) << "paint screen";
}

namespace {

// Values as read, not yet checked. They must pass savedCustomLayoutFits before anything uses them
// as indexes.
struct SavedCustomLayout
{
    QString name;
    int rows = 0;
    int columns = 0;
    QVector<CustomScreenCell> cells;
    QList<CustomScreenMerge> merges;
};

// A file the writer never makes (hand-edited, cut short, from another
// program) may hold layouts that do not fit their own grid; those are left out
// rather than read past their cells.
bool savedCustomLayoutFits(const SavedCustomLayout &layout)
{
    // Checked first: the divisions by columns below need a number above zero, and the limits keep
    // the product small.
    if (layout.rows < kCustomGridSmallest || layout.rows > kCustomGridLargest
        || layout.columns < kCustomGridSmallest || layout.columns > kCustomGridLargest)
        return false;
    const int count = layout.rows * layout.columns;
    if (layout.cells.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        const CustomScreenCell &cell = layout.cells.at(i);
        if (cell.value == 0)
            continue;
        // The window must end inside the grid. In a 4 by 4 layout cell 7 lies in column 3, so a
        // columnSpan of 2 gives 5 > 4 and the layout is refused. Covered cells are skipped above,
        // as no window starts there.
        if (cell.rowSpan < 1 || cell.columnSpan < 1 || i / layout.columns + cell.rowSpan > layout.rows
            || i % layout.columns + cell.columnSpan > layout.columns)
            return false;
    }
    for (const CustomScreenMerge &merge : layout.merges) {
        if (merge.leftTop < 0 || merge.rightBottom < 0 || merge.leftTop >= count || merge.rightBottom >= count)
            return false;
        if (merge.leftTop / layout.columns > merge.rightBottom / layout.columns
            || merge.leftTop % layout.columns > merge.rightBottom % layout.columns)
            return false;
    }
    return true;
}

// A missing or non-numeric attribute becomes 0, so a layout without a row count fails the later
// check. Cells are numbered by their order in the file. The spellings "colum" and "buttom_line"
// belong to the format and must match saveCustomLayouts.
SavedCustomLayout readSavedCustomLayout(const QDomElement &screen)
{
    SavedCustomLayout layout;
    layout.name = screen.attribute(QStringLiteral("name"));
    layout.rows = screen.attribute(QStringLiteral("row")).toInt();
    layout.columns = screen.attribute(QStringLiteral("colum")).toInt();
    for (QDomElement child = screen.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("elementScreen")) {
            CustomScreenCell cell;
            cell.value = child.attribute(QStringLiteral("value")).toInt();
            cell.rowSpan = child.attribute(QStringLiteral("rowSpan")).toInt();
            cell.columnSpan = child.attribute(QStringLiteral("columnSpan")).toInt();
            cell.right_line = child.attribute(QStringLiteral("right_line")).toInt();
            cell.buttom_line = child.attribute(QStringLiteral("buttom_line")).toInt();
            cell.rect = QRect(child.attribute(QStringLiteral("Rect_x")).toInt(),
                              child.attribute(QStringLiteral("Rect_y")).toInt(),
                              child.attribute(QStringLiteral("Rect_w")).toInt(),
                              child.attribute(QStringLiteral("Rect_h")).toInt());
            layout.cells.append(cell);
        } else if (child.tagName() == QLatin1String("elementSelScreen")) {
            CustomScreenMerge merge;
            merge.leftTop = child.attribute(QStringLiteral("SelRect_left_top")).toInt();
            merge.rightBottom = child.attribute(QStringLiteral("SelRect_right_bottom")).toInt();
            layout.merges.append(merge);
        }
    }
    return layout;
}

// A position past the last slot the manager has is passed over silently; the layout still stays in
// customLayoutList.
void installCustomLayout(int position, const QVector<CustomScreenCell> &cells, int rows, int columns)
{
    KTVideoScreenLayoutManager *manager = KTVideoScreenLayoutManager::instance();
    if (!manager || kFirstCustomSlot + position >= manager->layoutCount())
        return;
    if (KTVideoScreenLayout *slot = manager->layoutAt(kFirstCustomSlot + position))
        slot->setCustomCells(cells.toList(), rows, columns);
}

} // namespace

QString customLayoutFilePath()
{
    return QDir(getSettingsFolder()).filePath(QStringLiteral("screen.xml"));
}

// Rebuilds the list from the file. The old entries are deleted first, so pointers to them must not
// be kept across this call. A file that cannot be opened or parsed leaves the list empty.
void loadCustomLayouts()
{
    qDeleteAll(customLayoutList);
    customLayoutList.clear();

    QFile file(customLayoutFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QDomDocument document;
    if (!document.setContent(&file, true))
        return;
    const QDomElement root = document.documentElement();
    for (QDomElement screen = root.firstChildElement(); !screen.isNull(); screen = screen.nextSiblingElement()) {
        if (screen.tagName() != QLatin1String("screenName"))
            continue;
        const SavedCustomLayout saved = readSavedCustomLayout(screen);
        if (!savedCustomLayoutFits(saved)) {
            qWarning() << "custom layout skipped: it does not fit its" << saved.rows << "x" << saved.columns
                       << "grid";
            continue;
        }
        auto *layout = new ktCustomScreen(nullptr);
        layout->fitPicture();
        layout->loadLayout(saved.cells, saved.name, saved.rows, saved.columns, saved.merges);
        // Taken before the append and counted over accepted layouts, so a skipped one leaves no
        // gap: if the first of three is refused, the second gets position 0 and slot 21.
        const int position = customLayoutList.size();
        customLayoutList.append(layout);
        installCustomLayout(position, saved.cells, saved.rows, saved.columns);
    }
}

// Writes what customLayoutList holds. Changes still on the editor's grid are included only if
// saveCurrentLayout ran before.
void saveCustomLayouts()
{
    QDir().mkpath(getSettingsFolder());
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a failed save
    // keeps the previous layouts.
    QSaveFile file(customLayoutFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning() << "custom layouts not saved:" << file.errorString();
        return;
    }
    // A stream writer keeps the attributes in one fixed order, so that saving
    // the same layouts twice gives the same file. No declaration is written,
    // and an empty list leaves the file empty.
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.setCodec("UTF-8");
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    if (!customLayoutList.isEmpty()) {
        writer.writeStartElement(QStringLiteral("customScreenConfig"));
        for (const ktCustomScreen *layout : qAsConst(customLayoutList)) {
            int rows = 0;
            int columns = 0;
            layout->gridSize(&rows, &columns);
            writer.writeStartElement(QStringLiteral("screenName"));
            writer.writeAttribute(QStringLiteral("name"), layout->name());
            writer.writeAttribute(QStringLiteral("row"), QString::number(rows));
            writer.writeAttribute(QStringLiteral("colum"), QString::number(columns));
            for (const CustomScreenCell &cell : layout->cells()) {
                writer.writeEmptyElement(QStringLiteral("elementScreen"));
                writer.writeAttribute(QStringLiteral("value"), QString::number(cell.value));
                writer.writeAttribute(QStringLiteral("rowSpan"), QString::number(cell.rowSpan));
                writer.writeAttribute(QStringLiteral("columnSpan"), QString::number(cell.columnSpan));
                writer.writeAttribute(QStringLiteral("right_line"), QString::number(cell.right_line));
                writer.writeAttribute(QStringLiteral("buttom_line"), QString::number(cell.buttom_line));
                writer.writeAttribute(QStringLiteral("Rect_x"), QString::number(cell.rect.left()));
                writer.writeAttribute(QStringLiteral("Rect_y"), QString::number(cell.rect.top()));
                // Width and height are inclusive counts, as the QRect constructor used for reading
                // expects: a cell from 2 to 223 is written as 222.
                writer.writeAttribute(QStringLiteral("Rect_w"), QString::number(cell.rect.right() - cell.rect.left() + 1));
                writer.writeAttribute(QStringLiteral("Rect_h"), QString::number(cell.rect.bottom() - cell.rect.top() + 1));
            }
            for (const CustomScreenMerge &merge : layout->merges()) {
                writer.writeEmptyElement(QStringLiteral("elementSelScreen"));
                writer.writeAttribute(QStringLiteral("SelRect_left_top"), QString::number(merge.leftTop));
                writer.writeAttribute(QStringLiteral("SelRect_right_bottom"), QString::number(merge.rightBottom));
            }
            writer.writeEndElement();
        }
        writer.writeEndElement();
        writer.writeEndDocument();
    }
    // The writer starts its first element on a new line; the file does not.
    if (text.startsWith('\n'))
        text.remove(0, 1);
    // The order of the tests matters: commit runs only when the text is complete and fully
    // written. Otherwise the temporary file is dropped and the old one stays.
    if (writer.hasError() || file.write(text) != text.size() || !file.commit())
        qWarning() << "custom layouts not saved:" << file.errorString();
}
