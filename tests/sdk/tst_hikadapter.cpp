// The Hikvision adapter against the in-process fake of its network and play
// libraries: login and its status texts, channel numbering, device
// information, reports, PTZ, preview, record search and download, remote and
// local playback. Library records are written here by their byte offsets.

#include "sdk/hikvision/hik_api.h"
#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/hikvision/hik_download_record.h"
#include "sdk/hikvision/hik_local_playback.h"
#include "sdk/hikvision/hik_login.h"
#include "sdk/hikvision/hik_pause.h"
#include "sdk/hikvision/hik_remote_playback.h"
#include "support/fakehcnetsdk.h"

#include "sdk/adapter_connection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace hiktest {

// What the adapter sent to the device layer's callbacks.
struct Received
{
    // Callbacks can run on a library or download thread while the test reads, so the lists are
    // filled, copied and cleared under this lock.
    std::mutex lock;
    QStringList statuses;
    QList<QPair<QString, QByteArray>> messages;
    QList<QByteArray> texts;    // search and download callbacks; "null" for a null text

    void clear()
    {
        const std::lock_guard<std::mutex> guard(lock);
        statuses.clear();
        messages.clear();
        texts.clear();
    }
};

// One instance serves the whole program, so the callbacks need no user pointer to find it. It is
// created on first use, and the language makes that creation happen once even with several
// threads.
Received &received()
{
    static Received instance;
    return instance;
}

void statusCallback(const char *json, void *)
{
    // Parsing is done before the lock is taken. A report that has no status text is still
    // recorded, as an empty string, so an unexpected report changes the list a test compares.
    const QJsonObject status = QJsonDocument::fromJson(json).object();
    const std::lock_guard<std::mutex> guard(received().lock);
    received().statuses.append(status.value("status").toString());
}

void messageCallback(const char *type, const char *json, void *)
{
    const std::lock_guard<std::mutex> guard(received().lock);
    received().messages.append(qMakePair(QString::fromUtf8(type), QByteArray(json)));
}

void textCallback(const char *json, void *)
{
    const std::lock_guard<std::mutex> guard(received().lock);
    // A null text is how a search announces its end. Storing it as "null" keeps the end visible in
    // the list and distinct from an empty text.
    received().texts.append(json ? QByteArray(json) : QByteArray("null"));
}

// Returns a copy made while the lock is held, so a test can walk through the list while another
// thread appends to the original.
QStringList statuses()
{
    const std::lock_guard<std::mutex> guard(received().lock);
    return received().statuses;
}

QList<QPair<QString, QByteArray>> messages()
{
    const std::lock_guard<std::mutex> guard(received().lock);
    return received().messages;
}

QList<QByteArray> texts()
{
    const std::lock_guard<std::mutex> guard(received().lock);
    return received().texts;
}

QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The 80-byte login result: counts at 48, 49, 52..55, first digital at 66.
HikDeviceInfo device(int analog, int ip, int firstAnalog = 1, int firstDigital = 33)
{
    QByteArray bytes(80, '\0');
    bytes[48] = char(2);
    bytes[49] = char(1);
    bytes[51] = char(0x55);
    bytes[52] = char(analog);
    bytes[53] = char(firstAnalog);
    bytes[54] = char(1);
    bytes[55] = char(ip);
    bytes[66] = char(firstDigital);
    HikDeviceInfo info;
    // The structure is filled by copying bytes, so HikDeviceInfo must not be larger than the 80
    // bytes prepared here, or the copy would read past them.
    std::memcpy(&info, bytes.constData(), sizeof(info));
    return info;
}

// Writes the lowest byte first whatever the host's byte order: 2252, which is 0x8CC, becomes CC 08
// 00 00.
QByteArray le32(uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

uint32_t le32At(const QByteArray &bytes, int offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes.at(offset + i));
    return value;
}

// A find record: name at 0, start and stop (six 32-bit values) at 100 and
// 124, size at 148, file type byte at 185.
HikFindRecord foundFile(const QByteArray &name, int day, uint32_t size, uint8_t fileType)
{
    QByteArray bytes(320, '\0');
    // Replacing exactly as many bytes as the name has keeps the array at 320 bytes and the later
    // offsets in place. The name must stay below 100 bytes, where the start time begins.
    bytes.replace(0, name.size(), name);
    // Each file lasts from 10:00:00 to 10:30:00 on the given day of May 2024. The day is written
    // unchecked, so the month tests can use 31 whatever month they search.
    const int start[6] = {2024, 5, day, 10, 0, 0};
    const int stop[6] = {2024, 5, day, 10, 30, 0};
    for (int i = 0; i < 6; ++i) {
        bytes.replace(100 + 4 * i, 4, le32(uint32_t(start[i])));
        bytes.replace(124 + 4 * i, 4, le32(uint32_t(stop[i])));
    }
    bytes.replace(148, 4, le32(size));
    bytes[185] = char(fileType);
    HikFindRecord record;
    std::memcpy(&record, bytes.constData(), sizeof(record));
    return record;
}

// A logged-in connection of a device with the given channels; alarm channel
// and message callback set up by the fake.
struct Device
{
    explicit Device(const HikDeviceInfo &info, int32_t loginId = 7)
    {
        connection = hikCreateConnection();
        const QByteArray request = R"({"ip or id":"127.0.0.1","media port":8000,"user":"admin","password":"pw"})";
        LoginCallRecord call{connection, request.constData(), statusCallback, messageCallback, nullptr, this};
        // The login call starts the login, and its outcome comes with the separate result
        // delivered next. That result gives the connection its login id, 7 unless a test passes
        // another.
        hikLogin(&call);
        fakehcnetsdk::deliverLoginResult(loginId, 1, info);
        char buffer[512];
        hikGetDeviceInfo(connection, buffer, sizeof(buffer));
        // The login itself reports a status, so the lists are emptied here and a test finds just
        // what its own calls caused.
        received().clear();
    }
    // Destroying the connection also ends what was opened on it, which is why many tests leave a
    // preview or a search open when they return.
    ~Device() { hikDestroyConnection(connection); }

    void *connection = nullptr;
};

// Searches take the channel as text, while previews and playbacks take a number. Index 4 on a
// device with 4 analog channels is the first IP channel, device channel 33.
const QByteArray searchDay = R"({"channel":"4","record type":8,"stream type":"main stream",
                                 "begin time":"2024-05-01 00:00:00","end time":"2024-05-01 23:59:59"})";

} // namespace hiktest

using namespace hiktest;

class tst_HikAdapter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and around each of its data rows,
    // so rows share neither recorded calls nor received reports.
    void init();
    void cleanup();

    void channelNumbering_data();
    void channelNumbering();
    void loginStatus_data();
    void loginStatus();
    void loginBlockTextsCutToFit();
    void loginResultAfterLogoutChangesNothing();
    void destroyDuringLoginLeavesNoEntry();
    void destroyLogsOutAndEndsInstances();
    void deletionsWhileAlarmsArrive();
    void deviceInfo_data();
    void deviceInfo();

    void alarmRouting_data();
    void alarmRouting();
    void diskAlarmsAreHddStatusReports();
    void channelStatusReport();

    void ptzControl_data();
    void ptzControl();
    void ptzRefusedForWantOfTheRight();
    void previewStreamChoice_data();
    void previewStreamChoice();

    void monthSearchLastDay_data();
    void monthSearchLastDay();
    void monthSearchByDistribution();
    void daySearch();
    void daySearchRefusesShortTimeTexts_data();
    void daySearchRefusesShortTimeTexts();
    void downloadProgress_data();
    void downloadProgress();
    void downloadOfClosedSearchIsNull();

    void remoteSpeedSteps_data();
    void remoteSpeedSteps();
    void remoteSpeedChangesDirection();
    void remoteVolume_data();
    void remoteVolume();
    void remoteSeekKeepsSpeedAndSound_data();
    void remoteSeekKeepsSpeedAndSound();
    void remoteEndsReachThePage();

    void localSpeedCalls_data();
    void localSpeedCalls();
    void localListOfUnopenableFilesIsNull();
    void localListFileEnds();
    void localSeekAcrossFiles();
    void fileTimeRange();

private:
    // The pause function in force before the test, kept so that cleanup can put it back.
    hikpause::Pause m_previousPause;
    // Lengths in milliseconds of the play retry pauses the adapter asked for. They are recorded,
    // not slept.
    QList<int> m_pauses;
};

void tst_HikAdapter::init()
{
    fakehcnetsdk::reset();
    received().clear();
    m_pauses.clear();
    // The replacement returns at once, so loops that pause between tries run without delay and a
    // test can check the lengths they asked for. Pauses of another kind, such as those between
    // search steps, are passed over here.
    m_previousPause = hikpause::setPause([this](hikpause::Kind kind, int milliseconds) {
        if (kind == hikpause::Kind::PlayRetry)
            m_pauses.append(milliseconds);
    });
    // Downloads poll their position on a thread of their own. One millisecond instead of 200 lets
    // a whole list of positions pass quickly.
    hik_download_record::setPollInterval(1);
}

void tst_HikAdapter::cleanup()
{
    // The function being replaced may refer to the fixture or, after daySearch, to a local
    // variable of that test. It has to go before anything else can ask for a pause.
    hikpause::setPause(m_previousPause);
    hik_download_record::setPollInterval(200);
}

// ---------------------------------------------------------------------------
// Login, channels, device information

void tst_HikAdapter::channelNumbering_data()
{
    // Requests count channels from 0, analog first, while the library uses device numbers. An
    // index below the analog count gives first analog + index. Otherwise it gives first digital +
    // index - analog count. With 4 + 8 channels, index 3 gives 1 + 3 = 4 and index 11 gives 33 +
    // 11 - 4 = 40.
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("ip");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("channel");
    QTest::newRow("NVR 4+8, first analog") << 4 << 8 << 0 << 1;
    QTest::newRow("NVR 4+8, last analog") << 4 << 8 << 3 << 4;
    QTest::newRow("NVR 4+8, first IP plays 33") << 4 << 8 << 4 << 33;
    QTest::newRow("NVR 4+8, last IP") << 4 << 8 << 11 << 40;
    QTest::newRow("IP only") << 0 << 16 << 2 << 35;
    QTest::newRow("analog only") << 8 << 0 << 5 << 6;
}

