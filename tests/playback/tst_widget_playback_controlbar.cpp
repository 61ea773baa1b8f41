// The hover bar over the remote playback windows: when it shows and where,
// when it goes, which buttons it offers for the window under the pointer,
// what its buttons do, and that it holds at most one override cursor and
// gives it back.
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/alarmbarhook.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "playback/ktindexobject.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/devtime.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/video/widget_video_controlbar.h"
#include "widgets/video/widget_video_controlbar_menu.h"

#include "playbacktestdevice.h"
#include "support/basequeries.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFile>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tstcontrolbar {

// Links the recorder to its channels: bindRecorder() gets this id and both test channels carry it
// as m_deviceId, so the two places must keep the same value.
constexpr qulonglong recorderId = 52;

// The record plays of the page tests, with snapshots and local recordings
// that succeed and are counted.
class BarTestDevice : public PlaybackTestDevice
{
public:
    // Returns a copy taken under the mutex, so a test can count the requests while
    // capturePicture() may still be adding to the list.
    QList<QByteArray> captures()
    {
        QMutexLocker lock(&m_mutex);
        return m_captures;
    }
    int recordStarts = 0;

    // Keeps a deep copy of the request, because the caller's buffer need not outlive the call, and
    // reports success with 0.
    int capturePicture(void *, const char *json) override
    {
        QMutexLocker lock(&m_mutex);
        m_captures << QByteArray(json);
        return 0;
    }
    // Creates the file named in the request and writes a few bytes to it, so that a file exists at
    // the path where the caller expects its recording. The result is 0 even when the file cannot
    // be opened.
    int startLocalRecord(void *, const char *json) override
    {
        ++recordStarts;
        const QJsonObject request = QJsonDocument::fromJson(QByteArray(json)).object();
        QFile file(request.value(QStringLiteral("file name")).toString());
        if (file.open(QIODevice::WriteOnly))
            file.write("video");
        return 0;
    }
    int stopLocalRecord(void *) override { return 0; }

private:
    // Guards m_captures, which capturePicture() appends to and captures() copies.
    QMutex m_mutex;
    QList<QByteArray> m_captures;
};

// Pops every override entry and tells how many there were.
int popOverrideCursors()
{
    // Qt keeps override cursors on a stack and restoreOverrideCursor() removes one entry, so the
    // number of rounds is the depth: 0 for an empty stack, 1 for a single entry. The limit of 100
    // makes the loop end in any case. The stack is empty afterwards, which init() uses to start
    // from a known state.
    int depth = 0;
    while (QGuiApplication::overrideCursor() != nullptr && depth < 100) {
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}

} // namespace tstcontrolbar

// Runs each test on a new grid of two windows with one hover bar, built by init() and destroyed by
// cleanup(). The recorder, the device behind it, the two channels and the databases are made once
// and shared by the tests, so whatever a test changes on them has to be set back in init() or
// cleanup(). Tests send enter and leave events to a window and then look at the bar, the selected
// window and the application's override cursor.
class tst_WidgetPlaybackControlbar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void buttonsInBarOrder();
    void enterShowsTheBar_data();
    void enterShowsTheBar();
    void enterPlacesTheBarAlongTheBottom();
    void enterAnotherWindowMovesTheBar();
    void leaveKeepsTheBarOnlyOverTheWindow_data();
    void leaveKeepsTheBarOnlyOverTheWindow();
    void hideTick_data();
    void hideTick();
    void eventsWhileFilteringPassUntouched();
    void buttonStates_data();
    void buttonStates();
    void toolButtonsFollowTheWindowsTools();
    void overrideCursorStaysOneDeepAndIsGivenBack();
    void snapshotSelectsTheWindow();
    void recordButtonShowsTheRecording();
    void resizeAndHideOfTheWindow();
    void hideAndDismiss();

