/*
 * Starts one devsim process with three ONVIF cameras and drives the library's C interface against
 * them over the loopback address. The library reports through callbacks whose user pointer leads
 * to a Statuses or a Stopping object, which the test thread polls with scaled timeouts. A mutex or
 * atomics guard what both sides touch, and destructors stop the connection while the callbacks'
 * target still exists. initTestCase has to come first: it writes the ini file and sets its path
 * before KTOnvifInit, then starts the cameras whose ports the connections ask for. The stop tests
 * count callbacks that arrive after a stop made inside a callback has returned.
 */
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <zuziredi.h>

#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

// The ONVIF library against devsim's ONVIF camera, an implementation written
// apart from the library's gSOAP declarations: logins of both kinds, the
// device information, the network page read and written, with the camera's
// user levels, and stops made from the library's own callbacks.

namespace {

// Both accounts, admin and viewer, have this password, so a write refused to viewer comes from its
// level and not from its login.
const char kPassword[] = "Devsim-0nvif!";

// Codes are kept in order of arrival. The login test relies on that: entry 0 must be the
// connecting status and entry 1 is the outcome.
struct Statuses
{
    QMutex lock;
    QList<int> codes;
    // Returns a copy made under the lock, so the caller can look at size and values while the
    // callback goes on appending.
    QList<int> list()
    {
        QMutexLocker guard(&lock);
        return codes;
    }
};

void onStatus(int32_t code, void *user)
{
    auto *statuses = static_cast<Statuses *>(user);
    QMutexLocker guard(&statuses->lock);
    statuses->codes << code;
}

// A connection that stops when the test ends, passed or not.
struct Connection
{
    // 0 means that nothing was started, and the destructor then makes no stop.
    uint64_t handle = 0;
    Statuses statuses;
    // A failed QVERIFY or QCOMPARE returns from the test at once, so the stop has to be in the
    // destructor. Its body runs before statuses is destroyed, which keeps the callback's target
    // alive until the stop.
    ~Connection()
    {
        if (handle)
            KTOnvifConnectionStop(&handle);
    }
    // The second code reported is the result, as the first only says that connecting began. Codes
    // after the second do not change it. Returns -1 if two codes have not arrived in time.
    int32_t outcome()
    {
        if (!QTest::qWaitFor([this] { return statuses.list().size() >= 2; }, TestTimeScale::ms(30000)))
            return -1;
        return statuses.list().value(1, -1);
    }
};

QByteArray ipv4(const uint8_t bytes[4])
{
    return QByteArray::number(bytes[0]) + '.' + QByteArray::number(bytes[1]) + '.' + QByteArray::number(bytes[2]) + '.'
           + QByteArray::number(bytes[3]);
}

// A connection with one preview whose callbacks may end one of them from
// inside: the preview or the connection at the preview's first frame, or
// the connection at its login. From then on any callback is late.
struct Stopping
{
    enum Stop { Nothing, PreviewAtFrame, ConnectionAtFrame, ConnectionAtLogin };

    // Takes an int because the test table carries the choice in an int column.
    explicit Stopping(int stop)
        : stop(Stop(stop))
    {
    }
    ~Stopping()
    {
        // Taking the handle out with exchange means that a test which took it first is left to
        // stop the connection itself, and nothing is stopped here.
        uint64_t handle = connection.exchange(0);
        if (handle)
            KTOnvifConnectionStop(&handle);
    }

    // The handles are stored just after their start returned; a callback
    // that needs one waits for it.
    template<typename T>
    static T handleOf(const std::atomic<T> &handle)
    {
        // 0 stands for "not stored yet". The loop ends only once the test thread has stored the
        // result of its start call, so that call must be able to return while this callback is
        // still running.
        while (handle.load() == 0)
            std::this_thread::yield();
        return handle.load();
    }
    // Runs first in each callback, before stopInside, so the callback that makes the stop does not
    // count itself. Connection statuses count too, even where only the preview was stopped.
    void note()
    {
        if (stopped)
            ++lateCallbacks;
    }
    void stopInside(Stop at)
    {
        // The comparison comes first, so only a call at the chosen point sets triggered. The
        // exchange lets one call through: a second frame arriving during the stop returns here.
        if (stop != at || triggered.exchange(true))
            return;
        // A local copy, because the connection stop takes the handle's address. The member keeps
        // its value, which the test later uses to show that the handle is dead.
        uint64_t handle = handleOf(connection);
        // Only the preview stop waits for the preview handle. At login no preview is ever started,
        // and waiting for one there would not end.
        stopResult = at == PreviewAtFrame ? KTOnvifStopPreview(handle, handleOf(preview)) : KTOnvifConnectionStop(&handle);
        // Set after stopResult, because the test waits for stopped and then reads the result.
        // Callbacks that overlap the stop call itself are not counted as late.
        stopped = true;
    }

