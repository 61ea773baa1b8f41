/*
 * Drives a live-view grid through opening, refusing, pacing, saving and restoring channels, then
 * checks which cell each channel landed in, what notice text was left and what layout request was
 * emitted. initTestCase builds one channel tree from a temporary database, together with one set
 * of services and two fake devices, and the tests share them. Before each test init puts channel
 * states, live-view rights, settings and the notice back to known values; afterwards cleanup stops
 * and frees the grid. A test makes its grid with makeGrid, changes channel state by writing the
 * field or by a simulated device report, calls the grid and reads its cells back.
 */
#include "app/windowlayout.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/basequeries.h"
#include "support/treeloader.h"

#include <memory>

namespace {

// Group 10: a 16-channel recorder (channels 100..115, device 1); group 20: three
// channels "A", "B", "C" (200..202, device 1); group 30: 200 channels
// (1000..1199, device 2).
const qulonglong recorderGroup = 10;
const qulonglong lobbyGroup = 20;
const qulonglong manyGroup = 30;

// The map holds plain pointers and owns nothing; the fixture's unique_ptr members own the devices.
// Being a function-local static, it is built on first use and outlives the fixture, so
// cleanupTestCase empties it.
QMap<qulonglong, DeviceIteminfo *> &testDevices()
{
    static QMap<qulonglong, DeviceIteminfo *> devices;
    return devices;
}

// A free function rather than a member, so that its address can be given to setDeviceLookup. An
// unknown id yields nullptr.
DeviceIteminfo *findTestDevice(qulonglong id)
{
    return testDevices().value(id, nullptr);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs init and cleanup around
// each data row, not just around each test function. A slot ending in _data supplies the rows for
// the function of the same name.
class tst_KTVideoScreenChannels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void openChannelsLimit_data();
    void openChannelsLimit();
    void layoutRequestCarriesCellCount_data();
    void layoutRequestCarriesCellCount();
    void openChannelsSkipsChannelsShownInTheGrid();
    void channelDeletedWhileOpeningIsSkipped();
    void groupNotice_data();
    void groupNotice();
    void openChannelRefusal_data();
    void openChannelRefusal();
    void openChannelPlacement();
    void openChannelWithTheFirstPageFull_data();
    void openChannelWithTheFirstPageFull();
    void viewChannelsArePacedByTimer();
    void restoreCell_data();
    void restoreCell();
    void saveAndRestoreThroughSettings();
    void restoreWithLiveViewStatusOff();
    void restoreEndsWithSavedCellMaximised();
    void restoreWaitsForTheChannelsState_data();
    void restoreWaitsForTheChannelsState();
    void restoreEndsWhenTheUserTakesTheCell();
    void restoreOfAHiddenGridWaitsUntilItIsShown();
    void rootOpensEachGroupInTurn();
    void openAllSelection_data();
    void openAllSelection();
    void deviceLoginOpenAllSkipsChannelsWithoutCell();
    // Last: it removes a channel from the tree.
    void restoreDropsAChannelRemovedWhileItWaits();

private:
    // Returns nullptr for an id the tree does not know; restoreCell depends on that for its
    // unknown channel.
    ktChannelData *channel(qulonglong id) const { return m_tree->findChannel(id); }
    QList<ktChannelData *> channelsOf(qulonglong groupId) const;
    // A shown grid laid out by the split layout index.
    KTVideoScreen *makeGrid(int layoutIndex);
    static int occupied(const KTVideoScreen *grid);
    static qulonglong channelIdIn(const KTVideoScreen *grid, int cell);
    void grantLiveView(qulonglong channelId, bool allowed);
    static QString noticeText();
    static void markNotice();

    // Holds the test database and the saved window layout file, and removes both when the fixture
    // is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The device lookup hands out raw pointers to these two devices, so they have to stay alive as
    // long as channels may ask for them.
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<DeviceIteminfo> m_bigRecorder;
    // Borrowed from the service locator and not to be used once m_locator has been reset.
    ktTreeModel *m_tree = nullptr;
    std::unique_ptr<KTVideoScreen> m_grid;
    // Ids rather than pointers, because init looks each channel up again. A test that deletes a
    // channel from the tree must take its id out of this list, or init would dereference a null
    // pointer.
    QList<qulonglong> m_allChannels;
};

void tst_KTVideoScreenChannels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The environment variable must name the folder that holds Language/ENU.xml. The check that
    // follows ends the run here if the table did not load, since the notice tests compare against
    // its texts.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(183).isEmpty());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));