private:
    Widget_Playback_Video *playingWindow(int index, bool keep = true);
    void enter(Widget_Playback_Video *window, const QPoint &pos);
    void leave(Widget_Playback_Video *window, const QPoint &pointer);
    void setOperatorRights(bool capture, bool record);
    void setAdministrator();
    Widget_Video_Controlbar *bar() const { return m_bar->controlBar(); }
    SSToolButton *button(Widget_Playback_Controlbar::Button which) const { return m_bar->button(which); }

    // Declared first and therefore destroyed last, so the directory with the two databases is
    // removed after the other members are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // Owned by this class and deleted by hand in cleanupTestCase(), after the recorder that was
    // bound to it has been destroyed.
    tstcontrolbar::BarTestDevice *m_device = nullptr;
    QList<ktChannelData *> m_channels;
    std::unique_ptr<Widget_Playback_Videos> m_grid;
    std::unique_ptr<Widget_Playback_TimeCtrl> m_timeline;
    // A child of the grid, so it is valid from init() until cleanup() resets m_grid. bar() and
    // button() go through it and must not be called outside that time.
    Widget_Playback_Controlbar *m_bar = nullptr;
    QList<Widget_Playback_Video *> m_windows;
    // Shared by both windows. Its currentVideo is the selected window, which tests compare to see
    // whether a button of the bar selected the window under the pointer.
    KtIndexObject m_slot;
    // The answer the alarm bar hook gives: true lets the bar show, false keeps it hidden. The hook
    // reads it at each call, so a test can change it between two events.
    bool m_bandFree = true;
    // One entry for each call of the hook, holding y, right and height in that order.
    QList<QList<int>> m_asked;
};

void tst_WidgetPlaybackControlbar::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Checks the texts that buttonsInBarOrder() compares with the tool tips. Without this check a
    // table that failed to load could go unnoticed there, since an empty tool tip would equal an
    // empty text.
    for (int id : {30, 207, 318, 1455, 1827, 1828})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The function returns a reference, so the assignment sets the stored limit itself.
    getMaxPlaybackChannels() = 16;

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_device = new tstcontrolbar::BarTestDevice;
    playbacktest::bindRecorder(m_recorder.get(), tstcontrolbar::recorderId, m_device);
    // Makes the channels for the two windows. Number 0 gives id 700, channel number 0 and the name
    // "Door 1"; number 1 gives 701, 1 and "Door 2". They are children of the test object, which
    // frees them.
    for (int number = 0; number < 2; ++number) {
        auto *channel = new ktChannelData(this);
        channel->m_id = qulonglong(700 + number);
        channel->m_deviceId = tstcontrolbar::recorderId;
        channel->m_channelNo = qulonglong(number);
        channel->setName(QStringLiteral("Door %1").arg(number + 1));
        m_channels << channel;
    }
    setAdministrator();
}

void tst_WidgetPlaybackControlbar::init()
{
    // buttonStates() changes the login mode and these recorder fields, and they outlive a test.
    // Setting them here gives the next test or data row the state in which the bar offers its full
    // set of buttons.
    deviceLoginMode = 0;
    m_recorder->FactoryType = 0;
    m_recorder->m_IsHttps = 0;
    m_recorder->support_record_tag = true;
    m_bandFree = true;
    m_asked.clear();
    // The lambda captures this and is installed for the time of one test; cleanup() takes it out
    // again. It records the question before it answers, so a refused band also appears in m_asked.
    AlarmBarHook::set([this](int y, int right, int height) {
        m_asked << QList<int>{y, right, height};
        return m_bandFree;
    });
    // Drops entries that are already on the stack, so the count in cleanup() covers just the test
    // that ran in between.
    tstcontrolbar::popOverrideCursors();

    m_timeline = std::make_unique<Widget_Playback_TimeCtrl>();
    m_timeline->resize(1000, 135);
    m_grid = std::make_unique<Widget_Playback_Videos>();
    QGridLayout *layout = m_grid->gridLayout();
    QVERIFY(layout != nullptr);
    for (int i = 0; i < 2; ++i) {
        auto *window = new Widget_Playback_Video(m_grid.get(), &m_slot);
        // The index must match the first argument of addRecordSpan() in playingWindow(), which
        // places the recording on the timeline for this window.
        window->setWindowIndex(i);
        window->setTimeCtrl(m_timeline.get());
        layout->addWidget(window, 0, i);
        m_windows << window;
    }
    // The grid is the parent of the bar and destroys it. The bar sees the enter, leave, resize and
    // hide events of the windows as their event filter, so a window without the
    // installEventFilter() call below would not bring it up.
    m_bar = new Widget_Playback_Controlbar(m_grid.get());
    m_bar->setVideoGrid(m_grid.get());
    for (Widget_Playback_Video *window : qAsConst(m_windows))
        window->installEventFilter(m_bar);
    m_grid->setGeometry(50, 40, 800, 300);
    m_grid->show();
    // The tests map points to the screen and move the real pointer there, so the grid has to be on
    // the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Waits for the layout: 800 pixels shared by two columns put the second window at x = 400.
    // Tests rely on a window width of 400 from here on.
    QTRY_COMPARE(m_windows.at(1)->x(), 400);
}

