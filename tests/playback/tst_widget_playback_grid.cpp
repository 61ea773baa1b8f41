/*
 * Builds a real playback page for each test and checks that its sixteen windows, the timeline, the
 * context menu and the full-screen state stay in step. Tests act through page calls, emitted
 * signals, triggered menu actions and input events, then read the result back from the page, the
 * grid layout and the counters of a test device. Channels find their session through one pointer
 * shared by the whole program, which init() sets and cleanup() clears. prepareWindow() gives a
 * window a channel, rights and a record span, and must run before a test expects playback. Tests
 * that start playback stop it again, because cleanup() then deletes the page, the channels, the
 * session and the device.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "model/ktchanneldata.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "settings/settingstestenv.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/video/ktvolumewidget.h"
#include "widgets/video/ktwidgetaction.h"
#include "widgets/video/ktwidgetactionwidget.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QWindow>
#include <QtTest>

#include "playbacktestdevice.h"

#include <memory>

namespace tstplaybackgrid {

// Returned by reference so that init() and cleanup() can assign through it, while findSession(),
// which cannot reach the test object's members, reads the same pointer.
DeviceIteminfo *&testSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// Installed as the channels' device lookup. With the session of init(), id 31 yields that session
// and 32 yields null; between tests, when no session is set, every id yields null.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *session = testSession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// Snapshots and local recordings that succeed, counted.
class GridTestDevice : public PlaybackTestDevice
{
public:
    // Atomic so that the count holds if a snapshot is taken on another thread. The menu test waits
    // for it to reach 1 instead of reading it right after the trigger.
    QAtomicInt captures = 0;
    // Starts and stops are counted apart, so a test can see the record entry toggle: one trigger
    // gives 1 and 0, the second gives 1 and 1.
    int recordStarts = 0;
    int recordStops = 0;

    // No picture is written, so the counter is the only trace a snapshot leaves here.
    int capturePicture(void *, const char *) override
    {
        captures.fetchAndAddOrdered(1);
        return 0;
    }
    int startLocalRecord(void *, const char *) override
    {
        ++recordStarts;
        return 0;
    }
    int stopLocalRecord(void *) override
    {
        ++recordStops;
        return 0;
    }
};

} // namespace tstplaybackgrid

// The playback page's window grid: which window is current after a layout
// change, the single-window switch, window exchange, the context menu's
// enable rules and full screen.
class tst_Widget_Playback_Grid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around every data row, not just every function, so no row
    // sees the windows or layout of the row before it.
    void init();
    void cleanup();

    void currentWindowAfterLayoutChange_data();
    void currentWindowAfterLayoutChange();
    void layoutPlacesWindowsInItsCells();
    void sameLayoutIsNotLaidOutAgainButSingleIs();
    void doubleClickSwitchesSingleWindowAndBack();
    void doubleClickInSingleLayoutWithoutEarlierOne();
    void droppedWindowTakesTheTargetsPlace();
    void windowOfNoPageExchangesNothing_data();
    void windowOfNoPageExchangesNothing();
    void currentWindowMovesTimelineRowAndMenuWindow();
    void soundFollowsTheCurrentWindow();
    void rightClickOnAWindowOpensTheMenu();
    void menuPlayAndStopActOnTheWindow();
    void contextMenuEnableRules_data();
    void contextMenuEnableRules();
    void escapeLeavesFullScreen();
    void layoutPopUpBesideTheLayoutButton();
    void fisheyeEntryOnlyWhereTheBrandOffersFisheye();
    void menuToolEntriesActOnTheWindow();

private:
    // The channel belongs to m_channels and lives until cleanup(); callers must not delete it.
    ktChannelData *addChannel(int number);
    // Binds a channel with one span to the window and plays it when asked.
    void prepareWindow(Widget_Playback *page, Widget_Playback_Video *video, bool play, bool capture = true,
                       bool record = true);

    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
    DeviceIteminfo *m_session = nullptr;
    // Kept with its derived type so that tests can read the counters. The session's m_conn holds
    // the same object, but cleanup() is what deletes it.
    tstplaybackgrid::GridTestDevice *m_device = nullptr;
    QList<ktChannelData *> m_channels;
    // A smart pointer lets cleanup() destroy the page at a chosen point, before the channels its
    // windows are bound to.
    std::unique_ptr<Widget_Playback> m_page;
};

void tst_Widget_Playback_Grid::initTestCase()
{
    SettingsTestEnv::setNames();
    m_locator = new Model_ServiceLocator(this);
    // A failure here makes Qt Test skip all the test functions, so none of them runs without the
    // settings and account.
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
}

// The page is built last: the session, the lookup, the channel limit and the fisheye switch all
// have to be in place before its constructor runs.
void tst_Widget_Playback_Grid::init()
{
    m_session = new DeviceIteminfo(false);
    m_session->ID = 31;
    m_session->Name = QStringLiteral("NVR");
    m_session->m_DevKind = 3;
    m_session->m_LoginStatus = 1;
    // The HTTP road: the device reports no rights of its own account.
    m_session->m_IsHttps = 0;
    m_device = new tstplaybackgrid::GridTestDevice;
    m_session->m_conn = m_device;
    m_session->m_ParamWrap = new KTDevParamWrap(m_session);
    tstplaybackgrid::testSession() = m_session;
    ktChannelData::setDeviceLookup(&tstplaybackgrid::findSession);
    // The function returns a reference, so this sets the limit itself. The layout tests count on a
    // page with sixteen windows, 0 to 15.
    getMaxPlaybackChannels() = 16;
    // Set again for every test because fisheyeEntryOnlyWhereTheBrandOffersFisheye() switches it
    // off and leaves it off.
    LocalConfig::instance()->fisheyeEnabled = true;
    m_page = std::make_unique<Widget_Playback>();
}

// Teardown runs from user to used: the page goes before the channels bound to its windows, and the
// lookup is cleared before the session it returns is deleted.
void tst_Widget_Playback_Grid::cleanup()
{
    m_page.reset();
    qDeleteAll(m_channels);
    m_channels.clear();
    tstplaybackgrid::testSession() = nullptr;
    ktChannelData::setDeviceLookup(nullptr);
    // Detached first, so that the session's destructor finds no device and the delete below is the
    // only one.
    m_session->m_conn = nullptr;
    delete m_session;
    m_session = nullptr;
    delete m_device;
    m_device = nullptr;
}

// Ids, names and numbers derive from the argument: 2 gives id 3102, name CH3 and channel number 2.
// Two calls with the same number in one test would make two channels with the same id.
ktChannelData *tst_Widget_Playback_Grid::addChannel(int number)
{
    auto *channel = new ktChannelData;
    channel->setId(qulonglong(3100 + number));
    channel->setName(QStringLiteral("CH%1").arg(number + 1));
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(number);
    m_channels << channel;
    return channel;
}

// The window's index serves as both its channel number and its timeline row, so each window must
// be prepared at most once in a test.
void tst_Widget_Playback_Grid::prepareWindow(Widget_Playback *page, Widget_Playback_Video *video, bool play,
                                             bool capture, bool record)
{
    ktChannelData *channel = addChannel(video->index());
    // Rights are stored under the channel id, and the locator outlives the tests. Window 1 has id
    // 3101 in every row of contextMenuEnableRules(), so both flags are written each time instead
    // of relying on what an earlier row left. The object is handed to the cache and not freed
    // here.
    auto *right = new KTChannelRight;
    right->Capture = capture;
    right->Record = record;
    Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(channel->id()), right);
    video->bindChannel(channel);
    video->setKeepChannel(true);
    RecordSpan span;
    span.record.begin = dateTimeTextToDevTime(QStringLiteral("2026-01-02 10:00:00"));
    span.record.end = dateTimeTextToDevTime(QStringLiteral("2026-01-02 10:30:00"));
    // The timeline row gets the same half hour that setPlaybackSpan() gives the window, 10:00:00
    // to 10:30:00, so both agree on what can be played.
    page->timeline()->addRecordSpan(video->index(), span, 1);
    video->setPlaybackSpan(QStringLiteral("2026-01-02 10:00:00"), QStringLiteral("2026-01-02 10:30:00"),
                           QStringLiteral("main stream"), -1);
    // A failed QVERIFY returns from this helper only. The calling test is marked as failed but
    // runs on.
    if (play)
        QVERIFY(video->play());
}

// "from" and "to" are layout numbers, not window counts: 0 shows 1 window, 1 shows 4, 3 shows 8, 4
// shows 9, 8 shows 13 and 10 shows 16. "current" and "expected" are window indexes.
void tst_Widget_Playback_Grid::currentWindowAfterLayoutChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("shown");
    // Four windows hold indexes 0 to 3, so 7 has no cell and the choice falls back to 0. Index 3,
    // two rows below, is the last one that fits.
    QTest::newRow("window 7 to four windows: window 0") << 10 << 7 << 1 << 0 << 4;
    QTest::newRow("window 7 to thirteen windows: kept") << 10 << 7 << 8 << 7 << 13;
    QTest::newRow("window 3 to four windows: kept") << 10 << 3 << 1 << 3 << 4;
    QTest::newRow("window 5 to eight windows: kept") << 1 << 5 << 3 << 5 << 8;
    // The single layout has one cell but does not fall back to window 0: it shows whichever window
    // is current.
    QTest::newRow("window 9 alone") << 10 << 9 << 0 << 9 << 1;
    // Window 15 is selected while only nine windows are laid out, so the current window may be one
    // that is not on display.
    QTest::newRow("window 15 to sixteen windows: kept") << 4 << 15 << 10 << 15 << 16;
}

void tst_Widget_Playback_Grid::currentWindowAfterLayoutChange()
{
    QFETCH(int, from);
    QFETCH(int, current);
    QFETCH(int, to);
    QFETCH(int, expected);
    QFETCH(int, shown);
    Widget_Playback *page = m_page.get();
    QCOMPARE(page->windowCount(), 16);
    page->setVideoLayout(from);
    // Selecting a window is what makes it the page's current one; no page method is called for it.
    page->playbackWindows().at(current)->setSelected(true);
    page->setVideoLayout(to);

    QCOMPARE(page->currentLayout(), to);
    QCOMPARE(page->currentVideo, page->playbackWindows().at(expected));
    QCOMPARE(page->windowGrid()->activeVideo(), page->playbackWindows().at(expected));
    QCOMPARE(page->timeline()->currentWindow(), expected);
    // The timeline shows four rows only beside the four-window layout and a single row beside the
    // others tried here.
    QCOMPARE(page->timeline()->rowMode(), to == 1 ? 4 : 1);
    int visible = 0;
    for (Widget_Playback_Video *video : page->playbackWindows()) {
        const bool inGrid = page->windowGrid()->gridLayout()->indexOf(video) >= 0;
        // isHidden() is used because the page is never shown in this test: isVisible() would be
        // false for every window, laid out or not.
        QCOMPARE(!video->isHidden(), inGrid);
        visible += inGrid ? 1 : 0;
    }
    QCOMPARE(visible, shown);
    // The count alone would accept any one window, so the single layout is also checked for the
    // right one.
    if (to == 0)
        QVERIFY(page->windowGrid()->gridLayout()->indexOf(page->playbackWindows().at(expected)) >= 0);
}

void tst_Widget_Playback_Grid::layoutPlacesWindowsInItsCells()
{
    // Six windows: one of two by two cells top left, five single cells around it.
    Widget_Playback *page = m_page.get();
    page->setVideoLayout(2);
    QGridLayout *grid = page->windowGrid()->gridLayout();
    QVERIFY(grid != nullptr);
    // Each entry is row, column, row span and column span, in window order. The large window
    // covers four cells and the others one each, which fills the three by three grid without a
    // gap.
    const QList<QList<int>> cells{{0, 0, 2, 2}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {2, 2, 1, 1}};
    for (int i = 0; i < cells.size(); ++i) {
        const int at = grid->indexOf(page->playbackWindows().at(i));
        // indexOf() gives -1 for a window outside the layout, and getItemPosition() would then
        // leave the four values at 0, so this is checked first.
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("window %1").arg(i)));
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE((QList<int>{row, column, rowSpan, columnSpan}), cells.at(i));
    }
    QCOMPARE(grid->spacing(), 1);
    QCOMPARE(grid->contentsMargins(), QMargins());
    for (int r = 0; r < grid->rowCount(); ++r)
        QCOMPARE(grid->rowStretch(r), 1);
}

void tst_Widget_Playback_Grid::sameLayoutIsNotLaidOutAgainButSingleIs()
{
    Widget_Playback *page = m_page.get();
    page->setVideoLayout(3);
    // The layout object's address is the evidence: if it is unchanged after the second call, the
    // grid was not built again.
    QGridLayout *before = page->windowGrid()->gridLayout();
    // Another window becomes current in between, so the test also shows that this is no reason to
    // lay out eight windows again.
    page->playbackWindows().at(6)->setSelected(true);
    page->setVideoLayout(3);
    QCOMPARE(page->windowGrid()->gridLayout(), before);

    page->setVideoLayout(0);
    QVERIFY(page->windowGrid()->gridLayout()->indexOf(page->playbackWindows().at(6)) >= 0);
    // Another window may have become current meanwhile: the single layout
    // follows it.
    page->playbackWindows().at(2)->setSelected(true);
    page->setVideoLayout(0);
    QGridLayout *single = page->windowGrid()->gridLayout();
    QCOMPARE(single->count(), 1);
    QVERIFY(single->indexOf(page->playbackWindows().at(2)) >= 0);
    QVERIFY(page->playbackWindows().at(6)->isHidden());
}

void tst_Widget_Playback_Grid::doubleClickSwitchesSingleWindowAndBack()
{
    Widget_Playback *page = m_page.get();
    page->setVideoLayout(1);
    Widget_Playback_Video *third = page->playbackWindows().at(2);
    third->setSelected(true);

    // A double click on a window reaches the page through the window's signal.
    emit third->mouseDoubleClickSignal();
    QCOMPARE(page->currentLayout(), 0);
    QCOMPARE(page->windowGrid()->gridLayout()->count(), 1);
    QVERIFY(!third->isHidden());
    QCOMPARE(page->currentVideo, third);

    // The way back calls the page's slot directly. The page has to remember layout 1, and the
    // window that was alone stays current among the four.
    page->mouseDoubleRes();
    QCOMPARE(page->currentLayout(), 1);
    QCOMPARE(page->windowGrid()->gridLayout()->count(), 4);
    QCOMPARE(page->currentVideo, third);
}

// No layout with several windows was asked for before the single one, so the switch has none to
// restore and lands in layout 1, four windows.
void tst_Widget_Playback_Grid::doubleClickInSingleLayoutWithoutEarlierOne()
{
    Widget_Playback *page = m_page.get();
    page->setVideoLayout(0);
    page->mouseDoubleRes();
    QCOMPARE(page->currentLayout(), 1);
}

void tst_Widget_Playback_Grid::droppedWindowTakesTheTargetsPlace()
{
    Widget_Playback *page = m_page.get();
    page->setVideoLayout(4);
    // A copy, so the exchange in the page does not change it and it can serve as the base of the
    // expected order.
    const QVector<Widget_Playback_Video *> before = page->playbackWindows();
    Widget_Playback_Video *dragged = before.at(2);
    Widget_Playback_Video *target = before.at(5);

    page->changeFramPositionRsp(dragged, target);

    QVector<Widget_Playback_Video *> expected = before;
    expected[2] = target;
    expected[5] = dragged;
    QCOMPARE(page->playbackWindows(), expected);
    QCOMPARE(page->currentLayout(), 4);
    QCOMPARE(page->currentVideo, dragged);
    // Place 5 of nine windows: second row, third column.
    QGridLayout *grid = page->windowGrid()->gridLayout();
    // Starting at -1 keeps a lookup that fills in nothing from passing as row 0 or column 0.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(dragged), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 1);
    QCOMPARE(column, 2);
    // The target now stands at place 2. With three columns that is row 2 / 3 = 0 and column 2 % 3
    // = 2, so the two windows differ in row only.
    grid->getItemPosition(grid->indexOf(target), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 0);
    QCOMPARE(column, 2);
    // A window keeps its own timeline row wherever it stands.
    QCOMPARE(page->timeline()->currentWindow(), 2);
}

void tst_Widget_Playback_Grid::windowOfNoPageExchangesNothing_data()
{
    QTest::addColumn<bool>("strangerFirst");
    QTest::addColumn<bool>("nullStranger");
    QTest::newRow("dragged window of no page") << true << false;
    QTest::newRow("target window of no page") << false << false;
    QTest::newRow("no dragged window") << true << true;
}

// An exchange needs two windows of this page. With a foreign or null one on either side, the
// order, the layout object and the current window must all stay as they were.
void tst_Widget_Playback_Grid::windowOfNoPageExchangesNothing()
{
    QFETCH(bool, strangerFirst);
    QFETCH(bool, nullStranger);
    Widget_Playback *page = m_page.get();
    page->setVideoLayout(1);
    page->playbackWindows().at(3)->setSelected(true);
    // Declared before the window that uses it, so it is destroyed after it. Its own index object
    // keeps the stranger out of the page's numbering.
    KtIndexObject elsewhere;
    std::unique_ptr<Widget_Playback_Video> stranger;
    // Left empty for the null row, where stranger.get() passes a null pointer to the page.
    if (!nullStranger)
        stranger = std::make_unique<Widget_Playback_Video>(nullptr, &elsewhere);
    const QVector<Widget_Playback_Video *> before = page->playbackWindows();
    QGridLayout *grid = page->windowGrid()->gridLayout();

    if (strangerFirst)
        page->changeFramPositionRsp(stranger.get(), before.at(1));
    else
        page->changeFramPositionRsp(before.at(1), stranger.get());

    QCOMPARE(page->playbackWindows(), before);
    QCOMPARE(page->windowGrid()->gridLayout(), grid);
    QCOMPARE(page->currentVideo, before.at(3));
}

void tst_Widget_Playback_Grid::currentWindowMovesTimelineRowAndMenuWindow()
{
    Widget_Playback *page = m_page.get();
    page->setVideoLayout(10);
    Widget_Playback_Video *video = page->playbackWindows().at(11);
    video->setSelected(true);
    QCOMPARE(page->timeline()->currentWindow(), 11);
    QCOMPARE(page->windowGrid()->activeVideo(), video);

    // Deselected, no window is current: the grid's menu keeps its last one.
    video->setSelected(false);
    QVERIFY(page->currentVideo == nullptr);
    // With no current window, the index change has nothing to apply to, and the timeline stays on
    // row 11.
    page->curIndexChangedRes(4);
    QCOMPARE(page->timeline()->currentWindow(), 11);
}

void tst_Widget_Playback_Grid::soundFollowsTheCurrentWindow()
{
    Widget_Playback *page = m_page.get();
    Widget_Playback_Video *first = page->playbackWindows().at(0);
    Widget_Playback_Video *second = page->playbackWindows().at(2);
    prepareWindow(page, first, true);
    prepareWindow(page, second, true);
    KtVolumeWidget *volume = page->form()->m_volWid;
    // Switched off before the first selection, so selecting a playing window must not reach the
    // device at all.
    volume->soundOn = false;
    second->setSelected(true);
    QVERIFY(m_device->soundCalls.isEmpty());

    // Writing these two fields makes no device call by itself; they take effect at the next
    // selection, which is why exactly one call is expected after it.
    volume->soundOn = true;
    volume->volume = 40;
    first->setSelected(true);
    QVERIFY(first->isSoundOn());
    QCOMPARE(m_device->soundCalls, QList<int>{1});
    QCOMPARE(m_device->volumes.last(), 40);

    // The window that is no longer current closes its sound.
    second->setSelected(true);
    QVERIFY(!first->isSoundOn());
    QVERIFY(second->isSoundOn());
    // In order: window 0 opened (1), window 0 closed (0), window 2 opened (1). The old sound
    // closes before the new one opens, so two windows are not heard together.
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0, 1}));
    first->stopPlay();
    second->stopPlay();
}

void tst_Widget_Playback_Grid::rightClickOnAWindowOpensTheMenu()
{
    Widget_Playback *page = m_page.get();
    page->resize(1246, 572);
    page->show();
    // The click below is delivered to a real, exposed window, so the test waits until the window
    // system shows the page.
    QVERIFY(QTest::qWaitForWindowExposed(page));
    Widget_Playback_Video *video = page->playbackWindows().at(2);
    QVERIFY(video->isVisible());

    QTest::mouseClick(video, Qt::RightButton, Qt::NoModifier, QPoint(20, 40));

    // Waits because the menu may open only once the event loop runs.
    QTRY_VERIFY(page->windowGrid()->contextMenu()->isVisible());
    QCOMPARE(page->windowGrid()->activeVideo(), video);
    // Without a channel the menu offers full screen only.
    const QList<KTWidgetAction *> actions = page->windowGrid()->menuActions();
    for (int i = 0; i < 5; ++i)
        QVERIFY(!actions.at(i)->isEnabled());
    QVERIFY(actions.at(5)->isEnabled());
    // Closed by hand so that the pop-up does not stay open while the page is torn down.
    page->windowGrid()->contextMenu()->hide();
}

void tst_Widget_Playback_Grid::menuPlayAndStopActOnTheWindow()
{
    Widget_Playback *page = m_page.get();
    Widget_Playback_Video *video = page->playbackWindows().at(3);
    prepareWindow(page, video, false);
    video->setSelected(true);
    Widget_Playback_Videos *grid = page->windowGrid();
    // Created before the first trigger, since a spy records only what is emitted after it
    // connects.
    QSignalSpy reported(grid, &Widget_Playback_Videos::onVideoPlayStateChange);
    grid->prepareContextMenu();
    const QList<KTWidgetAction *> actions = grid->menuActions();

    actions.at(0)->trigger();
    QVERIFY(video->isPlaying());
    QCOMPARE(m_device->openCount(), 1);
    // The entries follow the playing state at once, without another prepareContextMenu().
    QVERIFY(!actions.at(0)->isEnabled());
    QVERIFY(actions.at(1)->isEnabled());

    actions.at(1)->trigger();
    QVERIFY(!video->isPlaying());
    QCOMPARE(m_device->openCount(), 0);
    QVERIFY(actions.at(0)->isEnabled());
    QCOMPARE(reported.count(), 2);
    QCOMPARE(reported.at(0).at(0).toBool(), true);
    QCOMPARE(reported.at(1).at(0).toBool(), false);
}

// Most rows differ from "records, not playing" or "playing" in a single condition, so a failing
// row points to the rule concerned.
void tst_Widget_Playback_Grid::contextMenuEnableRules_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("play");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("smart");
    QTest::addColumn<bool>("captureRight");
    QTest::addColumn<bool>("recordRight");
    // play, stop, snapshot, record, fisheye, full screen
    QTest::addColumn<QList<bool>>("enabled");
    // Both rights are granted here, which shows that rights enable nothing without a channel.
    QTest::newRow("no channel: full screen only")
        << false << false << false << false << false << true << true << QList<bool>{false, false, false, false, false, true};
    QTest::newRow("records, not playing")
        << true << false << false << false << false << true << true << QList<bool>{true, false, false, false, false, true};
    QTest::newRow("playing")
        << true << true << false << false << false << true << true << QList<bool>{false, true, true, true, true, true};
    QTest::newRow("playing, paused: no record")
        << true << true << true << false << false << true << true << QList<bool>{false, true, true, false, true, true};
    QTest::newRow("playing without capture right")
        << true << true << false << false << false << false << true << QList<bool>{false, true, false, true, true, true};
    QTest::newRow("playing without record right")
        << true << true << false << false << false << true << false << QList<bool>{false, true, true, false, true, true};
    // Synchronous mode takes away play, stop and fisheye for the single window, while snapshot and
    // record still follow its playing state.
    QTest::newRow("synchronous mode, playing")
        << true << true << false << true << false << true << true << QList<bool>{false, false, true, true, false, true};
    QTest::newRow("synchronous mode, not playing")
        << true << false << false << true << false << true << true << QList<bool>{false, false, false, false, false, true};
    // The only row in which full screen is disabled as well.
    QTest::newRow("smart search, playing")
        << true << true << false << false << true << true << true << QList<bool>{false, true, true, true, false, false};
}

void tst_Widget_Playback_Grid::contextMenuEnableRules()
{
    QFETCH(bool, bound);
    QFETCH(bool, play);
    QFETCH(bool, pause);
    QFETCH(bool, sync);
    QFETCH(bool, smart);
    QFETCH(bool, captureRight);
    QFETCH(bool, recordRight);
    QFETCH(QList<bool>, enabled);
    Widget_Playback *page = m_page.get();
    Widget_Playback_Video *video = page->playbackWindows().at(1);
    video->setSelected(true);
    if (bound) {
        prepareWindow(page, video, play, captureRight, recordRight);
    }
    // Pausing comes after prepareWindow() because it acts on running playback; each row that
    // pauses also plays.
    if (pause)
        video->setPlayOperation(QStringLiteral("pause"));
    QCOMPARE(video->isPaused(), pause);
    Widget_Playback_Videos *grid = page->windowGrid();
    // Both modes must be set before prepareContextMenu(), which works out the enabled entries from
    // the state it finds.
    grid->setSyncMode(sync);
    grid->setSmartSearch(smart);

    grid->prepareContextMenu();

    const QList<KTWidgetAction *> actions = grid->menuActions();
    QCOMPARE(actions.size(), 6);
    QList<bool> shown;
    for (KTWidgetAction *action : actions)
        shown << action->isEnabled();
    QCOMPARE(shown, enabled);
    QCOMPARE(actions.last()->rowWidget()->textLabel()->text(), LanguageTable::text(99));
    // Text 263 is the record entry's label while nothing is recorded;
    // menuToolEntriesActOnTheWindow() sees it turn to 272 during a recording.
    if (bound)
        QCOMPARE(actions.at(3)->rowWidget()->textLabel()->text(), LanguageTable::text(263));
    if (play)
        video->stopPlay();
}

// Full screen takes the grid out of the page's stack and makes it a window of its own while the
// page is hidden. Leaving must undo each part: parent, stack entry, current widget and the page's
// visibility.
void tst_Widget_Playback_Grid::escapeLeavesFullScreen()
{
    Widget_Playback *page = m_page.get();
    Widget_Playback_Videos *grid = page->windowGrid();
    QStackedWidget *stack = page->form()->m_pVideosStackedWidget;
    QCOMPARE(grid->parentWidget(), stack);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QSignalSpy left(grid, &Widget_Playback_Videos::exitFullscreen);

    page->FullScreen();
    // The page reports full screen although it is itself hidden; the grid is what is on display.
    QVERIFY(page->isFullScreen());
    QVERIFY(grid->isFullScreenShown());
    QVERIFY(grid->parentWidget() == nullptr);
    QVERIFY(grid->isWindow());
    QVERIFY(page->isHidden());
    grid->prepareContextMenu();
    QCOMPARE(grid->menuActions().last()->rowWidget()->textLabel()->text(), LanguageTable::text(205));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers synchronously, so the checks below need no waiting.
    QCoreApplication::sendEvent(grid, &escape);
    QVERIFY(escape.isAccepted());
    QCOMPARE(left.count(), 1);
    QVERIFY(!grid->isFullScreenShown());
    QCOMPARE(grid->parentWidget(), stack);
    QVERIFY(stack->indexOf(grid) >= 0);
    QVERIFY(!page->isHidden());
    QVERIFY(!page->isFullScreen());
    // Being in the stack is not enough: a QStackedWidget displays only its current widget, so the
    // grid must be made current again.
    QCOMPARE(stack->currentWidget(), static_cast<QWidget *>(grid));

    // The menu's entry goes both ways, and the page follows it.
    KTWidgetAction *entry = grid->menuActions().last();
    entry->trigger();
    QVERIFY(grid->isFullScreenShown());
    QVERIFY(page->isFullScreen());
    entry->trigger();
    QVERIFY(!grid->isFullScreenShown());
    QVERIFY(!page->isFullScreen());
    QCOMPARE(grid->parentWidget(), stack);

    // Any other key goes on to the page.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &other);
    // A key event is created as accepted, so this shows that the key was explicitly passed on and
    // not consumed.
    QVERIFY(!other.isAccepted());
}

void tst_Widget_Playback_Grid::layoutPopUpBesideTheLayoutButton()
{
    Widget_Playback *page = m_page.get();
    page->resize(1246, 572);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    SSToolButton *button = page->form()->m_pBtnLayoutMenu;
    QVERIFY(!button->isHidden());

    button->click();

    KTVideoScreenLayoutMenu *menu = nullptr;
    // The pop-up is a top-level widget that the page does not hand out, so it is looked up by
    // type, and only a visible one counts.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<KTVideoScreenLayoutMenu *>(widget)) {
            if (candidate->isVisible())
                menu = candidate;
        }
    }
    QVERIFY(menu != nullptr);
    const QPoint buttonTopLeft = button->mapToGlobal(QPoint(0, 0));
    // The window system may add a frame around the pop-up's content.
    const QMargins frame = menu->windowHandle() != nullptr ? menu->windowHandle()->frameMargins() : QMargins();
    // geometry() leaves out the window frame, so the left margin is taken off to get the outer
    // edge. The pop-up ends where the button begins: 200 wide beside a button at x 1000, it starts
    // at 800.
    QCOMPARE(menu->geometry().x() - frame.left() + menu->width(), buttonTopLeft.x());
    QCOMPARE(menu->geometry().y() - frame.top(), buttonTopLeft.y() - 150);

    // Emitted directly in place of a click on a layout. The page must both apply it and close the
    // pop-up.
    emit menu->currentIndexChanged(3);
    QCOMPARE(page->currentLayout(), 3);
    QVERIFY(!menu->isVisible());
}

void tst_Widget_Playback_Grid::fisheyeEntryOnlyWhereTheBrandOffersFisheye()
{
    QVERIFY(m_page->windowGrid()->menuActions().at(4)->isVisible());
    LocalConfig::instance()->fisheyeEnabled = false;
    // Built after the switch is turned off, because the page's own grid was made in init() with it
    // on.
    Widget_Playback_Videos plain;
    const QList<KTWidgetAction *> actions = plain.menuActions();
    QVERIFY(!actions.at(4)->isVisible());
    QCOMPARE(actions.at(0)->rowWidget()->textLabel()->text(), LanguageTable::text(827));
    QCOMPARE(actions.at(5)->rowWidget()->textLabel()->text(), LanguageTable::text(99));
    // A separator stands before full screen only.
    const QList<QAction *> entries = plain.contextMenu()->actions();
    // Six entries and one separator. The separator takes place 5, so full screen is entry 6 of the
    // menu but still index 5 of menuActions().
    QCOMPARE(entries.size(), 7);
    QVERIFY(entries.at(5)->isSeparator());
}

// The snapshot, record and fisheye entries reach the window the menu acts
// on; without one they do nothing.
void tst_Widget_Playback_Grid::menuToolEntriesActOnTheWindow()
{
    Widget_Playback *page = m_page.get();
    Widget_Playback_Video *video = page->playbackWindows().at(2);
    prepareWindow(page, video, true);
    Widget_Playback_Videos *grid = page->windowGrid();
    QSignalSpy fisheye(grid, &Widget_Playback_Videos::openFisheyeRequest);
    const QList<KTWidgetAction *> actions = grid->menuActions();

    // Clears the window that prepareWindow() left playing as a possible target, so the three
    // triggers have nothing to act on.
    grid->setActiveVideo(nullptr);
    for (int entry : {2, 3, 4})
        actions.at(entry)->trigger();
    QCOMPARE(m_device->recordStarts, 0);
    QCOMPARE(fisheye.count(), 0);

    grid->setActiveVideo(video);
    grid->prepareContextMenu();
    actions.at(2)->trigger();
    QTRY_COMPARE(m_device->captures.loadAcquire(), 1);

    actions.at(3)->trigger();
    QCOMPARE(m_device->recordStarts, 1);
    QVERIFY(video->isRecording());
    // The label changes with the recording itself, without the menu being prepared again.
    QCOMPARE(actions.at(3)->rowWidget()->textLabel()->text(), LanguageTable::text(272));
    actions.at(3)->trigger();
    QCOMPARE(m_device->recordStops, 1);
    QVERIFY(!video->isRecording());
    QCOMPARE(actions.at(3)->rowWidget()->textLabel()->text(), LanguageTable::text(263));

    actions.at(4)->trigger();
    QCOMPARE(fisheye.count(), 1);
    // Still 1 after the whole sequence, so neither the trigger without a window nor the fisheye
    // entry took a snapshot.
    QCOMPARE(m_device->captures.loadAcquire(), 1);
    video->stopPlay();
}

// Creates the QApplication that the widgets need and runs the slots. The class is declared in this
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(tst_Widget_Playback_Grid)
#include "tst_widget_playback_grid.moc"
