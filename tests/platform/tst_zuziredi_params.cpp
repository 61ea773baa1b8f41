/*
 * Calls the KTOnvif C entries against a scripted camera in the same process and checks two things:
 * the records that come back and the SOAP calls the camera has logged. The camera answers from the
 * test thread's event loop, so entries that need its answers run on a pool thread through finish()
 * while this thread keeps the loop turning. A typical test swaps some camera answers, logs in,
 * notes the length of the camera's call list, runs an entry and compares the calls added since.
 * init() prepares a config file and a new camera for each test, logIn() opens the connection, and
 * cleanup() stops it before the camera goes away. The connection handle, the login flag and the
 * camera are members shared by these steps.
 */
#include "scriptedonvifcamera.h"
#include "support/testtimescale.h"

#include <zuziredi.h>

#include <QMutex>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>
#include <cstring>

using namespace onviftest;

// The ONVIF library's parameter pages, PTZ commands, snapshots and previews
// of a logged-in camera played on loopback: the records it fills and the
// requests the camera receives, held against outlines written from what
// ONVIF asks for.

namespace {

// The flag is atomic so that onLoginStatus() may set it from another thread while logIn() polls it
// from the test's thread. It works as a latch: once true it stays so until init() clears it for
// the next test.
struct Login
{
    std::atomic<bool> loggedIn{false};
};

// The user pointer must be the Login handed over in logIn(), since the cast checks nothing. Status
// codes other than logged-in are dropped, so a later loss of the connection does not clear the
// flag.
void onLoginStatus(int32_t code, void *user)
{
    if (code == KTONVIF_STATUS_LOGGED_IN)
        static_cast<Login *>(user)->loggedIn = true;
}

// Runs a blocking entry off the test's thread, so the scripted camera on
// this thread's event loop can answer it.
template<typename Call>
auto finish(Call call) -> decltype(call())
{
    // run() copies the functor, but the lambdas passed here mostly capture by reference, so the
    // copy still points into the caller's stack frame. finish() must therefore not return before
    // the call has ended.
    auto future = QtConcurrent::run(call);
    // qWaitFor() keeps this thread's event loop turning, and that is what lets the camera answer.
    // Going straight to result() would block the loop, and an entry waiting for the camera would
    // wait in vain. On a time-out the process is aborted rather than the test failed, because the
    // pool thread may still be using the caller's locals.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, TestTimeScale::ms(60000)))
        qFatal("entry did not return");
    return future.result();
}

// Records delivered to the query callbacks.
struct Delivered
{
    // A copy of the record's bytes, so the tests do not depend on how long the pointer given to
    // the callback stays good.
    QByteArray base;
    // Holds the upgrade record as well: queryPages() receives the upgrade page through the same
    // callback as the live page.
    QByteArray live;
};

// A record begins with its own size as a 32-bit number, and that many bytes are copied. Comparing
// the length of the copy with sizeof the struct thus checks the size field the library wrote.
// memcpy reads the number without assuming how the record is aligned.
void takeBase(const void *record, void *user)
{
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    static_cast<Delivered *>(user)->base = QByteArray(static_cast<const char *>(record), int(size));
}

// Takes the length from the record's first four bytes as takeBase() does. A later delivery
// replaces an earlier one, so a test that queries twice has to clear the field in between if it
// wants to notice a missing delivery.
void takeLive(const void *record, void *user)
{
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    static_cast<Delivered *>(user)->live = QByteArray(static_cast<const char *>(record), int(size));
}

// A camera's OSDs: the channel name at namePosition (what its tt:Position
// holds), a logo, and the date and time upper right in the formats given
// (an empty format is left out).
QByteArray osdsAnswer(const QByteArray &namePosition, const QByteArray &dateFormat = "yyyy-MM-dd",
                      const QByteArray &timeFormat = "HH:mm:ss", const QByteArray &dateType = "DateAndTime")
{
    // Built apart from the rest so that the date OSD can carry both formats, one of them or
    // neither. An OSD of type Date or Time in writesOsdFormats() uses this to leave out the
    // element it has no use for.
    QByteArray formats;
    if (!dateFormat.isEmpty())
        formats += "<tt:DateFormat>" + dateFormat + "</tt:DateFormat>";
    if (!timeFormat.isEmpty())
        formats += "<tt:TimeFormat>" + timeFormat + "</tt:TimeFormat>";
    // The order matters to the tests: they expect the SetOSD for the name first and the one for
    // the date second. The image OSD stands between the two, so a library that picked OSDs by
    // position instead of by their type and text would be caught; no SetOSD is expected for it.
    return "<trt:GetOSDsResponse>"
           "<trt:OSDs token=\"OSD_name\"><tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken>"
           "<tt:Type>Text</tt:Type><tt:Position>" + namePosition + "</tt:Position>"
           "<tt:TextString><tt:Type>Plain</tt:Type><tt:FontSize>32</tt:FontSize><tt:PlainText>Gate East</tt:PlainText></tt:TextString>"
           "</trt:OSDs>"
           "<trt:OSDs token=\"OSD_logo\"><tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken>"
           "<tt:Type>Image</tt:Type><tt:Position><tt:Type>LowerRight</tt:Type></tt:Position></trt:OSDs>"
           "<trt:OSDs token=\"OSD_date\"><tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken>"
           "<tt:Type>Text</tt:Type><tt:Position><tt:Type>UpperRight</tt:Type></tt:Position>"
           "<tt:TextString><tt:Type>" + dateType + "</tt:Type>" + formats + "</tt:TextString></trt:OSDs>"
           "</trt:GetOSDsResponse>";
}

// The answer in force when a test does not put its own in place of GetOSDs. The name sits at a
// Custom position and the date at a named corner, so one read covers both ways of stating a place.
const QByteArray kOsds = osdsAnswer("<tt:Type>Custom</tt:Type><tt:Pos x=\"-0.5\" y=\"0.5\"/>");

// Only HTTP and RTSP reach the network record, as webPort 8080 and port 5554. The numbers let a
// test tell where a port came from: queryPages() expects 8080 from here, while
// failuresComeBackInTime(), which takes this answer away, expects the port used for the login.
const QByteArray kProtocols =
        "<tds:GetNetworkProtocolsResponse>"
        "<tds:NetworkProtocols><tt:Name>HTTP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>8080</tt:Port></tds:NetworkProtocols>"
        "<tds:NetworkProtocols><tt:Name>HTTPS</tt:Name><tt:Enabled>false</tt:Enabled><tt:Port>443</tt:Port></tds:NetworkProtocols>"
        "<tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>5554</tt:Port></tds:NetworkProtocols>"
        "</tds:GetNetworkProtocolsResponse>";

// A camera with everything the pages read; JPEG bytes for its snapshots.
void furnish(ScriptedOnvifCamera &camera)
{
    // Handlers are kept by operation name, so a test changes one by assigning to the same key
    // after init() has run. That works before the login, as in readsOsdPositions(), and on an open
    // connection, as in services().
    camera.answers["GetOSDs"] = [](const SoapCall &) { return soapAnswer(kOsds); };
    camera.answers["GetNetworkProtocols"] = [](const SoapCall &) { return soapAnswer(kProtocols); };
    camera.answers["GetNetworkDefaultGateway"] = [](const SoapCall &) {
        return soapAnswer("<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway><tt:IPv4Address>192.0.2.1</tt:IPv4Address>"
                          "</tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>");
    };
    camera.answers["GetDNS"] = [](const SoapCall &) {
        return soapAnswer("<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>false</tt:FromDHCP>"
                          "<tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>198.51.100.53</tt:IPv4Address></tt:DNSManual>"
                          "<tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>198.51.100.54</tt:IPv4Address></tt:DNSManual>"
                          "</tds:DNSInformation></tds:GetDNSResponse>");
    };
    camera.answers["StartFirmwareUpgrade"] = [&camera](const SoapCall &) {
        return soapAnswer("<tds:StartFirmwareUpgradeResponse><tds:UploadUri>" + camera.foreign()
                          + "/onvif/upgrade?session=5</tds:UploadUri><tds:UploadDelay>PT5S</tds:UploadDelay>"
                            "<tds:ExpectedDownTime>PT1M30S</tds:ExpectedDownTime></tds:StartFirmwareUpgradeResponse>");
    };
    // The tokens differ from the preset numbers on purpose of the ptz() rows: number 1 has to be
    // looked up as P_10 and number 2 as P_20, and number 3 has no entry. A library that sent the
    // number itself as the token would fail there.
    camera.answers["GetPresets"] = [](const SoapCall &) {
        return soapAnswer("<tptz:GetPresetsResponse><tptz:Preset token=\"P_10\"><tt:Name>Door</tt:Name></tptz:Preset>"
                          "<tptz:Preset token=\"P_20\"><tt:Name>Yard</tt:Name></tptz:Preset></tptz:GetPresetsResponse>");
    };
    camera.answers["SetPreset"] = [](const SoapCall &) {
        return soapAnswer("<tptz:SetPresetResponse><tptz:PresetToken>P_30</tptz:PresetToken></tptz:SetPresetResponse>");
    };
    // The path is read from the camera at the time of the request, like the host, so the address
    // matches the camera as it is when the capture runs.
    camera.answers["GetSnapshotUri"] = [&camera](const SoapCall &) {
        return soapAnswer("<trt:GetSnapshotUriResponse><trt:MediaUri><tt:Uri>" + camera.foreign() + camera.snapshotPath
                          + "</tt:Uri><tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>"
                            "<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>"
                            "</trt:MediaUri></trt:GetSnapshotUriResponse>");
    };
    // 20 bytes of header, 3000 of filler and 2 at the end make 3022. capture() compares the saved
    // file with these bytes, so a file cut short or with anything added is noticed.
    camera.snapshot = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000") + QByteArray(3000, '\x11')
                      + QByteArray::fromHex("ffd9");
}

// The outline lines of the calls after the first `from`, one list per call.
QList<QStringList> outlinesFrom(const ScriptedOnvifCamera &camera, int from, const QStringList &skip = {"PullMessages", "Renew"})
{
    // The list of calls grows at its end, so the size noted before an entry marks where that
    // entry's requests begin. PullMessages and Renew are left out by default because the
    // connection's event traffic goes on at its own pace and may fall between the requests under
    // test.
    QList<QStringList> found;
    for (int i = from; i < camera.calls.size(); ++i) {
        // A skip list given by the caller replaces the default instead of adding to it. Callers
        // that want another operation left out must name PullMessages and Renew again, as
        // setNetwork() and ptz() do.
        if (!skip.contains(camera.calls[i].operation))
            found << camera.calls[i].outline();
    }
    return found;
}

QStringList operationsFrom(const ScriptedOnvifCamera &camera, int from)
{
    // Names without contents, for tests that care about the order of requests or, by comparing
    // with an empty list, that nothing but event traffic was sent.
    QStringList found;
    for (int i = from; i < camera.calls.size(); ++i) {
        if (camera.calls[i].operation != "PullMessages" && camera.calls[i].operation != "Renew")
            found << camera.calls[i].operation;
    }
    return found;
}

// The value of an outline line, "" when the outline has no such line.
QString valueAt(const QStringList &outline, const QString &path)
{
    // The '=' is part of the match, so a path that is the beginning of a longer one does not hit
    // it: a path ending in tt:Position passes over the line tt:Position/tt:Type=Custom. The first
    // match wins where a path occurs more than once, as it does for the protocols in
    // SetNetworkProtocols.
    for (const QString &line : outline) {
        if (line.startsWith(path + '='))
            return line.mid(path.size() + 1);
    }
    // A missing line and a line with nothing after its '=' come back alike. writesOsdFormats()
    // relies on this to state that a format was not sent.
    return QString();
}

// The live page as the library reads it.
onvif_live_param readLive(uint64_t handle)
{
    // Local to the call, which is sound because finish() does not return until the query has, and
    // the query is what delivers the record.
    Delivered delivered;
    onvif_query_request request{};
    request.paramId = KTONVIF_PARAM_LIVE;
    request.liveCallback = takeLive;
    request.user = &delivered;
    onvif_live_param live{};
    // The bytes are copied only if the query returned 1 and delivered exactly one record's worth.
    // Otherwise the zeroed struct is returned, so its size of 0 tells the caller that the read
    // failed; callers compare size first, since a place of (0, 0) is also a valid result.
    if (finish([&] { return KTOnvifQueryParam(handle, &request); }) == 1
        && delivered.live.size() == int(sizeof live))
        std::memcpy(&live, delivered.live.constData(), sizeof live);
    return live;
}

// The network page as the library reads it; size 0 when it was not read.
onvif_network_param readNetwork(uint64_t handle)
{
    onvif_network_param network{};
    onvif_query_request request{};
    request.paramId = KTONVIF_PARAM_NETWORK;
    request.result = &network;
    // This entry writes into the caller's struct instead of calling back, so it has to be told how
    // much room there is. queryPagesEx() shows that one byte too few is refused for the general
    // page.
    request.outputSize = int64_t(sizeof network);
    // The library is given the struct itself, so a failed call could leave something in it.
    // Setting size to 0 makes the failure visible to callers in the same way as in readLive().
    if (finish([&] { return KTOnvifQueryParamEx(handle, &request); }) != 1)
        network.size = 0;
    return network;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, with init() and
// cleanup() around each data row, and takes a slot ending in _data as the source of rows for its
// namesake. Helpers such as logIn() stand under plain private so that they are not run as tests.
class tst_ZuziRediParams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void queryPages();
    void queryPagesEx();
    void services();
    void setNetwork();
    void setNetworkStopsAtTheFirstRefusal_data();
    void setNetworkStopsAtTheFirstRefusal();
    void setLive();
    void readsOsdPositions_data();
    void readsOsdPositions();
    void writesOsdPositions_data();
    void writesOsdPositions();
    void readsOsdFormats_data();
    void readsOsdFormats();
    void writesOsdFormats_data();
    void writesOsdFormats();
    void untouchedLiveSaveChangesNothing();
    void readsNetworkPorts_data();
    void readsNetworkPorts();
    void writesNetworkPorts_data();
    void writesNetworkPorts();
    void setCommands_data();
    void setCommands();
    void ptz_data();
    void ptz();
    void capture_data();
    void capture();
    void failuresComeBackInTime_data();
    void failuresComeBackInTime();
    void previews();

private:
    void writeConfig(int ioMs);
    // Starts a connection to m_camera and waits for its login.
    bool logIn();

    // Holds the library's config file for the whole run and is removed together with the test
    // object.
    QTemporaryDir m_dir;
    // Replaced for each data row, so answers changed by one row do not reach the next. It has to
    // outlive the connection, which may still be talking to it while it is being stopped.
    QScopedPointer<ScriptedOnvifCamera> m_camera;
    // The library is given this member's address in logIn(). A local there would be gone as soon
    // as logIn() returned, while the connection goes on reporting.
    Login m_login;
    // 0 stands for no connection: logIn() fails on it and cleanup() has nothing to stop.
    uint64_t m_handle = 0;
};

void tst_ZuziRediParams::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set ahead of KTOnvifInit() so that the library can find the path from its first call on. The
    // file itself is not there yet; init() writes it before a test logs in.
    qputenv("ZELVO_ZUZIREDI_INI", m_dir.filePath("ZUZiredi.ini").toLocal8Bit());
    KTOnvifInit();
}