    QVERIFY(BaseQueries::run(
        QStringLiteral("INSERT OR IGNORE INTO TGroup(ID,Name,parentID,GroupType) VALUES(1,'devices',0,1)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(20,'Lobby',1,1)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(30,'Many',1,1)")));
    // All 219 channels go into one INSERT. Ids and device channel numbers rise together while the
    // names count from one: i = 0 gives (100,'CH1',10,1,0).
    QStringList rows;
    for (int i = 0; i < 16; ++i)
        rows << QStringLiteral("(%1,'CH%2',10,1,%3)").arg(100 + i).arg(i + 1).arg(i);
    // These three share device 1 with the recorder group, so their channel numbers start at 20 to
    // stay clear of 0 to 15.
    rows << QStringLiteral("(200,'A',20,1,20)") << QStringLiteral("(201,'B',20,1,21)")
         << QStringLiteral("(202,'C',20,1,22)");
    for (int i = 0; i < 200; ++i)
        rows << QStringLiteral("(%1,'M%2',30,2,%3)").arg(1000 + i).arg(i + 1).arg(i);
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES ")
                             + rows.join(QLatin1Char(','))));

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->ID = 1;
    m_recorder->ChannelNum = 32;
    m_recorder->m_IsHttps = 0;
    m_bigRecorder = std::make_unique<DeviceIteminfo>(false);
    m_bigRecorder->ID = 2;
    m_bigRecorder->ChannelNum = 200;
    m_bigRecorder->m_IsHttps = 0;
    testDevices().insert(1, m_recorder.get());
    testDevices().insert(2, m_bigRecorder.get());

    // The core objects are created before the rest. The device lookup is set after both calls,
    // because the locator registers its own and would otherwise replace the test's.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The test's devices stand in for the device list the locator registers.
    ktChannelData::setDeviceLookup(&findTestDevice);
    // Long show times keep a notice from running out between the call that raises it and the
    // moment noticeText reads it.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    m_tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(m_tree != nullptr);
    // The loader has to stay in scope until the wait below ends, as the tree reports to it.
    // QTRY_VERIFY keeps the event loop running, which lets a load that finishes later set both
    // flags.
    TreeLoader loader(m_tree);
    m_tree->loadFromDatabase(&loader);
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_tree->attachFixedGroups();
    QVERIFY(channel(100) != nullptr && channel(202) != nullptr && channel(1199) != nullptr);
    for (ktChannelData *c : m_tree->channelMap())
        m_allChannels.append(c->id());

    // An operator account: live view only where a channel right row allows it.
    auto *user = new KTUser;
    // Must equal the user id that grantLiveView writes into its right rows; otherwise the rows
    // would belong to somebody else.
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);
    QVERIFY(KTVideoScreenLayoutManager::instance() != nullptr);
}

// Undoes what the previous test did to the shared tree, so a test may change a status or a right
// without putting it back. The status is written straight into the field, which does not pass
// through syncStatusWithDevice as a device report does.
void tst_KTVideoScreenChannels::init()
{
    deviceLoginMode = 0;
    for (qulonglong id : qAsConst(m_allChannels)) {
        channel(id)->m_previewStatus = 1;
        grantLiveView(id, true);
    }
    getUserSettings()->setValue(QStringLiteral("gen/liveviewstatus"), true);
    getUserSettings()->setValue(QStringLiteral("gen/liveDefaultStream"), 1);
    // Puts a known text into the popup. A test that raises no notice then reads the marker instead
    // of the text left by an earlier test.
    markNotice();
}

// A failing QVERIFY or QCOMPARE returns from the test at once, so the grid and the login mode are
// put back here rather than relying on the test's own last lines. The grid is null when a test has
// already released it.
void tst_KTVideoScreenChannels::cleanup()
{
    if (m_grid) {
        m_grid->stopAllPreview();
        m_grid.reset();
    }
    deviceLoginMode = 0;
}

// Takes things down in reverse order of use: the grid first, since its cells point at channels of
// the tree, then the current user and the locator, and only then the device lookup and its map.
// The database is closed last.
void tst_KTVideoScreenChannels::cleanupTestCase()
{
    m_grid.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
    testDevices().clear();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// The list keeps the tree's order. Tests rely on this when they cut the list with mid() and expect
// group 30 to begin with channel 1000.
QList<ktChannelData *> tst_KTVideoScreenChannels::channelsOf(qulonglong groupId) const
{
    return m_tree->channelsUnder(m_tree->findGroup(groupId));
}

// Index 1 is the four-window layout and index 10 the sixteen-window one. The grid is shown because
// a hidden grid puts off restoring its cells. The fixture owns it: the returned pointer is valid
// until m_grid is reset or makeGrid is called again.
KTVideoScreen *tst_KTVideoScreenChannels::makeGrid(int layoutIndex)
{
    m_grid = std::make_unique<KTVideoScreen>();
    m_grid->resize(800, 600);
    m_grid->setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(layoutIndex));
    m_grid->show();
    return m_grid.get();
}

// Counts over all cells of the grid, including those made beyond the windows of the current
// layout.
int tst_KTVideoScreenChannels::occupied(const KTVideoScreen *grid)
{
    int n = 0;
    for (const PreviewVideoFrame *cell : grid->cells())
        n += cell->channel() != nullptr ? 1 : 0;
    return n;
}

// Gives 0 both for an index outside the grid and for an empty cell. No test channel has id 0, so a
// wrong placement shows up as a failed comparison instead of an access outside the list.
qulonglong tst_KTVideoScreenChannels::channelIdIn(const KTVideoScreen *grid, int cell)
{
    if (cell < 0 || cell >= grid->cells().size() || grid->cells().at(cell)->channel() == nullptr)
        return 0;
    return grid->cells().at(cell)->channel()->id();
}

// Caches a fresh right row for user 7. A later call for the same channel overrides the earlier
// one, which is how a test withdraws the right that init granted. The row is handed to the cache
// and not deleted here.
void tst_KTVideoScreenChannels::grantLiveView(qulonglong channelId, bool allowed)
{
    auto *right = new KTChannelRight;
    right->init(7, qint64(channelId));
    right->LiveView = allowed;
    Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(channelId), right);
}

QString tst_KTVideoScreenChannels::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_KTVideoScreenChannels::markNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

void tst_KTVideoScreenChannels::openChannelsLimit_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("alreadyOpen");
    QTest::addColumn<int>("expected");

    QTest::newRow("account mode opens at most 128 of 200") << 0 << 0 << 128;
    QTest::newRow("cells already holding channels count towards 128") << 0 << 10 << 128;
    QTest::newRow("device-login mode opens at most 64") << 1 << 0 << 64;
}

