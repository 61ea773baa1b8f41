// The network library against the simulator: login, statuses, device
// information, refusals, lost links, malformed frames, snapshots.
#include "statusrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

const char kPassword[] = "Demo2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);

QJsonObject device(const QString &id, const QString &cls, int channels)
{
    return QJsonObject{{"id", id},
                       {"name", id + " unit"},
                       {"class", cls},
                       {"channels", channels},
                       {"alarm_inputs", 4},
                       {"alarm_outputs", 2},
                       {"ui_type", 52},
                       {"serial", "SN-" + id},
                       {"model", "MODEL-" + id},
                       {"firmware", "V1.2.3"},
                       {"capabilities", QJsonObject{{"ControlBit2", 386}, {"IntelligentAnalysis", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword),
                                            DevsimProcess::user("guest", "Guest123!"),
                                            DevsimProcess::user("blocked", "Blocked1!", true)}}};
}

int deviceClass(const DeviceInfoRecord &record)
{
    return int((record.DevType >> 40) & 0xf);
}

bool isCloseOrConnecting(int status)
{
    return status == KTNET_STATUS_CONNECTING || status == KTNET_STATUS_CLOSED
        || status == KTNET_STATUS_CLOSED_BY_DEVICE || status == KTNET_STATUS_NETWORK_ERROR;
}

// Closes reported from position from on ("connecting" in between does not
// break a run of closes).
int closesSince(StatusRecorder &recorder, int from)
{
    const std::vector<int> statuses = recorder.statuses();
    int closes = 0;
    for (size_t i = size_t(from); i < statuses.size(); ++i)
        closes += statuses[i] != KTNET_STATUS_CONNECTING && isCloseOrConnecting(statuses[i]) ? 1 : 0;
    return closes;
}

} // namespace

class tst_KtNetLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void loginReadsDeviceInformation_data();
    void loginReadsDeviceInformation();
    void refusedLogin_data();
    void refusedLogin();
    void busyDeviceLetsTheLoginInLater();
    void lostLinkComesBackWhenTheDeviceAcceptsAgain();
    void malformedFrameClosesTheLink();
    void resetReconnects();
    void slowDeviceTimesOutAndRecovers();
    void unreachableDeviceReportsNetworkError();
    void captureStoresAJpeg_data();
    void captureStoresAJpeg();
    void simpleCommandNeedsALiveLogin();
    void stopFromTheStatusCallback();
    void loginSessionOpensTheHttpSide();
    void startRefusesWhatItCannotServe_data();
    void startRefusesWhatItCannotServe();
    void p2pIdLogsInAtItsRelayPort_data();
    void p2pIdLogsInAtItsRelayPort();
    void httpLoginHandsOnTheDeviceTexts_data();
    void httpLoginHandsOnTheDeviceTexts();
    void hostileLoginStatus_data();
    void hostileLoginStatus();

private:
    KTNetHandle login(StatusRecorder &recorder, const QString &id, const char *user = "admin",
                      const char *password = kPassword);
    void waitForLogins(const QString &id, int logins);

    DevsimProcess m_devsim;
    QList<KTNetHandle> m_handles;
};

