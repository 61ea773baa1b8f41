/*
 * Drives the playback page through drops of device nodes and compares the windows, tree marks,
 * notices and timeline with what the drop should leave. One channel tree and one set of sessions
 * serve the whole run, while each test gets a fresh test device, answerer and page. A test calls
 * useDevice() to cache rights and collect channels, then calls openDragDevResp(), which sends
 * searches to the test device and waits. During that wait SearchAnswerer's timer picks up the
 * recorded searches and posts the answers back as events, so the drop has run to its end when the
 * call returns. cleanup() takes the objects down from the page to the device, because the earlier
 * ones still use the later ones.
 */
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "settings/settingstestenv.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/kttreeview.h"

#include <QAbstractProxyModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

#include "../model/treefixture.h"
#include "playbacktestdevice.h"

#include <functional>
#include <memory>

namespace tstplaybackdrop {

// The device nodes of the tree: node id, channel count. Each node is a
// recorder of its own, all of them served by one test device object.
const QList<QPair<qulonglong, int>> &deviceNodes()
{
    // Several nodes share a channel count so that tests can drop two different recorders of one
    // size, such as 103 and 104. Node 130 loses its channels in the deletion test, and the tree is
    // not loaded again, so later tests must use another node.
    static const QList<QPair<qulonglong, int>> nodes{{101, 1},  {102, 2},  {103, 3}, {104, 3}, {105, 4},
                                                     {106, 5},  {108, 8},  {120, 20}, {130, 3}, {131, 2}};
    return nodes;
}

// Takes the first match in list order: three channels give 103, never 104 or 130. A count that no
// node has gives 0.
qulonglong nodeOf(int channels)
{
    for (const auto &node : deviceNodes()) {
        if (node.second == channels)
            return node.first;
    }
    return 0;
}

// Shown before each test, so that a notice left by the previous test cannot satisfy a comparison
// in the next one.
const char noticeMarker[] = "(no notice)";

// Reads the label of the shared notice window, which keeps the last text even after the window is
// hidden. Without a notice window the result is an empty string.
QString noticeText()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

} // namespace tstplaybackdrop

// Answers the searches the test device records, the way a recorder does:
// a month search with one day and its end, a day search with one record
// file from 10:00 to 10:30 of the searched day and its end. A silent
// recorder answers nothing. Runs on a timer, so it answers inside the
// page's busy dialog.
class SearchAnswerer : public QObject
{
public:
    // Keeps a plain pointer, so the device must outlive the answerer; cleanup() resets the
    // answerer before it deletes the device.
    explicit SearchAnswerer(PlaybackTestDevice *device) : m_device(device)
    {
        m_timer.setInterval(5);
        // Connecting by member pointer needs no slot declaration, so the class does without
        // Q_OBJECT.
        connect(&m_timer, &QTimer::timeout, this, &SearchAnswerer::answerNew);
        m_timer.start();
    }

    bool silent = false;
    // Month searches go unanswered; day searches are answered.
    bool silentMonth = false;
    // Day searches send their records but never their end.
    bool dayWithoutEnd = false;
    // Runs once, when the first search arrives, before it is answered.
    std::function<void()> onFirstSearch;

private:
    // Works through the device's search list with a cursor, so several searches recorded between
    // two ticks are handled in one go. A search skipped by a silent flag is used up as well:
    // clearing the flag later does not bring its answer.
    void answerNew()
    {
        while (m_answered < m_device->searches.size()) {
            // The copy stays valid if the list grows while the hook runs. The cursor moves on
            // first, so a later continue cannot meet the same search again, and the value 1 below
            // marks the first search.
            const PlaybackTestDevice::Search search = m_device->searches.at(m_answered++);
            if (m_answered == 1 && onFirstSearch)
                onFirstSearch();
            if (silent)
                continue;
            if (!search.byDay) {
                if (silentMonth)
                    continue;
                // Month answers go out as type 1005 and day answers as type 1004. The record comes
                // first and an empty text closes the search.
                post(search, 1005, QByteArrayLiteral("{\"day\":2}"));
                post(search, 1005, QByteArray());
                continue;
            }
            // The day comes from the request itself, so the record always lies in the day that was
            // searched. A begin time of "2026-03-04 00:00:00" is cut to "2026-03-04" and gives
            // "2026-03-04 10:00:00 - 2026-03-04 10:30:00".
            const QJsonObject request = QJsonDocument::fromJson(search.json).object();
            const QString day = request.value(QStringLiteral("begin time")).toString().left(10);
            QJsonObject record;
            record.insert(QStringLiteral("type"), 1);
            record.insert(QStringLiteral("size"), 1024);
            record.insert(QStringLiteral("index"), 1);
            record.insert(QStringLiteral("time"), day + QStringLiteral(" 10:00:00 - ") + day + QStringLiteral(" 10:30:00"));
            post(search, 1004, QJsonDocument(record).toJson(QJsonDocument::Compact));
            // Without the end the page already has a record but goes on waiting until its search
            // timeout.
            if (!dayWithoutEnd)
                post(search, 1004, QByteArray());
        }
    }
    // Queues the answer instead of calling the receiver, so it arrives through the event loop as a
    // device answer would. Qt owns the event once it is posted. The search's own user value goes
    // back with it, so that the receiver can tell which search is answered.
    void post(const PlaybackTestDevice::Search &search, int type, const QByteArray &text)
    {
        QCoreApplication::postEvent(search.receiver, new QDevDataEvent(type, text.constData(), search.user));
    }