void tst_ZuziRediParams::writeConfig(int ioMs)
{
    // Truncating lets a test replace what init() wrote, as failuresComeBackInTime() does for a
    // shorter time-out. This must happen before logIn() so that the connection starts under the
    // new values.
    QFile file(m_dir.filePath("ZUZiredi.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The connect time-out is scaled for slow machines here, but ioMs is written as given, so
    // callers pass it through TestTimeScale themselves.
    file.write(QString("connect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=100\nevent_pull_s=1\n")
                       .arg(TestTimeScale::ms(5000)).arg(ioMs).toUtf8());
}

void tst_ZuziRediParams::init()
{
    // Nothing here connects. The gap between init() and logIn() is where a test sets the camera's
    // answers, its way of logging in or another time-out.
    writeConfig(TestTimeScale::ms(10000));
    m_camera.reset(new ScriptedOnvifCamera);
    furnish(*m_camera);
    // Without this, the flag left by the previous test would satisfy half of the condition in
    // logIn() before the new connection had logged in.
    m_login.loggedIn = false;
}

void tst_ZuziRediParams::cleanup()
{
    if (m_handle) {
        // The stop takes the handle's address, not its value, so the lambda carries a pointer to
        // the member. It runs through finish() because this thread must go on answering the
        // camera's requests while the connection winds down.
        uint64_t *handle = &m_handle;
        finish([handle] { return KTOnvifConnectionStop(handle); });
    }
    // A test lets held answers go itself only if it gets that far; a failed check returns early.
    // Doing it here too covers that case before the camera is destroyed.
    m_camera->releaseHeld();
    m_camera.reset();
}

bool tst_ZuziRediParams::logIn()
{
    const quint16 port = m_camera->start();
    onvif_connect_info info{};
    info.address = "127.0.0.1";
    info.port = port;
    // The user and password pointers lead into the camera's own byte arrays. The camera lives
    // until after the connection has been stopped, so they are not left dangling by the end of
    // this function.
    info.user = m_camera->user.constData();
    info.password = m_camera->password.constData();
    info.userData = &m_login;
    info.statusEnabled = 1;
    info.statusCallback = onLoginStatus;
    // Called straight from the test's thread, so it has to return without waiting for the camera,
    // which could not answer meanwhile. The outcome of the login comes later through the callback,
    // and the wait below turns the event loop until then.
    m_handle = KTOnvifConnectionStart(&info);
    // Once the worker pulls events, whatever follows is the test's.
    return m_handle && QTest::qWaitFor([this] { return m_login.loggedIn && m_camera->count("PullMessages") > 0; },
                                       TestTimeScale::ms(20000));
}

void tst_ZuziRediParams::queryPages()
{
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    // One request struct serves the pages in turn; only paramId changes. Both callbacks are set
    // from the start, so the page asked for decides which of them is used.
    Delivered delivered;
    onvif_query_request request{};
    request.baseCallback = takeBase;
    request.liveCallback = takeLive;
    request.user = &delivered;

    request.paramId = KTONVIF_PARAM_BASE;
    QCOMPARE(finish([&] { return KTOnvifQueryParam(handle, &request); }), 1);
    // Checked before the memcpy below, which copies a full struct: a shorter record would
    // otherwise be read past its end. The same pairing guards the live and the upgrade record.
    QCOMPARE(delivered.base.size(), int(sizeof(onvif_base_param)));
    onvif_base_param base;
    std::memcpy(&base, delivered.base.constData(), sizeof base);
    QCOMPARE(QByteArray(base.deviceName), QByteArray("IPC-2042"));
    QCOMPARE(QByteArray(base.softwareVer), QByteArray("V5.7.3 build 260101"));
    QCOMPARE(QByteArray(base.hardwareVer), QByteArray("HW-12"));
    QCOMPARE(QByteArray(base.serialNumberEx), QByteArray("SN-778899"));
    QCOMPARE(QByteArray(base.macAddr), QByteArray("00:1a:2b:3c:4d:5e"));
    QCOMPARE(QByteArray(base.ipAddr), QByteArray("192.0.2.64"));
    // Comes from the HTTP entry of GetNetworkProtocols, not from the port the test connected to.
    QCOMPARE(base.webPort, 8080u);

    int from = m_camera->calls.size();
    request.paramId = KTONVIF_PARAM_LIVE;
    QCOMPARE(finish([&] { return KTOnvifQueryParam(handle, &request); }), 1);
    // Exactly one request is expected for the page, and it is narrowed to the video source
    // configuration VSC_1 instead of asking for the OSDs of the whole camera.
    QCOMPARE(outlinesFrom(*m_camera, from), (QList<QStringList>{{"trt:GetOSDs/trt:ConfigurationToken=VSC_1"}}));
    QCOMPARE(m_camera->last("GetOSDs").target, QByteArray("/onvif/media"));
    QCOMPARE(delivered.live.size(), int(sizeof(onvif_live_param)));
    onvif_live_param live;
    std::memcpy(&live, delivered.live.constData(), sizeof live);
    QCOMPARE(QByteArray(live.chnName), QByteArray("Gate East"));
    QCOMPARE(int(live.showChnNameFlag), 1);
    // (-0.5, 0.5): a quarter in from the left, a quarter down from the top
    // of the 704 x 576 frame; upper right is the frame's right edge.
    QCOMPARE(int(live.chnNamePosX), 176);
    QCOMPARE(int(live.chnNamePosY), 144);
    QCOMPARE(int(live.showDateTimeFlag), 1);
    QCOMPARE(int(live.dateTimePosX), 704);
    QCOMPARE(int(live.dateTimePosY), 0);
    // yyyy-MM-dd is date mode 1, HH:mm:ss time mode 0 (24-hour).
    QCOMPARE(int(live.dateTimeMode), 0x10);

    from = m_camera->calls.size();
    // Emptied so that the checks below cannot be met by the live record still lying here from the
    // query above.
    delivered.live.clear();
    request.paramId = KTONVIF_PARAM_UPGRADE;
    QCOMPARE(finish([&] { return KTOnvifQueryParam(handle, &request); }), 1);
    QCOMPARE(outlinesFrom(*m_camera, from), (QList<QStringList>{{"tds:StartFirmwareUpgrade"}}));
    QCOMPARE(delivered.live.size(), int(sizeof(onvif_upgrade_param)));
    onvif_upgrade_param upgrade;
    std::memcpy(&upgrade, delivered.live.constData(), sizeof upgrade);
    // The camera tells its times as XML durations and the record holds seconds: PT5S becomes 5,
    // PT1M30S becomes 60 + 30 = 90.
    QCOMPARE(upgrade.uploadDelay, uint64_t(5));
    QCOMPARE(upgrade.expectedDownTime, uint64_t(90));
    QCOMPARE(QByteArray(upgrade.url), QString("http://127.0.0.1:%1/onvif/upgrade?session=5").arg(m_camera->port()).toUtf8());

    from = m_camera->calls.size();
    // The network page belongs to KTOnvifQueryParamEx() and is refused here. The base page without
    // its callback is refused too, having nowhere to go. One starting index covers both, and the
    // empty list at the end shows that neither cost the camera a request.
    request.paramId = KTONVIF_PARAM_NETWORK;
    QCOMPARE(finish([&] { return KTOnvifQueryParam(handle, &request); }), 0);
    request.paramId = KTONVIF_PARAM_BASE;
    request.baseCallback = nullptr;
    QCOMPARE(finish([&] { return KTOnvifQueryParam(handle, &request); }), 0);
    QCOMPARE(operationsFrom(*m_camera, from), QStringList());
}

void tst_ZuziRediParams::queryPagesEx()
{
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    onvif_network_param network;
    // Filled with 0xEE so that a field the library leaves alone stands out. The check that
    // reserved32[0] is 0 passes only if the library wrote to it; in a zeroed struct it would prove
    // nothing.
    std::memset(&network, 0xEE, sizeof network);
    onvif_query_request request{};
    request.paramId = KTONVIF_PARAM_NETWORK;
    request.result = &network;
    request.outputSize = int64_t(sizeof network);
    QCOMPARE(finish([&] { return KTOnvifQueryParamEx(handle, &request); }), 1);
    QCOMPARE(network.size, uint32_t(sizeof network));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(network.ipAddr), 4), QByteArray("\xc0\x00\x02\x40", 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(network.netMask), 4), QByteArray("\xff\xff\xfc\x00", 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(network.gateWay), 4), QByteArray("\xc0\x00\x02\x01", 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(network.dns1), 4), QByteArray("\xc6\x33\x64\x35", 4));
    QCOMPARE(network.port, 5554u);
    QCOMPARE(network.webPort, 8080u);
    QCOMPARE(int(network.networkMode), 2);
    QCOMPARE(int(network.enableDhcp), 0);
    QCOMPARE(int(network.reserved32[0]), 0);

    onvif_general_param general;
    // The same filling serves the ntpServer check below: its first byte must have been set to 0 by
    // the library.
    std::memset(&general, 0xEE, sizeof general);
    request.paramId = KTONVIF_PARAM_GENERAL;
    request.result = &general;
    request.outputSize = int64_t(sizeof general);
    // The camera's clock keeps running, so its time is taken before and after the query, and the
    // answer has to fall between the two. The offset turns UTC into the local time the record
    // holds.
    const QDateTime before = m_camera->cameraUtc().addSecs(m_camera->localOffsetSeconds);
    QCOMPARE(finish([&] { return KTOnvifQueryParamEx(handle, &request); }), 1);
    const QDateTime after = m_camera->cameraUtc().addSecs(m_camera->localOffsetSeconds);
    QCOMPARE(QByteArray(general.timeZone), QByteArray("CST-8"));
    QCOMPARE(int(general.dateTimeType), 1);
    QCOMPARE(int(general.daylightSavings), 1);
    QCOMPARE(int(general.ntpServer[0]), 0);
    // Local time, but labelled UTC so that it can be compared with before and after, which are the
    // UTC clock shifted by the same offset. The zone of the machine running the test then plays no
    // part.
    const QDateTime local(QDate(general.year, general.month, general.day),
                          QTime(general.hour, general.minute, general.second), Qt::UTC);
    // The record holds whole seconds. If the query starts at 12:00:05.7 and the record says
    // 12:00:05, it lies before the start although it is right; the one second of slack allows for
    // that.
    QVERIFY2(local >= before.addSecs(-1) && local <= after, qPrintable(local.toString(Qt::ISODate)));

    // Too little room, or an id of the other entry: nothing read.
    const int from = m_camera->calls.size();
    // One byte short of the struct is enough for a refusal, so the size check has to be exact and
    // has to come before the camera is asked.
    request.outputSize = int64_t(sizeof general) - 1;
    QCOMPARE(finish([&] { return KTOnvifQueryParamEx(handle, &request); }), 0);
    request.paramId = KTONVIF_PARAM_BASE;
    request.outputSize = 4096;
    QCOMPARE(finish([&] { return KTOnvifQueryParamEx(handle, &request); }), 0);
    QCOMPARE(operationsFrom(*m_camera, from), QStringList());
}

