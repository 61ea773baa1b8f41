/*
 * Drives KTVideoScreen as a live widget under Qt Test and reads the results back from the grid's
 * Qt layout, cell list, signals and menu actions. Each test builds its own grid, picks a layout by
 * index from the shared layout manager and, where streams matter, binds bare channel objects to
 * cells so that no video has to run. The fixture owns the channels and the one fake device, while
 * file-level code only points at that device and hands it to the channel class's lookup. Setup and
 * teardown run around every test function and every data row, so the current user, device and
 * channels never carry over. Data functions supply the expected numbers, and the matching test
 * computes page starts from them.
 */
#include "ai/faces/ktfacealarmreport.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/views/viewcellchannel.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/ktwidgetaction.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Borrowed pointer to the object owned by m_device. It must be cleared before that object is
// destroyed, otherwise the installed lookup would hand out a dangling pointer.
DeviceIteminfo *g_device = nullptr;

// Answers with the fake device only for its exact ID. Any other ID, or a test that sets up no
// device, gets null, which is how the menu rows without a device are produced.
DeviceIteminfo *lookupTestDevice(qulonglong deviceId)
{
    return g_device != nullptr && g_device->ID == deviceId ? g_device : nullptr;
}

// Where a cell sits in the grid's page layout: (column, row, column span, row
// span); a null rectangle when the cell is not laid out.
QRect placeOf(KTVideoScreen &grid, PreviewVideoFrame *cell)
{
    // The grid's top layout is a horizontal box whose first item is the grid layout of the cells.
    // A docked face panel comes later in the same box, so item 0 is the cells in both states.
    auto *box = qobject_cast<QHBoxLayout *>(grid.layout());
    if (box == nullptr || box->count() == 0)
        return QRect();
    auto *cells = qobject_cast<QGridLayout *>(box->itemAt(0)->layout());
    if (cells == nullptr)
        return QRect();
    // indexOf gives -1 for a widget the layout does not hold, for example a cell of another page.
    const int index = cells->indexOf(cell);
    if (index < 0)
        return QRect();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    cells->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // Column comes before row because QRect takes x before y. A cell at row 2, column 1 reads as
    // QRect(1, 2, 1, 1), and a block of two by two in the corner as QRect(0, 0, 2, 2).
    return QRect(column, row, columnSpan, rowSpan);
}

// The windows of a plain rows x columns layout in window order.
QList<QRect> plainWindows(int rows, int columns)
{
    // Rows are the outer loop, so window k lies at row k / columns and column k % columns. With 6
    // rows of 8, window 10 is QRect(2, 1, 1, 1).
    QList<QRect> windows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            windows << QRect(c, r, 1, 1);
    return windows;
}

} // namespace

// The live grid: pages of cells in window order, selection, maximise, full
// screen, swapping, the context menu's rules, the stepwise alarm icon removal
// and the drag formats it takes.
class tst_KTVideoScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesKeepWindowOrder_data();
    void pagesKeepWindowOrder();
    void pagingWrapsAroundOccupiedCells_data();
    void pagingWrapsAroundOccupiedCells();
    void statusBeforeCurrentPageMovesBack();
    void savedFirstCellOutsideTheCells_data();
    void savedFirstCellOutsideTheCells();
    void selectionFollowsClicks();
    void doubleClickMaximisesAndRestores();
    void maximiseRefusals_data();
    void maximiseRefusals();
    void newLayoutEndsMaximisedView();
    void fullScreenAndEscapeReturns();
    void fullScreenNeedsStackedParent();
    void swapWithinGrid();
    void swapAcrossGrids();
    void contextMenuRules_data();
    void contextMenuRules();
    void alarmIconsRemovedCellByCell();
    void alarmIconsTimerRunsToTheEnd();
    void dragEnterTakesTheTreeFormatOnly_data();
    void dragEnterTakesTheTreeFormatOnly();
    void facePanelFloatsAtRightEdge();
    void pinnedFacePanelDocksBesideTheCells();
    void collectViewChannelsCountsFromCellZero();

private:
    // Layouts are shared objects and the tests compare them by pointer, so displayedLayout() must
    // return the very object the manager holds. The data rows rely on the window count behind an
    // index: 0 has 1 window, 1 has 4, 2 has 6, 4 has 9, 10 has 16, 14 has 25, 16 has 48 and 17 has
    // 64.
    KTVideoScreenLayout *layoutAt(int index) const
    {
        return KTVideoScreenLayoutManager::instance()->layoutAt(index);
    }
    // Status 1 counts as not previewing in the menu rules and 2 as playing, so channels are idle
    // unless a test asks otherwise.
    ktChannelData *newChannel(qulonglong id, int status = 1);
    void occupy(KTVideoScreen &grid, int count);

    // Cells keep raw pointers to these channels. Holding them through unique_ptr keeps their
    // addresses fixed when the vector grows, and because grids are locals of the test functions
    // they are gone before cleanup() empties the vector.
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
    std::unique_ptr<DeviceIteminfo> m_device;
};

