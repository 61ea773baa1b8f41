/*
 * Drives the library's C entry points from the test thread while its callbacks, onStatus and
 * onMessage, write into a Reports from the library's own thread. The test thread also serves the
 * scripted camera from its event loop, so a test waits with the QTRY macros or qWaitFor, which
 * keep that loop running, and reads copies of the lists taken under the lock. Settings reach the
 * library through an ini file that init() rewrites ahead of a test; a test that needs other
 * time-outs writes them before it connects. A connection is normally ended by the stop() helper
 * while its Reports is still in scope, because the callbacks hold a bare pointer to it.
 */
#include "scriptedonvifcamera.h"
#include "support/testtimescale.h"

#include <zuziredi.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>

using namespace onviftest;

// The ONVIF library's connections against a scripted camera on loopback: the
// login and what it reports, the device information it keeps, the motion
// events it pulls, a lost camera, and a stop that cuts a waiting pull.

namespace {

// What the library reported to one connection's callbacks.
struct Reports
{
    // Guards the three lists below, which the callbacks append to while the test thread reads
    // them. The atomics are used without it.
    QMutex lock;
    QList<int> statuses;
    QList<QByteArray> channelStatus;
    QList<onvif_motion_alarm> motions;
    // Set by the test's stop() after the library's stop has returned, so a callback that runs
    // during the stop is not held against it.
    std::atomic<bool> stopped{false};
    // Counts the callbacks that came in with stopped already set; the tests that look at it expect
    // 0.
    std::atomic<int> afterStop{0};
    // Set: the status callback stops this connection once it is logged in.
    std::atomic<uint64_t *> stopOnLogin{nullptr};
    // -1 until the callback has made its stop, which keeps "not stopped yet" apart from the
    // answers 0 and 1 of KTOnvifConnectionStop.
    std::atomic<int> stopAnswer{-1};

    // Hands out a copy made under the lock. Qt's lists share their data until one side changes, so
    // the copy is cheap and a later append by the callback leaves it as it was.
    QList<int> statusList()
    {
        QMutexLocker guard(&lock);
        return statuses;
    }
    QList<QByteArray> channelList()
    {
        QMutexLocker guard(&lock);
        return channelStatus;
    }
    QList<onvif_motion_alarm> motionList()
    {
        QMutexLocker guard(&lock);
        return motions;
    }
};

// Logs the code first and then, if a test asked for it, stops the connection from inside this very
// callback.
void onStatus(int32_t code, void *user)
{
    auto *reports = static_cast<Reports *>(user);
    if (reports->stopped)
        ++reports->afterStop;
    {
        // The inner block gives the lock back before the stop below. The mutex is not recursive,
        // so a status reported from within that stop would block here for good if it were still
        // held.
        QMutexLocker guard(&reports->lock);
        reports->statuses << code;
    }
    // The exchange takes the pointer out, so a second login finds null and does not stop again.
    // stopAnswer is stored once the stop has returned, so a test that sees 1 there can go on to
    // read the handle.
    if (code == KTONVIF_STATUS_LOGGED_IN && reports->stopOnLogin)
        reports->stopAnswer = KTOnvifConnectionStop(reports->stopOnLogin.exchange(nullptr));
}

void onMessage(uint16_t type, const void *bytes, uint32_t length, void *user)
{
    // The user pointer is the Reports that connectTo put into userData.
    auto *reports = static_cast<Reports *>(user);
    if (reports->stopped)
        ++reports->afterStop;
    QMutexLocker guard(&reports->lock);
    if (type == KTONVIF_MSG_CHANNEL_STATUS) {
        // Copies exactly length bytes, so the text needs no terminating zero and stays valid after
        // the callback returns.
        reports->channelStatus << QByteArray(static_cast<const char *>(bytes), int(length));
    } else if (type == KTONVIF_MSG_MOTION && length >= sizeof(onvif_motion_alarm)) {
        // The record is copied out because the bytes come as a plain pointer with no promise of
        // alignment. A longer message passes the length check and its tail is ignored; a shorter
        // one is dropped, and shows up as a missing motion in the test.
        onvif_motion_alarm alarm;
        std::memcpy(&alarm, bytes, sizeof alarm);
        reports->motions << alarm;
    }
}

// Starts a connection to the loopback camera with both callbacks on, and returns its handle, 0 if
// the library refused. reports has to outlive the connection, since the callbacks write to it.
uint64_t connectTo(quint16 port, const QByteArray &user, const QByteArray &password, Reports &reports)
{
    // The braces zero the fields that are not set below.
    onvif_connect_info info{};
    info.address = "127.0.0.1";
    info.port = port;
    info.user = user.constData();
    info.password = password.constData();
    info.userData = &reports;
    info.messageEnabled = 1;
    info.messageCallback = onMessage;
    info.statusEnabled = 1;
    info.statusCallback = onStatus;
    return KTOnvifConnectionStart(&info);
}

// What the status message must say when both of the camera's video sources are online. It is
// compared byte for byte, so spacing and key order count. A ChnStatus of 2 is online, 1 offline.
const QByteArray kTwoOnline = R"({"data":[{"ChnStatus":2},{"ChnStatus":2}]})";

} // namespace

// Qt Test finds the private slots by name: initTestCase runs once, init before a test function and
// again before each row of its data, and loginOutcome_data fills the table loginOutcome runs
// through.
class tst_ZuziRediConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loginFillsTheDeviceInformation();
    void loginOutcome_data();
    void loginOutcome();
    void stopCutsAnOutstandingPull();
    void stopEndsAnAttributeHeavyAnswerAtOnce();
    void motionBecomesAnAlarmRecord();
    void lostCameraIsLoggedInAgain();
    void expiredPullPointIsMadeAgain();
    void cameraWithoutEventsIsWatched();
    void stopFromItsOwnCallback();
    void entriesRefuseUnusableArguments();