    PlaybackTestDevice *m_device;
    QTimer m_timer;
    // Index of the next search to look at. It is not reset, since init() makes a new answerer
    // together with a new device.
    int m_answered = 0;
};

// Every notice shown while it lives, in order: the notice window is hidden
// as soon as it shows, so that the next notice shows it again.
class NoticeRecorder : public QObject
{
public:
    // The marker notice from init() may still be visible, and a visible window gets no further
    // Show event. Hiding it before the filter is installed makes the first real notice count and
    // keeps the marker out of the list.
    NoticeRecorder()
    {
        Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
        popup->hide();
        popup->installEventFilter(this);
    }
    ~NoticeRecorder() override { Model_MsgHelper::instance()->popupWindow()->removeEventFilter(this); }

    QStringList texts;

protected:
    // The cast holds because the filter is installed on the notice window alone. The text is read
    // at the moment of showing, so it must be set before the window is shown. Returning false lets
    // the window handle its events as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *popup = static_cast<Widget_Popup *>(watched);
            texts << popup->textLabel()->text();
            popup->hide();
        }
        return false;
    }
};

// Dropping a device or group on the playback grid: the channels open in
// free windows with their record searches, rights and limits apply, and the
// layout grows to the windows in use. In synchronous mode the windows play
// as one group of the device.
class tst_Widget_Playback_Drop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dropFillsFreeWindowsAndChoosesLayout_data();
    void dropFillsFreeWindowsAndChoosesLayout();
    void freeWindowsAfterThePlayingOnes();
    void channelPlayingElsewhereRefusesTheDrop();
    void refusedChannelsAreNamed_data();
    void refusedChannelsAreNamed();
    void heldChannelPlaysInItsWindow_data();
    void heldChannelPlaysInItsWindow();
    void silentDeviceGetsNoFurtherSearch_data();
    void silentDeviceGetsNoFurtherSearch();
    void deviceDeletedDuringTheWaitStopsTheDrop();

    void syncModeRefusedWhileAWindowPlays();
    void syncModeSwitchesTheControls();
    void syncDropStartsOneGroup();
    void groupTheDeviceRefusesClosesItsWindows();
    void tickMovesTheSharedPointer();
    void lastWindowStoppingClosesTheGroupOnce();

    // Four windows: must run with its own page size, last.
    void fourWindowBuildOpensFourChannels();

private:
    // The device node with its channels, in tree order; the channels whose
    // number is listed are refused playback.
    ktGroupData *useDevice(qulonglong node, const QList<int> &refused = {});
    Widget_Playback *makePage();
    void playInWindow(Widget_Playback_Video *video, ktChannelData *channel);
    QList<ktChannelData *> heldChannels() const;

    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
    // The tree services keep the address of this member from initTestCase() until
    // cleanupTestCase() clears it, so it has to live as long as the test object.
    TreeFixture::Services m_services;
    // Owned here and deleted in cleanupTestCase(). The sessions last the whole run, and only their
    // connection changes from test to test.
    QList<DeviceIteminfo *> m_sessions;
    // One device per test, set as the connection of all sessions, so its counters and search list
    // cover every node the test uses.
    PlaybackTestDevice *m_device = nullptr;
    // The channels of the nodes used, in order of use.
    QList<ktChannelData *> m_channels;
    std::unique_ptr<Widget_Playback> m_page;
    std::unique_ptr<SearchAnswerer> m_answerer;
};

