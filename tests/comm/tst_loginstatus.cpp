#include "comm/devbase.h"
#include "comm/devicebrandconfig.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSettings>
#include <QtTest>

#include "support/fakedevice.h"
#include "support/recordingsessionlistener.h"

namespace LoginStatusTest {

// Counts the login status events delivered to any object while it lives.
class LoginEventWatch : public QObject
{
public:
    LoginEventWatch() { qApp->installEventFilter(this); }
    ~LoginEventWatch() override { qApp->removeEventFilter(this); }
    int delivered = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (static_cast<int>(event->type()) == 1000)
            ++delivered;
        return QObject::eventFilter(watched, event);
    }
};

QByteArray statusText(const QString &word)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), word}}).toJson(QJsonDocument::Compact);
}

QString channelStates(const QStringList &states)
{
    QJsonArray items;
    for (const QString &state : states)
        items.append(QJsonObject{{QStringLiteral("connect_status"), state}});
    const QJsonObject object{{QStringLiteral("result"), QStringLiteral("success")},
                             {QStringLiteral("data"),
                              QJsonObject{{QStringLiteral("channel_param"),
                                           QJsonObject{{QStringLiteral("items"), items}}}}}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The login status of a device with an HTTP API: login information with its
// channel states and its 64-bit device type.
QByteArray apiSuccess(const QString &channelInfo, const QString &typeWord = QStringLiteral("9007199254740993"))
{
    const QString deviceInfo = QStringLiteral("{\"data\":{\"dev_type\":%1}}").arg(typeWord);
    const QJsonObject info{{QStringLiteral("real_ip_or_id"), QStringLiteral("10.0.0.9")},
                           {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                           {QStringLiteral("port"), 8080},
                           {QStringLiteral("token"), QStringLiteral("tok-1")},
                           {QStringLiteral("cookie"), QStringLiteral("cookie-1")},
                           {QStringLiteral("is_https"), 0},
                           {QStringLiteral("password_enc"), 2},
                           {QStringLiteral("support_recover_password"), 1},
                           {QStringLiteral("use_recover_password"), 0},
                           {QStringLiteral("username"), QStringLiteral("operator")},
                           {QStringLiteral("channel_info"), channelInfo},
                           {QStringLiteral("device_info"), deviceInfo}};
    const QJsonObject root{{QStringLiteral("status"), QStringLiteral("success")},
                           {QStringLiteral("vid"), 10},
                           {QStringLiteral("pid"), 171},
                           {QStringLiteral("gid"), 4095},
                           {QStringLiteral("info"), info}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void send(DeviceIteminfo &device, const QByteArray &text)
{
    QDevDataEvent event(1000, text.constData(), &device);
    QCoreApplication::sendEvent(&device, &event);
}

} // namespace LoginStatusTest

using LoginStatusTest::send;
using LoginStatusTest::statusText;

class tst_LoginStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void statusWords_data();
    void statusWords();
    void unknownWordsAndBrokenTextChangeNothing();
    void noEventWithoutDeviceObject();
    void threeClosesReportOnce();
    void shortDropRaisesNoOfflineAlarm();
    void successStoresTheLoginInformation();
    void successWithoutChannelStatesWaits();
    void deviceKind_data();
    void deviceKind();
    void countsAtOrBelowZeroChangeNothing_data();
    void countsAtOrBelowZeroChangeNothing();
    void secondSuccessOpensNoSecondFaceSession();
    void firstPassword_data();
    void firstPassword();
    void deviceLoginNotices_data();
    void deviceLoginNotices();
    void lockOutCountsDown();
    void destructorDestroysTheDeviceObject();
    void lateCallbacksOfADeletedSessionAreDropped();
    // Sets the build's brand, which no later test may see.
    void refusedAdministrator_data();
    void refusedAdministrator();

private:
    // A session of a configured device with a scripted device object.
    DeviceIteminfo *newSession(FakeDevice **device = nullptr);
    void loginOnce(DeviceIteminfo *session);

    RecordingSessionListener *m_listener = nullptr;
    QList<DeviceIteminfo *> m_sessions;
};

void tst_LoginStatus::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(LanguageTable::count() > 1900);
    DeviceIteminfo::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
}

void tst_LoginStatus::init()
{
    m_listener = new RecordingSessionListener;
    deviceLoginMode = 0;
}

void tst_LoginStatus::cleanup()
{
    qDeleteAll(m_sessions);
    m_sessions.clear();
    delete m_listener;
    m_listener = nullptr;
    deviceLoginMode = 0;
}

void tst_LoginStatus::cleanupTestCase()
{
    // Sessions that went with table tasks pending waited on "base".
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

DeviceIteminfo *tst_LoginStatus::newSession(FakeDevice **device)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = 42;
    session->Name = QStringLiteral("nvr");
    session->Address = QStringLiteral("127.0.0.1");
    session->User = QStringLiteral("admin");
    session->Password = QStringLiteral("Secret#9");
    auto *fake = new FakeDevice;
    session->m_conn = fake;
    if (device != nullptr)
        *device = fake;
    m_sessions << session;
    m_listener->calls.clear();
    return session;
}

void tst_LoginStatus::loginOnce(DeviceIteminfo *session)
{
    send(*session, statusText(QStringLiteral("success")));
    QCOMPARE(session->m_LoginStatus, 1);
    m_listener->calls.clear();
    m_listener->jsonAlarms.clear();
}

void tst_LoginStatus::statusWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("logsOut");
    QTest::addColumn<bool>("onlineRoute");
    QTest::newRow("connecting") << "connecting" << 0 << "Connecting" << false << false;
    QTest::newRow("connect fail") << "connect fail" << 2 << "Offline" << false << false;
    QTest::newRow("unknown error") << "unknown error" << 3 << "Unknown error" << false << false;
    QTest::newRow("user logined") << "user logined" << 4 << "User already logged in" << false << false;
    QTest::newRow("wrong password logs out") << "user or password error" << 5 << "Wrong user name or password" << true << false;
    QTest::newRow("no right logs out") << "user no right" << 6 << "User has no right" << true << false;
    QTest::newRow("ip filter") << "ip filter" << 7 << "IP address filtered" << false << false;
    QTest::newRow("max user logs out") << "max user" << 8 << "Maximum number of users reached" << true << false;
    QTest::newRow("user disabled logs out") << "user disabled" << 9 << "User disabled" << true << false;
    QTest::newRow("force change password") << "force change password" << 10 << "Password change required" << false << false;
    QTest::newRow("force close logs out") << "force close brower" << 11 << "Logged out by the device" << true << false;
    QTest::newRow("forbidden ip logs out") << "forbidden ip" << 12
                                           << "Too many failed logins (limit 5). Try again in 30 seconds" << true << false;
    QTest::newRow("p2p mode is online") << "p2p mode" << 13 << "Online (P2P)" << false << true;
    QTest::newRow("relay mode is online") << "relay mode" << 14 << "Online (relay)" << false << true;
    QTest::newRow("blocked logs out") << "login_failed_or_block" << 16 << "Login failed or blocked" << true << false;
    QTest::newRow("illegal param") << "illegal_param" << 17 << "Invalid parameter" << false << false;
    QTest::newRow("lan mode is online") << "lan mode" << 18 << "Online (LAN)" << false << true;
}

void tst_LoginStatus::statusWords()
{
    QFETCH(QString, word);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, logsOut);
    QFETCH(bool, onlineRoute);
    DeviceIteminfo *session = newSession();
    session->m_LoginStatus = 3;
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    QSignalSpy switchStatus(session, &DeviceIteminfo::sendSwitchStatus);
    QSignalSpy webStatus(session, &DeviceIteminfo::webConnectstatus);

    send(*session, statusText(word));

    QCOMPARE(session->m_LoginStatus, code);
    QCOMPARE(session->loginStatusText(), text);
    QCOMPARE(session->isOnline(), onlineRoute);
    QCOMPARE(connectStatus.count(), 1);
    QCOMPARE(connectStatus.first(), (QList<QVariant>{code, false, 0}));
    QCOMPARE(webStatus.count(), 1);
    QCOMPARE(session->m_conn == nullptr, logsOut);
    QCOMPARE(switchStatus.isEmpty(), onlineRoute);
    // A device that never logged in raises no offline alarm, and its
    // failures do not refresh the tree; a logout tells the device list once.
    QCOMPARE(m_listener->countStarting(QStringLiteral("postAlarm")), 0);
    QCOMPARE(m_listener->countStarting(QStringLiteral("devConnectStatusChange")), logsOut ? 1 : 0);
}

