// The live page on an X server of its own against a simulated 16-channel
// recorder that logs in with its channel list (as a recorder with a web side
// does), channel 15 asleep and channel 16 offline, 15 channels playing. Its
// connection has dropped once and the network library logged in again by
// itself: that login brings the channel list but no status entries (611),
// which the client asks for only at its own first login. Then:
// a state message of channel 1 (motion, alarm input, PIR, smart alarm)
// leaves every other cell playing and every channel online in the tree; a
// video loss of channel 5 pauses its cell alone; a restore that runs while
// the recorder is away puts every saved channel back, the asleep one too,
// once the recorder tells their states.
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/mainviewstatus.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QApplication>
#include <QCursor>
#include <QJsonArray>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/storedrecorder.h"

namespace LiveStatesTest {

const char kPassword[] = "States#2024";
const int kChannels = 16;
const int kAsleep = 14;   // channel 15
const int kOffline = 15;  // channel 16
// Channels 1 to 15 play; channel 16 is offline.
const int kPlaying = 15;

// Stands in for the main window of the start chain.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    Q_INVOKABLE void openSubWindow(int, bool) {}
    bool liveViewRestored = true;
};

QJsonObject recorderConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}},
        {"fps", 10},
        {"loop_seconds", 2},
        {"preview_limit", 48}};
    QJsonArray channelInfo;
    for (int n = 0; n < kChannels; ++n) {
        if (n == kAsleep)
            channelInfo.append(QJsonObject{{"connect_status", "Sleep"}});
        else if (n == kOffline)
            channelInfo.append(QJsonObject{{"connect_status", "Offline"}});
        else
            channelInfo.append(QJsonObject());
    }
    return QJsonObject{{"id", "nvr16"},
                       {"name", "Warehouse NVR"},
                       {"class", "nvr"},
                       {"channels", kChannels},
                       {"max_connections", 64},
                       {"media", media},
                       {"channel_info", channelInfo},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The recorder's row, its group and its channels, as the device table stores
// a device; its login asks for the web side's channel list.
qulonglong storeRecorder(int port)
{
    StoredRecorder::Options options;
    options.port = port;
    options.channels = kChannels;
    options.password = QString::fromLatin1(kPassword);
    options.httpCheck = true;
    return StoredRecorder::store(options);
}

} // namespace LiveStatesTest

class tst_LiveChannelStatesDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void stateMessageLeavesTheOtherCellsPlaying_data();
    void stateMessageLeavesTheOtherCellsPlaying();
    void videoLossPausesOnlyItsCell();
    void restoreWaitsForTheRecordersStates();

private:
    ktChannelData *channel(int number) const;
    DeviceIteminfo *recorder() const;
    KTVideoScreen *grid() const { return m_page->videoScreen(); }
    PreviewVideoFrame *cell(int index) const { return grid()->cells().value(index); }
    // The channel the cell's picture shows (0 when none is read).
    int shownChannel(int cellIndex) const;
    // Cell n holds channel n and plays it; the tree shows the channel online.
    bool playsOnline(int n) const;
    void makePage();
    void openAllInSixteenCells();
    // The recorder drops the connection and takes logins again only once the
    // tree shows it offline; returns when every channel is back.
    void reconnect();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    Model_ServiceLocator *m_locator = nullptr;
    LiveStatesTest::ChainWindow *m_window = nullptr;
    KTPreview *m_page = nullptr;
    qulonglong m_deviceId = 0;
};

