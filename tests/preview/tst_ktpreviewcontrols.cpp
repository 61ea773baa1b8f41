/*
 * Drives the live preview page without hardware and compares its stream, open, stop, PTZ and sound
 * controls with what a recording device object and a scripted HTTP server receive. initTestCase()
 * builds the shared objects once: a database, two devices, the service locator and the channel
 * tree. init() then resets stream types, rights, recorded calls and the notice text before each
 * test. A test sets the login mode through makePage(), fills cells through playIn(), triggers a
 * slot, button or signal, and reads back the page, cells, database or recorded switches. Tests
 * that log in to a device call prepareLoginDevice() before they build the page, because one login
 * device serves them all.
 */
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/panels/previewtree.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/previewptz.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/ktvolumewidget.h"

#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "support/basequeries.h"
#include "support/fakedevice.h"
#include "support/scriptedhttpdevice.h"
#include "support/treeloader.h"

#include <memory>

namespace PreviewControlsTest {

// Group 10: a recorder with the HTTP JSON interface (device 1), channels 100..103
// with numbers 0..3; channel 103 refuses every change of its row. Group 20: a
// camera reached through the device SDK only (device 2), channels 200 and 201.
const qulonglong recorderGroup = 10;
const qulonglong cameraGroup = 20;
// The same number is written literally in the trigger of initTestCase() and in the UPDATE of
// init(), so a change here has to be made in both places.
const qulonglong refusingChannel = 103;

// Look-up table from device ID to device for account mode. The pointers are borrowed: the test
// object owns the devices, and cleanupTestCase() clears the table. The function-local static is
// built on first use, so no static initialisation order matters.
QMap<qulonglong, DeviceIteminfo *> &testDevices()
{
    static QMap<qulonglong, DeviceIteminfo *> devices;
    return devices;
}

// Installed as the channels' device look-up. With a non-zero deviceLoginMode the ID is ignored and
// the locator's login device answers for every channel. Otherwise the ID is looked up in the
// table, and an unknown one gives nullptr.
DeviceIteminfo *findTestDevice(qulonglong id)
{
    if (deviceLoginMode != 0)
        return Model_ServiceLocator::getLoginDevice();
    return testDevices().value(id, nullptr);
}

// A device object that plays: every open returns a new handle, and the stream
// switches and sound calls are recorded.
class LiveDevice : public FakeDevice
{
public:
    // Counts the opens and is also the source of the handle numbers, so it must not be reset while
    // handles are in use.
    int opened = 0;
    int closed = 0;
    // The JSON text of each stream switch in call order. init() empties it before each test, and
    // the tests check both its size and its text.
    QStringList switches;

    void *openPreview(StreamOpenRequest *) override
    {
        // Incremented before use, so the first handle is 0x5001 and the second 0x5002. Handles are
        // non-null and distinct, and this class never dereferences them.
        ++opened;
        return reinterpret_cast<void *>(quintptr(0x5000 + opened));
    }
    void closePreview(void *) override { ++closed; }
    // Reports success with 0 for any request. The handle is not recorded, so a test can tell what
    // was switched but has to ask the cell which one it was.
    int switchStreamType(void *, const char *json) override
    {
        switches << QString::fromUtf8(json);
        return 0;
    }
    int enableSound(void *, int) override { return 0; }
    int setVolume(void *, int) override { return 0; }
    QList<qint64> uploadPictureFromMemory(void *, QList<QImage>) override { return {}; }
};

// Sets up a session with a capability wrapper, channel records and a device
// object that plays.
void prepareSession(DeviceIteminfo *device, LiveDevice *connection, int kind, int channels, int https)
{
    // Called once for each of the two database devices and again for the login device whenever a
    // test prepares it, so every step has to work on a device that was set up before.
    device->m_DevKind = kind;
    device->ChannelNum = channels;
    device->AnalogNum = 0;
    device->m_IsHttps = https;
    // The device account may view every channel live.
    device->m_DevInfo.insert(QStringLiteral("UserPreview"), true);
    // All 32 bits are set. The value 4294967295 is passed as a double, which holds it exactly,
    // while a signed 32-bit integer could not.
    device->m_DevInfo.insert(QStringLiteral("PreviewChannel"), double(0xffffffffu));
    // The playing object is put into m_conn after this call, so that it is the one in place when
    // the function returns. The parameter wrapper is likewise fetched afterwards.
    device->CreateConnection();
    device->m_conn = connection;
    KTDevParamWrap *wrap = device->m_ParamWrap;
    wrap->m_DeviceKind = kind;
    // The records are freed before the list forgets them. Without the clear, a second call would
    // leave dangling pointers at the front, and channel number 0 would reach a freed record.
    qDeleteAll(wrap->m_ChannelList);
    wrap->m_ChannelList.clear();
    // One record per channel, in channel number order. Tests use m_channelNo directly as the index
    // into this list, so channel 101 with number 1 finds the second record.
    for (int i = 0; i < channels; ++i) {
        auto *record = new KTDevParamWrap::ChannelRecord{};
        record->connectStatus = 2;
        wrap->m_ChannelList.append(record);
    }
}

} // namespace PreviewControlsTest

using PreviewControlsTest::LiveDevice;
using PreviewControlsTest::cameraGroup;
using PreviewControlsTest::findTestDevice;
using PreviewControlsTest::prepareSession;
using PreviewControlsTest::recorderGroup;
using PreviewControlsTest::refusingChannel;
using PreviewControlsTest::testDevices;

// The live page's stream, open, stop and sound controls and how it follows
// the grid's current cell.
class tst_KTPreviewControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void streamStoreFailureKeepsTheOldStream_data();
    void streamStoreFailureKeepsTheOldStream();
    void channelStreamIsStoredAndItsCellsSwitch_data();
    void channelStreamIsStoredAndItsCellsSwitch();
    void streamButtonSwitchesTheShownPageOnly();
    void groupStreamSwitchesEveryChannelBelow();
    void initialStreamChoice_data();
    void initialStreamChoice();
    void mobileButtonOnlyWithIpChannels_data();
    void mobileButtonOnlyWithIpChannels();
    void mainStreamButtonFollowsTheWindowLimit_data();
    void mainStreamButtonFollowsTheWindowLimit();
    void maximiseAndRestoreSetTheStreamButtons();
    void relayModeSwitchesEveryCellToSubStream();
    void forcedSubStreamOfBrand001();
    void mainStreamBudgetSeenFromTheChannelList();
    void openAllThenStopAllEmptiesEveryCell_data();
    void openAllThenStopAllEmptiesEveryCell();
    void gridStopAllStopsAndTells();
    void closeAllStopsTheGroupsCellsOnly();
    void currentCellFollowsTheSelection();
    void clearedChannelDropsTheLink();
    void treeClickSelectsTheChannelsCell();
    void treeDoubleClickOpensOrMaximises();
    void channelInAFloatingGrid();
    void channelListClickAndDoubleClick();
    void soundButtonAndPopUp();
    void soundFollowsTheCurrentCell();
    void simpleModeHidesAlarmIcons();
    void gridAsksTheLeftPanelToFollow();

