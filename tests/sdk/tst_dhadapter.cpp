// The Dahua adapter against the in-process fake of the Dahua network and play
// libraries: login and its status texts, device information, reports, PTZ,
// record searches and downloads, remote and local playback, LAN search.

#include "dhadapterfixtures.h"
#include "sdk/adapter_connection.h"
#include "sdk/dahua/dh_api.h"
#include "sdk/dahua/dh_base_instance.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/dahua/dh_session.h"
#include "support/fakedhnetsdk.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <memory>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using dhfixtures::Received;

QJsonObject resultObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

const char *const loginJson = R"({"ip or id": "127.0.0.1", "media port": 37777, "user": "admin", "password": "pw"})";

// One connection and what its callbacks received.
struct Device
{
    void *connection = dhCreateConnection();
    Received received;

    ~Device()
    {
        if (connection)
            dhDestroyConnection(connection);
    }
    int32_t startLogin(const char *json = loginJson)
    {
        const LoginCallRecord call{connection, json, Received::status, Received::alarm, nullptr, &received};
        return dhLogin(&call);
    }
    // Logs in and waits for the status text.
    bool login()
    {
        const int before = received.statuses().size();
        if (startLogin() != 0)
            return false;
        if (!QTest::qWaitFor([&] { return received.statuses().size() > before; }, TestTimeScale::ms(20000)))
            return false;
        return received.statuses().constLast() == QLatin1String("success");
    }
    void *searchDay(const char *json)
    {
        return dhSearchRecordByDay(connection, json, Received::result, &received);
    }
};

QByteArray fileRecord(uint32_t kilobytes, int hour, int minutes, uint8_t type = 0)
{
    QByteArray record(196, '\0');
    auto put = [&](int offset, int32_t value) { std::memcpy(record.data() + offset, &value, 4); };
    put(132, int32_t(kilobytes));
    const int32_t begin[6] = {2024, 2, 29, hour, 0, 0};
    const int32_t end[6] = {2024, 2, 29, hour, minutes, 0};
    for (int i = 0; i < 6; ++i) {
        put(136 + 4 * i, begin[i]);
        put(160 + 4 * i, end[i]);
    }
    record[195] = char(type);
    return record;
}

QByteArray lanRecord(const char *ip, int32_t port)
{
    QByteArray record(800, '\0');
    std::strcpy(record.data() + 4, ip);
    std::memcpy(record.data() + 68, &port, 4);
    std::strcpy(record.data() + 72, "255.255.255.0");
    std::strcpy(record.data() + 200, "00:11:22:33:44:55");
    record[274] = 1;
    std::strcpy(record.data() + 540, "2.8.0");
    std::strcpy(record.data() + 700, "DVR-1");
    const uint16_t web = 80, channels = 8;
    std::memcpy(record.data() + 796, &web, 2);
    std::memcpy(record.data() + 798, &channels, 2);
    return record;
}

std::atomic<int> g_pauses{0};
void countPause(int)
{
    ++g_pauses;
}

} // namespace

class TestDhAdapter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginStatus_data();
    void loginStatus();
    void deviceInformation_data();
    void deviceInformation();
    void loginRequests();
    void logoutEndsPendingLogin();
    void loginResultAfterLogoutChangesNothing();
    void destroyDuringLogin();

    void channelAlarmTable();
    void channelAlarmTableBounds();
    void disconnectAndReconnect();
    void channelOnlineReport_data();
    void channelOnlineReport();

    void previewStreams();
    void previewSoundRecordingSnapshots();
    void ptzCommands_data();
    void ptzCommands();

    void monthSearch();
    void daySearchIndexesAndSizes();
    void downloadByFile();
    void downloadRefusals();

    void remotePlaybackOpen();
    void remotePlaybackControls();

    void localPlaybackSingleFile();
    void localPlaybackFileList();
    void localPlaybackSpeeds();
    void fileTimeRange();

    void lanSearch();
};

void TestDhAdapter::init()
{
    fakedh::reset();
    fakedh::setDeviceInfo(2, 1, 46, 8);
    g_pauses = 0;
    dhpause::setFunction(countPause);
}

void TestDhAdapter::cleanup()
{
    dhpause::setFunction(nullptr);
    QCOMPARE(dh_login_registry::size(), size_t(0));
}

void TestDhAdapter::loginStatus_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("status");
    QTest::newRow("success") << 0 << "success";
    QTest::newRow("bad password") << 1 << "user or password error";
    QTest::newRow("no such user") << 2 << "user or password error";
    QTest::newRow("refused") << 3 << "connect fail";
    QTest::newRow("disabled") << 6 << "user disabled";
    QTest::newRow("busy") << 10 << "max user";
    QTest::newRow("no right") << 13 << "user no right";
    QTest::newRow("other") << 7 << "unknown error";
}

void TestDhAdapter::loginStatus()
{
    QFETCH(int, error);
    QFETCH(QString, status);
    fakedh::setLoginError(error);
    Device device;
    QCOMPARE(device.startLogin(), 0);
    QTRY_COMPARE(device.received.statuses(), QStringList{status});
    QCOMPARE(dh_login_registry::size(), size_t(error == 0 ? 1 : 0));
    const auto login = fakedh::callsOf("login");
    QCOMPARE(login.size(), 1);
    QCOMPARE(login[0].text, QByteArray("127.0.0.1"));
    QCOMPARE(login[0].values.value(0), int64_t(37777));
    QCOMPARE(dhLogout(device.connection), error == 0 ? 0 : -1);
    QCOMPARE(dh_login_registry::size(), size_t(0));
    // The login's messages were started and ended, its handle logged out.
    QCOMPARE(fakedh::countOf("startListen"), error == 0 ? 1 : 0);
    QCOMPARE(fakedh::countOf("logout"), error == 0 ? 1 : 0);
}

void TestDhAdapter::deviceInformation_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("type");
    QTest::newRow("IPC") << 20 << 4 << "IPC";
    QTest::newRow("hybrid DVR") << 28 << 6 << "HYDVR";
    QTest::newRow("NVR") << 46 << 3 << "NVR";
    QTest::newRow("other code") << 5 << 0 << "DVR";
}

void TestDhAdapter::deviceInformation()
{
    QFETCH(int, typeCode);
    QFETCH(int, kind);
    QFETCH(QString, type);
    fakedh::setDeviceInfo(4, 2, typeCode, 16);
    Device device;
    // Before a login: all counts 0, a DVR.
    char before[256] = {};
    QCOMPARE(dhGetDeviceInfo(device.connection, before, sizeof before), 0);
    QCOMPARE(resultObject(before).value("device type").toString(), QString("DVR"));
    QCOMPARE(resultObject(before).value("ChannelNum").toInt(-1), 0);

    QVERIFY(device.login());
    QCOMPARE(dhGetDeviceInfoField(device.connection), kind);
    QCOMPARE(dhGetAbilityByte2(device.connection), 16);
    char buffer[256] = {};
    QCOMPARE(dhGetDeviceInfo(device.connection, buffer, sizeof buffer), 0);
    const QJsonObject info = resultObject(buffer);
    QCOMPARE(info.value("AlarmInNum").toInt(), 4);
    QCOMPARE(info.value("AlarmOutNum").toInt(), 2);
    QCOMPARE(info.value("ChannelNum").toInt(), 16);
    QCOMPARE(info.value("device type").toString(), type);
    // The text needs its terminating zero: a buffer exactly as long fails.
    const int32_t length = int32_t(std::strlen(buffer));
    QByteArray exact(length, 'x');
    QCOMPARE(dhGetDeviceInfo(device.connection, exact.data(), length), -6);
    QByteArray fits(length + 1, 'x');
    QCOMPARE(dhGetDeviceInfo(device.connection, fits.data(), length + 1), 0);
    QCOMPARE(fits.constData()[length], '\0');
    // Null handles.
    QCOMPARE(dhGetDeviceInfo(nullptr, buffer, sizeof buffer), -4);
    QCOMPARE(dhGetDeviceInfoField(nullptr), -1);
    QCOMPARE(dhGetAbilityByte2(nullptr), -1);
}