void tst_LoginStatus::unknownWordsAndBrokenTextChangeNothing()
{
    DeviceIteminfo *session = newSession();
    loginOnce(session);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    send(*session, statusText(QStringLiteral("close")));
    send(*session, statusText(QStringLiteral("close")));
    // A word outside the table only resets the count of "close".
    send(*session, statusText(QStringLiteral("rebooting")));
    send(*session, statusText(QStringLiteral("close")));
    send(*session, "{\"status\": \"close\"");
    send(*session, "not json at all");
    QVERIFY(connectStatus.isEmpty());
    QCOMPARE(session->m_LoginStatus, 1);
    QVERIFY(session->m_bOnline);
    QCOMPARE(m_listener->countOf(QStringLiteral("httpMark 0")), 6);
    QCOMPARE(m_listener->countStarting(QStringLiteral("postAlarm")), 0);
}

void tst_LoginStatus::noEventWithoutDeviceObject()
{
    DeviceIteminfo *session = newSession();
    delete session->m_conn;
    session->m_conn = nullptr;
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    QSignalSpy success(session, &DeviceIteminfo::loginSuccess);
    send(*session, statusText(QStringLiteral("success")));
    send(*session, statusText(QStringLiteral("user disabled")));
    QVERIFY(connectStatus.isEmpty());
    QVERIFY(success.isEmpty());
    QCOMPARE(session->m_LoginStatus, 0);
    QVERIFY(m_listener->calls.isEmpty());
}