void tst_KtNetLogin::initTestCase()
{
    // Short time-outs, so the slow-device case need not wait through real ones.
    qputenv("ZELVO_KTNET_TIMEOUT_MS", "1500");
    QCOMPARE(KTNetInit(), 0);
    QJsonObject web = device("web", "nvr", 4);
    web.insert("mac", "00:1C:27:00:00:01");
    web.insert("sdk_on_web_port", true);
    // Above 2^53: given as text, so that no double on the way rounds it.
    web.insert("device_info", QJsonObject{{"dev_type", "18014398509481985"},
                                          {"talkback", "TalkFull"},
                                          {"support_face_config", true}});
    web.insert("channel_info", QJsonArray{QJsonObject{{"connect_status", "Offline"}}, QJsonObject{},
                                          QJsonObject{{"connect_status", "Sleep"}, {"ability", QJsonArray{"Fisheye"}}}});
    QJsonObject plain = device("plain", "ipc", 1);
    plain.insert("http_port", -1);
    const QJsonObject config{{"devices", QJsonArray{device("nvr", "nvr", 16), device("dvr", "dvr", 4),
                                                    device("ipc", "ipc", 1), device("spare", "nvr", 8), web,
                                                    plain}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
}

void tst_KtNetLogin::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_KtNetLogin::cleanup()
{
    for (KTNetHandle handle : qAsConst(m_handles))
        KTNetConnectionStop(&handle);
    m_handles.clear();
    for (const char *id : {"nvr", "dvr", "ipc", "spare", "web", "plain"}) {
        m_devsim.scriptLoginStatus(id, QJsonValue(QJsonValue::Undefined));
        m_devsim.control({{"cmd", "refuse"}, {"device", id}, {"on", false}});
        m_devsim.control({{"cmd", "busy"}, {"device", id}, {"on", false}});
        m_devsim.control({{"cmd", "delay"}, {"device", id}, {"ms", 0}});
    }
}

KTNetHandle tst_KtNetLogin::login(StatusRecorder &recorder, const QString &id, const char *user,
                                  const char *password)
{
    const ConnectionStartRecord start = loginRecord(m_devsim.devicePort(id), user, password, &recorder);
    const KTNetHandle handle = KTNetConnectionStartV1(&start);
    if (handle) {
        m_handles.append(handle);
        recorder.endsWithRecorder(handle);
    }
    return handle;
}

void tst_KtNetLogin::waitForLogins(const QString &id, int logins)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt(),
                              logins, kWaitMs);
}

void tst_KtNetLogin::loginReadsDeviceInformation_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("cls");
    QTest::newRow("16-channel network recorder") << "nvr" << 16 << 3;
    QTest::newRow("4-channel video recorder") << "dvr" << 4 << 1;
    QTest::newRow("IP camera") << "ipc" << 1 << 4;
}

void tst_KtNetLogin::loginReadsDeviceInformation()
{
    QFETCH(QString, id);
    QFETCH(int, channels);
    QFETCH(int, cls);

    StatusRecorder recorder;
    KTNetHandle handle = login(recorder, id);
    QVERIFY(handle != 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_STATUS_CONNECTING, KTNET_STATUS_LOGIN_OK}));

    DeviceInfoRecord info{};
    QVERIFY(KTNetGetDevInfo(handle, &info) != 0);
    QCOMPARE(int(info.ChannelNum), channels);
    QCOMPARE(deviceClass(info), cls);
    QCOMPARE(int(info.AlarmInNum), 4);
    QCOMPARE(int(info.AlarmOutNum), 2);
    QCOMPARE(int(info.UiType), 52);
    QCOMPARE(int(info.ISAdmin), 1); // a user named "admin" is the administrator unless configured otherwise
    QCOMPARE(info.ControlBit2, 386u);
    QVERIFY(info.FlagsE4[2] & 0x40); // IntelligentAnalysis, bit 6 of byte 0xE6
    QCOMPARE(QByteArray(info.SerialNumber), QByteArray("SN-" + id.toLatin1()));
    QCOMPARE(QByteArray(info.DeviceType), QByteArray("MODEL-" + id.toLatin1()));
    QCOMPARE(QByteArray(info.DevVer), QByteArray("V1.2.3"));
    QCOMPARE(QByteArray(info.DeviceName), QByteArray(id.toLatin1() + " unit"));

    HttpDeviceInfoRecord http{};
    QVERIFY(KTNetGetHttpDevInfo(handle, &http) != 0);
    QCOMPARE(http.Port, m_devsim.httpPort(id));
    QCOMPARE(QByteArray(http.Ip), QByteArray("127.0.0.1"));
    QCOMPARE(QByteArray(http.UserName), QByteArray("admin"));
    QVERIFY(std::strlen(http.Token) >= 16);
    QVERIFY(QByteArray(http.Cookie).startsWith("session="));
    waitForLogins(id, 1);

    QCOMPARE(KTNetConnectionStop(&handle), 0);
    QCOMPARE(handle, KTNetHandle(0));
    m_handles.clear();
    QVERIFY(KTNetGetDevInfo(handle, &info) == 0);
    waitForLogins(id, 0);
}

