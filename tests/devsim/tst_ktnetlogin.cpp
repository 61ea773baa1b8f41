// The network library against the simulator: login, statuses, device
// information, refusals, lost links, malformed frames, snapshots.
#include "statusrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QImage>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

const char kPassword[] = "Demo2024!";
constexpr int kWaitMs = 10000;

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
    const QJsonObject config{{"devices", QJsonArray{device("nvr", "nvr", 16), device("dvr", "dvr", 4),
                                                    device("ipc", "ipc", 1), device("spare", "nvr", 8)}}};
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
    for (const char *id : {"nvr", "dvr", "ipc", "spare"}) {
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
    if (handle)
        m_handles.append(handle);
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
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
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
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, 300) < 0);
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
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
}

void tst_KtNetLogin::lostLinkComesBackWhenTheDeviceAcceptsAgain()
{
    StatusRecorder recorder;
    QVERIFY(login(recorder, "nvr") != 0);
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    const int closed = recorder.waitFor(KTNET_STATUS_CLOSED_BY_DEVICE, kWaitMs, before);
    QVERIFY(closed >= 0);
    QVERIFY(recorder.waitFor(KTNET_STATUS_CONNECTING, kWaitMs, closed) > closed);
    // While the device turns every attempt away the login stays down, quietly.
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, 800, closed) < 0);
    const int whileRefused = recorder.count();
    QVERIFY2(whileRefused - before <= 3, "failed attempts are reported once, not each time");

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", false}}).value("ok").toBool());
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs, closed) > closed);
    waitForLogins("nvr", 1);
}

void tst_KtNetLogin::malformedFrameClosesTheLink()
{
    StatusRecorder recorder;
    const KTNetHandle handle = login(recorder, "dvr");
    QVERIFY(handle != 0);
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();

    QCOMPARE(m_devsim.control({{"cmd", "malformed"}, {"device", "dvr"}}).value("sent").toInt(), 1);
    const int closed = recorder.waitFor(KTNET_STATUS_NETWORK_ERROR, kWaitMs, before);
    QVERIFY(closed >= 0);
    // Neither side went down: the login comes back on a fresh link.
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs, closed) > closed);
    QVERIFY(m_devsim.isRunning());
    DeviceInfoRecord info{};
    QVERIFY(KTNetGetDevInfo(handle, &info) != 0);
    QCOMPARE(int(info.ChannelNum), 4);
}

void tst_KtNetLogin::resetReconnects()
{
    StatusRecorder recorder;
    const KTNetHandle handle = login(recorder, "ipc");
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();
    QCOMPARE(KTNetResetConnection(handle), 0);
    const int closed = recorder.waitFor(KTNET_STATUS_CLOSED, kWaitMs, before);
    QVERIFY(closed >= 0);
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs, closed) > closed);
    QCOMPARE(KTNetResetConnection(0), -1);
}

void tst_KtNetLogin::slowDeviceTimesOutAndRecovers()
{
    StatusRecorder recorder;
    QVERIFY(login(recorder, "spare") != 0);
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    const int before = recorder.count();
    // Answers slower than the library's 1.5 s time-out: the link is declared dead.
    m_devsim.control({{"cmd", "delay"}, {"device", "spare"}, {"ms", 4000}});
    const int lost = recorder.waitFor(KTNET_STATUS_NETWORK_ERROR, kWaitMs, before);
    QVERIFY(lost >= 0);
    m_devsim.control({{"cmd", "delay"}, {"device", "spare"}, {"ms", 100}});
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs, lost) > lost);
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
    QVERIFY(recorder.waitFor(KTNET_STATUS_NETWORK_ERROR, kWaitMs) >= 0);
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
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);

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
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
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
    QVERIFY(recorder.waitFor(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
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
    QTest::newRow("P2P id") << QByteArray("ABCD1234EFGH") << 9000 << 1;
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

QTEST_GUILESS_MAIN(tst_KtNetLogin)
#include "tst_ktnetlogin.moc"