void tst_LoginStatus::threeClosesReportOnce()
{
    DeviceIteminfo *session = newSession();
    loginOnce(session);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);

    // Each close of a device that was online is an operation-log entry.
    for (int i = 0; i < 2; ++i)
        send(*session, statusText(QStringLiteral("close")));
    QVERIFY(connectStatus.isEmpty());
    QCOMPARE(session->m_LoginStatus, 1);
    send(*session, statusText(QStringLiteral("close")));
    QCOMPARE(m_listener->jsonAlarms.size(), 3);
    QCOMPARE(m_listener->jsonAlarms.first(),
             QByteArray("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}\n"));
    QCOMPARE(connectStatus.count(), 1);
    QCOMPARE(connectStatus.first(), (QList<QVariant>{2, true, 0}));
    QCOMPARE(session->m_LoginStatus, 2);
    QCOMPARE(session->m_ConnState, 2);
    QVERIFY(!session->m_bOnline);
    QVERIFY(session->m_conn != nullptr);
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 1")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("updateChStates -1 0 0")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("applySwitchAlarmStates -1 0")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("devConnectStatusChange 42")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("refreshDeviceRows")), 1);

    // The sixth close in a row reports again, without a second alarm, a second
    // notice to the pages or an operation-log entry of a device already offline.
    for (int i = 0; i < 3; ++i)
        send(*session, statusText(QStringLiteral("close")));
    QCOMPARE(connectStatus.count(), 2);
    QCOMPARE(m_listener->jsonAlarms.size(), 3);
    QCOMPARE(m_listener->countStarting(QStringLiteral("postAlarm")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("devConnectStatusChange 42")), 1);

    // Back online: the offline alarm ends and the pages hear of it.
    send(*session, statusText(QStringLiteral("success")));
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 0")), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("devConnectStatusChange 42")), 2);
    QCOMPARE(session->m_LoginStatus, 1);
}

void tst_LoginStatus::shortDropRaisesNoOfflineAlarm()
{
    DeviceIteminfo *session = newSession();
    loginOnce(session);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    send(*session, statusText(QStringLiteral("close")));
    send(*session, statusText(QStringLiteral("connecting")));
    QCOMPARE(session->m_LoginStatus, 0);
    send(*session, statusText(QStringLiteral("success")));
    QCOMPARE(session->m_LoginStatus, 1);
    QCOMPARE(connectStatus.count(), 2);
    QCOMPARE(connectStatus.at(0).at(0).toInt(), 0);
    QCOMPARE(connectStatus.at(1).at(0).toInt(), 1);
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 1")), 0);
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 0")), 1);

    // "connecting" keeps the count of "close": two more make the third.
    m_listener->calls.clear();
    send(*session, statusText(QStringLiteral("close")));
    send(*session, statusText(QStringLiteral("connecting")));
    send(*session, statusText(QStringLiteral("close")));
    QCOMPARE(session->m_LoginStatus, 0);
    send(*session, statusText(QStringLiteral("close")));
    QCOMPARE(session->m_LoginStatus, 2);
    QCOMPARE(m_listener->countOf(QStringLiteral("postAlarm 17 0 1")), 1);
}