    static void onStatus(int32_t code, void *user)
    {
        auto *self = static_cast<Stopping *>(user);
        self->note();
        if (code == KTONVIF_STATUS_LOGGED_IN) {
            self->loggedIn = true;
            self->stopInside(ConnectionAtLogin);
        }
    }
    static void onFrame(const void *, uint32_t, void *user)
    {
        auto *self = static_cast<Stopping *>(user);
        self->note();
        ++self->frames;
        // At most one of these two calls matches the stop chosen for the object; the other returns
        // at its first comparison.
        self->stopInside(PreviewAtFrame);
        self->stopInside(ConnectionAtFrame);
    }
    static void onPreviewStatus(int32_t, void *user) { static_cast<Stopping *>(user)->note(); }

    const Stop stop;
    std::atomic<uint64_t> connection{0};
    std::atomic<int32_t> preview{0};
    std::atomic<bool> loggedIn{false};
    std::atomic<int> frames{0};
    std::atomic<bool> triggered{false};
    std::atomic<bool> stopped{false};
    // Starts at -1 so that a stop not yet made differs from both results the tests compare with, 0
    // and 1.
    std::atomic<int> stopResult{-1};
    std::atomic<int> lateCallbacks{0};
};

} // namespace

class tst_ZuziRediDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void networkPage();
    void stopsFromOwnCallbacks_data();
    void stopsFromOwnCallbacks();

private:
    // Hides QObject::connect inside this class. A failed QVERIFY in this helper or in start leaves
    // only the helper, and the calling test runs on with the failure recorded.
    void connect(Connection &connection, const QString &device, const QByteArray &user, const QByteArray &password);
    void start(Stopping &stopping);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
};

void tst_ZuziRediDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile ini(m_dir.filePath("ZUZiredi.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QString("connect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=200\nevent_pull_s=1\n")
                      .arg(TestTimeScale::ms(5000)).arg(TestTimeScale::ms(10000)).toUtf8());
    // Closing flushes the text to disk before the library is pointed at the file.
    ini.close();
    qputenv("ZELVO_ZUZIREDI_INI", m_dir.filePath("ZUZiredi.ini").toLocal8Bit());
    KTOnvifInit();

    const QJsonArray users{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}},
                           QJsonObject{{"name", "viewer"}, {"password", kPassword}, {"level", "user"}}};
    // The ampersand in the serial has to be escaped in the camera's XML and decoded again by the
    // library; login compares the plain text.
    const QJsonObject cam{{"id", "cam"},
                          {"vendor", "onvif"},
                          {"class", "ipc"},
                          {"channels", 2},
                          {"model", "OC-200"},
                          {"firmware", "V2.1.0 build 240501"},
                          {"serial", "SN-0001 & co"},
                          {"onvif", QJsonObject{{"manufacturer", "Acme"}, {"hardware_id", "HW-7"}, {"rtsp_port", 8554}}},
                          {"users", users}};
    // Differs from cam in how it authenticates, which gives login its HTTP digest rows.
    const QJsonObject dcam{{"id", "dcam"}, {"vendor", "onvif"}, {"class", "ipc"}, {"model", "OC-100"},
                           {"onvif", QJsonObject{{"auth", "digest"}}}, {"users", users}};
    const QJsonObject media{{"main", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}},
                            {"sub", QJsonObject{{"codec", "h264"}, {"width", 96}, {"height", 64}, {"bitrate", 60000}}},
                            {"loop_seconds", 4}};
    const QJsonObject live{{"id", "live"}, {"vendor", "onvif"}, {"class", "ipc"}, {"media", media},
                           {"onvif", QJsonObject{{"rtsp_port", 0}}}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam, dcam, live}}}), qPrintable(m_devsim.errorText()));
}

void tst_ZuziRediDevsim::cleanupTestCase()
{
    // The library goes first, while the cameras it may still talk to are running.
    KTOnvifRelease();
    m_devsim.stop();
}

void tst_ZuziRediDevsim::connect(Connection &connection, const QString &device, const QByteArray &user,
                                 const QByteArray &password)
{
    onvif_connect_info info{};
    info.address = "127.0.0.1";
    info.port = m_devsim.httpPort(device);
    info.user = user.constData();
    info.password = password.constData();
    // The callback writes through this address, so the Connection must stay where it is until its
    // stop.
    info.userData = &connection.statuses;
    info.statusEnabled = 1;
    info.statusCallback = onStatus;
    connection.handle = KTOnvifConnectionStart(&info);
    QVERIFY(connection.handle != 0);
}