void tst_KtNetLogin::refusedLogin_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("deviceBusy");
    QTest::addColumn<bool>("lockThroughControl");
    QTest::addColumn<int>("status");
    QTest::newRow("wrong password") << QByteArray("admin") << QByteArray("wrong") << false << false << 103;
    QTest::newRow("unknown user") << QByteArray("nobody") << QByteArray(kPassword) << false << false << 103;
    QTest::newRow("empty password") << QByteArray("admin") << QByteArray() << false << false << 103;
    QTest::newRow("user locked in the configuration")
        << QByteArray("blocked") << QByteArray("Blocked1!") << false << false << 110;
    QTest::newRow("user locked through the control port")
        << QByteArray("guest") << QByteArray("Guest123!") << false << true << 110;
    QTest::newRow("locked user, wrong password says nothing of the lock")
        << QByteArray("blocked") << QByteArray("wrong") << false << false << 103;
    QTest::newRow("device busy") << QByteArray("admin") << QByteArray(kPassword) << true << false << 108;
}

void tst_KtNetLogin::refusedLogin()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(bool, deviceBusy);
    QFETCH(bool, lockThroughControl);
    QFETCH(int, status);

    if (deviceBusy)
        QVERIFY(m_devsim.control({{"cmd", "busy"}, {"device", "spare"}, {"on", true}}).value("ok").toBool());
    if (lockThroughControl)
        QVERIFY(m_devsim.control({{"cmd", "lock"}, {"device", "spare"}, {"user", QString::fromLatin1(user)}}).value("ok").toBool());
    StatusRecorder recorder;
    QVERIFY(login(recorder, "spare", user.constData(), password.constData()) != 0);
    QCOMPARE(recorder.waitForOutcome(kWaitMs), status);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, 300) < 0);
    QCOMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", "spare"}}).value("logins").toInt(), 0);
    if (lockThroughControl)
        m_devsim.control({{"cmd", "lock"}, {"device", "spare"}, {"user", QString::fromLatin1(user)}, {"on", false}});
}

void tst_KtNetLogin::busyDeviceLetsTheLoginInLater()
{
    QVERIFY(m_devsim.control({{"cmd", "busy"}, {"device", "spare"}, {"on", true}}).value("ok").toBool());
    StatusRecorder recorder;
    QVERIFY(login(recorder, "spare") != 0);
    QCOMPARE(recorder.waitForOutcome(kWaitMs), int(KTNET_STATUS_MAX_USER));
    // The library keeps trying, but says "busy" only once.
    QTest::qWait(1000);
    const std::vector<int> statuses = recorder.statuses();
    QCOMPARE(std::count(statuses.begin(), statuses.end(), int(KTNET_STATUS_MAX_USER)), 1L);
    QVERIFY(m_devsim.control({{"cmd", "busy"}, {"device", "spare"}, {"on", false}}).value("ok").toBool());
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
}

void tst_KtNetLogin::lostLinkComesBackWhenTheDeviceAcceptsAgain()
{
    StatusRecorder recorder;
    QVERIFY(login(recorder, "nvr") != 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    const int closed = recorder.waitForStatus(KTNET_STATUS_CLOSED_BY_DEVICE, kWaitMs, before);
    QVERIFY(closed >= 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_CONNECTING, kWaitMs, closed) > closed);
    // While the device turns every attempt away, each attempt is reported as
    // a close: a client that acts on the third close in a row sees the device
    // stay away.
    QTRY_VERIFY_WITH_TIMEOUT(closesSince(recorder, closed) >= 3, kWaitMs);
    const std::vector<int> whileRefused = recorder.statuses();
    for (size_t i = size_t(closed); i < whileRefused.size(); ++i)
        QVERIFY2(isCloseOrConnecting(whileRefused[i]), "only closes and connecting while the device refuses");

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", false}}).value("ok").toBool());
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, closed) > closed);
    waitForLogins("nvr", 1);
}