void tst_HikAdapter::channelNumbering()
{
    QFETCH(int, analog);
    QFETCH(int, ip);
    QFETCH(int, index);
    QFETCH(int, channel);
    Device device(hiktest::device(analog, ip));
    void *preview = nullptr;
    const QByteArray request = QStringLiteral(R"({"channel":%1,"stream type":"main stream"})").arg(index).toUtf8();
    PreviewOpenRecord record{};
    record.connection = device.connection;
    record.request = request.constData();
    preview = hikOpenPreview(&record);
    QVERIFY(preview);
    const auto plays = fakehcnetsdk::callsOf("NET_DVR_RealPlay_V40");
    QCOMPARE(plays.size(), 1);
    // The first four bytes of the play record hold the device channel, so this reads what was
    // really handed to the library and not what the adapter reports.
    QCOMPARE(int(le32At(plays.first().record, 0)), channel);
}

void tst_HikAdapter::loginStatus_data()
{
    // The error number counts just when the result is 0. Errors 7 and 8 share one text, and 3
    // stands for the numbers that have no text of their own, which end up as "connect closed".
    QTest::addColumn<uint>("result");
    QTest::addColumn<uint>("lastError");
    QTest::addColumn<QString>("status");
    QTest::newRow("success") << 1u << 0u << "success";
    QTest::newRow("wrong password") << 0u << 1u << "password error";
    QTest::newRow("no login right") << 0u << 2u << "login no right";
    QTest::newRow("busy device") << 0u << 5u << "over max user";
    QTest::newRow("login type") << 0u << 6u << "not support login type";
    QTest::newRow("refused connection") << 0u << 7u << "connect fail";
    QTest::newRow("send failed") << 0u << 8u << "connect fail";
    QTest::newRow("not activated") << 0u << 250u << "need active the device";
    QTest::newRow("any other error") << 0u << 3u << "connect closed";
}

void tst_HikAdapter::loginStatus()
{
    QFETCH(uint, result);
    QFETCH(uint, lastError);
    QFETCH(QString, status);
    void *connection = hikCreateConnection();
    const QByteArray request = R"({"ip or id":"127.0.0.1","media port":27710,"user":"admin","password":"pw"})";
    LoginCallRecord call{connection, request.constData(), statusCallback, messageCallback, nullptr, nullptr};
    // Zero means the request was taken, not that the login worked: that is known once the result
    // is delivered below.
    QCOMPARE(hikLogin(&call), 0);
    fakehcnetsdk::deliverLoginResult(9, result, device(4, 8), lastError);
    QCOMPARE(statuses(), QStringList{status});
    // Only a successful login opens the alarm channel.
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_SetupAlarmChan_V41").size(), result == 1 ? 1 : 0);
    // 12 is the 4 analog plus 8 IP channels of the delivered device information. A failed login
    // must leave the value at 0 although the same information came with it.
    QCOMPARE(hikGetAbilityByte2(connection), result == 1 ? 12 : 0);
    // The library lets go of the login, failed or not, when it is logged out.
    QCOMPARE(hikLogout(connection), 0);
    const auto logouts = fakehcnetsdk::callsOf("NET_DVR_Logout");
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts.first().values.first(), int64_t(9));
    hikDestroyConnection(connection);
    // The count is still one after the connection is destroyed: an explicit logout clears the
    // login, so the destructor must not log out the same id again.
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_Logout").size(), 1);
}

void tst_HikAdapter::loginBlockTextsCutToFit()
{
    void *connection = hikCreateConnection();
    // Each text is longer than its field can hold. The user name is the edge case: 64 characters
    // fill the 64-byte field exactly and leave no room for the closing zero.
    const QByteArray address(200, 'a');
    const QByteArray user(64, 'u');
    const QByteArray password(100, 'p');
    const QByteArray request = QJsonDocument(QJsonObject{{"ip or id", QString(address)}, {"media port", 27710},
                                                         {"user", QString(user)}, {"password", QString(password)}})
                                   .toJson();
    LoginCallRecord call{connection, request.constData(), statusCallback, messageCallback, nullptr, nullptr};
    QCOMPARE(hikLogin(&call), 0);
    const QByteArray block = fakehcnetsdk::callsOf("NET_DVR_Login_V40").first().record;
    // The address field is 129 bytes, 128 characters and a zero. The user and password fields keep
    // 63 characters and a zero, so the library finds the end of each text inside its field.
    QCOMPARE(block.mid(0, 129), address.left(128) + '\0');
    // The port is stored low byte first: 27710 is 0x6C3E, so byte 130 holds 3E and byte 131 holds
    // 6C.
    QCOMPARE(uint(uint8_t(block[130]) | uint8_t(block[131]) << 8), 27710u);
    QCOMPARE(block.mid(132, 64), user.left(63) + '\0');
    QCOMPARE(block.mid(196, 64), password.left(63) + '\0');
    QCOMPARE(le32At(block, 280), 1u);

    // A value of the wrong JSON kind counts as missing and is not converted. The port given as the
    // text "8000" therefore stays 0, and the login is still sent.
    const QByteArray wrongKinds = R"({"ip or id":5,"media port":"8000","user":["x"],"password":{}})";
    LoginCallRecord wrong{connection, wrongKinds.constData(), statusCallback, messageCallback, nullptr, nullptr};
    QCOMPARE(hikLogin(&wrong), 0);
    const QByteArray empty = fakehcnetsdk::callsOf("NET_DVR_Login_V40").last().record;
    // Address, port, user and password end at byte 260, so this range covers them fully. It also
    // shows that nothing is left from the longer texts of the call before.
    QCOMPARE(empty.mid(0, 264), QByteArray(264, '\0'));

    LoginCallRecord unparsable{connection, "{", statusCallback, messageCallback, nullptr, nullptr};
    // A request that does not parse gives -3 and a null call record gives -4, so a caller can tell
    // the two apart.
    QCOMPARE(hikLogin(&unparsable), -3);
    QCOMPARE(hikLogin(nullptr), -4);
    hikDestroyConnection(connection);
}

void tst_HikAdapter::loginResultAfterLogoutChangesNothing()
{
    // The library's login call answers with id 9 before any result arrives. The adapter has to
    // remember that id, or it could not end a login that is still pending.
    fakehcnetsdk::setResult("NET_DVR_Login_V40", 9);
    void *connection = hikCreateConnection();
    const QByteArray request = R"({"ip or id":"127.0.0.1","media port":27710,"user":"admin","password":"pw"})";
    LoginCallRecord call{connection, request.constData(), statusCallback, messageCallback, nullptr, nullptr};
    hikLogin(&call);
    QCOMPARE(hikLogout(connection), 0);
    // The late result reports success, yet it must not bring the session back: no status, no alarm
    // channel and no channel count may follow from it.
    fakehcnetsdk::deliverLoginResult(9, 1, device(4, 8));
    QVERIFY(statuses().isEmpty());
    // The pending login was ended by the id its call answered.
    const auto logouts = fakehcnetsdk::callsOf("NET_DVR_Logout");
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts.first().values.first(), int64_t(9));
    QCOMPARE(hikGetAbilityByte2(connection), 0);
    QVERIFY(fakehcnetsdk::callsOf("NET_DVR_SetupAlarmChan_V41").isEmpty());
    hikDestroyConnection(connection);
}

void tst_HikAdapter::destroyDuringLoginLeavesNoEntry()
{
    void *connection = hikCreateConnection();
    const QByteArray request = R"({"ip or id":"127.0.0.1","media port":27710,"user":"admin","password":"pw"})";
    LoginCallRecord call{connection, request.constData(), statusCallback, messageCallback, nullptr, nullptr};
    hikLogin(&call);
    {
        // The registry is read under its own lock. The guard ends with its block, before the
        // connection is destroyed, so the test never holds the lock across an adapter call.
        const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
        // The entry exists while the login is still pending, since the result has to find its
        // session through it. The cast gives both sides of the comparison the same type.
        QCOMPARE(hik_login_registry::entries().size(), std::size_t(1));
    }
    hikDestroyConnection(connection);
    {
        const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
        QVERIFY(hik_login_registry::entries().empty());
    }
    // The late result names the freed session: it is dropped untouched.
    fakehcnetsdk::deliverLoginResult(9, 1, device(4, 8));
    QVERIFY(statuses().isEmpty());
}

void tst_HikAdapter::destroyLogsOutAndEndsInstances()
{
    // Created on the heap so that the test decides when the connection is destroyed and can look
    // at the recorded calls afterwards.
    auto *device = new Device(hiktest::device(4, 8), 11);
    PreviewOpenRecord record{};
    record.connection = device->connection;
    record.request = R"({"channel":0,"stream type":"main stream"})";
    QVERIFY(hikOpenPreview(&record));
    delete device;
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_StopRealPlay").size(), 1);
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_CloseAlarmChan_V30").size(), 1);
    const auto logouts = fakehcnetsdk::callsOf("NET_DVR_Logout");
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts.first().values.first(), int64_t(11));
    const QByteArrayList names = fakehcnetsdk::functionNames();
    // The preview was started on the login, so it has to be stopped while that login is still
    // valid. The counts above show that both names are present, so neither index is -1.
    QVERIFY(names.indexOf("NET_DVR_StopRealPlay") < names.indexOf("NET_DVR_Logout"));
}