void TestDhAdapter::loginRequests()
{
    Device device;
    // A request that does not parse: -3, and the instances before it are gone.
    QVERIFY(device.login());
    const PreviewOpenRecord preview{device.connection, R"({"channel": 0})", nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, 0, nullptr, {}};
    QVERIFY(dhOpenPreview(&preview));
    QCOMPARE(device.startLogin("{not json"), -3);
    QCOMPARE(fakedh::countOf("stopRealPlay"), 1);
    QCOMPARE(static_cast<adapter_connection *>(device.connection)->instances.size(), size_t(0));
    QCOMPARE(dh_login_registry::size(), size_t(0));

    // Texts of the wrong kind read as empty; overlong texts reach the library
    // cut to its fields.
    const QByteArray longUser(300, 'u');
    const QByteArray json = QByteArray(R"({"ip or id": 5, "media port": "x", "user": ")") + longUser
                            + R"(", "password": ["p"]})";
    QCOMPARE(device.startLogin(json.constData()), 0);
    QTRY_COMPARE(fakedh::countOf("login"), 2);
    const fakedh::Call call = fakedh::callsOf("login").constLast();
    QCOMPARE(call.text, QByteArray());
    QCOMPARE(call.values.value(0), int64_t(0));
    QCOMPARE(call.record, longUser.left(63));
    QTRY_COMPARE(device.received.statuses().size(), 2);

    // Two logins in a row leave one registry entry.
    // (the first may be logged out before it reports).
    QCOMPARE(device.startLogin(), 0);
    QCOMPARE(device.startLogin(), 0);
    QTRY_VERIFY(device.received.statuses().size() >= 3);
    QTRY_COMPARE(dh_login_registry::size(), size_t(1));
    QCOMPARE(dhLogout(device.connection), 0);
    // A logout without a login.
    QCOMPARE(dhLogout(device.connection), -1);
    QCOMPARE(dhLogout(nullptr), -4);
    const LoginCallRecord nullCall{nullptr, loginJson, Received::status, Received::alarm, nullptr, nullptr};
    QCOMPARE(dhLogin(&nullCall), -4);
    QCOMPARE(dhDestroyConnection(nullptr), 0);
}

void TestDhAdapter::logoutEndsPendingLogin()
{
    // The library ends a login still waiting in it: logout does not wait for
    // the device's answer, and the ended login reports nothing.
    fakedh::holdLogins(true);
    Device device;
    QCOMPARE(device.startLogin(), 0);
    QTRY_COMPARE(fakedh::heldLogins(), 1);
    QCOMPARE(dhLogout(device.connection), -1);
    QCOMPARE(fakedh::heldLogins(), 0);
    QVERIFY(fakedh::countOf("cancelLogin") >= 1);
    QCOMPARE(device.received.statuses(), QStringList());
    QCOMPARE(dh_login_registry::size(), size_t(0));
}

void TestDhAdapter::loginResultAfterLogoutChangesNothing()
{
    // The library answers a successful login only after the logout began:
    // no status, no registry entry, and the handle is logged out again.
    fakedh::holdLogins(true);
    fakedh::setPendingLoginsEnd(false);
    Device device;
    QCOMPARE(device.startLogin(), 0);
    QTRY_COMPARE(fakedh::heldLogins(), 1);
    std::thread answer([] {
        while (fakedh::countOf("cancelLogin") == 0)
            std::this_thread::yield();
        fakedh::releaseLogins();
    });
    QCOMPARE(dhLogout(device.connection), 0);
    answer.join();
    QCOMPARE(device.received.statuses(), QStringList());
    QCOMPARE(dh_login_registry::size(), size_t(0));
    const auto logouts = fakedh::callsOf("logout");
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts[0].values.value(0), fakedh::lastLoginHandle());
    QCOMPARE(fakedh::countOf("startListen"), 0);
}

void TestDhAdapter::destroyDuringLogin()
{
    Device device;
    QVERIFY(device.login());
    fakedh::holdLogins(true);
    QCOMPARE(device.startLogin(), 0);
    QTRY_COMPARE(fakedh::heldLogins(), 1);
    const PreviewOpenRecord preview{device.connection, R"({"channel": 1})", nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, 0, nullptr, {}};
    QVERIFY(dhOpenPreview(&preview));
    QCOMPARE(dhDestroyConnection(device.connection), 0);
    device.connection = nullptr;
    QCOMPARE(fakedh::heldLogins(), 0);
    QCOMPARE(fakedh::countOf("stopRealPlay"), 1);
    QCOMPARE(dh_login_registry::size(), size_t(0));
    QCOMPARE(device.received.statuses(), QStringList{"success"});
}

void TestDhAdapter::channelAlarmTable()
{
    Device device;
    QVERIFY(device.login());
    const int64_t handle = fakedh::lastLoginHandle();
    // 16 bytes on an 8-channel device: channels 0 to 7 change, 8 objects.
    QByteArray motion(16, '\0');
    motion[0] = 1;
    motion[3] = 1;
    motion[9] = 1;
    fakedh::deliverMessage(8450, handle, motion);
    auto reports = device.received.alarmsOf("RODARIvadoDodaru");
    QCOMPARE(reports.size(), 1);
    QJsonArray channels = reports[0].array();
    QCOMPARE(channels.size(), 8);
    QCOMPARE(channels[0].toObject().value("motion").toInt(), 1);
    QCOMPARE(channels[3].toObject().value("motion").toInt(), 1);
    QCOMPARE(channels[1].toObject().value("motion").toInt(), 0);
    QCOMPARE(channels[0].toObject().keys().size(), 11);

    // Commands that change nothing send nothing.
    for (int command : {8452, 8454, 8455, 9999})
        fakedh::deliverMessage(command, handle, QByteArray(8, '\1'));
    QCOMPARE(device.received.alarmsOf("RODARIvadoDodaru").size(), 1);

    // Event records: 12866 state 2 clears video loss, another state sets it;
    // 8498 state 1 clears it.
    auto record = [](int32_t first, int32_t second, int32_t third) {
        QByteArray bytes(60, '\0');
        std::memcpy(bytes.data(), &first, 4);
        std::memcpy(bytes.data() + 4, &second, 4);
        std::memcpy(bytes.data() + 8, &third, 4);
        return bytes;
    };
    fakedh::deliverMessage(12866, handle, record(0, 5, 0));
    reports = device.received.alarmsOf("RODARIvadoDodaru");
    QCOMPARE(reports.constLast().array()[5].toObject().value("video loss").toInt(), 1);
    fakedh::deliverMessage(12866, handle, record(2, 5, 0));
    reports = device.received.alarmsOf("RODARIvadoDodaru");
    QCOMPARE(reports.constLast().array()[5].toObject().value("video loss").toInt(), 0);
    fakedh::deliverMessage(8498, handle, record(0, 2, 0));
    reports = device.received.alarmsOf("RODARIvadoDodaru");
    QCOMPARE(reports.constLast().array()[2].toObject().value("video loss").toInt(), 1);
    fakedh::deliverMessage(8498, handle, record(0, 2, 1));
    reports = device.received.alarmsOf("RODARIvadoDodaru");
    QCOMPARE(reports.constLast().array()[2].toObject().value("video loss").toInt(), 0);
    // A record too short for its fields changes nothing and reads nothing past it.
    fakedh::deliverMessage(8498, handle, QByteArray(3, '\1'));
    QCOMPARE(device.received.alarmsOf("RODARIvadoDodaru").size(), 6);

    // After logout a late message for the old handle is dropped.
    QCOMPARE(dhLogout(device.connection), 0);
    fakedh::deliverMessage(8450, handle, motion);
    QCOMPARE(device.received.alarmsOf("RODARIvadoDodaru").size(), 6);
}

