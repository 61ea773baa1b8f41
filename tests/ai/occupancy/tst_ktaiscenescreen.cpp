// The occupancy screen without devices: pages of cells over the preset
// layouts (page count, wrapping, typed pages outside the range), which
// channel sets rebuild the cells, the counter band's two forms at the
// 300-pixel width, the captions, counters going to their channel's cell,
// clicks and selection borders, the floating band and caption following the
// screen's visibility, and clear.
#include "ai/occupancy/displaynumbar.h"
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktscenepreview.h"
#include "model/ktchanneldata.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <vector>

namespace SceneScreenTest {

// Paging steps of a table row.
enum Step { Next = -1, Previous = -2 };

// The layout stays the manager's own. Tests compare the returned pointer itself with
// screenLayout(), so a copy of the layout would not compare equal.
KTVideoScreenLayout *preset(int index)
{
    return KTVideoScreenLayoutManager::instance()->layoutAt(index);
}

} // namespace SceneScreenTest

// Each test function, and each row of a data-driven one, gets a new window and screen from init(),
// so no selection, page or layout carries over between rows.
class tst_ktAISceneScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void paging_data();
    void paging();
    void mergedWindowSpansItsCells();
    void channelSets_data();
    void channelSets();
    void bandForm_data();
    void bandForm();
    void captions_data();
    void captions();
    void countersReachTheirChannelsCell();
    void clicksHandTheBandsCountsOn();
    void selectionBorders();
    void floatingWindowsFollowTheScreen();
    void bandFollowsTheResizedScreen();
    void movedWindowPlacesEveryBand();
    void videoWidthStaysEven_data();
    void videoWidthStaysEven();
    void clearKeepsLayoutAndDropsCells();

private:
    // Makes one channel object per number and returns borrowed pointers in the same order. A
    // second call adds to m_channels and frees nothing, so pointers from an earlier call hold
    // until cleanup().
    QList<ktChannelData *> channels(const QList<int> &numbers);
    // The shown cells in grid order: "CH<n>" for a channel's cell, "empty".
    QStringList shownCells() const;

    // Owns the screen through Qt parentage, so resetting it deletes the screen and its cells too.
    std::unique_ptr<QWidget> m_window;
    // Borrowed from m_window; null between tests.
    ktAISceneScreen *m_screen = nullptr;
    // Owns every channel handed to the screen during a test, including sets that a later
    // setChannels() has replaced.
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
};

void tst_ktAISceneScreen::initTestCase()
{
    // The signal spy on sendnumberSig keeps its argument in a QVariant, which needs the type known
    // to the meta-object system.
    qRegisterMetaType<displayNumbar>();
}

