// Custom layouts: the drawing grid's selection, merges and splits, and the
// layout file they are kept in, with the split layouts it fills.

#include "storage/localconfig.h"
#include "widgets/layouts/ktcustomscreen.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QtTest>

namespace {

using Cells = QVector<int>;

// A 4 x 4 layout named "Big" whose top-left 2 x 2 block is one window, as a
// user would save it; the rectangles are those of the 670 x 450 picture.
const char kMergedFourByFour[] = R"(<customScreenConfig>
    <screenName name="Big" row="4" colum="4">
        <elementScreen value="1" rowSpan="2" columnSpan="2" right_line="1" buttom_line="1" Rect_x="2" Rect_y="2" Rect_w="167" Rect_h="112"/>
        <elementScreen value="0" rowSpan="1" columnSpan="1" right_line="0" buttom_line="1" Rect_x="168" Rect_y="2" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="335" Rect_y="2" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="501" Rect_y="2" Rect_w="167" Rect_h="112"/>
        <elementScreen value="0" rowSpan="1" columnSpan="1" right_line="1" buttom_line="0" Rect_x="2" Rect_y="113" Rect_w="167" Rect_h="112"/>
        <elementScreen value="0" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="168" Rect_y="113" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="335" Rect_y="113" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="501" Rect_y="113" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="2" Rect_y="225" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="168" Rect_y="225" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="335" Rect_y="225" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="501" Rect_y="225" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="2" Rect_y="336" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="168" Rect_y="336" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="335" Rect_y="336" Rect_w="167" Rect_h="112"/>
        <elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="501" Rect_y="336" Rect_w="167" Rect_h="112"/>
        <elementSelScreen SelRect_left_top="0" SelRect_right_bottom="5"/>
    </screenName>
</customScreenConfig>
)";

// A plain size x size layout of the given name, with extra children of its
// screenName element appended after the cells.
QString plainLayoutXml(const QString &name, int rows, int columns, int cellCount, const QString &extra = QString())
{
    // The row and column numbers go into the element as given, while cellCount alone sets how many
    // cells follow. Keeping the two apart lets the tests write layouts whose stated size and cell
    // count disagree, such as 4 x 4 with 15 cells. The name is not escaped, so it must hold no
    // quotes, ampersands or place markers such as %2.
    QString xml = QStringLiteral("    <screenName name=\"%1\" row=\"%2\" colum=\"%3\">\n").arg(name).arg(rows).arg(columns);
    for (int i = 0; i < cellCount; ++i) {
        // The rectangles are fillers: each cell gets the same 1 x 1 rectangle at 0,0. Tests built
        // on this helper therefore check names, cell counts and slots, but not positions.
        xml += QStringLiteral("        <elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" "
                              "buttom_line=\"0\" Rect_x=\"0\" Rect_y=\"0\" Rect_w=\"1\" Rect_h=\"1\"/>\n");
    }
    return xml + extra + QStringLiteral("    </screenName>\n");
}

// Creates the settings folder first, as opening a file for writing does not create its folder. A
// failed QVERIFY2 records the failure but returns from this helper only, so the calling test still
// runs on. The QFile goes out of scope at the end, which closes and flushes it before the caller
// loads the layouts.
void writeLayoutFile(const QByteArray &content)
{
    QDir().mkpath(getSettingsFolder());
    QFile file(customLayoutFilePath());
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    file.write(content);
}

// A file that can't be opened gives the text <missing>, while an empty file gives no bytes, so a
// failed comparison shows which of the two happened.
QByteArray readLayoutFile()
{
    QFile file(customLayoutFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// The list holds plain pointers and is treated as their owner, so an entry must come from new and
// must not be deleted elsewhere. Clearing straight after the deletes leaves no dangling pointers
// for the next load or save.
void clearCustomLayouts()
{
    qDeleteAll(customLayoutList);
    customLayoutList.clear();
}

// Presses at the centre of cell from and releases at the centre of cell to.
void dragCells(ktCustomScreen &grid, int from, int to)
{
    // The centres keep clear of the cell borders, where neighbouring rectangles can share a pixel.
    // With from equal to to, the drag is a click that selects one cell.
    const QPoint start = grid.cells().at(from).rect.center();
    const QPoint end = grid.cells().at(to).rect.center();
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, start);
    // One move event half way makes this a drag rather than a bare press and release. From cell 0
    // to cell 5 of the 4 x 4 grid the points are (85, 57), (168, 113) and (251, 168).
    QTest::mouseMove(&grid, (start + end) / 2);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, end);
}