void tst_LiveChannelStatesDevsim::initTestCase()
{
    using namespace LiveStatesTest;
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    upgradeBaseSchema();
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)")));

    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorderConfig()}}}), qPrintable(m_devsim.errorText()));
    m_deviceId = storeRecorder(m_devsim.devicePort("nvr16"));
    QVERIFY(m_deviceId != 0);

    m_locator = new Model_ServiceLocator;
    Model_ServiceLocator::createCoreObjects(m_locator);
    Model_ServiceLocator::createObjects(m_locator);
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Name = QStringLiteral("admin");
    admin->Type = 0;
    Model_ServiceLocator::setCurrentUser(admin);
    m_window = new ChainWindow;
    Model_ServiceLocator::setMainWindow(m_window);
    Model_ServiceLocator::startServices(m_locator);
    QTRY_VERIFY_WITH_TIMEOUT(recorder() != nullptr && recorder()->m_LoginStatus == 1, 20000);
    // The login came with the web side's channel list.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder()->m_HttpCookie.isEmpty(), 10000);
    for (int n = 0; n < kOffline; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(channel(n) != nullptr && channel(n)->m_online, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(channel(kAsleep)->m_previewStatus, 6, 10000);
    QCOMPARE(channel(kOffline)->m_previewStatus, 0);

    // The client's own first login asks for the status entries; the
    // library's login after the drop does not.
    const auto askedForStatusEntries = [this] {
        for (const QJsonValue &command : m_devsim.simpleCommands("nvr16")) {
            if (command.toObject().value("command").toInt() == 611)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedForStatusEntries(), 10000);
    m_devsim.simpleCommands("nvr16", true);
    reconnect();
    QVERIFY(!askedForStatusEntries());
    makePage();
    openAllInSixteenCells();
}

void tst_LiveChannelStatesDevsim::cleanupTestCase()
{
    delete m_page;
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->logoutAll();
    delete m_locator;
    delete m_window;
}

void tst_LiveChannelStatesDevsim::reconnect()
{
    using namespace LiveStatesTest;
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", true}}).isEmpty());
    struct Accept
    {
        DevsimProcess &devsim;
        ~Accept() { devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}}); }
    } accept{m_devsim};
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "nvr16"}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!channel(0)->m_online, 10000);
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}}).isEmpty());
    for (int n = 0; n < kOffline; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(channel(n)->m_online, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(channel(kAsleep)->m_previewStatus, 6, 10000);
}

void tst_LiveChannelStatesDevsim::makePage()
{
    // The pointer rests beside the page: on a playing cell it would bring up
    // the cell's tool bar over the block strip the test reads.
    QCursor::setPos(QPoint(1800, 1000));
    m_page = new KTPreview;
    m_page->setWindowFlag(Qt::FramelessWindowHint);
    m_page->setGeometry(0, 0, 1600, 900);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    m_page->switchScreenLayout(m_page->windowCounts().indexOf(16));
}

void tst_LiveChannelStatesDevsim::openAllInSixteenCells()
{
    QList<ktChannelData *> channels;
    for (int n = 0; n < LiveStatesTest::kPlaying; ++n)
        channels << channel(n);
    grid()->openChannels(channels);
    for (int n = 0; n < LiveStatesTest::kPlaying; ++n)
        QTRY_VERIFY2_WITH_TIMEOUT(playsOnline(n) && shownChannel(n) == n + 1, qPrintable(QString::number(n)), 20000);
}

ktChannelData *tst_LiveChannelStatesDevsim::channel(int number) const
{
    QList<ktChannelData *> list;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->findChannelsOfDevice(m_deviceId, list, number);
    return list.value(0);
}

DeviceIteminfo *tst_LiveChannelStatesDevsim::recorder() const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    return devices != nullptr ? devices->findDeviceById(m_deviceId) : nullptr;
}

int tst_LiveChannelStatesDevsim::shownChannel(int cellIndex) const
{
    PreviewVideoFrame *frame = cell(cellIndex);
    if (frame == nullptr || !frame->isVisible() || frame->video() == nullptr)
        return 0;
    QWidget *video = frame->video();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    BlockStripCode code;
    if (!BlockStripReader::read(screen.copy(QRect(video->mapToGlobal(QPoint(0, 0)), video->size())), &code))
        return 0;
    return code.channel;
}

bool tst_LiveChannelStatesDevsim::playsOnline(int n) const
{
    return cell(n) != nullptr && cell(n)->channel() == channel(n) && cell(n)->video()->isPlaying()
        && channel(n)->m_previewStatus == 2 && channel(n)->m_online;
}

void tst_LiveChannelStatesDevsim::stateMessageLeavesTheOtherCellsPlaying_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("motion") << "motion";
    QTest::newRow("alarm input") << "io";
    QTest::newRow("PIR") << "pir";
    QTest::newRow("smart alarm") << "smart";
}