void tst_ktAISceneScreen::init()
{
    m_window = std::make_unique<QWidget>();
    auto *box = new QVBoxLayout(m_window.get());
    box->setContentsMargins(0, 0, 0, 0);
    // The offscreen platform takes no window size limits.
    box->setSizeConstraint(QLayout::SetNoConstraint);
    // The window is the parent and deletes the screen, so nothing here deletes m_screen.
    m_screen = new ktAISceneScreen(m_window.get());
    m_screen->setPlacementInterval(5);
    box->addWidget(m_screen);
    m_window->resize(800, 600);
    m_window->show();
    // Later checks read visibility and global positions, which mean nothing until the window is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_ktAISceneScreen::cleanup()
{
    // The window goes first, because the screen and its cells hold plain pointers to the channels.
    // Clearing the channels before it would leave those pointers dangling while the widgets are
    // torn down.
    m_window.reset();
    m_screen = nullptr;
    m_channels.clear();
}

QList<ktChannelData *> tst_ktAISceneScreen::channels(const QList<int> &numbers)
{
    QList<ktChannelData *> list;
    for (int number : numbers) {
        auto channel = std::make_unique<ktChannelData>();
        // Channel numbers count from 0, while captions and the expected texts count from 1: number
        // 4 appears as CH5.
        channel->m_channelNo = qulonglong(number);
        // The plain pointer is taken before the move, after which the local pointer is null. It
        // stays valid when the vector grows, since only the owning pointers are relocated, not the
        // channel objects.
        list << channel.get();
        m_channels.push_back(std::move(channel));
    }
    return list;
}

// Reads the cells back by their place in the grid, not by their index in cells(), so a cell laid
// out in the wrong window shows up as a wrong order.
QStringList tst_ktAISceneScreen::shownCells() const
{
    struct Placed
    {
        int row, column;
        QString text;
    };
    QList<Placed> placed;
    auto *grid = qobject_cast<QGridLayout *>(m_screen->layout());
    // Without a grid the list is empty, so the caller's comparison fails with a readable message
    // instead of a crash.
    if (grid == nullptr)
        return {};
    for (ktScenePreview *cell : m_screen->cells()) {
        // isHidden() tells whether the cell itself was hidden; isVisible() would also be false
        // whenever the window around it is not shown.
        if (cell->isHidden())
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        // A cell that spans several rows or columns is reported by its top left corner; the spans
        // are read but not used.
        grid->getItemPosition(grid->indexOf(cell), &row, &column, &rows, &columns);
        placed.append({row, column,
                       cell->channel() != nullptr ? QStringLiteral("CH%1").arg(cell->channelNumber() + 1)
                                                  : QStringLiteral("empty")});
    }
    // Row first, then column. In preset 2 this puts the merged cell at (0, 0) before the one at
    // (0, 2).
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    QStringList texts;
    for (const Placed &cell : placed)
        texts << cell.text;
    return texts;
}

// The page count is the channel count divided by the windows, rounded up, but at least 1. With 6
// channels in 4 windows that gives 2 pages, the second starting at index 4 with CH5, CH6 and two
// empty cells.
void tst_ktAISceneScreen::paging_data()
{
    using namespace SceneScreenTest;
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<QList<int>>("steps");  // Next, Previous, or a typed page
    QTest::addColumn<int>("page");          // 0-based, as reported
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("shown");

    const QStringList first{"CH1", "CH2", "CH3", "CH4"};
    const QStringList second{"CH5", "CH6", "empty", "empty"};
    QTest::newRow("6 channels in 4 windows: two pages") << 6 << 1 << QList<int>{} << 0 << 2 << first;
    QTest::newRow("second page: channels 5 and 6, two empty cells") << 6 << 1 << QList<int>{Next} << 1 << 2 << second;
    QTest::newRow("next on the last page wraps to the first") << 6 << 1 << QList<int>{Next, Next} << 0 << 2 << first;
    QTest::newRow("previous on the first page goes to the last")
        << 6 << 1 << QList<int>{Previous} << 1 << 2 << second;
    QTest::newRow("previous from the last page") << 6 << 1 << QList<int>{Previous, Previous} << 0 << 2 << first;
    QTest::newRow("typed page 2") << 6 << 1 << QList<int>{2} << 1 << 2 << second;
    // The first step goes to page 2, so ending on the first page proves that the out-of-range 3
    // was acted on and not just ignored.
    QTest::newRow("typed page past the last shows the first") << 6 << 1 << QList<int>{2, 3} << 0 << 2 << first;
    QTest::newRow("typed page 0 shows the first") << 6 << 1 << QList<int>{2, 0} << 0 << 2 << first;
    // Next and Previous take the values -1 and -2 in this column, so a typed negative page has to
    // be another number, here -4.
    QTest::newRow("typed negative page shows the first") << 6 << 1 << QList<int>{2, -4} << 0 << 2 << first;
    // 8 / 4 leaves no remainder, so there must be no third, empty page; stepping back from the
    // first page lands on page 1, the last.
    QTest::newRow("8 channels fill two pages exactly")
        << 8 << 1 << QList<int>{Previous} << 1 << 2 << QStringList{"CH5", "CH6", "CH7", "CH8"};
    // With a single page the step forward wraps onto the same page, so page 0 of 1 is reported
    // again.
    QTest::newRow("6 channels in 9 windows: one page, three empty cells")
        << 6 << 4 << QList<int>{Next} << 0 << 1
        << QStringList{"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "empty", "empty", "empty"};
    // The page count does not fall to 0 without channels, and all three kinds of step stay on page
    // 0.
    QTest::newRow("no channels: a page of empty cells") << 0 << 1 << QList<int>{Next, Previous, 1} << 0 << 1
                                                         << QStringList{"empty", "empty", "empty", "empty"};
}

void tst_ktAISceneScreen::paging()
{
    using namespace SceneScreenTest;
    QFETCH(int, channelCount);
    QFETCH(int, layoutIndex);
    QFETCH(QList<int>, steps);
    QFETCH(int, page);
    QFETCH(int, pageCount);
    QFETCH(QStringList, shown);

    QList<int> numbers;
    for (int number = 0; number < channelCount; ++number)
        numbers << number;
    m_screen->setChannels(channels(numbers));
    // The spy starts after setChannels(), so it sees only what the layout change and the steps
    // report. In the rows without steps, setScreenLayout() alone has to report, even where that
    // layout is already in use.
    QSignalSpy pages(m_screen, &ktAISceneScreen::updatePageInfoRequest);
    m_screen->setScreenLayout(preset(layoutIndex));
    // Typed pages count from 1 while the reported page counts from 0: a step of 2 is expected back
    // as page 1.
    for (int step : steps) {
        if (step == Next)
            m_screen->nextScreenPage();
        else if (step == Previous)
            m_screen->lastScreenPage();
        else
            m_screen->jumpScreenPage(step);
    }
    // Guards the last() call below, which must not be made on an empty list.
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.last(), (QList<QVariant>{page, pageCount}));
    QCOMPARE(m_screen->currentPage(), page);
    QCOMPARE(m_screen->pageCount(), pageCount);
    QCOMPARE(shownCells(), shown);
    // Only the shown page's channel cells are active.
    for (ktScenePreview *cell : m_screen->cells())
        QCOMPARE(cell->isActive(), !cell->isHidden() && cell->channel() != nullptr);
}

// The merged window takes the place of four grid cells, so the 3 x 3 grid holds 9 - 4 + 1 = 6
// windows. The seventh channel then needs a second page.
void tst_ktAISceneScreen::mergedWindowSpansItsCells()
{
    // Preset 2: a 2 x 2 window at the top left of a 3 x 3 grid.
    m_screen->setChannels(channels({0, 1, 2, 3, 4, 5, 6}));
    m_screen->setScreenLayout(SceneScreenTest::preset(2));
    auto *grid = qobject_cast<QGridLayout *>(m_screen->layout());
    QVERIFY(grid != nullptr);
    int row = -1, column = -1, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(m_screen->cells().at(0)), &row, &column, &rows, &columns);
    QCOMPARE((QList<int>{row, column, rows, columns}), (QList<int>{0, 0, 2, 2}));
    grid->getItemPosition(grid->indexOf(m_screen->cells().at(1)), &row, &column, &rows, &columns);
    QCOMPARE((QList<int>{row, column, rows, columns}), (QList<int>{0, 2, 1, 1}));
    QCOMPARE(shownCells(), (QStringList{"CH1", "CH2", "CH3", "CH4", "CH5", "CH6"}));
    QCOMPARE(m_screen->pageCount(), 2);
}

