// Device sessions against the device simulator on 127.0.0.1: configured
// devices loaded by the service locator's start chain log in through their
// session, the device object, the vendor dispatch and the SDK wrapper; logins
// the device refuses, and links that drop, reach the session as status codes.
#include "core/model_servicelocator.h"
#include "support/testtimescale.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/recordingsessionlistener.h"

namespace SessionDevsimTest {

// Both users of the simulated devices have it. storeDevice() stores it encrypted for the start
// chain, and loginToFailDevice() callers pass it as plain text.
const char kPassword[] = "Camera#2024";
// Above 2^53: a double would lose its last digit.
const quint64 kDevType = 18014398509481985ULL;

// Stands in for the main window of the start chain. The chain opens the live
// view just before it starts the logins, so the spies go onto the sessions
// there, before any login answer can arrive.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    // Invokable, so that the start chain can call it by name without knowing this class. The maps
    // filled here also tell the test that the chain has come this far with its devices loaded.
    Q_INVOKABLE void openSubWindow(int, bool)
    {
        const QList<DeviceIteminfo *> devices = Model_ServiceLocator::getEquipmentModel()->devices();
        for (DeviceIteminfo *device : devices) {
            // The key is the row id of the device in TDevice, the value storeDevice() returned to
            // the test.
            success[device->ID] = new QSignalSpy(device, &DeviceIteminfo::loginSuccess);
            switchStatus[device->ID] = new QSignalSpy(device, &DeviceIteminfo::sendSwitchStatus);
            connectStatus[device->ID] = new QSignalSpy(device, &DeviceIteminfo::sendConnectStatus);
        }
    }
    // The window is declared after the locator in the test and so goes first, taking its spies
    // along.
    ~ChainWindow() override
    {
        qDeleteAll(success);
        qDeleteAll(switchStatus);
        qDeleteAll(connectStatus);
    }

    bool liveViewRestored = false;
    QMap<qulonglong, QSignalSpy *> success;
    QMap<qulonglong, QSignalSpy *> switchStatus;
    QMap<qulonglong, QSignalSpy *> connectStatus;
};

QJsonObject deviceConfig(const QString &id, const QString &deviceClass, int channels, bool https)
{
    // Several expected values derive from the arguments: id "nvr" gives the model "NVR-X", and 4
    // channels give a MAC address ending in 04, which needs a one-digit channel count. The device
    // type goes out as text, since a JSON number is held as a double and would be rounded.
    return QJsonObject{{"id", id},
                       {"class", deviceClass},
                       {"channels", channels},
                       {"model", id.toUpper() + "-X"},
                       {"mac", "00:1C:27:00:00:0" + QString::number(channels)},
                       {"https", https},
                       {"device_info", QJsonObject{{"dev_type", QString::number(kDevType)}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword),
                                            DevsimProcess::user("guest", kPassword)}}};
}

// Stores a device node and a TDevice row for a simulated device; its row id.
qulonglong storeDevice(const QString &name, int port, qulonglong groupId)
{
    // Stays 0 when one of the two inserts fails, which the caller takes as "not stored".
    qulonglong id = 0;
    // The lambda writes id by reference and the value is returned right after the call, so
    // sendSql() has to run it before it returns.
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&](ktDataBase *db) {
        QSqlQuery group(db->db);
        group.prepare(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES(:ID, :Name, 1, 2)"));
        group.bindValue(QStringLiteral(":ID"), groupId);
        group.bindValue(QStringLiteral(":Name"), name);
        // Without its group node the device row would point to a group that does not exist, so it
        // is not written.
        if (!db->exec(group))
            return;
        QSqlQuery device(db->db);
        // ChannelNum starts at 0, so the count the test finds there later can have come from the
        // login alone.
        device.prepare(QStringLiteral(
            "INSERT INTO TDevice(Name, Address, Port, User, Password, ChannelNum, FactoryType, LoginType, "
            "GroupID, AnalogNum, WebPort, MediaPort, EnableHttpCheck) VALUES(:Name, '127.0.0.1', :Port, "
            ":User, :Password, 0, 0, 0, :GroupID, 0, 80, 9000, 1)"));
        device.bindValue(QStringLiteral(":Name"), name);
        device.bindValue(QStringLiteral(":Port"), port);
        // User and password are both stored encrypted; plain text here would not decrypt to the
        // login the device expects.
        device.bindValue(QStringLiteral(":User"), encryptPasswordText(QStringLiteral("admin")));
        device.bindValue(QStringLiteral(":Password"), encryptPasswordText(QString::fromLatin1(kPassword)));
        device.bindValue(QStringLiteral(":GroupID"), groupId);
        if (db->exec(device))
            id = device.lastInsertId().toULongLong();
    });
    return id;
}

