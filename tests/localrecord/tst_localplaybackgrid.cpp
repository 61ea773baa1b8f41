// The grid of local playback panes, its hover bar and the fisheye window, with
// the player in process: the grid's menu for the current pane, full screen and
// Escape, the signals it reports; the bar over the playing pane under the
// pointer, its buttons and cursor; the fisheye window taking over a pane's
// files, its buttons, mode chooser and timeline, and handing the pane back.
// This executable defines the maker's player entries itself; the client
// library binds to them.
#include "comm/deviceiteminfo.h"
#include "core/alarmbarhook.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/widget_localplayback_controlbar.h"
#include "localrecord/playback/widget_localplayback_fisheye.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "localrecord/playback/widget_localplayback_videos.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"
#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ssradiobutton.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/video/ktfisheyemodewidget.h"
#include "widgets/video/ktwidgetaction.h"
#include "widgets/video/ktwidgetactionwidget.h"
#include "widgets/video/widget_video_controlbar.h"
#include "widgets/video/widget_video_controlbar_menu.h"

#include "support/basequeries.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace localgrid {

// The device, the channels and the records all carry this id, so findRecorder() can lead from a
// channel to the device.
constexpr qulonglong kRecorderId = 61;
// Lies 30 seconds into the second of the two records that preparePane() makes, which starts at
// 10:15:00.
const char kPlayedTime[] = "2024-03-05 10:15:30";

// What reached the player: entry name and its text.
struct PlayerCall
{
    QString entry;
    QByteArray text;
};

// Guards both the call list and the result below. It is not recursive, so a function must not call
// note() while holding it.
QMutex g_mutex;
QVector<PlayerCall> g_calls;
// What setOperation() answers; the speed test sets -1 to have a step refused. resetPlayer() puts
// it back to 0.
int g_operationResult = 0;

// Returns the given result, so an entry can record its call and answer in one expression. A null
// text is stored as an empty one.
int note(const char *entry, const char *text = nullptr, int result = 0)
{
    QMutexLocker lock(&g_mutex);
    g_calls.append({QString::fromLatin1(entry), QByteArray(text != nullptr ? text : "")});
    return result;
}

// Returns a copy in call order, so the caller can look through it without holding the lock.
QVector<PlayerCall> callsOf(const char *entry)
{
    QMutexLocker lock(&g_mutex);
    QVector<PlayerCall> found;
    for (const PlayerCall &call : qAsConst(g_calls)) {
        if (call.entry == QLatin1String(entry))
            found << call;
    }
    return found;
}

// Tests also call this halfway through, so that later counts cover only the calls made from that
// point on.
void resetPlayer()
{
    QMutexLocker lock(&g_mutex);
    g_calls.clear();
    g_operationResult = 0;
}

// A playback of the maker's player over local files.
class FakePlayer : public base_instance
{
public:
    FakePlayer()
        : base_instance(nullptr, 0, "local playback")
    {
    }
    int32_t stop() override { return note("stop"); }
    int32_t setOperation(const char *json) override
    {
        int result = 0;
        {
            // The result is read in a block of its own because note() locks the same mutex;
            // holding it across that call would deadlock.
            QMutexLocker lock(&g_mutex);
            result = g_operationResult;
        }
        return note("setOperation", json, result);
    }
    int32_t seekTime(const char *text) override { return note("seekTime", text); }
};

QString operationOf(const PlayerCall &call)
{
    // Text that is not a JSON object, or has no such key, gives an empty string.
    return QJsonDocument::fromJson(call.text).object().value(QStringLiteral("operation type")).toString();
}

// Returns a reference to the static pointer, so the fixture can set and clear it by assignment.
// The device itself belongs to m_device.
DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *device = nullptr;
    return device;
}

// A plain function, as the channel's device lookup takes a function pointer. It gives null for
// another id and also once the fixture has cleared the recorder.
DeviceIteminfo *findRecorder(qulonglong id)
{
    return recorder() != nullptr && recorder()->ID == id ? recorder() : nullptr;
}

// Takes entries off the application's cursor stack and returns how many there were. init() uses it
// to start from an empty stack, cleanup() to check that a test left none; the limit of 100 keeps
// the loop finite.
int popOverrideCursors()
{
    int depth = 0;
    while (QGuiApplication::overrideCursor() != nullptr && depth < 100) {
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}

} // namespace localgrid

extern "C" {

void *wrapperOpenLocalPlayback(const LocalPlaybackRecord *record)
{
    localgrid::note("open", record != nullptr ? record->request : nullptr);
    // The handle is cast to base_instance before it becomes a void pointer, so it holds the
    // address of the base part, which is what a cast back to base_instance expects.
    return static_cast<base_instance *>(new localgrid::FakePlayer);
}
// The entries below record their call and answer 0, whichever player they are called for. The
// handle is not recorded, so a test cannot tell from the list which pane made a call.
int32_t wrapperOpenSound(void *) { return localgrid::note("openSound"); }
int32_t wrapperCloseSound(void *) { return localgrid::note("closeSound"); }
int32_t wrapperSetPlayVolume(void *, int32_t) { return localgrid::note("setVolume"); }
int32_t wrapperCapturePicture(void *, const char *json) { return localgrid::note("capture", json); }
int32_t wrapperStartLocalRecord(void *, const char *json) { return localgrid::note("startRecord", json); }
int32_t wrapperStopLocalRecord(void *, RecordInfo *) { return localgrid::note("stopRecord"); }
int32_t wrapperSetViewArea(void *, const ViewArea *) { return localgrid::note("viewArea"); }
int32_t wrapperSetFishMode(void *, int32_t mode)
{
    // The temporary byte array lives until the end of the whole expression, and note() copies the
    // text before that.
    return localgrid::note("fishMode", QByteArray::number(mode).constData());
}
int32_t wrapperFishMouseControl(void *, const char *json) { return localgrid::note("fishMouse", json); }
int32_t wrapperGetPlayedTimeText(void *, char *buffer, int32_t size)
{
    // sizeof counts the terminating zero, 20 bytes in all, and the buffer must be larger than
    // that, so the copy below stays inside it.
    if (buffer == nullptr || size <= int32_t(sizeof localgrid::kPlayedTime))
        return -1;
    std::strcpy(buffer, localgrid::kPlayedTime);
    return 0;
}

} // extern "C"

// The grid, panes, bar and fisheye window are the real classes; only the player behind them is
// replaced, by FakePlayer and the entries above. Tests send events or clicks to the widgets and
// then check both their state and the calls that reached the player.
class tst_LocalPlaybackGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The grid.
    void menuEntriesInOrder_data();
    void menuEntriesInOrder();
    void menuForTheCurrentPane_data();
    void menuForTheCurrentPane();
    void rightClickOpensTheMenuBesideThePointer();
    void menuActionsReachThePane();
    void menuWithoutCurrentPaneDoesNothing();
    void fullScreenAndEscape();
    void fullScreenWithoutStackDoesNothing();

    // The hover bar.
    void barButtonsInOrder();
    void barShowsOverPlayingPaneWithSpans_data();
    void barShowsOverPlayingPaneWithSpans();
    void barSitsAlongThePanesBottom();
    void barFollowsThePointerToAnotherPane();
    void leaveKeepsTheBarOnlyOverThePane_data();
    void leaveKeepsTheBarOnlyOverThePane();
    void hideTick_data();
    void hideTick();
    void barButtonStates_data();
    void barButtonStates();
    void barButtonsReachThePane();
    void noOverrideCursorLeftBehind();

    // The fisheye window.
    void fisheyeForm();
    void speedPictures_data();
    void speedPictures();
    void openForPaneTakesThePanesFiles();
    void fisheyePlayButton();
    void fisheyeSpeedButtons_data();
    void fisheyeSpeedButtons();
    void fisheyeSoundRecordAndCapture();
    void fisheyeModeFollowsTheChooser();
    void timelinePickSeeksThePane();
    void leavingHandsThePaneBack();
    void reenteringFromAnotherPane();