void tst_WidgetPlaybackControlbar::cleanup()
{
    // Stops playback while the windows, the timeline and the device they use still exist.
    for (Widget_Playback_Video *window : qAsConst(m_windows))
        window->stopPlay();
    // The list does not own the windows. It is emptied before the grid destroys them, so it never
    // holds pointers to deleted windows.
    m_windows.clear();
    // The grid goes before the timeline, because its windows were given a plain pointer to the
    // timeline by setTimeCtrl().
    m_grid.reset();
    m_timeline.reset();
    // m_slot lives on into the next test, while the window it may point to has just been
    // destroyed.
    m_slot.currentVideo = nullptr;
    AlarmBarHook::clear();
    // The bar went with the grid and left no override cursor behind.
    QCOMPARE(tstcontrolbar::popOverrideCursors(), 0);
    // Undoes setOperatorRights(), so the next test starts with the administrator again.
    setAdministrator();
}

void tst_WidgetPlaybackControlbar::cleanupTestCase()
{
    playbacktest::unbindRecorder();
    // The recorder is null when initTestCase() ended before creating it. Otherwise its connection
    // is detached first, then the recorder is destroyed, and the device goes last.
    if (m_recorder != nullptr)
        m_recorder->m_conn = nullptr;
    m_recorder.reset();
    delete m_device;
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

// Gives the window a search over one day, a channel and one recording from 10:00 to 10:30, then
// starts it. The recording is put on the timeline before play(). The result is nullptr when play()
// fails, so callers check it. With keep set to false the window plays, yet entering it must not
// show the bar.
Widget_Playback_Video *tst_WidgetPlaybackControlbar::playingWindow(int index, bool keep)
{
    Widget_Playback_Video *window = m_windows.at(index);
    window->setPlaybackSpan(QStringLiteral("2026-01-02 00:00:00"), QStringLiteral("2026-01-02 23:59:59"),
                            QStringLiteral("main stream"), 4294967295LL);
    window->bindChannel(m_channels.at(index));
    RecordSpan span;
    span.record.begin = dateTimeTextToDevTime(QStringLiteral("2026-01-02 10:00:00"));
    span.record.end = dateTimeTextToDevTime(QStringLiteral("2026-01-02 10:30:00"));
    span.record.recordType = 1;
    m_timeline->addRecordSpan(index, span, 1);
    if (!window->play())
        return nullptr;
    // Set after play(), so the value asked for by the test is the one in force when the pointer
    // enters.
    window->setKeepChannel(keep);
    return window;
}

// Moves the real pointer before sending the event, because the bar ignores an enter when the
// pointer is not on that window. sendEvent() runs the event filter before it returns, so the
// caller can check the bar on the next line.
void tst_WidgetPlaybackControlbar::enter(Widget_Playback_Video *window, const QPoint &pos)
{
    const QPoint global = window->mapToGlobal(pos);
    QCursor::setPos(global);
    QEnterEvent event(pos, pos, global);
    QCoreApplication::sendEvent(window, &event);
}

// The pointer position is given in the window's coordinates and may lie outside it. A leave event
// carries no position, so the bar has to read the cursor, which must therefore be moved first.
void tst_WidgetPlaybackControlbar::leave(Widget_Playback_Video *window, const QPoint &pointer)
{
    QCursor::setPos(window->mapToGlobal(pointer));
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(window, &event);
}

// Makes a user of type 1 the current user and gives that user the same two rights on both
// channels. For example (false, true) forbids snapshots and allows recording. The rights are
// cached after setCurrentUser(), as that call returns the object that holds them.
void tst_WidgetPlaybackControlbar::setOperatorRights(bool capture, bool record)
{
    auto *user = new KTUser;
    user->ID = 31;
    user->Type = 1;
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    QVERIFY(rights != nullptr);
    for (const ktChannelData *channel : qAsConst(m_channels)) {
        auto *right = new KTChannelRight;
        right->init(31, qint64(channel->m_id));
        right->Capture = capture;
        right->Record = record;
        rights->cacheChannelRight(qint64(channel->m_id), right);
    }
}

void tst_WidgetPlaybackControlbar::setAdministrator()
{
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(admin) != nullptr);
}

