/*
 * Checks how screen layouts cut a grid into windows: the preset tables, merging cells into square
 * blocks, installing custom grids, and the manager that hands the layouts out. Expected windows
 * are written as short text that windowsOf turns into a list; walk reads the same kind of list
 * back through a layout's queries, and the two are compared in order. Apart from the
 * shared-manager test, each test builds its own manager or layout, so a merge or custom grid in
 * one does not reach another. The shared manager gets a last check at process exit, registered
 * before it is first built.
 */
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// One window of a layout: its starting cell and how many rows and columns it takes.
struct LayoutWindow
{
    int row;
    int column;
    int rowSpan;
    int columnSpan;
    // QCOMPARE on two window lists compares them element by element through this.
    bool operator==(const LayoutWindow &other) const
    {
        return row == other.row && column == other.column && rowSpan == other.rowSpan
            && columnSpan == other.columnSpan;
    }
};
// With the element type declared, Qt also accepts a QList of it as a metatype, which the "windows"
// test column relies on.
Q_DECLARE_METATYPE(LayoutWindow)

namespace QTest {
// QCOMPARE calls this to print the first pair of windows that differ. It has to be visible before
// the first comparison that uses it.
template<>
char *toString(const LayoutWindow &window)
{
    // Qt Test releases the returned text with delete[], so it must be a qstrdup copy; the
    // temporary byte array is gone once the statement ends.
    return qstrdup(QStringLiteral("(%1,%2 span %3x%4)")
                       .arg(window.row).arg(window.column).arg(window.rowSpan).arg(window.columnSpan)
                       .toLatin1().constData());
}
} // namespace QTest

using WindowList = QList<LayoutWindow>;

// Windows written row by row: rows are separated by ';', a token "c" is a one-cell
// window at column c, "a-b" one-cell windows at columns a to b, "c:n" an n x n
// window starting at column c. A row "r*k" repeats the row before it k more times.
static WindowList windowsOf(const QString &rows)
{
    WindowList windows;
    QString previous;
    int row = 0;
    // Empty tokens are skipped, so an empty row adds no window but still uses up a row number.
    // That is how rows wholly covered by blocks above are written: in "0:2 2:2; ; 0-3" the last
    // part is row 2.
    auto addRow = [&windows](const QString &text, int rowIndex) {
        for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token.contains(QLatin1Char(':'))) {
                // The notation describes square windows only. A test with a 2x3 window has to
                // spell out its list.
                const int size = token.section(QLatin1Char(':'), 1).toInt();
                windows.append({rowIndex, token.section(QLatin1Char(':'), 0, 0).toInt(), size, size});
            } else if (token.contains(QLatin1Char('-'))) {
                for (int c = token.section(QLatin1Char('-'), 0, 0).toInt();
                     c <= token.section(QLatin1Char('-'), 1).toInt(); ++c)
                    windows.append({rowIndex, c, 1, 1});
            } else {
                windows.append({rowIndex, token.toInt(), 1, 1});
            }
        }
    };
    for (const QString &text : rows.split(QLatin1Char(';'))) {
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QLatin1String("r*"))) {
            // "0-2; r*2" gives row 0 and then two copies, rows 1 and 2, nine windows in all. The
            // count excludes the row being repeated.
            for (int k = trimmed.mid(2).toInt(); k > 0; --k)
                addRow(previous, row++);
            continue;
        }
        addRow(trimmed, row++);
        // Set for written rows only, so a repeat refers to the last row that was spelled out.
        previous = trimmed;
    }
    return windows;
}

// The walk every page makes: row by row, each starting cell with its span.
static WindowList walk(const KTVideoScreenLayout &layout)
{
    WindowList windows;
    quint8 rows = 0;
    quint8 columns = 0;
    layout.gridSize(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // A custom layout answers through its own cell queries, where rows and columns may
            // span differently; a preset has one size per cell that serves as both spans. Asking
            // the wrong set would give wrong windows, since setting custom cells does not rewrite
            // the preset sizes.
            if (layout.isCustom()) {
                if (layout.customCellUsed(r, c) != 0)
                    windows.append({r, c, layout.customRowSpan(r, c), layout.customColumnSpan(r, c)});
            } else if (const int n = layout.cellSize(r, c)) {
                // A size of 0 marks a cell covered by a block that starts elsewhere, so it yields
                // no window.
                windows.append({r, c, n, n});
            }
        }
    }
    return windows;
}