void tst_ZuziRediParams::services()
{
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    onvif_services found{};
    QVERIFY(finish([&] { return KTOnvifGetServices(handle, &found); }));
    QCOMPARE(int(found.firmwareUpgrade), 1);
    QCOMPARE(int(found.osd), 1);
    // Changed on the open connection. The second call must put the question to the camera again
    // instead of repeating its first finding, and a refused GetOSDs counts as a missing service,
    // not as a failure of the entry.
    m_camera->answers["GetOSDs"] = [](const SoapCall &) { return faultAnswer("ter:ActionNotSupported"); };
    QVERIFY(finish([&] { return KTOnvifGetServices(handle, &found); }));
    QCOMPARE(int(found.osd), 0);
    // Called without finish(), so a null target has to be turned down before the camera is needed;
    // this thread could not answer it here.
    QVERIFY(!KTOnvifGetServices(handle, nullptr));
}

namespace {

onvif_network_param staticNetwork()
{
    onvif_network_param network{};
    network.size = sizeof network;
    const uint8_t ip[4] = {192, 0, 2, 77}, mask[4] = {255, 255, 255, 0}, gateway[4] = {192, 0, 2, 254},
                  dns[4] = {198, 51, 100, 8};
    std::memcpy(network.ipAddr, ip, 4);
    std::memcpy(network.netMask, mask, 4);
    std::memcpy(network.gateWay, gateway, 4);
    std::memcpy(network.dns1, dns, 4);
    network.port = 5555;
    network.webPort = 8081;
    network.networkMode = 2;
    return network;
}

const QList<QStringList> kNetworkSets = {
    {"tds:SetNetworkInterfaces/tds:InterfaceToken=eth0",
     "tds:SetNetworkInterfaces/tds:NetworkInterface/tt:Enabled=true",
     "tds:SetNetworkInterfaces/tds:NetworkInterface/tt:IPv4/tt:Enabled=true",
     "tds:SetNetworkInterfaces/tds:NetworkInterface/tt:IPv4/tt:Manual/tt:Address=192.0.2.77",
     "tds:SetNetworkInterfaces/tds:NetworkInterface/tt:IPv4/tt:Manual/tt:PrefixLength=24",
     "tds:SetNetworkInterfaces/tds:NetworkInterface/tt:IPv4/tt:DHCP=false"},
    {"tds:SetNetworkDefaultGateway/tds:IPv4Address=192.0.2.254"},
    {"tds:SetDNS/tds:FromDHCP=false", "tds:SetDNS/tds:DNSManual/tt:Type=IPv4",
     "tds:SetDNS/tds:DNSManual/tt:IPv4Address=198.51.100.8"},
    {"tds:SetNetworkProtocols/tds:NetworkProtocols/tt:Name=HTTP", "tds:SetNetworkProtocols/tds:NetworkProtocols/tt:Enabled=true",
     "tds:SetNetworkProtocols/tds:NetworkProtocols/tt:Port=8081",
     "tds:SetNetworkProtocols/tds:NetworkProtocols/tt:Name=RTSP", "tds:SetNetworkProtocols/tds:NetworkProtocols/tt:Enabled=true",
     "tds:SetNetworkProtocols/tds:NetworkProtocols/tt:Port=5555"},
};

} // namespace