// Builds the shared tree once: a session, a group row and the channel rows for each device node.
// The sessions are registered before the load, because the tree looks them up while it places the
// channels.
void tst_Widget_Playback_Drop::initTestCase()
{
    SettingsTestEnv::setNames();
    m_locator = new Model_ServiceLocator(this);
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
    Model_ServiceLocator::createObjects(m_locator);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree != nullptr);
    // The tree places channels under the device that its services find.
    ktTreeModelServices::setServices(&m_services);
    QList<TreeFixture::GroupRow> groups{{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1}};
    QList<TreeFixture::ChannelRow> channels;
    // Channel ids run on across the nodes in list order: node 101 gets 5000, node 102 gets 5001
    // and 5002, node 103 gets 5003 to 5005.
    qulonglong channelId = 5000;
    for (const auto &node : tstplaybackdrop::deviceNodes()) {
        auto *session = new DeviceIteminfo(false);
        session->ID = node.first;
        session->GroupID = qint64(node.first);
        session->Name = QStringLiteral("NVR%1").arg(node.first);
        session->FactoryType = 0;
        session->m_DevKind = 3;
        session->m_LoginStatus = 1;
        // The HTTP road: the device reports no rights of its own account.
        session->m_IsHttps = 0;
        session->m_ParamWrap = new KTDevParamWrap(session);
        TreeFixture::devices().insert(node.first, session);
        m_sessions << session;
        groups.append({node.first, session->Name, 1, 1});
        // Names count from 1 and channel numbers from 0, so CH3 is channel number 2. useDevice()
        // and the expected notices depend on this offset.
        for (int n = 0; n < node.second; ++n)
            channels.append({channelId++, QStringLiteral("CH%1").arg(n + 1), node.first, node.first, qulonglong(n)});
    }
    TreeFixture::load(*tree, groups, channels);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    QVERIFY(tree->findGroup(101) != nullptr);
    QVERIFY(tree->indexForItem(tree->findChannel(5000)).isValid());
}

// Runs after the last cleanup(). The lookups go first, so that nothing can reach a session through
// them while the sessions are being deleted.
void tst_Widget_Playback_Drop::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    TreeFixture::devices().clear();
    for (DeviceIteminfo *session : qAsConst(m_sessions)) {
        // The connection was shared by all sessions and belongs to the test, so no session may
        // hold one when it is destroyed.
        session->m_conn = nullptr;
        delete session;
    }
}

// Puts the global settings back to known values, because a test may change them, and builds the
// device before the answerer that watches it.
void tst_Widget_Playback_Drop::init()
{
    deviceLoginMode = 0;
    // Written through the returned reference. The page takes its number of windows from this
    // value, so it must be set before makePage().
    getMaxPlaybackChannels() = 16;
    m_device = new PlaybackTestDevice;
    for (DeviceIteminfo *session : qAsConst(m_sessions))
        session->m_conn = m_device;
    m_answerer = std::make_unique<SearchAnswerer>(m_device);
    Model_MsgHelper::instance()->showMessage(QLatin1String(tstplaybackdrop::noticeMarker),
                                             NoticeKind::Information);
}

// The order matters: windows stop while their device still exists, the page goes before the
// answerer, and the sessions drop their connection before the device is deleted. A test that
// failed halfway passes through here too, hence the check for a page.
void tst_Widget_Playback_Drop::cleanup()
{
    if (m_page != nullptr) {
        for (Widget_Playback_Video *video : m_page->playbackWindows())
            video->stopPlay();
    }
    m_page.reset();
    m_answerer.reset();
    // The tree outlives the test, so its check marks would otherwise carry over into the next one.
    Model_ServiceLocator::getTreeModel()->clearPlaybackChecks();
    m_channels.clear();
    for (DeviceIteminfo *session : qAsConst(m_sessions))
        session->m_conn = nullptr;
    delete m_device;
    m_device = nullptr;
}

// Caches a playback right for each channel of the node and appends the channels to m_channels. A
// second call continues the list: after nodes 103 and 104, indexes 0 to 2 belong to the first and
// 3 to 5 to the second. An unknown node gives null and changes nothing.
ktGroupData *tst_Widget_Playback_Drop::useDevice(qulonglong node, const QList<int> &refused)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    ktGroupData *group = tree->findGroup(node);
    if (group == nullptr)
        return nullptr;
    QList<ktChannelData *> channels;
    tree->channelsOfGroup(channels, node);
    for (ktChannelData *channel : qAsConst(channels)) {
        auto *right = new KTChannelRight;
        // The refused list counts from 1 like the channel names, so an entry of 3 refuses channel
        // number 2.
        right->Playback = !refused.contains(int(channel->channelNo()) + 1);
        Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(channel->id()), right);
        m_channels << channel;
    }
    return group;
}