private:
    // Gives a null pointer for an ID the tree doesn't hold. The tests use the result unchecked and
    // rely on initTestCase() having loaded the inserted rows.
    ktChannelData *channel(qulonglong id) const { return m_tree->findChannel(id); }
    // Gives the caller ownership, so the page and its cells go away when the test returns, also
    // when a failed check returns early.
    std::unique_ptr<KTPreview> makePage(int loginMode, const QString &brand = QString());
    // Opens the channel in the page grid's cell and lets it play.
    PreviewVideoFrame *playIn(KTPreview *page, int cell, ktChannelData *ch);
    // Gives the index as the group tree's view knows it, which is what the page's click slots and
    // setCurrentIndex() expect.
    QModelIndex treeIndex(KTPreview *page, ktItemData *item) const;
    void prepareLoginDevice(int kind, int channels);
    // Reads the stream from the database row, not from the channel object, to tell a stored change
    // from one made in memory.
    qulonglong storedStream(qulonglong id) const;
    static QString noticeText();
    static void markNotice();

    // Holds base.db. As the first data member it is destroyed last, after the devices and the
    // locator.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<DeviceIteminfo> m_camera;
    // The three connections are also referenced by their device's m_conn. The test owns them and
    // deletes them in cleanupTestCase(), after taking them out of the devices.
    LiveDevice *m_recorderConnection = nullptr;
    LiveDevice *m_cameraConnection = nullptr;
    LiveDevice *m_loginConnection = nullptr;
    std::unique_ptr<ScriptedHttpDevice> m_http;
    // Borrowed from the service locator, so it is not deleted here and is not valid once the
    // locator has been reset.
    ktTreeModel *m_tree = nullptr;
};

// The order matters: the database rows have to exist before the tree loads them, the HTTP port has
// to be known before the recorder gets it, and the devices have to be in the look-up table before
// channels ask for them.
void tst_KTPreviewControls::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // Group 1 is the parent of both device groups. OR IGNORE accepts a template that already has
    // it, while the plain inserts of groups 10 and 20 would fail on a duplicate.
    QVERIFY(BaseQueries::run(
        QStringLiteral("INSERT OR IGNORE INTO TGroup(ID,Name,parentID,GroupType) VALUES(1,'devices',0,1)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)")));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(20,'Cam',1,1)")));
    // NO is the channel number within its device and starts at 0 for each, so ID 100 has number 0
    // on device 1 and ID 200 has number 0 on device 2.
    QVERIFY(BaseQueries::run(QStringLiteral(
        "INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES (100,'CH1',10,1,0),(101,'CH2',10,1,1),"
        "(102,'CH3',10,1,2),(103,'CH4',10,1,3),(200,'Door',20,2,0),(201,'Yard',20,2,1)")));
    // ABORT undoes the whole statement that hit the row, not just the change to row 103. One
    // UPDATE covering several channels would therefore change none of them if 103 were included.
    QVERIFY(BaseQueries::run(QStringLiteral(
        "CREATE TRIGGER refuse_channel BEFORE UPDATE ON TGroupChannel WHEN OLD.ID = 103 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));

    m_http = std::make_unique<ScriptedHttpDevice>(false);
    // The server picks its port when it starts, and the recorder needs that number below. Zero
    // means that it is not listening.
    const quint16 httpPort = m_http->start();
    QVERIFY(httpPort != 0);

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->ID = 1;
    m_recorder->Address = QStringLiteral("127.0.0.1");
    m_recorder->m_HttpIp = QStringLiteral("127.0.0.1");
    m_recorder->m_HttpPort = httpPort;
    m_recorderConnection = new LiveDevice;
    prepareSession(m_recorder.get(), m_recorderConnection, 3, 4, 0);
    // init() and the PTZ range test use this object directly, so the recorder must have one
    // whether or not the session set-up made it.
    if (m_recorder->m_httpObj == nullptr)
        m_recorder->m_httpObj = new httpObj(m_recorder.get(), m_recorder.get());
    m_camera = std::make_unique<DeviceIteminfo>(false);
    m_camera->ID = 2;
    m_cameraConnection = new LiveDevice;
    prepareSession(m_camera.get(), m_cameraConnection, 4, 2, 2);
    // The keys equal the DeviceID values of the inserted channel rows, which is how a channel
    // finds its device in account mode.
    testDevices().insert(1, m_recorder.get());
    testDevices().insert(2, m_camera.get());

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // After the locator, which installs the device list's look-up.
    ktChannelData::setDeviceLookup(&findTestDevice);
    // Long show times keep a notice from expiring before noticeText() reads its label.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    m_tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(m_tree != nullptr);
    TreeLoader loader(m_tree);
    m_tree->loadFromDatabase(&loader);
    // The waiting runs the event loop until both parts of the load are reported. The loader is a
    // local object, so the load has to finish before this function returns, and the fixed groups
    // are attached to a filled tree.
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_tree->attachFixedGroups();
    QVERIFY(channel(100) != nullptr && channel(201) != nullptr);

    auto *user = new KTUser;
    // init() passes the same number 7 to each channel right, so rights and current user belong
    // together.
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);
    QVERIFY(KTVideoScreenLayoutManager::instance() != nullptr);

    // Made once and given to the login device by prepareLoginDevice(), which also means that tests
    // in account mode can clear its record without a login.
    m_loginConnection = new LiveDevice;
}

// Puts back what an earlier test may have changed, so that each test can run alone or in any
// order. The starting point is account mode, stream 1 on every channel, live view allowed and
// nothing recorded.
void tst_KTPreviewControls::init()
{
    deviceLoginMode = 0;
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, false);
    for (ktChannelData *c : m_tree->channelMap()) {
        c->m_previewStatus = 1;
        c->m_streamType = 1;
        // A new right object is made for each channel before each test, so a right changed by a
        // page or a test doesn't carry over.
        auto *right = new KTChannelRight;
        right->init(7, qint64(c->id()));
        right->LiveView = true;
        Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(c->id()), right);
    }
    // Row 103 has to be left out, because its trigger would abort the statement and the other rows
    // would keep the stream of the previous test. The database now agrees with the m_streamType of
    // 1 set above.
    QVERIFY(BaseQueries::run(QStringLiteral("UPDATE TGroupChannel SET StreamType = 1 WHERE ID <> 103")));
    for (LiveDevice *device : {m_recorderConnection, m_cameraConnection, m_loginConnection})
        device->switches.clear();
    // A reply to an earlier test's page must not reach this test's page.
    QTRY_COMPARE(m_recorder->m_httpObj->pendingCount(), 0);
    // Cleared after the pending replies have drained. In the opposite order, a late request of the
    // previous page could still be counted as one of this test's.
    m_http->requests.clear();
    // Replaces any answer script a test installed; the lambda there would otherwise keep serving
    // the following tests.
    m_http->responder = [](const ScriptedRequest &) { return ScriptedAnswer(); };
    // Overwrites the last notice, so a text found later was shown by this test and not left by an
    // earlier one.
    markNotice();
}