void tst_KTVideoScreen::initTestCase()
{
    // QSignalSpy can only record, and the tests only read back, a cell pointer argument when its
    // type is known to the meta-object system.
    qRegisterMetaType<PreviewVideoFrame *>();
    // Installed once for the whole run. The function looks at g_device when it is called, so a
    // test changes the device by setting that pointer alone.
    ktChannelData::setDeviceLookup(&lookupTestDevice);
}

// Starts every row as an administrator (type 0). The menu test replaces this user with one of the
// type its row names.
void tst_KTVideoScreen::init()
{
    deviceLoginMode = 0;
    KTUser admin;
    admin.Name = QStringLiteral("admin");
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(new KTUser(admin));
}

// Teardown lives here rather than at the end of the tests because a failed check returns from the
// test at once, and this still runs afterwards.
void tst_KTVideoScreen::cleanup()
{
    Model_ServiceLocator::setCurrentUser(nullptr);
    g_device = nullptr;
    m_device.reset();
    m_channels.clear();
    deviceLoginMode = 0;
}

// The returned pointer is borrowed and valid until cleanup(). The channel number is the id modulo
// 64: id 5 gives 5, the record the menu test fills in, while id 1000 gives 40 and id 1024 wraps to
// 0.
ktChannelData *tst_KTVideoScreen::newChannel(qulonglong id, int status)
{
    auto channel = std::make_unique<ktChannelData>();
    channel->setId(id);
    channel->m_channelNo = id % 64;
    channel->m_previewStatus = status;
    channel->setName(QStringLiteral("ch%1").arg(id));
    m_channels.push_back(std::move(channel));
    return m_channels.back().get();
}

// Binds channels (without streams) to cells 0 .. count - 1, creating cells as
// the channel operations do.
void tst_KTVideoScreen::occupy(KTVideoScreen &grid, int count)
{
    // Setting a layout already creates the cells of its first page, so only the shortfall is
    // added: with four windows and a count of 10, six more cells. The size is read again on each
    // pass, and a count of 0 adds and binds nothing.
    while (grid.cells().size() < count)
        grid.createCell(false);
    // Cell i gets id 1000 + i, so a test can tell from an id which cell it came from.
    for (int i = 0; i < count; ++i)
        grid.cells().at(i)->setChannel(newChannel(1000 + i), false);
}

void tst_KTVideoScreen::pagesKeepWindowOrder_data()
{
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<int>("occupied");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<QRect>>("windows");

    QTest::newRow("1 window, page 3") << 0 << 5 << 3 << plainWindows(1, 1);
    QTest::newRow("4 windows, page 0") << 1 << 10 << 0 << plainWindows(2, 2);
    // Cells 8 to 11 make up this page, and only 8 and 9 have a channel. The empty windows 10 and
    // 11 must be laid out and shown all the same.
    QTest::newRow("4 windows, page 2") << 1 << 10 << 2 << plainWindows(2, 2);
    // Window 0 is a block of two by two, and the other five fill the right column and then the
    // bottom row. With 7 channels, page 1 starts at cell 6 and runs to cell 11, past the last
    // occupied one.
    QTest::newRow("6 windows, block first")
        << 2 << 7 << 1
        << QList<QRect>{QRect(0, 0, 2, 2), QRect(2, 0, 1, 1), QRect(2, 1, 1, 1),
                        QRect(0, 2, 1, 1), QRect(1, 2, 1, 1), QRect(2, 2, 1, 1)};
    QTest::newRow("9 windows, page 1") << 4 << 16 << 1 << plainWindows(3, 3);
    QTest::newRow("25 windows, page 0") << 14 << 25 << 0 << plainWindows(5, 5);
    QTest::newRow("48 windows, 6 rows of 8") << 16 << 48 << 0 << plainWindows(6, 8);
}

void tst_KTVideoScreen::pagesKeepWindowOrder()
{
    QFETCH(int, layoutIndex);
    QFETCH(int, occupied);
    QFETCH(int, page);
    QFETCH(QList<QRect>, windows);

    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(layoutIndex));
    occupy(grid, occupied);
    grid.showPage(page);

    // The page size is taken from the expected windows: page 2 of four windows starts at cell 8.
    const int first = page * windows.size();
    QCOMPARE(grid.firstCell(), first);
    for (int k = 0; k < windows.size(); ++k) {
        PreviewVideoFrame *cell = grid.cells().at(first + k);
        QCOMPARE(placeOf(grid, cell), windows.at(k));
        // The grid itself is never shown here, so isVisible() would be false for every cell.
        // isHidden() reports the cell's own state and works without a visible parent.
        QVERIFY2(!cell->isHidden(), qPrintable(QStringLiteral("window %1 hidden").arg(k)));
    }
    for (int i = 0; i < grid.cells().size(); ++i) {
        // Cells of other pages must be hidden explicitly, since they remain children of the grid
        // and would otherwise be drawn over the current page.
        if (i < first || i >= first + windows.size())
            QVERIFY2(grid.cells().at(i)->isHidden(), qPrintable(QStringLiteral("cell %1 shown").arg(i)));
    }
}