// A cell with value 0 is covered by a merged block; a cell with another value shows a window of
// its own. Indices come out in ascending order, so the result can be compared directly with that
// of allCellsBut.
Cells windowCells(const ktCustomScreen &grid)
{
    Cells windows;
    for (int i = 0; i < grid.cells().size(); ++i) {
        if (grid.cells().at(i).value != 0)
            windows.append(i);
    }
    return windows;
}

// Gives the expected window list from the covered cells. For a count of 16 and covered cells 1, 4
// and 5 it returns 0, 2, 3 and 6 to 15, which is 13 cells.
Cells allCellsBut(int count, const Cells &covered)
{
    Cells cells;
    for (int i = 0; i < count; ++i) {
        if (!covered.contains(i))
            cells.append(i);
    }
    return cells;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs init and cleanup around each
// test, and around each row of a test with data. A slot ending in _data fills the table for the
// slot of the same name without that ending, and QFETCH reads the columns by name, so the column
// names and types must match on both sides.
class tst_KTCustomScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plainGridFillsThePicture_data();
    void plainGridFillsThePicture();
    void dragInAnyDirectionMergesTheSameBlock_data();
    void dragInAnyDirectionMergesTheSameBlock();
    void mergeShapes_data();
    void mergeShapes();
    void mergeTwiceMergesOnce();
    void overlappingMergeDissolvesTheWholeEarlierBlock();
    void neighbouringBlocksStayApart();
    void unmergeOverOneCellRestoresTheBlock();
    void gridSizeChangeDiscardsBlocks();

    void writerGivesTheSavedValues();
    void handWrittenFileLoadsAndInstalls();
    void fiveLayoutsFillTheFiveSlots();
    void emptyListWritesAnEmptyFile();
    void unreadableFileGivesNoLayouts_data();
    void unreadableFileGivesNoLayouts();
    void layoutNotFittingItsGridIsSkipped_data();
    void layoutNotFittingItsGridIsSkipped();

private:
    // A new 4 x 4 grid for each test, made in init and deleted in cleanup. It must not be put into
    // customLayoutList, as the list's entries are deleted too.
    ktCustomScreen *m_grid = nullptr;
};

void tst_KTCustomScreen::init()
{
    // The layout list and the layout file outlive a single test, so both are emptied here. The
    // layout manager's instance is shared as well and is not reset, which is why tests look at its
    // slots only after a load of their own.
    clearCustomLayouts();
    QFile::remove(customLayoutFilePath());
    m_grid = new ktCustomScreen;
    m_grid->fitPicture();
    // The argument is an index, not a size: 0 gives 3 x 3, 1 gives 4 x 4, 2 gives 5 x 5 and 5
    // gives 8 x 8. Tests using m_grid rely on four columns, so cell i lies in row i / 4 and column
    // i % 4; cell 5 is row 1, column 1.
    m_grid->setGridSize(1);
    m_grid->show();
}

void tst_KTCustomScreen::cleanup()
{
    // Runs after a failed test too, so a check that returns early leaks neither the grid nor the
    // layouts it had added to the list.
    delete m_grid;
    m_grid = nullptr;
    clearCustomLayouts();
}

void tst_KTCustomScreen::plainGridFillsThePicture_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRect>("firstCell");
    QTest::addColumn<QRect>("lastCell");

    // The cells lie inside a 2 pixel frame. For 4 x 4 the expected values fit a step of (670 - 4)
    // / 4 = 166.5 across, with starts cut to whole pixels, giving 2, 168, 335 and 501, and the
    // width rounded to 167. Down, (450 - 4) / 4 = 111.5 gives starts 2, 113, 225 and 336 and
    // height 112.
    QTest::newRow("3*3") << 0 << 3 << QRect(2, 2, 222, 149) << QRect(446, 299, 222, 149);
    QTest::newRow("4*4") << 1 << 4 << QRect(2, 2, 167, 112) << QRect(501, 336, 167, 112);
    QTest::newRow("8*8") << 5 << 8 << QRect(2, 2, 83, 56) << QRect(584, 392, 83, 56);
}