void tst_ZuziRediParams::setNetwork()
{
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    const onvif_network_param network = staticNetwork();
    onvif_set_request request{};
    request.paramId = KTONVIF_PARAM_NETWORK;
    // The cast only satisfies the type of the request's field. The object is const, so the entry
    // has to treat the record as input and leave it alone.
    request.network = const_cast<onvif_network_param *>(&network);
    const int from = m_camera->calls.size();
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 1);
    // staticNetwork() fills in no interface name, so the entry asks the camera for its interfaces
    // first and then addresses eth0. The interface, the gateway, DNS and the ports follow as four
    // separate requests.
    QCOMPARE(operationsFrom(*m_camera, from),
             (QStringList{"GetNetworkInterfaces", "SetNetworkInterfaces", "SetNetworkDefaultGateway", "SetDNS",
                          "SetNetworkProtocols"}));
    // GetNetworkInterfaces is taken out by name, so it does not matter if event traffic has
    // shifted its place in the list. PullMessages and Renew are repeated because this list
    // replaces the default one.
    QCOMPARE(outlinesFrom(*m_camera, from + 1, {"PullMessages", "Renew", "GetNetworkInterfaces"}), kNetworkSets);

    // A mask with a hole is not a prefix: nothing is sent.
    onvif_network_param holed = network;
    // Turns the mask into 255.255.15.0. The third byte is 00001111 in binary, so four zeros stand
    // between the sixteen ones before it and the four after. No prefix length describes that, and
    // the entry must find out before it sends even the GetNetworkInterfaces it begins with.
    holed.netMask[2] = 0x0F;
    request.network = &holed;
    const int again = m_camera->calls.size();
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 0);
    QCOMPARE(operationsFrom(*m_camera, again), QStringList());
}

void tst_ZuziRediParams::setNetworkStopsAtTheFirstRefusal_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QByteArray>("fault");
    // Equal to the place of the refused request in the fixed sequence: the gateway is second, so a
    // refusal there means that two Set requests arrive and the DNS and port requests do not.
    QTest::addColumn<int>("sent"); // Set* requests the camera receives
    QTest::newRow("interface, user account") << "SetNetworkInterfaces" << QByteArray("ter:NotAuthorized") << 1;
    QTest::newRow("gateway prohibited") << "SetNetworkDefaultGateway" << QByteArray("ter:OperationProhibited") << 2;
    QTest::newRow("dns prohibited") << "SetDNS" << QByteArray("ter:OperationProhibited") << 3;
    QTest::newRow("ports invalid") << "SetNetworkProtocols" << QByteArray("ter:InvalidArgVal") << 4;
}

void tst_ZuziRediParams::setNetworkStopsAtTheFirstRefusal()
{
    QFETCH(QString, refused);
    QFETCH(QByteArray, fault);
    QFETCH(int, sent);
    // Captured by value because the camera calls the handler later from its event loop, possibly
    // still during cleanup(), after this function's locals are gone.
    m_camera->answers[refused] = [fault](const SoapCall &) { return faultAnswer(fault); };
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    const onvif_network_param network = staticNetwork();
    onvif_set_request request{};
    request.paramId = KTONVIF_PARAM_NETWORK;
    request.network = const_cast<onvif_network_param *>(&network);
    const int from = m_camera->calls.size();
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 0);
    QStringList sets = operationsFrom(*m_camera, from);
    // A read that precedes the writes; only the Set requests count towards the expected number.
    sets.removeAll("GetNetworkInterfaces");
    // The full sequence cut after the refused step: for sent = 2 the interface and the gateway
    // remain. As the lists must be equal, the test also rules out a repeat of the refused request
    // and any request that would undo the steps accepted before it.
    QCOMPARE(sets, (QStringList{"SetNetworkInterfaces", "SetNetworkDefaultGateway", "SetDNS", "SetNetworkProtocols"}.mid(0, sent)));
    QCOMPARE(sets.last(), refused);
}

void tst_ZuziRediParams::setLive()
{
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    onvif_live_param live{};
    // The record begins with its own size here as well, so a caller filling one in by hand has to
    // set it.
    live.size = sizeof live;
    std::strcpy(live.chnName, "Dock 3");
    // Places are given in the 704 x 576 frame with y growing downwards. x = 0 becomes 0 / 352 - 1
    // = -1 and y = 576 becomes 1 - 576 / 288 = -1. For the date, 528 / 352 - 1 = 0.5 and 1 - 144 /
    // 288 = 0.5.
    live.chnNamePosX = 0;
    live.chnNamePosY = 576;
    live.dateTimePosX = 528;
    live.dateTimePosY = 144;
    live.showChnNameFlag = 1;
    live.showDateTimeFlag = 1;
    live.dateTimeMode = 0x21; // dd/MM/yyyy, 12-hour
    onvif_set_request request{};
    request.paramId = KTONVIF_PARAM_LIVE;
    request.live = &live;
    const int from = m_camera->calls.size();
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 1);
    // The camera's OSDs are fetched before anything is written, because the record has no place
    // for their tokens. Of the three told, the two text ones are written back and the logo is left
    // alone.
    QCOMPARE(operationsFrom(*m_camera, from), (QStringList{"GetOSDs", "SetOSD", "SetOSD"}));
    const QList<QStringList> sets = outlinesFrom(*m_camera, from + 1);
    // The font size of 32 and the configuration token are not in the record; they are the camera's
    // own, handed back so that saving the page does not change them.
    QCOMPARE(sets.value(0), (QStringList{"trt:SetOSD/trt:OSD@token=OSD_name",
                                         "trt:SetOSD/trt:OSD/tt:VideoSourceConfigurationToken=VSC_1",
                                         "trt:SetOSD/trt:OSD/tt:Type=Text",
                                         "trt:SetOSD/trt:OSD/tt:Position/tt:Type=Custom",
                                         "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@x=-1",
                                         "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@y=-1",
                                         "trt:SetOSD/trt:OSD/tt:TextString/tt:Type=Plain",
                                         "trt:SetOSD/trt:OSD/tt:TextString/tt:FontSize=32",
                                         "trt:SetOSD/trt:OSD/tt:TextString/tt:PlainText=Dock 3"}));
    // The camera had the date at UpperRight. The record holds only coordinates, so it goes back as
    // a Custom position.
    QCOMPARE(sets.value(1), (QStringList{"trt:SetOSD/trt:OSD@token=OSD_date",
                                         "trt:SetOSD/trt:OSD/tt:VideoSourceConfigurationToken=VSC_1",
                                         "trt:SetOSD/trt:OSD/tt:Type=Text",
                                         "trt:SetOSD/trt:OSD/tt:Position/tt:Type=Custom",
                                         "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@x=0.5",
                                         "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@y=0.5",
                                         "trt:SetOSD/trt:OSD/tt:TextString/tt:Type=DateAndTime",
                                         "trt:SetOSD/trt:OSD/tt:TextString/tt:DateFormat=dd/MM/yyyy",
                                         "trt:SetOSD/trt:OSD/tt:TextString/tt:TimeFormat=hh:mm:ss tt"}));
    QCOMPARE(m_camera->last("SetOSD").target, QByteArray("/onvif/media"));
}

// Where the camera puts its texts, in the record's 704 x 576 frame.
void tst_ZuziRediParams::readsOsdPositions_data()
{
    QTest::addColumn<QByteArray>("position"); // the name OSD's tt:Position
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // A Custom position runs from -1 to 1 with y growing upwards. The expected place is (x + 1) *
    // 352 and (1 - y) * 288, rounded to the nearest unit and kept within the frame. For (0.5, 0.5)
    // that is 1.5 * 352 = 528 and 0.5 * 288 = 144.
    const auto custom = [](const char *x, const char *y) {
        return QByteArray("<tt:Type>Custom</tt:Type><tt:Pos x=\"") + x + "\" y=\"" + y + "\"/>";
    };
    QTest::newRow("centre") << custom("0", "0") << 352 << 288;
    QTest::newRow("top left") << custom("-1", "1") << 0 << 0;
    QTest::newRow("bottom right") << custom("1", "-1") << 704 << 576;
    QTest::newRow("right half up") << custom("0.5", "0.5") << 528 << 144;
    QTest::newRow("to the nearest unit") << custom("0.3", "-0.3") << 458 << 374;  // 457.6, 374.4
    QTest::newRow("to the nearest unit, mirrored") << custom("-0.3", "0.3") << 246 << 202; // 246.4, 201.6
    // 0.0005 * 352 = 0.176 and 0.0005 * 288 = 0.144, both rounded to 0.
    QTest::newRow("a hair from the edge") << custom("-0.9995", "0.9995") << 0 << 0;
    // x = 3 would give 4 * 352 = 1408 and y = -7.5 would give 8.5 * 288 = 2448. Both are held at
    // the frame's far edges instead of being passed on.
    QTest::newRow("beyond the frame") << custom("3", "-7.5") << 704 << 576;
    // The named corners carry no coordinates and stand for the corners of the frame, so the lower
    // ones have y = 576.
    QTest::newRow("upper left") << QByteArray("<tt:Type>UpperLeft</tt:Type>") << 0 << 0;
    QTest::newRow("upper right") << QByteArray("<tt:Type>UpperRight</tt:Type>") << 704 << 0;
    QTest::newRow("lower left") << QByteArray("<tt:Type>LowerLeft</tt:Type>") << 0 << 576;
    QTest::newRow("lower right") << QByteArray("<tt:Type>LowerRight</tt:Type>") << 704 << 576;
}