void TestDhAdapter::channelAlarmTableBounds()
{
    // A device with more channels than the table holds: the report covers the
    // table's 64 channels and nothing beyond it is read or written.
    fakedh::setDeviceInfo(0, 0, 46, 100);
    Device device;
    QVERIFY(device.login());
    const int64_t handle = fakedh::lastLoginHandle();
    fakedh::deliverMessage(8449, handle, QByteArray(100, '\1'));
    auto reports = device.received.alarmsOf("RODARIvadoDodaru");
    QCOMPARE(reports.size(), 1);
    QJsonArray channels = reports[0].array();
    QCOMPARE(channels.size(), 64);
    QCOMPARE(channels[63].toObject().value("io").toInt(), 1);
    for (int32_t channel : {64, 80, -1, INT32_MAX}) {
        QByteArray event(32, '\0');
        std::memcpy(event.data() + 4, &channel, 4);
        fakedh::deliverMessage(12866, handle, event);
    }
    reports = device.received.alarmsOf("RODARIvadoDodaru");
    QCOMPARE(reports.size(), 5);
    for (const QJsonValue &entry : reports.constLast().array())
        QCOMPARE(entry.toObject().value("video loss").toInt(), 0);
}

void TestDhAdapter::disconnectAndReconnect()
{
    Device device;
    QVERIFY(device.login());
    const int64_t handle = fakedh::lastLoginHandle();
    fakedh::deliverDisconnect(handle);
    fakedh::deliverReconnect(handle);
    QCOMPARE(device.received.statuses(), (QStringList{"success", "connect fail", "success"}));
    // Another handle is no session's.
    fakedh::deliverDisconnect(handle + 100);
    QCOMPARE(device.received.statuses().size(), 3);
    QCOMPARE(dhLogout(device.connection), 0);
    fakedh::deliverDisconnect(handle);
    QCOMPARE(device.received.statuses().size(), 3);
}

void TestDhAdapter::channelOnlineReport_data()
{
    QTest::addColumn<bool>("queryFails");
    QTest::addColumn<QVector<int>>("states");
    QTest::addColumn<QVector<bool>>("online");
    QTest::newRow("states") << false << QVector<int>{2, 1, 2} << QVector<bool>{true, false, true};
    QTest::newRow("query fails") << true << QVector<int>{1}
                                 << QVector<bool>{true, true, true, true, true, true, true, true};
}

void TestDhAdapter::channelOnlineReport()
{
    QFETCH(bool, queryFails);
    QFETCH(QVector<int>, states);
    QFETCH(QVector<bool>, online);
    fakedh::setChannelStates(std::vector<int32_t>(states.begin(), states.end()));
    fakedh::setFails("queryDeviceState", queryFails);
    Device device;
    QVERIFY(device.login());
    QTRY_COMPARE(device.received.alarmsOf("KTSDKChannelStatus").size(), 1);
    const QJsonArray channels = device.received.alarmsOf("KTSDKChannelStatus")[0].array();
    QCOMPARE(channels.size(), online.size());
    for (int i = 0; i < online.size(); ++i)
        QCOMPARE(channels[i].toObject().value("online").toBool(), online[i]);
    const auto query = fakedh::callsOf("queryDeviceState");
    QCOMPARE(query.size(), 1);
    QCOMPARE(query[0].values.value(1), int64_t(14));
    const QByteArray request = query[0].record;
    QCOMPARE(request.size(), 4108);
    QCOMPARE(request.left(8), QByteArray("\x0c\x10\x00\x00\x01\x00\x00\x00", 8));
}

void TestDhAdapter::previewStreams()
{
    Device device;
    QVERIFY(device.login());
    auto open = [&](const char *json) {
        const PreviewOpenRecord record{device.connection, json, reinterpret_cast<void *>(0x77), nullptr, nullptr,
                                       nullptr, nullptr, nullptr, 0, nullptr, {}};
        return static_cast<adapter_instance *>(dhOpenPreview(&record));
    };
    adapter_connection *owner = static_cast<adapter_connection *>(device.connection);
    // "mobile stream" is refused and leaves no instance.
    QVERIFY(!open(R"({"channel": 1, "stream type": "mobile stream"})"));
    QVERIFY(!open("{"));
    QCOMPARE(owner->instances.size(), size_t(0));
    QCOMPARE(fakedh::countOf("realPlay"), 0);
    // Without a stream type the main stream (2) plays.
    adapter_instance *preview = open(R"({"channel": 3})");
    QVERIFY(preview);
    QCOMPARE(fakedh::callsOf("realPlay")[0].values,
             (QVector<int64_t>{fakedh::lastLoginHandle(), 3, 0x77, 2}));
    // The same kind again: nothing happens; another: the stream reopens.
    QCOMPARE(preview->start_stream(R"({"stream type": "main stream"})"), 0);
    QCOMPARE(fakedh::countOf("realPlay"), 1);
    QCOMPARE(preview->start_stream(R"({"stream type": "sub stream"})"), 0);
    QCOMPARE(fakedh::countOf("stopRealPlay"), 1);
    QCOMPARE(fakedh::callsOf("realPlay").constLast().values.value(3), int64_t(3));
    QCOMPARE(preview->start_stream(R"({"stream type": "mobile stream"})"), -1);
    QCOMPARE(preview->start_stream("{"), -3);
    // A text outside the table asks for kind 0; a failed reopen leaves no
    // stream until a later switch opens it again.
    fakedh::setFails("realPlay");
    QCOMPARE(preview->start_stream(R"({"stream type": "other"})"), -1);
    QCOMPARE(fakedh::callsOf("realPlay").constLast().values.value(3), int64_t(0));
    QCOMPARE(preview->open_sound(), -1);
    QCOMPARE(preview->capture_picture(R"({"picture name": "/tmp/p.jpg"})"), -1);
    fakedh::setFails("realPlay", false);
    QCOMPARE(preview->start_stream(R"({"stream type": "main stream"})"), 0);
    QCOMPARE(destroy_instance(owner, preview), 0);
    QCOMPARE(owner->instances.size(), size_t(0));
    QCOMPARE(destroy_instance(owner, nullptr), 0);
    QVERIFY(!dhOpenPreview(nullptr));
}