// The page reads the window limit when it is built, so a test that wants another limit sets it
// before this call. The pointer is valid until cleanup() or the next makePage().
Widget_Playback *tst_Widget_Playback_Drop::makePage()
{
    m_page = std::make_unique<Widget_Playback>();
    // A safety net only: the answered searches end long before it.
    m_page->setSearchTimeout(20000);
    return m_page.get();
}

// Starts a window without any search, so the device's search list stays empty. Needs a page from
// makePage(). A failed check here marks the test as failed but returns only from this helper, and
// the calling test goes on.
void tst_Widget_Playback_Drop::playInWindow(Widget_Playback_Video *video, ktChannelData *channel)
{
    video->bindChannel(channel);
    RecordSpan span;
    span.record.begin = dateTimeTextToDevTime(QStringLiteral("2026-01-02 10:00:00"));
    span.record.end = dateTimeTextToDevTime(QStringLiteral("2026-01-02 10:30:00"));
    // The timeline gets the same half hour as the window's playback span below, under the window's
    // own index.
    m_page->timeline()->addRecordSpan(video->index(), span, 1);
    video->setPlaybackSpan(QStringLiteral("2026-01-02 10:00:00"), QStringLiteral("2026-01-02 10:30:00"),
                           QStringLiteral("main stream"), -1);
    QVERIFY(video->play());
}

// One entry per window in window order, null for a window without a channel, so a list index is
// also a window index.
QList<ktChannelData *> tst_Widget_Playback_Drop::heldChannels() const
{
    QList<ktChannelData *> held;
    for (Widget_Playback_Video *video : m_page->playbackWindows())
        held << video->channel();
    return held;
}

void tst_Widget_Playback_Drop::dropFillsFreeWindowsAndChoosesLayout_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("layout");
    // The last column is a layout number, not a window count: 0 shows one window, 2 shows six and
    // 3 shows eight. Five channels take layout 2 and leave one window empty. Of twenty channels
    // sixteen open, which is the limit set in init().
    QTest::newRow("eight channels: eight windows") << 8 << 8 << 3;
    QTest::newRow("one channel: that window alone") << 1 << 1 << 0;
    QTest::newRow("five channels: six windows") << 5 << 5 << 2;
    QTest::newRow("twenty channels: sixteen open") << 20 << 16 << 10;
}

void tst_Widget_Playback_Drop::dropFillsFreeWindowsAndChoosesLayout()
{
    QFETCH(int, channels);
    QFETCH(int, opened);
    QFETCH(int, layout);
    Widget_Playback *page = makePage();
    ktGroupData *device = useDevice(tstplaybackdrop::nodeOf(channels));
    QVERIFY(device != nullptr);

    page->openDragDevResp(device);

    const QList<ktChannelData *> held = heldChannels();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // Covers all sixteen windows, so it also proves that the windows after the last opened one
    // stayed empty.
    for (int i = 0; i < 16; ++i) {
        ktChannelData *expected = i < opened ? m_channels.at(i) : nullptr;
        QCOMPARE(held.at(i), expected);
        if (expected != nullptr) {
            QVERIFY(page->playbackWindows().at(i)->isPlaying());
            // An opened channel carries the check value 2 in the tree, and one that found no
            // window stays at 0.
            QCOMPARE(tree->data(tree->indexForItem(expected), ktTreeModel::RemotePlaybackCheckRole).toInt(), 2);
        }
    }
    // Has work only when channels are left over: with twenty channels and sixteen opened it checks
    // indexes 16 to 19.
    for (int i = opened; i < channels; ++i)
        QCOMPARE(tree->data(tree->indexForItem(m_channels.at(i)), ktTreeModel::RemotePlaybackCheckRole).toInt(), 0);
    QCOMPARE(page->currentLayout(), layout);
    // Each opened window becomes the current one in turn, so the last one keeps that place: index
    // 7 after eight channels.
    QCOMPARE(page->currentVideo, page->playbackWindows().at(opened - 1));
    QCOMPARE(m_device->openCount(), opened);
    // The current window's channel is the tree's current row.
    const QModelIndex row = page->videoTree()->currentIndex();
    // The tree view shows a proxy model, so its row has to be mapped back before the source tree
    // can name the item.
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(row.model());
    QVERIFY(proxy != nullptr);
    QCOMPARE(tree->itemFromIndex(proxy->mapToSource(row)), static_cast<ktItemData *>(m_channels.at(opened - 1)));
    // The current window plays its records: the bar offers its speeds.
    QVERIFY(page->form()->m_pBtnFaster->isEnabled());
    QVERIFY(page->form()->m_pBtnSlower->isEnabled());
    QVERIFY(page->form()->m_pBtnPlaySingle->isEnabled());
}