void tst_KtNetLogin::malformedFrameClosesTheLink()
{
    StatusRecorder recorder;
    const KTNetHandle handle = login(recorder, "dvr");
    QVERIFY(handle != 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();

    QCOMPARE(m_devsim.control({{"cmd", "malformed"}, {"device", "dvr"}}).value("sent").toInt(), 1);
    const int closed = recorder.waitForStatus(KTNET_STATUS_NETWORK_ERROR, kWaitMs, before);
    QVERIFY(closed >= 0);
    // Neither side went down: the login comes back on a fresh link.
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, closed) > closed);
    QVERIFY(m_devsim.isRunning());
    DeviceInfoRecord info{};
    QVERIFY(KTNetGetDevInfo(handle, &info) != 0);
    QCOMPARE(int(info.ChannelNum), 4);
}

void tst_KtNetLogin::resetReconnects()
{
    StatusRecorder recorder;
    const KTNetHandle handle = login(recorder, "ipc");
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();
    QCOMPARE(KTNetResetConnection(handle), 0);
    const int closed = recorder.waitForStatus(KTNET_STATUS_CLOSED, kWaitMs, before);
    QVERIFY(closed >= 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, closed) > closed);
    QCOMPARE(KTNetResetConnection(0), -1);
}

void tst_KtNetLogin::slowDeviceTimesOutAndRecovers()
{
    StatusRecorder recorder;
    QVERIFY(login(recorder, "spare") != 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();
    // Answers slower than the library's 1.5 s time-out: the link is declared dead.
    m_devsim.control({{"cmd", "delay"}, {"device", "spare"}, {"ms", 4000}});
    const int lost = recorder.waitForStatus(KTNET_STATUS_NETWORK_ERROR, kWaitMs, before);
    QVERIFY(lost >= 0);
    m_devsim.control({{"cmd", "delay"}, {"device", "spare"}, {"ms", 100}});
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, lost) > lost);
}

void tst_KtNetLogin::unreachableDeviceReportsNetworkError()
{
    // A port that nobody listens on: take a free one and let it go.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const int port = server.serverPort();
    server.close();
    StatusRecorder recorder;
    ConnectionStartRecord start = loginRecord(port, "admin", kPassword, &recorder);
    KTNetHandle handle = KTNetConnectionStartV1(&start);
    QVERIFY(handle != 0);
    recorder.endsWithRecorder(handle);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_NETWORK_ERROR, kWaitMs) >= 0);
    QCOMPARE(recorder.statuses().front(), int(KTNET_STATUS_CONNECTING));
    QCOMPARE(KTNetConnectionStop(&handle), 0);
}

void tst_KtNetLogin::captureStoresAJpeg_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("stored");
    QTest::newRow("first channel") << 0 << true;
    QTest::newRow("last channel") << 15 << true;
    QTest::newRow("channel beyond the recorder") << 16 << false;
}

void tst_KtNetLogin::captureStoresAJpeg()
{
    QFETCH(int, channel);
    QFETCH(bool, stored);
    StatusRecorder recorder;
    const KTNetHandle handle = login(recorder, "nvr");
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);

    QTemporaryDir dir;
    const QByteArray path = dir.filePath("snap.jpg").toLocal8Bit();
    CaptureRecord capture{};
    capture.Channel = uint32_t(channel);
    std::memcpy(capture.FilePath, path.constData(), size_t(path.size()));
    capture.Mode = 8;
    QCOMPARE(KTNetCapture(handle, &capture) != 0, stored);
    QCOMPARE(QFile::exists(dir.filePath("snap.jpg")), stored);
    if (stored) {
        QImage picture;
        QVERIFY(picture.load(dir.filePath("snap.jpg"), "JPEG"));
        QCOMPARE(picture.size(), QSize(640, 360));
    }
}