private:
    void writeConfig(const QByteArray &text);
    // Stops on another thread while this one serves the camera.
    void stop(uint64_t &handle, Reports &reports);

    // Holds the ini file; the directory is removed together with the test object.
    QTemporaryDir m_dir;
};

void tst_ZuziRediConnection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The path is in the environment before the library is initialised. It stays the same for the
    // whole run; only the file's content changes between tests.
    qputenv("ZELVO_ZUZIREDI_INI", m_dir.filePath("ZUZiredi.ini").toLocal8Bit());
    KTOnvifInit();
}

void tst_ZuziRediConnection::init()
{
    // The two time-outs stretch with the test time scale for slow machines. The 100 ms between
    // login attempts keeps the lost-camera tests short, and the pull of 1 s is what turns up as
    // PT1S in the PullMessages requests.
    writeConfig(QString("connect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=100\nevent_pull_s=1\n")
                        .arg(TestTimeScale::ms(5000)).arg(TestTimeScale::ms(10000)).toUtf8());
}

void tst_ZuziRediConnection::writeConfig(const QByteArray &text)
{
    QFile file(m_dir.filePath("ZUZiredi.ini"));
    // Truncating matters when a shorter text follows a longer one: the old lines must not remain
    // behind the new ones.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is flushed and closed when it goes out of scope here, before the caller starts a
    // connection that depends on it.
    file.write(text);
}

void tst_ZuziRediConnection::stop(uint64_t &handle, Reports &reports)
{
    // The handle goes in by reference because the library sets it to 0, which is checked below
    // once the call is over.
    QFuture<int32_t> done = QtConcurrent::run([&handle] { return KTOnvifConnectionStop(&handle); });
    // qWaitFor keeps this thread's event loop running, so the camera can still answer or see its
    // sockets close. Blocking on the future instead would leave the worker waiting for a camera
    // that nobody serves.
    QVERIFY(QTest::qWaitFor([&] { return done.isFinished(); }, TestTimeScale::ms(20000)));
    // From here on a callback counts as too late.
    reports.stopped = true;
    QCOMPARE(done.result(), 1);
    QCOMPARE(handle, uint64_t(0));
}

// Status 0 then 101; the device information comes from the camera's answers
// and is kept (asking for it sends nothing); both video sources are online.
void tst_ZuziRediConnection::loginFillsTheDeviceInformation()
{
    ScriptedOnvifCamera camera;
    const quint16 port = camera.start();
    Reports reports;
    uint64_t handle = connectTo(port, camera.user, camera.password, reports);
    QVERIFY(handle != 0);
    // Polls while the event loop serves the camera; the login cannot advance without it.
    QTRY_VERIFY_WITH_TIMEOUT(reports.statusList().contains(KTONVIF_STATUS_LOGGED_IN), TestTimeScale::ms(20000));
    QCOMPARE(reports.statusList().mid(0, 2), (QList<int>{KTONVIF_STATUS_CONNECTING, KTONVIF_STATUS_LOGGED_IN}));
    // value(0) gives an empty array as long as no message has come, so the poll goes on instead of
    // reading past the end.
    QTRY_COMPARE_WITH_TIMEOUT(reports.channelList().value(0), kTwoOnline, TestTimeScale::ms(20000));

    // The first six requests in their order; the event requests that follow them are left out of
    // the comparison.
    QCOMPARE(camera.operations().mid(0, 6), (QStringList{"GetSystemDateAndTime", "GetDeviceInformation", "GetCapabilities",
                                                          "GetProfiles", "GetVideoSources", "GetNetworkInterfaces"}));
    // The media service named another host: reached where the login went.
    QCOMPARE(camera.last("GetProfiles").target, QByteArray("/onvif/media"));
    QCOMPARE(camera.last("GetCapabilities").outline(),
             (QStringList{"tds:GetCapabilities/tds:Category=All"}));
    // The password must not appear in a request body, and the requests have to be authenticated.
    // The clock request is exempt: ONVIF lets it be asked without a login, and here it is the
    // first one sent.
    for (const SoapCall &call : camera.calls) {
        QVERIFY(!call.body.contains(camera.password));
        if (call.operation != "GetSystemDateAndTime")
            QVERIFY2(call.authenticated, qPrintable(call.operation));
    }

    // Calls from this index on were made after the login's own and may concern the events alone.
    const int asked = camera.calls.size();
    onvif_device_info info;
    // Filled with 0xEE so that a field the library leaves untouched differs from the zeros,
    // terminators and texts expected below.
    std::memset(&info, 0xEE, sizeof info);
    // One byte short of the structure must be refused, the exact size accepted.
    QVERIFY(!KTOnvifGetDevInfo(handle, &info, int32_t(sizeof info) - 1));
    QVERIFY(KTOnvifGetDevInfo(handle, &info, int32_t(sizeof info)));
    QCOMPARE(int(info.channelNum), 2);
    QCOMPARE(QByteArray(info.devVer), QByteArray("V5.7.3 build 260101"));
    QCOMPARE(QByteArray(info.deviceName), QByteArray("IPC-2042"));
    QCOMPARE(QByteArray(info.deviceType), QByteArray("Acme Optics"));
    QCOMPARE(QByteArray(info.serialNumber), QByteArray("SN-778899"));
    QCOMPARE(QByteArray(info.macAddr), QByteArray("00:1a:2b:3c:4d:5e"));
    // Masks one bit; the other bits of that byte are left open.
    QCOMPARE(int(info.flags228[4] & 0x02), 0x02);
    QCOMPARE(info.lowType, 0u);
    QCOMPARE(int(info.p2pId[0]), 0);
    // Only the event pull goes on.
    for (int i = asked; i < camera.calls.size(); ++i)
        QVERIFY2(QStringList({"PullMessages", "Renew"}).contains(camera.calls[i].operation), qPrintable(camera.calls[i].operation));

    stop(handle, reports);
    // The stop has set the handle to 0, and the information it kept is gone with the connection.
    QVERIFY(!KTOnvifGetDevInfo(handle, &info, int32_t(sizeof info)));
}