void tst_ZuziRediParams::readsOsdPositions()
{
    QFETCH(QByteArray, position);
    QFETCH(int, x);
    QFETCH(int, y);
    m_camera->answers["GetOSDs"] = [position](const SoapCall &) { return soapAnswer(osdsAnswer(position)); };
    QVERIFY(logIn());
    const onvif_live_param live = readLive(m_handle);
    // Checked first because readLive() returns zeros on failure, which would pass for the top left
    // corner.
    QCOMPARE(live.size, uint32_t(sizeof live));
    QCOMPARE(QPoint(live.chnNamePosX, live.chnNamePosY), QPoint(x, y));
}

// The record's places sent back as Custom positions; each sent value is
// read back as the same place.
void tst_ZuziRediParams::writesOsdPositions_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("readBack");
    QTest::newRow("top left") << QPoint(0, 0) << -1.0 << 1.0 << QPoint(0, 0);
    QTest::newRow("bottom right") << QPoint(704, 576) << 1.0 << -1.0 << QPoint(704, 576);
    QTest::newRow("centre") << QPoint(352, 288) << 0.0 << 0.0 << QPoint(352, 288);
    QTest::newRow("left half down") << QPoint(176, 432) << -0.5 << -0.5 << QPoint(176, 432);
    // 351 / 352 - 1 = -1 / 352 and 1 - 287 / 288 = 1 / 288. One unit off the centre is the
    // smallest step the record can express, and it must survive the way to the camera and back.
    QTest::newRow("a unit up and left of the centre") << QPoint(351, 287) << -1.0 / 352 << 1.0 / 288 << QPoint(351, 287);
    QTest::newRow("one unit from the far edges") << QPoint(703, 575) << 351.0 / 352 << -287.0 / 288 << QPoint(703, 575);
    // Both values fit the record's 16-bit fields, which reach 65535, yet lie far outside the
    // frame. They are sent as the edges 1 and -1 and so come back as 704 and 576, not as the
    // numbers written.
    QTest::newRow("beyond the frame") << QPoint(5000, 60000) << 1.0 << -1.0 << QPoint(704, 576);
}

void tst_ZuziRediParams::writesOsdPositions()
{
    QFETCH(QPoint, place);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, readBack);
    QVERIFY(logIn());
    // The page is read first and only the name's place is changed, so the rest of what is saved is
    // what the camera itself told.
    onvif_live_param live = readLive(m_handle);
    QCOMPARE(live.size, uint32_t(sizeof live));
    live.chnNamePosX = uint16_t(place.x());
    live.chnNamePosY = uint16_t(place.y());
    onvif_set_request request{};
    request.paramId = KTONVIF_PARAM_LIVE;
    request.live = &live;
    const int from = m_camera->calls.size();
    const uint64_t handle = m_handle;
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 1);
    const QStringList sent = outlinesFrom(*m_camera, from + 1).value(0);
    QCOMPARE(valueAt(sent, "trt:SetOSD/trt:OSD@token"), QString("OSD_name"));
    QCOMPARE(valueAt(sent, "trt:SetOSD/trt:OSD/tt:Position/tt:Type"), QString("Custom"));
    bool ok = false;
    const double sentX = valueAt(sent, "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@x").toDouble(&ok);
    QVERIFY2(ok, qPrintable(sent.join('\n')));
    const double sentY = valueAt(sent, "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@y").toDouble(&ok);
    QVERIFY2(ok, qPrintable(sent.join('\n')));
    // Sent as single-precision numbers: a millionth is far below a unit.
    QVERIFY2(qAbs(sentX - x) < 1e-6 && qAbs(sentY - y) < 1e-6, qPrintable(QString("%1 %2").arg(sentX).arg(sentY)));

    // Nine significant digits are enough to carry a single-precision number through text without
    // changing it, so the camera tells back the value it was sent.
    const QByteArray position = "<tt:Type>Custom</tt:Type><tt:Pos x=\"" + QByteArray::number(sentX, 'g', 9) + "\" y=\""
                                + QByteArray::number(sentY, 'g', 9) + "\"/>";
    m_camera->answers["GetOSDs"] = [position](const SoapCall &) { return soapAnswer(osdsAnswer(position)); };
    // Asks the camera again over the open connection. Reading and writing must be inverse to each
    // other for places within the frame; a rounding error in either direction would show as a
    // shift of one unit.
    const onvif_live_param again = readLive(handle);
    QCOMPARE(QPoint(again.chnNamePosX, again.chnNamePosY), readBack);
}

// The camera's formats as the parameter window's date modes (0 MM/dd/yyyy,
// 1 yyyy-MM-dd, 2 dd/MM/yyyy, 3 yyyy/MM/dd) and hour systems (0 24-hour,
// 1 12-hour).
void tst_ZuziRediParams::readsOsdFormats_data()
{
    QTest::addColumn<QByteArray>("dateFormat");
    QTest::addColumn<QByteArray>("timeFormat");
    QTest::addColumn<int>("dateMode");
    QTest::addColumn<int>("timeMode");
    // The camera's short form without leading zeros counts as the same mode as MM/dd/yyyy, just as
    // H:mm:ss counts as the 24-hour system.
    QTest::newRow("M/d/yyyy, H:mm:ss") << QByteArray("M/d/yyyy") << QByteArray("H:mm:ss") << 0 << 0;
    QTest::newRow("MM/dd/yyyy, h:mm:ss tt") << QByteArray("MM/dd/yyyy") << QByteArray("h:mm:ss tt") << 0 << 1;
    QTest::newRow("yyyy-MM-dd, HH:mm:ss") << QByteArray("yyyy-MM-dd") << QByteArray("HH:mm:ss") << 1 << 0;
    QTest::newRow("dd/MM/yyyy, hh:mm:ss tt") << QByteArray("dd/MM/yyyy") << QByteArray("hh:mm:ss tt") << 2 << 1;
    QTest::newRow("yyyy/MM/dd, HH:mm:ss") << QByteArray("yyyy/MM/dd") << QByteArray("HH:mm:ss") << 3 << 0;
    // The record has four date modes and no way to say that none fits. A format outside them reads
    // as mode 0, and so does one that is missing.
    QTest::newRow("long date, 12-hour") << QByteArray("dddd, MMMM dd, yyyy") << QByteArray("hh:mm:ss tt") << 0 << 1;
    QTest::newRow("month name date") << QByteArray("dd MMMM, yyyy") << QByteArray("H:mm:ss") << 0 << 0;
    QTest::newRow("no formats told") << QByteArray() << QByteArray() << 0 << 0;
}

void tst_ZuziRediParams::readsOsdFormats()
{
    QFETCH(QByteArray, dateFormat);
    QFETCH(QByteArray, timeFormat);
    QFETCH(int, dateMode);
    QFETCH(int, timeMode);
    m_camera->answers["GetOSDs"] = [dateFormat, timeFormat](const SoapCall &) {
        return soapAnswer(osdsAnswer("<tt:Type>UpperLeft</tt:Type>", dateFormat, timeFormat));
    };
    QVERIFY(logIn());
    const onvif_live_param live = readLive(m_handle);
    QCOMPARE(live.size, uint32_t(sizeof live));
    // Takes the two halves of the byte apart: 0x21 is date mode 2 with hour system 1.
    QCOMPARE(int(live.dateTimeMode >> 4), dateMode);
    QCOMPARE(int(live.dateTimeMode & 0x0F), timeMode);
}

// The modes written back: the window's format of a mode, or the camera's
// own while it already reads as that mode.
void tst_ZuziRediParams::writesOsdFormats_data()
{
    QTest::addColumn<QByteArray>("dateType");
    QTest::addColumn<QByteArray>("dateFormat"); // the camera's
    QTest::addColumn<QByteArray>("timeFormat");
    QTest::addColumn<int>("dateMode");          // the record's
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<QString>("sentDate");       // "" when none is sent
    QTest::addColumn<QString>("sentTime");
    const QByteArray both = "DateAndTime";
    QTest::newRow("to MM/dd/yyyy, 24-hour") << both << QByteArray("yyyy-MM-dd") << QByteArray("hh:mm:ss tt") << 0 << 0
                                            << "MM/dd/yyyy" << "HH:mm:ss";
    QTest::newRow("to yyyy-MM-dd, 12-hour") << both << QByteArray("dd/MM/yyyy") << QByteArray("HH:mm:ss") << 1 << 1
                                            << "yyyy-MM-dd" << "hh:mm:ss tt";
    QTest::newRow("to dd/MM/yyyy") << both << QByteArray("yyyy-MM-dd") << QByteArray("HH:mm:ss") << 2 << 0
                                   << "dd/MM/yyyy" << "HH:mm:ss";
    QTest::newRow("to yyyy/MM/dd") << both << QByteArray("yyyy-MM-dd") << QByteArray("HH:mm:ss") << 3 << 0
                                   << "yyyy/MM/dd" << "HH:mm:ss";
    // M/d/yyyy already reads as mode 0 and h:mm:ss tt as the 12-hour system. The record asks for
    // just that, so the camera's spelling stays instead of being replaced by MM/dd/yyyy and
    // hh:mm:ss tt.
    QTest::newRow("camera's short forms kept") << both << QByteArray("M/d/yyyy") << QByteArray("h:mm:ss tt") << 0 << 1
                                               << "M/d/yyyy" << "h:mm:ss tt";
    QTest::newRow("camera's H:mm:ss kept") << both << QByteArray("yyyy/MM/dd") << QByteArray("H:mm:ss") << 3 << 0
                                           << "yyyy/MM/dd" << "H:mm:ss";
    // The long date reads as mode 0 for want of a better one, so writing mode 0 back must not
    // shorten it. The row after this one asks for mode 1, a real change, and there the long date
    // gives way.
    QTest::newRow("a long date kept as mode 0") << both << QByteArray("dddd, MMMM dd, yyyy") << QByteArray("HH:mm:ss")
                                                << 0 << 0 << "dddd, MMMM dd, yyyy" << "HH:mm:ss";
    QTest::newRow("a long date to yyyy-MM-dd") << both << QByteArray("dddd, MMMM dd, yyyy") << QByteArray("HH:mm:ss")
                                               << 1 << 0 << "yyyy-MM-dd" << "HH:mm:ss";
    // The date modes end at 3 and the hour systems at 1. For 4 and 2 there is no format to send,
    // so the camera keeps its own and the save still succeeds.
    QTest::newRow("modes the window lacks change nothing") << both << QByteArray("dd/MM/yyyy")
                                                           << QByteArray("hh:mm:ss tt") << 4 << 2 << "dd/MM/yyyy"
                                                           << "hh:mm:ss tt";
    // The record holds a date mode and an hour system whatever the camera shows. The half for
    // which the OSD has no format is ignored: here mode 2 is applied and the hour system is not
    // sent.
    QTest::newRow("a date OSD gets no time") << QByteArray("Date") << QByteArray("yyyy-MM-dd") << QByteArray() << 2 << 1
                                             << "dd/MM/yyyy" << "";
    QTest::newRow("a time OSD gets no date") << QByteArray("Time") << QByteArray() << QByteArray("HH:mm:ss") << 2 << 1
                                             << "" << "hh:mm:ss tt";
}