// Connections logged in, out and deleted while the library delivers alarms
// from another thread: no report reaches a session that is gone and no
// registry entry stays (run under the sanitizers).
void tst_HikAdapter::deletionsWhileAlarmsArrive()
{
    // A motion report for channel flag 0. Its content is complete, so a session that is found
    // really builds and sends a report instead of dropping the message early.
    QByteArray motion(268, '\0');
    motion.replace(0, 4, le32(3));
    motion[168] = 1;
    std::atomic<bool> running{true};
    std::atomic<int> delivered{0};
    std::thread library([&] {
        while (running) {
            HikAlarmer alarmer{};
            alarmer.loginIdValid = 1;
            alarmer.loginId = 7;
            // The callback takes a writable buffer, so each turn hands over a fresh copy and
            // leaves the pattern unchanged.
            QByteArray bytes = motion;
            // The adapter's callback is called directly from this thread, so it can meet a login,
            // a logout or a destruction at any point.
            hik_message_callback(0x4000, &alarmer, bytes.data(), uint32_t(bytes.size()), nullptr);
            ++delivered;
            std::this_thread::yield();
        }
    });
    const QByteArray request = R"({"ip or id":"127.0.0.1","media port":27710,"user":"admin","password":"pw"})";
    // The two conditions mix four courses: round 0 logs in and out, round 1 is destroyed while its
    // login is pending, round 2 is destroyed while logged in, and round 3 logs out of a pending
    // login. The pattern repeats every six rounds.
    for (int i = 0; i < 40; ++i) {
        void *connection = hikCreateConnection();
        LoginCallRecord call{connection, request.constData(), statusCallback, messageCallback, nullptr, nullptr};
        hikLogin(&call);
        if (i % 2 == 0)
            fakehcnetsdk::deliverLoginResult(7, 1, device(4, 8));
        if (i % 3 == 0)
            hikLogout(connection);
        hikDestroyConnection(connection);
    }
    // The forty rounds may be over before the other thread has had a turn. Waiting for one
    // delivery keeps the test from passing without any alarm.
    QTRY_VERIFY(delivered > 0);
    running = false;
    // The registry is checked after the join, when no callback can still be using it.
    library.join();
    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    QVERIFY(hik_login_registry::entries().empty());
}

void tst_HikAdapter::deviceInfo_data()
{
    // The channel counts alone decide the type: IP channels without analog make an NVR, both kinds
    // a hybrid, one analog channel without IP an IPC, and several analog channels without IP a
    // DVR.
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("ip");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("NVR") << 0 << 16 << "NVR" << 3;
    QTest::newRow("IPC") << 1 << 0 << "IPC" << 4;
    QTest::newRow("hybrid DVR") << 4 << 8 << "HYDVR" << 6;
    QTest::newRow("DVR") << 8 << 0 << "DVR" << 0;
}

void tst_HikAdapter::deviceInfo()
{
    QFETCH(int, analog);
    QFETCH(int, ip);
    QFETCH(QString, type);
    QFETCH(int, kind);
    Device device(hiktest::device(analog, ip));
    char buffer[512];
    QCOMPARE(hikGetDeviceInfo(device.connection, buffer, sizeof(buffer)), 0);
    const QJsonObject info = objectOf(buffer);
    QCOMPARE(info.value("device type").toString(), type);
    // The channel number is the sum, 4 + 8 = 12 for the hybrid row. The alarm counts below come
    // from bytes 48 and 49 of the login result.
    QCOMPARE(info.value("ChannelNum").toInt(), analog + ip);
    QCOMPARE(info.value("AnalogChNum").toInt(), analog);
    QCOMPARE(info.value("AlarmInNum").toInt(), 2);
    QCOMPARE(info.value("AlarmOutNum").toInt(), 1);
    QCOMPARE(hikGetDeviceKind(device.connection), kind);
    QCOMPARE(hikGetAbilityByte(device.connection), analog);

    const int length = int(std::strlen(buffer));
    // The buffer must hold the text and its closing zero. A size equal to the text's length is one
    // byte short and gives -6, and one byte more is enough.
    QCOMPARE(hikGetDeviceInfo(device.connection, buffer, length), -6);
    QCOMPARE(hikGetDeviceInfo(device.connection, buffer, length + 1), 0);
    QCOMPARE(hikGetDeviceInfo(nullptr, buffer, sizeof(buffer)), -4);
    // The kind uses -1 for a null connection because 0 is a valid answer, the one for a DVR.
    QCOMPARE(hikGetDeviceKind(nullptr), -1);
}

// ---------------------------------------------------------------------------
// Reports

void tst_HikAdapter::alarmRouting_data()
{
    // A row with an empty channel list expects that no report is sent at all. This differs from an
    // empty type, where a report is sent without a name.
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("loginId");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<int>>("channels");

    // 0x4000: alarm type at 0, output flags (bytes) at 8, channel flags (bytes) at 168.
    QByteArray motion(268, '\0');
    motion.replace(0, 4, le32(3));
    // Flags are numbered by device position and reports by the program's index. Flag 1 stays index
    // 1. Flag 32 is device channel 33, the first IP channel, which follows the 4 analog ones as
    // index 4.
    motion[168 + 1] = 1;
    motion[168 + 32] = 1;
    QTest::newRow("motion on channels 1 and the first IP") << 0x4000 << 7 << true << motion << "MsgMotionAlarm"
                                                           << QList<int>{1, 4};
    // The 64 added bytes are all 1. If the adapter read flags past its 268-byte record, more
    // channels would show up in the report.
    QByteArray longer = motion + QByteArray(64, '\1');
    QTest::newRow("longer buffer cut to its record") << 0x4000 << 7 << true << longer << "MsgMotionAlarm"
                                                     << QList<int>{1, 4};
    // 170 bytes reach just past the flags at 168 and 169. Flag 1 is still there, while flag 32 at
    // byte 200 is cut off and must read as zero.
    QTest::newRow("short buffer padded") << 0x4000 << 7 << true << motion.left(170) << "MsgMotionAlarm"
                                         << QList<int>{1};
    QByteArray io(268, '\0');
    // Alarm type 0 is read from the flags at 8 instead of those at 168, so byte 10 gives number 2.
    io[8 + 2] = 1;
    QTest::newRow("I/O over the output flags") << 0x4000 << 7 << true << io << "MsgIOAlarm" << QList<int>{2};
    QByteArray other(268, '\0');
    other.replace(0, 4, le32(7));
    other[168] = 1;
    QTest::newRow("unknown type has no name") << 0x4000 << 7 << true << other << "" << QList<int>{0};
    // 0x1100: 32-bit flags; channel flags at 88.
    QByteArray loss(216, '\0');
    // Flags are four bytes wide here, so flag 3 lies at 88 + 12 = 100 and flag 5 at 88 + 20 = 108.
    // The second holds 2, which does not count as set, because the value must be exactly 1.
    loss.replace(0, 4, le32(2));
    loss.replace(88 + 4 * 3, 4, le32(1));
    loss.replace(88 + 4 * 5, 4, le32(2));
    QTest::newRow("video loss, 32-bit flags equal to 1") << 0x1100 << 7 << true << loss << "MsgVLossAlarm"
                                                         << QList<int>{3};
    // These rows reach no session or carry nothing to report. The message must be dropped
    // silently, without even an empty list being sent.
    QTest::newRow("no valid login id") << 0x4000 << 7 << false << motion << "" << QList<int>();
    QTest::newRow("login id of no session") << 0x4000 << 8 << true << motion << "" << QList<int>();
    QTest::newRow("no flag set") << 0x4000 << 7 << true << QByteArray(268, '\0') << "" << QList<int>();
    QTest::newRow("other command") << 0x1200 << 7 << true << motion << "" << QList<int>();
}

void tst_HikAdapter::alarmRouting()
{
    QFETCH(int, command);
    QFETCH(int, loginId);
    QFETCH(bool, valid);
    QFETCH(QByteArray, buffer);
    QFETCH(QString, type);
    QFETCH(QList<int>, channels);
    Device device(hiktest::device(4, 8), 7);
    fakehcnetsdk::deliverMessage(command, loginId, valid, buffer);
    const auto sent = messages();
    if (channels.isEmpty()) {
        QVERIFY(sent.isEmpty());
        return;
    }
    // One message carries one report, whose array has an entry for each flagged channel in rising
    // order.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first, type);
    const QJsonArray report = arrayOf(sent.first().second);
    QCOMPARE(report.size(), channels.size());
    for (int i = 0; i < channels.size(); ++i) {
        const QJsonObject entry = report.at(i).toObject();
        QCOMPARE(entry.value("Channel").toInt(), channels.at(i));
        QCOMPARE(entry.value("Status").toInt(), 1);
        // The time varies from run to run, so the test checks its format and not its value: month,
        // day and year, then a 24-hour time.
        QVERIFY(QDateTime::fromString(entry.value("AlarmTime").toString(), "MM-dd-yyyy HH:mm:ss").isValid());
    }
}

void tst_HikAdapter::diskAlarmsAreHddStatusReports()
{
    Device device(hiktest::device(4, 8), 7);
    // 0x4000, alarm type 4 (unformatted), disk flags (bytes) at 232.
    QByteArray disks(268, '\0');
    disks.replace(0, 4, le32(4));
    // The flags at 264 and 232 are disks 32 and 0. Disk numbers are passed on as they stand,
    // without the conversion that channel flags go through.
    disks[232 + 0] = 1;
    disks[232 + 32] = 1;
    fakehcnetsdk::deliverMessage(0x4000, 7, true, disks);
    // 0x1100, alarm type 1 (full), 32-bit disk flags at 152.
    QByteArray full(216, '\0');
    full.replace(0, 4, le32(1));
    full.replace(152 + 4 * 2, 4, le32(1));
    fakehcnetsdk::deliverMessage(0x1100, 7, true, full);

    const auto sent = messages();
    QCOMPARE(sent.size(), 3);
    // Pairs of status and disk number. Alarm type 4 is reported as status 2 and type 1 as status
    // 4. Unlike channel alarms, which share one array, each flagged disk gets a message of its
    // own: two from the first alarm, one from the second.
    const QList<QPair<int, int>> expected{{2, 0}, {2, 32}, {4, 2}};
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent.at(i).first, QStringLiteral("MsgHddStatusReport"));
        const QJsonObject report = objectOf(sent.at(i).second);
        QCOMPARE(report.value("HddStatus").toInt(), expected.at(i).first);
        QCOMPARE(report.value("HddSN").toInt(), expected.at(i).second);
        QVERIFY(QDateTime::fromString(report.value("AlarmTime").toString(), "MM-dd-yyyy HH:mm:ss").isValid());
    }
}