// Free means not playing, even if the window still holds a channel. With windows 0 and 1 playing,
// the three dropped channels go to windows 2, 3 and 4, and the channel held by window 2 gives way.
void tst_Widget_Playback_Drop::freeWindowsAfterThePlayingOnes()
{
    Widget_Playback *page = makePage();
    ktGroupData *first = useDevice(103);
    ktGroupData *second = useDevice(104);
    QVERIFY(first != nullptr && second != nullptr);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    playInWindow(page->playbackWindows().at(0), m_channels.at(0));
    playInWindow(page->playbackWindows().at(1), m_channels.at(1));
    // Window 2 holds a channel of an earlier search without playing it.
    ktChannelData *earlier = m_channels.at(2);
    page->playbackWindows().at(2)->bindChannel(earlier);
    // Sets the mark that an earlier search would have left, so the check below can see the drop
    // clear it.
    tree->setData(tree->indexForItem(earlier), 2, ktTreeModel::SilentPlaybackCheckRole);

    page->openDragDevResp(second);

    QCOMPARE(heldChannels().mid(0, 6), (QList<ktChannelData *>{m_channels.at(0), m_channels.at(1), m_channels.at(3),
                                                              m_channels.at(4), m_channels.at(5), nullptr}));
    QCOMPARE(tree->data(tree->indexForItem(earlier), ktTreeModel::RemotePlaybackCheckRole).toInt(), 0);
    // Five windows are in use, which takes the layout of six.
    QCOMPARE(page->currentLayout(), 2);
}

// One playing channel is enough to refuse the whole drop: channel index 1 plays in window 5, and
// the other three are not opened either. The refusal comes before any search is sent.
void tst_Widget_Playback_Drop::channelPlayingElsewhereRefusesTheDrop()
{
    Widget_Playback *page = makePage();
    ktGroupData *device = useDevice(105);
    playInWindow(page->playbackWindows().at(5), m_channels.at(1));
    const QList<ktChannelData *> before = heldChannels();
    const int layout = page->currentLayout();

    page->openDragDevResp(device);

    QCOMPARE(tstplaybackdrop::noticeText(), LanguageTable::text(1299));
    QCOMPARE(heldChannels(), before);
    QVERIFY(m_device->searches.isEmpty());
    QCOMPARE(page->currentLayout(), layout);
}

void tst_Widget_Playback_Drop::refusedChannelsAreNamed_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("opened");
    // A single refused channel is named in the notice, while two or more get a general text
    // without names. Both rows leave two channels to open: three less one, and four less two.
    QTest::newRow("one of three refused")
        << 3 << QList<int>{3} << LanguageTable::text(282) + QStringLiteral("CH3 ") + LanguageTable::text(183) << 2;
    QTest::newRow("two of four refused")
        << 4 << QList<int>{1, 4} << LanguageTable::text(254) + LanguageTable::text(183) << 2;
}

void tst_Widget_Playback_Drop::refusedChannelsAreNamed()
{
    QFETCH(int, channels);
    QFETCH(QList<int>, refused);
    QFETCH(QString, notice);
    QFETCH(int, opened);
    Widget_Playback *page = makePage();
    ktGroupData *device = useDevice(tstplaybackdrop::nodeOf(channels), refused);
    // Stays empty if no search is ever sent, which fails the comparison below. The hook refers to
    // this local variable, so it has to run before the test returns; it does so inside the drop.
    QString shown;
    // The notice comes before the searches; their own notices may follow.
    m_answerer->onFirstSearch = [&shown] { shown = tstplaybackdrop::noticeText(); };

    page->openDragDevResp(device);

    QCOMPARE(shown, notice);
    QList<ktChannelData *> allowed;
    // Refused channels leave no gap in the grid: with 1 and 4 refused, channel indexes 1 and 2
    // land in windows 0 and 1.
    for (int i = 0; i < channels; ++i) {
        if (!refused.contains(i + 1))
            allowed << m_channels.at(i);
    }
    QCOMPARE(heldChannels().mid(0, opened), allowed);
    QVERIFY(page->playbackWindows().at(opened)->channel() == nullptr);
}

void tst_Widget_Playback_Drop::heldChannelPlaysInItsWindow_data()
{
    QTest::addColumn<bool>("monthAnswered");
    QTest::addColumn<bool>("refused");
    QTest::newRow("month search answered") << true << false;
    QTest::newRow("month search unanswered") << false << false;
    // Nothing to wait for: the window plays what it holds.
    QTest::newRow("search refused") << true << true;
}