void tst_ZuziRediParams::writesOsdFormats()
{
    QFETCH(QByteArray, dateType);
    QFETCH(QByteArray, dateFormat);
    QFETCH(QByteArray, timeFormat);
    QFETCH(int, dateMode);
    QFETCH(int, timeMode);
    QFETCH(QString, sentDate);
    QFETCH(QString, sentTime);
    m_camera->answers["GetOSDs"] = [=](const SoapCall &) {
        return soapAnswer(osdsAnswer("<tt:Type>UpperLeft</tt:Type>", dateFormat, timeFormat, dateType));
    };
    QVERIFY(logIn());
    onvif_live_param live = readLive(m_handle);
    QCOMPARE(live.size, uint32_t(sizeof live));
    // Puts the two halves together in the way readsOsdFormats() takes them apart; modes 4 and 2
    // make 0x42.
    live.dateTimeMode = uint8_t(dateMode << 4 | timeMode);
    onvif_set_request request{};
    request.paramId = KTONVIF_PARAM_LIVE;
    request.live = &live;
    const int from = m_camera->calls.size();
    const uint64_t handle = m_handle;
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 1);
    // The second SetOSD is the date's. The first is for the name, which is written too although
    // this test does not change it.
    const QStringList sent = outlinesFrom(*m_camera, from + 1).value(1);
    QCOMPARE(valueAt(sent, "trt:SetOSD/trt:OSD@token"), QString("OSD_date"));
    QCOMPARE(valueAt(sent, "trt:SetOSD/trt:OSD/tt:TextString/tt:DateFormat"), sentDate);
    QCOMPARE(valueAt(sent, "trt:SetOSD/trt:OSD/tt:TextString/tt:TimeFormat"), sentTime);
}

// The page read and written again as it came: the camera is sent its own
// positions and formats.
void tst_ZuziRediParams::untouchedLiveSaveChangesNothing()
{
    m_camera->answers["GetOSDs"] = [](const SoapCall &) {
        return soapAnswer(osdsAnswer("<tt:Type>Custom</tt:Type><tt:Pos x=\"-0.75\" y=\"-0.25\"/>", "M/d/yyyy",
                                     "h:mm:ss tt"));
    };
    QVERIFY(logIn());
    onvif_live_param live = readLive(m_handle);
    QCOMPARE(live.size, uint32_t(sizeof live));
    onvif_set_request request{};
    request.paramId = KTONVIF_PARAM_LIVE;
    request.live = &live;
    const int from = m_camera->calls.size();
    const uint64_t handle = m_handle;
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 1);
    const QList<QStringList> sets = outlinesFrom(*m_camera, from + 1);
    // Compared as text, which works because this position converts without rounding: -0.75 reads
    // as 0.25 * 352 = 88 and goes back as 88 / 352 - 1 = -0.75, while -0.25 reads as 1.25 * 288 =
    // 360 and goes back as 1 - 360 / 288 = -0.25.
    QCOMPARE(valueAt(sets.value(0), "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@x"), QString("-0.75"));
    QCOMPARE(valueAt(sets.value(0), "trt:SetOSD/trt:OSD/tt:Position/tt:Pos@y"), QString("-0.25"));
    QCOMPARE(valueAt(sets.value(0), "trt:SetOSD/trt:OSD/tt:TextString/tt:PlainText"), QString("Gate East"));
    QCOMPARE(valueAt(sets.value(1), "trt:SetOSD/trt:OSD/tt:TextString/tt:DateFormat"), QString("M/d/yyyy"));
    QCOMPARE(valueAt(sets.value(1), "trt:SetOSD/trt:OSD/tt:TextString/tt:TimeFormat"), QString("h:mm:ss tt"));
}

namespace {

// Protocol names and their ports, in the camera's order.
using Protocols = QList<QPair<QByteArray, int>>;

// Every protocol is told as enabled and in the order of the list, so the rows differ only in which
// protocols there are, where they stand and which ports they have.
QByteArray protocolsAnswer(const Protocols &protocols)
{
    QByteArray body = "<tds:GetNetworkProtocolsResponse>";
    for (const auto &p : protocols) {
        body += "<tds:NetworkProtocols><tt:Name>" + p.first + "</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>"
                + QByteArray::number(p.second) + "</tt:Port></tds:NetworkProtocols>";
    }
    return body + "</tds:GetNetworkProtocolsResponse>";
}

} // namespace

// "Port" of the network page is the RTSP port, "WebPort" the HTTP one.
void tst_ZuziRediParams::readsNetworkPorts_data()
{
    QTest::addColumn<Protocols>("protocols");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("webPort");
    QTest::newRow("both") << Protocols{{"HTTP", 8080}, {"HTTPS", 443}, {"RTSP", 5554}} << 5554 << 8080;
    QTest::newRow("RTSP told first") << Protocols{{"RTSP", 554}, {"HTTP", 80}} << 554 << 80;
    // A protocol the camera does not tell reads as port 0; no usual port such as 554 or 80 is put
    // in its place. In the next row HTTPS is present but does not stand in for HTTP.
    QTest::newRow("no RTSP") << Protocols{{"HTTP", 8000}} << 0 << 8000;
    QTest::newRow("no HTTP") << Protocols{{"HTTPS", 443}, {"RTSP", 10554}} << 10554 << 0;
}

void tst_ZuziRediParams::readsNetworkPorts()
{
    // QFETCH is a macro, and the comma in QList<QPair<QByteArray, int>> would split its argument
    // in two. The alias gives the type a name without a comma.
    QFETCH(Protocols, protocols);
    QFETCH(int, port);
    QFETCH(int, webPort);
    const QByteArray answer = protocolsAnswer(protocols);
    m_camera->answers["GetNetworkProtocols"] = [answer](const SoapCall &) { return soapAnswer(answer); };
    QVERIFY(logIn());
    const onvif_network_param network = readNetwork(m_handle);
    QCOMPARE(network.size, uint32_t(sizeof network));
    QCOMPARE(int(network.port), port);
    QCOMPARE(int(network.webPort), webPort);
}

void tst_ZuziRediParams::writesNetworkPorts_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<QStringList>("sent"); // SetNetworkProtocols, empty when it is not sent
    const QString protocol = "tds:SetNetworkProtocols/tds:NetworkProtocols/tt:";
    QTest::newRow("both") << 10554 << 8000
                          << QStringList{protocol + "Name=HTTP", protocol + "Enabled=true", protocol + "Port=8000",
                                         protocol + "Name=RTSP", protocol + "Enabled=true", protocol + "Port=10554"};
    // A port of 0 leaves its protocol out of the request, so the camera keeps what it has for it.
    // This matches the reading side, where 0 means that the protocol was not told.
    QTest::newRow("RTSP only") << 554 << 0
                               << QStringList{protocol + "Name=RTSP", protocol + "Enabled=true", protocol + "Port=554"};
    // 70000 lies beyond 65535, the highest port number. It is treated like 0: the RTSP entry is
    // dropped, HTTP is still sent and the save counts as done.
    QTest::newRow("HTTP only, RTSP out of range")
            << 70000 << 80 << QStringList{protocol + "Name=HTTP", protocol + "Enabled=true", protocol + "Port=80"};
    QTest::newRow("neither") << 0 << 0 << QStringList();
}

void tst_ZuziRediParams::writesNetworkPorts()
{
    QFETCH(int, port);
    QFETCH(int, webPort);
    QFETCH(QStringList, sent);
    QVERIFY(logIn());
    // The addresses remain valid ones, so the requests before the ports go through and the result
    // of 1 depends on how the ports are handled.
    onvif_network_param network = staticNetwork();
    network.port = uint32_t(port);
    network.webPort = uint32_t(webPort);
    onvif_set_request request{};
    request.paramId = KTONVIF_PARAM_NETWORK;
    request.network = &network;
    const int from = m_camera->calls.size();
    const uint64_t handle = m_handle;
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), 1);
    QStringList protocols;
    // Searched for by name since the interface, gateway and DNS requests come first. If the
    // request was not sent, the list stays empty, which is what the row with neither port expects.
    for (int i = from; i < m_camera->calls.size(); ++i) {
        if (m_camera->calls[i].operation == "SetNetworkProtocols")
            protocols = m_camera->calls[i].outline();
    }
    QCOMPARE(protocols, sent);
}

void tst_ZuziRediParams::setCommands_data()
{
    QTest::addColumn<int>("paramId");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<QStringList>>("sent");
    QTest::newRow("restore") << int(KTONVIF_PARAM_RESTORE) << 1
                             << QList<QStringList>{{"tds:SetSystemFactoryDefault/tds:FactoryDefault=Soft"}};
    QTest::newRow("reboot") << int(KTONVIF_PARAM_REBOOT) << 1 << QList<QStringList>{{"tds:SystemReboot"}};
    // Pages that cannot be written, and ids that are not known, give 0 without a request to the
    // camera.
    QTest::newRow("base is read only") << int(KTONVIF_PARAM_BASE) << 0 << QList<QStringList>();
    QTest::newRow("unknown id") << 999 << 0 << QList<QStringList>();
}