// Two channel lists count as the same set when they hold the same numbers, whatever their order.
// In each of the other rows a number or the size differs, so the cells must be rebuilt.
void tst_ktAISceneScreen::channelSets_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<bool>("kept");

    QTest::newRow("same numbers in another order keep the cells") << QList<int>{0, 1, 2, 5} << QList<int>{5, 2, 0, 1}
                                                                    << true;
    QTest::newRow("one number changed") << QList<int>{0, 1, 2, 5} << QList<int>{0, 1, 2, 4} << false;
    QTest::newRow("one channel more") << QList<int>{0, 1, 2} << QList<int>{0, 1, 2, 3} << false;
    QTest::newRow("one channel less") << QList<int>{0, 1, 2} << QList<int>{0, 1} << false;
    QTest::newRow("emptied") << QList<int>{0, 1, 2} << QList<int>{} << false;
}

void tst_ktAISceneScreen::channelSets()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(bool, kept);

    m_screen->setChannels(channels(before));
    // The owner picked the one-window layout and the second page.
    m_screen->setScreenLayout(SceneScreenTest::preset(0));
    // With one window per page this moves firstCell() to 1. A value other than 0 is needed so that
    // the kept case can tell an untouched page from one reset to the start.
    m_screen->nextScreenPage();
    const QVector<ktScenePreview *> cells = m_screen->cells();
    const QList<ktChannelData *> keptChannels = m_screen->channels();
    const int firstBefore = m_screen->firstCell();

    // This call creates new channel objects even for equal numbers. In the kept case the screen
    // must go on using the old ones, which still exist because m_channels holds both sets.
    m_screen->setChannels(channels(after));
    if (kept) {
        QCOMPARE(m_screen->cells(), cells);
        QCOMPARE(m_screen->channels(), keptChannels);
        QCOMPARE(m_screen->screenLayout(), SceneScreenTest::preset(0));
        QCOMPARE(m_screen->firstCell(), firstBefore);
        return;
    }
    // A changed set returns to the 2 x 2 preset on the first page.
    QCOMPARE(m_screen->screenLayout(), SceneScreenTest::preset(1));
    QCOMPARE(m_screen->firstCell(), 0);
    QCOMPARE(m_screen->channels().size(), after.size());
    // The list of cells is filled up to a whole page, so even the emptied set leaves four cells,
    // none of them with a channel.
    QVERIFY(m_screen->cells().size() >= 4);
    // The cells follow the order of the new list. For the emptied set the loop does not run.
    for (int index = 0; index < after.size(); ++index)
        QCOMPARE(m_screen->cells().at(index)->channelNumber(), after.at(index));
}