// An empty model marks a login that must fail: login then expects the device information to be
// refused and checks no fields.
void tst_ZuziRediDevsim::login_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("usernametoken") << "cam" << QByteArray(kPassword) << int(KTONVIF_STATUS_LOGGED_IN) << QByteArray("OC-200");
    QTest::newRow("http digest") << "dcam" << QByteArray(kPassword) << int(KTONVIF_STATUS_LOGGED_IN) << QByteArray("OC-100");
    // Differs from kPassword only in the case of its first letter, so a comparison that ignored
    // case would let it in.
    QTest::newRow("wrong password") << "cam" << QByteArray("devsim-0nvif!") << int(KTONVIF_STATUS_AUTH_FAILED) << QByteArray();
    QTest::newRow("wrong password, digest") << "dcam" << QByteArray("x") << int(KTONVIF_STATUS_AUTH_FAILED) << QByteArray();
}

void tst_ZuziRediDevsim::login()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, password);
    QFETCH(int, expected);
    QFETCH(QByteArray, model);
    Connection connection;
    connect(connection, device, "admin", password);
    // Waiting for the outcome comes first; before it the list may be empty and the device
    // information not yet available.
    QCOMPARE(connection.outcome(), expected);
    QCOMPARE(connection.statuses.list().value(0), int(KTONVIF_STATUS_CONNECTING));
    onvif_device_info info{};
    QCOMPARE(KTOnvifGetDevInfo(connection.handle, &info, int32_t(sizeof info)), !model.isEmpty());
    if (model.isEmpty())
        return;
    QCOMPARE(QByteArray(info.deviceName), model);
    if (device == "cam") {
        QCOMPARE(int(info.channelNum), 2);
        QCOMPARE(QByteArray(info.devVer), QByteArray("V2.1.0 build 240501"));
        QCOMPARE(QByteArray(info.deviceType), QByteArray("Acme"));
        QCOMPARE(QByteArray(info.serialNumber), QByteArray("SN-0001 & co"));
        // No MAC address is configured for the camera, so the test asks only that the first byte
        // is filled in.
        QVERIFY(info.macAddr[0] != 0);
    }
}

// The page as devsim keeps it; an account of the "user" level is refused
// and changes nothing; the administrator's values are what is read back.
void tst_ZuziRediDevsim::networkPage()
{
    Connection admin;
    connect(admin, "cam", "admin", kPassword);
    QCOMPARE(admin.outcome(), int(KTONVIF_STATUS_LOGGED_IN));
    Connection viewer;
    connect(viewer, "cam", "viewer", kPassword);
    QCOMPARE(viewer.outcome(), int(KTONVIF_STATUS_LOGGED_IN));

    // Clears the result before the query, so a field the library does not fill reads as zero and
    // not as a value left from earlier. Returns the library's result, 1 for success.
    auto read = [](uint64_t handle, onvif_network_param &network) {
        network = onvif_network_param{};
        onvif_query_request request{};
        request.paramId = KTONVIF_PARAM_NETWORK;
        request.result = &network;
        request.outputSize = int64_t(sizeof network);
        return KTOnvifQueryParamEx(handle, &request);
    };
    onvif_network_param before;
    QCOMPARE(read(admin.handle, before), 1);
    QCOMPARE(before.port, uint32_t(m_devsim.rtspPort("cam")));
    QCOMPARE(before.webPort, uint32_t(m_devsim.httpPort("cam")));
    QCOMPARE(int(before.networkMode), 2);
    QVERIFY(before.ipAddr[0] != 0);

    // Starts from the page just read and changes only four addresses, so the ports are written
    // back as they were and can be compared at the end.
    onvif_network_param wanted = before;
    const uint8_t ip[4] = {192, 0, 2, 77}, mask[4] = {255, 255, 255, 0}, gateway[4] = {192, 0, 2, 254},
                  dns[4] = {198, 51, 100, 8};
    std::memcpy(wanted.ipAddr, ip, 4);
    std::memcpy(wanted.netMask, mask, 4);
    std::memcpy(wanted.gateWay, gateway, 4);
    std::memcpy(wanted.dns1, dns, 4);
    onvif_set_request set{};
    set.paramId = KTONVIF_PARAM_NETWORK;
    set.network = &wanted;
    // The refusal is checked twice: by the result 0, and by reading the page again through the
    // administrator's connection.
    QCOMPARE(KTOnvifSetParam(viewer.handle, &set), 0);
    onvif_network_param unchanged;
    QCOMPARE(read(admin.handle, unchanged), 1);
    QCOMPARE(ipv4(unchanged.ipAddr), ipv4(before.ipAddr));
    QCOMPARE(ipv4(unchanged.gateWay), ipv4(before.gateWay));
    QCOMPARE(ipv4(unchanged.dns1), ipv4(before.dns1));

    // The very same request now succeeds, so only the account made the difference.
    QCOMPARE(KTOnvifSetParam(admin.handle, &set), 1);
    onvif_network_param after;
    QCOMPARE(read(admin.handle, after), 1);
    QCOMPARE(ipv4(after.ipAddr), QByteArray("192.0.2.77"));
    QCOMPARE(ipv4(after.netMask), QByteArray("255.255.255.0"));
    QCOMPARE(ipv4(after.gateWay), QByteArray("192.0.2.254"));
    QCOMPARE(ipv4(after.dns1), QByteArray("198.51.100.8"));
    QCOMPARE(after.port, before.port);
    QCOMPARE(after.webPort, before.webPort);
}