// Snapshot, recording, zoom, quick tag, named tag and region cut, each a
// sprite of the skin with its tool tip.
void tst_WidgetPlaybackControlbar::buttonsInBarOrder()
{
    const QList<QPair<Widget_Playback_Controlbar::Button, int>> expected = {
        {Widget_Playback_Controlbar::Snapshot, 30}, {Widget_Playback_Controlbar::Record, 207},
        {Widget_Playback_Controlbar::Zoom, 318},    {Widget_Playback_Controlbar::QuickTag, 1827},
        {Widget_Playback_Controlbar::NamedTag, 1828}, {Widget_Playback_Controlbar::Region, 1455}};
    QCOMPARE(bar()->objectName(), QStringLiteral("previewControlBar"));
    QVERIFY(bar()->isHidden());
    // Looks at direct children only, so buttons nested deeper, such as those inside a menu, are
    // not counted. findChildren() returns them in child order, which is compared with the expected
    // order by index. The button that opens the menu is a direct child too and is taken out first.
    QList<QToolButton *> row = bar()->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    row.removeOne(bar()->menuButton());
    QCOMPARE(row.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SSToolButton *tool = button(expected.at(i).first);
        QCOMPARE(row.at(i), tool);
        QCOMPARE(tool->toolTip(), LanguageTable::text(expected.at(i).second));
        QVERIFY2(!tool->stateImage().isEmpty() && QFile::exists(tool->stateImage()), qPrintable(tool->stateImage()));
        QCOMPARE(tool->iconSize(), QSize(24, 24));
    }
    QVERIFY(button(Widget_Playback_Controlbar::Zoom)->isCheckable());
    QVERIFY(button(Widget_Playback_Controlbar::Region)->isCheckable());
    QVERIFY(!button(Widget_Playback_Controlbar::Snapshot)->isCheckable());
    // The timer already runs while the bar is still hidden; showing the bar is not what starts it.
    QVERIFY(m_bar->hideTimerForTest()->isActive());
    QCOMPARE(m_bar->hideTimerForTest()->interval(), 500);
}

void tst_WidgetPlaybackControlbar::enterShowsTheBar_data()
{
    QTest::addColumn<bool>("plays");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("smartSearch");
    QTest::addColumn<bool>("bandFree");
    QTest::addColumn<bool>("shown");
    QTest::newRow("playing window of a search") << true << true << false << true << true;
    QTest::newRow("playing window whose channel was not kept") << true << false << false << true << false;
    QTest::newRow("window that does not play") << false << true << false << true << false;
    QTest::newRow("smart-search mode") << true << true << true << true << false;
    QTest::newRow("band kept free by the main window") << true << true << false << false << false;
}

void tst_WidgetPlaybackControlbar::enterShowsTheBar()
{
    QFETCH(bool, plays);
    QFETCH(bool, kept);
    QFETCH(bool, smartSearch);
    QFETCH(bool, bandFree);
    QFETCH(bool, shown);
    Widget_Playback_Video *window = m_windows.at(0);
    if (plays)
        QVERIFY(playingWindow(0, kept) != nullptr);
    else
        window->setKeepChannel(kept);
    m_grid->setSmartSearch(smartSearch);
    m_bandFree = bandFree;
    enter(window, QPoint(100, 100));
    QCOMPARE(bar()->isVisible(), shown);
    // A window that carries no bar leaves the bar's state alone.
    QCOMPARE(m_bar->hoveredVideo() == window, plays && kept);
}

void tst_WidgetPlaybackControlbar::enterPlacesTheBarAlongTheBottom()
{
    // Uses the second window, whose left edge is not that of the grid, so a bar placed relative to
    // the grid would fail the test.
    Widget_Playback_Video *window = playingWindow(1);
    QVERIFY(window != nullptr);
    enter(window, QPoint(50, 50));
    QVERIFY(bar()->isVisible());
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    const int barHeight = bar()->height();
    // The bar leaves one pixel free on each side: a window 400 wide gets a bar 398 wide that
    // starts at x + 1. Its lower edge ends 2 pixels above the window's bottom.
    QCOMPARE(bar()->width(), window->width() - 2);
    QCOMPARE(bar()->pos(), QPoint(corner.x() + 1, corner.y() + window->height() - barHeight - 2));
    // The main window was asked about the band from the bar's top to the
    // window's right edge.
    QVERIFY(!m_asked.isEmpty());
    // The band asked about starts 2 pixels below the bar's actual top, because the 2 pixel gap at
    // the bottom is not part of the question.
    QCOMPARE(m_asked.constLast(),
             (QList<int>{corner.y() + window->height() - barHeight, corner.x() + window->width(), barHeight}));
}