// Mode 1 is the short form and mode 0 the full one. The limit belongs to the short form: 300 gives
// 1 and 301 gives 0, unless the cell is compact, which forces 1 at any width tested.
void tst_ktAISceneScreen::bandForm_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("compactCell");
    QTest::addColumn<int>("mode");

    QTest::newRow("300 pixels: entered and exited only") << 300 << false << 1;
    QTest::newRow("301 pixels: all four counts") << 301 << false << 0;
    QTest::newRow("301 pixels in a compact cell") << 301 << true << 1;
    QTest::newRow("narrow") << 120 << false << 1;
}

void tst_ktAISceneScreen::bandForm()
{
    QFETCH(int, width);
    QFETCH(bool, compactCell);
    QFETCH(int, mode);

    QWidget holder;
    holder.resize(400, 300);
    // Declared after its parent, so it is destroyed first and leaves the parent's child list; in
    // the other order the parent would try to delete an object on the stack.
    ktScenePreview cell(&holder);
    cell.setCompact(compactCell);
    holder.show();
    cell.resize(width, 200);
    // The resize reaches the picture area only once the cell's layout has run, and setpoint() must
    // not be called before that, as the form is checked right after it without waiting.
    QTRY_COMPARE(cell.pictureArea()->width(), width);
    cell.setpoint();
    ktDisplayNumbar *band = cell.overlay();
    QCOMPARE(band->compactMode(), mode);
    // The labels are found by object name. Renaming one in the band makes findChild() return null
    // and this test crash.
    for (const char *name : {"m_IntAvailableCnt", "m_LabAvailableCnt", "m_IntStayCnt", "m_LabStayCnt"})
        QCOMPARE(band->findChild<QLabel *>(QLatin1String(name))->isHidden(), mode == 1);
    auto *grid = band->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    int row = -1, column = -1, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(band->findChild<QLabel *>(QStringLiteral("m_IntExitCnt"))), &row, &column,
                          &rows, &columns);
    // Dropping the available count closes the gap: the exited count moves from column 2 to 1, and
    // the entered label below from column 1 to 0.
    QCOMPARE((QList<int>{row, column}), (QList<int>{0, mode == 1 ? 1 : 2}));
    grid->getItemPosition(grid->indexOf(band->findChild<QLabel *>(QStringLiteral("m_LabEnterCnt"))), &row, &column,
                          &rows, &columns);
    QCOMPARE((QList<int>{row, column}), (QList<int>{1, mode == 1 ? 0 : 1}));
}

void tst_ktAISceneScreen::captions_data()
{
    QTest::addColumn<int>("channelNumber");
    QTest::addColumn<QString>("caption");
    QTest::newRow("channel number 0") << 0 << "CH1";
    QTest::newRow("channel number 15") << 15 << "CH16";
}