// Whether the device received path with the session's token and cookie and
// the local time as its only query.
bool receivedWithSession(DevsimProcess &devsim, const QString &device, const QString &path)
{
    // Anchored at both ends, so a query with another parameter beside the time stamp does not
    // match.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    // One fitting request is enough. Those with another path, token or cookie are passed over, as
    // the session sends several.
    for (const QJsonValue &value : devsim.httpRequests(device)) {
        const QJsonObject request = value.toObject();
        if (request.value("path").toString() == path && request.value("token_matched").toBool()
            && request.value("cookie_matched").toBool()
            && stamp.match(request.value("query").toString()).hasMatch())
            return true;
    }
    return false;
}

bool hasAlarm(DeviceIteminfo *device, int type, int state)
{
    // Device online / offline goes to the function-static distributor.
    DevMsgDistributor *distributor = DevMsgDistributor::instance();
    // The reports are still in the cache because initTestCase() stopped the distributor's timer.
    // Type 17 with state 0 stands for online, with state 1 for offline.
    for (const DevMsgDistributor::CachedAlarm &alarm : distributor->cachedAlarms(device)) {
        if (alarm.kind == 0 && alarm.alarmType == type && alarm.state == state)
            return true;
    }
    return false;
}

// The first column of the first row as a number. -1 means that no row came back, which keeps a
// missing device apart from a stored 0.
int count(const QString &sql)
{
    const QVariantList values = BaseQueries::column(sql);
    return values.isEmpty() ? -1 : values.first().toInt();
}

} // namespace SessionDevsimTest

using SessionDevsimTest::kPassword;

// The start chain works with the devices "nvr" and "cam"; the other tests share "fail", one
// session at a time. Their changes to that device are undone in cleanup(), so the order of these
// tests does not matter.
class tst_SessionDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void startChainLogsInOverHttp();
    void refusedLogins_data();
    void refusedLogins();
    void shortDropComesBack();
    void threeClosesReportOnce();

private:
    // A session of the "fail" device outside the start chain, logging in.
    DeviceIteminfo *loginToFailDevice(const QString &password);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    RecordingSessionListener *m_listener = nullptr;
    // Null while no test has called loginToFailDevice(); the sessions of the start chain are not
    // kept here.
    DeviceIteminfo *m_session = nullptr;
};