void tst_KtNetLogin::simpleCommandNeedsALiveLogin()
{
    SimpleCommandRecord command{};
    command.FirstWord = 890;
    command.Command = 610;
    QCOMPARE(KTNetSimpleCmd(0, &command), -1);
    StatusRecorder recorder;
    KTNetHandle handle = login(recorder, "ipc");
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    QCOMPARE(KTNetSimpleCmd(handle, &command), 0);
    QCOMPARE(KTNetSimpleCmd(handle, nullptr), -1);
    QCOMPARE(KTNetConnectionStop(&handle), 0);
    m_handles.clear();
    QCOMPARE(KTNetSimpleCmd(handle, &command), -1);
    QCOMPARE(KTNetConnectionStop(&handle), -1);
}

namespace {

struct SelfStopper
{
    KTNetHandle handle = 0;
    std::atomic<int> afterStop{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> readInfo{false};
};

void stopOnSuccess(int32_t status, const char *, const char *, void *user)
{
    auto *stopper = static_cast<SelfStopper *>(user);
    if (stopper->stopped) {
        ++stopper->afterStop;
        return;
    }
    if (status == KTNET_STATUS_LOGIN_OK) {
        // A status callback may read the device information of its login.
        DeviceInfoRecord info{};
        stopper->readInfo = KTNetGetDevInfo(stopper->handle, &info) != 0 && info.ChannelNum == 8;
        KTNetHandle handle = stopper->handle;
        KTNetConnectionStop(&handle);
        stopper->stopped = true;
    }
}

} // namespace

void tst_KtNetLogin::stopFromTheStatusCallback()
{
    SelfStopper stopper;
    ConnectionStartRecord start = loginRecord(m_devsim.devicePort("spare"), "admin", kPassword, nullptr);
    start.User = &stopper;
    start.StatusTextsCallback = &stopOnSuccess;
    stopper.handle = KTNetConnectionStartV1(&start);
    QVERIFY(stopper.handle != 0);
    QTRY_VERIFY_WITH_TIMEOUT(stopper.stopped, kWaitMs);
    QVERIFY(stopper.readInfo);
    waitForLogins("spare", 0);
    QCOMPARE(stopper.afterStop.load(), 0);
}

void tst_KtNetLogin::loginSessionOpensTheHttpSide()
{
    StatusRecorder recorder;
    const KTNetHandle handle = login(recorder, "ipc");
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    HttpDeviceInfoRecord http{};
    QVERIFY(KTNetGetHttpDevInfo(handle, &http) != 0);

    // The token and cookie of the SDK login open the device's "/API/" pages.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(http.Port));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(QByteArray("POST /API/Web/Logout HTTP/1.1\r\nConnection: close\r\nContent-Length: 2\r\n")
                 + "X-csrftoken: " + QByteArray(http.Token) + "\r\nCookie: " + QByteArray(http.Cookie) + "\r\n\r\n{}");
    QByteArray reply;
    while (socket.waitForReadyRead(5000))
        reply += socket.readAll();
    QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.constData());
}

void tst_KtNetLogin::startRefusesWhatItCannotServe_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("p2pType");
    QTest::newRow("empty address") << QByteArray() << 9000 << 0;
    QTest::newRow("port 0") << QByteArray("127.0.0.1") << 0 << 0;
    QTest::newRow("port beyond 65535") << QByteArray("127.0.0.1") << 70000 << 0;
    QTest::newRow("P2P id without its relay's port") << QByteArray("ABCD1234EFGH") << 0 << 2;
}