void tst_ktAISceneScreen::captions()
{
    QFETCH(int, channelNumber);
    QFETCH(QString, caption);
    m_screen->setChannels(channels({channelNumber}));
    ktScenePreview *cell = m_screen->cells().at(0);
    // Band and caption are not placed at once, so their visibility and positions are polled for
    // instead of read directly.
    QTRY_VERIFY(cell->caption()->isVisible());
    QCOMPARE(cell->caption()->text(), caption);
    // Band and caption sit over the cell's picture area.
    const QPoint origin = cell->pictureArea()->mapToGlobal(QPoint(0, 0));
    QTRY_COMPARE(cell->caption()->pos(), origin);
    // QRect::bottom() is top + height - 1: an area starting at 100 and 200 high ends at 299, not
    // 300.
    QTRY_COMPARE(cell->overlay()->geometry().bottom(), origin.y() + cell->pictureArea()->height() - 1);
    QCOMPARE(cell->overlay()->geometry().left(), origin.x() + 2);
    // The band is inset 2 pixels on either side, so it is 4 narrower than the picture.
    QCOMPARE(cell->overlay()->width(), cell->pictureArea()->width() - 4);
    // Empty cells show neither.
    for (int index = 1; index < m_screen->cells().size(); ++index) {
        QVERIFY(!m_screen->cells().at(index)->caption()->isVisible());
        QVERIFY(!m_screen->cells().at(index)->overlay()->isVisible());
    }
}

// Records are matched by channel number and not by position: id 3 belongs to the cell at index 1,
// since the channels are 0, 3 and 7. A record whose id no cell has is dropped.
void tst_ktAISceneScreen::countersReachTheirChannelsCell()
{
    m_screen->setChannels(channels({0, 3, 7}));
    displayNumbar third;
    third.id = 3;
    third.available = 40;
    third.entered = 12;
    third.exited = 2;
    third.stay = 10;
    third.objType = 1;
    displayNumbar stranger = third;
    stranger.id = 9;
    stranger.entered = 99;
    // The id is left at its default, and the record is still expected in the cell of channel 0.
    displayNumbar first;
    first.entered = 5;

    // Passed out of channel order and with the stranger in between, so handing them out by list
    // position would fail.
    m_screen->setCounters({third, stranger, first});
    QList<displayNumbar> shown;
    for (int index = 0; index < 3; ++index)
        shown << m_screen->cells().at(index)->overlay()->record();
    QCOMPARE(shown.at(1), third);
    QCOMPARE(shown.at(0), first);
    // Channel 7 had no record, so its band still holds the default counts.
    QCOMPARE(shown.at(2), displayNumbar());
    ktDisplayNumbar *band = m_screen->cells().at(1)->overlay();
    QStringList texts;
    for (const char *name : {"m_IntAvailableCnt", "m_IntEnterCnt", "m_IntExitCnt", "m_IntStayCnt"})
        texts << band->findChild<QLabel *>(QLatin1String(name))->text();
    QCOMPARE(texts, (QStringList{"40", "12", "2", "10"}));

    // A later report without channel 3 leaves its counts.
    displayNumbar later = first;
    later.entered = 6;
    m_screen->setCounters({later});
    QCOMPARE(m_screen->cells().at(1)->overlay()->record(), third);
    QCOMPARE(m_screen->cells().at(0)->overlay()->record(), later);
}

// A left click on the cell and one on its floating band must both hand on the same record; a right
// click on either hands on nothing.
void tst_ktAISceneScreen::clicksHandTheBandsCountsOn()
{
    m_screen->setChannels(channels({0, 1}));
    displayNumbar counts;
    counts.id = 1;
    counts.entered = 7;
    m_screen->setCounters({counts});
    ktScenePreview *cell = m_screen->cells().at(1);
    QSignalSpy handed(m_screen, &ktAISceneScreen::sendnumberSig);

    // Away from the set-up button, which a cell shows while it plays nothing.
    const QPoint corner(5, 5);
    // The band is shown with a delay, and the clicks on it need it on screen.
    QTRY_VERIFY(cell->overlay()->isVisible());
    QTest::mouseClick(cell, Qt::RightButton, {}, corner);
    QTest::mouseClick(cell->overlay(), Qt::RightButton);
    QCOMPARE(handed.count(), 0);
    QTest::mouseClick(cell, Qt::LeftButton, {}, corner);
    QTest::mouseClick(cell->overlay(), Qt::LeftButton);
    QCOMPARE(handed.count(), 2);
    for (const QList<QVariant> &arguments : qAsConst(handed))
        QCOMPARE(arguments.at(0).value<displayNumbar>(), counts);

    // The empty cells' button leads to the set-up page.
    QSignalSpy toSetup(m_screen, &ktAISceneScreen::toSetupWidgetSig);
    // Two channels in four windows leave cells 2 and 3 empty; this is the first of them.
    ktScenePreview *empty = m_screen->cells().at(2);
    QVERIFY(empty->setupButton()->isVisible());
    QTest::mouseClick(empty->setupButton(), Qt::LeftButton);
    QCOMPARE(toSetup.count(), 1);
}