void tst_ZuziRediParams::setCommands()
{
    QFETCH(int, paramId);
    QFETCH(int, answer);
    QFETCH(QList<QStringList>, sent);
    // furnish() has no answer for this operation, so the reboot row's is added here. The other
    // rows leave it unused.
    m_camera->answers["SystemReboot"] = [](const SoapCall &) {
        return soapAnswer("<tds:SystemRebootResponse><tds:Message>Rebooting in 5 seconds</tds:Message></tds:SystemRebootResponse>");
    };
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    onvif_set_request request{};
    // These commands carry no data, so the record pointers in the zeroed request stay null.
    request.paramId = paramId;
    const int from = m_camera->calls.size();
    QCOMPARE(finish([&] { return KTOnvifSetParam(handle, &request); }), answer);
    QCOMPARE(outlinesFrom(*m_camera, from), sent);
}

void tst_ZuziRediParams::ptz_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("channel");
    // Read in two ways depending on the command: for a movement 0 starts it and 1 stops it, for a
    // preset command it is the preset's number, counted from 1.
    QTest::addColumn<int>("stopOrPreset");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<QStringList>>("sent"); // GetPresets left out
    const QString move = "tptz:ContinuousMove/tptz:";
    // The speed is sent as a tenth of its value, so 5 becomes 0.5 and 10 becomes 1. A speed of 0
    // does not mean standing still but the default, which is 0.5 as well.
    QTest::newRow("up start, default speed")
            << int(KTONVIF_PTZ_UP) << 0 << 0 << 0 << 1
            << QList<QStringList>{{move + "ProfileToken=Main_1", move + "Velocity/tt:PanTilt@x=0", move + "Velocity/tt:PanTilt@y=0.5"}};
    QTest::newRow("left at full speed")
            << int(KTONVIF_PTZ_LEFT) << 0 << 0 << 10 << 1
            << QList<QStringList>{{move + "ProfileToken=Main_1", move + "Velocity/tt:PanTilt@x=-1", move + "Velocity/tt:PanTilt@y=0"}};
    // Directions are signs on two axes: right is positive x and down is negative y. A diagonal
    // sets both axes to the full speed asked for, without scaling them down.
    QTest::newRow("down right")
            << int(KTONVIF_PTZ_DOWN_RIGHT) << 0 << 0 << 5 << 1
            << QList<QStringList>{{move + "ProfileToken=Main_1", move + "Velocity/tt:PanTilt@x=0.5", move + "Velocity/tt:PanTilt@y=-0.5"}};
    // Channels count from 0, so channel 1 is the second one, and its first profile is Main_2.
    QTest::newRow("second channel's first profile")
            << int(KTONVIF_PTZ_UP_LEFT) << 1 << 0 << 10 << 1
            << QList<QStringList>{{move + "ProfileToken=Main_2", move + "Velocity/tt:PanTilt@x=-1", move + "Velocity/tt:PanTilt@y=1"}};
    // A stop ends pan, tilt and zoom together, whichever movement command it came with. The speed
    // given plays no part.
    QTest::newRow("up stop")
            << int(KTONVIF_PTZ_UP) << 0 << 1 << 5 << 1
            << QList<QStringList>{{"tptz:Stop/tptz:ProfileToken=Main_1", "tptz:Stop/tptz:PanTilt=true", "tptz:Stop/tptz:Zoom=true"}};
    QTest::newRow("zoom in") << int(KTONVIF_PTZ_ZOOM_IN) << 0 << 0 << 5 << 1
                             << QList<QStringList>{{move + "ProfileToken=Main_1", move + "Velocity/tt:Zoom@x=0.5"}};
    QTest::newRow("zoom out") << int(KTONVIF_PTZ_ZOOM_OUT) << 0 << 0 << 10 << 1
                              << QList<QStringList>{{move + "ProfileToken=Main_1", move + "Velocity/tt:Zoom@x=-1"}};
    // Focus goes through the imaging service, which is addressed by video source and not by
    // profile. Near is the negative direction, so 5 becomes -0.5.
    QTest::newRow("focus near")
            << int(KTONVIF_PTZ_FOCUS_NEAR) << 0 << 0 << 5 << 1
            << QList<QStringList>{{"timg:Move/timg:VideoSourceToken=VS_1", "timg:Move/timg:Focus/tt:Continuous/tt:Speed=-0.5"}};
    QTest::newRow("focus far, second source")
            << int(KTONVIF_PTZ_FOCUS_FAR) << 1 << 0 << 10 << 1
            << QList<QStringList>{{"timg:Move/timg:VideoSourceToken=VS_2", "timg:Move/timg:Focus/tt:Continuous/tt:Speed=1"}};
    QTest::newRow("focus stop") << int(KTONVIF_PTZ_FOCUS_NEAR) << 0 << 1 << 5 << 1
                                << QList<QStringList>{{"timg:Stop/timg:VideoSourceToken=VS_1"}};
    QTest::newRow("call preset 1")
            << int(KTONVIF_PTZ_PRESET_CALL) << 0 << 1 << 0 << 1
            << QList<QStringList>{{"tptz:GotoPreset/tptz:ProfileToken=Main_1", "tptz:GotoPreset/tptz:PresetToken=P_10"}};
    QTest::newRow("clear preset 2")
            << int(KTONVIF_PTZ_PRESET_CLEAR) << 0 << 2 << 0 << 1
            << QList<QStringList>{{"tptz:RemovePreset/tptz:ProfileToken=Main_1", "tptz:RemovePreset/tptz:PresetToken=P_20"}};
    // A number that exists in the camera's list is sent with its token, which overwrites that
    // preset. The next row uses 3, one past the end of the list; there the token is left out and
    // the camera is free to give a new one.
    QTest::newRow("set preset 1 again")
            << int(KTONVIF_PTZ_PRESET_SET) << 0 << 1 << 0 << 1
            << QList<QStringList>{{"tptz:SetPreset/tptz:ProfileToken=Main_1", "tptz:SetPreset/tptz:PresetToken=P_10"}};
    QTest::newRow("set a new preset") << int(KTONVIF_PTZ_PRESET_SET) << 0 << 3 << 0 << 1
                                      << QList<QStringList>{{"tptz:SetPreset/tptz:ProfileToken=Main_1"}};
    // A number that is not in the camera's list gives 0 and no movement. GetPresets may still have
    // been sent, since the comparison leaves it out.
    QTest::newRow("call a preset not there") << int(KTONVIF_PTZ_PRESET_CALL) << 0 << 3 << 0 << 0 << QList<QStringList>();
    QTest::newRow("preset 0") << int(KTONVIF_PTZ_PRESET_CALL) << 0 << 0 << 0 << 0 << QList<QStringList>();
    QTest::newRow("no such channel") << int(KTONVIF_PTZ_UP) << 2 << 0 << 5 << 0 << QList<QStringList>();
    QTest::newRow("code without counterpart") << 21 << 0 << 0 << 5 << 0 << QList<QStringList>();
    QTest::newRow("unknown code") << 0 << 0 << 0 << 5 << 0 << QList<QStringList>();
}

// Each PTZ code as the camera receives it, at its PTZ or imaging address.
void tst_ZuziRediParams::ptz()
{
    QFETCH(int, command);
    QFETCH(int, channel);
    QFETCH(int, stopOrPreset);
    QFETCH(int, speed);
    QFETCH(int, answer);
    QFETCH(QList<QStringList>, sent);
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    onvif_ptz_param param{};
    param.channel = channel;
    param.stopOrPreset = stopOrPreset;
    param.speed = speed;
    const int from = m_camera->calls.size();
    QCOMPARE(finish([&] { return KTOnvifPTZControl(handle, command, &param); }), answer);
    // GetPresets is only the lookup that turns a number into a token, so it is left out of the
    // comparison along with the event traffic.
    const QList<QStringList> received = outlinesFrom(*m_camera, from, {"PullMessages", "Renew", "GetPresets"});
    QVERIFY2(received == sent, qPrintable(received.value(0).join('\n')));
    // Goes over the calls without the filter above, so the address of a GetPresets is checked as
    // well. The namespace of the operation tells which service address it belongs to; calls of
    // other services pass unchecked.
    for (int i = from; i < m_camera->calls.size(); ++i) {
        const SoapCall &call = m_camera->calls[i];
        if (call.operationNamespace.contains("ptz"))
            QCOMPARE(call.target, QByteArray("/onvif/ptz"));
        else if (call.operationNamespace.contains("imaging"))
            QCOMPARE(call.target, QByteArray("/onvif/imaging"));
    }
}

// What the first capture of a row meets. The picture and its address are put right before the
// second capture, while the digest login stays in force for both.
enum class Snapshot { Jpeg, NotJpeg, Missing, DigestOnly };
// Makes the enum known to Qt's type system, which addColumn and QFETCH need to carry it through
// the data table.
Q_DECLARE_METATYPE(Snapshot)

void tst_ZuziRediParams::capture_data()
{
    QTest::addColumn<Snapshot>("snapshot");
    QTest::newRow("jpeg") << Snapshot::Jpeg;
    QTest::newRow("http digest camera") << Snapshot::DigestOnly;
    QTest::newRow("not a jpeg") << Snapshot::NotJpeg;
    QTest::newRow("no picture at the address") << Snapshot::Missing;
}