void tst_KTVideoScreen::pagingWrapsAroundOccupiedCells_data()
{
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<int>("occupied");
    QTest::addColumn<QList<int>>("forward");
    QTest::addColumn<QList<int>>("backward");

    // Ten channels on four windows give pages starting at 0, 4 and 8. Forward from 0 visits 4 and
    // 8 and wraps to 0; backward wraps first, to 8, and then visits 4 and 0.
    QTest::newRow("4 windows, 10 channels") << 1 << 10 << QList<int>{4, 8, 0} << QList<int>{8, 4, 0};
    QTest::newRow("9 windows, 20 channels") << 4 << 20 << QList<int>{9, 18, 0} << QList<int>{18, 9, 0};
    // With only two pages both directions visit the same cells, so this row checks the wrap with a
    // page size that is nearly filled again by the rest.
    QTest::newRow("64 windows, 70 channels") << 17 << 70 << QList<int>{64, 0} << QList<int>{64, 0};
    QTest::newRow("16 windows, one page") << 10 << 16 << QList<int>{0} << QList<int>{0};
    QTest::newRow("no channel stays on page 0") << 1 << 0 << QList<int>{0} << QList<int>{0};
}

void tst_KTVideoScreen::pagingWrapsAroundOccupiedCells()
{
    QFETCH(int, layoutIndex);
    QFETCH(int, occupied);
    QFETCH(QList<int>, forward);
    QFETCH(QList<int>, backward);

    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(layoutIndex));
    occupy(grid, occupied);
    grid.showPage(0);
    QSignalSpy pages(&grid, &KTVideoScreen::updatePageInfoRequest);

    const int windows = layoutAt(layoutIndex)->windowCount();
    // Dividing the index of the last occupied cell keeps a full page from counting as two: 16
    // channels on 16 windows give 15 / 16 + 1 = 1, and 10 channels on 4 windows give 9 / 4 + 1 =
    // 3. An empty grid still has one page.
    const int total = (occupied > 0 ? (occupied - 1) / windows : 0) + 1;
    for (int first : forward) {
        pages.clear();
        grid.nextScreenPage();
        QCOMPARE(grid.firstCell(), first);
        // Guards the reads of last() below. Paging may announce itself more than once, and only
        // the final signal has to carry the right page index and page total.
        QVERIFY(!pages.isEmpty());
        QCOMPARE(pages.last().at(0).toInt(), first / windows);
        QCOMPARE(pages.last().at(1).toInt(), total);
        // The selection moves onto the new page.
        QVERIFY(grid.isCellOnPage(grid.selectedVideo()));
    }
    grid.showPage(0);
    for (int first : backward) {
        // Despite its name this steps one page back rather than jumping to the final page: from
        // cell 8 it goes to 4. Only from page 0 does it wrap to the end.
        grid.lastScreenPage();
        QCOMPARE(grid.firstCell(), first);
        QVERIFY(grid.isCellOnPage(grid.selectedVideo()));
    }
}

void tst_KTVideoScreen::statusBeforeCurrentPageMovesBack()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    occupy(grid, 10);
    grid.showPage(2);
    QCOMPARE(grid.firstCell(), 8);

    // The channels of the last page stop: the view goes to the page of the
    // last occupied cell and selects it.
    grid.cells().at(8)->setChannel(nullptr, false);
    // Cell 7 is now the last occupied one, and 7 / 4 = 1 makes page 1, starting at cell 4, the
    // last page that may be shown.
    grid.cells().at(9)->setChannel(nullptr, false);
    grid.updatePageInfo();
    QCOMPARE(grid.firstCell(), 4);
    QCOMPARE(grid.selectedVideo(), grid.cells().at(7));

    // A page number beyond the occupied cells creates no cells up to it.
    const int cellCount = grid.cells().size();
    // Taken literally, page 999 would start at cell 3996. The request is limited to page 1, and
    // the unchanged cell count shows that nothing was created on the way.
    grid.showPage(999);
    QCOMPARE(grid.firstCell(), 4);
    QCOMPARE(grid.cells().size(), cellCount);
}

void tst_KTVideoScreen::savedFirstCellOutsideTheCells_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("expectedFirst");
    QTest::newRow("negative") << -4 << 0;
    // Six channels on four windows make cell 4 the start of the last page, so any larger start
    // falls back to it.
    QTest::newRow("far beyond the cells") << 100000 << 4;
}