void tst_LoginStatus::successStoresTheLoginInformation()
{
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    session->EnableHttpCheck = false;
    device->kind = 3;
    device->channels = 4;
    device->deviceInfo = QJsonObject{{QStringLiteral("device_type"), QStringLiteral("N4-X")},
                                     {QStringLiteral("mac_addr"), QStringLiteral("00:1a:2b:3c:4d:5e")},
                                     {QStringLiteral("ChannelNum"), 4},
                                     {QStringLiteral("support_heat_map"), true}};
    QSignalSpy success(session, &DeviceIteminfo::loginSuccess);
    QSignalSpy upgrade(session, &DeviceIteminfo::upgradeOnline);
    QSignalSpy switchStatus(session, &DeviceIteminfo::sendSwitchStatus);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    QSignalSpy numbers(session, &DeviceIteminfo::updateChannelNumAndDevType);

    send(*session, LoginStatusTest::apiSuccess(
                       LoginStatusTest::channelStates({"Online", "Offline", "Sleep", "Connect"})));

    QCOMPARE(success.count(), 1);
    QCOMPARE(upgrade.count(), 1);
    QCOMPARE(switchStatus.count(), 1);
    QCOMPARE(switchStatus.first().first().toInt(), 0);
    QCOMPARE(connectStatus.count(), 1);
    QCOMPARE(connectStatus.first(), (QList<QVariant>{1, false, 0}));
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.first().at(1).toBool(), true);

    QCOMPARE(session->m_LoginStatus, 1);
    QVERIFY(session->m_bOnline);
    QVERIFY(session->m_bSecondLogin);
    QCOMPARE(session->m_ConnState, 0);
    QCOMPARE(session->m_DevKind, 3);
    QCOMPARE(session->DevTypeULL, quint64(9007199254740993ULL));
    QCOMPARE(session->EquipmentType, QStringLiteral("N4-X"));
    QCOMPARE(session->m_MacAddr, QStringLiteral("00-1a-2b-3c-4d-5e"));
    QVERIFY(session->support_heat_map);
    QVERIFY(!session->support_ai_cc);
    QCOMPARE(session->m_Httptoken, QStringLiteral("tok-1"));
    QCOMPARE(session->m_HttpCookie, QStringLiteral("cookie-1"));
    QCOMPARE(session->m_HttpIp, QStringLiteral("127.0.0.1"));
    QCOMPARE(session->m_HttpPort, 8080);
    QCOMPARE(session->m_IsHttps, 0);
    QCOMPARE(session->m_RealIporId, QStringLiteral("10.0.0.9"));
    QCOMPARE(session->m_PasswordEnc, 2);
    QCOMPARE(session->m_SupportRecoverPwd, 1);
    QCOMPARE(session->User, QStringLiteral("operator"));
    QCOMPARE(session->m_vpg, QStringLiteral("a_ab_fff"));
    QVERIFY(session->EnableHttpCheck);
    QCOMPARE(session->m_LoginTime, QStringLiteral("2024-05-06 07:08:09"));
    QCOMPARE(session->m_ParamWrap->channelConnectStatus(0), 2);
    QCOMPARE(session->m_ParamWrap->channelConnectStatus(1), -1);
    QCOMPARE(session->m_ParamWrap->channelConnectStatus(2), 6);
    QCOMPARE(session->m_ParamWrap->channelConnectStatus(3), 3);

    const QStringList expected = {
        QStringLiteral("httpMark 0"),
        QStringLiteral("ipcMark 0"),
        QStringLiteral("httpMark 1"),
        QStringLiteral("watchP2pServerRestarts"),
        QStringLiteral("createFaceOperate"),
        QStringLiteral("requestFaceGroupConfig FDGroup_getInitGroupConfig_Zelvo 122"),
        // The capability wrapper takes the channel states and reports them.
        QStringLiteral("updateChStates -1 1 0"),
        QStringLiteral("postAlarm 17 0 0"),
        QStringLiteral("updateChannelCount 4 0"),
        QStringLiteral("updateChStates -1 1 0"),
        QStringLiteral("updateGrpIcon"),
        QStringLiteral("devConnectStatusChange 42"),
        QStringLiteral("reopenLiveCells"),
    };
    QCOMPARE(m_listener->calls, expected);
    QCOMPARE(session->ChannelNum, 4);
}