void tst_HikAdapter::channelStatusReport()
{
    // Two analog and two IP channels: device channels 1, 2, 33 and 34, which the report lists as
    // indexes 0 to 3.
    Device device(hiktest::device(2, 2, 1, 33), 7);
    // 6189 reply: entry k at 404 + 892 k; signal lost at 1, channel number at 888.
    QByteArray output(490264, '\0');
    const auto entry = [&output](int k, uint8_t lost, uint32_t number) {
        output[404 + 892 * k + 1] = char(lost);
        output.replace(404 + 892 * k + 888, 4, le32(number));
    };
    // Entries are matched by the channel number they carry. Channels 1 and 33 have a signal, so
    // indexes 0 and 2 are online, and channel 2 has lost its signal. Number 35 is outside the
    // range, and channel 34 has no entry at all, so index 3 is offline.
    entry(0, 0, 1);
    entry(1, 1, 2);
    entry(2, 0, 33);
    entry(3, 0, 35);    // not below first digital + IP count
    fakehcnetsdk::setConfigOutput(6189, output);

    // Command 611 makes the adapter query the device and report the channel states. The library
    // message delivered after it, which has no content, triggers the same report again, so two
    // equal messages are expected.
    SimpleCommandInput command{0, 611, 0, 0};
    QCOMPARE(hikSendSimpleCommand(device.connection, &command), 0);
    fakehcnetsdk::deliverMessage(20, 7, true, QByteArray());
    const auto sent = messages();
    QCOMPARE(sent.size(), 2);
    for (const auto &message : sent) {
        QCOMPARE(message.first, QStringLiteral("KTSDKChannelStatus"));
        QCOMPARE(arrayOf(message.second),
                 (QJsonArray{QJsonObject{{"online", true}}, QJsonObject{{"online", false}},
                             QJsonObject{{"online", true}}, QJsonObject{{"online", false}}}));
    }
    const auto query = fakehcnetsdk::callsOf("NET_DVR_GetDeviceConfig").first();
    // The last two values are the sizes of the query and of the reply buffer. The query also
    // begins with its own size, 2252, as the next check shows.
    QCOMPARE(query.values, (QVector<int64_t>{7, 6189, 1, 2252, 490264}));
    QCOMPARE(le32At(query.record, 0), 2252u);

    SimpleCommandInput other{0, 610, 0, 0};
    QCOMPARE(hikSendSimpleCommand(device.connection, &other), -1);
    // With the device query failing, the command that worked above has to return -1 and not report
    // states it never read.
    fakehcnetsdk::setResult("NET_DVR_GetDeviceConfig", 0);
    QCOMPARE(hikSendSimpleCommand(device.connection, &command), -1);
}

// ---------------------------------------------------------------------------
// PTZ and preview

void tst_HikAdapter::ptzControl_data()
{
    // The values expected for a speed call are login id, device channel, library command, stop
    // flag and speed. The stop flag is 0 for "start" or a missing flag and 1 for "stop". The
    // speeds fit 1 + speed * 6 / 100 in whole numbers: 20 gives 2, 49 gives 3 and 100 gives 7.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArrayList>("functions");
    QTest::addColumn<QVector<int64_t>>("lastValues");
    // 4 analog channels (device channels 1 to 4), then 8 IP channels (33 on);
    // the panel's speed 0 to 100 becomes the library's 1 to 7.
    QTest::newRow("IP channel, up, start") << QByteArray(R"({"channel":4,"ptz type":"normal","operation":"up","flag":"start","speed":20})")
                               << 0 << QByteArrayList{"NET_DVR_PTZControlWithSpeed_Other"}
                               << QVector<int64_t>{7, 33, 21, 0, 2};
    QTest::newRow("IP channel, up, stop") << QByteArray(R"({"channel":4,"ptz type":"normal","operation":"up","flag":"stop","speed":6})")
                              << 0 << QByteArrayList{"NET_DVR_PTZControlWithSpeed_Other"}
                              << QVector<int64_t>{7, 33, 21, 1, 1};
    QTest::newRow("zoom in without flag") << QByteArray(R"({"channel":1,"ptz type":"normal","operation":"zoom in","speed":49})")
                                          << 0 << QByteArrayList{"NET_DVR_PTZControlWithSpeed_Other"}
                                          << QVector<int64_t>{7, 2, 11, 0, 3};
    QTest::newRow("full speed on the last IP channel")
        << QByteArray(R"({"channel":11,"ptz type":"normal","operation":"iris open","flag":"start","speed":100})") << 0
        << QByteArrayList{"NET_DVR_PTZControlWithSpeed_Other"} << QVector<int64_t>{7, 40, 15, 0, 7};
    // Twelve channels have the indexes 0 to 11, so 12 is the first one refused. It gives -1
    // without any library call.
    QTest::newRow("channel the device lacks") << QByteArray(R"({"channel":12,"ptz type":"normal","operation":"up"})")
                                              << -1 << QByteArrayList() << QVector<int64_t>();
    // -12 tells the caller that the operation is not offered, as opposed to -1 for a call that
    // could not be carried out.
    QTest::newRow("unknown operation is not offered") << QByteArray(R"({"channel":1,"ptz type":"normal","operation":"spin"})")
                                       << -12 << QByteArrayList() << QVector<int64_t>();
    // The page counts its preset rows from 0 and the library counts presets from 1, so row 3
    // becomes preset 4. Channel index 2 likewise becomes device channel 3.
    QTest::newRow("preset set of row 3 is preset 4") << QByteArray(R"({"channel":2,"ptz type":"preset","operation":"set","index":3})")
                                          << 0 << QByteArrayList{"NET_DVR_PTZPreset_Other"}
                                          << QVector<int64_t>{7, 3, 8, 4};
    // Calling a preset also adds it to cruise route 1, as a second library call. The values
    // checked are those of that second call, and its last two both carry the preset number 4.
    QTest::newRow("preset call joins cruise 1") << QByteArray(R"({"channel":2,"ptz type":"preset","operation":"call","index":3})")
                                                << 0 << QByteArrayList{"NET_DVR_PTZPreset_Other", "NET_DVR_PTZCruise_Other"}
                                                << QVector<int64_t>{7, 3, 30, 1, 4, 4};
    QTest::newRow("preset clear leaves cruise 1") << QByteArray(R"({"channel":2,"ptz type":"preset","operation":"clear","index":3})")
                                                  << 0 << QByteArrayList{"NET_DVR_PTZPreset_Other", "NET_DVR_PTZCruise_Other"}
                                                  << QVector<int64_t>{7, 3, 33, 1, 4, 4};
    // Row 254 is preset 255, the highest one accepted. The next row would be preset 256 and is
    // refused before any library call.
    QTest::newRow("last preset row") << QByteArray(R"({"channel":0,"ptz type":"preset","operation":"call","index":254})")
                                     << 0 << QByteArrayList{"NET_DVR_PTZPreset_Other", "NET_DVR_PTZCruise_Other"}
                                     << QVector<int64_t>{7, 1, 30, 1, 255, 255};
    QTest::newRow("preset row beyond 255") << QByteArray(R"({"channel":0,"ptz type":"preset","operation":"call","index":255})")
                                           << -1 << QByteArrayList() << QVector<int64_t>();
    QTest::newRow("cruise start runs route 1") << QByteArray(R"({"channel":0,"ptz type":"cruise","flag":"start","no":1})")
                                               << 0 << QByteArrayList{"NET_DVR_PTZCruise_Other"}
                                               << QVector<int64_t>{7, 1, 37, 1, 0, 0};
    QTest::newRow("cruise stop") << QByteArray(R"({"channel":0,"ptz type":"cruise","flag":"stop","no":1})")
                                 << 0 << QByteArrayList{"NET_DVR_PTZCruise_Other"} << QVector<int64_t>{7, 1, 38, 1, 0, 0};
    QTest::newRow("other ptz type") << QByteArray(R"({"channel":2,"ptz type":"lens"})") << -12 << QByteArrayList()
                                    << QVector<int64_t>();
    // 2147483648 is one more than a signed 32-bit integer can hold. It has to be refused, not
    // wrapped to some other channel.
    QTest::newRow("channel beyond 31 bits") << QByteArray(R"({"channel":2147483648,"ptz type":"normal","operation":"up"})")
                                            << -1 << QByteArrayList() << QVector<int64_t>();
    // The text "2" is not converted to a number. The channel falls back to index 0, device channel
    // 1, where a conversion would have given device channel 3.
    QTest::newRow("channel of the wrong kind reads as missing")
        << QByteArray(R"({"channel":"2","ptz type":"normal","operation":"up","speed":7})") << 0
        << QByteArrayList{"NET_DVR_PTZControlWithSpeed_Other"} << QVector<int64_t>{7, 1, 21, 0, 1};
    QTest::newRow("negative channel is beyond 31 bits") << QByteArray(R"({"channel":-1,"ptz type":"normal","operation":"up"})")
                                                        << -1 << QByteArrayList() << QVector<int64_t>();
    QTest::newRow("unparsable") << QByteArray("{") << -3 << QByteArrayList() << QVector<int64_t>();
}

void tst_HikAdapter::ptzControl()
{
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(QByteArrayList, functions);
    QFETCH(QVector<int64_t>, lastValues);
    Device device(hiktest::device(4, 8), 7);
    // Removes the calls made by the login, so the list of function names holds just what the
    // control request caused. The adapter's own session is not affected.
    fakehcnetsdk::reset();
    QCOMPARE(hikPtzControl(device.connection, request.constData()), result);
    QCOMPARE(fakehcnetsdk::functionNames(), functions);
    // Only the last call's values are compared. For the rows with two functions that is the cruise
    // call.
    if (!functions.isEmpty())
        QCOMPARE(fakehcnetsdk::calls().last().values, lastValues);
}