void tst_WidgetPlaybackControlbar::enterAnotherWindowMovesTheBar()
{
    Widget_Playback_Video *first = playingWindow(0);
    Widget_Playback_Video *second = playingWindow(1);
    QVERIFY(first != nullptr && second != nullptr);
    enter(first, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    // No leave is sent to the first window, so the enter alone has to move the bar over.
    enter(second, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QCOMPARE(m_bar->hoveredVideo(), second);
    QCOMPARE(bar()->x(), second->mapToGlobal(QPoint(0, 0)).x() + 1);
    // An enter that arrives when the pointer is already on another window
    // does nothing.
    QEnterEvent stale(QPoint(100, 100), QPoint(100, 100), first->mapToGlobal(QPoint(100, 100)));
    // Sent directly and not through enter(), which would move the pointer onto the first window
    // and make the event a current one.
    QCoreApplication::sendEvent(first, &stale);
    QCOMPARE(m_bar->hoveredVideo(), second);
    QCOMPARE(bar()->x(), second->mapToGlobal(QPoint(0, 0)).x() + 1);
}

void tst_WidgetPlaybackControlbar::leaveKeepsTheBarOnlyOverTheWindow_data()
{
    // Where the pointer is when the window hears its leave, from the
    // window's bottom-right corner (width, height).
    QTest::addColumn<QPoint>("fromCorner");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on the bar") << QPoint(-200, -10) << true;
    // With a window 400 wide this is x = 397, and the next row is x = 398. The bar is kept at the
    // first and hidden at the second, which fixes the limit at the width minus 2.
    QTest::newRow("on the bar's last kept column") << QPoint(-3, -10) << true;
    QTest::newRow("within 2 pixels of the right edge") << QPoint(-2, -10) << false;
    QTest::newRow("on the bottom row") << QPoint(-200, -1) << false;
    // An offset of -400 is x = 0 only for a window 400 wide, which the test checks before it uses
    // the offsets.
    QTest::newRow("on the left column") << QPoint(-400, -10) << false;
    QTest::newRow("below the window") << QPoint(-200, 20) << false;
}

void tst_WidgetPlaybackControlbar::leaveKeepsTheBarOnlyOverTheWindow()
{
    QFETCH(QPoint, fromCorner);
    QFETCH(bool, kept);
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    QCOMPARE(window->width(), 400);
    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    leave(window, QPoint(window->width(), window->height()) + fromCorner);
    QCOMPARE(bar()->isVisible(), kept);
    // A leave hides the bar but does not forget the window. Forgetting it is left to hideTick().
    QCOMPARE(m_bar->hoveredVideo(), window);
}

void tst_WidgetPlaybackControlbar::hideTick_data()
{
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<bool>("menuOpen");
    QTest::addColumn<bool>("kept");
    QTest::newRow("pointer on the window") << "window" << false << true;
    QTest::newRow("pointer elsewhere") << "elsewhere" << false << false;
    QTest::newRow("pointer on the open overflow menu") << "menu" << true << true;
    QTest::newRow("menu open, pointer elsewhere") << "elsewhere" << true << false;
}

void tst_WidgetPlaybackControlbar::hideTick()
{
    QFETCH(QString, pointer);
    QFETCH(bool, menuOpen);
    QFETCH(bool, kept);
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    enter(window, QPoint(60, 100));
    QVERIFY(bar()->isVisible());
    if (menuOpen) {
        // A button that did not fit the bar, in the menu that hangs below it.
        auto *overflow = new QToolButton;
        overflow->setFixedSize(24, 24);
        bar()->menu()->setButtons({overflow}, {});
        bar()->showMenu();
        QVERIFY(bar()->isMenuShown());
        // Waits until the menu has its real size, since the pointer is placed by its geometry
        // below.
        QTRY_VERIFY(bar()->menuGeometry().height() > 10);
    }
    if (pointer == QLatin1String("window")) {
        QCursor::setPos(window->mapToGlobal(QPoint(50, 150)));
    } else if (pointer == QLatin1String("menu")) {
        // On the part of the menu that hangs below the window.
        const QRect menu = bar()->menuGeometry();
        QCursor::setPos(QPoint(menu.center().x(), menu.bottom() - 1));
        // Makes sure the pointer is off the window, so that only the menu can be the reason why
        // the bar stays.
        QVERIFY(!window->rect().contains(window->mapFromGlobal(QCursor::pos())));
    } else {
        // The point (900, 500) lies outside the grid of 800 by 300, and so outside both windows.
        QCursor::setPos(m_grid->mapToGlobal(QPoint(900, 500)));
    }

    // Called directly, so the test does not wait for the 500 ms timer.
    m_bar->hideTick();
    QCOMPARE(bar()->isVisible(), kept);
    QCOMPARE(m_bar->hoveredVideo() == window, kept);
    if (!kept)
        QVERIFY(!bar()->isMenuShown());
}

// Showing the bar over the window may make the window hear a leave and an
// enter of its own while the first enter is handled; those pass untouched.
void tst_WidgetPlaybackControlbar::eventsWhileFilteringPassUntouched()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    int nestedLeaves = 0;
    // The bar's first show sends a nested leave with the pointer off the window.
    QObject *watcher = bar();
    // The bar emits this signal while it is still handling the enter, which lets the test send a
    // leave from inside that handling. With the pointer off the window, that leave would hide the
    // bar if it were not passed through.
    QMetaObject::Connection nested = connect(bar(), &Widget_Video_Controlbar::updateBtnStatus, watcher, [&] {
        // Acts on the first emission and merely counts later ones, so the leave is sent once.
        if (nestedLeaves++ > 0)
            return;
        QCursor::setPos(m_grid->mapToGlobal(QPoint(900, 500)));
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(window, &event);
        // Puts the pointer back on the window, so the rest of the enter finds it where it was.
        QCursor::setPos(window->mapToGlobal(QPoint(100, 100)));
    });
    enter(window, QPoint(100, 100));
    // The lambda refers to local variables of this test and must not run after they are gone.
    disconnect(nested);
    // Proves that the nested leave was really sent; without it the checks below would pass without
    // testing anything.
    QVERIFY(nestedLeaves > 0);
    QVERIFY(bar()->isVisible());
    QCOMPARE(m_bar->hoveredVideo(), window);
}

void tst_WidgetPlaybackControlbar::buttonStates_data()
{
    QTest::addColumn<int>("rights");     // 0 administrator, 1 no Capture, 2 no Record
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("httpMode");
    QTest::addColumn<bool>("recordTag");
    QTest::addColumn<int>("vendor");
    // Snapshot enabled, record enabled, zoom shown, tags shown.
    QTest::addColumn<QString>("expected");
    // The expected text has one place for each button or pair, with a dash for one that is
    // disabled or hidden. "- R Z T" means snapshot disabled, record enabled, zoom and tags shown.
    QTest::newRow("administrator, maker's recorder with tags") << 0 << false << 0 << 0 << true << 0 << "S R Z T";
    QTest::newRow("no Capture right: snapshot disabled") << 1 << false << 0 << 0 << true << 0 << "- R Z T";
    QTest::newRow("no Record right: record disabled") << 2 << false << 0 << 0 << true << 0 << "S - Z T";
    QTest::newRow("paused window: record disabled") << 0 << true << 0 << 0 << true << 0 << "S - Z T";
    QTest::newRow("device-login mode: no tags") << 0 << false << 1 << 0 << true << 0 << "S R Z -";
    QTest::newRow("device without HTTP interface: no tags") << 0 << false << 0 << 2 << true << 0 << "S R Z -";
    QTest::newRow("device without record tags: no tags") << 0 << false << 0 << 1 << false << 0 << "S R Z -";
    QTest::newRow("Hikvision recorder: no zoom") << 0 << false << 0 << 0 << true << 1 << "S R - T";
    QTest::newRow("Dahua recorder: no zoom") << 0 << false << 0 << 0 << true << 2 << "S R - T";
    QTest::newRow("ONVIF camera: zoom") << 0 << false << 0 << 0 << true << 3 << "S R Z T";
}

void tst_WidgetPlaybackControlbar::buttonStates()
{
    QFETCH(int, rights);
    QFETCH(bool, paused);
    QFETCH(int, loginMode);
    QFETCH(int, httpMode);
    QFETCH(bool, recordTag);
    QFETCH(int, vendor);
    QFETCH(QString, expected);
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    // The value 0 leaves the administrator in place that was set before the test.
    if (rights == 1)
        setOperatorRights(false, true);
    else if (rights == 2)
        setOperatorRights(true, false);
    window->setPaused(paused);
    // The bar works out its buttons when the pointer enters, so these values have to be set before
    // enter().
    deviceLoginMode = loginMode;
    m_recorder->m_IsHttps = httpMode;
    m_recorder->support_record_tag = recordTag;
    m_recorder->FactoryType = vendor;

    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    using B = Widget_Playback_Controlbar;
    // Snapshot and record stay in the bar and are disabled, while zoom and the tags are hidden,
    // hence the two kinds of question. isVisibleTo(bar()) tells whether the button itself is
    // hidden, whatever the state of the bar's own parents.
    const QString shown = QStringList{button(B::Snapshot)->isEnabled() ? "S" : "-",
                                      button(B::Record)->isEnabled() ? "R" : "-",
                                      button(B::Zoom)->isVisibleTo(bar()) ? "Z" : "-",
                                      button(B::QuickTag)->isVisibleTo(bar()) ? "T" : "-"}
                              .join(QLatin1Char(' '));
    QCOMPARE(shown, expected);
    // Both tag buttons come and go together.
    QCOMPARE(button(B::NamedTag)->isVisibleTo(bar()), button(B::QuickTag)->isVisibleTo(bar()));
}

// The zoom and region buttons switch the hovered window's tools, select it
// first, and are checked exactly while its tool is on.
void tst_WidgetPlaybackControlbar::toolButtonsFollowTheWindowsTools()
{
    Widget_Playback_Video *other = playingWindow(1);
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr && other != nullptr);
    // Selects the other window first, so that a change of currentVideo can come only from the
    // click.
    other->setSelected(true);
    enter(window, QPoint(100, 100));
    using B = Widget_Playback_Controlbar;

    button(B::Zoom)->click();
    QCOMPARE(m_slot.currentVideo, window);
    QVERIFY(window->isZoomMode());
    QVERIFY(button(B::Zoom)->isChecked());
    QVERIFY(!button(B::Region)->isChecked());

    // The region tool ends the zoom.
    button(B::Region)->click();
    QVERIFY(window->isRegionMode());
    QVERIFY(!window->isZoomMode());
    QVERIFY(button(B::Region)->isChecked());
    QVERIFY(!button(B::Zoom)->isChecked());

    button(B::Region)->click();
    QVERIFY(!window->isRegionMode());
    QVERIFY(!button(B::Region)->isChecked());

    // A stopped window leaves no zoom to switch.
    window->stopPlay();
    // No enter follows the stop, so the test refreshes the buttons itself.
    m_bar->refreshButtons(window);
    QVERIFY(!button(B::Zoom)->isEnabled());
    QVERIFY(!button(B::Snapshot)->isEnabled());
    QVERIFY(!button(B::Record)->isEnabled());
}