// Runs after a failed test as well, when the test function returned early, and takes the mode and
// brand back to the starting values.
void tst_KTPreviewControls::cleanup()
{
    deviceLoginMode = 0;
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, false);
}

// Takes the shared objects apart in dependency order: connections out of the devices, then the
// connections, the locator, the look-up and at last the database, before the temporary directory
// is removed with the test object.
void tst_KTPreviewControls::cleanupTestCase()
{
    Model_ServiceLocator::setCurrentUser(nullptr);
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice())
        login->m_conn = nullptr;
    // The devices live longer than the connections, since they are destroyed with the test object.
    // A pointer left here would dangle until then.
    m_recorder->m_conn = nullptr;
    m_camera->m_conn = nullptr;
    delete m_recorderConnection;
    delete m_cameraConnection;
    delete m_loginConnection;
    // The tree belongs to the locator, so m_tree must not be used after this. The device look-up
    // is still installed while the locator's objects are destroyed.
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
    testDevices().clear();
    // The database is in the temporary directory, and an open database could keep the directory
    // from being removed on some platforms.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Mode and brand are global settings and are set before the page is built, so that its
// construction already sees them. The tests check stream choice and button states directly after
// this call.
std::unique_ptr<KTPreview> tst_KTPreviewControls::makePage(int loginMode, const QString &brand)
{
    deviceLoginMode = loginMode;
    LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, false);
    auto page = std::make_unique<KTPreview>();
    page->resize(1200, 800);
    page->show();
    return page;
}

// Adds cells until the index exists, so asking for cell 2 in a grid with one cell creates two
// more. The stream is taken from the channel, so a test that wants another one sets m_streamType
// first. The grid keeps ownership of the returned frame.
PreviewVideoFrame *tst_KTPreviewControls::playIn(KTPreview *page, int cell, ktChannelData *ch)
{
    KTVideoScreen *grid = page->videoScreen();
    while (grid->cells().size() <= cell)
        grid->createCell(false);
    PreviewVideoFrame *frame = grid->cells().at(cell);
    frame->setChannel(ch, true);
    return frame;
}

// The shared tree model gives a source index, which the page's sort and filter proxy has to
// translate. The result is invalid if the view has no proxy or the proxy filters the item out; a
// source index passed to the view would belong to the wrong model.
QModelIndex tst_KTPreviewControls::treeIndex(KTPreview *page, ktItemData *item) const
{
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->ui()->m_pGroupTree->model());
    return proxy != nullptr ? proxy->mapFromSource(m_tree->indexOf(item)) : QModelIndex();
}

// Resets the locator's login device to a plain state and gives it new channels. Each limit or flag
// a test may set is written here, since the device lives through all tests. Tests that change one
// do so after this call and before makePage().
void tst_KTPreviewControls::prepareLoginDevice(int kind, int channels)
{
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    prepareSession(device, m_loginConnection, kind, channels, 2);
    // The number of main streams is not limited until a test sets this flag together with
    // m_PreviewNum.
    device->m_bHasPreviewNum = false;
    device->m_PreviewNum = channels;
    device->m_bRelayMode = 0;
    device->m_ParamWrap->m_ForceSubStream = false;
    device->m_ParamWrap->m_LowTypeSeries = false;
    device->m_ParamWrap->m_LoginRsp = QJsonObject();
    // Frees the channels of the previous preparation. Pages that used them must be gone by now,
    // which holds because each page is local to its test.
    qDeleteAll(device->m_ChnList);
    device->m_ChnList.clear();
    for (int i = 0; i < channels; ++i) {
        auto *ch = new ktChannelData(device);
        // IDs from 9000 on stay clear of the database channels 100 to 201. The name counts from 1
        // and the channel number from 0: the first channel is 9000, CH1, number 0.
        ch->setId(9000 + i);
        ch->setName(QStringLiteral("CH%1").arg(i + 1));
        ch->m_channelNo = qulonglong(i);
        ch->m_previewStatus = 1;
        ch->m_streamType = 1;
        device->m_ChnList.append(ch);
    }
}

// A missing row gives 99, which is none of the streams 0, 1 and 2, so a comparison with an
// expected stream fails instead of passing by chance.
qulonglong tst_KTPreviewControls::storedStream(qulonglong id) const
{
    const QVariantList values =
        BaseQueries::column(QStringLiteral("SELECT StreamType FROM TGroupChannel WHERE ID = %1").arg(id));
    return values.isEmpty() ? 99 : values.first().toULongLong();
}

// Gives the text of the latest notice, or an empty string if no pop-up was made yet. It doesn't
// tell when the notice came, which is why markNotice() has to run before the step under test.
QString tst_KTPreviewControls::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_KTPreviewControls::markNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// The target counts as 0 for main, 1 for sub and 2 for mobile. The starting stream differs from it
// in each row, because choosing the same stream again writes nothing and could not be refused.
void tst_KTPreviewControls::streamStoreFailureKeepsTheOldStream_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("textId");
    QTest::newRow("main stream refused: 237") << 0 << 1 << 237;
    QTest::newRow("sub stream refused: 242") << 1 << 0 << 242;
    QTest::newRow("mobile stream refused: 239") << 2 << 1 << 239;
}

void tst_KTPreviewControls::streamStoreFailureKeepsTheOldStream()
{
    QFETCH(int, target);
    QFETCH(int, before);
    QFETCH(int, textId);
    auto page = makePage(0);
    ktChannelData *ch = channel(refusingChannel);
    // Set before the cell opens, so that channel and cell start on the same stream.
    ch->m_streamType = qulonglong(before);
    PreviewVideoFrame *frame = playIn(page.get(), 0, ch);
    const int streamBefore = frame->video()->streamType();

    // The page has overloads with and without a channel, and the list's element type selects the
    // ones that take it. The order follows the target numbers, so target 2 calls mobileStream().
    const QList<void (KTPreview::*)(ktChannelData *)> choices = {&KTPreview::mainStream, &KTPreview::subStream,
                                                              &KTPreview::mobileStream};
    (page.get()->*choices.at(target))(ch);

    // A refused write has to leave no half-done change: the user is told, the channel object keeps
    // its stream, the cell plays on and the device receives no switch.
    QCOMPARE(noticeText(), LanguageTable::text(textId));
    QCOMPARE(int(ch->m_streamType), before);
    QCOMPARE(frame->video()->streamType(), streamBefore);
    QVERIFY(m_recorderConnection->switches.isEmpty());
}