void tst_HikAdapter::ptzRefusedForWantOfTheRight()
{
    Device device(hiktest::device(4, 8), 7);
    fakehcnetsdk::reset();
    fakehcnetsdk::setResult("NET_DVR_PTZControlWithSpeed_Other", 0);
    // The failed call alone does not say why it failed: the library's last error decides. A
    // missing right becomes -18 so the page can name it, while another error stays at -1.
    fakehcnetsdk::setLastError(HIK_ERROR_NO_RIGHT);
    QCOMPARE(hikPtzControl(device.connection, R"({"channel":0,"ptz type":"normal","operation":"up","flag":"start"})"), -18);
    fakehcnetsdk::setLastError(HIK_ERROR_NOT_SUPPORTED);
    QCOMPARE(hikPtzControl(device.connection, R"({"channel":0,"ptz type":"normal","operation":"up","flag":"start"})"), -1);
}

void tst_HikAdapter::previewStreamChoice_data()
{
    // Play mode 4096 picks the stream by what the device can do and overrides the requested type.
    // The first row asks for the main stream and gets the sub-stream, the second asks for the
    // sub-stream and gets the main one. Without that mode, a sub-stream the IP channel lacks
    // refuses the preview.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("ability");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("stream");
    QTest::addColumn<bool>("asked");
    const QByteArray withSub = QByteArray(64, 'x') + "<recordPlanAbility opt=\"substream\"/>";
    // Index 6 of 4 analog + 8 IP channels is device channel 35.
    QTest::newRow("play mode 4096 with a sub-stream")
        << QByteArray(R"({"channel":6,"stream type":"main stream","play mode":4096})") << withSub << true << 1 << true;
    QTest::newRow("play mode 4096 without one")
        << QByteArray(R"({"channel":6,"stream type":"sub stream","play mode":4096})") << QByteArray("<none/>") << true
        << 0 << true;
    QTest::newRow("sub stream an IP channel lacks")
        << QByteArray(R"({"channel":6,"stream type":"sub stream"})") << QByteArray("<none/>") << false << 0 << true;
    // Analog channels are taken to have a sub-stream, so the device is not asked. The mobile
    // stream is refused without a question too.
    QTest::newRow("analog sub stream needs no ability")
        << QByteArray(R"({"channel":1,"stream type":"sub stream"})") << QByteArray() << true << 1 << false;
    QTest::newRow("mobile stream") << QByteArray(R"({"channel":1,"stream type":"mobile stream"})") << QByteArray()
                                   << false << 0 << false;
}

void tst_HikAdapter::previewStreamChoice()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, ability);
    QFETCH(bool, opened);
    QFETCH(int, stream);
    QFETCH(bool, asked);
    Device device(hiktest::device(4, 8), 7);
    fakehcnetsdk::reset();
    // A reply that fills the whole buffer: the element is found without a NUL.
    QByteArray reply = ability;
    if (!ability.isEmpty())
        reply = QByteArray(2097152 - ability.size(), ' ') + ability;
    fakehcnetsdk::setAbilityReply(reply);
    PreviewOpenRecord record{};
    record.connection = device.connection;
    record.request = request.constData();
    int window = 0;
    record.window = &window;
    void *preview = hikOpenPreview(&record);
    QCOMPARE(preview != nullptr, opened);
    const auto abilities = fakehcnetsdk::callsOf("NET_DVR_GetDeviceAbility");
    QCOMPARE(!abilities.isEmpty(), asked);
    if (asked)
        QVERIFY(abilities.first().texts.first().contains("<channelNO>35</channelNO>"));
    const auto plays = fakehcnetsdk::callsOf("NET_DVR_RealPlay_V40");
    QCOMPARE(plays.size(), opened ? 1 : 0);
    if (!opened)
        return;
    // The stream number lies right after the channel in the play record: 0 for the main stream and
    // 1 for the sub-stream.
    QCOMPARE(int(le32At(plays.first().record, 4)), stream);
    QCOMPARE(int(le32At(plays.first().record, 68)), 4);
    // Sound twice: one library call.
    auto *instance = static_cast<hik_base_instance *>(preview);
    QCOMPARE(instance->open_sound(), 0);
    QCOMPARE(instance->open_sound(), 0);
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_OpenSound").size(), 1);
    // Asking for the stream that already plays succeeds without opening it again, so the count of
    // play calls stays at one. The condition turns the expected stream number back into its
    // request text.
    QCOMPARE(instance->start_stream(stream == 1 ? R"({"stream type":"sub stream"})" : R"({"stream type":"main stream"})"), 0);
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_RealPlay_V40").size(), 1);
}

// ---------------------------------------------------------------------------
// Record search and download

void tst_HikAdapter::monthSearchLastDay_data()
{
    // The rows cover the leap year rule: 2100 is divisible by 100 but not by 400 and has 28 days
    // in February, while 2000 has 29. The month is accepted with or without a leading zero.
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("lastDay");
    QTest::newRow("February 2024") << "2024-2" << 29;
    QTest::newRow("February 2100") << "2100-02" << 28;
    QTest::newRow("February 2000") << "2000-2" << 29;
    QTest::newRow("April 2023") << "2023-4" << 30;
}

void tst_HikAdapter::monthSearchLastDay()
{
    QFETCH(QString, month);
    QFETCH(int, lastDay);
    Device device(hiktest::device(1, 0), 7);    // an IPC searches its files
    // Day 31 is reported even for a February search, because the reported day comes from the
    // file's record and not from the month asked for.
    fakehcnetsdk::queueFoundFiles({foundFile("a", 1, 10, 0), foundFile("b", 31, 10, 0)});
    const QByteArray request = QStringLiteral(R"({"channel":0,"time":"%1"})").arg(month).toUtf8();
    void *search = hikSearchRecordByMonth(device.connection, request.constData(), textCallback, nullptr);
    QVERIFY(search);
    const QByteArray condition = fakehcnetsdk::callsOf("NET_DVR_FindFile_V40").first().record;
    // The search condition holds its start time at 48 and its stop time at 72, each as six 32-bit
    // values. The day is 8 bytes in, the hour 12 and the second 20, so the range runs to 23:59:59
    // of the last day.
    QCOMPARE(int(le32At(condition, 48 + 8)), 1);
    QCOMPARE(int(le32At(condition, 72 + 8)), lastDay);
    QCOMPARE(int(le32At(condition, 72 + 12)), 23);
    QCOMPARE(int(le32At(condition, 72 + 20)), 59);
    // Two files and the closing null make three reports.
    QCOMPARE(texts().size(), 3);
    QCOMPARE(objectOf(texts().at(0)).value("day").toInt(), 1);
    QCOMPARE(objectOf(texts().at(1)).value("day").toInt(), 31);
    QCOMPARE(texts().last(), QByteArray("null"));
}

void tst_HikAdapter::monthSearchByDistribution()
{
    Device device(hiktest::device(4, 8), 7);
    QByteArray days(68, '\0');
    // This device answers with one flag byte per day from offset 4 on, so the flag at 4 + 14 is
    // day 15 and the flags of a 31-day month end at 4 + 30.
    days[4 + 0] = 1;
    days[4 + 14] = 1;
    days[4 + 40] = 1;    // beyond day 31: never reported
    fakehcnetsdk::setConfigOutput(6164, days);
    void *search = hikSearchRecordByMonth(device.connection, R"({"channel":"5","time":"2024-05","stream type":"sub stream"})",
                                          textCallback, nullptr);
    QVERIFY(search);
    const auto query = fakehcnetsdk::callsOf("NET_DVR_GetDeviceConfig").last();
    // The month is answered by one configuration query with a 112-byte request and a 68-byte
    // reply, in place of the file search used for an IPC.
    QCOMPARE(query.values, (QVector<int64_t>{7, 6164, 1, 112, 68}));
    QCOMPARE(le32At(query.record, 0), 112u);
    // An inner record starts at 4 and states its own size of 72, so it ends at 76, where the year
    // begins. It carries the device channel: index 5 is 33 + 5 - 4 = 34.
    QCOMPARE(le32At(query.record, 4), 72u);
    QCOMPARE(le32At(query.record, 40), 34u);
    QCOMPARE(uint(uint8_t(query.record[76]) | uint8_t(query.record[77]) << 8), 2024u);
    QCOMPARE(int(query.record[78]), 5);
    QCOMPARE(int(query.record[80]), 1);
    QCOMPARE(texts().size(), 3);
    QCOMPARE(objectOf(texts().at(1)).value("day").toInt(), 15);
    QCOMPARE(texts().last(), QByteArray("null"));
}

void tst_HikAdapter::daySearch()
{
    Device device(hiktest::device(4, 8), 7);
    // "not yet" answers pace the loop, then files, then the end.
    int findPauses = 0;
    // Replaces the function set in init for this test and counts the pauses between search steps.
    // It refers to a local variable, which is fine because cleanup puts the earlier function back
    // before the next test.
    hikpause::setPause([&findPauses](hikpause::Kind kind, int) {
        if (kind == hikpause::Kind::FindNext)
            ++findPauses;
    });
    // 1002 is the "not yet" answer. Each one leads to a pause and another question, so two of them
    // give the two pauses checked below.
    fakehcnetsdk::queueResults("NET_DVR_FindNextFile_V40", {1002, 1002});
    fakehcnetsdk::queueFoundFiles({foundFile("ch04_a", 1, 4096, 13), foundFile("ch04_b", 1, 0x80000000u, 6)});
    void *first = hikSearchRecordByDay(device.connection, searchDay.constData(), textCallback, nullptr);
    QVERIFY(first);
    QCOMPARE(findPauses, 2);
    const QByteArray condition = fakehcnetsdk::callsOf("NET_DVR_FindFile_V40").first().record;
    QCOMPARE(le32At(condition, 0), 33u);    // index 4: the first IP channel
    QCOMPARE(le32At(condition, 4), 13u);    // program type 8: the library's 13
    QCOMPARE(le32At(condition, 72 + 16), 59u);

    const QList<QByteArray> found = texts();
    QCOMPARE(found.size(), 3);
    const QJsonObject a = objectOf(found.at(0));
    const QJsonObject b = objectOf(found.at(1));
    QCOMPARE(a.value("time").toString(), QStringLiteral("2024-05-01 10:00:00 - 2024-05-01 10:30:00"));
    // The library's file type 13 is turned back into the program's 8, the reverse of the
    // conversion made for the search condition.
    QCOMPARE(a.value("type").toDouble(), 8.0);
    QCOMPARE(a.value("size").toInt(), 4096);
    // Type 6 has no counterpart in the program and is reported as the largest unsigned 32-bit
    // value. It is read as a double because it does not fit an int.
    QCOMPARE(b.value("type").toDouble(), 4294967295.0);
    QCOMPARE(b.value("index").toInt(), a.value("index").toInt() + 1);
    QCOMPARE(found.last(), QByteArray("null"));

    received().clear();
    fakehcnetsdk::queueFoundFiles({foundFile("ch04_c", 1, 1, 0)});
    void *second = hikSearchRecordByDay(device.connection, searchDay.constData(), textCallback, nullptr);
    QVERIFY(second);
    // Indexes go on counting over searches and do not start again, so an index names one file even
    // while several searches are open.
    QCOMPARE(objectOf(texts().first()).value("index").toInt(), b.value("index").toInt() + 1);

    received().clear();
    // An answer of 1001 means that nothing was found. The search still counts as opened, and the
    // callback gets the closing null alone.
    fakehcnetsdk::setResult("NET_DVR_FindNextFile_V40", 1001);
    QVERIFY(hikSearchRecordByDay(device.connection, searchDay.constData(), textCallback, nullptr));
    QCOMPARE(texts(), QList<QByteArray>{"null"});
}