// Takes a row-by-row snapshot of the preset sizes, so that two states of a layout can be compared
// whole. A 3x3 grid with a 2x2 block at the top left gives 2 0 1, 0 0 1, 1 1 1. Custom spans do
// not show up in it.
static QByteArray cellBytes(const KTVideoScreenLayout &layout)
{
    quint8 rows = 0;
    quint8 columns = 0;
    layout.gridSize(rows, columns);
    QByteArray bytes;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            bytes.append(char(layout.cellSize(r, c)));
    return bytes;
}

// Builds the flat, row-by-row cell list that setCustomCells takes. Only the starting cell of a
// window is filled in; covered cells and cells without a window keep their default values. Windows
// must start inside the grid, as the index is not checked here.
static QList<CustomScreenCell> customGrid(int rows, int columns, const QList<LayoutWindow> &windows)
{
    QList<CustomScreenCell> cells;
    for (int i = 0; i < rows * columns; ++i)
        cells.append(CustomScreenCell());
    for (const LayoutWindow &window : windows) {
        // In a grid of 6 columns, a window at row 2, column 2 lands at index 2 * 6 + 2 = 14.
        CustomScreenCell &cell = cells[window.row * columns + window.column];
        cell.value = 1;
        cell.rowSpan = window.rowSpan;
        cell.columnSpan = window.columnSpan;
    }
    return cells;
}

// Runs after the layout manager's own clean-up at exit: by then the shared
// manager must answer null and must not be built again.
static void checkManagerGoneAtExit()
{
    if (KTVideoScreenLayoutManager::instance() != nullptr) {
        std::fputs("FAIL: the layout manager is still handed out after its destruction\n", stderr);
        // The test result has already been returned from main by now, so ending the process here
        // is the way left to report a failure. exit() must not be called again from an exit
        // handler, and stderr is unbuffered, so the message is not lost.
        _exit(1);
    }
}

// The split layouts every multi-video page cuts its video area by.
class tst_KTVideoScreenLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the tests, and runs each _data slot ahead of the test it is
    // named after.
    void initTestCase();
    void presets_data();
    void presets();
    void cellSizeAnswers_data();
    void cellSizeAnswers();
    void mergeRefusals_data();
    void mergeRefusals();
    void mergeGrowsBlock();
    void customLayoutInstalled();
    void customCellsRefused_data();
    void customCellsRefused();
    void customLayoutOnSmallerByteGrid();
    void sharedManager();
};

void tst_KTVideoScreenLayout::initTestCase()
{
    // Before the first instance() so that the check runs after its clean-up.
    std::atexit(checkManagerGoneAtExit);
}