void tst_KTCustomScreen::plainGridFillsThePicture()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(QRect, firstCell);
    QFETCH(QRect, lastCell);

    // A separate grid is used because the first check is on the size straight after construction,
    // before fitPicture; m_grid has already been through init.
    ktCustomScreen grid;
    QCOMPARE(grid.size(), QSize(670, 450));
    grid.fitPicture();
    QCOMPARE(grid.picture().size(), QSize(670, 450));
    grid.setGridSize(index);
    int rows = 0;
    int columns = 0;
    grid.gridSize(&rows, &columns);
    QCOMPARE(rows, size);
    QCOMPARE(columns, size);
    QCOMPARE(grid.cells().size(), size * size);
    for (const CustomScreenCell &cell : grid.cells()) {
        QCOMPARE(cell.value, 1);
        QCOMPARE(cell.rowSpan, 1);
        QCOMPARE(cell.columnSpan, 1);
        QCOMPARE(cell.right_line, 0);
        QCOMPARE(cell.buttom_line, 0);
    }
    QCOMPARE(grid.cells().first().rect, firstCell);
    QCOMPARE(grid.cells().last().rect, lastCell);
    QVERIFY(grid.merges().isEmpty());
    QVERIFY(!grid.hasSelection());
}

void tst_KTCustomScreen::dragInAnyDirectionMergesTheSameBlock_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    // The four rows are the two diagonals of the block of cells 0, 1, 4 and 5, each dragged both
    // ways. In the last two, neither end of the drag is the block's top-left or bottom-right cell.
    QTest::newRow("top-left to bottom-right") << 0 << 5;
    QTest::newRow("bottom-right to top-left") << 5 << 0;
    QTest::newRow("top-right to bottom-left") << 1 << 4;
    QTest::newRow("bottom-left to top-right") << 4 << 1;
}

void tst_KTCustomScreen::dragInAnyDirectionMergesTheSameBlock()
{
    QFETCH(int, from);
    QFETCH(int, to);

    dragCells(*m_grid, from, to);
    QVERIFY(m_grid->hasSelection());
    // The selection covers whole cells although the pointer only went from centre to centre: from
    // (2, 2) to (334, 224) for this block.
    QCOMPARE(m_grid->selectionRect(),
             QRect(m_grid->cells().at(0).rect.topLeft(), m_grid->cells().at(5).rect.bottomRight()));
    m_grid->mergeSelection();

    QCOMPARE(m_grid->merges().size(), 1);
    const CustomScreenMerge &block = m_grid->merges().first();
    // The corners are stored in order whatever the drag direction. Dragging from 1 to 4 still
    // gives 0 and 5, taken from the smallest and largest row and column.
    QCOMPARE(block.leftTop, 0);
    QCOMPARE(block.rightBottom, 5);
    QCOMPARE(block.cells, Cells({0, 1, 4, 5}));
    // The top-left cell becomes the window and carries the spans; the other three get value 0. A
    // line flag is 1 where the neighbour on that side belongs to the same block, so right_line is
    // set on cells 0 and 4, and buttom_line on cells 0 and 1.
    const QVector<CustomScreenCell> &cells = m_grid->cells();
    QCOMPARE(cells.at(0).value, 1);
    QCOMPARE(cells.at(0).rowSpan, 2);
    QCOMPARE(cells.at(0).columnSpan, 2);
    QCOMPARE(cells.at(0).right_line, 1);
    QCOMPARE(cells.at(0).buttom_line, 1);
    QCOMPARE(cells.at(1).value, 0);
    QCOMPARE(cells.at(1).right_line, 0);
    QCOMPARE(cells.at(1).buttom_line, 1);
    QCOMPARE(cells.at(4).value, 0);
    QCOMPARE(cells.at(4).right_line, 1);
    QCOMPARE(cells.at(4).buttom_line, 0);
    QCOMPARE(cells.at(5).value, 0);
    QCOMPARE(cells.at(5).right_line, 0);
    QCOMPARE(cells.at(5).buttom_line, 0);
    // Of 16 cells, three are covered by the window in cell 0.
    QCOMPARE(windowCells(*m_grid).size(), 13);
}