void tst_KTVideoScreen::savedFirstCellOutsideTheCells()
{
    QFETCH(int, first);
    QFETCH(int, expectedFirst);

    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    occupy(grid, 6);
    const int cellCount = grid.cells().size();
    grid.layoutWindows(first);
    QCOMPARE(grid.firstCell(), expectedFirst);
    // Filling the page from cell 4 to 7 may add the missing cells, so growth by up to one page is
    // allowed, but not growth towards the requested 100000.
    QVERIFY(grid.cells().size() <= cellCount + 4);
}

void tst_KTVideoScreen::selectionFollowsClicks()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    occupy(grid, 4);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy current(&grid, &KTVideoScreen::curVideoStatusChanged);

    // This is cell 2, the lower left window of the page, and not cell 1.
    PreviewVideoFrame *second = grid.cells().at(2);
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(grid.selectedVideo(), second);
    QVERIFY(second->isDragArmed());
    QVERIFY(second->styleSheet().contains(QLatin1String("#ffd237")));
    QVERIFY(!current.isEmpty());
    QCOMPARE(current.last().at(0).value<PreviewVideoFrame *>(), second);

    // A right press selects as well, without arming a drag.
    PreviewVideoFrame *first = grid.cells().at(0);
    QTest::mouseClick(first, Qt::RightButton);
    QCOMPARE(grid.selectedVideo(), first);
    QVERIFY(!first->isDragArmed());
    // The style text is compared literally, spacing included. A cell that loses the selection to
    // another gets a border of 1px, whereas clearing the selection altogether below leaves 2px and
    // a different selector.
    QCOMPARE(second->styleSheet(), QStringLiteral(".PreviewVideoFrame { border: 1px solid rgb(245, 247, 248); }"));

    // Clicking the selected cell again confirms it.
    current.clear();
    QTest::mouseClick(first, Qt::LeftButton);
    // The signal is sent exactly once although the selection stays the same, so listeners cannot
    // take it as proof of a change.
    QCOMPARE(current.count(), 1);

    // Null is a valid selection meaning none, and the signal then carries a null pointer. The
    // casts are there because QCOMPARE needs both sides to have the same type.
    grid.setSelectedVideo(nullptr);
    QCOMPARE(grid.selectedVideo(), static_cast<PreviewVideoFrame *>(nullptr));
    QCOMPARE(first->styleSheet(), QStringLiteral("PreviewVideoFrame {border: 2px solid rgb(245, 247, 248);}"));
    QCOMPARE(current.last().at(0).value<PreviewVideoFrame *>(), static_cast<PreviewVideoFrame *>(nullptr));
}

void tst_KTVideoScreen::doubleClickMaximisesAndRestores()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    occupy(grid, 6);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.showPage(1);
    QSignalSpy streamButtons(&grid, &KTVideoScreen::updateStreamBtnStatusReq);

    // A real double click: press and release, then the double click.
    PreviewVideoFrame *cell = grid.cells().at(5);
    QTest::mouseClick(cell, Qt::LeftButton);
    // The first click of the pair arms a drag. The double click has to disarm it again, or moving
    // the mouse afterwards could start dragging the maximised cell.
    QVERIFY(cell->isDragArmed());
    QTest::mouseDClick(cell, Qt::LeftButton);
    QVERIFY(grid.isMaximised());
    QCOMPARE(grid.displayedLayout(), grid.singleWindowLayout());
    // A maximised view is a page of one window, so the first cell is the cell itself, 5. Restoring
    // goes back to the page of four that contains it, which starts at 4.
    QCOMPARE(grid.firstCell(), 5);
    QCOMPARE(placeOf(grid, cell), QRect(0, 0, 1, 1));
    QVERIFY(!cell->isDragArmed());
    for (int i = 0; i < grid.cells().size(); ++i)
        QCOMPARE(grid.cells().at(i)->isHidden(), i != 5);
    // The spy starts after showPage(), so only the maximising counts. The argument is true on
    // entering the maximised view and false on leaving it.
    QCOMPARE(streamButtons.count(), 1);
    QCOMPARE(streamButtons.last().at(0).toBool(), true);

    // A right-button double click toggles as well: back to the page of the cell.
    QTest::mouseClick(cell, Qt::RightButton);
    // Closes the menu the right click may have opened, so that no popup is up when the double
    // click follows.
    grid.contextMenu()->hide();
    QTest::mouseDClick(cell, Qt::RightButton);
    QVERIFY(!grid.isMaximised());
    QCOMPARE(grid.displayedLayout(), layoutAt(1));
    QCOMPARE(grid.firstCell(), 4);
    QCOMPARE(grid.selectedVideo(), cell);
    QCOMPARE(streamButtons.last().at(0).toBool(), false);
}

void tst_KTVideoScreen::maximiseRefusals_data()
{
    // Each row leaves one condition unmet: the first has four windows but no channel in the cell,
    // the second has a channel but already shows a single window.
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<bool>("withChannel");
    QTest::newRow("empty cell") << 1 << false;
    QTest::newRow("single-window layout") << 0 << true;
}