// One value for each kind of camera in the table. The order matters: loginOutcome hands everything
// from DeepDeviceInformation on to hostileDeviceInformation with a >=, so an ordinary kind belongs
// before it.
enum class Camera {
    Answers, HttpDigestOnly, WrongPassword, Absent, Silent, WebPage, DeviceFault, HttpsMedia, ServicesOnly,
    DeepDeviceInformation, DeviceInformationWithDtd, TrickledDeviceInformation, AttributeHeavyDeviceInformation
};
// Lets the enum be a column of the test table and be read back with QFETCH.
Q_DECLARE_METATYPE(Camera)

void tst_ZuziRediConnection::loginOutcome_data()
{
    // The column names must match the QFETCH names, and a row's operands must have exactly the
    // column's type, hence the qint64(0) and int(...) around the values.
    QTest::addColumn<Camera>("camera");
    QTest::addColumn<qint64>("clockAhead");
    QTest::addColumn<int>("expected");
    // A camera clock 3600 s off in either direction must not spoil the login.
    QTest::newRow("camera clock an hour ahead") << Camera::Answers << qint64(3600) << int(KTONVIF_STATUS_LOGGED_IN);
    QTest::newRow("camera clock an hour behind") << Camera::Answers << qint64(-3600) << int(KTONVIF_STATUS_LOGGED_IN);
    QTest::newRow("http digest only") << Camera::HttpDigestOnly << qint64(0) << int(KTONVIF_STATUS_LOGGED_IN);
    QTest::newRow("wrong password") << Camera::WrongPassword << qint64(0) << int(KTONVIF_STATUS_AUTH_FAILED);
    QTest::newRow("nobody listening") << Camera::Absent << qint64(0) << int(KTONVIF_STATUS_UNREACHABLE);
    QTest::newRow("silent camera") << Camera::Silent << qint64(0) << int(KTONVIF_STATUS_UNREACHABLE);
    QTest::newRow("web page") << Camera::WebPage << qint64(0) << int(KTONVIF_STATUS_NOT_ONVIF);
    QTest::newRow("fault on the device information") << Camera::DeviceFault << qint64(0) << int(KTONVIF_STATUS_NOT_ONVIF);
    // Credentials never go to a TLS peer that is not verified.
    QTest::newRow("media service over https") << Camera::HttpsMedia << qint64(0) << int(KTONVIF_STATUS_NOT_ONVIF);
    QTest::newRow("services instead of capabilities") << Camera::ServicesOnly << qint64(0) << int(KTONVIF_STATUS_LOGGED_IN);
    // A device information that is refused is a failed login, never one
    // with empty fields.
    QTest::newRow("device information nested too deep")
            << Camera::DeepDeviceInformation << qint64(0) << int(KTONVIF_STATUS_NOT_ONVIF);
    QTest::newRow("device information with a document type")
            << Camera::DeviceInformationWithDtd << qint64(0) << int(KTONVIF_STATUS_NOT_ONVIF);
    // One byte now and then: each read gets its byte in time, the answer as
    // a whole does not.
    QTest::newRow("device information a byte at a time")
            << Camera::TrickledDeviceInformation << qint64(0) << int(KTONVIF_STATUS_UNREACHABLE);
    QTest::newRow("device information with 100000 attributes")
            << Camera::AttributeHeavyDeviceInformation << qint64(0) << int(KTONVIF_STATUS_NOT_ONVIF);
}