void tst_HikAdapter::daySearchRefusesShortTimeTexts_data()
{
    // A time has to be a full date with hours, minutes and seconds. One incomplete or wrongly
    // typed end of the range is enough to refuse the search.
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("begin without seconds")
        << QByteArray(R"({"channel":"0","begin time":"2024-05-01 00:00","end time":"2024-05-01 23:59:59"})");
    QTest::newRow("end without a time")
        << QByteArray(R"({"channel":"0","begin time":"2024-05-01 00:00:00","end time":"2024-05-01"})");
    QTest::newRow("time of the wrong kind")
        << QByteArray(R"({"channel":"0","begin time":20240501,"end time":"2024-05-01 23:59:59"})");
    QTest::newRow("unparsable") << QByteArray(R"({"channel":)");
}

void tst_HikAdapter::daySearchRefusesShortTimeTexts()
{
    QFETCH(QByteArray, request);
    Device device(hiktest::device(4, 8), 7);
    QVERIFY(!hikSearchRecordByDay(device.connection, request.constData(), textCallback, nullptr));
    // The refusal comes before the library is asked, so no search handle is left to close.
    QVERIFY(fakehcnetsdk::callsOf("NET_DVR_FindFile_V40").isEmpty());
}

void tst_HikAdapter::downloadProgress_data()
{
    // Each position is the answer to one poll, and a report is sent only when it changes. In the
    // first row seven polls give 0, 10 and 55 once each, and 100 gives "ok" followed by "close".
    QTest::addColumn<QVector<int32_t>>("positions");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("changes only, then ok and close")
        << QVector<int32_t>{0, 0, 10, 10, 10, 55, 100}
        << QStringList{"0 download percent", "10 download percent", "55 download percent", "100 download ok",
                       "100 download close"};
    // A negative position ends the download with an error, so the 30 behind it never appears in a
    // report.
    QTest::newRow("a failed position ends it") << QVector<int32_t>{20, -1, 30}
                                               << QStringList{"20 download percent", "-1 net error"};
    QTest::newRow("a position above 100") << QVector<int32_t>{101} << QStringList{"101 net error"};
}

void tst_HikAdapter::downloadProgress()
{
    QFETCH(QVector<int32_t>, positions);
    QFETCH(QStringList, reports);
    Device device(hiktest::device(4, 8), 7);
    fakehcnetsdk::queueFoundFiles({foundFile("ch04_a", 1, 4096, 0)});
    QVERIFY(hikSearchRecordByDay(device.connection, searchDay.constData(), textCallback, nullptr));
    // The download names its file by the index the search reported, not by name. The search
    // therefore has to come first, and its index is read before the reports are cleared.
    const int index = objectOf(texts().first()).value("index").toInt();
    received().clear();
    fakehcnetsdk::setDownloadPositions(positions);
    const QByteArray request = QStringLiteral(R"({"index":%1,"file name":"/tmp/x.mp4"})").arg(index).toUtf8();
    void *download = hikDownloadByFile(device.connection, request.constData(), textCallback, nullptr);
    QVERIFY(download);
    const auto get = fakehcnetsdk::callsOf("NET_DVR_GetFileByName");
    QCOMPARE(get.first().texts, (QByteArrayList{"ch04_a", "/tmp/x.mp4"}));
    // The reports come from the download's own thread, so the test waits for their number before
    // it compares their content.
    QTRY_COMPARE(texts().size(), reports.size());
    // The thread ended: nothing more arrives.
    const int polls = fakehcnetsdk::callsOf("NET_DVR_GetDownloadPos").size();
    QTest::qWait(20);
    // With polls one millisecond apart, a thread that still ran would have added to the count
    // during the 20 ms wait.
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_GetDownloadPos").size(), polls);
    QStringList got;
    for (const QByteArray &text : texts()) {
        const QJsonObject progress = objectOf(text);
        got.append(QStringLiteral("%1 %2").arg(progress.value("percent").toInt()).arg(progress.value("status").toString()));
    }
    QCOMPARE(got, reports);
    QCOMPARE(destroy_instance(static_cast<hik_base_instance *>(download)->ownerConnection(),
                              static_cast<hik_base_instance *>(download)),
             0);
    // The thread had already ended by itself, and the instance was destroyed after that. Together
    // the two must close the library's download exactly once.
    QCOMPARE(fakehcnetsdk::callsOf("NET_DVR_StopGetFile").size(), 1);
}

void tst_HikAdapter::downloadOfClosedSearchIsNull()
{
    Device device(hiktest::device(4, 8), 7);
    fakehcnetsdk::queueFoundFiles({foundFile("ch04_a", 1, 4096, 0)});
    void *search = hikSearchRecordByDay(device.connection, searchDay.constData(), textCallback, nullptr);
    QVERIFY(search);
    const int index = objectOf(texts().first()).value("index").toInt();
    const QByteArray request =
        QStringLiteral(R"({"index":%1,"file name":"/tmp/x.mp4","begin time":"2024-05-01 10:00:00",)"
                       R"("end time":"2024-05-01 10:10:00"})")
            .arg(index)
            .toUtf8();
    fakehcnetsdk::setDownloadPositions({5});
    void *byTime = hikDownloadByTime(device.connection, request.constData(), textCallback, nullptr);
    QVERIFY(byTime);
    const QByteArray condition = fakehcnetsdk::callsOf("NET_DVR_GetFileByTime_V40").first().record;
    // The file download takes a name, whereas the download by time sends a condition record. Its
    // stop time starts at 28, with the minute 16 bytes in, so 10 is the minute of 10:10:00.
    QCOMPARE(le32At(condition, 0), 4u);    // the program's index, not converted
    QCOMPARE(le32At(condition, 28 + 16), 10u);
    // The found files belong to the search that listed them. Once it is destroyed, its index leads
    // nowhere and a download by that index returns null.
    destroy_instance(static_cast<hik_base_instance *>(search)->ownerConnection(),
                     static_cast<hik_base_instance *>(search));
    QVERIFY(!hikDownloadByFile(device.connection, request.constData(), textCallback, nullptr));
    // An index given as text is not converted, so this request names no file either.
    QVERIFY(!hikDownloadByFile(device.connection, R"({"index":"1"})", textCallback, nullptr));
}

// ---------------------------------------------------------------------------
// Remote playback

void tst_HikAdapter::remoteSpeedSteps_data()
{
    // From normal or pause, the code is repeated once per doubling: 4 times takes 2 steps, 8 times
    // takes 3 and 16 times takes 4. After a speed in the same direction it is sent once, even from
    // 2 to 16 times slower, so the result depends on the last operation too.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("repetitions");
    QTest::newRow("4 faster from normal") << "4 times faster" << "normal" << 5 << 2;
    QTest::newRow("8 faster after faster") << "8 times faster" << "4 times faster" << 5 << 1;
    QTest::newRow("16 faster from pause") << "16 times faster" << "pause" << 5 << 4;
    QTest::newRow("8 slower after pause") << "8 times slower" << "pause" << 6 << 3;
    QTest::newRow("2 slower after faster") << "2 times slower" << "8 times faster" << 6 << 1;
    QTest::newRow("16 slower after slower") << "16 times slower" << "2 times slower" << 6 << 1;
    QTest::newRow("single frame") << "single frame" << "" << 8 << 1;
    QTest::newRow("pause") << "pause" << "" << 3 << 1;
    QTest::newRow("normal") << "normal" << "4 times faster" << 7 << 1;
}

void tst_HikAdapter::remoteSpeedSteps()
{
    QFETCH(QString, operation);
    QFETCH(QString, last);
    QFETCH(int, code);
    QFETCH(int, repetitions);
    uint32_t gotCode = 0;
    int gotRepetitions = 0;
    QVERIFY(hikRemoteSpeedStep(operation.toStdString(), last.toStdString(), &gotCode, &gotRepetitions));
    QCOMPARE(int(gotCode), code);
    QCOMPARE(gotRepetitions, repetitions);
    // An operation outside the known list is answered with false.
    QVERIFY(!hikRemoteSpeedStep("3 times faster", last.toStdString(), &gotCode, &gotRepetitions));
}