void tst_KTVideoScreen::maximiseRefusals()
{
    QFETCH(int, layoutIndex);
    QFETCH(bool, withChannel);

    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(layoutIndex));
    if (withChannel)
        occupy(grid, 1);
    // maxmizeOrRestoreVideo() is not told which cell to use and works on the selected one, so the
    // selection has to come first.
    grid.setSelectedVideo(grid.cells().at(0));
    QSignalSpy streamButtons(&grid, &KTVideoScreen::updateStreamBtnStatusReq);
    grid.maxmizeOrRestoreVideo(false);
    QVERIFY(!grid.isMaximised());
    QCOMPARE(streamButtons.count(), 0);
}

void tst_KTVideoScreen::newLayoutEndsMaximisedView()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    occupy(grid, 3);
    grid.setSelectedVideo(grid.cells().at(2));
    grid.maxmizeOrRestoreVideo();
    QVERIFY(grid.isMaximised());
    // While maximised the first cell is 2. With nine windows cell 2 belongs to page 0, so the new
    // layout starts at cell 0 rather than at the maximised cell.
    grid.setScreenLayout(layoutAt(4));
    QVERIFY(!grid.isMaximised());
    QCOMPARE(grid.displayedLayout(), layoutAt(4));
    QCOMPARE(grid.firstCell(), 0);
}