void TestDhAdapter::previewSoundRecordingSnapshots()
{
    Device device;
    QVERIFY(device.login());
    const PreviewOpenRecord record{device.connection, R"({"channel": 0, "stream type": "sub stream"})", nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, {}};
    auto *preview = static_cast<adapter_instance *>(dhOpenPreview(&record));
    QVERIFY(preview);
    QCOMPARE(preview->close_sound(), 0);           // already off
    QCOMPARE(preview->open_sound(), 0);
    QCOMPARE(preview->open_sound(), 0);
    QCOMPARE(fakedh::countOf("openSound"), 1);
    QCOMPARE(preview->close_sound(), 0);
    QCOMPARE(fakedh::countOf("closeSound"), 1);

    QCOMPARE(preview->stop_record(), -1);          // none started
    QCOMPARE(preview->start_record(R"({"file name": "/tmp/a.dav"})"), 0);
    QCOMPARE(preview->start_record(R"({"file name": "/tmp/b.dav"})"), 0);   // stops the first
    QCOMPARE(fakedh::countOf("stopSaveRealData"), 1);
    QCOMPARE(fakedh::callsOf("saveRealData").constLast().text, QByteArray("/tmp/b.dav"));
    QCOMPARE(preview->stop_record(), 0);
    QCOMPARE(preview->start_record("{"), -3);

    QCOMPARE(preview->capture_picture(R"({"picture name": "/tmp/x.bmp"})"), 0);
    QCOMPARE(preview->capture_picture(R"({"picture name": "/tmp/x.jpg"})"), 0);
    const auto captures = fakedh::callsOf("capturePicture");
    QCOMPARE(captures[0].values.value(1), int64_t(0));
    QCOMPARE(captures[1].values.value(1), int64_t(1));
    QCOMPARE(captures[1].text, QByteArray("/tmp/x.jpg"));
    // The other slots keep the base answers.
    QCOMPARE(preview->seek_time("10"), -1);
    QCOMPARE(preview->play_time_value(), 0);
    // Logout ends the preview with the other instances.
    QCOMPARE(dhLogout(device.connection), 0);
    QCOMPARE(fakedh::countOf("stopRealPlay"), 1);
}

void TestDhAdapter::ptzCommands_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<int64_t>>("sent");   // channel, command, param 1 to 3, stop word
    QTest::newRow("up start") << QByteArray(R"({"channel": 1, "ptz type": "normal", "operation": "up", "flag": "start", "speed": 4})")
                              << 0 << QVector<int64_t>{1, 0, 0, 1, 0, 0};
    QTest::newRow("up stop") << QByteArray(R"({"channel": 1, "ptz type": "normal", "operation": "up", "flag": "stop"})")
                             << 0 << QVector<int64_t>{1, 0, 0, 4, 0, 1};
    QTest::newRow("down right") << QByteArray(R"({"channel": 0, "ptz type": "normal", "operation": "down right", "flag": "start"})")
                                << 0 << QVector<int64_t>{0, 35, 4, 4, 0, 0};
    QTest::newRow("zoom in stop") << QByteArray(R"({"channel": 2, "ptz type": "normal", "operation": "zoom in", "flag": "stop"})")
                                  << 0 << QVector<int64_t>{2, 4, 0, 4, 0, 1};
    QTest::newRow("full speed") << QByteArray(R"({"channel": 0, "ptz type": "normal", "operation": "left", "flag": "start", "speed": 100})")
                                << 0 << QVector<int64_t>{0, 2, 0, 8, 0, 0};
    QTest::newRow("preset set") << QByteArray(R"({"channel": 0, "ptz type": "preset", "operation": "set", "index": 5})")
                                << 0 << QVector<int64_t>{0, 11, 0, 6, 0, 0};
    QTest::newRow("preset call") << QByteArray(R"({"channel": 0, "ptz type": "preset", "operation": "call", "index": 2})")
                                 << 0 << QVector<int64_t>{0, 10, 0, 3, 0, 0};
    QTest::newRow("preset clear") << QByteArray(R"({"channel": 0, "ptz type": "preset", "operation": "clear", "index": 2})")
                                  << 0 << QVector<int64_t>{0, 12, 0, 3, 0, 0};
    QTest::newRow("preset row beyond 255") << QByteArray(R"({"channel": 0, "ptz type": "preset", "operation": "call", "index": 255})")
                                           << -1 << QVector<int64_t>{};
    QTest::newRow("cruise") << QByteArray(R"({"channel": 0, "ptz type": "cruise", "operation": "up"})") << -12
                            << QVector<int64_t>{};
    QTest::newRow("no channel") << QByteArray(R"({"ptz type": "normal", "operation": "left", "flag": "start"})")
                                << 0 << QVector<int64_t>{0, 2, 0, 4, 0, 0};
    QTest::newRow("unknown operation") << QByteArray(R"({"channel": 0, "ptz type": "normal", "operation": "spin"})")
                                       << -12 << QVector<int64_t>{};
    QTest::newRow("negative channel") << QByteArray(R"({"channel": -1, "ptz type": "normal", "operation": "up"})")
                                      << -1 << QVector<int64_t>{};
    QTest::newRow("channel of the wrong kind") << QByteArray(R"({"channel": "1", "ptz type": "normal", "operation": "up"})")
                                               << -1 << QVector<int64_t>{};
    QTest::newRow("not JSON") << QByteArray("{") << -3 << QVector<int64_t>{};
}

void TestDhAdapter::ptzCommands()
{
    QFETCH(QByteArray, json);
    QFETCH(int, result);
    QFETCH(QVector<int64_t>, sent);
    Device device;
    // Not logged in: refused (a request that parses).
    if (result != -3)
        QCOMPARE(dhPtzControl(device.connection, json.constData()), -1);
    QVERIFY(device.login());
    QCOMPARE(dhPtzControl(device.connection, json.constData()), result);
    const auto calls = fakedh::callsOf("ptzControl");
    QCOMPARE(calls.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty()) {
        QCOMPARE(calls[0].values.value(0), fakedh::lastLoginHandle());
        QCOMPARE(calls[0].values.mid(1), sent);
    }
    QCOMPARE(dhPtzControl(nullptr, json.constData()), -4);
}