// An empty switchText means that the device must not receive any switch. In the main-only row,
// asking for stream 1 stores 0. The last row uses the refusing channel on purpose: a needless
// write would be refused and show notice 237.
void tst_KTPreviewControls::channelStreamIsStoredAndItsCellsSwitch_data()
{
    QTest::addColumn<qulonglong>("channelId");
    QTest::addColumn<bool>("mainOnly");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("switchText");
    QTest::newRow("main stream is stored and played") << qulonglong(100) << false << 1 << 0 << 0
                                                      << QStringLiteral("main stream");
    QTest::newRow("sub stream is stored and played") << qulonglong(100) << false << 0 << 1 << 1
                                                     << QStringLiteral("sub stream");
    QTest::newRow("sub stream of a main-only channel stores the main stream")
        << qulonglong(101) << true << 2 << 1 << 0 << QString();
    QTest::newRow("the same stream again writes nothing") << qulonglong(refusingChannel) << false << 0 << 0 << 0
                                                          << QString();
}

void tst_KTPreviewControls::channelStreamIsStoredAndItsCellsSwitch()
{
    QFETCH(qulonglong, channelId);
    QFETCH(bool, mainOnly);
    QFETCH(int, before);
    QFETCH(int, target);
    QFETCH(int, stored);
    QFETCH(QString, switchText);
    auto page = makePage(0);
    ktChannelData *ch = channel(channelId);
    KTDevParamWrap::ChannelRecord *record = m_recorder->m_ParamWrap->m_ChannelList.at(int(ch->m_channelNo));
    // Set before the cell opens, so that opening and switching see the same capability.
    record->mainStreamOnly = mainOnly ? 1 : 0;
    ch->m_streamType = qulonglong(before);
    PreviewVideoFrame *frame = playIn(page.get(), 0, ch);
    // Set a second time, so that the starting stream holds even if opening the cell changed it.
    ch->m_streamType = qulonglong(before);
    // Only switches caused by the choice below may count, not those made while the cell was
    // opened.
    m_recorderConnection->switches.clear();

    // The rows have the targets 0 and 1 only, so anything but 0 is the sub stream.
    if (target == 0)
        page->mainStream(ch);
    else
        page->subStream(ch);
    // The record belongs to the shared recorder. It is reset before the checks, because a failed
    // check returns at once and would leave the channel main-only for later tests.
    record->mainStreamOnly = 0;

    QCOMPARE(int(ch->m_streamType), stored);
    // Row 103 cannot be updated, so init() doesn't set it and its stored value says nothing about
    // this test.
    if (channelId != refusingChannel)
        QCOMPARE(storedStream(channelId), qulonglong(stored));
    // Nothing was written for the refusing channel, so nothing was refused.
    QVERIFY(!noticeText().contains(LanguageTable::text(237)));
    if (switchText.isEmpty()) {
        QVERIFY(m_recorderConnection->switches.isEmpty());
    } else {
        // One cell plays the channel, so one switch is expected; a second one would mean that the
        // cell was switched twice.
        QCOMPARE(m_recorderConnection->switches.size(), 1);
        QVERIFY(m_recorderConnection->switches.first().contains(switchText));
        QCOMPARE(frame->video()->streamType(), target);
    }
}

void tst_KTPreviewControls::streamButtonSwitchesTheShownPageOnly()
{
    auto page = makePage(0);
    // Layout 0 shows one window, which puts cell 0 on the shown page and cell 1 on the next one
    // although both play.
    page->switchScreenLayout(0);
    PreviewVideoFrame *shown = playIn(page.get(), 0, channel(100));
    PreviewVideoFrame *nextPage = playIn(page.get(), 1, channel(101));
    QVERIFY(shown->video()->isPlaying() && nextPage->video()->isPlaying());
    QCOMPARE(shown->video()->streamType(), 1);

    page->ui()->m_pBtnMainStream->click();

    // The button changes the global stream type and the shown cell. The cell on the other page
    // keeps stream 1 although it plays too.
    QCOMPARE(previewStreamType, 0);
    QVERIFY(page->ui()->m_pBtnMainStream->isChecked());
    QCOMPARE(shown->video()->streamType(), 0);
    QCOMPARE(nextPage->video()->streamType(), 1);

    page->ui()->m_pBtnSubStream->click();
    QCOMPARE(previewStreamType, 1);
    QCOMPARE(shown->video()->streamType(), 1);
}

// The group calls take their target from the tree's current item. Channel 200 plays in the same
// grid but belongs to the other group, so it shows that the choice goes by group and not by what
// is playing.
void tst_KTPreviewControls::groupStreamSwitchesEveryChannelBelow()
{
    auto page = makePage(0);
    PreviewVideoFrame *first = playIn(page.get(), 0, channel(100));
    PreviewVideoFrame *other = playIn(page.get(), 1, channel(200));
    PreviewTree *tree = page->ui()->m_pGroupTree;

    tree->setCurrentIndex(treeIndex(page.get(), m_tree->findGroup(recorderGroup)));
    page->mainStreamAll();

    // These three are stored although channel 103 of the same group is refused: one failure must
    // not undo or stop the others.
    for (qulonglong id : {100, 101, 102})
        QCOMPARE(storedStream(id), qulonglong(0));
    QCOMPARE(first->video()->streamType(), 0);
    QCOMPARE(other->video()->streamType(), 1);
    // The refusing channel of the group keeps its stream and says so.
    QCOMPARE(noticeText(), LanguageTable::text(237));
    QCOMPARE(int(channel(refusingChannel)->m_streamType), 1);

    // A channel item is no group: nothing happens.
    tree->setCurrentIndex(treeIndex(page.get(), channel(200)));
    page->mainStreamAll();
    QCOMPARE(storedStream(200), qulonglong(1));

    tree->setCurrentIndex(treeIndex(page.get(), m_tree->findGroup(recorderGroup)));
    page->subStreamAll();
    // Channel 103 is left out, as it was refused before and is still on the sub stream in memory.
    for (qulonglong id : {100, 101, 102})
        QCOMPARE(storedStream(id), qulonglong(1));
    QCOMPARE(first->video()->streamType(), 1);
}

void tst_KTPreviewControls::initialStreamChoice_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("stream");
    QTest::newRow("account mode: sub stream") << 0 << 3 << 1;
    QTest::newRow("device login to a recorder: sub stream") << 1 << 3 << 1;
    QTest::newRow("device login to a camera: main stream") << 1 << 4 << 0;
}

void tst_KTPreviewControls::initialStreamChoice()
{
    QFETCH(int, loginMode);
    QFETCH(int, kind);
    QFETCH(int, stream);
    prepareLoginDevice(kind, 4);
    // Neither result of the table is 2, so a value of 0 or 1 afterwards shows that the new page
    // chose it and that it is not a leftover of an earlier page.
    previewStreamType = 2;
    auto page = makePage(loginMode);
    QCOMPARE(previewStreamType, stream);
    QToolButton *checked = stream == 0 ? page->ui()->m_pBtnMainStream : page->ui()->m_pBtnSubStream;
    QVERIFY(checked->isChecked());
}