void tst_KTVideoScreen::fullScreenAndEscapeReturns()
{
    QWidget window;
    auto *stack = new QStackedWidget(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(stack);
    auto *grid = new KTVideoScreen;
    stack->addWidget(grid);
    grid->setScreenLayout(layoutAt(1));
    window.resize(640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Watches the whole round trip from before full screen, so the single signal expected at the
    // end, with true, also rules out one sent on entering.
    QSignalSpy strip(grid, &KTVideoScreen::UpdataStrip);

    // Going full screen takes the grid out of the stack, makes it a window without a parent and
    // hides the window it came from.
    grid->dofullOrRestoreScreen();
    QVERIFY(grid->isFullScreen());
    QVERIFY(grid->isWindow());
    QCOMPARE(grid->parentWidget(), static_cast<QWidget *>(nullptr));
    QVERIFY(!window.isVisible());
    QVERIFY(grid->isVisible());

    // Escape has to undo all of it: put the grid back into the same stack, make it the current
    // page and show the old window again.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!grid->isFullScreen());
    QVERIFY(!grid->isWindow());
    QCOMPARE(grid->parentWidget(), static_cast<QWidget *>(stack));
    QCOMPARE(stack->currentWidget(), static_cast<QWidget *>(grid));
    QVERIFY(window.isVisible());
    QCOMPARE(strip.count(), 1);
    QCOMPARE(strip.last().at(0).toBool(), true);
}

void tst_KTVideoScreen::fullScreenNeedsStackedParent()
{
    QWidget window;
    // The parent is a plain widget instead of a stacked one. The request must then do nothing and
    // leave the grid where it is.
    auto *grid = new KTVideoScreen(&window);
    grid->setScreenLayout(layoutAt(1));
    grid->dofullOrRestoreScreen();
    QVERIFY(!grid->isFullScreen());
    QCOMPARE(grid->parentWidget(), &window);
}

void tst_KTVideoScreen::swapWithinGrid()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    occupy(grid, 4);
    PreviewVideoFrame *dragged = grid.cells().at(1);
    PreviewVideoFrame *target = grid.cells().at(3);
    ktChannelData *draggedChannel = dragged->channel();

    // Emits the cell's signal directly, dragged cell first, in place of a real drag. The grid
    // handles it before emit returns, so the result can be checked at once.
    emit target->switchVideoFrame(dragged, target);

    // The cells trade places in the list as well as in the layout. Both must change together,
    // because pages are built from list order: cell 1 is at column 1, row 0 and cell 3 at column
    // 1, row 1.
    QCOMPARE(grid.cells().at(1), target);
    QCOMPARE(grid.cells().at(3), dragged);
    QCOMPARE(placeOf(grid, dragged), QRect(1, 1, 1, 1));
    QCOMPARE(placeOf(grid, target), QRect(1, 0, 1, 1));
    // The streams stay where they were; only the places change.
    QCOMPARE(dragged->channel(), draggedChannel);
}

void tst_KTVideoScreen::swapAcrossGrids()
{
    KTVideoScreen page;
    KTVideoScreen floating;
    page.resize(800, 600);
    floating.resize(400, 300);
    page.setScreenLayout(layoutAt(1));
    floating.setScreenLayout(layoutAt(1));
    ktChannelData *a = newChannel(1);
    ktChannelData *b = newChannel(2);
    PreviewVideoFrame *dragged = floating.cells().at(0);
    PreviewVideoFrame *target = page.cells().at(2);
    dragged->setChannel(a, false);
    target->setChannel(b, false);

    // The dragged cell belongs to the other grid. Here the cell widgets stay in their grids and
    // the channels are exchanged, the reverse of a swap within one grid.
    emit target->switchVideoFrame(dragged, target);

    QCOMPARE(target->channel(), a);
    QCOMPARE(dragged->channel(), b);
    QCOMPARE(page.cells().at(2), target);
}

void tst_KTVideoScreen::contextMenuRules_data()
{
    QTest::addColumn<QString>("cell");     // none, empty, channel
    QTest::addColumn<int>("previewStatus");
    QTest::addColumn<int>("userType");     // 0 administrator, 1 without rows
    QTest::addColumn<int>("vendorType");   // -1 no device
    // What the device reports for the channel: "talk", "sound" (for the
    // device), "fisheye"; empty: no capability wrapper at all.
    QTest::addColumn<QStringList>("abilities");
    QTest::addColumn<bool>("releaseOnCell");
    // When false, the test ends after checking that no menu opens, so such rows leave the two
    // lists below empty.
    QTest::addColumn<bool>("opens");
    // stop, snapshot, record, talk, fisheye, colour
    QTest::addColumn<QList<bool>>("enabled");
    // talk, fisheye
    QTest::addColumn<QList<bool>>("shown");

    const QList<bool> none{false, false, false, false, false, false};
    const QStringList all{"talk", "sound", "fisheye"};
    const QList<bool> hidden{false, false};
    // The menu still opens, with the first six entries disabled. An empty list of shown entries
    // means that visibility is not checked.
    QTest::newRow("no selected cell") << "none" << 0 << 0 << -1 << QStringList() << true << true << none
                                      << QList<bool>{};
    QTest::newRow("selected cell empty") << "empty" << 0 << 0 << -1 << QStringList() << true << true << none
                                         << QList<bool>{};
    QTest::newRow("release outside the channel's cell")
        << "channel" << 2 << 0 << -1 << QStringList() << false << false << QList<bool>{} << QList<bool>{};
    // Without a capability wrapper talk and fisheye are hidden, which also
    // leaves them disabled.
    QTest::newRow("playing, no capability wrapper")
        << "channel" << 2 << 0 << 0 << QStringList() << true << true
        << QList<bool>{true, true, true, false, false, true} << hidden;
    QTest::newRow("playing, talk, sound and fisheye")
        << "channel" << 2 << 0 << 0 << all << true << true << QList<bool>{true, true, true, true, true, true}
        << QList<bool>{true, true};
    // Talk needs the channel's talk bit and the device's sound right together; this row has only
    // the first and the next only the second. Fisheye depends on its own channel bit alone.
    QTest::newRow("talk without the device's sound stays hidden")
        << "channel" << 2 << 0 << 0 << QStringList{"talk", "fisheye"} << true << true
        << QList<bool>{true, true, true, false, true, true} << QList<bool>{false, true};
    QTest::newRow("sound without talk on the channel")
        << "channel" << 2 << 0 << 0 << QStringList{"sound"} << true << true
        << QList<bool>{true, true, true, false, false, true} << hidden;
    // Missing rights switch off snapshot and record only. Stop, talk, fisheye and colour stay
    // available.
    QTest::newRow("playing, no channel rights")
        << "channel" << 2 << 1 << 0 << all << true << true << QList<bool>{true, false, false, true, true, true}
        << QList<bool>{true, true};
    QTest::newRow("not previewing")
        << "channel" << 1 << 0 << 0 << all << true << true << QList<bool>{true, false, false, true, true, true}
        << QList<bool>{true, true};
    QTest::newRow("other vendor: talk, fisheye and colour shown but off")
        << "channel" << 2 << 0 << 1 << all << true << true << QList<bool>{true, true, true, false, false, false}
        << QList<bool>{true, true};
}

void tst_KTVideoScreen::contextMenuRules()
{
    QFETCH(QString, cell);
    QFETCH(int, previewStatus);
    QFETCH(int, userType);
    QFETCH(int, vendorType);
    QFETCH(QStringList, abilities);
    QFETCH(bool, releaseOnCell);
    QFETCH(bool, opens);
    QFETCH(QList<bool>, enabled);
    QFETCH(QList<bool>, shown);

    KTUser user;
    user.Name = QStringLiteral("user");
    user.Type = userType;
    // Replaces the administrator set by init(), and has to happen before the menu is prepared, so
    // that its rules see this row's user type.
    Model_ServiceLocator::setCurrentUser(new KTUser(user));

    // With -1 no device is created, g_device stays null and the lookup finds nothing for the
    // channel.
    if (vendorType >= 0) {
        m_device = std::make_unique<DeviceIteminfo>(false);
        m_device->ID = 77;
        m_device->FactoryType = vendorType;
        g_device = m_device.get();
        // An empty ability list skips the connection altogether, which is a different case from a
        // wrapper that reports no abilities.
        if (!abilities.isEmpty()) {
            // A recorder's wrapper: records of channels 0 to 7; channel 5's
            // ability word carries talk (bit 28) and fisheye (bit 19).
            m_device->CreateConnection();
            KTDevParamWrap *wrap = m_device->m_ParamWrap;
            // Eight blank records make index 5 valid; blank ones carry no ability bits.
            for (int i = 0; i < 8; ++i)
                wrap->m_ChannelList.append(new KTDevParamWrap::ChannelRecord{});
            // For talk and fisheye together the word is 0x10000000 | 0x00080000 = 0x10080000.
            wrap->m_ChannelList.at(5)->abilityFlags = (abilities.contains("talk") ? 0x10000000u : 0u)
                                                      | (abilities.contains("fisheye") ? 0x00080000u : 0u);
            // The device's sound right is bit 9 of this value. Without it the key is left out
            // instead of being stored as 0.
            if (abilities.contains("sound"))
                wrap->m_LoginRsp.insert(QStringLiteral("UserSetRight"), 1 << 9);
        }
    }

    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    PreviewVideoFrame *target = grid.cells().at(1);
    if (cell == QLatin1String("channel")) {
        ktChannelData *channel = newChannel(5, previewStatus);
        // Must equal the ID given to the fake device, as this is what the lookup compares.
        channel->m_deviceId = 77;
        target->setChannel(channel, false);
    }
    if (cell != QLatin1String("none"))
        grid.setSelectedVideo(target);
    else
        grid.setSelectedVideo(nullptr);

    // Cell geometry is relative to the grid, the same coordinates the menu position uses. The
    // other point is the centre of cell 2, so it lies inside the page but outside the selected
    // cell 1.
    const QPoint pos = releaseOnCell ? target->geometry().center() : grid.cells().at(2)->geometry().center();
    QCOMPARE(grid.prepareContextMenu(pos), opens);
    if (!opens)
        return;

    const QList<QAction *> actions = grid.contextMenu()->actions();
    QList<QAction *> entries;
    // Other actions in the menu are skipped so that the entry numbers stay fixed: 0 stop, 1
    // snapshot, 2 record, 3 talk, 4 fisheye, 5 colour. Three more entries follow whose state is
    // not checked.
    for (QAction *action : actions) {
        if (qobject_cast<KTWidgetAction *>(action) != nullptr)
            entries << action;
    }
    QCOMPARE(entries.size(), 9);
    for (int i = 0; i < enabled.size(); ++i)
        QVERIFY2(entries.at(i)->isEnabled() == enabled.at(i), qPrintable(QStringLiteral("entry %1").arg(i)));
    // The visibility list starts at talk, hence the offset of 3: item 0 is entry 3 and item 1 is
    // entry 4.
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(entries.at(3 + i)->isVisible() == shown.at(i), qPrintable(QStringLiteral("entry %1 shown").arg(3 + i)));
}

void tst_KTVideoScreen::alarmIconsRemovedCellByCell()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    QCOMPARE(grid.cells().size(), 4);
    QSignalSpy finished(&grid, &KTVideoScreen::sendHideFinished);

    for (int step = 0; step < 4; ++step) {
        // Calls one step by name instead of waiting for the timer. invokeMethod returns false when
        // no such invokable method exists, so renaming it fails here rather than passing silently.
        QVERIFY(QMetaObject::invokeMethod(&grid, "removeNextAlarmIcons"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(grid.cells().at(i)->video()->areIconsHidden(), i <= step);
        // The finished signal comes with the step that clears the last cell, step 3 of 0 to 3, and
        // not one step later.
        QCOMPARE(finished.count(), step == 3 ? 1 : 0);
    }

    // Showing the icons again is not stepwise: all cells have them back as soon as the call
    // returns.
    grid.setAlarmIconsHidden(false);
    for (PreviewVideoFrame *cell : grid.cells())
        QVERIFY(!cell->video()->areIconsHidden());
}

void tst_KTVideoScreen::alarmIconsTimerRunsToTheEnd()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(4));
    grid.setAlarmIconStepInterval(1);
    QSignalSpy finished(&grid, &KTVideoScreen::sendHideFinished);
    grid.setAlarmIconsHidden(true);
    // The steps run from the event loop, so the check has to keep it turning until the signal
    // arrives.
    QTRY_COMPARE(finished.count(), 1);
    for (PreviewVideoFrame *cell : grid.cells())
        QVERIFY(cell->video()->areIconsHidden());
    // A second run starts again at cell 0.
    grid.setAlarmIconsHidden(false);
    grid.setAlarmIconsHidden(true);
    // The spy is not cleared between the runs, so the second completion makes the count 2.
    QTRY_COMPARE(finished.count(), 2);
}