private:
    ktChannelData *addChannel(int number);
    // A pane of the grid with a channel and two complete records of the day;
    // drawn on its row when asked, playing when asked.
    Widget_LocalPlayback_Video *preparePane(int index, bool drawn, bool play);
    void setOperatorRights(bool capture, bool record);
    void setAdministrator();
    void enter(Widget_LocalPlayback_Video *pane, const QPoint &pos);
    void leave(Widget_LocalPlayback_Video *pane, const QPoint &pointer);
    QString enabledPattern() const;
    // m_bar is the object that watches the panes and decides; this is the widget it shows and
    // hides.
    Widget_Video_Controlbar *bar() const { return m_bar->controlBar(); }
    SSToolButton *fisheyeButton(const char *name) const;
    QString imageOf(const char *name) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The channels hold only the device's id and reach the device through the lookup, so it must
    // live as long as that lookup is set.
    std::unique_ptr<DeviceIteminfo> m_device;
    QList<ktChannelData *> m_channels;
    // Owns the stack, the grid and, through the grid, the panes and the bar. The raw pointers
    // below are valid only between init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    QStackedWidget *m_stack = nullptr;
    Widget_LocalPlayback_Videos *m_grid = nullptr;
    Widget_LocalPlayback_Controlbar *m_bar = nullptr;
    std::unique_ptr<Widget_LocalPlayback_TimeCtrl> m_timeline;
    std::unique_ptr<Widget_LocalPlayback_Fisheye> m_fisheye;
    QList<Widget_LocalPlayback_Video *> m_panes;
    // Shared by all panes of the grid, which are given its address; the pane selected last is in
    // currentPane.
    KtLocalIndexObject m_slot;
    // The answer the alarm bar hook gives when the bar asks for its strip of the screen; false
    // means the strip must stay free.
    bool m_bandFree = true;
};

void tst_LocalPlaybackGrid::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Tooltips and menu texts are later compared with the same table, so an empty entry on both
    // sides would count as equal.
    for (int id : {827, 828, 30, 207, 263, 272, 88, 99, 205, 318, 193, 178, 269, 249, 82, 247, 222, 256})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    QVERIFY(m_dir.isValid());
    // The SQLCipher driver is registered first, ahead of the databases being started. They are
    // created in the temporary folder from templates, so a run does not touch stored data.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // One timeline row per pane of the page.
    getMaxPlaybackChannels() = 16;

    m_device = std::make_unique<DeviceIteminfo>(false);
    m_device->ID = localgrid::kRecorderId;
    m_device->FactoryType = 0;
    localgrid::recorder() = m_device.get();
    ktChannelData::setDeviceLookup(&localgrid::findRecorder);
    // One channel for each of the two panes that init() builds; preparePane() uses one index for
    // both.
    for (int number = 0; number < 2; ++number)
        addChannel(number);
}

void tst_LocalPlaybackGrid::init()
{
    localgrid::resetPlayer();
    // Drops cursors left by a test that failed halfway, so that they are not counted against the
    // next one.
    localgrid::popOverrideCursors();
    // Every test starts with full rights, brand 0 and the fisheye tools on, since some tests
    // change these shared settings and do not put them back.
    setAdministrator();
    m_device->FactoryType = 0;
    LocalConfig::instance()->fisheyeEnabled = true;
    m_bandFree = true;
    // The lambda reads m_bandFree at each call, so a test changes the answer by setting the
    // member, without installing a new hook.
    AlarmBarHook::set([this](int, int, int) { return m_bandFree; });

    // The page's stacked area in its main window, holding the grid.
    m_window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(m_window.get());
    m_stack = new QStackedWidget(m_window.get());
    column->addWidget(m_stack);
    m_grid = new Widget_LocalPlayback_Videos;
    m_stack->addWidget(m_grid);
    m_timeline = std::make_unique<Widget_LocalPlayback_TimeCtrl>();
    m_timeline->resize(1000, 130);
    auto *layout = qobject_cast<QGridLayout *>(m_grid->layout());
    QVERIFY(layout != nullptr);
    for (int i = 0; i < 2; ++i) {
        // Both panes get the same selection slot and the same timeline; their window index tells
        // their rows apart.
        auto *pane = new Widget_LocalPlayback_Video(m_grid, &m_slot);
        pane->setWindowIndex(i);
        pane->setTimeCtrl(m_timeline.get());
        layout->addWidget(pane, 0, i);
        m_panes << pane;
    }
    m_bar = new Widget_LocalPlayback_Controlbar(m_grid);
    m_bar->setGrid(m_grid);
    // The bar learns of enter, leave and resize through this filter, so the tests can drive it by
    // sending such events to a pane.
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
        pane->installEventFilter(m_bar);
    // The window is 800 by 300, so a point at (900, 500) from the grid's corner lies outside both
    // panes. The tests use it as "elsewhere".
    m_window->setGeometry(40, 30, 800, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Waits until the layout has placed the second pane beside the first; before that, positions
    // worked out from the panes would be wrong.
    QTRY_VERIFY(m_panes.at(1)->x() > 300);
}

void tst_LocalPlaybackGrid::cleanup()
{
    // The fisheye window goes first because its pane borrows the records of a pane in the grid.
    m_fisheye.reset();
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
        pane->stopPlayback();
    m_panes.clear();
    // A grid left full screen has no parent: it goes on its own.
    if (m_grid != nullptr && m_grid->parentWidget() == nullptr)
        delete m_grid;
    // The grid, the panes and the bar go with the window or, after a full-screen test, with the
    // grid itself; the pointers are cleared so that none is used after that.
    m_grid = nullptr;
    m_bar = nullptr;
    m_window.reset();
    // The timeline has no parent and the panes hold a pointer to it, so it is freed after the
    // window that owns them.
    m_timeline.reset();
    m_slot.currentPane = nullptr;
    // Removes a hook that may refer to this fixture or, in the test of the bar's position, to a
    // local list.
    AlarmBarHook::clear();
    // Neither the panes nor the bar nor the window left an override cursor.
    QCOMPARE(localgrid::popOverrideCursors(), 0);
}

void tst_LocalPlaybackGrid::cleanupTestCase()
{
    // The lookup and the recorder pointer are cleared before the channels and the device are
    // deleted, so no lookup can return a freed device.
    ktChannelData::setDeviceLookup(nullptr);
    localgrid::recorder() = nullptr;
    qDeleteAll(m_channels);
    m_channels.clear();
    m_device.reset();
    // The user is withdrawn while the locator still exists, and only then is the locator freed.
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

ktChannelData *tst_LocalPlaybackGrid::addChannel(int number)
{
    auto *channel = new ktChannelData;
    // The channels get ids 800 and 801, numbers 0 and 1, and the names "Gate 1" and "Gate 2".
    channel->m_id = qulonglong(800 + number);
    channel->m_deviceId = localgrid::kRecorderId;
    channel->m_channelNo = qulonglong(number);
    channel->setName(QStringLiteral("Gate %1").arg(number + 1));
    m_channels << channel;
    return channel;
}

// Sets a pane up in the order the page would: channel, search range, records, then the spans and
// the playback if asked. It returns null if playback did not start, so callers that ask for it
// check the result.
Widget_LocalPlayback_Video *tst_LocalPlaybackGrid::preparePane(int index, bool drawn, bool play)
{
    Widget_LocalPlayback_Video *pane = m_panes.at(index);
    pane->setChannel(m_channels.at(index));
    const QDate day(2024, 3, 5);
    pane->setSearchRange(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)));
    for (int part = 0; part < 2; ++part) {
        auto *record = new KTLocalRecordFileInfo;
        record->GroupDevId = localgrid::kRecorderId;
        record->ChannelId = m_channels.at(index)->m_id;
        // No file is created at this path: the player is a fake and takes the list as it is.
        record->filePath = m_dir.filePath(QStringLiteral("%1_%2.rf").arg(index).arg(part));
        // The first record runs from 10:00:00 to 10:14:59 and the second from 10:15:00 to
        // 10:29:59, so they follow each other without a gap.
        record->StartTime = QDateTime(day, QTime(10, 15 * part));
        record->EndTime = QDateTime(day, QTime(10, 15 * part + 14, 59));
        // Only complete records become spans on the timeline; the last test clears this flag to
        // get one span from two records.
        record->complete = true;
        pane->fileList().append(record);
    }
    if (drawn)
        pane->repairToUISlot();
    if (play) {
        pane->openPlayback(false);
        if (!pane->isPlaying())
            return nullptr;
        // Makes the pane read the played time from the player, kPlayedTime here. The saved time
        // that the fisheye tests expect comes from it.
        pane->updatePlayedTime();
    }
    return pane;
}

// Makes an ordinary user the current one and gives the same two rights on both channels. A failed
// check here returns from this helper only, not from the test.
void tst_LocalPlaybackGrid::setOperatorRights(bool capture, bool record)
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
        // The right goes straight into the user's cache, so no row has to be written to the
        // database.
        rights->cacheChannelRight(qint64(channel->m_id), right);
    }
}