void tst_KTPreviewControls::mobileButtonOnlyWithIpChannels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("analog");
    QTest::addColumn<bool>("lowType");
    QTest::addColumn<bool>("noMobileStream");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("recorder with IP channels: shown") << 3 << 0 << false << false << false;
    // Four analog channels out of the four prepared leave 4 - 4 = 0 IP channels.
    QTest::newRow("analog recorder: hidden") << 1 << 4 << false << false << true;
    QTest::newRow("camera with mobile stream: shown") << 4 << 0 << false << false << false;
    QTest::newRow("camera without mobile stream: hidden") << 4 << 0 << false << true << true;
    QTest::newRow("low type series: hidden") << 3 << 0 << true << false << true;
}

void tst_KTPreviewControls::mobileButtonOnlyWithIpChannels()
{
    QFETCH(int, kind);
    QFETCH(int, analog);
    QFETCH(bool, lowType);
    QFETCH(bool, noMobileStream);
    QFETCH(bool, hidden);
    prepareLoginDevice(kind, 4);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    // Written after prepareLoginDevice(), which sets the analog count to 0 and clears the flag and
    // the login reply, and before the page is built.
    device->AnalogNum = analog;
    device->m_ParamWrap->m_LowTypeSeries = lowType;
    // A camera without mobile stream sets bit 6 of its second page-control word.
    if (noMobileStream)
        device->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("PageControl2"), 64);
    auto page = makePage(1);
    // Asks for the button's own hidden state. isVisible() would also depend on whether its parents
    // are shown.
    QCOMPARE(page->ui()->m_pBtnMobileStream->isHidden(), hidden);
    QCOMPARE(page->ui()->m_pBtnMainStream->objectName(), QStringLiteral("streamBtn"));
}

// The layout numbers stand for window counts: 0 is 1 window, 1 is 4, 4 is 9, 10 is 16 and 11 is
// 17. The button is enabled while the windows don't exceed the limit, so 16 of 16 is enabled and
// 17 of 16 is not.
void tst_KTPreviewControls::mainStreamButtonFollowsTheWindowLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("4 main streams, 9 windows: disabled") << 4 << 4 << false;
    QTest::newRow("4 main streams, 4 windows: enabled") << 4 << 1 << true;
    QTest::newRow("4 main streams, 1 window: enabled") << 4 << 0 << true;
    QTest::newRow("16 main streams, 16 windows: enabled") << 16 << 10 << true;
    QTest::newRow("16 main streams, 17 windows: disabled") << 16 << 11 << false;
}

void tst_KTPreviewControls::mainStreamButtonFollowsTheWindowLimit()
{
    QFETCH(int, limit);
    QFETCH(int, layout);
    QFETCH(bool, enabled);
    prepareLoginDevice(3, 16);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    device->m_bHasPreviewNum = true;
    device->m_PreviewNum = limit;
    auto page = makePage(1);
    QToolButton *mainButton = page->ui()->m_pBtnMainStream;

    // Starting from nine windows makes the second switch a real change in most rows. With a limit
    // of 4 the button is off here, since 9 > 4, and has to come back for four windows; with 16 it
    // is on and has to go off for 17.
    page->switchScreenLayout(4);
    QCOMPARE(mainButton->isEnabled(), limit >= 9);
    page->switchScreenLayout(layout);
    QCOMPARE(mainButton->isEnabled(), enabled);
}

// The grid's signal is emitted directly, so the button logic is tested without maximising a cell.
// True stands for one enlarged window, which fits the limit of 4, and false for the return to nine
// windows, which don't.
void tst_KTPreviewControls::maximiseAndRestoreSetTheStreamButtons()
{
    prepareLoginDevice(3, 16);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    device->m_bHasPreviewNum = true;
    device->m_PreviewNum = 4;
    auto page = makePage(1);
    QToolButton *mainButton = page->ui()->m_pBtnMainStream;
    page->switchScreenLayout(4);
    QVERIFY(!mainButton->isEnabled());

    emit page->videoScreen()->updateStreamBtnStatusReq(true);
    QVERIFY(mainButton->isEnabled());
    QVERIFY(mainButton->isChecked());
    // Checking the button switches no stream.
    QCOMPARE(previewStreamType, 1);

    // Going back disables the main stream button and moves the check mark to the sub stream, which
    // agrees with previewStreamType still being 1.
    emit page->videoScreen()->updateStreamBtnStatusReq(false);
    QVERIFY(!mainButton->isEnabled());
    QVERIFY(page->ui()->m_pBtnSubStream->isChecked());
}

// The one-window layout keeps the second cell off the shown page. Unlike the stream buttons, relay
// mode has to reach that cell as well.
void tst_KTPreviewControls::relayModeSwitchesEveryCellToSubStream()
{
    prepareLoginDevice(3, 4);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    auto page = makePage(1);
    page->switchScreenLayout(0);
    // Both channels start on the main stream, so the later value 1 can only come from the relay
    // switch.
    device->m_ChnList.at(0)->m_streamType = 0;
    device->m_ChnList.at(1)->m_streamType = 0;
    PreviewVideoFrame *shown = playIn(page.get(), 0, device->m_ChnList.at(0));
    PreviewVideoFrame *hidden = playIn(page.get(), 1, device->m_ChnList.at(1));
    QCOMPARE(shown->video()->streamType(), 0);
    QCOMPARE(hidden->video()->streamType(), 0);

    emit device->setRelayModeStream(true);
    QVERIFY(!page->ui()->m_pBtnMainStream->isEnabled());
    QCOMPARE(shown->video()->streamType(), 1);
    QCOMPARE(hidden->video()->streamType(), 1);

    // Leaving relay mode gives the button back but doesn't return the cells to the main stream;
    // that is left to the user.
    emit device->setRelayModeStream(false);
    QVERIFY(page->ui()->m_pBtnMainStream->isEnabled());
    QCOMPARE(shown->video()->streamType(), 1);
}

// Follows the forced sub stream flag through two orders of events: the flag first and the split
// layout later, then the split layout first and the flag later. Both have to end on stream 1 with
// the main stream button disabled.
void tst_KTPreviewControls::forcedSubStreamOfBrand001()
{
    prepareLoginDevice(3, 16);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    auto page = makePage(1, QStringLiteral("BRAND_001"));
    QToolButton *mainButton = page->ui()->m_pBtnMainStream;
    page->switchScreenLayout(0);
    mainButton->click();
    QCOMPARE(previewStreamType, 0);

    // A 4K stream in the one-window layout only sets the flag.
    emit page->videoScreen()->updata4kStreamType();
    QVERIFY(device->m_ParamWrap->forceSubStream());
    QCOMPARE(previewStreamType, 0);

    // The flag set in the one-window layout takes effect with this change to four windows, and the
    // return to one window below enables the button again.
    page->switchScreenLayout(1);
    QCOMPARE(previewStreamType, 1);
    QVERIFY(page->ui()->m_pBtnSubStream->isChecked());
    QVERIFY(!mainButton->isEnabled());
    page->switchScreenLayout(0);
    QVERIFY(mainButton->isEnabled());

    // Without the flag, a 4K stream in a split layout forces the sub stream.
    device->m_ParamWrap->m_ForceSubStream = false;
    page->switchScreenLayout(1);
    // click() does nothing on a disabled button. Enabling it by hand makes sure that the main
    // stream is chosen before the signal arrives, so that the fall back to 1 is a real change.
    mainButton->setEnabled(true);
    mainButton->click();
    emit page->videoScreen()->updata4kStreamType();
    QVERIFY(device->m_ParamWrap->forceSubStream());
    QCOMPARE(previewStreamType, 1);
    QVERIFY(!mainButton->isEnabled());
}