void tst_KTVideoScreenChannels::openChannelsLimit()
{
    QFETCH(int, loginMode);
    QFETCH(int, alreadyOpen);
    QFETCH(int, expected);

    // Sixteen cells to begin with, so opening 64 or 128 channels also needs the grid to add cells.
    KTVideoScreen *grid = makeGrid(10);
    deviceLoginMode = loginMode;
    if (alreadyOpen > 0)
        grid->openChannels(channelsOf(recorderGroup).mid(0, alreadyOpen), -1, false);
    QCOMPARE(occupied(grid), alreadyOpen);
    QSignalSpy layoutRequests(grid, &KTVideoScreen::ChangeScreenLayoutRequest);

    // Called with its default arguments, which do ask for a layout; the setup call above passes
    // false so that it does not.
    grid->openChannels(channelsOf(manyGroup));

    QCOMPARE(occupied(grid), expected);
    QCOMPARE(layoutRequests.count(), 1);
    QCOMPARE(layoutRequests.first().at(0).toInt(), expected);
    // The first channels of the list fill the free cells in order.
    QCOMPARE(channelIdIn(grid, alreadyOpen), qulonglong(1000));
    // Channels already open push the new ones back. With 10 open and 128 expected, cell 127 holds
    // 1000 + 128 - 1 - 10 = 1117; with none open it holds 1127, and in device-login mode cell 63
    // holds 1063.
    QCOMPARE(channelIdIn(grid, expected - 1), qulonglong(1000 + expected - 1 - alreadyOpen));
}

void tst_KTVideoScreenChannels::layoutRequestCarriesCellCount_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<int>("requested");

    // The page turns the count into the smallest layout that holds it
    // (20 -> 22 windows, 40 -> 48, 60 -> 64; beyond 128 the layout stays).
    QTest::newRow("20 channels ask for 20 windows") << 20 << -1 << 20;
    QTest::newRow("40 channels ask for 40 windows") << 40 << -1 << 40;
    QTest::newRow("60 channels ask for 60 windows") << 60 << -1 << 60;
    QTest::newRow("200 channels ask for the 128 opened") << 200 << -1 << 128;
    // Index 10 stands for sixteen windows, so 16 is requested though only 3 channels are offered.
    // Index 26 matches no layout, so the request falls back to the number of channels, 3.
    QTest::newRow("a layout index asks for its window count") << 3 << 10 << 16;
    QTest::newRow("an index beyond the layouts is not used") << 3 << 26 << 3;
}

void tst_KTVideoScreenChannels::layoutRequestCarriesCellCount()
{
    QFETCH(int, offered);
    QFETCH(int, layoutIndex);
    QFETCH(int, requested);

    KTVideoScreen *grid = makeGrid(1);
    QSignalSpy layoutRequests(grid, &KTVideoScreen::ChangeScreenLayoutRequest);
    grid->openChannels(channelsOf(manyGroup).mid(0, offered), layoutIndex, true);
    QCOMPARE(layoutRequests.count(), 1);
    QCOMPARE(layoutRequests.first().at(0).toInt(), requested);

    // With the last argument false no request is emitted, so the count stays at the one from the
    // first call.
    grid->openChannels(channelsOf(manyGroup).mid(0, 1), -1, false);
    QCOMPARE(layoutRequests.count(), 1);
}

void tst_KTVideoScreenChannels::openChannelsSkipsChannelsShownInTheGrid()
{
    KTVideoScreen *grid = makeGrid(10);
    grid->openChannels({channel(100), channel(101)});
    QCOMPARE(occupied(grid), 2);

    // Channels 101 and 100 already sit in cells 1 and 0 and are passed over without moving. Only
    // 102 and 103 are new, and they take cells 2 and 3 in list order.
    grid->openChannels({channel(101), channel(102), channel(100), channel(103)});

    QCOMPARE(occupied(grid), 4);
    const QList<qulonglong> expected{100, 101, 102, 103};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(channelIdIn(grid, i), expected.at(i));
}

void tst_KTVideoScreenChannels::channelDeletedWhileOpeningIsSkipped()
{
    KTVideoScreen *grid = makeGrid(10);
    QList<ktChannelData *> channels;
    for (int i = 0; i < 5; ++i) {
        // These channels stand outside the tree, so deleting one touches nothing shared. Device id
        // 1 still resolves through the test lookup, and the numbers from 40 up are used by no
        // channel of the tree on that device.
        auto *c = new ktChannelData(this);
        c->setId(5000 + i);
        c->m_deviceId = 1;
        c->m_channelNo = 40 + i;
        c->m_previewStatus = 1;
        channels.append(c);
    }
    // The device goes while the first cell opens: its channel 3 is freed.
    ktChannelData *doomed = channels.at(3);
    // Queued before openChannels is called, so it runs as soon as that call lets events through,
    // in the middle of its loop. The grid must therefore notice that a channel of its list has
    // gone before it touches it.
    QMetaObject::invokeMethod(this, [doomed] { delete doomed; }, Qt::QueuedConnection);

    grid->openChannels(channels, -1, false);

    QCOMPARE(occupied(grid), 4);
    // The freed channel leaves no gap: 5004 moves up into cell 3.
    const QList<qulonglong> expected{5000, 5001, 5002, 5004};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(channelIdIn(grid, i), expected.at(i));
    // The cells have to let go of the channels before these are deleted. The loop below only
    // compares the doomed pointer and never follows it, as that object is already gone.
    grid->stopAllPreview();
    for (ktChannelData *c : channels) {
        if (c != doomed)
            delete c;
    }
}