void tst_ktAISceneScreen::selectionBorders()
{
    // Style sheets are compared as exact strings, so spacing and the trailing blank count too.
    const QString yellow = QStringLiteral("border:2px solid #ffd237; ");
    m_screen->setChannels(channels({0, 1, 2}));
    ktScenePreview *a = m_screen->cells().at(0);
    ktScenePreview *b = m_screen->cells().at(1);
    const QPoint corner(5, 5);

    QTest::mouseClick(a, Qt::LeftButton, {}, corner);
    QCOMPARE(m_screen->selectedCell(), a);
    QCOMPARE(a->styleSheet(), yellow);
    // The border frames the cell, not each count of its band.
    QTRY_VERIFY(a->overlay()->isVisible());
    // A style sheet without a selector also applies to child widgets, so the rendered band is
    // searched for a single pixel of the border colour.
    const QImage band = a->overlay()->grab().toImage();
    bool framed = false;
    for (int y = 0; y < band.height() && !framed; ++y) {
        for (int x = 0; x < band.width() && !framed; ++x)
            framed = band.pixelColor(x, y).rgb() == QColor(0xff, 0xd2, 0x37).rgb();
    }
    QVERIFY(!framed);
    QSignalSpy pages(m_screen, &ktAISceneScreen::updatePageInfoRequest);
    QTest::mouseClick(a, Qt::LeftButton, {}, corner);
    // Clicking the selected cell again changes nothing, so no page report may go out.
    QCOMPARE(pages.count(), 0);
    QCOMPARE(a->styleSheet(), yellow);
    QTest::mouseClick(b, Qt::LeftButton, {}, corner);
    QCOMPARE(m_screen->selectedCell(), b);
    QCOMPARE(b->styleSheet(), yellow);
    QCOMPARE(a->styleSheet(), QStringLiteral("border: 2px solid rgb(245, 247, 248); "));
    m_screen->selectCell(nullptr);
    QVERIFY(m_screen->selectedCell() == nullptr);
    // Clearing the selection writes the same grey border without the trailing blank, unlike moving
    // the selection to another cell above.
    QCOMPARE(b->styleSheet(), QStringLiteral("border: 2px solid rgb(245, 247, 248);"));

    // Selecting a cell of another page turns to it.
    m_screen->setChannels(channels({0, 1, 2, 3, 4, 5}));
    // Index 5 with four windows per page lies on page 5 / 4 = 1.
    m_screen->selectCell(m_screen->cells().at(5));
    QCOMPARE(m_screen->currentPage(), 1);
    QVERIFY(!m_screen->cells().at(5)->isHidden());

    // In hide-info mode no border is drawn and no button shows.
    m_screen->clear();
    // Set while the screen has no cells, so the cells built by the next call must pick the mode up
    // themselves.
    m_screen->setInfoHidden(true);
    m_screen->setChannels(channels({0, 1}));
    QTest::mouseClick(m_screen->cells().at(0), Qt::LeftButton, {}, corner);
    // The selection is still recorded in this mode; only its border is left out.
    QCOMPARE(m_screen->selectedCell(), m_screen->cells().at(0));
    QCOMPARE(m_screen->cells().at(0)->styleSheet(), QString());
    QVERIFY(m_screen->cells().at(2)->setupButton()->isHidden());
    QVERIFY(!m_screen->cells().at(0)->overlay()->isVisible());
    QTRY_VERIFY(m_screen->cells().at(0)->caption()->isVisible());
}