void tst_KTPreviewControls::mainStreamBudgetSeenFromTheChannelList()
{
    prepareLoginDevice(3, 4);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    // The budget is one main stream for the whole device. The first channel uses it up, so the
    // second is refused with notice 284 until the first is closed.
    device->m_bHasPreviewNum = true;
    device->m_PreviewNum = 1;
    auto page = makePage(1);
    page->syncChannelList(device->m_ChnList);
    PreviewDevList *list = page->ui()->m_pListCh;
    QCOMPARE(list->count(), 4);
    device->m_ChnList.at(0)->m_streamType = 0;
    PreviewVideoFrame *frame = playIn(page.get(), 0, device->m_ChnList.at(0));
    QCOMPARE(frame->video()->streamType(), 0);
    // The count is static, so it covers the cells of all grids. It is 1 here only if no earlier
    // page left a main stream open.
    QCOMPARE(PreviewVideo::mainStreamCount(), 1);

    list->setCurrentRow(1);
    // Without an argument the page takes the channel from the list's current row, here row 1 and
    // thus the second channel.
    page->mainStream();
    QCOMPARE(noticeText(), LanguageTable::text(284));
    QCOMPARE(int(device->m_ChnList.at(1)->m_streamType), 1);

    // Once the main stream is closed, the channel may have one.
    frame->stopCellPreview(true);
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    // The refusal above is still the latest notice. Without a new text, the last check would find
    // 284 even though nothing was refused this time.
    markNotice();
    page->mainStream();
    QCOMPARE(int(device->m_ChnList.at(1)->m_streamType), 0);
    QVERIFY(noticeText() != LanguageTable::text(284));
}

void tst_KTPreviewControls::openAllThenStopAllEmptiesEveryCell_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::newRow("device login: open all, stop all") << 1;
    QTest::newRow("account: the group's open all, stop all") << 0;
}

// Both modes open four channels by different routes: the button for the login device, and the
// selected group's action for the recorder. Stopping goes through the same button in both.
void tst_KTPreviewControls::openAllThenStopAllEmptiesEveryCell()
{
    QFETCH(int, loginMode);
    prepareLoginDevice(3, 4);
    auto page = makePage(loginMode);
    KTVideoScreen *grid = page->videoScreen();
    QList<ktChannelData *> channels;
    if (loginMode != 0) {
        channels = Model_ServiceLocator::getLoginDevice()->m_ChnList;
        page->ui()->m_pBtnOpenAll->click();
    } else {
        channels = m_tree->channelsUnder(m_tree->findGroup(recorderGroup));
        page->ui()->m_pGroupTree->setCurrentIndex(treeIndex(page.get(), m_tree->findGroup(recorderGroup)));
        page->openAllChannel();
    }
    int playing = 0;
    // The condition is evaluated before the addition, so each cell adds 1 if it has a channel and
    // plays, and 0 otherwise. Empty cells of a larger layout are skipped this way.
    for (PreviewVideoFrame *frame : grid->cells())
        playing += frame->channel() != nullptr && frame->video()->isPlaying() ? 1 : 0;
    QCOMPARE(playing, 4);
    // Selecting a playing cell turns the sound button on, so its being off after the stop is a
    // change and not the initial state.
    grid->setSelectedVideo(grid->cells().first());
    QVERIFY(page->ui()->m_pBtnVolume->isEnabled());

    page->ui()->m_pBtnStopAll->click();

    // Device login pauses every cell on its channel; account mode empties them.
    for (PreviewVideoFrame *frame : grid->cells()) {
        QVERIFY(!frame->video()->isPlaying());
        if (loginMode == 0)
            QVERIFY(frame->channel() == nullptr);
    }
    if (loginMode == 0) {
        // The registry is asked as well as the cells, because a cell that lost its channel but
        // stayed registered would still be found by later look-ups.
        for (ktChannelData *c : channels)
            QVERIFY(PreviewCellRegistry::previewCellsOfChannel(c).isEmpty());
    }
    QVERIFY(!page->ui()->m_pBtnVolume->isEnabled());
    QCOMPARE(page->ui()->m_pBtnVolume->stateImage(),
             skinImagePath(QStringLiteral("preview/sound_off"), true, QStringLiteral("svg")));
    QVERIFY(page->ui()->m_volWid->isHidden());
    QVERIFY(page->ui()->m_pComSwitch->isEnabled());
}

void tst_KTPreviewControls::gridStopAllStopsAndTells()
{
    auto page = makePage(0);
    playIn(page.get(), 0, channel(100));
    playIn(page.get(), 1, channel(200));
    // The grid's own stop request differs from the page's button in what is checked here: it has
    // to empty the cells and also show notice 1462.
    emit page->videoScreen()->stopAllPreviewClicked();
    QVERIFY(page->videoScreen()->hasNoChannel());
    QCOMPARE(noticeText(), LanguageTable::text(1462));
}

// The group to close is the tree's current item. The camera's cell plays beside two recorder cells
// and has to survive the first call; the second call, with the camera group current, empties the
// grid.
void tst_KTPreviewControls::closeAllStopsTheGroupsCellsOnly()
{
    auto page = makePage(0);
    PreviewVideoFrame *a = playIn(page.get(), 0, channel(100));
    PreviewVideoFrame *b = playIn(page.get(), 1, channel(101));
    PreviewVideoFrame *other = playIn(page.get(), 2, channel(200));
    page->videoScreen()->setSelectedVideo(a);
    page->ui()->m_pGroupTree->setCurrentIndex(treeIndex(page.get(), m_tree->findGroup(recorderGroup)));

    page->closeAllChannel();

    QVERIFY(a->channel() == nullptr && b->channel() == nullptr);
    QCOMPARE(other->channel(), channel(200));
    QVERIFY(other->video()->isPlaying());

    page->ui()->m_pGroupTree->setCurrentIndex(treeIndex(page.get(), m_tree->findGroup(cameraGroup)));
    page->closeAllChannel();
    QVERIFY(page->videoScreen()->hasNoChannel());
    QVERIFY(!page->ui()->m_pBtnVolume->isEnabled());
}