// Logs in to the streaming camera and, unless its login stops it, opens the
// main stream.
void tst_ZuziRediDevsim::start(Stopping &stopping)
{
    onvif_connect_info info{};
    info.address = "127.0.0.1";
    info.port = m_devsim.httpPort("live");
    info.user = "admin";
    info.password = kPassword;
    info.userData = &stopping;
    info.statusEnabled = 1;
    info.statusCallback = Stopping::onStatus;
    const uint64_t handle = KTOnvifConnectionStart(&info);
    QVERIFY(handle != 0);
    // Stored straight after the start, as a callback may already be spinning in handleOf for it.
    stopping.connection = handle;
    // The login callback stops this connection, so there would be nothing left to open a preview
    // on.
    if (stopping.stop == Stopping::ConnectionAtLogin)
        return;
    QTRY_VERIFY_WITH_TIMEOUT(stopping.loggedIn, TestTimeScale::ms(30000));
    onvif_preview_info preview{};
    preview.frameCallback = Stopping::onFrame;
    preview.statusCallback = Stopping::onPreviewStatus;
    preview.user = &stopping;
    // The first frame may arrive before this assignment; its callback then waits in handleOf until
    // the value is here.
    stopping.preview = KTOnvifStartPreview(handle, &preview);
    QVERIFY(stopping.preview != 0);
}

void tst_ZuziRediDevsim::stopsFromOwnCallbacks_data()
{
    QTest::addColumn<int>("stop");
    QTest::newRow("a preview at its first frame") << int(Stopping::PreviewAtFrame);
    QTest::newRow("a connection at its preview's first frame") << int(Stopping::ConnectionAtFrame);
    QTest::newRow("a connection at its login") << int(Stopping::ConnectionAtLogin);
}

// A stop from inside one of the library's callbacks ends what it names at
// once: nothing of it calls back any more while a witness preview of the
// same camera goes on getting frames, and what was stopped is gone.
void tst_ZuziRediDevsim::stopsFromOwnCallbacks()
{
    QFETCH(int, stop);
    // Nothing matches no stop point, so the witness runs until its destructor. It is declared
    // first and therefore destroyed last.
    Stopping witness(Stopping::Nothing);
    start(witness);
    Stopping stopping(stop);
    start(stopping);
    QTRY_VERIFY_WITH_TIMEOUT(stopping.stopped, TestTimeScale::ms(30000));
    QCOMPARE(stopping.stopResult.load(), 1);

    // Ten more frames give a late callback time to show up, measured by the camera's own pace.
    // With 25 frames seen, the wait ends at 35.
    const int seen = witness.frames;
    QTRY_VERIFY_WITH_TIMEOUT(witness.frames >= seen + 10, TestTimeScale::ms(30000));
    QCOMPARE(stopping.lateCallbacks.load(), 0);
    QCOMPARE(witness.lateCallbacks.load(), 0);

    // Takes the handle from the object, so its destructor does not stop it again.
    uint64_t handle = stopping.connection.exchange(0);
    onvif_device_info info{};
    if (stop == Stopping::PreviewAtFrame) {
        // A second stop of the same preview finds nothing and returns 0, while the connection
        // still answers and its own first stop returns 1.
        QCOMPARE(KTOnvifStopPreview(handle, stopping.preview), 0);
        QVERIFY(KTOnvifGetDevInfo(handle, &info, int32_t(sizeof info)));
        QCOMPARE(KTOnvifConnectionStop(&handle), 1);
    } else {
        // The handle no longer leads to a connection: the query fails, and another stop returns 0.
        QVERIFY(!KTOnvifGetDevInfo(handle, &info, int32_t(sizeof info)));
        QCOMPARE(KTOnvifConnectionStop(&handle), 0);
    }
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here as well.
QTEST_MAIN(tst_ZuziRediDevsim)
#include "tst_zuziredi_devsim.moc"