void tst_LoginStatus::successWithoutChannelStatesWaits()
{
    DeviceIteminfo *session = newSession();
    QSignalSpy success(session, &DeviceIteminfo::loginSuccess);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    send(*session, LoginStatusTest::apiSuccess(QString()));
    QVERIFY(success.isEmpty());
    QVERIFY(connectStatus.isEmpty());
    QCOMPARE(session->m_LoginStatus, 0);
    QCOMPARE(session->m_Httptoken, QStringLiteral("tok-1"));
    QCOMPARE(m_listener->calls, (QStringList{QStringLiteral("httpMark 0"), QStringLiteral("ipcMark 0")}));

    send(*session, LoginStatusTest::apiSuccess(LoginStatusTest::channelStates({"Online"})));
    QCOMPARE(success.count(), 1);
    QCOMPARE(session->m_LoginStatus, 1);
}

void tst_LoginStatus::deviceKind_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ipcMark");
    QTest::newRow("kind 0 with one channel is a camera") << 0 << 1 << 0 << 4 << true;
    QTest::newRow("kind 0, IP channels only, is an NVR") << 0 << 8 << 0 << 3 << false;
    QTest::newRow("kind 0 with analog channels is a DVR") << 0 << 8 << 4 << 0 << false;
    QTest::newRow("a reported kind stays") << 6 << 8 << 4 << 6 << false;
    QTest::newRow("a camera reported as such") << 4 << 1 << 0 << 4 << true;
    QTest::newRow("a one-channel recorder gets the camera mark") << 3 << 1 << 0 << 3 << true;
}

void tst_LoginStatus::deviceKind()
{
    QFETCH(int, reported);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(int, kind);
    QFETCH(bool, ipcMark);
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    device->kind = reported;
    device->channels = channels;
    device->analog = analog;
    send(*session, statusText(QStringLiteral("success")));
    QCOMPARE(session->m_DevKind, kind);
    QCOMPARE(m_listener->countOf(QStringLiteral("ipcMark 1")), ipcMark ? 1 : 0);
}

void tst_LoginStatus::countsAtOrBelowZeroChangeNothing_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::newRow("no connection reports -1") << -1 << -1;
    QTest::newRow("no channel reported") << 0 << 0;
}

void tst_LoginStatus::countsAtOrBelowZeroChangeNothing()
{
    QFETCH(int, channels);
    QFETCH(int, analog);
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    session->ChannelNum = 8;
    session->AnalogNum = 0;
    session->EnableHttpCheck = false;
    device->channels = channels;
    device->analog = analog;
    QSignalSpy numbers(session, &DeviceIteminfo::updateChannelNumAndDevType);
    send(*session, statusText(QStringLiteral("success")));
    QCOMPARE(session->m_LoginStatus, 1);
    QCOMPARE(session->ChannelNum, 8);
    QCOMPARE(session->AnalogNum, 0);
    QCOMPARE(m_listener->countStarting(QStringLiteral("updateChannelCount")), 0);
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.first().at(1).toBool(), false);

    session->updateChannelCount(channels, analog);
    QCOMPARE(m_listener->countStarting(QStringLiteral("updateChannelCount")), 0);
    session->updateChannelCount(2, 0);
    QCOMPARE(m_listener->countOf(QStringLiteral("updateChannelCount 2 0")), 1);
}