void tst_LocalPlaybackGrid::setAdministrator()
{
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(admin) != nullptr);
}

void tst_LocalPlaybackGrid::enter(Widget_LocalPlayback_Video *pane, const QPoint &pos)
{
    const QPoint global = pane->mapToGlobal(pos);
    // The real pointer moves as well as the event being sent, because the bar ignores an enter
    // whose pane is not under the pointer.
    QCursor::setPos(global);
    QEnterEvent event(pos, pos, global);
    // sendEvent() runs the bar's filter and returns only when it is done, so tests can check the
    // bar at once.
    QCoreApplication::sendEvent(pane, &event);
}

void tst_LocalPlaybackGrid::leave(Widget_LocalPlayback_Video *pane, const QPoint &pointer)
{
    // A leave event carries no position, so the bar has to ask where the pointer is. The point is
    // relative to the pane and may lie outside it.
    QCursor::setPos(pane->mapToGlobal(pointer));
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(pane, &event);
}

// "P S N R F U": play, stop, snapshot, record, fisheye, full screen, "-" where
// the entry is disabled.
QString tst_LocalPlaybackGrid::enabledPattern() const
{
    // The letters stand in the order of menuActions(). A playing pane with all rights reads "- S N
    // R F U": everything but play is enabled.
    const QString letters = QStringLiteral("PSNRFU");
    QStringList shown;
    const QList<KTWidgetAction *> actions = m_grid->menuActions();
    for (int i = 0; i < actions.size(); ++i)
        shown << (actions.at(i)->isEnabled() ? QString(letters.at(i)) : QStringLiteral("-"));
    return shown.join(QLatin1Char(' '));
}

SSToolButton *tst_LocalPlaybackGrid::fisheyeButton(const char *name) const
{
    // Finds a button by its object name and gives null if there is none; m_fisheye must have been
    // made before.
    return m_fisheye->findChild<SSToolButton *>(QLatin1String(name));
}

QString tst_LocalPlaybackGrid::imageOf(const char *name) const
{
    const SSToolButton *button = fisheyeButton(name);
    // Strips folder and extension from the picture's path, so the expected values are bare names
    // such as "Pause" or "faster_2".
    return button != nullptr ? QFileInfo(button->stateImage()).completeBaseName() : QString();
}

// --- The grid.

void tst_LocalPlaybackGrid::menuEntriesInOrder_data()
{
    QTest::addColumn<bool>("fisheyeBrand");
    QTest::newRow("brand with fisheye cameras") << true;
    QTest::newRow("brand without fisheye cameras") << false;
}

void tst_LocalPlaybackGrid::menuEntriesInOrder()
{
    QFETCH(bool, fisheyeBrand);
    LocalConfig::instance()->fisheyeEnabled = fisheyeBrand;
    // A grid of its own, made after the setting was changed; the one from init() was built with
    // fisheye on.
    Widget_LocalPlayback_Videos grid;
    const QList<int> texts{827, 828, 30, 207, 88, 99};
    const QList<KTWidgetAction *> actions = grid.menuActions();
    QCOMPARE(actions.size(), texts.size());
    QList<QAction *> inMenu = grid.contextMenu()->actions();
    // A separator stands before the full-screen entry only.
    QCOMPARE(inMenu.size(), 7);
    // Six entries and one separator make seven. With the separator taken out, the menu and the
    // action list can be compared index by index.
    QVERIFY(inMenu.at(5)->isSeparator());
    inMenu.removeAt(5);
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(inMenu.at(i), actions.at(i));
        QVERIFY(actions.at(i)->rowWidget() != nullptr);
        QCOMPARE(actions.at(i)->rowWidget()->textLabel()->text(), LanguageTable::text(texts.at(i)));
    }
    // Without fisheye the entry is hidden but stays in the list, so the full-screen entry keeps
    // index 5 for every brand.
    QCOMPARE(actions.at(4)->isVisible(), fisheyeBrand);
    QVERIFY(grid.acceptDrops());
    auto *layout = qobject_cast<QGridLayout *>(grid.layout());
    QVERIFY(layout != nullptr);
    QCOMPARE(layout->horizontalSpacing(), 0);
    QCOMPARE(layout->verticalSpacing(), 0);
    QCOMPARE(layout->contentsMargins(), QMargins());
}

void tst_LocalPlaybackGrid::menuForTheCurrentPane_data()
{
    QTest::addColumn<QString>("pane");   // empty, loaded, drawn, playing
    QTest::addColumn<int>("rights");     // 0 administrator, 1 no Capture, 2 no Record
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pane without channel: only full screen") << "empty" << 0 << false << false << "- - - - - U";
    // The records are in the pane but not drawn on the timeline. The menu goes by the drawn spans,
    // so even play stays disabled.
    QTest::newRow("files not drawn yet: only full screen") << "loaded" << 0 << false << false << "- - - - - U";
    QTest::newRow("stopped pane with spans") << "drawn" << 0 << false << false << "P - - - - U";
    QTest::newRow("playing pane") << "playing" << 0 << false << false << "- S N R F U";
    QTest::newRow("no Capture right: no snapshot") << "playing" << 1 << false << false << "- S - R F U";
    QTest::newRow("no Record right: no clip") << "playing" << 2 << false << false << "- S N - F U";
    // In synchronous play neither play nor stop is offered for a single pane, while the other
    // tools stay available.
    QTest::newRow("synchronous play: no play or stop") << "playing" << 0 << true << false << "- - N R F U";
    QTest::newRow("stopped in synchronous play") << "drawn" << 0 << true << false << "- - - - - U";
    QTest::newRow("full screen: no fisheye") << "playing" << 0 << false << true << "- S N R - U";
}

void tst_LocalPlaybackGrid::menuForTheCurrentPane()
{
    QFETCH(QString, pane);
    QFETCH(int, rights);
    QFETCH(bool, sync);
    QFETCH(bool, fullScreen);
    QFETCH(QString, expected);
    if (rights == 1)
        setOperatorRights(false, true);
    else if (rights == 2)
        setOperatorRights(true, false);
    // In the "empty" rows there is a current pane, but it has no channel. Having no current pane
    // at all is another case, tested further down.
    Widget_LocalPlayback_Video *current = m_panes.at(0);
    if (pane != QLatin1String("empty")) {
        current = preparePane(0, pane != QLatin1String("loaded"), pane == QLatin1String("playing"));
        QVERIFY(current != nullptr);
    }
    m_grid->setCurrentPane(current);
    m_grid->setSync(sync);
    if (fullScreen) {
        // This takes the grid out of the page window and the test does not switch back, so
        // cleanup() deletes the grid by itself.
        m_grid->toggleFullScreen();
        QVERIFY(m_grid->isFullScreen());
    }
    // Works out the entries anew from the current pane, its rights and the grid's mode, without
    // opening the menu.
    m_grid->prepareMenu();
    QCOMPARE(enabledPattern(), expected);
    // The sixth entry changes its text with the mode: 205 while full screen, 99 otherwise.
    QCOMPARE(m_grid->menuActions().at(5)->rowWidget()->textLabel()->text(),
             LanguageTable::text(fullScreen ? 205 : 99));
    // The record entry offers to start a clip of a pane that records none.
    if (pane != QLatin1String("empty") && pane != QLatin1String("loaded"))
        QCOMPARE(m_grid->menuActions().at(3)->rowWidget()->textLabel()->text(), LanguageTable::text(263));
}