void tst_KTVideoScreen::dragEnterTakesTheTreeFormatOnly_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("enterAccepted");
    QTest::newRow("tree format") << "grouptree-drag" << true;
    QTest::newRow("cell drag format") << "preview-video-drag" << false;
    QTest::newRow("plain text") << "text/plain" << false;
}

void tst_KTVideoScreen::dragEnterTakesTheTreeFormatOnly()
{
    // What a drop then opens, and the drops refused for their source or
    // payload, take real drags (tst_ktvideoscreendrop): a synthetic drop
    // names no source and is refused before anything is read.
    QFETCH(QString, format);
    QFETCH(bool, enterAccepted);

    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    // A restore that runs (hidden, the grid keeps waiting).
    MainViewStatus saved;
    // One saved stream is enough to give the restore something to wait for. It lets the end of the
    // test show that a refused drop does not cancel a running restore.
    saved.stream_status.append(StreamStatus{101, 0, 0, 0});
    grid.restorePreviewStatus(saved);
    QVERIFY(grid.isRestoring());

    QMimeData mime;
    // The payload is filler and the same in every row, so only the format name can decide whether
    // the enter event is accepted.
    mime.setData(format, QByteArray(24, '\x11'));
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &enter);
    QCOMPARE(enter.isAccepted(), enterAccepted);

    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &drop);
    // Holds for the tree format too: having its enter event accepted does not entitle a drag to be
    // dropped.
    QVERIFY(!drop.isAccepted());
    QVERIFY(grid.hasNoChannel());
    QVERIFY(grid.isRestoring());
}