void TestDhAdapter::monthSearch()
{
    Device device;
    QVERIFY(device.login());
    fakedh::setMonthDays({3, 29});
    void *search = dhSearchRecordByMonth(device.connection,
                                         R"({"stream type": "sub stream", "channel": 2, "time": "2024-2"})",
                                         Received::result, &device.received);
    QVERIFY(search);
    const QList<QByteArray> days = device.received.results();
    QCOMPARE(days.size(), 3);
    QCOMPARE(resultObject(days[0]), (QJsonObject{{"day", 3}}));
    QCOMPARE(resultObject(days[1]), (QJsonObject{{"day", 29}}));
    QCOMPARE(days[2], QByteArray("null"));
    const auto mode = fakedh::callsOf("setDeviceMode");
    QCOMPARE(mode.size(), 1);
    QCOMPARE(mode[0].values.mid(1), (QVector<int64_t>{6, 2}));
    const auto month = fakedh::callsOf("queryMonthRecords");
    QCOMPARE(month[0].values.mid(1, 4), (QVector<int64_t>{2, 0, 2024, 2}));
    QCOMPARE(destroy_instance(static_cast<adapter_connection *>(device.connection),
                              static_cast<adapter_instance *>(search)), 0);
    // Refusals: mobile stream, a failed month query (no end of results).
    QVERIFY(!dhSearchRecordByMonth(device.connection, R"({"stream type": "mobile stream"})", Received::result,
                                   &device.received));
    fakedh::setFails("queryMonthRecords");
    QVERIFY(!dhSearchRecordByMonth(device.connection, R"({"time": "2024-2"})", Received::result, &device.received));
    QCOMPARE(device.received.results().size(), 3);
    QVERIFY(!dhSearchRecordByMonth(nullptr, R"({"time": "2024-2"})", Received::result, &device.received));
}

void TestDhAdapter::daySearchIndexesAndSizes()
{
    Device first;
    Device second;
    QVERIFY(first.login());
    QVERIFY(second.login());
    // 2 KB, and a file of 5 GiB whose size in bytes does not fit 32 bits.
    fakedh::setFoundFiles({fileRecord(2, 10, 30, 1), fileRecord(5u * 1024u * 1024u, 11, 0)});
    const char *request = R"({"channel": "3", "begin time": "2024-02-29 00:00:00", "end time": "2024-02-29 23:59:59"})";
    QVERIFY(first.searchDay(request));
    fakedh::setFoundFiles({fileRecord(7, 12, 0)});
    QVERIFY(second.searchDay(request));
    const QList<QByteArray> one = first.received.results();
    const QList<QByteArray> two = second.received.results();
    QCOMPARE(one.size(), 3);
    QCOMPARE(one.constLast(), QByteArray("null"));
    const QJsonObject small = resultObject(one[0]);
    const QJsonObject large = resultObject(one[1]);
    const QJsonObject other = resultObject(two[0]);
    // One sequence of indexes across searches and devices.
    QCOMPARE(large.value("index").toInt(), small.value("index").toInt() + 1);
    QCOMPARE(other.value("index").toInt(), large.value("index").toInt() + 1);
    QCOMPARE(small.value("size").toDouble(), 2048.0);
    QCOMPARE(large.value("size").toDouble(), 5368709120.0);
    QCOMPARE(small.value("type").toInt(), 1);
    QCOMPARE(small.value("time").toString(), QString("2024-02-29 10:00:00 - 2024-02-29 10:30:00"));
    // The channel, read as a text, reaches the library as a number.
    QCOMPARE(fakedh::callsOf("findFile")[0].values.value(1), int64_t(3));
    QCOMPARE(fakedh::callsOf("findFile")[0].values.mid(2, 6), (QVector<int64_t>{2024, 2, 29, 0, 0, 0}));

    // No files: only the end of results, and an instance.
    fakedh::setFoundFiles({});
    Device empty;
    QVERIFY(empty.searchDay(request));
    QCOMPARE(empty.received.results(), QList<QByteArray>{"null"});
    // The library refuses the search: null, no end of results.
    fakedh::setFails("findFile");
    QVERIFY(!empty.searchDay(request));
    QCOMPARE(empty.received.results().size(), 1);
}

void TestDhAdapter::downloadByFile()
{
    Device device;
    QVERIFY(device.login());
    fakedh::setFoundFiles({fileRecord(2, 10, 30)});
    void *search = device.searchDay(R"({"channel": 4, "begin time": "2024-02-29 00:00:00", "end time": "2024-02-29 23:59:59"})");
    QVERIFY(search);
    const int index = resultObject(device.received.results()[0]).value("index").toInt();

    Received progress;
    const QByteArray request = QByteArray(R"({"index": )") + QByteArray::number(index) + R"(, "file name": "/tmp/x.dav"})";
    void *download = dhDownloadByFile(device.connection, request.constData(), Received::result, &progress);
    QVERIFY(download);
    const auto started = fakedh::callsOf("downloadByFile");
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].text, QByteArray("/tmp/x.dav"));
    QCOMPARE(started[0].record, fileRecord(2, 10, 30));

    fakedh::deliverProgress(0, 0);       // nothing known yet: 0 %
    fakedh::deliverProgress(200, 50);
    fakedh::deliverProgress(200, 50);    // the same percent once
    fakedh::deliverProgress(4000000000u, 3000000000u);  // no 32-bit overflow: 75 %
    fakedh::deliverProgress(200, 200);
    QList<QByteArray> reports = progress.results();
    QCOMPARE(reports.size(), 5);
    const QVector<QPair<QString, int>> expected{{"download percent", 0}, {"download percent", 25},
                                                {"download percent", 75}, {"download ok", 100},
                                                {"download close", 100}};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(resultObject(reports[i]).value("status").toString(), expected[i].first);
        QCOMPARE(resultObject(reports[i]).value("percent").toInt(), expected[i].second);
    }
    adapter_connection *owner = static_cast<adapter_connection *>(device.connection);
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(download)), 0);
    QCOMPARE(fakedh::countOf("stopDownload"), 1);
    // No report after the stop returned.
    fakedh::deliverProgress(200, 100);
    QCOMPARE(progress.results().size(), 5);
    // Destroying it again does nothing.
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(download)), 0);
    QCOMPARE(fakedh::countOf("stopDownload"), 1);

    // A transfer that breaks off is a failure: "net error", then the close.
    Received broken;
    void *second = dhDownloadByFile(device.connection, request.constData(), Received::result, &broken);
    QVERIFY(second);
    fakedh::deliverProgress(200, 20);
    fakedh::deliverProgress(200, 0xFFFFFFFFu);
    fakedh::deliverProgress(200, 200);
    reports = broken.results();
    QCOMPARE(reports.size(), 3);
    QCOMPARE(resultObject(reports[1]), (QJsonObject{{"percent", 10}, {"status", "net error"}}));
    QCOMPARE(resultObject(reports[2]), (QJsonObject{{"percent", 10}, {"status", "download close"}}));
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(second)), 0);

    // The index of a closed search is no file any more.
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(search)), 0);
    QVERIFY(!dhDownloadByFile(device.connection, request.constData(), Received::result, &progress));
    QCOMPARE(fakedh::countOf("downloadByFile"), 2);
}