void tst_LocalPlaybackGrid::rightClickOpensTheMenuBesideThePointer()
{
    QVERIFY(preparePane(1, true, true) != nullptr);
    m_grid->setCurrentPane(m_panes.at(1));
    const QPoint at(120, 80);
    // Only a release is sent, with no press before it, so it is the release that opens the menu.
    QTest::mouseRelease(m_grid, Qt::RightButton, Qt::NoModifier, at);
    QTRY_VERIFY(m_grid->contextMenu()->isVisible());
    QCOMPARE(m_grid->contextMenu()->pos(), m_grid->mapToGlobal(at) + QPoint(2, 2));
    // prepareMenu() is not called here: opening the menu has to bring the entries up to date by
    // itself.
    QCOMPARE(enabledPattern(), QStringLiteral("- S N R F U"));
    m_grid->contextMenu()->hide();
    // Any other button opens nothing.
    QTest::mouseRelease(m_grid, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(!m_grid->contextMenu()->isVisible());
}

void tst_LocalPlaybackGrid::menuActionsReachThePane()
{
    Widget_LocalPlayback_Video *pane = preparePane(0, true, false);
    QVERIFY(pane != nullptr);
    m_grid->setCurrentPane(pane);
    QSignalSpy playState(m_grid, &Widget_LocalPlayback_Videos::onVideoPlayStateChange);
    QSignalSpy fisheye(m_grid, &Widget_LocalPlayback_Videos::openFisheyeRequest);
    const QList<KTWidgetAction *> actions = m_grid->menuActions();

    // The calls run directly in this thread, so the pane, the signal and the player's list can be
    // checked right after each trigger.
    actions.at(0)->trigger();
    QVERIFY(pane->isPlaying());
    QCOMPARE(localgrid::callsOf("open").size(), 1);
    QCOMPARE(playState.size(), 1);
    QCOMPARE(playState.at(0).at(0).toBool(), true);
    // The entries follow the new state without the menu being opened again.
    QCOMPARE(enabledPattern().left(3), QStringLiteral("- S"));

    // preparePane() was asked not to play, so it did not read the played time either; it is done
    // here before the snapshot and the clip.
    pane->updatePlayedTime();
    actions.at(2)->trigger();
    QCOMPARE(localgrid::callsOf("capture").size(), 1);

    actions.at(3)->trigger();
    QVERIFY(pane->isRecording());
    QCOMPARE(localgrid::callsOf("startRecord").size(), 1);
    // One entry both starts and stops a clip, and its text tells which comes next: 272 while
    // recording, 263 otherwise.
    QCOMPARE(actions.at(3)->rowWidget()->textLabel()->text(), LanguageTable::text(272));
    actions.at(3)->trigger();
    QVERIFY(!pane->isRecording());
    QCOMPARE(actions.at(3)->rowWidget()->textLabel()->text(), LanguageTable::text(263));

    actions.at(4)->trigger();
    // The grid only sends the request. Opening the fisheye window is up to whoever receives it.
    QCOMPARE(fisheye.size(), 1);

    actions.at(1)->trigger();
    QVERIFY(!pane->isPlaying());
    QCOMPARE(playState.size(), 2);
    QCOMPARE(playState.at(1).at(0).toBool(), false);
    QCOMPARE(enabledPattern(), QStringLiteral("P - - - - U"));
}

void tst_LocalPlaybackGrid::menuWithoutCurrentPaneDoesNothing()
{
    QSignalSpy playState(m_grid, &Widget_LocalPlayback_Videos::onVideoPlayStateChange);
    QSignalSpy fisheye(m_grid, &Widget_LocalPlayback_Videos::openFisheyeRequest);
    // The sixth entry is left out, as full screen works without a current pane.
    for (int i = 0; i < 5; ++i)
        m_grid->menuActions().at(i)->trigger();
    QCOMPARE(playState.size(), 0);
    QCOMPARE(fisheye.size(), 0);
    QVERIFY(localgrid::callsOf("open").isEmpty());
}

void tst_LocalPlaybackGrid::fullScreenAndEscape()
{
    QSignalSpy requested(m_grid, &Widget_LocalPlayback_Videos::openFullscreenRequest);
    QSignalSpy exited(m_grid, &Widget_LocalPlayback_Videos::exitFullscreen);

    m_grid->menuActions().at(5)->trigger();
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toBool(), true);
    QVERIFY(m_grid->isFullScreen());
    QVERIFY(m_grid->isWindow());
    // In full screen the grid is taken out of the stack and becomes a window of its own, while the
    // page's window is hidden.
    QCOMPARE(m_stack->indexOf(m_grid), -1);
    QVERIFY(m_window->isHidden());
    // The window system may apply the full-screen state later, so this check waits, while the
    // grid's own flag is set at once.
    QTRY_VERIFY(m_grid->windowState().testFlag(Qt::WindowFullScreen));
    QCOMPARE(exited.size(), 0);

    // Escape leaves full screen: the grid is back in the page's stack.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(m_grid, &escape);
    QVERIFY(!m_grid->isFullScreen());
    QCOMPARE(exited.size(), 1);
    QCOMPARE(m_grid->parentWidget(), m_stack);
    QVERIFY(m_stack->indexOf(m_grid) >= 0);
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_grid->isWindow());

    // The menu entry switches back as well and tells the page.
    m_grid->menuActions().at(5)->trigger();
    m_grid->menuActions().at(5)->trigger();
    // One request from the first switch and two from the menu just now. Escape added none; it
    // reports only through exitFullscreen, which the menu's way back sends as well, so that count
    // is 2.
    QCOMPARE(requested.size(), 3);
    QCOMPARE(requested.at(2).at(0).toBool(), false);
    QCOMPARE(exited.size(), 2);
    QCOMPARE(m_grid->parentWidget(), m_stack);
}

void tst_LocalPlaybackGrid::fullScreenWithoutStackDoesNothing()
{
    Widget_LocalPlayback_Videos loose;
    QSignalSpy requested(&loose, &Widget_LocalPlayback_Videos::openFullscreenRequest);
    // This grid stands in no QStackedWidget, so the switch is not made. The signal still goes out,
    // with false, and so reports the mode that remains.
    loose.menuActions().at(5)->trigger();
    QVERIFY(!loose.isFullScreen());
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toBool(), false);
    // A grid that is refused full screen must not appear as a loose window either.
    QVERIFY(loose.isHidden());
}

// --- The hover bar.