void tst_KTCustomScreen::mergeShapes_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("leftTop");
    QTest::addColumn<int>("rightBottom");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("columnSpan");

    // Cell 5 of the 4 x 4 grid spans x 168..334 and y 113..224.
    QTest::newRow("inside one cell") << QPoint(200, 150) << QPoint(300, 200) << 5 << 5 << 1 << 1;
    // These rows give pixels instead of cells. Here y 60 is in row 0, and x 400 falls in the
    // column that starts at 335, so the block ends at cell 2.
    QTest::newRow("one row of three") << QPoint(60, 60) << QPoint(400, 60) << 0 << 2 << 1 << 3;
    // x 600 is in the last column and y 440 in the last row, so the block runs from cell 3 to 3 *
    // 4 + 3 = 15.
    QTest::newRow("one column of four") << QPoint(600, 20) << QPoint(600, 440) << 3 << 15 << 4 << 1;
    // The press at (1, 1) is outside the first cell, which starts at (2, 2), and the release is
    // outside the 670 x 450 widget. Both ends have to be taken to the nearest cell, 0 and 15.
    QTest::newRow("from the frame past the widget: the whole grid")
        << QPoint(1, 1) << QPoint(900, 700) << 0 << 15 << 4 << 4;
}

void tst_KTCustomScreen::mergeShapes()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(int, leftTop);
    QFETCH(int, rightBottom);
    QFETCH(int, rowSpan);
    QFETCH(int, columnSpan);

    QTest::mousePress(m_grid, Qt::LeftButton, Qt::NoModifier, press);
    // No move event is sent in between, so the selection has to take its end from the release
    // position itself.
    QTest::mouseRelease(m_grid, Qt::LeftButton, Qt::NoModifier, release);
    m_grid->mergeSelection();

    QCOMPARE(m_grid->merges().size(), 1);
    QCOMPARE(m_grid->merges().first().leftTop, leftTop);
    QCOMPARE(m_grid->merges().first().rightBottom, rightBottom);
    QCOMPARE(m_grid->merges().first().cells.size(), rowSpan * columnSpan);
    // The block's cells without its top-left one are those that lose their window. For the block
    // inside one cell nothing is left in this list, so 16 windows are expected, yet the 1 x 1
    // merge is still recorded as a block.
    Cells covered = m_grid->merges().first().cells;
    covered.removeOne(leftTop);
    QCOMPARE(windowCells(*m_grid), allCellsBut(16, covered));
    const CustomScreenCell &window = m_grid->cells().at(leftTop);
    QCOMPARE(window.rowSpan, rowSpan);
    QCOMPARE(window.columnSpan, columnSpan);
    // The block's last column and row have no inner border.
    for (int index : m_grid->merges().first().cells) {
        const CustomScreenCell &cell = m_grid->cells().at(index);
        // For cells 0 to 2 the last column is 2, so cells 0 and 1 have a right line and cell 2 has
        // none. For the column 3, 7, 11, 15 there is no right line, and only cell 15 lacks the
        // lower one.
        QCOMPARE(cell.right_line, index % 4 < rightBottom % 4 ? 1 : 0);
        QCOMPARE(cell.buttom_line, index / 4 < rightBottom / 4 ? 1 : 0);
    }
}

void tst_KTCustomScreen::mergeTwiceMergesOnce()
{
    dragCells(*m_grid, 0, 5);
    m_grid->mergeSelection();
    QVERIFY(!m_grid->hasSelection());
    // A copy by value, so the second merge can't change what it is compared with. That merge finds
    // no selection, as the first one cleared it, and must leave the single block alone.
    const QVector<CustomScreenCell> afterFirst = m_grid->cells();
    m_grid->mergeSelection();
    QCOMPARE(m_grid->merges().size(), 1);
    QCOMPARE(windowCells(*m_grid).size(), 13);
    QCOMPARE(m_grid->cells().at(0).rowSpan, afterFirst.at(0).rowSpan);
}