void tst_KTVideoScreenLayout::presets_data()
{
    // The position in the manager's list. Inserting or reordering presets there shifts the rows
    // below.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("windowCount");
    QTest::addColumn<WindowList>("windows");

    QTest::newRow("0: 1") << 0 << 1 << 1 << 1 << windowsOf("0");
    QTest::newRow("1: 4") << 1 << 2 << 2 << 4 << windowsOf("0-1; 0-1");
    QTest::newRow("2: 6, a 2x2 block top left") << 2 << 3 << 3 << 6 << windowsOf("0:2 2; 2; 0-2");
    QTest::newRow("3: 8, a 3x3 block top left") << 3 << 4 << 4 << 8 << windowsOf("0:3 3; 3; 3; 0-3");
    QTest::newRow("4: 9") << 4 << 3 << 3 << 9 << windowsOf("0-2; r*2");
    QTest::newRow("5: 10, two 2x2 blocks over eight") << 5 << 4 << 4 << 10 << windowsOf("0:2 2:2; ; 0-3; 0-3");
    // The number in this label is not the window count: one block and nine single cells make 10.
    // Likewise 131 below stands beside four blocks and nine single cells, which make 13.
    QTest::newRow("6: 101, a 4x4 block with nine around")
        << 6 << 5 << 5 << 10 << windowsOf("0:4 4; 4; 4; 4; 0-4");
    QTest::newRow("7: 13, a 2x2 block in the centre")
        << 7 << 4 << 4 << 13 << windowsOf("0-3; 0 1:2 3; 0 3; 0-3");
    QTest::newRow("8: 131, four 2x2 blocks")
        << 8 << 5 << 5 << 13 << windowsOf("0:2 2:2 4; 4; 0:2 2:2 4; 4; 0-4");
    QTest::newRow("9: 14, 3x3 and 2x2 side by side")
        << 9 << 5 << 5 << 14 << windowsOf("0:3 3:2; ; 3-4; 0-4; 0-4");
    QTest::newRow("10: 16") << 10 << 4 << 4 << 16 << windowsOf("0-3; r*3");
    QTest::newRow("11: 17, a 3x3 block") << 11 << 5 << 5 << 17 << windowsOf("0:3 3-4; 3-4; 3-4; 0-4; 0-4");
    QTest::newRow("12: 19, two 2x2 blocks") << 12 << 5 << 5 << 19 << windowsOf("0:2 2:2 4; 4; 0-4; r*2");
    QTest::newRow("13: 22, a 2x2 block") << 13 << 5 << 5 << 22 << windowsOf("0:2 2-4; 2-4; 0-4; r*2");
    QTest::newRow("14: 25") << 14 << 5 << 5 << 25 << windowsOf("0-4; r*4");
    // By row the starting cells number 5, 3, 4, 2, 4, 7 and 7, together 32. The 3x3 block starts
    // in row 2, so columns 2 to 4 are missing from rows 3 and 4.
    QTest::newRow("15: 32, three 2x2 and one 3x3 block")
        << 15 << 7 << 7 << 32 << windowsOf("0:2 2:2 4-6; 4-6; 0:2 2:3 5-6; 5-6; 0-1 5-6; 0-6; 0-6");
    QTest::newRow("16: 48, 6 rows of 8") << 16 << 6 << 8 << 48 << windowsOf("0-7; r*5");
    QTest::newRow("17: 64") << 17 << 8 << 8 << 64 << windowsOf("0-7; r*7");
    // The first three rows start 8, 6 and 6 windows; the nine full rows of 12 add 108, which makes
    // 128.
    QTest::newRow("18: 128, two 3x3 blocks on 12x12")
        << 18 << 12 << 12 << 128 << windowsOf("0:3 3:3 6-11; 6-11; 6-11; 0-11; r*8");
    QTest::newRow("19: 35, 5 rows of 7") << 19 << 5 << 7 << 35 << windowsOf("0-6; r*4");
    QTest::newRow("20: 56, 7 rows of 8") << 20 << 7 << 8 << 56 << windowsOf("0-7; r*6");
    // Until custom cells are installed, slots 21 to 25 answer as plain square grids with sides of
    // 3 to 7.
    QTest::newRow("21: custom 1 placeholder") << 21 << 3 << 3 << 9 << windowsOf("0-2; r*2");
    QTest::newRow("22: custom 2 placeholder") << 22 << 4 << 4 << 16 << windowsOf("0-3; r*3");
    QTest::newRow("23: custom 3 placeholder") << 23 << 5 << 5 << 25 << windowsOf("0-4; r*4");
    QTest::newRow("24: custom 4 placeholder") << 24 << 6 << 6 << 36 << windowsOf("0-5; r*5");
    QTest::newRow("25: custom 5 placeholder") << 25 << 7 << 7 << 49 << windowsOf("0-6; r*6");
}

void tst_KTVideoScreenLayout::presets()
{
    QFETCH(int, index);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, windowCount);
    QFETCH(WindowList, windows);

    // A private manager: the shared one's custom slots may be replaced.
    KTVideoScreenLayoutManager manager;
    QCOMPARE(manager.layoutCount(), 26);
    KTVideoScreenLayout *layout = manager.layoutAt(index);
    QVERIFY(layout != nullptr);
    quint8 gotRows = 0;
    quint8 gotColumns = 0;
    layout->gridSize(gotRows, gotColumns);
    QCOMPARE(int(gotRows), rows);
    QCOMPARE(int(gotColumns), columns);
    QVERIFY(!layout->isCustom());
    // Checks the table against itself first, so a slip in the window text is not mistaken for a
    // wrong layout.
    QCOMPARE(windows.size(), windowCount);
    QCOMPARE(layout->windowCount(), windowCount);
    // Order counts: both lists run by row, then by column.
    QCOMPARE(walk(*layout), windows);
}

// Zero has two meanings in these rows: a cell covered by a block, and a position outside the grid.
// Callers cannot tell them apart from the size alone.
void tst_KTVideoScreenLayout::cellSizeAnswers_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("size");

    QTest::newRow("block's top-left cell") << 2 << 0 << 0 << 2;
    QTest::newRow("covered cell of a block") << 2 << 1 << 1 << 0;
    QTest::newRow("plain cell") << 2 << 2 << 2 << 1;
    QTest::newRow("row past the grid") << 2 << 3 << 0 << 0;
    QTest::newRow("column past the grid") << 2 << 0 << 3 << 0;
    QTest::newRow("negative position") << 2 << -1 << 0 << 0;
    QTest::newRow("3x3 block of the 128 layout") << 18 << 0 << 3 << 3;
}