void tst_Widget_Playback_Drop::heldChannelPlaysInItsWindow()
{
    QFETCH(bool, monthAnswered);
    QFETCH(bool, refused);
    Widget_Playback *page = makePage();
    // The unanswered case has to run into the timeout, so it gets a short one to keep the test
    // quick.
    page->setSearchTimeout(monthAnswered ? 20000 : 150);
    ktGroupData *device = useDevice(104);
    // Window 3 shows the first channel from an earlier search, stopped.
    Widget_Playback_Video *holder = page->playbackWindows().at(3);
    // Playing and then stopping leaves the window with its channel and its span, so it has
    // something to play even when no new search succeeds.
    playInWindow(holder, m_channels.at(0));
    holder->stopPlay();
    m_answerer->silentMonth = !monthAnswered;
    m_device->refuseSearch = refused;
    auto notices = std::make_unique<NoticeRecorder>();

    page->openDragDevResp(device);

    QCOMPARE(holder->channel(), m_channels.at(0));
    // Also covers the refused search, whose row has monthAnswered set: the holder then plays the
    // span it got above.
    QCOMPARE(holder->isPlaying(), monthAnswered);
    if (refused) {
        // A wait for the search that never started would have run out.
        QVERIFY(!notices->texts.contains(LanguageTable::text(155)));
    } else if (monthAnswered) {
        QVERIFY(notices->texts.isEmpty());
        // The other two open in the first free windows.
        QCOMPARE(heldChannels().mid(0, 2), m_channels.mid(1, 2));
    } else {
        QCOMPARE(notices->texts, QStringList{LanguageTable::text(155)});
        // The one search is the first channel's month search. After its timeout the drop gives up,
        // so the other two channels are not asked for and window 0 stays empty.
        QCOMPARE(m_device->searches.size(), 1);
        QVERIFY(page->playbackWindows().at(0)->channel() == nullptr);
    }
}

void tst_Widget_Playback_Drop::silentDeviceGetsNoFurtherSearch_data()
{
    QTest::addColumn<bool>("monthAnswered");
    QTest::addColumn<int>("opened");
    // The search says the month search went unanswered: no second notice.
    QTest::newRow("month search unanswered") << false << 0;
    // The day search found records before its time ran out, and says
    // nothing: the drop says why it went no further.
    QTest::newRow("day search without its end") << true << 1;
}

void tst_Widget_Playback_Drop::silentDeviceGetsNoFurtherSearch()
{
    QFETCH(bool, monthAnswered);
    QFETCH(int, opened);
    Widget_Playback *page = makePage();
    page->setSearchTimeout(150);
    m_answerer->silentMonth = !monthAnswered;
    // Set for both rows, but it matters only when the month search is answered, since without that
    // answer no day search follows.
    m_answerer->dayWithoutEnd = true;
    ktGroupData *device = useDevice(104);
    auto notices = std::make_unique<NoticeRecorder>();

    page->openDragDevResp(device);

    QCOMPARE(notices->texts, QStringList{LanguageTable::text(155)});
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    // Ends the recording, so that notices of the second drop are not caught and hidden.
    notices.reset();
    // Searches of the first channel only; none for the other two.
    QVERIFY(!m_device->searches.isEmpty());
    // Channel numbers in a request count from 0, so 0 is the first channel of the node.
    for (const PlaybackTestDevice::Search &search : qAsConst(m_device->searches))
        QCOMPARE(QJsonDocument::fromJson(search.json).object().value(QStringLiteral("channel")).toInt(), 0);
    QVERIFY(page->playbackWindows().at(1)->channel() == nullptr);
    QVERIFY(page->playbackWindows().at(2)->channel() == nullptr);
    QCOMPARE(m_device->openCount(), opened);
    // In the second row window 0 is playing the first channel, and a playing channel would make
    // the next drop be refused.
    for (Widget_Playback_Video *video : page->playbackWindows())
        video->stopPlay();

    // The next drop asks the device again.
    m_answerer->silentMonth = false;
    m_answerer->dayWithoutEnd = false;
    page->setSearchTimeout(20000);
    // The device's list keeps the searches of the first drop, so only those after this position
    // belong to the second.
    const int before = m_device->searches.size();
    page->openDragDevResp(device);
    QList<int> asked;
    for (const PlaybackTestDevice::Search &search : m_device->searches.mid(before))
        asked << QJsonDocument::fromJson(search.json).object().value(QStringLiteral("channel")).toInt();
    QVERIFY(asked.contains(1));
    QVERIFY(asked.contains(2));
}