void tst_HikAdapter::remoteSpeedChangesDirection()
{
    Device device(hiktest::device(4, 8), 7);
    PlaybackOpenRecord record{};
    record.connection = device.connection;
    record.request = R"({"channel":4,"stream type":"sub stream","begin time":"2023-05-01 08:00:00",
                         "end time":"2023-05-01 12:00:00"})";
    auto *playback = static_cast<hik_base_instance *>(hikOpenRemotePlayback(&record));
    QVERIFY(playback);
    const QByteArray opened = fakehcnetsdk::callsOf("NET_DVR_PlayBackByTime_V40").first().record;
    // The record begins with its own size. The channel at 40 is the device channel of index 4, the
    // stop time starts at 100 with its hour 12 bytes in, and byte 139 holds the stream, 1 for the
    // sub-stream.
    QCOMPARE(le32At(opened, 0), 168u);
    QCOMPARE(le32At(opened, 40), 33u);
    QCOMPARE(le32At(opened, 100 + 12), 12u);
    QCOMPARE(int(opened[139]), 1);
    fakehcnetsdk::reset();

    const auto controls = [] {
        QList<int> codes;
        for (const auto &call : fakehcnetsdk::callsOf("NET_DVR_PlayBackControl_V40"))
            codes.append(int(call.values.at(1)));
        return codes;
    };
    QCOMPARE(playback->set_speed(R"({"operation type":"4 times faster"})"), 0);
    QCOMPARE(playback->set_speed(R"({"operation type":"8 times faster"})"), 0);
    QCOMPARE(playback->set_speed(R"({"operation type":"2 times slower"})"), 0);
    // 4 times faster sends 5 twice, and 8 times faster adds one more 5. Turning to slower first
    // goes back to normal with 7 and then sends 6 once.
    QCOMPARE(controls(), (QList<int>{5, 5, 5, 7, 6}));
    // The one pause belongs to the change of direction; the two faster steps before it asked for
    // none.
    QCOMPARE(m_pauses, QList<int>{200});
    QCOMPARE(playback->set_speed(R"({"operation type":""})"), 0);
    // An empty operation is accepted without effect, so the number of control calls does not
    // change.
    QCOMPARE(controls().size(), 5);

    // A seek restarts the rest of the opened range with channel and stream.
    fakehcnetsdk::reset();
    QCOMPARE(playback->seek_time("2023-05-01 10:00:00"), 0);
    const QByteArray seek = fakehcnetsdk::callsOf("NET_DVR_PlayBackByTime_V40").first().record;
    // The new start is the time sought, 10 o'clock, while the stop stays at 12 as it was opened.
    QCOMPARE(le32At(seek, 76 + 12), 10u);
    QCOMPARE(le32At(seek, 100 + 12), 12u);
    QCOMPARE(le32At(seek, 40), 33u);
    QCOMPARE(int(seek[139]), 1);
    // The playing stream is given up even though the text cannot be read as a time. That is why
    // the correct seek after it fails as well.
    QCOMPARE(playback->seek_time("10:00"), -1);
    QCOMPARE(playback->seek_time("2023-05-01 11:00:00"), -1);    // stopped by the bad seek

    char text[8];
    QCOMPARE(playback->play_time_text(text, sizeof(text)), -1);
    destroy_instance(playback->ownerConnection(), playback);
}

void tst_HikAdapter::remoteSeekKeepsSpeedAndSound_data()
{
    // The second column lists the control codes that must follow the reopening to bring the speed
    // back. They are the steps counted from normal speed: 16 times slower needs 6 four times.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("restored");
    QTest::newRow("normal") << "normal" << QList<int>{};
    QTest::newRow("paused") << "pause" << QList<int>{3};
    QTest::newRow("4 times faster") << "4 times faster" << QList<int>{5, 5};
    QTest::newRow("16 times slower") << "16 times slower" << QList<int>{6, 6, 6, 6};
    QTest::newRow("single frames") << "single frame" << QList<int>{8};
}

// A seek opens the playback anew, which plays at normal speed without sound:
// the speed and the sound the page set come back, so the page's buttons
// still tell the truth; the page's position request is read.
void tst_HikAdapter::remoteSeekKeepsSpeedAndSound()
{
    QFETCH(QString, operation);
    QFETCH(QList<int>, restored);
    Device device(hiktest::device(4, 8), 7);
    PlaybackOpenRecord record{};
    record.connection = device.connection;
    record.request = R"({"channel":4,"stream type":"main stream","begin time":"2023-05-01 08:00:00",
                         "end time":"2023-05-01 12:00:00"})";
    auto *playback = static_cast<hik_base_instance *>(hikOpenRemotePlayback(&record));
    QVERIFY(playback);
    const QByteArray speed = QJsonDocument(QJsonObject{{"operation type", operation}}).toJson();
    QCOMPARE(playback->set_speed(speed.constData()), 0);
    QCOMPARE(playback->open_sound(), 0);
    // The speed and the sound were set before this point, so the calls recorded from here on come
    // from the seek alone.
    fakehcnetsdk::reset();

    // The position may come as the page's JSON request, as here, or as a plain time text, as in
    // the other tests.
    QCOMPARE(playback->seek_time(R"({"curDateTime":"2023-05-01 10:20:30","isBrand102":false})"), 0);
    const QByteArray reopened = fakehcnetsdk::callsOf("NET_DVR_PlayBackByTime_V40").first().record;
    QCOMPARE(le32At(reopened, 76 + 12), 10u);
    QCOMPARE(le32At(reopened, 76 + 16), 20u);
    QCOMPARE(le32At(reopened, 76 + 20), 30u);
    QList<int> codes;
    for (const auto &call : fakehcnetsdk::callsOf("NET_DVR_PlayBackControl_V40"))
        codes.append(int(call.values.at(1)));
    // The order counts: code 1 comes from the reopening, then the speed steps, then 9 for the
    // sound. For 4 times faster that makes 1, 5, 5, 9. A speed sent first would apply to the
    // playback that was just closed.
    QCOMPARE(codes, QList<int>{1} + restored + QList<int>{9});
    destroy_instance(playback->ownerConnection(), playback);
}

// The library's report of a playback's end reaches the page's status
// callback as the words a window knows, for the handle playing now only.
void tst_HikAdapter::remoteEndsReachThePage()
{
    Device device(hiktest::device(4, 8), 7);
    PlaybackOpenRecord record{};
    record.connection = device.connection;
    record.request = R"({"channel":4,"stream type":"main stream","begin time":"2023-05-01 08:00:00",
                         "end time":"2023-05-01 12:00:00"})";
    // The status callback has to be in the open record, since the library's reports carry no more
    // than a login id and a playback handle.
    record.statusCallback = statusCallback;
    fakehcnetsdk::reset();
    auto *playback = static_cast<hik_base_instance *>(hikOpenRemotePlayback(&record));
    QVERIFY(playback);
    // Opening a playback ends with a control call whose first value is its handle, so the last
    // such call tells which handle is playing.
    const auto playing = [] {
        return int32_t(fakehcnetsdk::callsOf("NET_DVR_PlayBackControl_V40").last().values.at(0));
    };
    const int32_t first = playing();
    // Three reports are delivered but two statuses arrive: the first names a handle that is not
    // playing and is dropped. The texts are compared letter by letter, so their exact spelling is
    // part of what the page relies on.
    fakehcnetsdk::deliverException(HIK_EXCEPTION_PLAYBACK, 7, first + 1000);
    fakehcnetsdk::deliverException(HIK_EXCEPTION_PLAYBACK, 7, first);
    fakehcnetsdk::deliverException(HIK_PLAYBACK_END, 7, first);
    QCOMPARE(received().statuses, (QStringList{"preivew closed", "file play end"}));

    received().clear();
    QCOMPARE(playback->seek_time("2023-05-01 10:00:00"), 0);
    const int32_t second = playing();
    QVERIFY(second != first);
    // A seek replaces the handle. A late report about the old one must not tell the page that the
    // new playback has closed.
    fakehcnetsdk::deliverException(HIK_EXCEPTION_PLAYBACK, 7, first);
    QVERIFY(received().statuses.isEmpty());
    fakehcnetsdk::deliverException(HIK_PLAYBACK_END, 7, second);
    QCOMPARE(received().statuses, QStringList{"file play end"});

    received().clear();
    destroy_instance(playback->ownerConnection(), playback);
    // The handle stays known to the library's side after the instance is gone, so a report can
    // still come for it and has to find no receiver.
    fakehcnetsdk::deliverException(HIK_EXCEPTION_PLAYBACK, 7, second);
    QVERIFY(received().statuses.isEmpty());
}

void tst_HikAdapter::remoteVolume_data()
{
    // The volume of 0 to 100 is spread over 0 to 65535 in whole numbers: 50 * 65535 / 100 is
    // 32767.5 and becomes 32767, and 1 gives 655.
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("sent");
    QTest::newRow("half") << 50 << 32767;
    QTest::newRow("one") << 1 << 655;
    QTest::newRow("full") << 100 << 65535;
    QTest::newRow("silent") << 0 << 0;
}

void tst_HikAdapter::remoteVolume()
{
    QFETCH(int, volume);
    QFETCH(int, sent);
    Device device(hiktest::device(4, 8), 7);
    PlaybackOpenRecord record{};
    record.connection = device.connection;
    record.request = R"({"channel":0,"record name":"ch01_file"})";
    auto *playback = static_cast<hik_base_instance *>(hikOpenRemotePlayback(&record));
    QVERIFY(playback);
    // Without open sound the volume is refused and nothing is sent, which the count of one call
    // below confirms.
    QCOMPARE(playback->set_volume(volume), -1);
    QCOMPARE(playback->open_sound(), 0);
    QCOMPARE(playback->set_volume(volume), 0);
    const auto calls = fakehcnetsdk::callsOf("NET_DVR_PlayBackControl");
    QCOMPARE(calls.size(), 1);
    // The handle is compared with itself because its value does not matter here. Code and volume
    // are the values under test.
    QCOMPARE(calls.first().values, (QVector<int64_t>{calls.first().values.first(), 11, sent}));

    fakehcnetsdk::setPictureTime(HikTime{2023, 5, 1, 9, 8, 7});
    // Twelve bytes hold 11 characters and the closing zero. The full time text is longer, so it is
    // cut after the blank behind the date, and the call still succeeds.
    char text[12];
    QCOMPARE(playback->play_time_text(text, sizeof(text)), 0);
    QCOMPARE(QByteArray(text), QByteArray("2023-05-01 "));
    destroy_instance(playback->ownerConnection(), playback);
}

// ---------------------------------------------------------------------------
// Local playback