// The snapshot of the channel's first profile lands in the file, whole; what
// is not a JPEG leaves no file. A later capture of the same connection
// shows the first one was over.
void tst_ZuziRediParams::capture()
{
    QFETCH(Snapshot, snapshot);
    // Kept aside because the NotJpeg row overwrites the camera's picture. It is both what the
    // second capture is served and what the files are compared with.
    const QByteArray jpeg = m_camera->snapshot;
    if (snapshot == Snapshot::DigestOnly)
        m_camera->login = ScriptedOnvifCamera::Login::HttpDigestOnly;
    if (snapshot == Snapshot::NotJpeg)
        m_camera->snapshot = "<html>login</html>";
    // A copy of the handler from furnish(), put back for the second capture after the Missing row
    // has replaced it.
    const auto snapshotUri = m_camera->answers.value("GetSnapshotUri");
    if (snapshot == Snapshot::Missing) {
        m_camera->answers["GetSnapshotUri"] = [](const SoapCall &) {
            return soapAnswer("<trt:GetSnapshotUriResponse><trt:MediaUri><tt:Uri>http://192.0.2.10/snapshot/elsewhere.jpg"
                              "</tt:Uri><tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>"
                              "<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>"
                              "</trt:MediaUri></trt:GetSnapshotUriResponse>");
        };
    }
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    QTemporaryDir dir;
    onvif_capture_info info{};
    info.channel = 1;
    info.format = 8;
    const QByteArray first = dir.filePath("first.jpg").toLocal8Bit();
    std::strcpy(info.fileName, first.constData());
    // Returns a number for the job at once instead of waiting for the picture, which is why it can
    // be called on this thread. The transfer goes on while the waits below turn the event loop.
    const int32_t capture = KTOnvifAsyncCapture(handle, &info);
    QVERIFY(capture > 0);
    // The camera's answers may be changed only once the first capture has fetched its address and
    // asked for the picture; otherwise it could be given what is meant for the second. In the
    // Missing row this also shows that the request reaches this camera although the address told
    // names another host.
    QTRY_VERIFY_WITH_TIMEOUT(!m_camera->gets.isEmpty(), TestTimeScale::ms(20000));
    QCOMPARE(m_camera->last("GetSnapshotUri").outline(), (QStringList{"trt:GetSnapshotUri/trt:ProfileToken=Main_2"}));

    m_camera->snapshot = jpeg;
    m_camera->answers["GetSnapshotUri"] = snapshotUri;
    const QByteArray second = dir.filePath("second.jpg").toLocal8Bit();
    std::strcpy(info.fileName, second.constData());
    // Job numbers rise within a connection, so the later capture has the greater one.
    QVERIFY(KTOnvifAsyncCapture(handle, &info) > capture);
    // The contents are read as soon as the file exists, so the file must appear under its name
    // only when it is complete. One that grew in place could be caught half-written.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(second), TestTimeScale::ms(20000));
    QFile secondFile(second);
    QVERIFY(secondFile.open(QIODevice::ReadOnly));
    QCOMPARE(secondFile.readAll(), jpeg);
    if (snapshot == Snapshot::Jpeg || snapshot == Snapshot::DigestOnly) {
        QFile firstFile(first);
        QVERIFY(firstFile.open(QIODevice::ReadOnly));
        QCOMPARE(firstFile.readAll(), jpeg);
    } else {
        QVERIFY(!QFile::exists(first));
    }
    // Nothing half-written is left beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), QFile::exists(first) ? 2 : 1);
    // With no file name there is nowhere to put a picture, so the capture is refused with 0
    // instead of a job number.
    onvif_capture_info unnamed{};
    QCOMPARE(KTOnvifAsyncCapture(handle, &unnamed), 0);
}

// Three ways to fail: a proper SOAP fault, an HTML page sent with status 200, and an answer held
// back so that only the library's own time-out ends the wait.
enum class Failure { Fault, NotSoap, Silent };
Q_DECLARE_METATYPE(Failure)

void tst_ZuziRediParams::failuresComeBackInTime_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("soap fault") << Failure::Fault;
    QTest::newRow("not soap") << Failure::NotSoap;
    QTest::newRow("silent") << Failure::Silent;
}

// A camera that fails the page's request: 0, within the time-outs, no record
// delivered; PTZ likewise.
void tst_ZuziRediParams::failuresComeBackInTime()
{
    QFETCH(Failure, failure);
    // Replaces the longer time-out written by init(). The silent camera makes several requests
    // below run into it one after another, and each entry still has to return well before finish()
    // gives up.
    writeConfig(TestTimeScale::ms(1000));
    auto failing = [failure](const SoapCall &) {
        if (failure == Failure::Fault)
            return faultAnswer("ter:ActionFailed");
        ScriptedAnswer answer;
        // The text set next is the same for NotSoap and Silent; the hold flag alone makes the
        // difference. The status of 200 means that the library has to judge the answer by its
        // contents.
        answer.hold = failure == Failure::Silent;
        answer.raw = httpAnswer("200 OK", "text/html", "<html><body>busy</body></html>");
        return answer;
    };
    // The login and the event calls are not in this list, so the connection comes up normally and
    // the failures meet only the entries under test.
    for (const char *op : {"GetNetworkProtocols", "GetOSDs", "ContinuousMove", "StartFirmwareUpgrade"})
        m_camera->answers[op] = failing;
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    Delivered delivered;
    onvif_query_request request{};
    request.baseCallback = takeBase;
    request.liveCallback = takeLive;
    request.user = &delivered;
    for (const int id : {int(KTONVIF_PARAM_LIVE), int(KTONVIF_PARAM_UPGRADE)}) {
        request.paramId = id;
        QCOMPARE(finish([&] { return KTOnvifQueryParam(handle, &request); }), 0);
    }
    QVERIFY(delivered.live.isEmpty());
    // The base page does without the ports: the login's port stands in.
    request.paramId = KTONVIF_PARAM_BASE;
    // The same failed GetNetworkProtocols that makes the network page fail as a whole costs the
    // base page only one field, so this query still returns 1.
    QCOMPARE(finish([&] { return KTOnvifQueryParam(handle, &request); }), 1);
    onvif_base_param base;
    std::memcpy(&base, delivered.base.constData(), sizeof base);
    QCOMPARE(base.webPort, uint32_t(m_camera->port()));
    onvif_network_param network{};
    onvif_query_request ex{};
    ex.paramId = KTONVIF_PARAM_NETWORK;
    ex.result = &network;
    ex.outputSize = int64_t(sizeof network);
    QCOMPARE(finish([&] { return KTOnvifQueryParamEx(handle, &ex); }), 0);
    // The struct started out zeroed, and a failed query must not leave a size in it that makes it
    // look filled in.
    QCOMPARE(network.size, 0u);
    // Zeroed, so it means channel 0, start moving, default speed: a valid command that fails only
    // because of the camera's answer.
    onvif_ptz_param param{};
    QCOMPARE(finish([&] { return KTOnvifPTZControl(handle, KTONVIF_PTZ_UP, &param); }), 0);
    // Lets go of the answers kept back in the silent row before cleanup() stops the connection.
    m_camera->releaseHeld();
}

namespace {

// Collects the status codes in the order they arrive. The lock guards codes, since the callback
// may append from another thread while the test looks at them.
struct PreviewReports
{
    QMutex lock;
    QList<int> codes;
    QList<int> snapshot()
    {
        // Hands out a copy made under the lock, so the caller can look at it without holding the
        // lock or blocking the callback.
        QMutexLocker guard(&lock);
        return codes;
    }
};

// Records the code whatever it is; the test waits for a report as such and not for a certain
// state.
void onPreviewStatus(int32_t code, void *user)
{
    auto *reports = static_cast<PreviewReports *>(user);
    QMutexLocker guard(&reports->lock);
    reports->codes << code;
}

} // namespace

// Previews have their own small handles; a stop ends exactly the one named.
void tst_ZuziRediParams::previews()
{
    QVERIFY(logIn());
    const uint64_t handle = m_handle;
    PreviewReports reports;
    onvif_preview_info info{};
    info.channel = 1;
    info.streamType = 1;
    info.user = &reports;
    info.statusCallback = onPreviewStatus;
    // Both starts use the same info and must still give two different handles, so a preview
    // already running is not handed out a second time.
    const int32_t first = finish([&] { return KTOnvifStartPreview(handle, &info); });
    const int32_t second = finish([&] { return KTOnvifStartPreview(handle, &info); });
    QVERIFY(first > 0);
    QVERIFY(second > 0 && second != first);
    // The two previews share one list, so this shows that at least one of them has reported,
    // without telling which.
    QTRY_VERIFY_WITH_TIMEOUT(!reports.snapshot().isEmpty(), TestTimeScale::ms(20000));
    // The first stop finds the preview and returns 1. The same call again returns 0, since the
    // handle is no longer in use, and asking through a connection handle that does not exist
    // returns 0 as well, although the preview named is a running one.
    QCOMPARE(finish([&] { return KTOnvifStopPreview(handle, first); }), 1);
    QCOMPARE(finish([&] { return KTOnvifStopPreview(handle, first); }), 0);
    QCOMPARE(finish([&] { return KTOnvifStopPreview(handle + 1000, second); }), 0);
    info.streamType = 3;
    // Called without finish(), like the one with a null info: both must be refused without any
    // help from the camera.
    QCOMPARE(KTOnvifStartPreview(handle, &info), 0);
    QCOMPARE(KTOnvifStartPreview(handle, nullptr), 0);
    // The connection's stop ends the second one.
    uint64_t *stopped = &m_handle;
    QCOMPARE(finish([stopped] { return KTOnvifConnectionStop(stopped); }), 1);
    // Asks with the copy of the handle taken at the start, because the stop was given the address
    // of the member. The result of 0 shows that the second preview ended with its connection and
    // left nothing behind to stop.
    QCOMPARE(KTOnvifStopPreview(handle, second), 0);
}

// Supplies main() with the application object that the event loop, and with it the scripted
// camera, depends on. The include after it brings in the generated code for the Q_OBJECT class,
// which is needed here because the class is declared in a source file and not in a header.
QTEST_MAIN(tst_ZuziRediParams)
#include "tst_zuziredi_params.moc"