void tst_KTVideoScreen::facePanelFloatsAtRightEdge()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // 0 stands for a panel that is not shown, before the first showing and again after hiding.
    QCOMPARE(grid.facePanelGlobalX(), 0);

    grid.setFacePanelVisible(true);
    KTFaceAlarmReport *panel = grid.faceAlarmPanel();
    QVERIFY(panel->isVisible());
    // The panel is 266 wide and ends at the right edge: 800 - 266 = 534. Its height of 598 from y
    // = 1 leaves one pixel free above and below.
    QCOMPARE(panel->geometry(), QRect(800 - 266, 1, 266, 598));
    // Computed through mapToGlobal because the window system decides where the grid ends up on the
    // screen.
    QCOMPARE(grid.facePanelGlobalX(), grid.mapToGlobal(QPoint(800 - 266, 0)).x());

    grid.setFacePanelVisible(false);
    QVERIFY(!panel->isVisible());
    QCOMPARE(grid.facePanelGlobalX(), 0);
}

void tst_KTVideoScreen::pinnedFacePanelDocksBesideTheCells()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    KTFaceAlarmReport *panel = grid.faceAlarmPanel();
    // Reads the layout afresh on each call, so it stays right if the grid rebuilds it. Index 0 is
    // the cells and -1 means not in the box, hence the test for more than 0.
    auto docked = [&grid, panel] {
        auto *box = qobject_cast<QHBoxLayout *>(grid.layout());
        return box != nullptr && box->indexOf(panel) > 0;
    };

    grid.setFacePanelVisible(true);
    QVERIFY(!docked());
    panel->pinButton()->click();
    QCOMPARE(panel->pinned, 1);
    QVERIFY(docked());
    // Leaving a pinned panel does not ask to hide it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    QVERIFY(!panel->isHideTimerActive());
    // A new page keeps a visible pinned panel in the layout.
    grid.nextScreenPage();
    QVERIFY(docked());

    panel->pinButton()->click();
    QVERIFY(!docked());
    // Unpinning returns the panel to the same floating place it has when it was never pinned.
    QCOMPARE(panel->geometry(), QRect(800 - 266, 1, 266, 598));
}

void tst_KTVideoScreen::collectViewChannelsCountsFromCellZero()
{
    KTVideoScreen grid;
    grid.resize(800, 600);
    grid.setScreenLayout(layoutAt(1));
    occupy(grid, 6);
    // Leaves a gap, so the result must skip key 1 and keep the other cells under their own indexes
    // rather than close up.
    grid.cells().at(1)->setChannel(nullptr, false);
    grid.cells().at(2)->channel()->m_streamType = 0;
    // Shows cells 4 to 7 before collecting. The result still covers the first four cells only, so
    // the occupied cells 4 and 5 are absent although they are the ones on screen.
    grid.showPage(1);

    QMap<qint64, ViewCellChannel> cells;
    grid.collectViewChannels(cells);
    // Checked before the values, since QMap::value() returns a default entry for a missing key.
    // Keys come out in ascending order, which makes the list comparison stable.
    QCOMPARE(cells.keys(), (QList<qint64>{0, 2, 3}));
    QCOMPARE(qint64(cells.value(2).channelId), qint64(1002));
    QCOMPARE(qint64(cells.value(2).streamType), qint64(0));
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included here, after the class definition.
QTEST_MAIN(tst_KTVideoScreen)
#include "tst_ktvideoscreen.moc"