void tst_KTVideoScreenChannels::groupNotice_data()
{
    QTest::addColumn<QStringList>("offline");
    QTest::addColumn<QStringList>("withoutRight");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("opened");

    const QString marker = QStringLiteral("-- marker --");
    // One failing channel gives text 282, its name, a space and the reason; several give text 254
    // and the reason, without names. The reason is text 37 when all of them are offline, 183 for a
    // single missing right and 182 when both kinds occur.
    QTest::newRow("one offline channel is named")
        << QStringList{"A"} << QStringList{} << LanguageTable::text(282) + "A " + LanguageTable::text(37) << 2;
    QTest::newRow("several offline channels")
        << QStringList{"A", "C"} << QStringList{} << LanguageTable::text(254) + LanguageTable::text(37) << 1;
    QTest::newRow("one channel without right is named")
        << QStringList{} << QStringList{"B"} << LanguageTable::text(282) + "B " + LanguageTable::text(183) << 2;
    QTest::newRow("offline and without right")
        << QStringList{"A"} << QStringList{"C"} << LanguageTable::text(254) + LanguageTable::text(182) << 1;
    QTest::newRow("offline while playing counts as offline")
        << QStringList{"B*"} << QStringList{} << LanguageTable::text(282) + "B " + LanguageTable::text(37) << 2;
    QTest::newRow("every channel opens without notice") << QStringList{} << QStringList{} << marker << 3;
}

void tst_KTVideoScreenChannels::groupNotice()
{
    QFETCH(QStringList, offline);
    QFETCH(QStringList, withoutRight);
    QFETCH(QString, notice);
    QFETCH(int, opened);

    const QMap<QString, qulonglong> ids{{"A", 200}, {"B", 201}, {"C", 202}};
    for (QString name : offline) {
        // A star marks "offline while playing" (3) rather than offline (0).
        const bool playing = name.endsWith(QLatin1Char('*'));
        name.remove(QLatin1Char('*'));
        // Written after init has set every channel to 1, so channels a row does not list stay
        // online.
        channel(ids.value(name))->m_previewStatus = playing ? 3 : 0;
    }
    for (const QString &name : withoutRight)
        grantLiveView(ids.value(name), false);

    KTVideoScreen *grid = makeGrid(10);
    grid->setSelectedVideo(grid->cells().at(5));
    QSignalSpy layoutRequests(grid, &KTVideoScreen::ChangeScreenLayoutRequest);
    grid->openGroupRequest(m_tree->findGroup(lobbyGroup));

    QCOMPARE(noticeText(), notice);
    QCOMPARE(occupied(grid), opened);
    QCOMPARE(layoutRequests.count(), 1);
    // The request carries the number of channels that opened, not the size of the group: with A
    // and C offline it is 1, not 3.
    QCOMPARE(layoutRequests.first().at(0).toInt(), opened);
    // A group fills the free cells from the first, whatever is selected.
    QVERIFY(channelIdIn(grid, 0) != 0);
}

void tst_KTVideoScreenChannels::openChannelRefusal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("notice");

    // A channel opened by itself reports being offline with text 164, whereas a group uses text
    // 37.
    QTest::newRow("offline channel") << 0 << true << 164;
    QTest::newRow("offline while playing") << 3 << true << 164;
    QTest::newRow("no live-view right") << 1 << false << 183;
    // Both conditions fail here, which fixes the order of the checks: the right is looked at
    // before the status.
    QTest::newRow("no right is told before offline") << 0 << false << 183;
}

void tst_KTVideoScreenChannels::openChannelRefusal()
{
    QFETCH(int, status);
    QFETCH(bool, allowed);
    QFETCH(int, notice);

    KTVideoScreen *grid = makeGrid(10);
    channel(102)->m_previewStatus = status;
    grantLiveView(102, allowed);
    grid->openChannel(channel(102));
    QCOMPARE(noticeText(), LanguageTable::text(notice));
    QCOMPARE(occupied(grid), 0);
}

void tst_KTVideoScreenChannels::openChannelPlacement()
{
    KTVideoScreen *grid = makeGrid(1);
    QCOMPARE(grid->selectedVideo(), nullptr);

    // Without a selection: the first free window, which becomes selected.
    grid->openChannel(channel(100));
    QCOMPARE(channelIdIn(grid, 0), qulonglong(100));
    QCOMPARE(grid->selectedVideo(), grid->cells().at(0));
    // The stream follows the configured live default (sub).
    QCOMPARE(channel(100)->streamType(), qulonglong(1));

    // With a selection: the selected cell's channel is replaced.
    grid->openChannel(channel(101));
    QCOMPARE(channelIdIn(grid, 0), qulonglong(101));
    QCOMPARE(occupied(grid), 1);

    // Clearing the selection brings the first-free rule back. Cell 0 still holds channel 101, so
    // 102 goes into cell 1 and that cell becomes selected.
    grid->setSelectedVideo(nullptr);
    grid->openChannel(channel(102));
    QCOMPARE(channelIdIn(grid, 1), qulonglong(102));
    QCOMPARE(grid->selectedVideo(), grid->cells().at(1));
}

void tst_KTVideoScreenChannels::openChannelWithTheFirstPageFull_data()
{
    // The four-window layout; channels 100, 101, ... fill cells 0, 1, ...
    // (the fifth makes a cell after the first page); then cells are emptied.
    QTest::addColumn<int>("filled");
    QTest::addColumn<QList<int>>("emptied");
    QTest::addColumn<int>("cellCount");
    QTest::addColumn<int>("expectedCell");
    QTest::newRow("a free window of the first page comes first") << 5 << QList<int>{1} << 5 << 1;
    // Cells 0 to 4 hold channels 100 to 104 and none is free, so the new channel replaces 104 in
    // cell 4, just past the four windows.
    QTest::newRow("the cell right after the first page") << 5 << QList<int>{} << 5 << 4;
    // Here no fifth cell exists and none is made for a single channel. The last window, cell 3,
    // gives up channel 103 instead.
    QTest::newRow("no cell after the first page: its last window") << 4 << QList<int>{} << 4 << 3;
}