void tst_ktAISceneScreen::floatingWindowsFollowTheScreen()
{
    m_screen->setChannels(channels({0, 1, 2, 3, 4, 5}));
    // Counts visible bands and captions over all cells, asking for the cells anew at each call.
    // Four shown channels give 4 + 4 = 8; the two on the other page add nothing.
    const auto floating = [this] {
        int shown = 0;
        for (ktScenePreview *cell : m_screen->cells())
            shown += int(cell->overlay()->isVisible()) + int(cell->caption()->isVisible());
        return shown;
    };
    QTRY_COMPARE(floating(), 8);

    // The page hidden (another tab): no band or caption floats over the rest.
    m_window->hide();
    // Checked without waiting: the floating windows must go at the same moment as the page.
    QCOMPARE(floating(), 0);
    m_window->show();
    QTRY_COMPARE(floating(), 8);

    m_screen->setOverlaysVisible(false);
    QCOMPARE(floating(), 0);
    m_window->hide();
    m_window->show();
    // Runs the pending events, so that a delayed placement which wrongly showed the windows again
    // would be caught.
    QTest::qWait(0);
    QCOMPARE(floating(), 0);
    m_screen->setOverlaysVisible(true);
    QCOMPARE(floating(), 8);

    // Counters hidden: the captions stay.
    m_screen->setCountersHidden(true);
    QCOMPARE(floating(), 4);
    m_screen->setCountersHidden(false);
    QCOMPARE(floating(), 8);

    // A page turn takes the old page's windows away.
    m_screen->nextScreenPage();
    // The second page holds channels 5 and 6 only, so two bands and two captions remain.
    QCOMPARE(floating(), 4);
    for (int index = 0; index < 4; ++index)
        QVERIFY(!m_screen->cells().at(index)->caption()->isVisible());
}

void tst_ktAISceneScreen::bandFollowsTheResizedScreen()
{
    m_screen->setChannels(channels({0}));
    ktScenePreview *cell = m_screen->cells().at(0);
    // True when the band sits on the bottom edge of the picture area, 2 pixels in from either
    // side.
    const auto placed = [cell] {
        const QPoint origin = cell->pictureArea()->mapToGlobal(QPoint(0, 0));
        const QRect band = cell->overlay()->geometry();
        return band.left() == origin.x() + 2 && band.width() == cell->pictureArea()->width() - 4
               && band.bottom() == origin.y() + cell->pictureArea()->height() - 1;
    };
    QTRY_VERIFY(placed());
    // Two columns share 500 pixels, so a cell gets at most 250 and its band has to change to the
    // short form.
    m_window->resize(500, 400);
    QTRY_VERIFY(cell->pictureArea()->width() < 300);
    // Placed again once the layout settled.
    QTRY_VERIFY(placed());
    QCOMPARE(cell->overlay()->compactMode(), 1);
    m_window->move(m_window->pos() + QPoint(37, 21));
    // Moving a window sends no move event to the widgets inside it, so the screen has to be told
    // to place its bands again.
    m_screen->updateOverlayPositions();
    QTRY_VERIFY(placed());
}

void tst_ktAISceneScreen::movedWindowPlacesEveryBand()
{
    KTVideoScreenLayout *sixteen = nullptr;
    // The layout is found by its window count, so the test does not depend on where it stands
    // among the presets. Indexes without a layout are skipped.
    for (int index = 0; index < 32 && sixteen == nullptr; ++index) {
        KTVideoScreenLayout *layout = SceneScreenTest::preset(index);
        if (layout != nullptr && layout->windowCount() == 16)
            sixteen = layout;
    }
    QVERIFY(sixteen != nullptr);
    QList<int> numbers;
    for (int number = 0; number < 16; ++number)
        numbers << number;
    m_screen->setChannels(channels(numbers));
    m_screen->setScreenLayout(sixteen);
    const auto allPlaced = [this] {
        for (ktScenePreview *cell : m_screen->cells()) {
            // Cells without a channel show neither band nor caption, so they have no position to
            // check.
            if (cell->channel() == nullptr)
                continue;
            const QPoint origin = cell->pictureArea()->mapToGlobal(QPoint(0, 0));
            const QRect band = cell->overlay()->geometry();
            if (!cell->caption()->isVisible() || cell->caption()->pos() != origin || band.left() != origin.x() + 2
                || band.bottom() != origin.y() + cell->pictureArea()->height() - 1)
                return false;
        }
        return true;
    };
    QTRY_VERIFY(allPlaced());

    // The bands and captions of all sixteen cells follow the window, a few
    // cells at each turn of the event loop.
    m_window->move(m_window->pos() + QPoint(23, 17));
    m_screen->updateOverlayPositions();
    QTRY_VERIFY(allPlaced());
    QCOMPARE(m_screen->overlaysToPlace(), 0);

    // Cells that go while their turn is still to come are passed over, and
    // the new cells are placed as they are laid out.
    m_window->move(m_window->pos() + QPoint(-23, -17));
    m_screen->updateOverlayPositions();
    // No event loop has run since the call above, so the queue must still hold cells. This makes
    // sure the next call deletes cells that are really waiting.
    QVERIFY(m_screen->overlaysToPlace() > 0);
    m_screen->setChannels(channels({20, 21}));
    // The queue must still run down to 0; cells deleted while waiting may neither stall it nor be
    // touched.
    QTRY_COMPARE(m_screen->overlaysToPlace(), 0);
    QTRY_VERIFY(allPlaced());
    QCOMPARE(m_screen->cells().at(1)->caption()->text(), QStringLiteral("CH22"));
}