void tst_LiveChannelStatesDevsim::stateMessageLeavesTheOtherCellsPlaying()
{
    QFETCH(QString, state);
    KTDevParamWrap *wrap = recorder()->m_ParamWrap;
    QVERIFY(wrap != nullptr);
    // The wrapper announces the channels whose state changed: channel 0's
    // record from the message itself comes after the table report that the
    // message brought (both reach the session in the order they were sent).
    QSignalSpy announced(wrap, &KTDevParamWrap::updateChState);
    struct Back
    {
        DevsimProcess &devsim;
        QString state;
        ~Back() { devsim.setChannel("nvr16", 0, {{state, false}}); }
    } back{m_devsim, state};
    QCOMPARE(m_devsim.setChannel("nvr16", 0, {{state, true}}).value("pushed").toInt(), 1);
    const auto tookTheMessage = [&announced] {
        for (const QList<QVariant> &channel : qAsConst(announced)) {
            if (channel.at(0).toInt() == 0 && channel.at(1).toInt() == 0)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(tookTheMessage(), 10000);
    // Whatever the new states posted runs before the cells are looked at.
    QCoreApplication::processEvents();
    for (int n = 0; n < LiveStatesTest::kPlaying; ++n)
        QVERIFY2(playsOnline(n), qPrintable(QString::number(n)));
    QCOMPARE(channel(LiveStatesTest::kAsleep)->m_previewStatus, 2);
    for (int n = 0; n < LiveStatesTest::kPlaying; ++n)
        QTRY_VERIFY2_WITH_TIMEOUT(shownChannel(n) == n + 1, qPrintable(QString::number(n)), 10000);
}

// The camera behind channel 5 goes away: its video ends and the recorder
// reports the channel offline in its state message.
void tst_LiveChannelStatesDevsim::videoLossPausesOnlyItsCell()
{
    const int lost = 4;
    struct Back
    {
        DevsimProcess &devsim;
        ~Back()
        {
            devsim.setVideo("nvr16", 4, true);
            devsim.setChannel("nvr16", 4, {{"online", true}});
        }
    } back{m_devsim};
    QVERIFY(m_devsim.setVideo("nvr16", lost, false) >= 0);
    QCOMPARE(m_devsim.setChannel("nvr16", lost, {{"online", false}}).value("pushed").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!channel(lost)->m_online && !cell(lost)->video()->isPlaying(), 10000);
    // Paused, not emptied: the cell keeps its channel for its return.
    QCOMPARE(cell(lost)->channel(), channel(lost));
    QVERIFY(channel(lost)->m_previewStatus == 0 || channel(lost)->m_previewStatus == 3);
    for (int n = 0; n < LiveStatesTest::kPlaying; ++n) {
        if (n != lost)
            QVERIFY2(playsOnline(n), qPrintable(QString::number(n)));
    }
    for (int n = 0; n < LiveStatesTest::kPlaying; ++n) {
        if (n != lost)
            QTRY_VERIFY2_WITH_TIMEOUT(shownChannel(n) == n + 1, qPrintable(QString::number(n)), 10000);
    }

    // The camera comes back: its cell plays again, the others went on.
    QVERIFY(m_devsim.setVideo("nvr16", lost, true) >= 0);
    QCOMPARE(m_devsim.setChannel("nvr16", lost, {{"online", true}}).value("pushed").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(playsOnline(lost), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(shownChannel(lost), lost + 1, 15000);
    for (int n = 0; n < LiveStatesTest::kPlaying; ++n)
        QVERIFY2(playsOnline(n), qPrintable(QString::number(n)));
}

// The view is saved with the 15 playing cells; the next page restores it
// while the recorder is away, so every channel reads offline and waits.
// When the recorder is back and tells the states, every channel opens in its
// saved cell: the asleep channel 15 as well, as it opens when dropped.
void tst_LiveChannelStatesDevsim::restoreWaitsForTheRecordersStates()
{
    using namespace LiveStatesTest;
    MainViewStatus saved;
    m_page->saveViewState(saved);
    QCOMPARE(saved.stream_status.size(), kPlaying);
    delete m_page;
    m_page = nullptr;
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("nvr16"), 0, 10000);

    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", true}}).isEmpty());
    struct Accept
    {
        DevsimProcess &devsim;
        ~Accept() { devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}}); }
    } accept{m_devsim};
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "nvr16"}}).isEmpty());
    for (int n = 0; n < kChannels; ++n)
        QTRY_COMPARE_WITH_TIMEOUT(channel(n)->m_previewStatus, 0, 10000);

    makePage();
    m_page->restoreViewState(saved);
    QVERIFY(grid()->isRestoring());
    // An attempt while the recorder is away puts nothing anywhere.
    grid()->doRestorePreview();
    for (int n = 0; n < kChannels; ++n)
        QVERIFY(cell(n) == nullptr || cell(n)->channel() == nullptr);
    QVERIFY(grid()->isRestoring());

    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1, 20000);
    for (int n = 0; n < kPlaying; ++n)
        QTRY_VERIFY2_WITH_TIMEOUT(playsOnline(n), qPrintable(QString::number(n)), 20000);
    QTRY_VERIFY(!grid()->isRestoring());
    for (int n = 0; n < kPlaying; ++n)
        QTRY_VERIFY2_WITH_TIMEOUT(shownChannel(n) == n + 1, qPrintable(QString::number(n)), 15000);
}

int main(int argc, char *argv[])
{
    // The grid's cells are native windows the player paints into: an X
    // server of the test's own, so that their pictures can be read back.
    PrivateXDisplay display;
    if (!PrivateXDisplay::available() || !display.start(QSize(1920, 1080))) {
        std::fprintf(stdout, "SKIP: needs Xvfb\n");
        return 0;
    }
    qputenv("DISPLAY", display.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_LiveChannelStatesDevsim test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livechannelstates_devsim.moc"