void tst_KTVideoScreenLayout::cellSizeAnswers()
{
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, size);

    KTVideoScreenLayoutManager manager;
    QCOMPARE(int(manager.layoutAt(index)->cellSize(row, column)), size);
}

void tst_KTVideoScreenLayout::mergeRefusals_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // An empty list merges nothing and leaves a grid of one-cell windows.
    QTest::addColumn<QList<int>>("before"); // merges as row, column, size triples
    QTest::addColumn<QList<int>>("merge");

    QTest::newRow("start cell already holds the size") << 3 << 3 << QList<int>{0, 0, 2} << QList<int>{0, 0, 2};
    QTest::newRow("start cell larger than the size") << 4 << 4 << QList<int>{0, 0, 3} << QList<int>{0, 0, 2};
    QTest::newRow("start cell covered") << 3 << 3 << QList<int>{0, 0, 2} << QList<int>{1, 1, 2};
    QTest::newRow("past the last row") << 3 << 3 << QList<int>{} << QList<int>{2, 0, 2};
    QTest::newRow("past the last column") << 3 << 3 << QList<int>{} << QList<int>{0, 2, 2};
    QTest::newRow("start outside the grid") << 3 << 3 << QList<int>{} << QList<int>{3, 3, 2};
    QTest::newRow("would take over a block to the right") << 4 << 4 << QList<int>{0, 2, 2} << QList<int>{0, 0, 3};
    // The 3x3 area covers rows and columns 0 to 2 and so includes the block's start at row 2,
    // column 1. The plain cells before it must not stay taken when the merge is refused.
    QTest::newRow("would take over a block below, after taking plain cells")
        << 4 << 4 << QList<int>{2, 1, 2} << QList<int>{0, 0, 3};
    // A zero stored in the start cell would read as covered, and its window would be lost.
    QTest::newRow("size zero") << 3 << 3 << QList<int>{} << QList<int>{0, 0, 0};
}

void tst_KTVideoScreenLayout::mergeRefusals()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, merge);

    KTVideoScreenLayout layout(quint8(rows), quint8(columns), nullptr);
    for (int i = 0; i + 2 < before.size(); i += 3)
        layout.mergeCells(quint8(before[i]), quint8(before[i + 1]), quint8(before[i + 2]));
    // Taken after the preparing merges, so the comparison sees only what the refused merge did.
    // The window count alone could miss cells that changed without altering the total.
    const QByteArray cells = cellBytes(layout);
    const int windows = layout.windowCount();

    layout.mergeCells(quint8(merge[0]), quint8(merge[1]), quint8(merge[2]));
    QCOMPARE(cellBytes(layout), cells);
    QCOMPARE(layout.windowCount(), windows);
}

void tst_KTVideoScreenLayout::mergeGrowsBlock()
{
    // The 6-window grid's 2x2 block grows ring by ring to the whole grid.
    KTVideoScreenLayout layout(3, 3, nullptr);
    layout.mergeCells(0, 0, 2);
    QCOMPARE(layout.windowCount(), 6);
    // This merge may absorb the existing block because that block starts in the very cell being
    // merged and is smaller. A block starting at another cell makes a merge fail, as the refusal
    // rows show.
    layout.mergeCells(0, 0, 3);
    QCOMPARE(layout.windowCount(), 1);
    QCOMPARE(walk(layout), windowsOf("0:3; ; "));
}

void tst_KTVideoScreenLayout::customLayoutInstalled()
{
    KTVideoScreenLayoutManager manager;
    KTVideoScreenLayout *layout = manager.layoutAt(21);
    // 4 x 6: a 2x3 window and a 2x2 window on top, eight one-cell windows below.
    const WindowList windows = {{0, 0, 2, 3}, {0, 3, 2, 2}, {0, 5, 1, 1}, {1, 5, 1, 1},
                                {2, 0, 1, 1}, {2, 1, 1, 1}, {2, 2, 2, 2}, {2, 4, 1, 1},
                                {2, 5, 1, 1}, {3, 0, 1, 1}};
    // The ten windows take 21 of the 24 cells. The cells at row 3, columns 1, 4 and 5, belong to
    // no window, and the grid is still accepted.
    QVERIFY(layout->setCustomCells(customGrid(4, 6, windows), 4, 6));
    QVERIFY(layout->isCustom());
    quint8 rows = 0;
    quint8 columns = 0;
    layout->gridSize(rows, columns);
    QCOMPARE(int(rows), 4);
    QCOMPARE(int(columns), 6);
    QCOMPARE(layout->windowCount(), 10);
    QCOMPARE(walk(*layout), windows);
    // The other slots keep their placeholders.
    QVERIFY(!manager.layoutAt(22)->isCustom());
}