void tst_KTCustomScreen::overlappingMergeDissolvesTheWholeEarlierBlock()
{
    dragCells(*m_grid, 0, 5);
    m_grid->mergeSelection();
    // Cells 5 and 6: only cell 5 belongs to the earlier block.
    dragCells(*m_grid, 5, 6);
    m_grid->mergeSelection();

    QCOMPARE(m_grid->merges().size(), 1);
    QCOMPARE(m_grid->merges().first().leftTop, 5);
    QCOMPARE(m_grid->merges().first().rightBottom, 6);
    // These cells belonged to the earlier block but not to the new one. They must return to plain
    // single windows; if only cell 5 were taken out, cell 0 would keep a 2 x 2 span over cells
    // that are no longer its own.
    for (int index : {0, 1, 4}) {
        const CustomScreenCell &cell = m_grid->cells().at(index);
        QCOMPARE(cell.value, 1);
        QCOMPARE(cell.rowSpan, 1);
        QCOMPARE(cell.columnSpan, 1);
        QCOMPARE(cell.right_line, 0);
        QCOMPARE(cell.buttom_line, 0);
    }
    // Cell 5 turns from a covered cell into the window of the new block, so cell 6 is the only one
    // left without a window.
    QCOMPARE(m_grid->cells().at(5).columnSpan, 2);
    QCOMPARE(windowCells(*m_grid), allCellsBut(16, {6}));
}

void tst_KTCustomScreen::neighbouringBlocksStayApart()
{
    // Cells 0 and 4, then cells 1 and 5: the two columns share a border pixel.
    dragCells(*m_grid, 0, 4);
    m_grid->mergeSelection();
    dragCells(*m_grid, 1, 5);
    m_grid->mergeSelection();

    // Column 0 covers x 2 to 168 and column 1 starts at 168, so the two block rectangles intersect
    // though they share no cell. Finding overlaps by rectangle would dissolve the first block
    // here.
    QCOMPARE(m_grid->merges().size(), 2);
    QCOMPARE(windowCells(*m_grid), allCellsBut(16, {4, 5}));
    QCOMPARE(m_grid->cells().at(0).rowSpan, 2);
    QCOMPARE(m_grid->cells().at(1).rowSpan, 2);
}

void tst_KTCustomScreen::unmergeOverOneCellRestoresTheBlock()
{
    dragCells(*m_grid, 0, 5);
    m_grid->mergeSelection();
    // Cell 10 is outside the block, so this unmerge must leave the block in place.
    dragCells(*m_grid, 10, 10);
    m_grid->unmergeSelection();
    QCOMPARE(m_grid->merges().size(), 1);

    // Cell 5 is a covered cell, not the block's window. Touching one such cell is enough to
    // dissolve the whole block.
    dragCells(*m_grid, 5, 5);
    m_grid->unmergeSelection();
    QVERIFY(m_grid->merges().isEmpty());
    QVERIFY(!m_grid->hasSelection());
    for (const CustomScreenCell &cell : m_grid->cells()) {
        QCOMPARE(cell.value, 1);
        QCOMPARE(cell.rowSpan, 1);
        QCOMPARE(cell.columnSpan, 1);
        QCOMPARE(cell.right_line + cell.buttom_line, 0);
    }

    // Without a selection Unmerge does nothing.
    dragCells(*m_grid, 0, 5);
    m_grid->mergeSelection();
    m_grid->unmergeSelection();
    QCOMPARE(m_grid->merges().size(), 1);
}

void tst_KTCustomScreen::gridSizeChangeDiscardsBlocks()
{
    dragCells(*m_grid, 0, 5);
    m_grid->mergeSelection();
    // This selection is left pending on purpose, so that the size change meets both a finished
    // block and a live selection. Cell numbers depend on the column count: 5 is row 1, column 1
    // with four columns but row 1, column 0 with five, so neither can be carried over.
    dragCells(*m_grid, 10, 15);
    m_grid->setGridSize(2);

    QVERIFY(m_grid->merges().isEmpty());
    QVERIFY(!m_grid->hasSelection());
    QCOMPARE(m_grid->cells().size(), 25);
    QCOMPARE(windowCells(*m_grid).size(), 25);
}