void tst_LoginStatus::secondSuccessOpensNoSecondFaceSession()
{
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    device->deviceInfo = QJsonObject{{QStringLiteral("support_face_config"), true},
                                     {QStringLiteral("ChannelNum"), 4}};
    QSignalSpy faceAlarm(session, &DeviceIteminfo::supportFaceAlarm);
    const QByteArray success = LoginStatusTest::apiSuccess(LoginStatusTest::channelStates({"Online"}));
    send(*session, success);
    QCOMPARE(device->faceReportsOpened, 1);
    QVERIFY(session->m_FaceAlarmSession != nullptr);
    QVERIFY(session->SupportFaceOP);
    void *first = session->m_FaceAlarmSession;

    // The device reconnects by itself and says "success" again.
    send(*session, success);
    QCOMPARE(device->faceReportsOpened, 1);
    QCOMPARE(session->m_FaceAlarmSession, first);
    QCOMPARE(faceAlarm.count(), 1);

    QPointer<FakeDevice> alive(device);
    session->logout(false);
    QVERIFY(alive.isNull());
    QVERIFY(session->m_FaceAlarmSession == nullptr);
}

void tst_LoginStatus::firstPassword_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("asked");
    QTest::newRow("device-login mode asks for the password") << 1 << 1;
    QTest::newRow("account mode only notes it") << 0 << 0;
}

void tst_LoginStatus::firstPassword()
{
    QFETCH(int, mode);
    QFETCH(int, asked);
    deviceLoginMode = mode;
    DeviceIteminfo *session = newSession();
    session->m_PasswordEnc = 3;
    session->m_bOnline = true;
    QSignalSpy ask(session, &DeviceIteminfo::encInitPasswordApi);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    send(*session, statusText(QStringLiteral("first_login_flag")));
    QCOMPARE(ask.count(), asked);
    if (asked)
        QCOMPARE(ask.first().first().toInt(), 3);
    QCOMPARE(session->m_LoginStatus, 15);
    QVERIFY(session->m_bFirstLogin);
    QVERIFY(!session->m_bOnline);
    QVERIFY(connectStatus.isEmpty());
    QCOMPARE(session->loginStatusText(), QStringLiteral("Set the device password"));
}

void tst_LoginStatus::deviceLoginNotices_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("notice");
    QTest::newRow("wrong password") << "user or password error" << "The device refused the user name or password";
    QTest::newRow("disabled") << "user disabled" << "The user is disabled on the device";
    QTest::newRow("blocked") << "login_failed_or_block" << "Login failed or blocked by the device";
    QTest::newRow("unknown error shows nothing") << "unknown error" << "";
}

void tst_LoginStatus::deviceLoginNotices()
{
    QFETCH(QString, word);
    QFETCH(QString, notice);
    deviceLoginMode = 1;
    DeviceIteminfo *session = newSession();
    loginOnce(session);
    send(*session, statusText(word));
    QCOMPARE(m_listener->countStarting(QStringLiteral("showNotice")), notice.isEmpty() ? 0 : 1);
    if (!notice.isEmpty())
        QVERIFY(m_listener->calls.contains(QStringLiteral("showNotice failure ") + notice));
    // Device-login mode keeps its own channel records in step, not the tree.
    QCOMPARE(m_listener->countStarting(QStringLiteral("updateChStates")), 0);
    QVERIFY(m_listener->countOf(QStringLiteral("updateChannelStates -1 0 0")) >= 1);
}

void tst_LoginStatus::lockOutCountsDown()
{
    DeviceIteminfo::setTimerIntervals(3000, 3000, 20);
    DeviceIteminfo *session = newSession();
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    session->updateDevLoginStatus(QJsonObject{{QStringLiteral("loginlimitcount"), 5},
                                              {QStringLiteral("times"), 3}});
    QCOMPARE(session->m_LoginLimitCount, QStringLiteral("5"));
    QCOMPARE(session->m_LockRemain, QStringLiteral("3"));
    QTRY_COMPARE(connectStatus.count(), 1);
    QCOMPARE(connectStatus.first().first().toInt(), 12);
    QVERIFY(session->loginStatusText().contains(QStringLiteral("limit 5")));
    QTRY_COMPARE(session->m_LockRemain, QStringLiteral("0"));
    QTRY_VERIFY(!session->m_LockTimer->isActive());
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000);
}