void tst_SessionDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    const QString local = m_dir.filePath(QStringLiteral("Local.db"));
    // The test works on a copy in its own directory, so the database of the installation stays as
    // it is.
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Local.db"), local));
    // QFile::copy takes the permissions over from the source, and a read-only source would give a
    // database that cannot be written.
    QFile::setPermissions(local, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(DataBaseWrap::instance(QStringLiteral("Local"))->start(local));
    // New channels get their alarm linkage rows there.
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    // Its reports stay in the cache, where the tests look.
    DevMsgDistributor::instance()->stopTimer();

    // The channel counts differ on purpose, as the MAC addresses are made from them. "cam" is the
    // one device with HTTPS.
    const QJsonObject config{
        {"devices", QJsonArray{SessionDevsimTest::deviceConfig("nvr", "nvr", 4, false),
                               SessionDevsimTest::deviceConfig("cam", "ipc", 1, true),
                               SessionDevsimTest::deviceConfig("fail", "nvr", 2, false)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
}

void tst_SessionDevsim::cleanup()
{
    // The session goes before the listener, as its logout can still report. The start chain test
    // leaves m_session null and skips this.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    delete m_listener;
    m_listener = nullptr;
    // Switched off whether or not the test used them; a device left busy or refusing would spoil
    // the next login.
    for (const char *command : {"busy", "refuse"})
        m_devsim.control({{"cmd", command}, {"device", "fail"}, {"on", false}});
    m_devsim.control({{"cmd", "lock"}, {"device", "fail"}, {"user", "guest"}, {"on", false}});
}

void tst_SessionDevsim::cleanupTestCase()
{
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Follows two stored devices from their database rows to live sessions, then checks what the login
// brought back: status reports, device data, HTTP token and cookie, and the channels written to
// the database and the tree.
void tst_SessionDevsim::startChainLogsInOverHttp()
{
    using namespace SessionDevsimTest;
    // Comes before the inserts, so that storeDevice() meets the tables in their upgraded form.
    upgradeBaseSchema();
    // 100 and 101 are the ids of the group nodes, by which the tree is searched further down.
    const qulonglong nvrId = storeDevice(QStringLiteral("nvr"), m_devsim.devicePort("nvr"), 100);
    const qulonglong camId = storeDevice(QStringLiteral("cam"), m_devsim.devicePort("cam"), 101);
    QVERIFY(nvrId != 0 && camId != 0);

    // The order matters: the objects exist before the services start, and the window is set before
    // then too, since the chain calls openSubWindow() on it while starting.
    Model_ServiceLocator locator;
    Model_ServiceLocator::createCoreObjects(&locator);
    Model_ServiceLocator::createObjects(&locator);
    ChainWindow window;
    Model_ServiceLocator::setMainWindow(&window);
    Model_ServiceLocator::startServices(&locator);

    // Two entries mean that the chain has opened the live view and that both rows became sessions;
    // looking up the devices earlier could find nothing.
    QTRY_VERIFY_WITH_TIMEOUT(window.success.size() == 2, TestTimeScale::ms(60000));
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    DeviceIteminfo *nvr = devices->findDeviceById(nvrId);
    DeviceIteminfo *cam = devices->findDeviceById(camId);
    QVERIFY(nvr != nullptr && cam != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(nvr->m_LoginStatus, 1, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(cam->m_LoginStatus, 1, TestTimeScale::ms(60000));

    for (DeviceIteminfo *device : {nvr, cam}) {
        // The network library says "connecting" first, then the login succeeds.
        QCOMPARE(window.success.value(device->ID)->count(), 1);
        QSignalSpy *switchStatus = window.switchStatus.value(device->ID);
        QCOMPARE(switchStatus->last().first().toInt(), 0);
        QSignalSpy *connectStatus = window.connectStatus.value(device->ID);
        // Exactly two reports, 0 for connecting and then 1 for logged in. A repeated report or one
        // of a broken link would raise the count.
        QCOMPARE(connectStatus->count(), 2);
        QCOMPARE(connectStatus->first(), (QList<QVariant>{0, false, 0}));
        QCOMPARE(connectStatus->last(), (QList<QVariant>{1, false, 0}));
        QVERIFY(device->m_bOnline);
        // The value is 2 to the power of 54 plus 1. Passed through a double on the way it would
        // arrive ending in 4 instead of 5.
        QCOMPARE(device->DevTypeULL, kDevType);
        QVERIFY(!device->m_Httptoken.isEmpty());
        QVERIFY(!device->m_HttpCookie.isEmpty());
        QCOMPARE(device->m_HttpIp, QStringLiteral("127.0.0.1"));
        // Online must have been reported and offline not, as the link has not dropped.
        QVERIFY(hasAlarm(device, 17, 0));
        QVERIFY(!hasAlarm(device, 17, 1));
    }
    // The kind follows from the class of the simulated device: 3 for "nvr", 4 for "ipc".
    QCOMPARE(nvr->m_DevKind, 3);
    QCOMPARE(cam->m_DevKind, 4);
    QCOMPARE(nvr->ChannelNum, 4);
    QCOMPARE(cam->ChannelNum, 1);
    QCOMPARE(nvr->EquipmentType, QStringLiteral("NVR-X"));
    // The device sends colons; the session keeps the address with dashes.
    QCOMPARE(nvr->m_MacAddr, QStringLiteral("00-1C-27-00-00-04"));
    // 0 is plain HTTP and 1 is HTTPS, in step with the https flag of the two configurations.
    QCOMPARE(nvr->m_IsHttps, 0);
    QCOMPARE(cam->m_IsHttps, 1);
    QCOMPARE(nvr->m_HttpPort, m_devsim.httpPort("nvr"));

    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree->findGroup(100) != nullptr);
    QVERIFY(tree->findGroup(100)->m_bIsHttpDev);
    QVERIFY(tree->findGroup(101)->m_bIsIpc);

    // The session asks the device for its system information with its own
    // token and cookie; an HTTPS device also for its date and time.
    QTRY_VERIFY_WITH_TIMEOUT(receivedWithSession(m_devsim, "nvr", "/API/SystemInfo/Base/Get"), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(receivedWithSession(m_devsim, "cam", "/API/SystemInfo/Base/Get"), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(receivedWithSession(m_devsim, "cam", "/API/switch/SystemConfig/DateTime/Get"), TestTimeScale::ms(60000));
    // Checked after the same request of "cam" has arrived, so the plain HTTP device has had time
    // to send one as well.
    QVERIFY(!receivedWithSession(m_devsim, "nvr", "/API/switch/SystemConfig/DateTime/Get"));

    // The new channel count is stored with the device and its channels.
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("SELECT ChannelNum FROM TDevice WHERE ID = %1").arg(nvrId)), 4,
                              TestTimeScale::ms(60000));
    // The channel rows are written after the login status is set, so they are polled for; a direct
    // check could run too early.
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(nvrId)),
                              4, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(tree->channelsOfDevice(nvrId).size(), 4, TestTimeScale::ms(60000));
    // Each channel finds its session through the device list.
    for (ktChannelData *channel : tree->channelsOfDevice(nvrId))
        QCOMPARE(channel->device(), nvr);
    // value(0) gives a default entry for an empty list, where at(0) would stop the program.
    QCOMPARE(tree->channelsOfDevice(camId).value(0)->device(), cam);

    // m_conn is null as soon as logout() returns, while the device counts the login down a little
    // later; hence the direct check of the one and the wait for the other.
    nvr->logout(false);
    cam->logout(false);
    QVERIFY(nvr->m_conn == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0,
                              TestTimeScale::ms(60000));
}

// Returns as soon as the login is started, so the caller waits for the status it expects. The
// listener is made first, to hear the reports of this login. Both objects belong to cleanup(), so
// a test may call this once.
DeviceIteminfo *tst_SessionDevsim::loginToFailDevice(const QString &password)
{
    m_listener = new RecordingSessionListener;
    m_session = new DeviceIteminfo(true, nullptr);
    // The id turns up in the listener's records, as in "devConnectStatusChange 9".
    m_session->ID = 9;
    m_session->Name = QStringLiteral("fail");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort("fail"));
    // The user that the lock command acts on; with "admin" the locked case would log in normally.
    m_session->User = QStringLiteral("guest");
    m_session->Password = password;
    m_session->login(0, 1, QString());
    return m_session;
}

// An empty command leaves the device alone, so in the first row the wrong password is the cause.
// The code is both the session's status and the first argument of its last report: 5, 9 or 8.
void tst_SessionDevsim::refusedLogins_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("wrong password") << "Wrong#1" << "" << 5 << "Wrong user name or password";
    QTest::newRow("locked user") << kPassword << "lock" << 9 << "User disabled";
    QTest::newRow("busy device") << kPassword << "busy" << 8 << "Maximum number of users reached";
}

void tst_SessionDevsim::refusedLogins()
{
    QFETCH(QString, password);
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QString, text);
    // The device is set to refuse before the login starts, otherwise the login could get through
    // first.
    if (command == QLatin1String("lock"))
        QVERIFY(m_devsim.control({{"cmd", "lock"}, {"device", "fail"}, {"user", "guest"}, {"on", true}}).value("ok").toBool());
    else if (command == QLatin1String("busy"))
        QVERIFY(m_devsim.control({{"cmd", "busy"}, {"device", "fail"}, {"on", true}}).value("ok").toBool());

    DeviceIteminfo *session = loginToFailDevice(password);
    // Connected after login() was called, so the first reports may be missed; the check below
    // reads just the last one.
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, code, TestTimeScale::ms(60000));
    QCOMPARE(session->loginStatusText(), text);
    // The refusal logs the session out: no device object, no login left.
    QVERIFY(session->m_conn == nullptr);
    QVERIFY(!session->m_bOnline);
    QCOMPARE(connectStatus.last().first().toInt(), code);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", "fail"}}).value("logins").toInt(), 0,
                              TestTimeScale::ms(60000));
    // The session was not online, so a refusal must not raise an online or offline alarm, whatever
    // its arguments.
    QCOMPARE(m_listener->countStarting(QStringLiteral("postAlarm")), 0);
}