void tst_KTVideoScreenChannels::openChannelWithTheFirstPageFull()
{
    QFETCH(int, filled);
    QFETCH(QList<int>, emptied);
    QFETCH(int, cellCount);
    QFETCH(int, expectedCell);

    KTVideoScreen *grid = makeGrid(1);
    QList<ktChannelData *> channels;
    for (int i = 0; i < filled; ++i)
        channels << channel(100 + qulonglong(i));
    grid->openChannels(channels, -1, false);
    // Empties the cell but keeps it in the grid, which is why the cell count below is still the
    // full one.
    for (int cell : emptied)
        grid->cells().at(cell)->stopCellPreview(true);
    QCOMPARE(grid->cells().size(), cellCount);
    QCOMPARE(occupied(grid), filled - emptied.size());
    // A selected cell would be replaced directly and the search for a cell would not take place.
    grid->setSelectedVideo(nullptr);
    // The opposite of the value init sets, so the stream type checked below can only come from
    // reading the setting when the channel opens.
    getUserSettings()->setValue(QStringLiteral("gen/liveDefaultStream"), 0);

    grid->openChannel(channel(110));

    QCOMPARE(channelIdIn(grid, expectedCell), qulonglong(110));
    QCOMPARE(grid->selectedVideo(), grid->cells().at(expectedCell));
    QCOMPARE(channel(110)->streamType(), qulonglong(0));
    // Every other cell keeps what it showed.
    for (int cell = 0; cell < grid->cells().size(); ++cell) {
        if (cell == expectedCell)
            continue;
        const qulonglong before = cell < filled && !emptied.contains(cell) ? qulonglong(100 + cell) : 0;
        QCOMPARE(channelIdIn(grid, cell), before);
    }
}

void tst_KTVideoScreenChannels::viewChannelsArePacedByTimer()
{
    KTVideoScreen *grid = makeGrid(10);
    QCOMPARE(grid->cells().size(), 16);
    grid->setViewChannelPause(200);
    grantLiveView(110, false);
    // The map is keyed by pointer, so it is walked in address order, not in cell order. Right
    // after the call only the number of filled cells can be checked, not which ones they are.
    QMap<ktChannelData *, int> view;
    for (int i = 0; i < 10; ++i)
        view.insert(channel(100 + i), i);
    view.insert(channel(110), 10);
    view.insert(channel(111), 40);

    grid->openViewChannels(view);

    // The call returns at once: the eighth channel waits on a timer.
    QCOMPARE(occupied(grid), 7);
    QTRY_COMPARE(occupied(grid), 10);
    for (auto it = view.constBegin(); it != view.constEnd(); ++it) {
        if (it.value() < 10)
            QCOMPARE(channelIdIn(grid, it.value()), it.key()->id());
    }
    // No right and no such cell: skipped, no cell is made.
    QCOMPARE(channelIdIn(grid, 10), qulonglong(0));
    QCOMPARE(grid->cells().size(), 16);

    // Stopping all drops what a view has left to open.
    grid->stopAllPreview();
    grid->openViewChannels(view);
    QCOMPARE(occupied(grid), 7);
    grid->stopAllPreview();
    // Waits longer than the pause of 200 set above. A timer that had survived the stop would have
    // filled more cells by then.
    QTest::qWait(400);
    QCOMPARE(occupied(grid), 0);
}

void tst_KTVideoScreenChannels::restoreCell_data()
{
    QTest::addColumn<qlonglong>("channelId");
    QTest::addColumn<int>("videoIndex");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("allowed");
    // The value restoreCell returns: 1 means the entry is dealt with, whether it opened or was
    // dropped, and 0 means it has to be tried again later.
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("cellsAfter");
    QTest::addColumn<bool>("bound");

    // Cell 20 lies beyond the sixteen of the layout, so the grid grows just far enough to hold it,
    // to 21 cells.
    QTest::newRow("allowed channel opens in its cell") << qlonglong(104) << 20 << 1 << true << 1 << 21 << true;
    QTest::newRow("channel without right is skipped") << qlonglong(104) << 3 << 1 << false << 1 << 16 << false;
    QTest::newRow("offline channel waits") << qlonglong(104) << 3 << 0 << true << 0 << 16 << false;
    QTest::newRow("asleep channel opens in its cell, as a dropped one does")
        << qlonglong(104) << 3 << 6 << true << 1 << 16 << true;
    QTest::newRow("channel offline while playing is bound until it is back")
        << qlonglong(104) << 3 << 3 << true << 1 << 16 << true;
    QTest::newRow("unknown channel is dropped") << qlonglong(999999) << 3 << 1 << true << 1 << 16 << false;
    QTest::newRow("negative index is refused") << qlonglong(104) << -1 << 1 << true << 1 << 16 << false;
    // Valid indexes run from 0 to 127. The largest makes the grid grow to 128 cells; one more is
    // refused and leaves it at sixteen.
    QTest::newRow("index 127 is the last cell") << qlonglong(104) << 127 << 1 << true << 1 << 128 << true;
    QTest::newRow("index 128 is refused") << qlonglong(104) << 128 << 1 << true << 1 << 16 << false;
    // The index must be checked before any cell is made, or this saved value would ask for a
    // million widgets.
    QTest::newRow("huge index is refused") << qlonglong(104) << 1000000 << 1 << true << 1 << 16 << false;
}

void tst_KTVideoScreenChannels::restoreCell()
{
    QFETCH(qlonglong, channelId);
    QFETCH(int, videoIndex);
    QFETCH(int, status);
    QFETCH(bool, allowed);
    QFETCH(int, done);
    QFETCH(int, cellsAfter);
    QFETCH(bool, bound);

    KTVideoScreen *grid = makeGrid(10);
    // The unknown channel has no object to prepare; its id only goes into the saved entry.
    if (ktChannelData *c = channel(qulonglong(channelId))) {
        c->m_previewStatus = status;
        grantLiveView(c->id(), allowed);
    }
    StreamStatus entry;
    entry.groupChannelID = channelId;
    entry.videoIndex = videoIndex;
    QCOMPARE(grid->restoreCell(entry), done);
    QCOMPARE(grid->cells().size(), qMax(cellsAfter, 16));
    QCOMPARE(occupied(grid), bound ? 1 : 0);
    if (bound)
        QCOMPARE(channelIdIn(grid, videoIndex), qulonglong(channelId));
}