void tst_HikAdapter::localSpeedCalls_data()
{
    // Local files take half the factor as the number of calls: 4 times gives 2, 8 gives 4 and 16
    // gives 8, where remote playback counts doublings. With the one-step flag a single call is
    // expected whatever the factor.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("oneStep");
    QTest::addColumn<int>("calls");
    QTest::newRow("4 faster") << "4 times faster" << false << 2;
    QTest::newRow("8 faster") << "8 times faster" << false << 4;
    QTest::newRow("16 slower") << "16 times slower" << false << 8;
    QTest::newRow("16 slower, one step") << "16 times slower" << true << 1;
    QTest::newRow("pause") << "pause" << true << 1;
}

void tst_HikAdapter::localSpeedCalls()
{
    QFETCH(QString, operation);
    QFETCH(bool, oneStep);
    QFETCH(int, calls);
    int got = 0;
    QVERIFY(hikLocalSpeedCalls(operation.toStdString(), oneStep, &got));
    QCOMPARE(got, calls);
}

void tst_HikAdapter::localListOfUnopenableFilesIsNull()
{
    // With no file of the list able to open there is nothing to play, so the creation as a whole
    // fails with null.
    fakehcnetsdk::setUnopenableFiles({"/r/a.mp4", "/r/b.mp4"});
    const QByteArray request = R"({"file name":"","file list":[{"path":"/r/a.mp4","begin time":1,"end time":2},
                                                              {"path":"/r/b.mp4","begin time":2,"end time":3}]})";
    LocalPlaybackRecord record{};
    record.request = request.constData();
    record.statusCallback = statusCallback;
    QVERIFY(!hik_local_playback_create(&record));
    // Nothing stays open: every port taken was freed.
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_FreePort").size(), fakehcnetsdk::callsOf("PlayM4_GetPort").size());
    // An empty list is refused in the same way as one whose files cannot be opened.
    record.request = R"({"file name":"","file list":[]})";
    QVERIFY(!hik_local_playback_create(&record));
    QVERIFY(!hikLocalPlayNotify(nullptr));
}

void tst_HikAdapter::localListFileEnds()
{
    // The first file does not open: the list plays from the second.
    fakehcnetsdk::setUnopenableFiles({"/r/1.mp4"});
    const QByteArray request = R"({"file list":[{"path":"/r/1.mp4","begin time":0,"end time":1},
                                                {"path":"/r/2.mp4","begin time":1,"end time":2},
                                                {"path":"/r/3.mp4","begin time":2,"end time":3}]})";
    LocalPlaybackRecord record{};
    record.request = request.constData();
    record.statusCallback = statusCallback;
    void *playback = hik_local_playback_create(&record);
    QVERIFY(playback);
    // Ports are taken file by file, so the last one belongs to the second file, the one that
    // plays.
    const int32_t port = int32_t(fakehcnetsdk::callsOf("PlayM4_GetPort").last().values.first());
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_OpenFile").last().texts.first(), QByteArray("/r/2.mp4"));
    auto *instance = static_cast<hik_base_instance *>(playback);
    QCOMPARE(instance->set_speed(R"({"operation type":"4 times faster"})"), 0);
    // The end of a file does not switch files by itself. The page is told "file play next" and
    // then asks for the switch through hikLocalPlayNotify.
    fakehcnetsdk::deliverFileEnd(port);
    QCOMPARE(statuses(), QStringList{"file play next"});

    fakehcnetsdk::reset();
    QVERIFY(!hikLocalPlayNotify(playback));
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_OpenFile").first().texts.first(), QByteArray("/r/3.mp4"));
    // The speed comes back after the switch, with a pause that is zero here.
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_Fast").size(), 2);
    QCOMPARE(m_pauses, QList<int>{200});
    const int32_t next = int32_t(fakehcnetsdk::callsOf("PlayM4_GetPort").last().values.first());
    fakehcnetsdk::deliverFileEnd(next);
    // The third file is the last of the list, so its end is reported as the end of the playback
    // and no further switch is asked for.
    QCOMPARE(statuses(), (QStringList{"file play next", "file play end"}));
    QCOMPARE(delete_adapter_instance(instance), 0);
}

void tst_HikAdapter::localSeekAcrossFiles()
{
    // 2024-05-01 10:00:00 UTC is 1714557600 s; times are microseconds, half a second early.
    const quint64 base = 1714557600ULL * 1000000 - 500000;
    const quint64 hour = 3600ULL * 1000000;
    QByteArray request = R"({"file list":[)";
    // The three files adjoin, each an hour long, and together cover about 10:00 to 13:00. A comma
    // goes before each entry but the first, to keep the text valid JSON.
    for (int i = 0; i < 3; ++i) {
        request += QStringLiteral(R"(%1{"path":"/r/%2.mp4","begin time":%3,"end time":%4})")
                       .arg(i == 0 ? "" : ",")
                       .arg(i + 1)
                       .arg(base + quint64(i) * hour)
                       .arg(base + quint64(i + 1) * hour)
                       .toUtf8();
    }
    request += "]}";
    LocalPlaybackRecord record{};
    record.request = request.constData();
    auto *playback = static_cast<hik_base_instance *>(hik_local_playback_create(&record));
    QVERIFY(playback);
    // Speed and sound are set on the first file, so that the seek into another file has something
    // to restore.
    QCOMPARE(playback->set_speed(R"({"operation type":"2 times slower"})"), 0);
    QCOMPARE(playback->open_sound(), 0);
    fakehcnetsdk::reset();

    // Into the third file: it opens and the time is placed within 21 tries.
    fakehcnetsdk::queueResults("PlayM4_SetPlayedTimeEx", {0, 0, 1});
    QCOMPARE(playback->seek_time("2024-05-01 12:30:00"), 0);
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_OpenFile").first().texts.first(), QByteArray("/r/3.mp4"));
    const auto placed = fakehcnetsdk::callsOf("PlayM4_SetPlayedTimeEx");
    QCOMPARE(placed.size(), 3);
    // The offset counts from the start of the file found: 12:30 is 30 minutes, or 1800000 ms, into
    // the third file. The half second by which the file begins early does not show in it.
    QCOMPARE(placed.last().values.at(1), int64_t(30 * 60 * 1000));
    QCOMPARE(m_pauses, (QList<int>{50, 50, 50}));
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_Slow").size(), 1);
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_PlaySoundShare").size(), 1);

    // Never placed: 21 tries, then -1.
    fakehcnetsdk::reset();
    fakehcnetsdk::setResult("PlayM4_SetPlayedTimeEx", 0);
    // 10:30 lies in the first file, so the file is found and the placing fails on each of the 21
    // tries.
    QCOMPARE(playback->seek_time("2024-05-01 10:30:00"), -1);
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_SetPlayedTimeEx").size(), 21);
    // The next day lies in none of the three files, so there is nothing to open.
    QCOMPARE(playback->seek_time("2024-05-02 10:30:00"), -1);
    QCOMPARE(delete_adapter_instance(playback), 0);

    // A single file takes seconds.
    fakehcnetsdk::reset();
    LocalPlaybackRecord single{};
    single.request = R"({"file name":"/r/one.mp4"})";
    auto *file = static_cast<hik_base_instance *>(hik_local_playback_create(&single));
    QVERIFY(file);
    // With a single file there are no dates to go by: the text is a number of seconds from its
    // start, so 90 is sent as 90000 ms.
    QCOMPARE(file->seek_time("90"), 0);
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_SetPlayedTimeEx").first().values.at(1), int64_t(90000));
    char text[16];
    // Before the play library has a time to give, the call returns -1. After that it writes whole
    // seconds, so 61500 ms becomes "61".
    QCOMPARE(file->play_time_text(text, sizeof(text)), -1);
    fakehcnetsdk::setPlayedMilliseconds(61500);
    QCOMPARE(file->play_time_text(text, sizeof(text)), 0);
    QCOMPARE(QByteArray(text), QByteArray("61"));

    // A snapshot is the play library's JPEG; a path that cannot be written is skipped.
    QTemporaryDir dir;
    const QString picture = dir.filePath("shot.jpg");
    // The length is given because the bytes are not a text; the comparison below uses the same
    // eight bytes.
    fakehcnetsdk::setJpeg(QByteArray("\xff\xd8jpeg\xff\xd9", 8));
    const QByteArray capture = QJsonDocument(QJsonObject{{"picture name", picture}}).toJson();
    QCOMPARE(file->capture_picture(capture.constData()), 0);
    QFile shot(picture);
    QVERIFY(shot.open(QIODevice::ReadOnly));
    QCOMPARE(shot.readAll(), QByteArray("\xff\xd8jpeg\xff\xd9", 8));
    // A picture that cannot be written does not count as a failure of the call. An unparsable
    // request gives -3, and a picture the library cannot deliver gives -1.
    QCOMPARE(file->capture_picture(R"({"picture name":"/nonexistent/dir/shot.jpg"})"), 0);
    QCOMPARE(file->capture_picture("{"), -3);
    fakehcnetsdk::setResult("PlayM4_GetJPEG", 0);
    QCOMPARE(file->capture_picture(capture.constData()), -1);
    QCOMPARE(delete_adapter_instance(file), 0);
}

void tst_HikAdapter::fileTimeRange()
{
    fakehcnetsdk::setFileMilliseconds(3600000);
    char buffer[128];
    QCOMPARE(hikGetFileTimeRange("/r/a.mp4", buffer, sizeof(buffer)), 0);
    const QJsonObject range = objectOf(buffer);
    QCOMPARE(range.value("begin time millisecond").toInt(), 0);
    QCOMPARE(range.value("end time millisecond").toInt(), 3600000);
    // Ten bytes cannot hold the answer, so the call fails instead of returning a cut JSON text.
    QCOMPARE(hikGetFileTimeRange("/r/a.mp4", buffer, 10), -1);
    fakehcnetsdk::setUnopenableFiles({"/r/b.mp4"});
    QCOMPARE(hikGetFileTimeRange("/r/b.mp4", buffer, sizeof(buffer)), -1);
    // Finding the length takes a play port for a short time. Equal counts show that it is given
    // back in the failed calls as well as in the successful one.
    QCOMPARE(fakehcnetsdk::callsOf("PlayM4_FreePort").size(), fakehcnetsdk::callsOf("PlayM4_GetPort").size());
}

QTEST_GUILESS_MAIN(tst_HikAdapter)
#include "tst_hikadapter.moc"