void tst_KTCustomScreen::writerGivesTheSavedValues()
{
    dragCells(*m_grid, 0, 5);
    m_grid->mergeSelection();
    // A second grid goes into the list, because cleanup deletes the list's entries and m_grid
    // separately. It receives the merged cells and blocks through loadLayout, so the save works on
    // a layout filled that way and not by mouse.
    auto *entry = new ktCustomScreen;
    entry->fitPicture();
    entry->loadLayout(m_grid->cells(), QStringLiteral("Cam1"), 4, 4, m_grid->merges());
    customLayoutList.append(entry);
    saveCustomLayouts();

    const QByteArray saved = readLayoutFile();
    // The layout of the text is checked on the raw bytes, as the parsed document below no longer
    // shows the indentation or a missing XML declaration.
    QVERIFY2(saved.startsWith("<customScreenConfig>\n    <screenName "), saved.left(80).constData());
    QVERIFY(!saved.contains("<?xml"));
    QVERIFY(saved.contains("\n        <elementScreen "));

    QDomDocument document;
    QVERIFY(document.setContent(saved));
    const QDomElement screen = document.documentElement().firstChildElement();
    QCOMPARE(screen.tagName(), QStringLiteral("screenName"));
    QCOMPARE(screen.attribute("name"), QStringLiteral("Cam1"));
    QCOMPARE(screen.attribute("row"), QStringLiteral("4"));
    QCOMPARE(screen.attribute("colum"), QStringLiteral("4"));
    const QDomNodeList cells = screen.elementsByTagName("elementScreen");
    QCOMPARE(cells.size(), 16);
    // Joins the attributes of one cell in a fixed order, so one comparison covers the nine values.
    // An absent attribute shows as a dash and can't pass for an empty one.
    auto cellText = [&cells](int index) {
        const QDomElement cell = cells.at(index).toElement();
        QStringList values;
        for (const char *name : {"value", "rowSpan", "columnSpan", "right_line", "buttom_line", "Rect_x", "Rect_y",
                                 "Rect_w", "Rect_h"})
            values.append(cell.attribute(QLatin1String(name), QStringLiteral("-")));
        return values.join(' ');
    };
    // The window spans 2 x 2 cells, yet its saved rectangle stays that of the single cell, 167 x
    // 112. The size of the merged window follows from the spans and the block's corners.
    QCOMPARE(cellText(0), QStringLiteral("1 2 2 1 1 2 2 167 112"));
    QCOMPARE(cellText(1), QStringLiteral("0 1 1 0 1 168 2 167 112"));
    QCOMPARE(cellText(4), QStringLiteral("0 1 1 1 0 2 113 167 112"));
    QCOMPARE(cellText(5), QStringLiteral("0 1 1 0 0 168 113 167 112"));
    QCOMPARE(cellText(15), QStringLiteral("1 1 1 0 0 501 336 167 112"));
    const QDomNodeList blocks = screen.elementsByTagName("elementSelScreen");
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks.at(0).toElement().attribute("SelRect_left_top"), QStringLiteral("0"));
    QCOMPARE(blocks.at(0).toElement().attribute("SelRect_right_bottom"), QStringLiteral("5"));

    // Saving the same layouts again gives the same bytes.
    saveCustomLayouts();
    // Comparing bytes also covers attribute order and white space, which the checks on the parsed
    // document leave out.
    QCOMPARE(readLayoutFile(), saved);
}