void tst_KTVideoScreenChannels::saveAndRestoreThroughSettings()
{
    KTVideoScreen *grid = makeGrid(10);
    grid->openChannels({channel(100), channel(101), channel(102)}, -1, false);
    grid->setSelectedVideo(grid->cells().at(1));

    MainViewStatus saved;
    saved.screenIndex = 10;
    grid->savePreviewStatus(saved);
    // Only occupied cells are saved, each with its own index, so three entries come from a grid of
    // sixteen.
    QCOMPARE(saved.stream_status.size(), 3);
    QCOMPARE(saved.isFullScreen, false);
    QCOMPARE(saved.isScreenEnlarge, 0);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(saved.stream_status.at(i).groupChannelID, qint64(100 + i));
        QCOMPARE(saved.stream_status.at(i).videoIndex, i);
        QCOMPARE(saved.stream_status.at(i).isCurSelected, i == 1 ? 1 : 0);
    }

    // Through the window layout file, as the main window keeps it.
    QSettings file(m_dir.filePath(QStringLiteral("statusConfig.ini")), QSettings::IniFormat);
    WindowLayout window;
    window.isMainWindow = true;
    ViewLayout view;
    view.mainview_status.append(saved);
    window.view_status.append(view);
    saveWindowLayout(file, {window});
    // Writes the pending values to disk before the layout is read back.
    file.sync();
    const QList<WindowLayout> read = restoreWindowLayout(file);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().view_status.size(), 1);
    QCOMPARE(read.first().view_status.first().mainview_status.size(), 1);
    const MainViewStatus back = read.first().view_status.first().mainview_status.first();

    m_grid->stopAllPreview();
    // From here on the first grid pointer is dangling; only the restored one may be used.
    m_grid.reset();
    // The channel of cell 2 comes online only after the first attempt.
    channel(102)->m_previewStatus = 0;
    KTVideoScreen *restored = makeGrid(10);
    restored->restorePreviewStatus(back);
    QVERIFY(restored->isRestoring());
    QTRY_COMPARE(occupied(restored), 2);
    QVERIFY(restored->isRestoring());
    // The argument has its own codes, different from those of m_previewStatus: 0 reports the
    // channel online here, while 0 in the field means offline. This report is what wakes the
    // waiting restore.
    channel(102)->syncStatusWithDevice(0);
    QTRY_VERIFY(!restored->isRestoring());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(channelIdIn(restored, i), qulonglong(100 + i));
    QCOMPARE(restored->selectedVideo(), restored->cells().at(1));
}

void tst_KTVideoScreenChannels::restoreWithLiveViewStatusOff()
{
    getUserSettings()->setValue(QStringLiteral("gen/liveviewstatus"), false);
    KTVideoScreen *grid = makeGrid(10);
    MainViewStatus saved;
    StreamStatus cell;
    cell.groupChannelID = 100;
    saved.stream_status.append(cell);
    grid->restorePreviewStatus(saved);
    QVERIFY(!grid->isRestoring());
    // Gives a queued attempt the chance to run, so the empty grid shows that none was started.
    QCoreApplication::processEvents();
    QCOMPARE(occupied(grid), 0);
}

void tst_KTVideoScreenChannels::restoreEndsWithSavedCellMaximised()
{
    KTVideoScreen *grid = makeGrid(10);
    MainViewStatus saved;
    saved.screenIndex = 10;
    saved.screenBeginIndex = 1;
    saved.isScreenEnlarge = 1;
    for (int i = 0; i < 3; ++i) {
        StreamStatus cell;
        cell.groupChannelID = 100 + i;
        cell.videoIndex = i;
        cell.isCurSelected = i == 1 ? 1 : 0;
        saved.stream_status.append(cell);
    }
    // The maximised cell's channel comes online only after some attempts:
    // its device tells other states of it first.
    channel(101)->m_previewStatus = 0;
    grid->restorePreviewStatus(saved);
    QTRY_COMPARE(occupied(grid), 2);
    // Maximising is left until the last entry is settled. Two cells are filled by now, but the
    // saved cell still waits for its channel.
    QVERIFY(!grid->isMaximised());
    for (int report = 0; report < 2; ++report) {
        // A report of 2 does not make the channel available, and repeating it changes nothing: the
        // entry keeps waiting instead of being dropped.
        channel(101)->syncStatusWithDevice(2);
        QCoreApplication::processEvents();
        QCOMPARE(occupied(grid), 2);
        QVERIFY(!grid->isMaximised());
    }
    QVERIFY(grid->isRestoring());
    channel(101)->syncStatusWithDevice(0);
    QTRY_VERIFY(!grid->isRestoring());
    QVERIFY(grid->isMaximised());
    QCOMPARE(grid->selectedVideo(), grid->cells().at(1));
    QCOMPARE(channelIdIn(grid, 1), qulonglong(101));
    // The channels of the other cells stay bound while cell 1 is maximised.
    QCOMPARE(occupied(grid), 3);
}

// A restore that runs before the device told its channels' states: the
// channel reads offline and waits, and nothing polls for it; once its state
// arrives it opens in its saved cell as a dropped channel would, and the
// cells restored before are left as they are.
void tst_KTVideoScreenChannels::restoreWaitsForTheChannelsState_data()
{
    QTest::addColumn<QString>("announcement");
    QTest::newRow("channel report: online") << "online";
    QTest::newRow("channel report: asleep") << "asleep";
    QTest::newRow("its device logs in") << "login";
}