void tst_KtNetLogin::startRefusesWhatItCannotServe()
{
    QFETCH(QByteArray, address);
    QFETCH(int, port);
    QFETCH(int, p2pType);
    StatusRecorder recorder;
    ConnectionStartRecord start = loginRecord(port, "admin", kPassword, &recorder);
    start.Address = address.constData();
    start.P2PType = uint32_t(p2pType);
    QCOMPARE(KTNetConnectionStartV1(&start), KTNetHandle(0));
    QCOMPARE(KTNetConnectionStartV1(nullptr), KTNetHandle(0));
}

void tst_KtNetLogin::p2pIdLogsInAtItsRelayPort_data()
{
    QTest::addColumn<int>("p2pType");
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("tutk id") << 2 << QByteArray("ABCD1234EFGH");
    QTest::newRow("vv id") << 5 << QByteArray("VV-20-CHARACTERS-ID1");
}

// A P2P login goes to the companion's relay for the id: 127.0.0.1 at the
// login's port. The device's SDK port stands in for the relay here; the HTTP
// information still names the id the caller gave.
void tst_KtNetLogin::p2pIdLogsInAtItsRelayPort()
{
    QFETCH(int, p2pType);
    QFETCH(QByteArray, id);
    StatusRecorder recorder;
    ConnectionStartRecord start = loginRecord(m_devsim.devicePort("web"), "admin", kPassword, &recorder);
    start.Address = id.constData();
    start.P2PType = uint32_t(p2pType);
    start.EnableHttpCheck = 1;
    KTNetHandle handle = KTNetConnectionStartV1(&start);
    QVERIFY(handle != 0);
    m_handles.append(handle);
    recorder.endsWithRecorder(handle);
    QCOMPARE(recorder.waitForOutcome(kWaitMs), int(KTNET_STATUS_HTTP_LOGIN_OK));
    HttpDeviceInfoRecord http{};
    QVERIFY(KTNetGetHttpDevInfo(handle, &http) != 0);
    QCOMPARE(QByteArray(http.RealIpOrId), id);
    QCOMPARE(QByteArray(http.Ip), QByteArray("127.0.0.1"));
    QCOMPARE(http.Port, m_devsim.httpPort("web"));
}

void tst_KtNetLogin::httpLoginHandsOnTheDeviceTexts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("enableHttpCheck");
    QTest::addColumn<bool>("atWebPort");
    QTest::addColumn<int>("status");
    QTest::newRow("HTTP device, check on: 151 with the texts") << "web" << true << false << 151;
    QTest::newRow("HTTP device at its web port, check on: 151") << "web" << true << true << 151;
    QTest::newRow("HTTP device, check off: 101") << "web" << false << false << 101;
    QTest::newRow("device without an HTTP side, check on: 101") << "plain" << true << false << 101;
}