void TestDhAdapter::downloadRefusals()
{
    Device device;
    QVERIFY(device.login());
    fakedh::setFoundFiles({fileRecord(2, 10, 30)});
    QVERIFY(device.searchDay(R"({"begin time": "2024-02-29 00:00:00", "end time": "2024-02-29 23:59:59"})"));
    const QByteArray index = QByteArray::number(resultObject(device.received.results()[0]).value("index").toInt());
    Received progress;
    const QList<QByteArray> refused{
        QByteArray(R"({"index": )") + index + R"(, "file name": ""})",
        QByteArray(R"({"index": ")") + index + R"(", "file name": "/tmp/x.dav"})",
        QByteArray(R"({"index": 999999, "file name": "/tmp/x.dav"})"),
        QByteArray("{")};
    for (const QByteArray &request : refused)
        QVERIFY2(!dhDownloadByFile(device.connection, request.constData(), Received::result, &progress),
                 request.constData());
    fakedh::setFails("downloadByFile");
    QVERIFY(!dhDownloadByFile(device.connection, (QByteArray(R"({"index": )") + index + R"(, "file name": "/tmp/x.dav"})").constData(),
                              Received::result, &progress));
    // By time: never an instance.
    QVERIFY(!dhDownloadByTime(device.connection, R"({"channel": 0, "begin time": "2024-02-29 00:00:00", "end time": "2024-02-29 01:00:00", "file name": "/tmp/y.dav"})",
                              Received::result, &progress));
    QVERIFY(!dhDownloadByTime(device.connection, "{", Received::result, &progress));
    QCOMPARE(progress.results(), QList<QByteArray>());
}

void TestDhAdapter::remotePlaybackOpen()
{
    Device device;
    QVERIFY(device.login());
    Received played;
    auto open = [&](const char *json) {
        const PlaybackOpenRecord record{device.connection, json, reinterpret_cast<void *>(0x42), Received::status,
                                        &played, nullptr, nullptr, {}, {}};
        return dhOpenRemotePlayback(&record);
    };
    // A named file that no search holds is not played as a zeroed record.
    QVERIFY(!open(R"({"index": 12345, "record name": "x", "channel": 0})"));
    QCOMPARE(fakedh::countOf("playbackByFile"), 0);
    // Malformed times.
    QVERIFY(!open(R"({"channel": 0, "begin time": "2024-02-29", "end time": "2024-02-29 11:00:00"})"));
    QVERIFY(!open(R"({"channel": 0, "begin time": "2024-02-29 10:00:00"})"));
    QVERIFY(!open("{"));
    QCOMPARE(fakedh::countOf("playbackByTime"), 0);

    // A found file plays by its record.
    fakedh::setFoundFiles({fileRecord(2, 10, 30)});
    QVERIFY(device.searchDay(R"({"channel": 6, "begin time": "2024-02-29 00:00:00", "end time": "2024-02-29 23:59:59"})"));
    const int index = resultObject(device.received.results()[0]).value("index").toInt();
    const QByteArray byFile = QByteArray(R"({"index": )") + QByteArray::number(index) + R"(, "record name": "x", "channel": 6})";
    void *playback = open(byFile.constData());
    QVERIFY(playback);
    QCOMPARE(fakedh::callsOf("playbackByFile")[0].record, fileRecord(2, 10, 30));
    // A seek counts from the file's begin (10:00:00).
    QCOMPARE(static_cast<adapter_instance *>(playback)->seek_time("2024-02-29 10:20:00"), 0);
    QCOMPARE(fakedh::callsOf("seekPlayback").constLast().values.value(1), int64_t(1200));
    // The end once, however often reported.
    fakedh::deliverPosition(100, 50);
    fakedh::deliverPosition(100, -1);
    fakedh::deliverPosition(100, -1);
    QCOMPARE(played.statuses(), QStringList{"file play end"});
    adapter_connection *owner = static_cast<adapter_connection *>(device.connection);
    QCOMPARE(destroy_instance(owner, static_cast<adapter_instance *>(playback)), 0);
    fakedh::deliverPosition(100, 10);
    QCOMPARE(played.statuses(), QStringList{"file play end"});

    // A time span of a channel.
    QVERIFY(open(R"({"channel": 3, "begin time": "2024-02-29 10:00:00", "end time": "2024-02-29 11:00:00"})"));
    const auto byTime = fakedh::callsOf("playbackByTime");
    QCOMPARE(byTime.size(), 1);
    QCOMPARE(byTime[0].values.mid(1, 13),
             (QVector<int64_t>{3, 2024, 2, 29, 10, 0, 0, 2024, 2, 29, 11, 0, 0}));
    QCOMPARE(byTime[0].values.value(14), int64_t(0x42));
}

void TestDhAdapter::remotePlaybackControls()
{
    Device device;
    QVERIFY(device.login());
    const PlaybackOpenRecord record{device.connection,
                                    R"({"channel": 0, "begin time": "2000-03-01 10:00:00", "end time": "2000-03-01 11:00:00"})",
                                    nullptr, Received::status, &device.received, nullptr, nullptr, {}, {}};
    auto *playback = static_cast<adapter_instance *>(dhOpenRemotePlayback(&record));
    QVERIFY(playback);

    // Seeking counts only the time of day from the begin.
    QCOMPARE(playback->seek_time("1999-01-01 10:30:00"), 0);
    QCOMPARE(fakedh::callsOf("seekPlayback")[0].values.mid(1), (QVector<int64_t>{1800, 0}));
    QCOMPARE(playback->seek_time("2000-03-01 09:00:00"), -1);

    // Speeds: normal then two steps faster, and the same again does nothing.
    QCOMPARE(playback->set_speed(R"({"operation type": "4 times faster"})"), 0);
    QCOMPARE(fakedh::countOf("normalPlayback"), 1);
    QCOMPARE(fakedh::countOf("fastPlayback"), 2);
    QCOMPARE(playback->set_speed(R"({"operation type": "4 times faster"})"), 0);
    QCOMPARE(fakedh::countOf("fastPlayback"), 2);
    QCOMPARE(playback->set_speed(R"({"operation type": "8 times slower"})"), 0);
    QCOMPARE(fakedh::countOf("slowPlayback"), 4);
    QCOMPARE(playback->set_speed(R"({"operation type": "single frame"})"), -1);
    QCOMPARE(playback->set_speed(R"({"operation type": "single frame"})"), 0);
    QCOMPARE(playback->set_speed(R"({"operation type": "sideways"})"), -19);
    QCOMPARE(playback->set_speed(R"({"operation type": "pause"})"), 0);
    QCOMPARE(fakedh::callsOf("pausePlayback")[0].values.value(1), int64_t(1));
    QCOMPARE(playback->set_speed("{"), -3);

    // Sound and volume.
    QCOMPARE(playback->set_volume(50), -1);
    QCOMPARE(playback->open_sound(), 0);
    QCOMPARE(playback->open_sound(), 0);
    QCOMPARE(fakedh::countOf("openSound"), 1);
    QCOMPARE(playback->set_volume(50), 0);
    QCOMPARE(playback->close_sound(), 0);

    // Played time: a text within the buffer; seconds since 1970 only while recording.
    fakedh::setPlaybackTime(2000, 3, 1, 0, 0, 0);
    char text[32];
    QCOMPARE(playback->play_time_text(text, sizeof text), 0);
    QCOMPARE(QByteArray(text), QByteArray("2000-03-01 00:00:00"));
    // Too small a buffer: no answer, and nothing written past it (the
    // sanitizer build checks the bound).
    auto small = std::make_unique<char[]>(8);
    std::memset(small.get(), 'x', 8);
    QCOMPARE(playback->play_time_text(small.get(), 8), -1);
    QCOMPARE(small[0], '\0');
    QCOMPARE(playback->play_time_value(), 0);
    QCOMPARE(playback->start_record(R"({"file name": "/tmp/r.dav"})"), 0);
    QCOMPARE(playback->play_time_value(), 951868800);
    fakedh::setPlaybackTime(1970, 1, 1, 0, 0, 0);
    QCOMPARE(playback->play_time_value(), 0);
    QCOMPARE(playback->stop_record(), 0);
    QCOMPARE(playback->stop_record(), -1);

    // Snapshot formats.
    QCOMPARE(playback->capture_picture(R"({"picture name": "/tmp/a.BMP.jpg"})"), 0);
    QCOMPARE(playback->capture_picture(R"({"picture name": "/tmp/a.jpg"})"), 0);
    const auto captures = fakedh::callsOf("capturePicture");
    QCOMPARE(captures[0].values.value(1), int64_t(0));
    QCOMPARE(captures[1].values.value(1), int64_t(1));
    QCOMPARE(playback->start_stream(R"({"stream type": "sub stream"})"), -1);
}

void TestDhAdapter::localPlaybackSingleFile()
{
    Received played;
    const LocalPlaybackRecord record{R"({"file name": "/tmp/one.dav"})", reinterpret_cast<void *>(0x9),
                                     Received::status, &played, nullptr, nullptr, {}, {}};
    auto *playback = static_cast<adapter_instance *>(dh_local_playback_create(&record));
    QVERIFY(playback);
    QCOMPARE(fakedh::callsOf("openFile")[0].text, QByteArray("/tmp/one.dav"));
    char text[16];
    QCOMPARE(playback->play_time_text(text, sizeof text), -1);   // nothing played yet
    fakedh::setPlayedMilliseconds(61500);
    QCOMPARE(playback->play_time_text(text, sizeof text), 0);
    QCOMPARE(QByteArray(text), QByteArray("61"));
    char tiny[2];
    QCOMPARE(playback->play_time_text(tiny, sizeof tiny), 0);
    QCOMPARE(QByteArray(tiny), QByteArray("6"));
    QCOMPARE(playback->play_time_value(), 61500);
    // Seconds as a seek text.
    QCOMPARE(playback->seek_time("90"), 0);
    QCOMPARE(fakedh::callsOf("setPlayedTime").constLast().values.value(1), int64_t(90000));
    // The only file ends.
    fakedh::deliverFileEnd();
    QCOMPARE(played.statuses(), QStringList{"file play end"});
    QCOMPARE(playback->stop(), 0);
    QCOMPARE(playback->stop(), -1);
    delete playback;

    // Nothing opens: no instance.
    fakedh::setUnopenable("/tmp/bad.dav");
    const LocalPlaybackRecord bad{R"({"file name": "/tmp/bad.dav"})", nullptr, Received::status, &played, nullptr,
                                  nullptr, {}, {}};
    QVERIFY(!dh_local_playback_create(&bad));
    const LocalPlaybackRecord notJson{"{", nullptr, Received::status, &played, nullptr, nullptr, {}, {}};
    QVERIFY(!dh_local_playback_create(&notJson));
    QCOMPARE(fakedh::countOf("getFreePort"), fakedh::countOf("releasePort"));
    QVERIFY(!dhLocalPlayNotify(nullptr));
}

void TestDhAdapter::localPlaybackFileList()
{
    // Three files of one hour each from 2024-02-29 10:00:00 UTC, as the local
    // record lists give them: whole seconds in microseconds, half a second early.
    const uint64_t hour = 3600ull * 1000000ull;
    const uint64_t begin = uint64_t(QDateTime(QDate(2024, 2, 29), QTime(10, 0), Qt::UTC).toSecsSinceEpoch())
                               * 1000000ull - 500000ull;
    QJsonArray list;
    for (int i = 0; i < 3; ++i)
        list.append(QJsonObject{{"path", QString("/tmp/f%1.dav").arg(i)},
                                {"begin time", double(begin + uint64_t(i) * hour)},
                                {"end time", double(begin + uint64_t(i + 1) * hour - 1000000ull)}});
    // The first file does not open: the list plays from the second.
    fakedh::setUnopenable("/tmp/f0.dav");
    const QByteArray json = QJsonDocument(QJsonObject{{"file list", list}}).toJson();
    Received played;
    const LocalPlaybackRecord record{json.constData(), nullptr, Received::status, &played, nullptr, nullptr, {}, {}};
    auto *playback = static_cast<adapter_instance *>(dh_local_playback_create(&record));
    QVERIFY(playback);
    QCOMPARE(fakedh::callsOf("openFile").constLast().text, QByteArray("/tmp/f1.dav"));

    // The played time is a date within the open file.
    fakedh::setPlayedMilliseconds(61000);
    char text[32];
    QCOMPARE(playback->play_time_text(text, sizeof text), 0);
    QCOMPARE(QByteArray(text), QByteArray("2024-02-29 11:01:01"));

    // A seek within the open file positions it without reopening.
    const int opens = fakedh::countOf("openFile");
    QCOMPARE(playback->seek_time("2024-02-29 11:30:00"), 0);
    QCOMPARE(fakedh::countOf("openFile"), opens);
    QCOMPARE(fakedh::callsOf("setPlayedTime").constLast().values.value(1), int64_t(1800000));

    // A seek into another file reopens there, positions it after the
    // retries it needs and restores "2 times faster" and the sound; no
    // real waiting: each retry's pause goes to the injected function.
    QCOMPARE(playback->set_speed(R"({"operation type": "2 times faster"})"), 0);
    QCOMPARE(playback->open_sound(), 0);
    fakedh::setSeekResults({0, 0, 1});
    const int fastBefore = fakedh::countOf("fast");
    g_pauses = 0;
    QCOMPARE(playback->seek_time("2024-02-29 12:10:00"), 0);
    QCOMPARE(fakedh::callsOf("openFile").constLast().text, QByteArray("/tmp/f2.dav"));
    QCOMPARE(fakedh::callsOf("setPlayedTime").constLast().values.value(1), int64_t(600000));
    QCOMPARE(g_pauses.load(), 3);
    QCOMPARE(fakedh::countOf("fast"), fastBefore + 1);
    QCOMPARE(fakedh::countOf("stopSound"), 1);
    QCOMPARE(fakedh::countOf("playSound"), 2);
    // Outside every file: -1, nothing reopened.
    QCOMPARE(playback->seek_time("2024-03-01 12:10:00"), -1);
    QCOMPARE(playback->seek_time("not a time-text"), -1);
    // Positioning that never succeeds in its 21 tries.
    fakedh::setSeekResults({0});
    g_pauses = 0;
    QCOMPARE(playback->seek_time("2024-02-29 11:10:00"), -1);
    QCOMPARE(g_pauses.load(), 21);

    // File ends: "file play next" before the last file, "file play end" on it.
    fakedh::deliverFileEnd();
    QCOMPARE(played.statuses(), QStringList{"file play next"});
    QVERIFY(!dhLocalPlayNotify(playback));
    QCOMPARE(fakedh::callsOf("openFile").constLast().text, QByteArray("/tmp/f2.dav"));
    fakedh::deliverFileEnd();
    QCOMPARE(played.statuses(), (QStringList{"file play next", "file play end"}));
    // Past the last file: no file open, operations refused.
    QVERIFY(!dhLocalPlayNotify(playback));
    QCOMPARE(playback->set_speed(R"({"operation type": "normal"})"), -1);
    QCOMPARE(playback->stop(), 0);
    delete playback;

    // No file of the list opens: no instance.
    fakedh::setUnopenable("/tmp/f1.dav");
    fakedh::setUnopenable("/tmp/f2.dav");
    QVERIFY(!dh_local_playback_create(&record));
    const LocalPlaybackRecord emptyList{R"({"file list": []})", nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}};
    QVERIFY(!dh_local_playback_create(&emptyList));
    const LocalPlaybackRecord wrongKind{R"({"file list": {"path": 1}})", nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}};
    QVERIFY(!dh_local_playback_create(&wrongKind));
}