void tst_KTCustomScreen::handWrittenFileLoadsAndInstalls()
{
    writeLayoutFile(kMergedFourByFour);
    loadCustomLayouts();

    QCOMPARE(customLayoutList.size(), 1);
    const ktCustomScreen *layout = customLayoutList.first();
    QCOMPARE(layout->name(), QStringLiteral("Big"));
    QCOMPARE(layout->picture().size(), QSize(670, 450));
    int rows = 0;
    int columns = 0;
    layout->gridSize(&rows, &columns);
    QCOMPARE(rows, 4);
    QCOMPARE(columns, 4);
    QCOMPARE(layout->merges().size(), 1);
    // The file gives only the corner numbers 0 and 5 for a block. Its list of cells and its
    // rectangle have to be worked out during the load.
    QCOMPARE(layout->merges().first().cells, Cells({0, 1, 4, 5}));
    QCOMPARE(layout->merges().first().rect,
             QRect(layout->cells().at(0).rect.topLeft(), layout->cells().at(5).rect.bottomRight()));
    QCOMPARE(layout->cells().at(0).rowSpan, 2);
    QCOMPARE(layout->cells().at(4).right_line, 1);

    // Custom layouts take the manager's slots 21 to 25, so the first one in the list is found at
    // 21.
    KTVideoScreenLayout *slot = KTVideoScreenLayoutManager::instance()->layoutAt(21);
    QVERIFY(slot->isCustom());
    quint8 slotRows = 0;
    quint8 slotColumns = 0;
    slot->gridSize(slotRows, slotColumns);
    // The casts give both sides of the comparison the same type, which QCOMPARE needs, and print
    // as numbers rather than characters on failure.
    QCOMPARE(int(slotRows), 4);
    QCOMPARE(int(slotColumns), 4);
    // The slot counts windows, not cells: 16 less the three covered. Its methods take row and
    // column instead of an index, so (1, 1) is cell 5, which is covered and gives 0.
    QCOMPARE(slot->windowCount(), 13);
    QCOMPARE(slot->customRowSpan(0, 0), 2);
    QCOMPARE(slot->customColumnSpan(0, 0), 2);
    QCOMPARE(slot->customCellUsed(1, 1), 0);

    // Written back, it reads the same.
    saveCustomLayouts();
    loadCustomLayouts();
    // Still one entry, so the second load replaced the list instead of adding to it. The entry is
    // fetched from the list again because the pointer taken earlier belongs to the first load.
    QCOMPARE(customLayoutList.size(), 1);
    QCOMPARE(customLayoutList.first()->merges().first().cells, Cells({0, 1, 4, 5}));
    QCOMPARE(windowCells(*customLayoutList.first()), allCellsBut(16, {1, 4, 5}));
}

void tst_KTCustomScreen::fiveLayoutsFillTheFiveSlots()
{
    QString xml = QStringLiteral("<customScreenConfig>\n");
    // Layouts L1 to L5 are 3 x 3 up to 7 x 7, so the window counts 9, 16, 25, 36 and 49 differ and
    // a layout in the wrong slot would be noticed.
    for (int n = 0; n < 5; ++n)
        xml += plainLayoutXml(QStringLiteral("L%1").arg(n + 1), n + 3, n + 3, (n + 3) * (n + 3));
    writeLayoutFile((xml + QStringLiteral("</customScreenConfig>\n")).toUtf8());
    loadCustomLayouts();

    QCOMPARE(customLayoutList.size(), 5);
    for (int n = 0; n < 5; ++n) {
        QCOMPARE(customLayoutList.at(n)->name(), QStringLiteral("L%1").arg(n + 1));
        KTVideoScreenLayout *slot = KTVideoScreenLayoutManager::instance()->layoutAt(21 + n);
        QVERIFY(slot->isCustom());
        QCOMPARE(slot->windowCount(), (n + 3) * (n + 3));
    }
}

void tst_KTCustomScreen::emptyListWritesAnEmptyFile()
{
    // The file starts with a layout in it while the list is empty after init. Saving must
    // therefore cut the old content down to nothing, without even a root element, and loading that
    // file must again give an empty list.
    writeLayoutFile(kMergedFourByFour);
    saveCustomLayouts();
    QVERIFY(QFileInfo::exists(customLayoutFilePath()));
    QCOMPARE(QFileInfo(customLayoutFilePath()).size(), 0);
    loadCustomLayouts();
    QVERIFY(customLayoutList.isEmpty());
}

void tst_KTCustomScreen::unreadableFileGivesNoLayouts_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    // The cut falls among the cells, before the closing tags, so the text is not well-formed XML.
    // The cells read up to there must not turn into part of a layout.
    QTest::newRow("cut short") << true << QByteArray(kMergedFourByFour).left(400);
    QTest::newRow("not XML") << true << QByteArray("row=4 colum=4\n");
}

void tst_KTCustomScreen::unreadableFileGivesNoLayouts()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);

    // An earlier list is replaced by what the file gives.
    customLayoutList.append(new ktCustomScreen);
    // For the missing row no file is written, and init has already removed any earlier one.
    if (present)
        writeLayoutFile(content);
    loadCustomLayouts();
    // The entry added before the load gives this check its meaning; with an empty list it would
    // also pass if the load did nothing.
    QVERIFY(customLayoutList.isEmpty());
}