void tst_ktAISceneScreen::videoWidthStaysEven_data()
{
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("videoWidth");
    // The picture area is the cell's width, the video area 2 pixels in from
    // either side, one less where that would be odd.
    QTest::newRow("odd inner width") << 125 << 120;
    QTest::newRow("even inner width") << 126 << 122;
    QTest::newRow("wide, odd") << 301 << 296;
}

void tst_ktAISceneScreen::videoWidthStaysEven()
{
    QFETCH(int, cellWidth);
    QFETCH(int, videoWidth);
    QWidget holder;
    holder.resize(400, 300);
    ktScenePreview cell(&holder);
    // Never resized, so its size hints serve as the measure for those of the resized cell.
    ktScenePreview reference;
    holder.show();
    cell.resize(cellWidth, 200);
    QTRY_COMPARE(cell.pictureArea()->width(), cellWidth);
    // The picture scaler slows down two- to threefold at odd widths.
    QTRY_COMPARE(cell.videoArea()->width(), videoWidth);
    // The left margin stays at 2, so the pixel given up for an odd width is added on the right.
    QCOMPARE(cell.videoArea()->x(), 2);
    // The screen's grid shares out its cells by their size hints: a cell
    // whose hints followed the parity of its width would make its
    // neighbours swap sizes with it over and over.
    QCOMPARE(cell.minimumSizeHint(), reference.minimumSizeHint());
    QCOMPARE(cell.sizeHint(), reference.sizeHint());
}

void tst_ktAISceneScreen::clearKeepsLayoutAndDropsCells()
{
    m_screen->setChannels(channels({0, 1, 2, 3, 4, 5}));
    m_screen->setScreenLayout(SceneScreenTest::preset(1));
    m_screen->nextScreenPage();
    // QPointer turns null when the object is deleted, so the check right after clear() shows that
    // the cells go at once and not at a later turn of the event loop.
    QPointer<ktScenePreview> cell = m_screen->cells().at(0);
    m_screen->clear();
    QVERIFY(cell.isNull());
    QVERIFY(m_screen->cells().isEmpty());
    QVERIFY(m_screen->channels().isEmpty());
    QVERIFY(m_screen->selectedCell() == nullptr);
    QVERIFY(m_screen->device() == nullptr);
    QCOMPARE(m_screen->screenLayout(), SceneScreenTest::preset(1));
    // The second page of the four-window layout starts at index 4, and clear() leaves that
    // position alone along with the layout.
    QCOMPARE(m_screen->firstCell(), 4);
    // Paging on the emptied screen touches no cell that went.
    QSignalSpy pages(m_screen, &ktAISceneScreen::updatePageInfoRequest);
    m_screen->jumpScreenPage(2);
    // Without channels there is one page, so the typed page 2 is out of range and page 0 of 1 is
    // reported. The jump also builds a page of four empty cells.
    QCOMPARE(pages.last(), (QList<QVariant>{0, 1}));
    QCOMPARE(m_screen->cells().size(), 4);

    // An empty list on a screen without channels changes nothing.
    ktAISceneScreen bare;
    bare.setChannels({});
    QVERIFY(bare.cells().isEmpty());
    QVERIFY(bare.screenLayout() == nullptr);
    bare.nextScreenPage();
    bare.jumpScreenPage(0);
    QVERIFY(bare.cells().isEmpty());
}

// The generated moc file is included at the end because the test class with its Q_OBJECT is
// declared in this source file and not in a header.
QTEST_MAIN(tst_ktAISceneScreen)
#include "tst_ktaiscenescreen.moc"