// Hostile answers of the device information: one nested beyond any camera's,
// one with a document type declaration, one sent a byte every 20 ms (64 KiB:
// over twenty minutes), one of 1 MiB with 100000 attributes on one element.
ScriptedAnswer hostileDeviceInformation(Camera camera)
{
    // The common tail of the answers. It ends with the closing tag of the response element, which
    // each body below opens itself.
    const QByteArray fields = "<tds:Model>IPC-2042</tds:Model><tds:FirmwareVersion>V5</tds:FirmwareVersion>"
                              "<tds:SerialNumber>SN-1</tds:SerialNumber><tds:HardwareId>HW-1</tds:HardwareId>"
                              "</tds:GetDeviceInformationResponse>";
    QByteArray body;
    if (camera == Camera::DeepDeviceInformation) {
        // Opens 200 elements around "Acme" and closes them again, so the answer is well-formed and
        // its depth alone is out of the ordinary.
        body = "<tds:GetDeviceInformationResponse><tds:Manufacturer>" + QByteArray("<tt:X>").repeated(200) + "Acme"
               + QByteArray("</tt:X>").repeated(200) + "</tds:Manufacturer>" + fields;
        return soapAnswer(body);
    }
    if (camera == Camera::DeviceInformationWithDtd) {
        ScriptedAnswer answer = soapAnswer("<tds:GetDeviceInformationResponse><tds:Manufacturer>Acme</tds:Manufacturer>" + fields);
        // The declaration has to stand before the root element, so it goes in right in front of
        // the envelope.
        const int at = answer.raw.indexOf("<env:Envelope");
        const QByteArray dtd = "<!DOCTYPE env:Envelope [<!ENTITY a \"aaaaaaaa\">]>";
        answer.raw.insert(at, dtd);
        // Corrects the header for the inserted text, or the reader would stop short of the
        // answer's end. The body length is the total less the header and its 4 closing bytes;
        // without the declaration's 48 bytes it is the old number. With a body of 500 bytes,
        // "Content-Length: 500" becomes 548.
        answer.raw.replace("Content-Length: " + QByteArray::number(answer.raw.size() - answer.raw.indexOf("\r\n\r\n") - 4 - dtd.size()),
                           "Content-Length: " + QByteArray::number(answer.raw.size() - answer.raw.indexOf("\r\n\r\n") - 4));
        return answer;
    }
    if (camera == Camera::TrickledDeviceInformation) {
        // soapAnswer wraps the full body here; only afterwards is it split, into a header sent at
        // once and a rest that trickles.
        ScriptedAnswer answer = soapAnswer("<tds:GetDeviceInformationResponse><tds:Manufacturer>"
                                           + QByteArray(64 * 1024, 'x') + "</tds:Manufacturer>" + fields);
        // The 4 keeps the blank line with the header part.
        const int headerEnd = answer.raw.indexOf("\r\n\r\n") + 4;
        // Shared, because the function object below may be copied along with the answer: the
        // copies then eat from one remainder, and it outlives this function.
        auto rest = std::make_shared<QByteArray>(answer.raw.mid(headerEnd));
        answer.raw = answer.raw.left(headerEnd);
        // Gives the next byte, and an empty array once the rest is used up.
        answer.more = [rest]() {
            const QByteArray one = rest->left(1);
            rest->remove(0, 1);
            return one;
        };
        // 65536 filler bytes at 20 ms apiece come to about 1310 s.
        answer.moreEveryMs = 20;
        return answer;
    }
    // Made once: the library asks again after each refusal.
    static const ScriptedAnswer heavy = [&fields] {
        QByteArray attributes;
        // The attributes take 1088890 bytes: 6 fixed characters for each of the 100000, plus
        // 488890 digits. The reserve covers that without growing, and the total is above 1 MiB
        // (1048576).
        attributes.reserve(1100000);
        // The running number gives each attribute its own name, as XML demands; a repeated name
        // would make the answer malformed and test something else.
        for (int i = 0; i < 100000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"v\"";
        return soapAnswer("<tds:GetDeviceInformationResponse><tds:Manufacturer" + attributes + ">Acme</tds:Manufacturer>"
                          + fields);
    }();
    return heavy;
}

// Whatever the camera does, status 0 comes first and the outcome within the
// time-outs, with no credential in the clear on the wire.
void tst_ZuziRediConnection::loginOutcome()
{
    QFETCH(Camera, camera);
    QFETCH(qint64, clockAhead);
    QFETCH(int, expected);
    // The settings must be written before connectTo. With 300 ms a request that gets no answer
    // fails quickly.
    if (camera == Camera::Silent)
        writeConfig("connect_timeout_ms=2000\nio_timeout_ms=300\nreconnect_ms=100\nevent_pull_s=1\n");

    ScriptedOnvifCamera device;
    device.clockAheadSeconds = clockAhead;
    if (camera == Camera::HttpDigestOnly)
        device.login = ScriptedOnvifCamera::Login::HttpDigestOnly;
    // Replaces the camera at the HTTP level, so the request is not looked at as SOAP. Both kinds
    // get the web page, but the silent one holds it back; the other receives a valid 200 reply
    // that is no ONVIF answer.
    if (camera == Camera::Silent || camera == Camera::WebPage) {
        device.http().responder = [camera](const ScriptedRequest &) {
            ScriptedAnswer answer;
            answer.hold = camera == Camera::Silent;
            answer.raw = httpAnswer("200 OK", "text/html", "<html><body>Welcome</body></html>");
            return answer;
        };
    }
    if (camera == Camera::DeviceFault)
        device.answers["GetDeviceInformation"] = [](const SoapCall &) { return faultAnswer("ter:InvalidArgVal"); };
    // A byte every 20 ms stays far below 600 ms, so a limit on single reads would not end this;
    // the row passes only if the answer as a whole is limited.
    if (camera == Camera::TrickledDeviceInformation)
        writeConfig("connect_timeout_ms=2000\nio_timeout_ms=600\nreconnect_ms=100\nevent_pull_s=1\n");
    if (camera >= Camera::DeepDeviceInformation)
        device.answers["GetDeviceInformation"] = [camera](const SoapCall &) { return hostileDeviceInformation(camera); };
    // The capabilities name an https address for the media service. Further down, the count of
    // GetProfiles must be 0: the login fails without asking for the profiles elsewhere.
    if (camera == Camera::HttpsMedia) {
        device.answers["GetCapabilities"] = [](const SoapCall &) {
            return soapAnswer("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Media><tt:XAddr>https://127.0.0.1:1/onvif/media"
                              "</tt:XAddr><tt:StreamingCapabilities/></tt:Media></tds:Capabilities></tds:GetCapabilitiesResponse>");
        };
    }
    if (camera == Camera::ServicesOnly) {
        device.answers["GetCapabilities"] = [](const SoapCall &) { return faultAnswer("ter:ActionNotSupported"); };
        // The addresses carry a foreign host, and the library is expected to reach them at the
        // login's host all the same. The newer media service is listed before the older one, yet
        // GetProfiles must go to the older one's path.
        device.answers["GetServices"] = [&device](const SoapCall &) {
            auto service = [&device](const QByteArray &ns, const QByteArray &path) {
                return "<tds:Service><tds:Namespace>" + ns + "</tds:Namespace><tds:XAddr>" + device.foreign() + path
                       + "</tds:XAddr><tds:Version><tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tds:Version></tds:Service>";
            };
            return soapAnswer("<tds:GetServicesResponse>"
                              + service("http://www.onvif.org/ver10/device/wsdl", "/onvif/device_service")
                              + service("http://www.onvif.org/ver20/media/wsdl", "/onvif/media2_service")
                              + service("http://www.onvif.org/ver10/media/wsdl", "/onvif/media_service")
                              + service("http://www.onvif.org/ver10/events/wsdl", "/onvif/event_service")
                              + "</tds:GetServicesResponse>");
        };
    }
    // Started after the answers are in place, so that no request meets the default ones.
    quint16 port = device.start();
    QTcpServer probe;
    if (camera == Camera::Absent) {
        device.close();
        // Listening without a port number lets the system choose a free one. Closing the probe
        // right away leaves a port that refuses connections.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
        probe.close();
    }
    const QByteArray password = camera == Camera::WrongPassword ? QByteArray("not-the-password") : device.password;

    Reports reports;
    uint64_t handle = connectTo(port, device.user, password, reports);
    QVERIFY(handle != 0);
    // A failed login is tried again, so more than two statuses may be there by now; the first two
    // are what the row is about.
    QTRY_VERIFY_WITH_TIMEOUT(reports.statusList().size() >= 2, TestTimeScale::ms(20000));
    QCOMPARE(reports.statusList().value(0), int(KTONVIF_STATUS_CONNECTING));
    QCOMPARE(reports.statusList().value(1), expected);
    for (const SoapCall &call : device.calls)
        QVERIFY(!call.body.contains(password));
    if (camera == Camera::HttpsMedia)
        QCOMPARE(device.count("GetProfiles"), 0);
    if (camera == Camera::ServicesOnly) {
        QCOMPARE(device.last("GetServices").outline(), (QStringList{"tds:GetServices/tds:IncludeCapability=false"}));
        QCOMPARE(device.last("GetProfiles").target, QByteArray("/onvif/media_service"));
        // Waiting for a pull means the subscription has been made, so both targets can be checked.
        QTRY_VERIFY_WITH_TIMEOUT(device.count("PullMessages") > 0, TestTimeScale::ms(20000));
        QCOMPARE(device.last("PullMessages").target, QByteArray("/onvif/subscription?id=7"));
        QCOMPARE(device.last("CreatePullPointSubscription").target, QByteArray("/onvif/event_service"));
    }
    onvif_device_info info;
    // Device information is to be had in the rows that end logged in and refused in the others.
    QCOMPARE(KTOnvifGetDevInfo(handle, &info, int32_t(sizeof info)), expected == KTONVIF_STATUS_LOGGED_IN);
    device.releaseHeld();
    stop(handle, reports);
}

// A PullMessages the camera holds for a minute: the stop cuts it, returns
// long before, and nothing is reported after it returned.
void tst_ZuziRediConnection::stopCutsAnOutstandingPull()
{
    // The pull and the I/O time-out are both a minute, so neither can end the wait early enough to
    // pass for a stop that cuts it.
    writeConfig("connect_timeout_ms=5000\nio_timeout_ms=60000\nreconnect_ms=100\nevent_pull_s=60\n");
    ScriptedOnvifCamera camera;
    camera.answers["PullMessages"] = [](const SoapCall &) {
        ScriptedAnswer held;
        held.hold = true;
        return held;
    };
    const quint16 port = camera.start();
    Reports reports;
    uint64_t handle = connectTo(port, camera.user, camera.password, reports);
    // The pull has reached the camera and is held there, so the stop below meets a worker that is
    // waiting.
    QTRY_COMPARE_WITH_TIMEOUT(camera.count("PullMessages"), 1, TestTimeScale::ms(20000));
    QCOMPARE(camera.last("PullMessages").outline(),
             (QStringList{"tev:PullMessages/tev:Timeout=PT60S", "tev:PullMessages/tev:MessageLimit=32"}));

    QElapsedTimer timer;
    timer.start();
    stop(handle, reports);
    // Half of the minute the pull would take: a stop that sat it out would fail.
    QVERIFY2(timer.elapsed() < 30000, QByteArray::number(timer.elapsed()).constData());
    camera.releaseHeld();
    // Gives a late callback the time to show itself in afterStop.
    QTest::qWait(50);
    QCOMPARE(reports.afterStop.load(), 0);
    // The handle is 0 after the first stop, and stopping that answers 0.
    QCOMPARE(KTOnvifConnectionStop(&handle), 0);
}

// Motion from either topic becomes a 191 record of the right source, in the
// camera's local time; a state that does not change is not reported again.
// A source's signal loss takes it offline in message 611.
void tst_ZuziRediConnection::motionBecomesAnAlarmRecord()
{
    ScriptedOnvifCamera camera;
    // One entry is the content of one PullMessages answer; it may hold several notifications,
    // since + binds tighter than <<.
    QList<QByteArray> pending;
    // Seven notifications in four answers give three motion records: the initial "false" of VS_1,
    // the repeated "true" of VSC_1 and the digital input add none, and the signal loss goes out as
    // a channel status instead.
    pending << notification("tns1:VideoSource/MotionAlarm", "2026-03-04T05:06:07Z", "Initialized", "Source", "VS_1",
                            "State", "false")
                       + notification("tns1:VideoSource/MotionAlarm", "2026-03-04T05:06:08.250Z", "Changed",
                                      "VideoSourceToken", "VS_2", "State", "true")
            << notification("tns1:RuleEngine/CellMotionDetector/Motion", "2026-03-04T23:59:30Z", "Changed",
                            "VideoSourceConfigurationToken", "VSC_1", "IsMotion", "true")
                       + notification("tns1:RuleEngine/CellMotionDetector/Motion", "2026-03-04T23:59:31Z", "Changed",
                                      "VideoSourceConfigurationToken", "VSC_1", "IsMotion", "true")
                       + notification("tns1:Device/Trigger/DigitalInput", "2026-03-04T23:59:32Z", "Changed",
                                      "InputToken", "DI_1", "LogicalState", "true")
            << notification("tns1:VideoSource/MotionAlarm", "2026-03-05T00:00:09Z", "Changed", "VideoSourceToken",
                            "VS_2", "State", "false")
            << notification("tns1:VideoSource/SignalLoss", "2026-03-05T00:00:10Z", "Changed", "Source", "VS_2", "State",
                            "true");
    camera.answers["PullMessages"] = [&](const SoapCall &call) {
        // Runs on the test thread, like the checks of pending below, so the list needs no lock.
        // Once it is empty the camera's normal answer keeps the pulls going.
        if (pending.isEmpty())
            return camera.defaultAnswer(call);
        return soapAnswer("<tev:PullMessagesResponse><tev:CurrentTime>2026-03-04T05:06:09Z</tev:CurrentTime>"
                          "<tev:TerminationTime>2026-03-04T05:07:09Z</tev:TerminationTime>"
                          + pending.takeFirst() + "</tev:PullMessagesResponse>");
    };
    const quint16 port = camera.start();
    Reports reports;
    uint64_t handle = connectTo(port, camera.user, camera.password, reports);
    QTRY_COMPARE_WITH_TIMEOUT(reports.motionList().size(), 3, TestTimeScale::ms(20000));
    // More than five pulls means at least two after the four scripted ones, so a surplus record
    // would have arrived before the size is compared again.
    QTRY_VERIFY_WITH_TIMEOUT(pending.isEmpty() && camera.count("PullMessages") > 5, TestTimeScale::ms(20000));
    // The second source lost its picture: offline.
    QCOMPARE(reports.channelList(), (QList<QByteArray>{kTwoOnline, R"({"data":[{"ChnStatus":2},{"ChnStatus":1}]})"}));
    const QList<onvif_motion_alarm> motions = reports.motionList();
    QCOMPARE(motions.size(), 3);
    struct Expected { int channel; int status; int year, month, day, hour, minute, second; };
    // Local time: UTC + 8 h, across the day's end for the second one.
    const Expected expected[] = {{1, 1, 2026, 3, 4, 13, 6, 8}, {0, 1, 2026, 3, 5, 7, 59, 30}, {1, 0, 2026, 3, 5, 8, 0, 9}};
    // 05:06:08.250 UTC becomes 13:06:08 with the fraction dropped, and 23:59:30 on the 4th becomes
    // 07:59:30 on the 5th. Channels count from 0: VS_2 is channel 1, and the configuration token
    // VSC_1 leads to channel 0.
    for (int i = 0; i < 3; ++i) {
        const onvif_motion_alarm &m = motions[i];
        const Expected &e = expected[i];
        QCOMPARE(m.channel, e.channel);
        QCOMPARE(m.status, e.status);
        QCOMPARE(int(m.year), e.year);
        QCOMPARE(int(m.month), e.month);
        QCOMPARE(int(m.day), e.day);
        QCOMPARE(int(m.hour), e.hour);
        QCOMPARE(int(m.minute), e.minute);
        QCOMPARE(int(m.second), e.second);
    }

    // The subscription as ONVIF words it, the pulls at its own address
    // (rebased to the login's host) with WS-Addressing headers.
    const SoapCall subscribe = camera.last("CreatePullPointSubscription");
    QCOMPARE(subscribe.target, QByteArray("/onvif/events"));
    // The subscription asks for 60 s although a pull lasts 1 s, so it does not run out between two
    // pulls.
    QCOMPARE(subscribe.outline(), (QStringList{"tev:CreatePullPointSubscription/tev:InitialTerminationTime=PT60S"}));
    QVERIFY(subscribe.header().contains(
            "wsa5:Action=http://www.onvif.org/ver10/events/wsdl/EventPortType/CreatePullPointSubscriptionRequest"));
    const SoapCall pull = camera.last("PullMessages");
    QCOMPARE(pull.target, QByteArray("/onvif/subscription?id=7"));
    QCOMPARE(pull.operationNamespace, QString("http://www.onvif.org/ver10/events/wsdl"));
    QCOMPARE(pull.outline(), (QStringList{"tev:PullMessages/tev:Timeout=PT1S", "tev:PullMessages/tev:MessageLimit=32"}));
    const QStringList header = pull.header();
    // The address in the header has to be the rebased one too, with the port of the login, not
    // just the path the request was sent to.
    QVERIFY2(header.contains(QString("wsa5:To=http://127.0.0.1:%1/onvif/subscription?id=7").arg(port)), qPrintable(header.join('\n')));
    QVERIFY2(header.contains("wsa5:Action=http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest"),
             qPrintable(header.join('\n')));
    stop(handle, reports);
}

// A camera that stops answering: 3 and its sources offline, then 0 and 101
// again once it answers.
void tst_ZuziRediConnection::lostCameraIsLoggedInAgain()
{
    ScriptedOnvifCamera camera;
    const quint16 port = camera.start();
    Reports reports;
    uint64_t handle = connectTo(port, camera.user, camera.password, reports);
    QTRY_VERIFY_WITH_TIMEOUT(reports.statusList().contains(KTONVIF_STATUS_LOGGED_IN), TestTimeScale::ms(20000));
    camera.close();
    // Waits for the failed attempt after the loss, so the camera is sure to have been away during
    // a retry and not merely between two requests.
    QTRY_VERIFY_WITH_TIMEOUT(reports.statusList().contains(KTONVIF_STATUS_UNREACHABLE), TestTimeScale::ms(20000));
    // The same port again, because the connection keeps trying the address it was started with.
    QVERIFY(camera.http().listen(QHostAddress::LocalHost, port));
    QTRY_COMPARE_WITH_TIMEOUT(reports.statusList().count(KTONVIF_STATUS_LOGGED_IN), 2, TestTimeScale::ms(20000));
    const QList<int> statuses = reports.statusList();
    QCOMPARE(statuses.mid(0, 5), (QList<int>{KTONVIF_STATUS_CONNECTING, KTONVIF_STATUS_LOGGED_IN, KTONVIF_STATUS_LOST,
                                             KTONVIF_STATUS_CONNECTING, KTONVIF_STATUS_UNREACHABLE}));
    // How many attempts fail in between depends on timing, so only the beginning and the end of
    // the list are fixed.
    QCOMPARE(statuses.mid(statuses.size() - 2),
             (QList<int>{KTONVIF_STATUS_CONNECTING, KTONVIF_STATUS_LOGGED_IN}));
    // The channel messages run online, both offline, online again.
    QTRY_VERIFY_WITH_TIMEOUT(reports.channelList().size() >= 3, TestTimeScale::ms(20000));
    QCOMPARE(reports.channelList().mid(0, 3),
             (QList<QByteArray>{kTwoOnline, R"({"data":[{"ChnStatus":1},{"ChnStatus":1}]})", kTwoOnline}));
    stop(handle, reports);
}

// A pull point the camera no longer knows (a fault on PullMessages) is made
// again, without a new login; one that cannot be made leaves the camera
// watched by its clock.
void tst_ZuziRediConnection::expiredPullPointIsMadeAgain()
{
    ScriptedOnvifCamera camera;
    int pulls = 0;
    camera.answers["PullMessages"] = [&](const SoapCall &call) {
        // The first pull is answered normally, the second gets the fault, and the third goes to
        // the new pull point. Waiting for four shows that the new one keeps working.
        if (++pulls == 2)
            return faultAnswer("wsrf-rw:ResourceUnknownFault");
        return camera.defaultAnswer(call);
    };
    const quint16 port = camera.start();
    Reports reports;
    uint64_t handle = connectTo(port, camera.user, camera.password, reports);
    QTRY_VERIFY_WITH_TIMEOUT(camera.count("CreatePullPointSubscription") == 2 && pulls >= 4, TestTimeScale::ms(20000));
    // Still the one request from the login, so the fault did not lead to a new one.
    QCOMPARE(camera.count("GetDeviceInformation"), 1);
    QCOMPARE(reports.statusList(), (QList<int>{KTONVIF_STATUS_CONNECTING, KTONVIF_STATUS_LOGGED_IN}));

    // From now on pulling fails and so does making a new pull point, which leaves the clock as the
    // sign of life.
    camera.answers["PullMessages"] = [](const SoapCall &) { return faultAnswer("wsrf-rw:ResourceUnknownFault"); };
    camera.answers["CreatePullPointSubscription"] = [](const SoapCall &) { return faultAnswer("ter:ActionNotSupported"); };
    // The login has read the clock already, so the reads are counted from here; two more show that
    // it is asked repeatedly.
    const int clockReads = camera.count("GetSystemDateAndTime");
    QTRY_VERIFY_WITH_TIMEOUT(camera.count("GetSystemDateAndTime") >= clockReads + 2, TestTimeScale::ms(20000));
    QCOMPARE(camera.count("GetDeviceInformation"), 1);
    QCOMPARE(reports.statusList(), (QList<int>{KTONVIF_STATUS_CONNECTING, KTONVIF_STATUS_LOGGED_IN}));
    stop(handle, reports);
}

// Without an event service the camera is asked for its clock now and then;
// when it is gone the connection is lost and tried again.
void tst_ZuziRediConnection::cameraWithoutEventsIsWatched()
{
    ScriptedOnvifCamera camera;
    camera.withEvents = false;
    const quint16 port = camera.start();
    Reports reports;
    uint64_t handle = connectTo(port, camera.user, camera.password, reports);
    QTRY_VERIFY_WITH_TIMEOUT(reports.statusList().contains(KTONVIF_STATUS_LOGGED_IN), TestTimeScale::ms(20000));
    // One read belongs to the login, so the second comes from the watching.
    QTRY_VERIFY_WITH_TIMEOUT(camera.count("GetSystemDateAndTime") >= 2, TestTimeScale::ms(20000));
    QCOMPARE(camera.count("CreatePullPointSubscription"), 0);
    camera.close();
    QTRY_VERIFY_WITH_TIMEOUT(reports.statusList().contains(KTONVIF_STATUS_LOST), TestTimeScale::ms(20000));
    QCOMPARE(reports.statusList().mid(0, 3),
             (QList<int>{KTONVIF_STATUS_CONNECTING, KTONVIF_STATUS_LOGGED_IN, KTONVIF_STATUS_LOST}));
    stop(handle, reports);
}

// A stop from the connection's own status callback returns (it cannot wait
// for the thread it runs on) and the connection ends after the callback.
void tst_ZuziRediConnection::stopFromItsOwnCallback()
{
    ScriptedOnvifCamera camera;
    const quint16 port = camera.start();
    // Static: the worker may still be ending when the test returns.
    static Reports reports;
    static uint64_t handle = 0;
    // The address of the handle is given before the handle has a value. That works because the
    // camera is served by this thread: the login cannot finish, and the callback cannot use the
    // handle, until the wait below runs the event loop.
    reports.stopOnLogin = &handle;
    handle = connectTo(port, camera.user, camera.password, reports);
    QVERIFY(handle != 0);
    // Keeps the number, since the stop in the callback sets handle to 0.
    const uint64_t started = handle;
    QTRY_COMPARE_WITH_TIMEOUT(reports.stopAnswer.load(), 1, TestTimeScale::ms(20000));
    QCOMPARE(handle, uint64_t(0));
    // The old number no longer stands for a connection, neither for a second stop nor for the
    // device information.
    uint64_t again = started;
    QCOMPARE(KTOnvifConnectionStop(&again), 0);
    onvif_device_info info;
    QVERIFY(!KTOnvifGetDevInfo(started, &info, int32_t(sizeof info)));
}

void tst_ZuziRediConnection::entriesRefuseUnusableArguments()
{
    // The first four calls each lack one thing: the structure, the address, a non-empty address,
    // the status callback. The answer is 0, so there is nothing to stop afterwards.
    QCOMPARE(KTOnvifConnectionStart(nullptr), uint64_t(0));
    Reports reports;
    onvif_connect_info info{};
    info.port = 80;
    info.statusCallback = onStatus;
    QCOMPARE(KTOnvifConnectionStart(&info), uint64_t(0));
    info.address = "";
    QCOMPARE(KTOnvifConnectionStart(&info), uint64_t(0));
    info.address = "127.0.0.1";
    info.statusCallback = nullptr;
    QCOMPARE(KTOnvifConnectionStart(&info), uint64_t(0));
    // An unknown handle is answered with 0 but is set to 0 all the same.
    uint64_t unknown = 987654321;
    QCOMPARE(KTOnvifConnectionStop(&unknown), 0);
    QCOMPARE(unknown, uint64_t(0));
    QCOMPARE(KTOnvifConnectionStop(nullptr), 0);
    onvif_device_info device;
    // 4242 belongs to no connection; the calls that take a handle have to refuse it without
    // touching a camera.
    QVERIFY(!KTOnvifGetDevInfo(4242, &device, int32_t(sizeof device)));
    onvif_ptz_param ptz{};
    QCOMPARE(KTOnvifPTZControl(4242, KTONVIF_PTZ_UP, &ptz), 0);
    onvif_capture_info capture{};
    QCOMPARE(KTOnvifAsyncCapture(4242, &capture), 0);
}

// An answer of 1 MiB with 100000 attributes on one element is refused at
// once on its count, never handed to the parser whole (which would keep the
// worker busy for over a minute), and a stop then returns within a second.
void tst_ZuziRediConnection::stopEndsAnAttributeHeavyAnswerAtOnce()
{
    ScriptedOnvifCamera camera;
    camera.answers["GetDeviceInformation"] = [](const SoapCall &) {
        return hostileDeviceInformation(Camera::AttributeHeavyDeviceInformation);
    };
    const quint16 port = camera.start();
    Reports reports;
    uint64_t handle = connectTo(port, camera.user, camera.password, reports);
    QVERIFY(handle != 0);
    // The request has arrived, so the heavy answer is on its way or being read.
    QTRY_VERIFY_WITH_TIMEOUT(camera.count("GetDeviceInformation") > 0, TestTimeScale::ms(20000));
    // Refused (status 4), or else stopped while the parser has been at it
    // for 300 ms of the process's processor time.
    const std::clock_t asked = std::clock();
    // Processor time is used because on a loaded machine the clock on the wall may run on while
    // the parser has hardly started.
    QTRY_VERIFY_WITH_TIMEOUT(reports.statusList().contains(KTONVIF_STATUS_NOT_ONVIF)
                                     || std::clock() - asked > CLOCKS_PER_SEC * 3 / 10,
                             TestTimeScale::ms(20000));
    QElapsedTimer stopping;
    stopping.start();
    stop(handle, reports);
    QVERIFY2(stopping.elapsed() < TestTimeScale::ms(1000), qPrintable(QString::number(stopping.elapsed())));
    // Holds for both ways out of the wait above: even if the processor time ended it, the refusal
    // has to be reported by the time the stop is through.
    QVERIFY(reports.statusList().contains(KTONVIF_STATUS_NOT_ONVIF));
    QVERIFY(!reports.statusList().contains(KTONVIF_STATUS_LOGGED_IN));
    QCOMPARE(reports.afterStop.load(), 0);
}

// Supplies main(), which runs the slots. The include after it brings in the moc output, needed
// here because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_ZuziRediConnection)
#include "tst_zuziredi_connection.moc"