void tst_KtNetLogin::httpLoginHandsOnTheDeviceTexts()
{
    QFETCH(QString, id);
    QFETCH(bool, enableHttpCheck);
    QFETCH(bool, atWebPort);
    QFETCH(int, status);

    StatusRecorder recorder;
    const int port = atWebPort ? m_devsim.httpPort(id) : m_devsim.devicePort(id);
    ConnectionStartRecord start = loginRecord(port, "admin", kPassword, &recorder);
    start.EnableHttpCheck = enableHttpCheck ? 1 : 0;
    KTNetHandle handle = KTNetConnectionStartV1(&start);
    QVERIFY(handle != 0);
    m_handles.append(handle);
    recorder.endsWithRecorder(handle);
    QCOMPARE(recorder.waitForOutcome(kWaitMs), status);
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_STATUS_CONNECTING, status}));
    DeviceInfoRecord info{};
    QVERIFY(KTNetGetDevInfo(handle, &info) != 0);
    HttpDeviceInfoRecord http{};
    QCOMPARE(KTNetGetHttpDevInfo(handle, &http) != 0, id == "web");

    const StatusRecorder::Report report = recorder.reports().back();
    if (status != KTNET_STATUS_HTTP_LOGIN_OK) {
        QCOMPARE(report.deviceInfo, std::string("null"));
        QCOMPARE(report.channelInfo, std::string("null"));
        return;
    }
    const QByteArray deviceText = QByteArray::fromStdString(report.deviceInfo);
    QVERIFY2(deviceText.contains("\"dev_type\":18014398509481985"), deviceText.constData());
    const QJsonObject data = QJsonDocument::fromJson(deviceText).object().value("data").toObject();
    QCOMPARE(data.value("dev_type").toVariant().toULongLong(), Q_UINT64_C(18014398509481985));
    QCOMPARE(data.value("device_type").toString(), QString("MODEL-web"));
    QCOMPARE(data.value("mac_addr").toString(), QString("00:1C:27:00:00:01"));
    QCOMPARE(data.value("talkback").toString(), QString("TalkFull"));
    QCOMPARE(data.value("support_face_config").toBool(), true);

    const QJsonObject channels = QJsonDocument::fromJson(QByteArray::fromStdString(report.channelInfo)).object();
    QCOMPARE(channels.value("result").toString(), QString("success"));
    const QJsonArray items =
        channels.value("data").toObject().value("channel_param").toObject().value("items").toArray();
    QCOMPARE(items.size(), 4);
    QStringList states;
    for (const QJsonValue &item : items)
        states << item.toObject().value("connect_status").toString();
    QCOMPARE(states, (QStringList{"Offline", "Online", "Sleep", "Online"}));
    QCOMPARE(items.at(2).toObject().value("ability").toArray(), QJsonArray{"Fisheye"});
    QCOMPARE(items.at(3).toObject().value("channel").toString(), QString("CH4"));
}

void tst_KtNetLogin::hostileLoginStatus_data()
{
    QTest::addColumn<QJsonValue>("status"); // what the device answers a correct login with
    QTest::addColumn<int>("reported");      // the outcome reported; 0: every attempt fails
    QTest::newRow("status outside the table") << QJsonValue(999) << 0;
    QTest::newRow("2^32 + 101, 101 when cut to 32 bits") << QJsonValue(4294967397.0) << 0;
    QTest::newRow("2^63 - 1") << QJsonValue(9223372036854775807.0) << 0;
    QTest::newRow("negative") << QJsonValue(-101) << 0;
    QTest::newRow("101 with a fraction") << QJsonValue(101.5) << 0;
    QTest::newRow("101 as text") << QJsonValue("101") << 0;
    QTest::newRow("no number at all") << QJsonValue(QJsonValue::Null) << 0;
    QTest::newRow("a refusal of the table passes on") << QJsonValue(110) << 110;
    QTest::newRow("101 itself logs in") << QJsonValue(101) << 101;
    QTest::newRow("first login: served on, asking for a password") << QJsonValue(154) << 154;
}

void tst_KtNetLogin::hostileLoginStatus()
{
    QFETCH(QJsonValue, status);
    QFETCH(int, reported);
    // The device accepts the proof, answers with the status and serves on as
    // if the login had worked.
    QVERIFY(m_devsim.scriptLoginStatus("spare", status));
    StatusRecorder recorder;
    QVERIFY(login(recorder, "spare") != 0);
    if (reported != 0) {
        QCOMPARE(recorder.waitForOutcome(kWaitMs), reported);
        return;
    }
    // Reported as failed connections, again and again, never as a login.
    QTRY_VERIFY_WITH_TIMEOUT(closesSince(recorder, 0) >= 3, kWaitMs);
    for (int seen : recorder.statuses())
        QVERIFY2(isCloseOrConnecting(seen), qPrintable(QString("status %1 reported").arg(seen)));
    DeviceInfoRecord info{};
    QCOMPARE(KTNetGetDevInfo(m_handles.last(), &info), 0);
}

QTEST_GUILESS_MAIN(tst_KtNetLogin)
#include "support/testtimescale.h"
#include "tst_ktnetlogin.moc"