// Walks the selection through a recorder cell, a camera cell and an empty one, and checks which
// panel is active, which device gets requests and what the page keeps as its current channel.
void tst_KTPreviewControls::currentCellFollowsTheSelection()
{
    // The recorder's channel has pan and tilt: its range reply asks for nothing more.
    m_http->responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.body = R"({"result":"success","data":{"ptz_direction_control":{"up":true}}})";
        return answer;
    };
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    PreviewVideoFrame *http = playIn(page.get(), 0, channel(100));
    PreviewVideoFrame *sdk = playIn(page.get(), 1, channel(200));
    PTZControlWidget *ptz = page->ui()->m_pPtzControl;
    previewPTZ *lens = page->ui()->m_pPtzNewIPCControl;

    grid->setSelectedVideo(http);
    QCOMPARE(page->currentChannel(), channel(100));
    QCOMPARE(page->currentVideo(), http->video());
    QVERIFY(page->ui()->m_pBtnVolume->isEnabled());
    QVERIFY(lens->httpMode());
    QVERIFY(ptz->ptzEnabled());
    // The PTZ range request reaches the device.
    QTRY_VERIFY(!m_http->requests.isEmpty());
    // The request count is used below as a fixed base, so requests that follow the first one get
    // time to arrive before it is taken.
    QTest::qWait(100);
    const int requests = m_http->requests.size();
    const ScriptedRequest request = m_http->requests.last();
    QVERIFY(request.target.startsWith("/API/PreviewChannel/PTZ/Range"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QCOMPARE(body.value(QStringLiteral("version")).toString(), QStringLiteral("1.0"));
    QCOMPARE(body.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel")).toString(),
             m_recorder->defaultChannelName(0));

    // A device without the HTTP JSON interface gets no request; the PTZ panel
    // of a camera takes the camera's dwell range.
    grid->setSelectedVideo(sdk);
    QCOMPARE(page->currentChannel(), channel(200));
    QVERIFY(!lens->httpMode());
    QVERIFY(lens->lensButtonsVisible());
    QVERIFY(!ptz->utcProtocolVisible());
    QVERIFY(ptz->ptzEnabled());
    QVERIFY(!ptz->afModeDisabled());
    QCOMPARE(ptz->cruiseTimeMinimum(), 5);
    QCOMPARE(ptz->cruiseTimeMaximum(), 240);
    QVERIFY(!ptz->isHidden());
    QVERIFY(lens->isHidden());
    // That no request was sent can be seen only after some time; compared at once, the counts
    // would be equal even if one were on its way.
    QTest::qWait(100);
    QCOMPARE(m_http->requests.size(), requests);

    // A camera that hides its PTZ leaves the panel disabled.
    m_camera->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("PtzHiddenFlag"), 1);
    // The selection moves away and back, so that the camera's cell becomes current anew and the
    // flag is read.
    grid->setSelectedVideo(http);
    grid->setSelectedVideo(sdk);
    // Removed before the checks, because a failed one returns at once and the camera is shared
    // with later tests.
    m_camera->m_ParamWrap->m_LoginRsp.remove(QStringLiteral("PtzHiddenFlag"));
    QVERIFY(!ptz->ptzEnabled());
    QVERIFY(ptz->afModeDisabled());
    QVERIFY(lens->afModeDisabled());

    // An empty cell keeps the target but leaves the sound button off.
    QVERIFY(grid->cells().size() >= 3 && grid->cells().at(2)->channel() == nullptr);
    grid->setSelectedVideo(grid->cells().at(2));
    QCOMPARE(page->currentChannel(), channel(200));
    QVERIFY(!page->ui()->m_pBtnVolume->isEnabled());
}

void tst_KTPreviewControls::clearedChannelDropsTheLink()
{
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    PreviewVideoFrame *http = playIn(page.get(), 0, channel(100));
    grid->setSelectedVideo(http);
    QCOMPARE(page->currentChannel(), channel(100));

    // Emptying the current cell clears the page's channel but keeps its video, since the cell is
    // still selected. Selecting a cell that is already empty is different: there the earlier
    // channel stays.
    http->stopCellPreview(true);

    QVERIFY(page->currentChannel() == nullptr);
    QCOMPARE(page->currentVideo(), http->video());
}

void tst_KTPreviewControls::treeClickSelectsTheChannelsCell()
{
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    playIn(page.get(), 0, channel(100));
    PreviewVideoFrame *second = playIn(page.get(), 1, channel(101));

    // The slot is called directly with a proxy index, as the view would pass it.
    page->syncCurrentVideo(treeIndex(page.get(), channel(101)));
    QCOMPARE(grid->selectedVideo(), second);
    QCOMPARE(page->currentChannel(), channel(101));

    // A channel without a cell, and a group, clear the selection.
    page->syncCurrentVideo(treeIndex(page.get(), channel(102)));
    QVERIFY(grid->selectedVideo() == nullptr);
    // The previous step cleared the selection, so a cell is selected again to give the group click
    // something to clear.
    grid->setSelectedVideo(second);
    page->syncCurrentVideo(treeIndex(page.get(), m_tree->findGroup(recorderGroup)));
    QVERIFY(grid->selectedVideo() == nullptr);
}

// The same double click has three results in turn: it opens a channel without a cell, maximises
// the grid on a channel that plays in it, and restores a maximised grid.
void tst_KTPreviewControls::treeDoubleClickOpensOrMaximises()
{
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    const QModelIndex index = treeIndex(page.get(), channel(102));

    page->OnTreeItemDbClick(index);
    QVERIFY(!PreviewCellRegistry::previewCellsOfChannel(channel(102)).isEmpty());
    PreviewVideo *cell = PreviewCellRegistry::previewCellsOfChannel(channel(102)).first();
    QVERIFY(cell->isPlaying());
    QCOMPARE(cell->grid(), grid);
    QCOMPARE(page->currentChannel(), channel(102));
    QVERIFY(!grid->isMaximised());

    page->OnTreeItemDbClick(index);
    QVERIFY(grid->isMaximised());
    QCOMPARE(grid->selectedVideo(), cell->frame());
    page->OnTreeItemDbClick(index);
    QVERIFY(!grid->isMaximised());

    // A group opens nothing.
    page->OnTreeItemDbClick(treeIndex(page.get(), m_tree->findGroup(cameraGroup)));
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel(200)).isEmpty());
}

void tst_KTPreviewControls::channelInAFloatingGrid()
{
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    // Declared after the page and therefore destroyed before it.
    KTVideoScreen floating;
    floating.setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(1));
    floating.resize(400, 300);
    floating.show();
    PreviewVideoFrame *away = floating.cells().first();
    away->setChannel(channel(101), true);
    QVERIFY(away->video()->isPlaying());
    // Gives the page's grid a selection, so that the click on a channel elsewhere has something to
    // clear.
    grid->setSelectedVideo(grid->cells().first());

    // A click selects the floating cell and clears the page's selection.
    page->syncCurrentVideo(treeIndex(page.get(), channel(101)));
    QVERIFY(grid->selectedVideo() == nullptr);
    QCOMPARE(floating.selectedVideo(), away);

    // A double click opens the channel in the page's grid as well.
    page->OnTreeItemDbClick(treeIndex(page.get(), channel(101)));
    // One cell is in the floating grid and one in the page's. The floating one keeps playing and
    // is not maximised, because the double click acts on the page's grid.
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel(101)).size(), 2);
    QVERIFY(!floating.isMaximised());
    QVERIFY(away->video()->isPlaying());
    QCOMPARE(page->currentChannel(), channel(101));
    page->doStopAllClicked();
    // The page's stop doesn't reach the floating grid. Its cell gives up the channel here, before
    // the grid is destroyed, because the channel lives on in the shared tree.
    away->setChannel(nullptr, false);
}