void tst_Widget_Playback_Drop::deviceDeletedDuringTheWaitStopsTheDrop()
{
    Widget_Playback *page = makePage();
    page->setSearchTimeout(150);
    ktGroupData *device = useDevice(130);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // The hook works with copied ids because the channel objects go away while it runs. After the
    // drop the pointers in m_channels must not be followed.
    QList<qulonglong> ids;
    for (ktChannelData *channel : qAsConst(m_channels))
        ids << channel->id();
    // Runs from the answerer's timer while the page is still waiting for the first search, so the
    // drop finds its channels gone when the wait ends.
    m_answerer->onFirstSearch = [tree, ids] {
        for (qulonglong id : ids)
            tree->deleteChannel(id);
    };

    page->openDragDevResp(device);

    // The first channel's month search ran; nothing followed it.
    QCOMPARE(m_device->searches.size(), 1);
    QCOMPARE(m_device->openCount(), 0);
    for (Widget_Playback_Video *video : page->playbackWindows())
        QVERIFY(video->channel() == nullptr);
}

void tst_Widget_Playback_Drop::syncModeRefusedWhileAWindowPlays()
{
    Widget_Playback *page = makePage();
    useDevice(105);
    playInWindow(page->playbackWindows().at(3), m_channels.at(0));
    SSToolButton *button = page->form()->m_pBtnPlaySmart;
    // Puts the button in the state a click gives it, so the check below shows that the refusal
    // switches it back.
    button->setChecked(true);

    page->toggleSyncMode(true);

    QVERIFY(!page->isSyncMode());
    QVERIFY(!button->isChecked());
    QCOMPARE(tstplaybackdrop::noticeText(), LanguageTable::text(823));
    // A refusal, in the look of a failure.
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
    QVERIFY(!page->windowGrid()->syncMode);
    QVERIFY(!page->playbackWindows().at(0)->isSyncPlay());
}

void tst_Widget_Playback_Drop::syncModeSwitchesTheControls()
{
    Widget_Playback *page = makePage();
    Ui::Widget_Playback *form = page->form();
    // Fisheye also follows the bar's states of a window without records,
    // which are set after the mode's own: only its "off in sync" is the mode's.
    const QList<QWidget *> offInSync{form->m_pBtnSmartSearch, form->m_pBtnPlayAll, form->m_pBtnStopAll};
    // The second pass checks that leaving the mode gives back the controls that entering it
    // disabled.
    for (bool on : {true, false}) {
        form->m_pBtnPlaySmart->setChecked(on);
        page->toggleSyncMode(on);
        QCOMPARE(page->isSyncMode(), on);
        QCOMPARE(form->m_pBtnPlaySmart->isChecked(), on);
        QCOMPARE(page->windowGrid()->syncMode, on);
        for (QWidget *button : offInSync)
            QCOMPARE(button->isEnabled(), !on);
        // Checked in one direction only, because after the mode is left the state of this button
        // depends on the records of the window.
        if (on)
            QVERIFY(!form->m_pBtnFisheye->isEnabled());
        for (Widget_Playback_Video *video : page->playbackWindows())
            QCOMPARE(video->isSyncPlay(), on);
        QCOMPARE(page->playButton(), 0);
    }
}

void tst_Widget_Playback_Drop::syncDropStartsOneGroup()
{
    Widget_Playback *page = makePage();
    ktGroupData *device = useDevice(102);
    page->toggleSyncMode(true);

    page->openDragDevResp(device);

    QCOMPARE(m_device->syncGroups.size(), 1);
    // Both windows' streams must be in one group, in window order. Two groups of one stream would
    // already fail the size check above.
    QCOMPARE(m_device->syncGroups.first(),
             (QList<void *>{page->playbackWindows().at(0)->playbackHandle(),
                            page->playbackWindows().at(1)->playbackHandle()}));
    QVERIFY(page->hasSyncGroup());
    // The play button is at 2 while the group runs and at 0 when there is none.
    QCOMPARE(page->playButton(), 2);
    QVERIFY(page->form()->m_pBtnPlayControl->isEnabled());

    // A drop while the group runs opens nothing.
    ktGroupData *other = useDevice(101);
    page->openDragDevResp(other);
    QCOMPARE(tstplaybackdrop::noticeText(), LanguageTable::text(1299));
    QVERIFY(page->playbackWindows().at(2)->channel() == nullptr);
}