void tst_LoginStatus::destructorDestroysTheDeviceObject()
{
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    device->deviceInfo = QJsonObject{{QStringLiteral("support_face_config"), true}};
    send(*session, LoginStatusTest::apiSuccess(LoginStatusTest::channelStates({"Online"})));
    QVERIFY(session->m_FaceAlarmSession != nullptr);
    QPointer<FakeDevice> alive(device);
    const int destroyed = *FakeDevice::destroyedCounter();
    QSignalSpy logout(session, &DeviceIteminfo::DevLogout);
    QSignalSpy switchStatus(session, &DeviceIteminfo::sendSwitchStatus);
    m_listener->calls.clear();
    m_sessions.removeOne(session);
    delete session;
    // Gone quietly: no page, tree or device list hears of it.
    QVERIFY(alive.isNull());
    QCOMPARE(*FakeDevice::destroyedCounter(), destroyed + 1);
    QVERIFY(logout.isEmpty());
    QVERIFY(switchStatus.isEmpty());
    QVERIFY(m_listener->calls.isEmpty());
}

void tst_LoginStatus::lateCallbacksOfADeletedSessionAreDropped()
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->FactoryType = 99;
    session->login(0, 1, QString());
    devBase *device = session->m_conn;
    QVERIFY(device != nullptr);
    QPointer<devBase> alive(device);

    // While the session lives, the device's login status reaches it.
    onLoginStatus("{\"status\":\"ip filter\"}", device);
    QTRY_COMPARE(session->m_LoginStatus, 7);

    delete session;
    QVERIFY(alive.isNull());
    LoginStatusTest::LoginEventWatch watch;
    onLoginStatus("{\"status\":\"close\"}", device);
    QCoreApplication::processEvents();
    QCOMPARE(watch.delivered, 0);
}

void tst_LoginStatus::refusedAdministrator_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("factorySetting");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("refused");
    QTest::newRow("BRAND_001 factory password") << "BRAND_001" << "12345678" << "" << true << true;
    QTest::newRow("BRAND_001 own password") << "BRAND_001" << "Secret#9" << "" << true << false;
    QTest::newRow("BRAND_001 not an administrator") << "BRAND_001" << "12345678" << "" << false << false;
    QTest::newRow("factory password from the setting") << "BRAND_001" << "Factory#7" << "Factory#7" << true << true;
    QTest::newRow("old default once the setting changed") << "BRAND_001" << "12345678" << "Factory#7" << true << false;
    QTest::newRow("BRAND_176 empty password") << "BRAND_176" << "" << "" << true << true;
    QTest::newRow("BRAND_176 with a password") << "BRAND_176" << "12345678" << "" << true << false;
}

void tst_LoginStatus::refusedAdministrator()
{
    QFETCH(QString, brand);
    QFETCH(QString, password);
    QFETCH(QString, factorySetting);
    QFETCH(bool, admin);
    QFETCH(bool, refused);
    LocalConfig::instance()->applyBrandDefaults(brand, QStringLiteral("v1.0.0"), false, false);
    QVERIFY(LocalConfig::instance()->isBrand(brand));
    if (factorySetting.isEmpty())
        getUserSettings()->remove(DeviceBrandConfig::factoryPasswordItem().key);
    else
        getUserSettings()->setValue(DeviceBrandConfig::factoryPasswordItem().key, factorySetting);
    deviceLoginMode = 1;
    FakeDevice *device = nullptr;
    DeviceIteminfo *session = newSession(&device);
    session->Password = password;
    session->m_LoginStatus = 0;
    device->deviceInfo = QJsonObject{{QStringLiteral("ISAdmin"), admin ? 1 : 0}};
    QSignalSpy cancel(session, &DeviceIteminfo::devLoginCancel);
    QSignalSpy connectStatus(session, &DeviceIteminfo::sendConnectStatus);
    send(*session, statusText(QStringLiteral("success")));
    QCOMPARE(cancel.count(), refused ? 1 : 0);
    QCOMPARE(connectStatus.isEmpty(), refused);
    QCOMPARE(session->m_LoginStatus, refused ? 0 : 1);
    QCOMPARE(session->m_bOnline, !refused);
    if (refused)
        QCOMPARE(cancel.first().first().value<void *>(), static_cast<void *>(device));
    getUserSettings()->remove(DeviceBrandConfig::factoryPasswordItem().key);
}

QTEST_MAIN(tst_LoginStatus)
#include "tst_loginstatus.moc"