void tst_KTPreviewControls::channelListClickAndDoubleClick()
{
    prepareLoginDevice(3, 4);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    auto page = makePage(1);
    page->syncChannelList(device->m_ChnList);
    PreviewDevList *list = page->ui()->m_pListCh;
    KTVideoScreen *grid = page->videoScreen();

    // List rows follow the order of m_ChnList, so item 2 is the third channel with the name CH3.
    page->OnChListItemDbClick(list->item(2));
    const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(device->m_ChnList.at(2));
    QVERIFY(!cells.isEmpty() && cells.first()->isPlaying());
    QCOMPARE(page->currentChannel(), device->m_ChnList.at(2));

    // Opening the channel made it current, so the selection is cleared first; otherwise the single
    // click would have no visible effect.
    grid->setSelectedVideo(nullptr);
    page->OnChListItemClick(list->item(2));
    QCOMPARE(grid->selectedVideo(), cells.first()->frame());

    page->OnChListItemDbClick(list->item(2));
    QVERIFY(grid->isMaximised());
    page->OnChListItemDbClick(list->item(2));
    QVERIFY(!grid->isMaximised());
    page->doStopAllClicked();
}

// The pop-up has two states: isHidden() tells whether it is on screen and shown whether the user
// wants it. The button changes both, while setSoundButtonOff() hides the pop-up and leaves the
// wish in place.
void tst_KTPreviewControls::soundButtonAndPopUp()
{
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    KtVolumeWidget *volume = page->ui()->m_volWid;
    PreviewVideoFrame *frame = playIn(page.get(), 0, channel(100));
    grid->setSelectedVideo(frame);

    // The recorder offers no sound.
    m_recorder->m_ParamWrap->m_LoginRsp.remove(QStringLiteral("UserSetRight"));
    page->doSoundButtonClicked();
    QCOMPARE(noticeText(), LanguageTable::text(2201));
    QVERIFY(volume->isHidden());

    // Bit 9, the value 512, of this login reply field makes the recorder offer sound. It stays set
    // until the end, because the last part needs sound on channel 101 too.
    m_recorder->m_ParamWrap->m_LoginRsp.insert(QStringLiteral("UserSetRight"), 1 << 9);
    page->doSoundButtonClicked();
    QVERIFY(!volume->isHidden());
    QVERIFY(volume->shown);
    page->doSoundButtonClicked();
    QVERIFY(volume->isHidden());
    QVERIFY(!volume->shown);

    // Switched off, the pop-up keeps its wanted mark and comes back with the
    // next playing current cell.
    page->doSoundButtonClicked();
    page->setSoundButtonOff();
    QVERIFY(volume->isHidden());
    QVERIFY(volume->shown);
    QVERIFY(!page->ui()->m_pBtnVolume->isEnabled());
    // A different playing cell becomes current, which enables the button and brings the pop-up
    // back without another click.
    grid->setSelectedVideo(playIn(page.get(), 1, channel(101)));
    QVERIFY(!volume->isHidden());
    QVERIFY(page->ui()->m_pBtnVolume->isEnabled());
    m_recorder->m_ParamWrap->m_LoginRsp.remove(QStringLiteral("UserSetRight"));
}

void tst_KTPreviewControls::soundFollowsTheCurrentCell()
{
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    KtVolumeWidget *volume = page->ui()->m_volWid;
    PreviewVideoFrame *first = playIn(page.get(), 0, channel(100));
    PreviewVideoFrame *second = playIn(page.get(), 1, channel(101));
    grid->setSelectedVideo(first);

    // A toggle: the first call turns the sound on for the current cell, and the same call further
    // down turns it off again.
    volume->openOrCloseSound();
    QVERIFY(first->video()->isSoundOn());
    QCOMPARE(page->ui()->m_pBtnVolume->stateImage(),
             skinImagePath(QStringLiteral("preview/sound"), true, QStringLiteral("svg")));

    // The switch stays on and the next current cell plays its sound.
    grid->setSelectedVideo(second);
    QVERIFY(second->video()->isSoundOn());
    QVERIFY(!first->video()->isSoundOn());

    volume->openOrCloseSound();
    QVERIFY(!second->video()->isSoundOn());
    QCOMPARE(page->ui()->m_pBtnVolume->stateImage(),
             skinImagePath(QStringLiteral("preview/sound_off"), true, QStringLiteral("svg")));
}

void tst_KTPreviewControls::simpleModeHidesAlarmIcons()
{
    auto page = makePage(0, QStringLiteral("BRAND_020"));
    // With a step of 0 the grid doesn't pause between cells while it removes the pictures, which
    // keeps the wait below short.
    page->videoScreen()->setAlarmIconStepInterval(0);
    playIn(page.get(), 0, channel(100));
    SSToolButton *button = page->ui()->m_peasyMode;
    QVERIFY(!button->isHidden());

    button->click();
    QVERIFY(page->isSimpleMode());
    QCOMPARE(button->stateImage(), skinImagePath(QStringLiteral("preview/AlarmIcon_off")));
    // Enabled again once the grid has removed every cell's pictures.
    QTRY_VERIFY(button->isEnabled());

    // click() has no effect while the button is disabled, so this second click depends on the wait
    // above.
    button->click();
    QVERIFY(!page->isSimpleMode());
    QCOMPARE(button->stateImage(), skinImagePath(QStringLiteral("preview/AlarmIcon")));
}

void tst_KTPreviewControls::gridAsksTheLeftPanelToFollow()
{
    auto page = makePage(0);
    PreviewTree *tree = page->ui()->m_pGroupTree;
    // The signal carries an index of the shared tree model, while the view's current index belongs
    // to the proxy; the page has to translate it. An invalid index, sent next, clears the
    // selection.
    emit page->videoScreen()->syncGroupTreeRequest(m_tree->indexOf(channel(101)));
    QCOMPARE(tree->currentIndex(), treeIndex(page.get(), channel(101)));
    emit page->videoScreen()->syncGroupTreeRequest(QModelIndex());
    QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());

    PreviewDevList *list = page->ui()->m_pListCh;
    // The page is in account mode here, so the channel list is filled by hand to have rows for the
    // second signal.
    prepareLoginDevice(3, 4);
    page->syncChannelList(Model_ServiceLocator::getLoginDevice()->m_ChnList);
    const int rows = list->count();
    emit page->videoScreen()->syncChannelReq(rows - 1);
    QCOMPARE(list->currentRow(), rows - 1);
    // With four rows the last valid number is 3. Row 4 is past the end and has to leave the
    // current row at 3 instead of clearing it.
    emit page->videoScreen()->syncChannelReq(rows);
    QCOMPARE(list->currentRow(), rows - 1);
}

// Generates main() with an application object, which the widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_KTPreviewControls)
#include "tst_ktpreviewcontrols.moc"