void tst_KTVideoScreenLayout::customCellsRefused_data()
{
    QTest::addColumn<int>("cellCount");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("fewer cells than rows x columns") << 23 << 4 << 6;
    QTest::newRow("more cells than rows x columns") << 25 << 4 << 6;
    QTest::newRow("empty list for a 2x2 grid") << 0 << 2 << 2;
    // Rows 256 x 1 and 2 x 256 come with matching cell counts, so the refusal must come from the
    // side length. gridSize reports sides as quint8, in which 256 would wrap to 0.
    QTest::newRow("rows above 255") << 256 << 256 << 1;
    QTest::newRow("columns above 255") << 512 << 2 << 256;
    // Here 0 * 5 equals the cell count of 0, and below -2 * -1 equals 2. Comparing the count with
    // the product would let both through; the sides themselves have to be checked.
    QTest::newRow("zero rows") << 0 << 0 << 5;
    QTest::newRow("negative columns") << 2 << -2 << -1;
}

void tst_KTVideoScreenLayout::customCellsRefused()
{
    QFETCH(int, cellCount);
    QFETCH(int, rows);
    QFETCH(int, columns);

    KTVideoScreenLayoutManager manager;
    KTVideoScreenLayout *layout = manager.layoutAt(22);
    QList<CustomScreenCell> cells;
    for (int i = 0; i < cellCount; ++i) {
        CustomScreenCell cell;
        cell.value = 1;
        cells.append(cell);
    }
    // First refusal: the slot still holds its placeholder and must go on answering as the 4x4
    // preset.
    QVERIFY(!layout->setCustomCells(cells, rows, columns));
    QVERIFY(!layout->isCustom());
    quint8 gotRows = 0;
    quint8 gotColumns = 0;
    layout->gridSize(gotRows, gotColumns);
    QCOMPARE(int(gotRows), 4);
    QCOMPARE(int(gotColumns), 4);
    QCOMPARE(layout->windowCount(), 16);

    // A refused list leaves an installed custom layout as it was.
    QVERIFY(layout->setCustomCells(customGrid(1, 2, {{0, 0, 1, 1}, {0, 1, 1, 1}}), 1, 2));
    QVERIFY(!layout->setCustomCells(cells, rows, columns));
    QCOMPARE(walk(*layout), windowsOf("0-1"));
}

void tst_KTVideoScreenLayout::customLayoutOnSmallerByteGrid()
{
    // Slot 21's bytes are 3x3; a 6x6 custom grid must not make the preset
    // query read past them, and the custom queries answer 0 outside the grid.
    KTVideoScreenLayoutManager manager;
    KTVideoScreenLayout *layout = manager.layoutAt(21);
    WindowList windows;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            windows.append({r, c, 1, 1});
    QVERIFY(layout->setCustomCells(customGrid(6, 6, windows), 6, 6));
    // The grid is 6x6 by now, yet cellSize still answers from the 3x3 preset sizes, where row 5,
    // column 5 is outside.
    QCOMPARE(int(layout->cellSize(5, 5)), 0);
    QCOMPARE(layout->customCellUsed(5, 5), 1);
    QCOMPARE(layout->customCellUsed(6, 0), 0);
    QCOMPARE(layout->customRowSpan(0, 6), 0);
    QCOMPARE(layout->customColumnSpan(-1, 0), 0);
    // Counts the custom windows, not the nine of the placeholder.
    QCOMPARE(layout->windowCount(), 36);
}

void tst_KTVideoScreenLayout::sharedManager()
{
    // The tests before this one use private managers, so this is where the shared one is first
    // asked for. Without this call the check at exit would have no destroyed manager to look at.
    KTVideoScreenLayoutManager *shared = KTVideoScreenLayoutManager::instance();
    QVERIFY(shared != nullptr);
    QCOMPARE(KTVideoScreenLayoutManager::instance(), shared);
    QCOMPARE(shared->layoutCount(), 26);
    // Valid indexes run from 0 to 25; 26 is the first past the end.
    QVERIFY(shared->layoutAt(26) == nullptr);
    QVERIFY(shared->layoutAt(-1) == nullptr);
    QCOMPARE(shared->layoutAt(18)->windowCount(), 128);
}

// Runs with a QCoreApplication only, so these tests need no display. The exit handler runs after
// this main returns.
QTEST_GUILESS_MAIN(tst_KTVideoScreenLayout)
#include "tst_ktvideoscreenlayout.moc"