void TestDhAdapter::localPlaybackSpeeds()
{
    const LocalPlaybackRecord record{R"({"file name": "/tmp/one.dav"})", reinterpret_cast<void *>(0x9),
                                     nullptr, nullptr, nullptr, nullptr, {}, {}};
    auto *playback = static_cast<adapter_instance *>(dh_local_playback_create(&record));
    QVERIFY(playback);
    const int plays = fakedh::countOf("play");
    QCOMPARE(playback->set_speed(R"({"operation type": "pause"})"), 0);
    QCOMPARE(playback->set_speed(R"({"operation type": "pause"})"), 0);
    QCOMPARE(fakedh::countOf("pause"), 1);
    QCOMPARE(playback->set_speed(R"({"operation type": "normal"})"), 0);
    QCOMPARE(fakedh::countOf("play"), plays + 1);
    // One frame, then normal: play again first, then normal play.
    QCOMPARE(playback->set_speed(R"({"operation type": "single frame"})"), 0);
    QCOMPARE(fakedh::countOf("oneByOne"), 1);
    QCOMPARE(playback->set_speed(R"({"operation type": "normal"})"), 0);
    QCOMPARE(fakedh::countOf("play"), plays + 3);
    QCOMPARE(fakedh::callsOf("play").constLast().values.value(1), int64_t(0x9));
    QCOMPARE(playback->set_speed(R"({"operation type": "16 times slower"})"), 0);
    QCOMPARE(fakedh::countOf("slow"), 8);
    QCOMPARE(playback->set_speed(R"({"operation type": "sideways"})"), -1);
    // A failed step keeps the old operation.
    fakedh::setFails("fast");
    QCOMPARE(playback->set_speed(R"({"operation type": "2 times faster"})"), -1);
    QCOMPARE(playback->set_speed(R"({"operation type": "16 times slower"})"), 0);
    QCOMPARE(fakedh::countOf("slow"), 8);
    QCOMPARE(playback->stop(), 0);
    delete playback;
}