void tst_Widget_Playback_Drop::groupTheDeviceRefusesClosesItsWindows()
{
    Widget_Playback *page = makePage();
    ktGroupData *device = useDevice(102);
    page->toggleSyncMode(true);
    m_device->refuseSync = true;

    page->openDragDevResp(device);

    QVERIFY(!page->hasSyncGroup());
    for (Widget_Playback_Video *video : page->playbackWindows())
        QVERIFY(!video->isPlaying());
    // No group owns the streams, so the windows close them on the device.
    QVERIFY(m_device->opened > 0);
    QCOMPARE(m_device->openCount(), 0);
    QCOMPARE(page->playButton(), 0);
    // Still in synchronous mode, without a group: the next drop may start one.
    QVERIFY(page->isSyncMode());
    m_device->refuseSync = false;
    // Empties both windows, so the second drop opens the channels afresh and does not find them
    // held from the refused try.
    page->playbackWindows().at(0)->bindChannel(nullptr);
    page->playbackWindows().at(1)->bindChannel(nullptr);
    page->openDragDevResp(device);
    QVERIFY(page->hasSyncGroup());
}

void tst_Widget_Playback_Drop::tickMovesTheSharedPointer()
{
    Widget_Playback *page = makePage();
    ktGroupData *device = useDevice(102);
    page->toggleSyncMode(true);
    page->openDragDevResp(device);
    QVERIFY(page->hasSyncGroup());

    // Lies inside the answered record from 10:00 to 10:30. The pointer takes the time of day only,
    // so the date in the text does not matter to the check.
    m_device->playedTime = "2026-03-04 10:15:30";
    page->onSyncTick();
    QCOMPARE(page->timeline()->pointerTime(0), QTime(10, 15, 30));

    // A failed query or a text that is no time leaves the pointer.
    m_device->playedTimeResult = -1;
    // A readable time with a failed result: if the result were ignored, the pointer would jump to
    // 11:00:00.
    m_device->playedTime = "2026-03-04 11:00:00";
    page->onSyncTick();
    QCOMPARE(page->timeline()->pointerTime(0), QTime(10, 15, 30));
    // The result is good again, so this time only the unreadable text can hold the pointer back.
    m_device->playedTimeResult = 0;
    m_device->playedTime = "garbage";
    page->onSyncTick();
    QCOMPARE(page->timeline()->pointerTime(0), QTime(10, 15, 30));
}

void tst_Widget_Playback_Drop::lastWindowStoppingClosesTheGroupOnce()
{
    Widget_Playback *page = makePage();
    ktGroupData *device = useDevice(102);
    page->toggleSyncMode(true);
    page->openDragDevResp(device);
    QVERIFY(page->hasSyncGroup());
    // The handle to look for among the device's closed handles. It has to equal the one the test
    // device gives its group, or the count of 1 below cannot be met.
    void *group = reinterpret_cast<void *>(quintptr(0x9001));
    // Moves the speed away from its starting pair of 6 and 4, so that the return to it after the
    // group closes can be seen.
    page->fasterVideo();
    QVERIFY(page->syncSpeedSteps() != qMakePair(6, 4));

    // One of the two windows still plays, so the group has to stay open on the device.
    page->playbackWindows().at(0)->stopPlay();
    page->onWindowPlayStateChanged();
    QVERIFY(page->hasSyncGroup());
    QVERIFY(!m_device->closed.contains(group));

    page->playbackWindows().at(1)->stopPlay();
    page->onWindowPlayStateChanged();
    // The repeated call is deliberate: the group is already gone, and a second close would raise
    // the count to 2.
    page->onWindowPlayStateChanged();
    QVERIFY(!page->hasSyncGroup());
    QCOMPARE(m_device->closed.count(group), 1);
    QCOMPARE(page->syncSpeedSteps(), qMakePair(6, 4));
    QCOMPARE(page->playButton(), 0);
}

void tst_Widget_Playback_Drop::fourWindowBuildOpensFourChannels()
{
    // Replaces the 16 from init() before the page is built, since the page fixes its window count
    // then.
    getMaxPlaybackChannels() = 4;
    Widget_Playback *page = makePage();
    QCOMPARE(page->windowCount(), 4);
    ktGroupData *device = useDevice(108);

    page->openDragDevResp(device);

    // Compares the whole list, so it also proves that the page has exactly four windows. The last
    // four of the eight channels find no place.
    QCOMPARE(heldChannels(), m_channels.mid(0, 4));
    QCOMPARE(page->currentLayout(), 1);
    QCOMPARE(m_device->openCount(), 4);
}

QTEST_MAIN(tst_Widget_Playback_Drop)
#include "tst_widget_playback_drop.moc"