// A link that drops once and returns at the next attempt is not an outage: the session shows
// connecting and then logged in, without an offline alarm.
void tst_SessionDevsim::shortDropComesBack()
{
    DeviceIteminfo *session = loginToFailDevice(QString::fromLatin1(kPassword));
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, TestTimeScale::ms(60000));
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 0")), 1);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    // Forgets the calls of the first login, so the counts below belong to the drop alone.
    m_listener->calls.clear();

    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "fail"}}).value("ok").toBool());
    // "close" is noted, "connecting" reported, and the login comes back.
    QTRY_VERIFY_WITH_TIMEOUT(connectStatus.count() >= 2, TestTimeScale::ms(60000));
    // 0 is connecting and 1 is logged in; code 2, the broken link, must not come between them.
    QCOMPARE(connectStatus.at(0).at(0).toInt(), 0);
    QCOMPARE(connectStatus.at(1).at(0).toInt(), 1);
    QCOMPARE(session->m_LoginStatus, 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("postJsonAlarm")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 1")), 0);
    // Coming back is reported as online once more, although offline was not reported before it.
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 0")), 1);
}

// When the attempts to reconnect keep failing, the session turns to status 2 and reports the
// outage. Further failures repeat the status signal but not the alarm.
void tst_SessionDevsim::threeClosesReportOnce()
{
    DeviceIteminfo *session = loginToFailDevice(QString::fromLatin1(kPassword));
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, TestTimeScale::ms(60000));
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    m_listener->calls.clear();

    // Every new attempt is closed at once: each is one more "close".
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "fail"}, {"on", true}}).value("ok").toBool());
    // The drop comes after refusing is switched on; the other way round the session could
    // reconnect in between and no outage would follow.
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "fail"}}).value("ok").toBool());
    // Reports of connecting lie between those of the broken link, so the signals with code 2 are
    // counted and not the total.
    const auto reportsOfCode2 = [&connectStatus] {
        int n = 0;
        for (const QList<QVariant> &arguments : connectStatus)
            n += arguments.at(0).toInt() == 2 ? 1 : 0;
        return n;
    };
    // Two reports are awaited, not one, since a second alarm could only show up after the second
    // report.
    QTRY_VERIFY_WITH_TIMEOUT(reportsOfCode2() >= 2, TestTimeScale::ms(60000));
    QCOMPARE(session->m_LoginStatus, 2);
    QVERIFY(!session->m_bOnline);
    // The device object is kept so that the attempts go on. A refused login differs here: it logs
    // out and leaves m_conn null.
    QVERIFY(session->m_conn != nullptr);
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 1")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("devConnectStatusChange 9")), 1);
    // Like the alarm, the change of status and the refresh of the rows are passed on once, at the
    // first report of the outage.
    QCOMPARE(m_listener->countOf(QStringLiteral("refreshDeviceRows")), 1);

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "fail"}, {"on", false}}).value("ok").toBool());
    // No new login() call is made: the session comes back by itself once the device takes
    // connections again.
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, TestTimeScale::ms(60000));
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 1")), 1);
    // The calls were cleared after the first login, so this one online alarm is that of the
    // return.
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 0")), 1);
}

QTEST_MAIN(tst_SessionDevsim)
#include "tst_sessiondevsim.moc"