// Every enter, refresh and hide used to push another override cursor that
// nobody popped: now one entry at most, changed in place, and none once the
// tools are off or the bar is gone.
void tst_WidgetPlaybackControlbar::overrideCursorStaysOneDeepAndIsGivenBack()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    enter(window, QPoint(100, 100));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // Switched on at the window and not through the bar's button, so the bar has to pick the state
    // up from the window.
    window->toggleDigitalZoom();
    QVERIFY(window->isZoomMode());
    // Each round goes through four calls that could push a cursor. The leave at (200, 290) is
    // still over the window, so the bar stays and the cursor is not given back in between.
    for (int round = 0; round < 5; ++round) {
        leave(window, QPoint(200, 290));
        enter(window, QPoint(100, 100));
        m_bar->updateButtonStatus();
        m_bar->refreshButtons(window);
    }
    QVERIFY(m_bar->holdsOverrideCursor());
    const QCursor *zoomCursor = QGuiApplication::overrideCursor();
    QVERIFY(zoomCursor != nullptr);
    QCOMPARE(zoomCursor->shape(), Qt::BitmapCursor);
    // Counting also empties the stack without telling the bar. The refresh that follows must
    // therefore notice that its entry is gone and set it again.
    QCOMPARE(tstcontrolbar::popOverrideCursors(), 1);
    m_bar->refreshButtons(window);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);

    // The region tool changes the one entry in place.
    window->toggleRegionSnapshot();
    m_bar->refreshButtons(window);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);

    // Leaving the window hides the bar and gives the cursor back.
    leave(window, QPoint(200, 400));
    QVERIFY(!bar()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(!m_bar->holdsOverrideCursor());

    // With the tool on again, the hide tick gives it back as well.
    enter(window, QPoint(100, 100));
    // The region tool stayed on while the pointer was away, so entering the window sets the cursor
    // again.
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCursor::setPos(m_grid->mapToGlobal(QPoint(900, 500)));
    m_bar->hideTick();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // In smart-search mode the row stays away, and the cursor a refresh set
    // goes when the pointer leaves.
    m_grid->setSmartSearch(true);
    enter(window, QPoint(100, 100));
    QVERIFY(!bar()->isVisible());
    leave(window, QPoint(200, 400));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    m_grid->setSmartSearch(false);

    // And a window whose tools are off holds none.
    window->toggleRegionSnapshot();
    QVERIFY(!window->isRegionMode());
    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void tst_WidgetPlaybackControlbar::snapshotSelectsTheWindow()
{
    Widget_Playback_Video *other = playingWindow(1);
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr && other != nullptr);
    other->setSelected(true);
    enter(window, QPoint(100, 100));
    // The device is shared by the tests and its list is not cleared, so the test compares with the
    // count before the click.
    const int before = m_device->captures().size();
    button(Widget_Playback_Controlbar::Snapshot)->click();
    QCOMPARE(m_slot.currentVideo, window);
    // The request may reach the device some time after click() returns, so the count is polled.
    QTRY_COMPARE(m_device->captures().size(), before + 1);

    // Without a hovered window the buttons do nothing.
    QCursor::setPos(m_grid->mapToGlobal(QPoint(900, 500)));
    m_bar->hideTick();
    QVERIFY(m_bar->hoveredVideo() == nullptr);
    // With the other window selected, a click that still acted on the first window would show up
    // as a changed currentVideo.
    other->setSelected(true);
    button(Widget_Playback_Controlbar::Snapshot)->click();
    QCOMPARE(m_slot.currentVideo, other);
}