void tst_LocalPlaybackGrid::barButtonsInOrder()
{
    const QList<QPair<Widget_LocalPlayback_Controlbar::Button, int>> expected{
        {Widget_LocalPlayback_Controlbar::Snapshot, 30},
        {Widget_LocalPlayback_Controlbar::Record, 207},
        {Widget_LocalPlayback_Controlbar::Zoom, 318}};
    QCOMPARE(bar()->objectName(), QStringLiteral("previewControlBar"));
    QCOMPARE(bar()->kind(), 1);
    QCOMPARE(bar()->parentWidget(), m_grid);
    QVERIFY(bar()->isHidden());
    // The buttons as the bar lays them out over a playing pane, left to right.
    Widget_LocalPlayback_Video *pane = preparePane(0, true, true);
    QVERIFY(pane != nullptr);
    enter(pane, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QList<QWidget *> row;
    for (int i = 0; i < bar()->layout()->count(); ++i) {
        QWidget *widget = bar()->layout()->itemAt(i)->widget();
        // Spacers have no widget, and the overflow button is left out because it is not one of the
        // bar's tools.
        if (widget != nullptr && widget != bar()->menuButton())
            row << widget;
    }
    QCOMPARE(row.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SSToolButton *tool = m_bar->button(expected.at(i).first);
        QCOMPARE(row.at(i), tool);
        QCOMPARE(tool->toolTip(), LanguageTable::text(expected.at(i).second));
        QCOMPARE(tool->iconSize(), QSize(24, 24));
        QVERIFY2(QFile::exists(tool->stateImage()), qPrintable(tool->stateImage()));
    }
    // A shown bar checks every 500 ms whether the pointer is still there. hideTick() is that
    // check, and other tests call it directly instead of waiting.
    QVERIFY(m_bar->hideTimer()->isActive());
    QCOMPARE(m_bar->hideTimer()->interval(), 500);
}

void tst_LocalPlaybackGrid::barShowsOverPlayingPaneWithSpans_data()
{
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<bool>("bandFree");
    QTest::addColumn<bool>("shown");
    QTest::newRow("playing pane with spans") << true << true << true << true;
    QTest::newRow("stopped pane") << true << false << true << false;
    // This pane plays, but its records were not drawn on the timeline, and without spans the bar
    // stays away.
    QTest::newRow("playing pane without spans") << false << true << true << false;
    QTest::newRow("band kept free by the main window") << true << true << false << false;
}

void tst_LocalPlaybackGrid::barShowsOverPlayingPaneWithSpans()
{
    QFETCH(bool, drawn);
    QFETCH(bool, plays);
    QFETCH(bool, bandFree);
    QFETCH(bool, shown);
    Widget_LocalPlayback_Video *pane = preparePane(0, drawn, plays);
    QVERIFY(pane != nullptr);
    m_bandFree = bandFree;
    enter(pane, QPoint(100, 100));
    QCOMPARE(bar()->isVisible(), shown);
    // The pane knows whether the bar covers its bottom, and how high it is.
    QCOMPARE(pane->isControlBarShown(), shown);
    if (shown)
        QCOMPARE(pane->controlBarHeight(), bar()->height());
    // In the row with the strip refused the bar is hidden and yet remembers the pane, so a later
    // resize can show it there once there is room.
    QCOMPARE(m_bar->currentPane() == pane, drawn && plays);
}

void tst_LocalPlaybackGrid::barSitsAlongThePanesBottom()
{
    Widget_LocalPlayback_Video *pane = preparePane(1, true, true);
    QVERIFY(pane != nullptr);
    QList<QList<int>> asked;
    // Replaces the hook from init() with one that notes each question and grants it: the top of
    // the strip, its right edge and its height.
    AlarmBarHook::set([&asked](int y, int right, int height) {
        asked << QList<int>{y, right, height};
        return true;
    });
    enter(pane, QPoint(50, 50));
    QVERIFY(bar()->isVisible());
    const QPoint corner = pane->mapToGlobal(QPoint(0, 0));
    const int barHeight = bar()->height();
    QCOMPARE(barHeight, 30);
    QCOMPARE(bar()->width(), pane->width() - 2);
    // The bar leaves one pixel free on each side and two below. With a height of 30 it starts 32
    // pixels above the pane's lower edge. Its position is in screen coordinates, although the grid
    // is its parent.
    QCOMPARE(bar()->pos(), QPoint(corner.x() + 1, corner.y() + pane->height() - barHeight - 2));
    QVERIFY(!asked.isEmpty());
    // The strip asked for reaches down to the pane's edge, so it starts two pixels below the top
    // of the bar.
    QCOMPARE(asked.constLast(),
             (QList<int>{corner.y() + pane->height() - barHeight, corner.x() + pane->width(), barHeight}));

    // A resize that finds no room hides the bar; room again shows it.
    m_bandFree = false;
    AlarmBarHook::set([this](int, int, int) { return m_bandFree; });
    // Old and new size are the same: the event makes the bar look again without moving anything in
    // the layout.
    QResizeEvent resize(pane->size(), pane->size());
    QCoreApplication::sendEvent(pane, &resize);
    QVERIFY(bar()->isHidden());
    m_bandFree = true;
    QCoreApplication::sendEvent(pane, &resize);
    QVERIFY(bar()->isVisible());
}

void tst_LocalPlaybackGrid::barFollowsThePointerToAnotherPane()
{
    Widget_LocalPlayback_Video *first = preparePane(0, true, true);
    Widget_LocalPlayback_Video *second = preparePane(1, true, true);
    QVERIFY(first != nullptr && second != nullptr);
    enter(first, QPoint(100, 100));
    QVERIFY(first->isControlBarShown());
    // No leave is sent to the first pane, so the bar must release that pane by itself when it
    // moves on.
    enter(second, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    QCOMPARE(m_bar->currentPane(), second);
    QCOMPARE(bar()->x(), second->mapToGlobal(QPoint(0, 0)).x() + 1);
    QVERIFY(!first->isControlBarShown());
    QVERIFY(second->isControlBarShown());
    // An enter that comes when the pointer is already elsewhere changes nothing.
    QEnterEvent stale(QPoint(100, 100), QPoint(100, 100), first->mapToGlobal(QPoint(100, 100)));
    // The pointer still stands on the second pane, where enter() put it, so this enter does not
    // match it.
    QCoreApplication::sendEvent(first, &stale);
    QCOMPARE(m_bar->currentPane(), second);
}

void tst_LocalPlaybackGrid::leaveKeepsTheBarOnlyOverThePane_data()
{
    // Where the pointer is when the pane hears its leave, from its
    // bottom-right corner (width, height).
    QTest::addColumn<QPoint>("fromCorner");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on the bar") << QPoint(-200, -10) << true;
    // For a pane of width w the bar is still kept at x = w - 3 and let go at w - 2.
    QTest::newRow("on the bar's last kept column") << QPoint(-3, -10) << true;
    QTest::newRow("within 2 pixels of the right edge") << QPoint(-2, -10) << false;
    QTest::newRow("on the bottom row") << QPoint(-200, -1) << false;
    QTest::newRow("below the pane") << QPoint(-200, 20) << false;
}

void tst_LocalPlaybackGrid::leaveKeepsTheBarOnlyOverThePane()
{
    QFETCH(QPoint, fromCorner);
    QFETCH(bool, kept);
    Widget_LocalPlayback_Video *pane = preparePane(0, true, true);
    QVERIFY(pane != nullptr);
    enter(pane, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    leave(pane, QPoint(pane->width(), pane->height()) + fromCorner);
    QCOMPARE(bar()->isVisible(), kept);
    QCOMPARE(pane->isControlBarShown(), kept);
    // A leave may hide the bar, but the pane stays its current one; only hideTick() clears that as
    // well.
    QCOMPARE(m_bar->currentPane(), pane);
}

void tst_LocalPlaybackGrid::hideTick_data()
{
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<bool>("menuOpen");
    QTest::addColumn<bool>("kept");
    QTest::newRow("pointer on the pane") << "pane" << false << true;
    QTest::newRow("pointer elsewhere") << "elsewhere" << false << false;
    QTest::newRow("pointer on the open overflow menu") << "menu" << true << true;
    QTest::newRow("menu open, pointer elsewhere") << "elsewhere" << true << false;
}

void tst_LocalPlaybackGrid::hideTick()
{
    QFETCH(QString, pointer);
    QFETCH(bool, menuOpen);
    QFETCH(bool, kept);
    Widget_LocalPlayback_Video *pane = preparePane(0, true, true);
    QVERIFY(pane != nullptr);
    enter(pane, QPoint(60, 100));
    QVERIFY(bar()->isVisible());
    if (menuOpen) {
        auto *overflow = new QToolButton;
        overflow->setFixedSize(24, 24);
        // An extra button gives the overflow menu something to show, since opening it needs
        // content with a height.
        bar()->menu()->setButtons({overflow}, {});
        bar()->showMenu();
        QVERIFY(bar()->isMenuShown());
        // The menu gets its final size only after it has been laid out, and the pointer is placed
        // from that size below.
        QTRY_VERIFY(bar()->menuGeometry().height() > 10);
    }
    if (pointer == QLatin1String("pane")) {
        QCursor::setPos(pane->mapToGlobal(QPoint(50, 150)));
    } else if (pointer == QLatin1String("menu")) {
        const QRect menu = bar()->menuGeometry();
        QCursor::setPos(QPoint(menu.center().x(), menu.bottom() - 1));
        // Makes sure that the point lies on the menu alone. If the pane were under it too, the
        // pane would keep the bar and the menu would prove nothing.
        QVERIFY(!pane->rect().contains(pane->mapFromGlobal(QCursor::pos())));
    } else {
        QCursor::setPos(m_grid->mapToGlobal(QPoint(900, 500)));
    }
    // Called directly, so the result does not depend on when the timer fires.
    m_bar->hideTick();
    QCOMPARE(bar()->isVisible(), kept);
    // Unlike a leave, a failed check also forgets the pane, and it closes the overflow menu
    // together with the bar.
    QCOMPARE(m_bar->currentPane() == pane, kept);
    QCOMPARE(pane->isControlBarShown(), kept);
    if (!kept)
        QVERIFY(!bar()->isMenuShown());
}

void tst_LocalPlaybackGrid::barButtonStates_data()
{
    QTest::addColumn<int>("rights"); // 0 administrator, 1 no Capture, 2 no Record
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("vendor");
    // Snapshot enabled, record enabled, zoom shown.
    QTest::addColumn<QString>("expected");
    QTest::newRow("administrator, maker's device") << 0 << false << 0 << "S R Z";
    QTest::newRow("no Capture right: snapshot disabled") << 1 << false << 0 << "- R Z";
    QTest::newRow("no Record right: record disabled") << 2 << false << 0 << "S - Z";
    QTest::newRow("paused pane: record disabled") << 0 << true << 0 << "S - Z";
    // Values 1 and 2 of the device's FactoryType take the zoom button away, while 0 and 3 keep it.
    // Snapshot and record do not depend on it.
    QTest::newRow("Hikvision device: no zoom") << 0 << false << 1 << "S R -";
    QTest::newRow("Dahua device: no zoom") << 0 << false << 2 << "S R -";
    QTest::newRow("ONVIF device: zoom") << 0 << false << 3 << "S R Z";
}

void tst_LocalPlaybackGrid::barButtonStates()
{
    QFETCH(int, rights);
    QFETCH(bool, paused);
    QFETCH(int, vendor);
    QFETCH(QString, expected);
    Widget_LocalPlayback_Video *pane = preparePane(0, true, true);
    QVERIFY(pane != nullptr);
    // The rights change while the pane is already playing, so the bar has to look them up when it
    // appears.
    if (rights == 1)
        setOperatorRights(false, true);
    else if (rights == 2)
        setOperatorRights(true, false);
    if (paused) {
        pane->sendPlayOperation(QStringLiteral("pause"));
        QVERIFY(pane->isPaused());
    }
    // The files were opened in the maker's player; the device's brand says
    // which tools its channel offers.
    m_device->FactoryType = vendor;
    // Rights, pause and brand are all set before this enter, which is when the bar brings its
    // buttons up to date.
    enter(pane, QPoint(100, 100));
    QVERIFY(bar()->isVisible());
    // Snapshot and record are only greyed out, but zoom is hidden altogether, so the third letter
    // asks isHidden() and not isEnabled().
    const QString shown = QStringLiteral("%1 %2 %3")
                              .arg(m_bar->button(Widget_LocalPlayback_Controlbar::Snapshot)->isEnabled() ? "S" : "-")
                              .arg(m_bar->button(Widget_LocalPlayback_Controlbar::Record)->isEnabled() ? "R" : "-")
                              .arg(m_bar->button(Widget_LocalPlayback_Controlbar::Zoom)->isHidden() ? "-" : "Z");
    QCOMPARE(shown, expected);
}

void tst_LocalPlaybackGrid::barButtonsReachThePane()
{
    Widget_LocalPlayback_Video *first = preparePane(0, true, true);
    Widget_LocalPlayback_Video *pane = preparePane(1, true, true);
    QVERIFY(first != nullptr && pane != nullptr);
    // Another pane is selected first; otherwise the check of the slot below could pass without the
    // click having selected anything.
    first->setSelected(true);
    enter(pane, QPoint(100, 100));
    QVERIFY(bar()->isVisible());

    // Each button selects the pane under the bar before it acts on it.
    m_bar->button(Widget_LocalPlayback_Controlbar::Snapshot)->click();
    QCOMPARE(m_slot.currentPane, pane);
    QCOMPARE(localgrid::callsOf("capture").size(), 1);

    SSToolButton *record = m_bar->button(Widget_LocalPlayback_Controlbar::Record);
    record->click();
    QVERIFY(pane->isRecording());
    QCOMPARE(QFileInfo(record->stateImage()).completeBaseName(), QStringLiteral("Controlbar_recording"));
    record->click();
    QVERIFY(!pane->isRecording());
    QCOMPARE(QFileInfo(record->stateImage()).completeBaseName(), QStringLiteral("Controlbar_record"));

    SSToolButton *zoom = m_bar->button(Widget_LocalPlayback_Controlbar::Zoom);
    zoom->click();
    QVERIFY(pane->isZoomMode());
    // The zoom cursor is an application-wide override, so the bar must give it back as soon as
    // zoom ends.
    QVERIFY(m_bar->holdsOverrideCursor());
    zoom->click();
    QVERIFY(!pane->isZoomMode());
    QVERIFY(!m_bar->holdsOverrideCursor());
}

// Enters, leaves and refreshes over a pane in zoom mode change one override
// entry in place; the bar gives it back when it goes.
void tst_LocalPlaybackGrid::noOverrideCursorLeftBehind()
{
    Widget_LocalPlayback_Video *pane = preparePane(0, true, true);
    Widget_LocalPlayback_Video *other = preparePane(1, true, true);
    QVERIFY(pane != nullptr && other != nullptr);
    enter(pane, QPoint(100, 100));
    m_bar->button(Widget_LocalPlayback_Controlbar::Zoom)->click();
    QVERIFY(pane->isZoomMode());
    for (int round = 0; round < 5; ++round) {
        // This point is on the bar, near the pane's lower edge, so the bar stays and the pointer
        // still counts as over the pane.
        leave(pane, QPoint(pane->width() / 2, pane->height() - 10));
        QResizeEvent resize(pane->size(), pane->size());
        QCoreApplication::sendEvent(pane, &resize);
        enter(pane, QPoint(100, 100));
    }
    // Had every round pushed an entry of its own, several would remain on the stack after one is
    // given back, and the last check of this test would find them.
    QVERIFY(m_bar->holdsOverrideCursor());
    // The pointer leaves for the other pane: the bar's entry goes.
    leave(pane, QPoint(pane->width() + 50, 100));
    QVERIFY(!m_bar->holdsOverrideCursor());
    // This pane is not in zoom mode, so entering it must not set a cursor although the first pane
    // still zooms.
    enter(other, QPoint(100, 100));
    QVERIFY(!m_bar->holdsOverrideCursor());
    // The 500 ms check ends it as well.
    leave(other, QPoint(-300, 400));
    // The first pane is still in zoom mode, and so entering it takes the override again.
    enter(pane, QPoint(100, 100));
    QVERIFY(m_bar->holdsOverrideCursor());
    QCursor::setPos(m_grid->mapToGlobal(QPoint(900, 500)));
    m_bar->hideTick();
    QVERIFY(!m_bar->holdsOverrideCursor());
    pane->toggleZoom();
    QVERIFY(!pane->isZoomMode());
    leave(pane, QPoint(-300, 400));
    // A null pointer means that the application's whole cursor stack is empty, not just that the
    // bar holds no entry.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// --- The fisheye window.

void tst_LocalPlaybackGrid::fisheyeForm()
{
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    QCOMPARE(m_fisheye->objectName(), QStringLiteral("Widget_LocalPlayback_Fisheye"));
    QCOMPARE(m_fisheye->size(), QSize(920, 680));
    QCOMPARE(m_fisheye->pane()->objectName(), QStringLiteral("videoWidget"));
    QVERIFY(m_fisheye->pane()->isFisheyeMouseMode());
    // The window's pane works with the window's own timeline and not with the page's one, which
    // the grid's panes use.
    QCOMPARE(m_fisheye->pane()->timeCtrl(), m_fisheye->timeline());
    QCOMPARE(m_fisheye->timeline()->rowMode(), 1);
    QCOMPARE(m_fisheye->timeline()->minimumHeight(), 55);
    QCOMPARE(m_fisheye->timeline()->maximumHeight(), 65);
    QCOMPARE(m_fisheye->modeChooser()->objectName(), QStringLiteral("fisheyeWidget"));
    QCOMPARE(m_fisheye->fisheyeMode(), 0);

    const QStringList order{"downloadBtn", "clipVideoBtn", "slowBtn", "playBtn", "pauseBtn", "stopBtn",
                            "fastBtn", "single_stepBtn", "m_pBtnPlayControl", "fisheyeBtn", "soundBtn",
                            "captureBtn", "recordBtn", "zoomBtn"};
    auto *bar = m_fisheye->findChild<QFrame *>(QStringLiteral("m_pControlBar"));
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->height(), 60);
    QStringList found;
    for (int i = 0; i < bar->layout()->count(); ++i) {
        if (QWidget *widget = bar->layout()->itemAt(i)->widget()) {
            // Separators, spacers and other widgets in the bar are passed over; only the order of
            // the tool buttons counts.
            if (qobject_cast<SSToolButton *>(widget) != nullptr)
                found << widget->objectName();
        }
    }
    QCOMPARE(found, order);
    // isHidden() is right here because the window is never shown: isVisible() would be false for
    // every button.
    for (const char *hidden : {"downloadBtn", "clipVideoBtn", "pauseBtn", "zoomBtn"})
        QVERIFY2(fisheyeButton(hidden)->isHidden(), hidden);
    const QList<QPair<const char *, int>> tips{{"playBtn", 193}, {"stopBtn", 269}, {"slowBtn", 249},
                                               {"fastBtn", 82},   {"single_stepBtn", 247}, {"fisheyeBtn", 222},
                                               {"soundBtn", 256}, {"captureBtn", 30},      {"recordBtn", 207}};
    for (const auto &tip : tips)
        QCOMPARE(fisheyeButton(tip.first)->toolTip(), LanguageTable::text(tip.second));
    // Every button but the two hidden ones without a picture shows a sprite of the skin.
    for (const QString &name : order.mid(2)) {
        // The first two names are skipped by mid(2); the other buttons must point to a picture
        // that exists, even those that are hidden.
        const QString image = fisheyeButton(name.toLatin1().constData())->stateImage();
        QVERIFY2(QFile::exists(image), qPrintable(name + QLatin1Char(' ') + image));
    }
    QCOMPARE(fisheyeButton("playBtn")->iconSize(), QSize(32, 30));
    QCOMPARE(fisheyeButton("stopBtn")->iconSize(), QSize(30, 30));
    QCOMPARE(imageOf("m_pBtnPlayControl"), QStringLiteral("faster_nor"));
    QCOMPARE(imageOf("soundBtn"), QStringLiteral("Mute"));
}

void tst_LocalPlaybackGrid::speedPictures_data()
{
    QTest::addColumn<int>("index");
    // Index 5 is normal speed, with the slower steps below it, 1/16 at 1, and the faster ones
    // above, 16x at 9. Index 10 is the single frame, and the values just outside, 0 and 11, fall
    // back to the normal picture.
    QTest::addColumn<QString>("picture");
    QTest::newRow("1/16") << 1 << "playback/slower_16";
    QTest::newRow("1/2") << 4 << "playback/slower_2";
    QTest::newRow("normal") << 5 << "playback/faster_nor";
    QTest::newRow("2x") << 6 << "playback/faster_2";
    QTest::newRow("16x") << 9 << "playback/faster_16";
    QTest::newRow("single frame") << 10 << "playback/Single";
    QTest::newRow("none") << 0 << "playback/faster_nor";
    QTest::newRow("beyond") << 11 << "playback/faster_nor";
}

void tst_LocalPlaybackGrid::speedPictures()
{
    QFETCH(int, index);
    QFETCH(QString, picture);
    QCOMPARE(Widget_LocalPlayback_Fisheye::speedPicture(index), picture);
}

void tst_LocalPlaybackGrid::openForPaneTakesThePanesFiles()
{
    Widget_LocalPlayback_Video *source = preparePane(1, true, true);
    QVERIFY(source != nullptr);
    // Sound is switched on in the source so that the test can see the window take it over.
    source->openSound();
    QVERIFY(source->isSoundOn());
    // A copy of the list of pointers, to compare with the window's list and to reach the records
    // after the window is gone.
    const QList<KTLocalRecordFileInfo *> files = source->fileList();
    // Set before the window opens: the snapshot button must come up enabled and the record button
    // disabled.
    setOperatorRights(true, false);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    // The source has already opened the player once; clearing the list makes the counts below
    // those of the window alone.
    localgrid::resetPlayer();

    m_fisheye->openForPane(source);

    // The source stopped, to be reopened when the window is left.
    QVERIFY(!source->isPlaying());
    QVERIFY(source->isReopenPending());
    // The source keeps the second it had reached, and the window starts from the same one through
    // a seek.
    QCOMPARE(source->savedTime(), QString::fromLatin1(localgrid::kPlayedTime));
    // The window plays the same files from the same second, with sound.
    Widget_LocalPlayback_Video *pane = m_fisheye->pane();
    QVERIFY(pane->isPlaying());
    QVERIFY(pane->isInFisheyeWindow());
    QCOMPARE(pane->fileList(), files);
    QCOMPARE(pane->channel(), m_channels.at(1));
    QCOMPARE(pane->windowIndex(), 1);
    // The window's pane takes over the window index of its source, so its spans are on row 1 of
    // the timeline and row 0 stays unused.
    QCOMPARE(m_fisheye->timeline()->spanCount(1), 2);
    QCOMPARE(m_fisheye->timeline()->currentRow(), 1);
    const QVector<localgrid::PlayerCall> opens = localgrid::callsOf("open");
    QCOMPARE(opens.size(), 1);
    const QJsonObject request = QJsonDocument::fromJson(opens.first().text).object();
    // Both records go to the player in a single request, so there is one open and not one per
    // file.
    QCOMPARE(request.value(QStringLiteral("file list")).toArray().size(), 2);
    const QVector<localgrid::PlayerCall> seeks = localgrid::callsOf("seekTime");
    QCOMPARE(seeks.size(), 1);
    QVERIFY(seeks.first().text.contains(localgrid::kPlayedTime));
    QVERIFY(pane->isSoundOn());
    QVERIFY(pane->isFisheyeMouseMode());
    // The page's selection stays with the grid.
    QVERIFY(m_slot.currentPane != pane);

    // The button shows what a press would do: the pause picture while playing, the play picture
    // otherwise.
    QCOMPARE(imageOf("playBtn"), QStringLiteral("Pause"));
    QCOMPARE(fisheyeButton("playBtn")->toolTip(), LanguageTable::text(178));
    QCOMPARE(imageOf("soundBtn"), QStringLiteral("Volume"));
    QVERIFY(fisheyeButton("captureBtn")->isEnabled());
    QVERIFY(!fisheyeButton("recordBtn")->isEnabled());
    QCOMPARE(imageOf("recordBtn"), QStringLiteral("Record"));

    // The window's pane only borrows the records: they outlive the window.
    m_fisheye.reset();
    // Reads the records after the window has been destroyed; if its pane had deleted them, the
    // start time below would come from freed memory.
    QCOMPARE(source->fileList(), files);
    QCOMPARE(files.first()->StartTime, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
}

void tst_LocalPlaybackGrid::fisheyePlayButton()
{
    Widget_LocalPlayback_Video *source = preparePane(0, true, true);
    QVERIFY(source != nullptr);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    m_fisheye->openForPane(source);
    Widget_LocalPlayback_Video *pane = m_fisheye->pane();
    SSToolButton *play = fisheyeButton("playBtn");
    localgrid::resetPlayer();

    // Normal play: a pause, with the play look.
    play->click();
    // The pause is an operation on the open player, so the files stay open and can go on from the
    // same place.
    QVERIFY(pane->isPaused());
    QCOMPARE(localgrid::operationOf(localgrid::callsOf("setOperation").last()), QStringLiteral("pause"));
    QCOMPARE(imageOf("playBtn"), QStringLiteral("Play"));
    QCOMPARE(play->toolTip(), LanguageTable::text(193));

    // Paused: back to normal speed, with the playing look.
    m_fisheye->playOrPause();
    // State 2 is normal play, reached again from the pause by the "normal" operation without
    // opening the files anew.
    QCOMPARE(pane->playState(), 2);
    QCOMPARE(localgrid::operationOf(localgrid::callsOf("setOperation").last()), QStringLiteral("normal"));
    QCOMPARE(imageOf("playBtn"), QStringLiteral("Pause"));
    QCOMPARE(imageOf("m_pBtnPlayControl"), QStringLiteral("faster_nor"));

    // Stopped: the files open again, without a seek, in the chosen mode.
    emit m_fisheye->modeChooser()->setFisheyeModeReq(FISHEYE_COMB_TYPE_E(3));
    fisheyeButton("stopBtn")->click();
    QVERIFY(!pane->isPlaying());
    QCOMPARE(imageOf("playBtn"), QStringLiteral("Play"));
    // Clears the fishMode call that the choice above caused, so the one found below must come from
    // opening the files again.
    localgrid::resetPlayer();
    play->click();
    QVERIFY(pane->isPlaying());
    QCOMPARE(localgrid::callsOf("open").size(), 1);
    // After a stop the playback starts from the beginning, so no saved time is sought. The mode
    // chosen earlier is sent once more, because the player is a new one.
    QVERIFY(localgrid::callsOf("seekTime").isEmpty());
    const QVector<localgrid::PlayerCall> modes = localgrid::callsOf("fishMode");
    QCOMPARE(modes.size(), 1);
    QCOMPARE(modes.first().text, QByteArray("3"));
    QCOMPARE(imageOf("playBtn"), QStringLiteral("Pause"));
}

void tst_LocalPlaybackGrid::fisheyeSpeedButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("picture");
    QTest::newRow("faster once") << "fastBtn" << 1 << false << "faster_2";
    QTest::newRow("faster twice") << "fastBtn" << 2 << false << "faster_4";
    QTest::newRow("slower once") << "slowBtn" << 1 << false << "slower_2";
    // Three presses go from normal through 1/2 and 1/4 to 1/8, hence the picture "slower_8".
    QTest::newRow("slower thrice") << "slowBtn" << 3 << false << "slower_8";
    // A refused step keeps the pane's previous step, and the indicator shows it.
    QTest::newRow("faster refused") << "fastBtn" << 1 << true << "faster_nor";
    QTest::newRow("single frame") << "single_stepBtn" << 1 << false << "Single";
}

void tst_LocalPlaybackGrid::fisheyeSpeedButtons()
{
    QFETCH(QString, button);
    QFETCH(int, presses);
    QFETCH(bool, refused);
    QFETCH(QString, picture);
    Widget_LocalPlayback_Video *source = preparePane(0, true, true);
    QVERIFY(source != nullptr);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    m_fisheye->openForPane(source);
    if (refused) {
        // The player reads this value under the same lock. It is set only after the window has
        // opened its files, so just the button presses are refused.
        QMutexLocker lock(&localgrid::g_mutex);
        localgrid::g_operationResult = -1;
    }
    for (int i = 0; i < presses; ++i)
        fisheyeButton(button.toLatin1().constData())->click();
    QCOMPARE(imageOf("m_pBtnPlayControl"), picture);
    // Holds for every row: away from normal speed the button offers to go back to it, and after
    // the refused step it has the same look.
    QCOMPARE(imageOf("playBtn"), QStringLiteral("Play"));
}

void tst_LocalPlaybackGrid::fisheyeSoundRecordAndCapture()
{
    Widget_LocalPlayback_Video *source = preparePane(0, true, true);
    QVERIFY(source != nullptr);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    m_fisheye->openForPane(source);
    Widget_LocalPlayback_Video *pane = m_fisheye->pane();
    QVERIFY(!pane->isSoundOn());

    fisheyeButton("soundBtn")->click();
    QVERIFY(pane->isSoundOn());
    QCOMPARE(imageOf("soundBtn"), QStringLiteral("Volume"));
    fisheyeButton("soundBtn")->click();
    QVERIFY(!pane->isSoundOn());
    QCOMPARE(imageOf("soundBtn"), QStringLiteral("Mute"));
    // The tooltip is the same as in the untouched window; sound on or off shows in the picture.
    QCOMPARE(fisheyeButton("soundBtn")->toolTip(), LanguageTable::text(256));

    // The window's pane is given a current played time before the clip starts, as preparePane()
    // does for a pane of the grid.
    pane->updatePlayedTime();
    fisheyeButton("recordBtn")->click();
    QVERIFY(pane->isRecording());
    QCOMPARE(imageOf("recordBtn"), QStringLiteral("Recording"));
    fisheyeButton("recordBtn")->click();
    QVERIFY(!pane->isRecording());
    QCOMPARE(imageOf("recordBtn"), QStringLiteral("Record"));

    fisheyeButton("captureBtn")->click();
    QCOMPARE(localgrid::callsOf("capture").size(), 1);
}

void tst_LocalPlaybackGrid::fisheyeModeFollowsTheChooser()
{
    Widget_LocalPlayback_Video *source = preparePane(0, true, true);
    QVERIFY(source != nullptr);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    m_fisheye->openForPane(source);
    localgrid::resetPlayer();
    Widget_LocalPlayback_Video *pane = m_fisheye->pane();

    // Fisheye frames before any choice change nothing.
    emit pane->fisheyeModeFrameChanged();
    // The mode is still 0, which means that nothing was chosen, so the signal must not send a mode
    // to the player.
    QVERIFY(localgrid::callsOf("fishMode").isEmpty());

    emit m_fisheye->modeChooser()->setFisheyeModeReq(FISHEYE_COMB_TYPE_E(5));
    QCOMPARE(m_fisheye->fisheyeMode(), 5);
    emit pane->fisheyeModeFrameChanged();
    const QVector<localgrid::PlayerCall> modes = localgrid::callsOf("fishMode");
    // The first call comes from the choice itself and the second from the frame signal, which
    // sends the chosen mode again.
    QCOMPARE(modes.size(), 2);
    QCOMPARE(modes.at(0).text, QByteArray("5"));
    QCOMPARE(modes.at(1).text, QByteArray("5"));
}

void tst_LocalPlaybackGrid::timelinePickSeeksThePane()
{
    Widget_LocalPlayback_Video *source = preparePane(0, true, true);
    QVERIFY(source != nullptr);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    m_fisheye->openForPane(source);
    m_fisheye->pane()->updatePlayedTime();
    localgrid::resetPlayer();
    // The timeline gives only a time of day. The date in the seek text below, 2024-03-05, has to
    // come from the pane.
    emit m_fisheye->timeline()->SendChangePos(QTime(10, 20, 5), 7);
    const QVector<localgrid::PlayerCall> seeks = localgrid::callsOf("seekTime");
    QCOMPARE(seeks.size(), 1);
    QVERIFY2(seeks.first().text.contains("2024-03-05 10:20:05"), seeks.first().text.constData());
}

void tst_LocalPlaybackGrid::leavingHandsThePaneBack()
{
    Widget_LocalPlayback_Video *source = preparePane(0, true, true);
    QVERIFY(source != nullptr);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    m_fisheye->openForPane(source);
    Widget_LocalPlayback_Video *pane = m_fisheye->pane();
    pane->updatePlayedTime();
    emit m_fisheye->modeChooser()->setFisheyeModeReq(FISHEYE_COMB_TYPE_E(4));
    // The spies are connected before the click, as both signals are sent while it is being
    // handled.
    QSignalSpy curTime(m_fisheye.get(), &Widget_LocalPlayback_Fisheye::setCurTime);
    QSignalSpy restore(m_fisheye.get(), &Widget_LocalPlayback_Fisheye::restoreRequest);
    // The page resumes the source when the window asks for the grid.
    connect(m_fisheye.get(), &Widget_LocalPlayback_Fisheye::setCurTime, source,
            [source](const QString &time) { source->setSavedTime(time); });
    connect(m_fisheye.get(), &Widget_LocalPlayback_Fisheye::restoreRequest, source,
            [source] { source->resumeAfterFisheye(); });

    // The two connections above play the part of the page. All of it runs in this thread, so the
    // source is already playing again when click() returns.
    fisheyeButton("fisheyeBtn")->click();

    QCOMPARE(curTime.size(), 1);
    QCOMPARE(curTime.at(0).at(0).toString(), QString::fromLatin1(localgrid::kPlayedTime));
    QCOMPARE(restore.size(), 1);
    QVERIFY(!pane->isPlaying());
    QVERIFY(!pane->isFisheyeMouseMode());
    // The window is back to its first state: no mode, no spans on the source's row and the first
    // mounting button checked, ready for another pane.
    QCOMPARE(m_fisheye->fisheyeMode(), 0);
    QCOMPARE(m_fisheye->timeline()->spanCount(0), 0);
    QVERIFY(m_fisheye->modeChooser()->mountButtons().first()->isChecked());
    QVERIFY(source->isPlaying());
    // Resuming also ends the pending reopen, so the source is an ordinary playing pane again, with
    // both of its records.
    QVERIFY(!source->isReopenPending());
    QCOMPARE(source->fileList().size(), 2);
}

void tst_LocalPlaybackGrid::reenteringFromAnotherPane()
{
    Widget_LocalPlayback_Video *first = preparePane(0, true, true);
    Widget_LocalPlayback_Video *second = preparePane(1, true, true);
    QVERIFY(first != nullptr && second != nullptr);
    m_fisheye = std::make_unique<Widget_LocalPlayback_Fisheye>();
    m_fisheye->openForPane(first);
    fisheyeButton("fisheyeBtn")->click();
    // Nothing is connected to the window's signals in this test, so the first pane is resumed by
    // hand before the second is opened.
    first->resumeAfterFisheye();
    // Only one of the second pane's records is complete.
    second->fileList().first()->complete = false;
    // Draws the second pane's row again, so that the change to the record's flag reaches the
    // timeline.
    second->repairToUISlot();

    m_fisheye->openForPane(second);
    QCOMPARE(m_fisheye->pane()->channel(), m_channels.at(1));
    // The window takes over both records, the incomplete one included, although only the complete
    // one gets a span.
    QCOMPARE(m_fisheye->pane()->fileList(), second->fileList());
    // Row 0 belonged to the first pane; a span left there would mean that the earlier visit had
    // not been cleared.
    QCOMPARE(m_fisheye->timeline()->spanCount(0), 0);
    QCOMPARE(m_fisheye->timeline()->spanCount(1), 1);
    QCOMPARE(m_fisheye->timeline()->currentRow(), 1);
}

// Creates the QApplication that the widgets need and runs the tests. The moc output is included
// after it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_LocalPlaybackGrid)
#include "tst_localplaybackgrid.moc"