void TestDhAdapter::fileTimeRange()
{
    // The length is asked for until the library knows it; the pauses between
    // are the injected function's, not the caller's sleep.
    fakedh::setFileLengths({0, 0, 125000});
    char out[128];
    QCOMPARE(dhGetFileTimeRange("/tmp/one.dav", out, sizeof out), 0);
    const QJsonObject range = resultObject(out);
    QCOMPARE(range.value("begin time millisecond").toInt(-1), 0);
    QCOMPARE(range.value("end time millisecond").toInt(), 125000);
    QCOMPARE(fakedh::countOf("getFileTime"), 3);
    QCOMPARE(g_pauses.load(), 3);   // the first wait, then one after each of the two zero answers
    QCOMPARE(fakedh::countOf("releasePort"), 1);

    // Never known: 22 tries, no wait after the last.
    fakedh::setFileLengths({0});
    g_pauses = 0;
    QCOMPARE(dhGetFileTimeRange("/tmp/one.dav", out, sizeof out), 0);
    QCOMPARE(fakedh::countOf("getFileTime"), 3 + 22);
    QCOMPARE(g_pauses.load(), 22);
    // Too small a buffer, and a file that does not open.
    QCOMPARE(dhGetFileTimeRange("/tmp/one.dav", out, 10), -1);
    fakedh::setUnopenable("/tmp/bad.dav");
    QCOMPARE(dhGetFileTimeRange("/tmp/bad.dav", out, sizeof out), -1);
    QCOMPARE(fakedh::countOf("getFreePort"), fakedh::countOf("releasePort"));
}

void TestDhAdapter::lanSearch()
{
    Received found;
    QCOMPARE(dhStartDeviceSearch(nullptr, nullptr, &found), -1);
    QCOMPARE(dhStartDeviceSearch(nullptr, Received::result, nullptr), -1);
    QCOMPARE(dhStopDeviceSearch(), 0);     // none running
    QCOMPARE(dhStartDeviceSearch(nullptr, Received::result, &found), 0);
    const QByteArray device = lanRecord("127.0.0.5", 37777);
    fakedh::deliverSearchRecord(&device);
    fakedh::deliverSearchRecord(&device);          // the same device once per search
    const QByteArray noDot = lanRecord("fe80::1", 37777);
    fakedh::deliverSearchRecord(&noDot);
    QCOMPARE(found.results().size(), 1);
    const QJsonObject first = resultObject(found.results()[0]);
    QCOMPARE(first.value("ip").toString(), QString("127.0.0.5"));
    QCOMPARE(first.value("media port").toInt(), 37777);
    QCOMPARE(first.value("NetMask").toString(), QString("255.255.255.0"));
    QCOMPARE(first.value("MacAddr").toString(), QString("00:11:22:33:44:55"));
    QCOMPARE(first.value("network mode").toString(), QString("dhcp"));
    QCOMPARE(first.value("DevVer").toString(), QString("2.8.0"));
    QCOMPARE(first.value("DeviceName").toString(), QString("DVR-1"));
    QCOMPARE(first.value("web port").toInt(), 80);
    QCOMPARE(first.value("channel number").toInt(), 8);
    // A text field without its NUL stays within its field.
    QByteArray unterminated = lanRecord("127.0.0.6", 1);
    std::memset(unterminated.data() + 700, 'N', 96);
    fakedh::deliverSearchRecord(&unterminated);
    QCOMPARE(resultObject(found.results().constLast()).value("DeviceName").toString(), QString(96, 'N'));
    fakedh::deliverSearchRecord(nullptr);
    QCOMPARE(found.results().constLast(), QByteArray("null"));

    // After the stop no result arrives, even one already on its way.
    QCOMPARE(dhStopDeviceSearch(), 0);
    QCOMPARE(fakedh::countOf("stopSearchDevices"), 1);
    const int before = found.results().size();
    fakedh::postSearchRecord(lanRecord("127.0.0.7", 1));
    fakedh::deliverSearchRecord(nullptr);
    QCOMPARE(found.results().size(), before);
    // A new search reports the device again.
    QCOMPARE(dhStartDeviceSearch(nullptr, Received::result, &found), 0);
    fakedh::deliverSearchRecord(&device);
    QCOMPARE(found.results().size(), before + 1);
    fakedh::setFails("stopSearchDevices");
    QCOMPARE(dhStopDeviceSearch(), -1);
    fakedh::setFails("startSearchDevices");
    QCOMPARE(dhStartDeviceSearch(nullptr, Received::result, &found), -1);
    QCOMPARE(dhStopDeviceSearch(), 0);
}

QTEST_GUILESS_MAIN(TestDhAdapter)
#include "tst_dhadapter.moc"