void tst_WidgetPlaybackControlbar::recordButtonShowsTheRecording()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    enter(window, QPoint(100, 100));
    SSToolButton *record = button(Widget_Playback_Controlbar::Record);
    // Compares the end of the path, so the folder of the skin does not matter.
    QVERIFY(record->stateImage().endsWith(QLatin1String("Controlbar_record.svg")));
    record->click();
    QVERIFY(window->isRecording());
    QCOMPARE(m_slot.currentVideo, window);
    QVERIFY(record->stateImage().endsWith(QLatin1String("Controlbar_recording.svg")));
    record->click();
    QVERIFY(!window->isRecording());
    QVERIFY(record->stateImage().endsWith(QLatin1String("Controlbar_record.svg")));

    // The page sets it for a window that records while the grid is full screen.
    m_bar->setRecordIcon(true);
    // The window is not recording at this point: setRecordIcon() changes the picture without
    // starting anything.
    QVERIFY(record->stateImage().endsWith(QLatin1String("Controlbar_recording.svg")));
    m_bar->setRecordIcon(false);
    QVERIFY(record->stateImage().endsWith(QLatin1String("Controlbar_record.svg")));
}

void tst_WidgetPlaybackControlbar::resizeAndHideOfTheWindow()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());

    // The grid grows: the bar follows the window's new bottom and width.
    m_grid->resize(1000, 400);
    // The layout runs after resize() returns, so the sizes are polled: 1000 pixels for two columns
    // give 500, and the bar is 2 pixels narrower, 498.
    QTRY_COMPARE(window->width(), 500);
    QTRY_COMPARE(bar()->width(), 498);
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    QCOMPARE(bar()->y(), corner.y() + window->height() - bar()->height() - 2);
    QVERIFY(bar()->isVisible());

    // A resize into the band the main window keeps free hides it.
    m_bandFree = false;
    m_grid->resize(900, 380);
    QTRY_COMPARE(window->width(), 450);
    QVERIFY(!bar()->isVisible());

    // A window stopped under the bar gets no bar back when the grid moves
    // the windows again.
    m_bandFree = true;
    Widget_Playback_Video *other = playingWindow(1);
    QVERIFY(other != nullptr);
    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    window->stopPlay();
    m_bar->hideBar();
    m_grid->resize(1000, 400);
    // Waits on the other window's width, 1000 / 2 = 500, as the sign that the layout has moved the
    // windows.
    QTRY_COMPARE(other->width(), 500);
    QVERIFY(!bar()->isVisible());
    // Playback has to run again, because a window that does not play gets no bar from the enter
    // below.
    QVERIFY(window->play());

    // Hiding the window hides the bar and its menu.
    m_bandFree = true;
    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    bar()->showMenu();
    window->hide();
    QVERIFY(!bar()->isVisible());
    QVERIFY(!bar()->isMenuShown());
}

void tst_WidgetPlaybackControlbar::hideAndDismiss()
{
    Widget_Playback_Video *window = playingWindow(0);
    QVERIFY(window != nullptr);
    // Zoom is on before the enter, so showing the bar also sets the override cursor whose return
    // is checked below.
    window->toggleDigitalZoom();
    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    m_bar->hideBar();
    QVERIFY(!bar()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // A new leave and enter bring the bar and its cursor back, so dismissBar() starts from the
    // same state as hideBar() did.
    leave(window, QPoint(200, 400));
    enter(window, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    m_bar->dismissBar();
    QVERIFY(!bar()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

// Creates the application object and runs the private slots. The class with Q_OBJECT is defined in
// this source file, so its moc output is included at the end, after the class is complete.
QTEST_MAIN(tst_WidgetPlaybackControlbar)
#include "tst_widget_playback_controlbar.moc"