void tst_KTVideoScreenChannels::restoreWaitsForTheChannelsState()
{
    QFETCH(QString, announcement);
    KTVideoScreen *grid = makeGrid(10);
    MainViewStatus saved;
    for (int i = 0; i < 2; ++i) {
        StreamStatus cell;
        cell.groupChannelID = 104 + i;
        cell.videoIndex = 3 + i;
        saved.stream_status.append(cell);
    }
    channel(104)->m_previewStatus = 0;
    grid->restorePreviewStatus(saved);
    // The entry for cell 4 opens although the one before it still waits; entries do not hold each
    // other up.
    QTRY_COMPARE(channelIdIn(grid, 4), qulonglong(105));
    QCOMPARE(channelIdIn(grid, 3), qulonglong(0));
    QVERIFY(grid->isRestoring());
    // Waiting, the grid runs no timer of its own.
    for (QTimer *timer : grid->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(!timer->isActive(), qPrintable(QString::number(timer->interval())));
    // Cell 4 is rebound by nothing else while the restore waits.
    QSignalSpy rebound(grid->cells().at(4), &PreviewVideoFrame::previewStoped);

    if (announcement == QLatin1String("online")) {
        channel(104)->syncStatusWithDevice(0);
    } else if (announcement == QLatin1String("asleep")) {
        channel(104)->syncStatusWithDevice(3);
    } else {
        // The login path: the state is set on the device, and the tree carries it to the channels.
        // Channel 104 gets no report of its own from this test.
        m_recorder->m_ConnState = 0;
        m_tree->updateChStates(m_recorder.get(), -1, false, 0);
    }
    QTRY_COMPARE(channelIdIn(grid, 3), qulonglong(104));
    QVERIFY(!grid->isRestoring());
    QCOMPARE(channelIdIn(grid, 4), qulonglong(105));
    QCOMPARE(rebound.count(), 0);
}

// The operator puts another channel into the cell a restore waits for: the
// restore is over, and the waiting channel does not come later.
void tst_KTVideoScreenChannels::restoreEndsWhenTheUserTakesTheCell()
{
    KTVideoScreen *grid = makeGrid(10);
    MainViewStatus saved;
    StreamStatus cell;
    cell.groupChannelID = 104;
    cell.videoIndex = 3;
    saved.stream_status.append(cell);
    channel(104)->m_previewStatus = 0;
    grid->restorePreviewStatus(saved);
    // Waits until the target cell is on screen before selecting it, since the next step acts on it
    // as a user would.
    QTRY_VERIFY(grid->cells().size() > 3 && grid->cells().at(3)->isVisible());
    // With cell 3 selected, openChannel puts the channel there instead of looking for a free cell.
    // This was the only entry, so replacing it leaves the restore nothing to wait for.
    grid->setSelectedVideo(grid->cells().at(3));
    grid->openChannel(channel(106));
    QCOMPARE(channelIdIn(grid, 3), qulonglong(106));
    QVERIFY(!grid->isRestoring());

    channel(104)->syncStatusWithDevice(0);
    QCoreApplication::processEvents();
    // Even an attempt that runs after all finds nothing left to put anywhere.
    grid->doRestorePreview();
    QCOMPARE(channelIdIn(grid, 3), qulonglong(106));
    QCOMPARE(occupied(grid), 1);
    QVERIFY(!grid->isRestoring());
}

// The page restores its grid before it is shown (another tab is in front):
// the channels, online all along, go into their cells once the grid shows.
void tst_KTVideoScreenChannels::restoreOfAHiddenGridWaitsUntilItIsShown()
{
    KTVideoScreen *grid = makeGrid(10);
    grid->hide();
    MainViewStatus saved;
    for (int i = 0; i < 2; ++i) {
        StreamStatus cell;
        cell.groupChannelID = 104 + i;
        cell.videoIndex = i;
        saved.stream_status.append(cell);
    }
    grid->restorePreviewStatus(saved);
    // Lets any queued attempt run. Both channels are online, so only the hidden grid can be
    // holding them back.
    QCoreApplication::processEvents();
    QCOMPARE(occupied(grid), 0);
    QVERIFY(grid->isRestoring());

    grid->show();
    QTRY_COMPARE(occupied(grid), 2);
    QCOMPARE(channelIdIn(grid, 0), qulonglong(104));
    QCOMPARE(channelIdIn(grid, 1), qulonglong(105));
    QVERIFY(!grid->isRestoring());
}

void tst_KTVideoScreenChannels::rootOpensEachGroupInTurn()
{
    KTVideoScreen *grid = makeGrid(10);
    QSignalSpy layoutRequests(grid, &KTVideoScreen::ChangeScreenLayoutRequest);
    ktGroupData *root = m_tree->findGroup(1);
    grid->openRootRequest(root);
    // Each group in the tree's order, with its own layout request, until the
    // cells run out.
    QCOMPARE(layoutRequests.count(), root->childCount());
    int opened = 0;
    for (int row = 0; row < root->childCount(); ++row) {
        // The request carries the running total, capped at 128, not the group's own size. For
        // groups of 16, 3 and 200 in that order the values are 16, 19 and 128, the last cut down
        // from 219.
        opened = qMin(opened + m_tree->channelsUnder(root->childAt(row)).size(), 128);
        QCOMPARE(layoutRequests.at(row).at(0).toInt(), opened);
    }
    QCOMPARE(occupied(grid), 128);
}

void tst_KTVideoScreenChannels::openAllSelection_data()
{
    QTest::addColumn<int>("deviceKind");
    QTest::addColumn<bool>("firstSelected");

    QTest::newRow("an IP camera's cell is selected") << 4 << true;
    QTest::newRow("a recorder leaves no cell selected") << 3 << false;
}

void tst_KTVideoScreenChannels::openAllSelection()
{
    QFETCH(int, deviceKind);
    QFETCH(bool, firstSelected);

    deviceLoginMode = 1;
    // The login device belongs to the shared services, so the channel list given to it here has to
    // be taken out again before the test ends.
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    login->m_DevKind = deviceKind;
    login->m_IsHttps = 0;
    QList<ktChannelData *> channels;
    for (int i = 0; i < 3; ++i) {
        auto *c = new ktChannelData(this);
        c->setId(7000 + i);
        c->m_deviceId = login->ID;
        c->m_channelNo = i;
        c->m_previewStatus = i == 2 ? 0 : 1;
        channels.append(c);
    }
    login->m_ChnList = channels;
    // In device-login mode the stream follows this variable, not the live default setting, which
    // init has set to 1; the check below therefore expects 0.
    previewStreamType = 0;

    KTVideoScreen *grid = makeGrid(1);
    // An earlier selection makes either outcome a visible change: the camera moves it to cell 0,
    // and the recorder clears it.
    grid->setSelectedVideo(grid->cells().at(3));
    grid->openAllPreview();

    QCOMPARE(occupied(grid), 2);
    QCOMPARE(channels.at(0)->streamType(), qulonglong(0));
    QCOMPARE(noticeText(), LanguageTable::text(282) + channels.at(2)->name() + QLatin1Char(' ')
                               + LanguageTable::text(37));
    QCOMPARE(grid->selectedVideo(), firstSelected ? grid->cells().at(0) : nullptr);

    // The mode has to change before the stop, because in device-login mode a stop leaves the
    // channels in their cells. The order after that is grid, device list, channels, so that
    // nothing still points at a channel when it is deleted.
    deviceLoginMode = 0;
    m_grid->stopAllPreview();
    m_grid.reset();
    login->m_ChnList.clear();
    qDeleteAll(channels);
}

void tst_KTVideoScreenChannels::deviceLoginOpenAllSkipsChannelsWithoutCell()
{
    deviceLoginMode = 1;
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    QVERIFY(login != nullptr);
    login->ChannelNum = 4;
    // The device account may watch every channel but channel 2; channel 4 is
    // offline and dropped without notice.
    login->m_IsHttps = 2;
    login->FactoryType = 0;
    // The mask is 111011 in binary, counted from bit 0 at the right. Bit 2 is clear, so channel 2
    // is refused, while bits 0, 1, 3 and 5 are set for the channels found in the cells below.
    login->m_DevInfo = QJsonObject{{"UserPreview", true}, {"PreviewChannel", 0x3b}};
    // The device lists more channels than it counts.
    QList<ktChannelData *> channels;
    for (int i = 0; i < 7; ++i) {
        auto *c = new ktChannelData(this);
        c->setId(6000 + i);
        c->m_deviceId = login->ID;
        c->m_channelNo = i;
        c->m_previewStatus = i == 4 ? 0 : 1;
        channels.append(c);
    }
    login->m_ChnList = channels;
    previewStreamType = 1;

    KTVideoScreen *grid = makeGrid(1);
    QCOMPARE(grid->cells().size(), 4);
    QSignalSpy layoutRequests(grid, &KTVideoScreen::ChangeScreenLayoutRequest);
    grid->openDevAllPreview(true, true);

    QCOMPARE(noticeText(), LanguageTable::text(183));
    // Kept: 0, 1, 3, 5, 6; the fifth has no cell and the device counts only four.
    QCOMPARE(grid->cells().size(), 4);
    QCOMPARE(occupied(grid), 4);
    // Refused and offline channels leave no gaps: 6003 takes cell 2 and 6005 takes cell 3.
    const QList<qulonglong> expected{6000, 6001, 6003, 6005};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(channelIdIn(grid, i), expected.at(i));
    QCOMPARE(layoutRequests.count(), 1);
    QCOMPARE(layoutRequests.first().at(0).toInt(), 4);
    QCOMPARE(grid->selectedVideo(), grid->cells().at(0));
    QCOMPARE(channels.at(0)->streamType(), qulonglong(1));

    // Without first, no layout is asked for.
    grid->openDevAllPreview(false, false);
    QCOMPARE(layoutRequests.count(), 1);

    // In device-login mode stop all keeps the channels in their cells.
    grid->stopAllPreview();
    QCOMPARE(occupied(grid), 4);
    deviceLoginMode = 0;
    m_grid->stopAllPreview();
    m_grid.reset();
    login->m_ChnList.clear();
    // These fields sit on the shared login device, so they are cleared to keep this account's
    // rights out of later tests.
    login->m_IsHttps = 0;
    login->m_DevInfo = QJsonObject();
    qDeleteAll(channels);
}

// The channel a restore waits for goes with its device: the restore drops it
// and ends.
void tst_KTVideoScreenChannels::restoreDropsAChannelRemovedWhileItWaits()
{
    KTVideoScreen *grid = makeGrid(10);
    MainViewStatus saved;
    StreamStatus cell;
    cell.groupChannelID = 1199;
    cell.videoIndex = 3;
    saved.stream_status.append(cell);
    channel(1199)->m_previewStatus = 0;
    grid->restorePreviewStatus(saved);
    // Once the cell is on screen the restore is still pending with its one entry, so the deletion
    // below meets it while it waits.
    QTRY_VERIFY(grid->cells().size() > 3 && grid->cells().at(3)->isVisible());
    QVERIFY(grid->isRestoring());

    // Taken off the list before the deletion and before the checks, so the list stays right even
    // if one of them ends the test early.
    m_allChannels.removeAll(1199);
    m_tree->deleteChannel(1199);
    QVERIFY(channel(1199) == nullptr);
    // The test tells the grid nothing about the deletion; the restore has to find out that the
    // channel is gone and finish by itself.
    QTRY_VERIFY(!grid->isRestoring());
    QCOMPARE(occupied(grid), 0);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_KTVideoScreenChannels)
#include "tst_ktvideoscreenchannels.moc"