void tst_KTCustomScreen::layoutNotFittingItsGridIsSkipped_data()
{
    QTest::addColumn<QString>("broken");

    // Each arg call returns a new string, so this template stays unchanged for the rows that use
    // it.
    const QString block = QStringLiteral("        <elementSelScreen SelRect_left_top=\"%1\" SelRect_right_bottom=\"%2\"/>\n");
    QTest::newRow("a cell short") << plainLayoutXml("Bad", 4, 4, 15);
    QTest::newRow("a cell too many") << plainLayoutXml("Bad", 4, 4, 17);
    QTest::newRow("rows and columns differ from the cells") << plainLayoutXml("Bad", 4, 5, 16);
    // Zero rows times zero columns does match zero cells, so this row, like the 2 x 2, 9 x 9 and
    // negative ones, needs a check of the size itself.
    QTest::newRow("no size") << plainLayoutXml("Bad", 0, 0, 0);
    QTest::newRow("2 x 2") << plainLayoutXml("Bad", 2, 2, 4);
    QTest::newRow("9 x 9") << plainLayoutXml("Bad", 9, 9, 81);
    // The product of -3 and -3 is 9, the number of cells given, so comparing counts alone would
    // accept it.
    QTest::newRow("negative size") << plainLayoutXml("Bad", -3, -3, 9);
    // Cells are numbered from 0, so 16 is one past the last cell of a 4 x 4 grid.
    QTest::newRow("block past the last cell") << plainLayoutXml("Bad", 4, 4, 16, block.arg(0).arg(16));
    QTest::newRow("block before the first cell") << plainLayoutXml("Bad", 4, 4, 16, block.arg(-1).arg(5));
    QTest::newRow("block corners swapped") << plainLayoutXml("Bad", 4, 4, 16, block.arg(5).arg(0));
    // Cell 1 is row 0, column 1 and cell 4 is row 1, column 0. The numbers rise, but the columns
    // run backwards, so comparing the two numbers is not enough.
    QTest::newRow("block corners in crossed columns") << plainLayoutXml("Bad", 4, 4, 16, block.arg(1).arg(4));
    QString spanning = plainLayoutXml("Bad", 3, 3, 9);
    // The last match is in cell 8, in the bottom row, and 11 is the length of the replaced text.
    // With a span of 2 from row 2 the window would need a fourth row, while the cell count is
    // still right.
    spanning.replace(spanning.lastIndexOf(QStringLiteral("rowSpan=\"1\"")), 11, QStringLiteral("rowSpan=\"2\""));
    QTest::newRow("window reaching past the last row") << spanning;
}

void tst_KTCustomScreen::layoutNotFittingItsGridIsSkipped()
{
    QFETCH(QString, broken);

    // The valid layout comes after the broken one, so the test also shows that loading goes on
    // past a skipped entry.
    const QString xml = QStringLiteral("<customScreenConfig>\n") + broken + plainLayoutXml("Good", 3, 3, 9)
                        + QStringLiteral("</customScreenConfig>\n");
    writeLayoutFile(xml.toUtf8());
    // Has to be set before the load. It also acts as a check, since Qt Test fails the test if no
    // matching warning arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^custom layout skipped")));
    loadCustomLayouts();

    QCOMPARE(customLayoutList.size(), 1);
    QCOMPARE(customLayoutList.first()->name(), QStringLiteral("Good"));
    QCOMPARE(customLayoutList.first()->cells().size(), 9);
    // The layout after the skipped one is custom layout 1.
    KTVideoScreenLayout *slot = KTVideoScreenLayoutManager::instance()->layoutAt(21);
    quint8 rows = 0;
    quint8 columns = 0;
    slot->gridSize(rows, columns);
    QCOMPARE(int(rows), 3);
    QCOMPARE(slot->windowCount(), 9);
}

// The generated main creates the application object before the tests run, which widgets need. The
// moc output is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(tst_KTCustomScreen)
#include "tst_ktcustomscreen.moc"
