// Our Dahua libraries against devsim devices of vendor "dahua": logins and
// their errors, drops and returns, device messages, channel states, PTZ,
// file search, downloads, record and live play into a window, saving a DHAV
// file that the play library plays, the LAN search, and a logout that ends
// a login still running.

#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/qtrydeadline.h"
#include "support/testtimescale.h"

#include <dhnetsdk/dhnetsdk.h>
#include <dhplay/dhplay.h>
#include <ktplay/ktplay.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Starts one simulator process with four devices and drives the library under test against it over
// 127.0.0.1. Tests steer the simulator with control commands, call the library, then compare what
// its callbacks left in a Reports object or what a widget shows. Disconnects, reconnects and
// messages go to one shared Reports reached through a global pointer, while transfers, playbacks
// and searches report into a local one passed as their user pointer. Library setup is done once
// for the whole run, each test makes its own login, and the simulator's login switches are put
// back after each test function or data row.
const char kPassword[] = "dh-pass-1";

// What the library's callbacks reported, from its threads.
struct Reports
{
    // Callbacks append while the test thread polls, so the methods below hold this lock for their
    // whole body. It is not recursive: calling one of them with the lock already held would
    // deadlock.
    QMutex lock;
    // Kept in order of arrival, so a test can check which event came last and for which login.
    QList<QPair<QString, qint64>> events;     // "disconnect" / "reconnect", login
    QList<QPair<int, QByteArray>> messages;   // command, bytes
    // The second number is normally progress, but it can also be a marker such as
    // DHNET_DOWNLOAD_FAILED or DHNET_POSITION_END.
    QList<QPair<quint32, quint32>> positions; // total, done or position
    QStringList lanDevices;                   // "ip:port:name", "end"

    void add(const QString &event, qint64 login)
    {
        QMutexLocker guard(&lock);
        events.append({event, login});
    }
    int count(const QString &event)
    {
        QMutexLocker guard(&lock);
        int n = 0;
        for (const auto &entry : events)
            n += entry.first == event ? 1 : 0;
        return n;
    }
    // Empties the list under the same lock that reads it, so a message arriving meanwhile is
    // either in this result or in the next one, never lost.
    QList<QPair<int, QByteArray>> takeMessages()
    {
        QMutexLocker guard(&lock);
        return std::exchange(messages, {});
    }
    // Hands out a copy, so the caller can walk it without the lock while further positions arrive.
    QList<QPair<quint32, quint32>> positionList()
    {
        QMutexLocker guard(&lock);
        return positions;
    }
    QStringList lan()
    {
        QMutexLocker guard(&lock);
        return lanDevices;
    }
};

// The login callbacks are registered with a null user pointer and find their Reports through this
// one instead. It has to be set before dhnet_init.
Reports *g_reports = nullptr;

void onDisconnect(DhNetHandle login, const char *, int32_t, void *)
{
    g_reports->add(QStringLiteral("disconnect"), login);
}

void onReconnect(DhNetHandle login, const char *, int32_t, void *)
{
    g_reports->add(QStringLiteral("reconnect"), login);
}

// The bytes are copied by length, since the messages contain zero bytes and the copy must outlast
// the library's buffer.
int32_t onMessage(int32_t command, DhNetHandle, const char *buffer, uint32_t length, const char *, int32_t, void *)
{
    QMutexLocker guard(&g_reports->lock);
    g_reports->messages.append({command, QByteArray(buffer, int(length))});
    return 1;
}

// Here the user pointer names the Reports, so two transfers never mix their positions. That object
// must live until the transfer or playback has been stopped.
void onPosition(DhNetHandle, uint32_t total, uint32_t done, void *user)
{
    auto *reports = static_cast<Reports *>(user);
    QMutexLocker guard(&reports->lock);
    reports->positions.append({total, done});
}

// A null device marks the end of the search and is stored as "end", in the same list as the
// devices, so a test can check that it came last.
void onLanDevice(const DhNetLanDevice *device, void *user)
{
    auto *reports = static_cast<Reports *>(user);
    QMutexLocker guard(&reports->lock);
    reports->lanDevices.append(device ? QStringLiteral("%1:%2:%3").arg(QLatin1String(device->ip)).arg(device->port)
                                            .arg(QString::fromUtf8(device->deviceName))
                                      : QStringLiteral("end"));
}

// Fields are passed on unchecked. The month query relies on this and gives day 0.
DhNetTime timeOf(int year, int month, int day, int hour, int minute, int second)
{
    return DhNetTime{year, month, day, hour, minute, second};
}

// Builds the configuration of one simulated device. Several tests depend on these numbers: 10:00
// to 10:06 is 360 seconds, and at 120 seconds a file that gives the three files the file search
// expects.
QJsonObject device(const char *id, const char *deviceClass, int channels, const char *lanIp)
{
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 100000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 50000}}},
        {"fps", 5},
        {"loop_seconds", 2}};
    // Channel 1 recorded on 2024-03-03 10:00-10:06 in files of 2 minutes,
    // channel 2 on the same day 09:00-09:01.
    QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-03-03"}},
                    {"channels", QJsonArray{1}},
                    {"spans", QJsonArray{QJsonObject{{"begin", "10:00:00"}, {"end", "10:06:00"}, {"type", 1},
                                                     {"file_seconds", 120}}}}}};
    // A device with one channel gets no recording for channel 2, so of the devices built here only
    // "cam" goes without it.
    if (channels > 1)
        recordings.append(QJsonObject{{"days", QJsonArray{"2024-03-03"}},
                                      {"channels", QJsonArray{2}},
                                      {"spans", QJsonArray{QJsonObject{{"begin", "09:00:00"}, {"end", "09:01:00"},
                                                                       {"type", 1}, {"file_seconds", 60}}}}});
    // login() compares the alarm counts, and lanSearchOnceEachThenStops() compares the name and
    // "lan_ip", so change them together.
    return QJsonObject{{"id", id},
                       {"name", QStringLiteral("Dahua %1").arg(QLatin1String(id))},
                       {"vendor", "dahua"},
                       {"class", deviceClass},
                       {"channels", channels},
                       {"alarm_inputs", 4},
                       {"alarm_outputs", 2},
                       {"http_port", -1},
                       {"media", smallMedia},
                       {"recordings", recordings},
                       {"lan_ip", lanIp},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The order of the devices matters: the strip in the picture carries a device's index in this
// list, so "nvr" is 0, "cam" is 1 and "hvr" is 2.
QJsonObject testConfig()
{
    // A maker's device beside them must not answer the Dahua LAN search.
    QJsonObject maker{{"id", "maker"}, {"channels", 1}, {"http_port", -1},
                      {"lan_ip", "127.0.0.9"},
                      {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    return QJsonObject{{"discovery_port", 0},
                       {"devices", QJsonArray{device("nvr", "nvr", 2, "127.0.0.2"), device("cam", "ipc", 1, "127.0.0.3"),
                                              device("hvr", "hvr", 4, "127.0.0.4"), maker}}};
}

// Grabs what the widget shows now and reads the device and channel codes painted into the picture.
// The strip counts channels from 1 while the library counts from 0, so library channel 2 of "hvr"
// is expected as (2, 3). The code is looked at only once the read has succeeded, so a window still
// without a picture gives false and can be polled.
bool stripShows(QWidget &widget, int deviceIndex, int channel)
{
    BlockStripCode code;
    return BlockStripReader::read(widget.grab().toImage(), &code) && code.device == deviceIndex
        && code.channel == channel;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with cleanup() after each test
// function and each data row. The simulator, the reports and the directory are shared by all of
// them, so a test that changes device state outside cleanup()'s reach has to restore it itself.
class tst_DhVendorDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void login_data();
    void login();
    void dropAndReturn();
    void messagesAndChannelStates();
    void ptzMovesAndStops();
    void findsFilesAndDownloads();
    void downloadDropGivesError();
    void playsTimeSpanWithSeekSpeedAndEnd();
    void liveShowsStripAndSaveReplays();
    void lanSearchOnceEachThenStops();
    void cancelEndsPendingLogin();

private:
    DhNetHandle loginTo(const char *id, DhNetDeviceInfo *info = nullptr);

    DevsimProcess m_devsim;
    // Gathers events over the whole run. Tests therefore compare with counts taken at their start,
    // or empty the messages first, and do not expect zero.
    Reports m_reports;
    QTemporaryDir m_dir;
};

// The Reports pointer is set before the library gets its callbacks, as they use it without a null
// check. Success is 0 for KTPlayInitPlayLib but non-zero for the dhnet calls.
void tst_DhVendorDevsim::initTestCase()
{
    g_reports = &m_reports;
    QVERIFY2(m_devsim.start(testConfig()), qPrintable(m_devsim.errorText()));
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
    QVERIFY(dhnet_init(onDisconnect, nullptr) != 0);
    // cancelEndsPendingLogin() raises this limit for its own login and afterwards sets these same
    // values again.
    dhnet_set_connect_time(3000, 1);
    dhnet_set_reconnect_callback(onReconnect, nullptr);
    dhnet_set_message_callback(onMessage, nullptr);
}

// Undoes initTestCase() in reverse order: the network library goes first, the play library after
// it.
void tst_DhVendorDevsim::cleanupTestCase()
{
    dhnet_cleanup();
    KTPlayDeinitPlayLib();
}

// A failed check leaves its test at once, so the switches are put back here and not at the end of
// the tests. The rows of login() use "nvr" one after another, and a "busy" or "refuse" left on
// would spoil the next row. Channel states are not restored here.
void tst_DhVendorDevsim::cleanup()
{
    for (const char *id : {"nvr", "cam", "hvr"}) {
        m_devsim.control({{"cmd", "refuse"}, {"device", id}, {"on", false}});
        m_devsim.control({{"cmd", "busy"}, {"device", id}, {"on", false}});
        m_devsim.control({{"cmd", "delay"}, {"device", id}, {"ms", 0}});
        m_devsim.scriptLoginStatus(QString::fromLatin1(id), QJsonValue(QJsonValue::Undefined));
    }
}

// Turns the two results of a login, handle and error code, into one: 0 unless the code is
// DHNET_LOGIN_OK. A caller that doesn't want the device information can leave out info, and a
// local structure takes its place.
DhNetHandle tst_DhVendorDevsim::loginTo(const char *id, DhNetDeviceInfo *info)
{
    DhNetDeviceInfo own{};
    int32_t error = -1;
    const DhNetHandle login = dhnet_login("127.0.0.1", uint16_t(m_devsim.devicePort(QString::fromLatin1(id))), "admin",
                                          kPassword, 0, nullptr, info ? info : &own, &error);
    return error == DHNET_LOGIN_OK ? login : 0;
}

// In failing rows the type code and channel count are fillers, as login() returns before comparing
// them. The control column holds either a simulator command that is switched on or the special
// word "no right".
void tst_DhVendorDevsim::login_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("control");      // a control command that holds during the login
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("channels");
    QTest::newRow("NVR") << "nvr" << kPassword << "" << int(DHNET_LOGIN_OK) << 46 << 2;
    QTest::newRow("IP camera") << "cam" << kPassword << "" << int(DHNET_LOGIN_OK) << 20 << 1;
    QTest::newRow("hybrid DVR") << "hvr" << kPassword << "" << int(DHNET_LOGIN_OK) << 28 << 4;
    QTest::newRow("wrong password") << "nvr" << "wrong" << "" << int(DHNET_LOGIN_BAD_PASSWORD) << 0 << 0;
    QTest::newRow("no right") << "nvr" << kPassword << "no right" << int(DHNET_LOGIN_NO_RIGHT) << 0 << 0;
    QTest::newRow("max user") << "nvr" << kPassword << "busy" << int(DHNET_LOGIN_MAX_USER) << 0 << 0;
    QTest::newRow("refused") << "nvr" << kPassword << "refuse" << int(DHNET_LOGIN_CONNECT_FAILED) << 0 << 0;
}

// Runs once for each row: sets the device's behaviour, logs in, then checks the error code, the
// handle and, after a success, the device information.
void tst_DhVendorDevsim::login()
{
    QFETCH(QString, device);
    QFETCH(QString, password);
    QFETCH(QString, control);
    QFETCH(int, error);
    QFETCH(int, typeCode);
    QFETCH(int, channels);
    // "no right" is not a simulator command: it makes the device answer the login with status 106,
    // which the library has to report as DHNET_LOGIN_NO_RIGHT. Other words are sent as the command
    // itself.
    if (control == QLatin1String("no right"))
        QVERIFY(m_devsim.scriptLoginStatus(device, 106));
    else if (!control.isEmpty())
        QVERIFY(m_devsim.control({{"cmd", control}, {"device", device}, {"on", true}}).value("ok").toBool());
    DhNetDeviceInfo info{};
    // Filled with a pattern, not zeros, so that a field the library forgets to write cannot pass
    // by chance.
    std::memset(&info, 0x5a, sizeof info);
    int32_t code = -1;
    const QByteArray pass = password.toUtf8();
    const DhNetHandle login = dhnet_login("127.0.0.1", uint16_t(m_devsim.devicePort(device)), "admin", pass.constData(),
                                          0, nullptr, &info, &code);
    QVERIFY2(code == error, qPrintable(QStringLiteral("login error %1, library error %2").arg(code).arg(dhnet_get_last_error())));
    // The handle and the code must agree: non-zero exactly when the login succeeded.
    QCOMPARE(login != 0, error == DHNET_LOGIN_OK);
    if (!login)
        return;
    QCOMPARE(info.deviceType, typeCode);
    QCOMPARE(info.channelCount, channels);
    QCOMPARE(info.alarmInputCount, 4);
    QCOMPARE(info.alarmOutputCount, 2);
    QVERIFY(dhnet_logout(login) != 0);
    // The handle has ended with the first logout, so a second one must be turned down.
    QCOMPARE(dhnet_logout(login), 0);
}

// Cuts a login's connection while the device refuses new ones, then lets it back in. It checks
// that each change is reported once, that the handle survives, and that a logout ends the
// reporting.
void tst_DhVendorDevsim::dropAndReturn()
{
    const DhNetHandle login = loginTo("nvr");
    QVERIFY(login);
    // Earlier tests may have left events in the shared list, so the checks below count from here.
    const int disconnects = m_reports.count(QStringLiteral("disconnect"));
    const int reconnects = m_reports.count(QStringLiteral("reconnect"));
    // Refusing has to begin before the drop, or the library could be back before the check that no
    // return was reported.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", true}}).value("ok").toBool());
    // Used only in the failure text, which puts the sessions before the drop beside those at the
    // time of the message.
    const QJsonObject before = m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}});
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    QTRY_VERIFY2_WITH_TIMEOUT(m_reports.count(QStringLiteral("disconnect")) == disconnects + 1,
                              qPrintable(QString::fromUtf8(QJsonDocument(before).toJson(QJsonDocument::Compact))
                                         + QString::fromUtf8(QJsonDocument(m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}})).toJson(QJsonDocument::Compact))),
                              TestTimeScale::ms(20000));
    // Refused: no return yet, and the drop is told once.
    QTest::qWait(1500);
    QCOMPARE(m_reports.count(QStringLiteral("reconnect")), reconnects);
    QCOMPARE(m_reports.count(QStringLiteral("disconnect")), disconnects + 1);
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", false}}).value("ok").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(m_reports.count(QStringLiteral("reconnect")), reconnects + 1, TestTimeScale::ms(20000));
    {
        // The block releases the lock before count() is called again further down, which would
        // otherwise wait for it forever.
        QMutexLocker guard(&m_reports.lock);
        QCOMPARE(m_reports.events.last(), qMakePair(QStringLiteral("reconnect"), qint64(login)));
    }
    // The same handle serves on.
    DhNetChannelStateRequest request{};
    request.size = sizeof request;
    request.value = 1;
    DhNetChannelStateEntry entries[2] = {};
    // The third number is the room in the entries array, here one entry for each of the two
    // channels.
    DhNetChannelStateReply reply{sizeof reply, 0, 2, 0, entries};
    QVERIFY(dhnet_query_device_state(login, DHNET_QUERY_CHANNEL_STATE, &request, &reply, nullptr, 3000) != 0);
    QVERIFY(dhnet_logout(login) != 0);
    // Nothing after the logout returned.
    const int after = m_reports.count(QStringLiteral("disconnect"));
    // With the login gone, this drop has no login of this test left to report, so the count must
    // stay as it was.
    m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}});
    QTest::qWait(500);
    QCOMPARE(m_reports.count(QStringLiteral("disconnect")), after);
}

// Pushes messages from the device before and after listening starts, then changes two channels and
// compares the resulting messages with a state query.
void tst_DhVendorDevsim::messagesAndChannelStates()
{
    const DhNetHandle login = loginTo("hvr");
    QVERIFY(login);
    // Empties what earlier tests left, so that the sizes below count only this test's messages.
    m_reports.takeMessages();
    // Not listening: nothing arrives.
    QCOMPARE(m_devsim.pushMessage(QStringLiteral("hvr"), 8450, QByteArray("\x01\x00\x00\x00", 4)), 1);
    // A reply on the same link comes after the message: it has been read.
    DhNetChannelStateRequest request{};
    request.size = sizeof request;
    request.value = 1;
    DhNetChannelStateEntry entries[4] = {};
    DhNetChannelStateReply reply{sizeof reply, 0, 4, 0, entries};
    QVERIFY(dhnet_query_device_state(login, DHNET_QUERY_CHANNEL_STATE, &request, &reply, nullptr, 3000) != 0);
    QVERIFY(dhnet_start_listen(login) != 0);
    // The length is given because these bytes begin with a zero: read as a plain C string they
    // would make an empty array.
    QCOMPARE(m_devsim.pushMessage(QStringLiteral("hvr"), 8450, QByteArray("\x00\x01\x00\x00", 4)), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_reports.messages.isEmpty(), TestTimeScale::ms(10000));
    auto messages = m_reports.takeMessages();
    // Had the message pushed before dhnet_start_listen been passed on, there would be two here.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first, 8450);
    QCOMPARE(messages.first().second, QByteArray("\x00\x01\x00\x00", 4));

    // A channel change: the motion bytes of every channel, then the
    // front-end connection record of a channel going offline.
    QVERIFY(!m_devsim.setChannel(QStringLiteral("hvr"), 2, {{"motion", true}}).isEmpty());
    QVERIFY(!m_devsim.setChannel(QStringLiteral("hvr"), 3, {{"online", false}}).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_reports.messages.size(), 2, TestTimeScale::ms(10000));
    messages = m_reports.takeMessages();
    QCOMPARE(messages.at(0).first, 8450);
    QCOMPARE(messages.at(0).second, QByteArray("\x00\x00\x01\x00", 4));
    QCOMPARE(messages.at(1).first, 8498);
    // Checked first, as the copy below reads 12 bytes from the message whatever its size.
    QVERIFY(messages.at(1).second.size() >= 12);
    DhNetFrontDisconnectRecord front{};
    // Copied, not cast, because the message bytes need not be aligned for the structure. Anything
    // in it beyond 12 bytes keeps its zero.
    std::memcpy(&front, messages.at(1).second.constData(), 12);
    QCOMPARE(front.channel, 3);
    QCOMPARE(front.state, 0);

    // The reply still points at the same entries, so this query overwrites the states fetched
    // before the channels changed.
    QVERIFY(dhnet_query_device_state(login, DHNET_QUERY_CHANNEL_STATE, &request, &reply, nullptr, 3000) != 0);
    QCOMPARE(reply.returned, 4);
    QCOMPARE(entries[0].state, DHNET_CHANNEL_ONLINE);
    QCOMPARE(entries[3].state, 0);
    // A smaller array takes as many as it holds.
    DhNetChannelStateReply small{sizeof small, 0, 1, 0, entries};
    QVERIFY(dhnet_query_device_state(login, DHNET_QUERY_CHANNEL_STATE, &request, &small, nullptr, 3000) != 0);
    QCOMPARE(small.returned, 1);
    // cleanup() does not restore channels, and a later test plays live from this same device, so
    // both changes are taken back here.
    m_devsim.setChannel(QStringLiteral("hvr"), 2, {{"motion", false}});
    m_devsim.setChannel(QStringLiteral("hvr"), 3, {{"online", true}});
    QVERIFY(dhnet_logout(login) != 0);
}

// Sends a move, its stop and a preset, then compares them with the log the device kept.
void tst_DhVendorDevsim::ptzMovesAndStops()
{
    const DhNetHandle login = loginTo("nvr");
    QVERIFY(login);
    // The device keeps its log between commands, so it is emptied to let the count of three hold.
    m_devsim.control({{"cmd", "ptz_log"}, {"device", "nvr"}, {"clear", true}});
    QVERIFY(dhnet_ptz_control(login, 1, DHNET_PTZ_UP, 0, 0, 0, 0) != 0);
    QVERIFY(dhnet_ptz_control(login, 1, DHNET_PTZ_UP, 0, 0, 0, 1) != 0);
    QVERIFY(dhnet_ptz_control(login, 1, DHNET_PTZ_PRESET_SET, 0, 5, 0, 0) != 0);
    // Read without waiting, so the test also demands that a command has reached the device by the
    // time its call returns.
    const QJsonArray log = m_devsim.control({{"cmd", "ptz_log"}, {"device", "nvr"}}).value("commands").toArray();
    QCOMPARE(log.size(), 3);
    // The library's channel 1 reaches the device as 2. The stop flag, the last argument of the
    // call, appears as "action", and preset 5 arrives in the "speed" field, so the third call must
    // read 11, 2, 0, 5.
    const int expected[3][4] = {{0, 2, 0, 0}, {0, 2, 1, 0}, {11, 2, 0, 5}}; // command, channel, stop, preset
    for (int i = 0; i < 3; ++i) {
        const QJsonObject entry = log.at(i).toObject();
        QCOMPARE(entry.value("command").toInt(), expected[i][0]);
        QCOMPARE(entry.value("channel").toInt(), expected[i][1]);
        QCOMPARE(entry.value("action").toInt(), expected[i][2]);
        QCOMPARE(entry.value("speed").toInt(), expected[i][3]);
    }
    QVERIFY(dhnet_logout(login) != 0);
    // A handle that has been logged out must be refused, not used.
    QCOMPARE(dhnet_ptz_control(login, 1, DHNET_PTZ_UP, 0, 0, 0, 0), 0);
}

// Follows one recording through the library: the days of the month, the files of the day, a
// download of the first file and playback of the second.
void tst_DhVendorDevsim::findsFilesAndDownloads()
{
    const DhNetHandle login = loginTo("nvr");
    QVERIFY(login);
    DhNetMonthStatus month{};
    const DhNetTime march = timeOf(2024, 3, 0, 0, 0, 0);
    // Day flags start at index 0 for the 1st, so the one recorded day, the 3rd, must be the only
    // flag set, at index 2.
    QVERIFY(dhnet_query_month_records(login, 0, 0, &march, nullptr, &month, 3000) != 0);
    for (int day = 1; day <= 31; ++day)
        QCOMPARE(int(month.dayFlags[day - 1]), day == 3 ? 1 : 0);

    const DhNetTime begin = timeOf(2024, 3, 3, 0, 0, 0);
    const DhNetTime end = timeOf(2024, 3, 3, 23, 59, 59);
    const DhNetHandle find = dhnet_find_file(login, 0, 0, nullptr, &begin, &end, 0, 3000);
    QVERIFY(find);
    QList<DhNetFileRecord> files;
    DhNetFileRecord file{};
    while (dhnet_find_next_file(find, &file) > 0)
        files.append(file);
    // The loop also stops on a negative result. Asking once more and getting 0 shows that the list
    // came to its end and did not fail.
    QCOMPARE(dhnet_find_next_file(find, &file), 0);
    QVERIFY(dhnet_find_close(find) != 0);
    QCOMPARE(files.size(), 3);
    // Two-minute files from 10:00 begin at 10:00, 10:02 and 10:04, and each ends where the next
    // begins.
    const int minutes[3] = {0, 2, 4};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(files.at(i).channel, 0);
        QCOMPARE(files.at(i).beginTime.hour, 10);
        QCOMPARE(files.at(i).beginTime.minute, minutes[i]);
        QCOMPARE(files.at(i).endTime.minute, minutes[i] + 2);
        QVERIFY(files.at(i).sizeKb > 0);
        QCOMPARE(int(files.at(i).recordType), 0);
    }

    const QString path = m_dir.filePath(QStringLiteral("download.dav"));
    Reports progress;
    const DhNetHandle download =
        dhnet_download_by_file(login, &files.first(), QFile::encodeName(path).constData(), onPosition, &progress);
    QVERIFY(download);
    // A download is complete when the done value equals the total. The list is tested for being
    // empty first, because last() needs an element.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.positionList().isEmpty()
                                 && progress.positionList().last().second == progress.positionList().last().first,
                             TestTimeScale::ms(60000));
    QVERIFY(dhnet_stop_download(download) != 0);
    const auto positions = progress.positionList();
    // Without this, a report of 0 out of 0 would have passed the wait above as a finished
    // download.
    QVERIFY(positions.last().first > 0);
    // Progress must rise with every report, so a repeated value fails as well as a falling one.
    for (int i = 1; i < positions.size(); ++i)
        QVERIFY(positions.at(i).second > positions.at(i - 1).second);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.read(4), QByteArray("DHAV"));
    QVERIFY(saved.size() > 1000);

    // The found file plays by its record: channel 1's pictures from 10:00.
    QWidget widget;
    widget.resize(320, 180);
    // Asking for the id makes Qt create the native window, which the library is given to draw
    // into.
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Reports played;
    // This is the second file, 10:02 to 10:04, which is why the times below expect minutes 2 and
    // 4.
    const DhNetHandle play = dhnet_playback_by_file(login, &files.at(1), reinterpret_cast<void *>(widget.winId()),
                                                    onPosition, &played, nullptr, nullptr);
    QVERIFY(play);
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(widget, 0, 1), TestTimeScale::ms(60000));
    DhNetTime current{}, from{}, to{};
    QTRY_VERIFY_WITH_TIMEOUT(dhnet_get_playback_time(play, &current, &from, &to) != 0, TestTimeScale::ms(20000));
    QCOMPARE(current.minute, 2);
    QCOMPARE(to.minute, 4);
    QTRY_VERIFY_WITH_TIMEOUT(!played.positionList().isEmpty(), TestTimeScale::ms(20000));
    // For playback the total is the length in seconds: two minutes make 120.
    QCOMPARE(played.positionList().first().first, 120u);
    QVERIFY(dhnet_stop_playback(play) != 0);
    QVERIFY(dhnet_logout(login) != 0);
}

// Breaks the connection during a download and expects a failure mark in the positions, followed by
// silence once the download is stopped.
void tst_DhVendorDevsim::downloadDropGivesError()
{
    const DhNetHandle login = loginTo("nvr");
    QVERIFY(login);
    const DhNetTime begin = timeOf(2024, 3, 3, 10, 0, 0);
    const DhNetTime end = timeOf(2024, 3, 3, 10, 6, 0);
    const DhNetHandle find = dhnet_find_file(login, 0, 0, nullptr, &begin, &end, 0, 3000);
    DhNetFileRecord file{};
    QVERIFY(dhnet_find_next_file(find, &file) > 0);
    dhnet_find_close(find);
    // Set up before the download starts, so that the session it opens is the one to be cut.
    QCOMPARE(m_devsim.dropRecordSessions(QStringLiteral("nvr"), QStringLiteral("download"), 20), 0);
    Reports progress;
    const QString path = m_dir.filePath(QStringLiteral("dropped.dav"));
    const DhNetHandle download =
        dhnet_download_by_file(login, &file, QFile::encodeName(path).constData(), onPosition, &progress);
    QVERIFY(download);
    // A failure comes through the same callback as progress, with DHNET_DOWNLOAD_FAILED in place
    // of the done value.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.positionList().isEmpty()
                                 && progress.positionList().last().second == DHNET_DOWNLOAD_FAILED,
                             TestTimeScale::ms(60000));
    // A failed download still holds its handle, and stopping it must succeed.
    QVERIFY(dhnet_stop_download(download) != 0);
    const int reported = progress.positionList().size();
    QTest::qWait(200);
    QCOMPARE(progress.positionList().size(), reported);
    QVERIFY(dhnet_logout(login) != 0);
}

// Plays a one-minute span and, on one handle, checks the picture, the times, a seek, the speed
// limits, pause and the end mark.
void tst_DhVendorDevsim::playsTimeSpanWithSeekSpeedAndEnd()
{
    const DhNetHandle login = loginTo("nvr");
    QVERIFY(login);
    QWidget widget;
    widget.resize(320, 180);
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Reports positions;
    // Channel 2 (index 1) recorded 09:00-09:01.
    const DhNetTime begin = timeOf(2024, 3, 3, 9, 0, 0);
    const DhNetTime end = timeOf(2024, 3, 3, 9, 1, 0);
    const DhNetHandle play = dhnet_playback_by_time(login, 1, &begin, &end, reinterpret_cast<void *>(widget.winId()),
                                                    onPosition, &positions, nullptr, nullptr);
    QVERIFY(play);
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(widget, 0, 2), TestTimeScale::ms(60000));
    DhNetTime current{}, from{}, to{};
    QTRY_VERIFY_WITH_TIMEOUT(dhnet_get_playback_time(play, &current, &from, &to) != 0, TestTimeScale::ms(20000));
    QCOMPARE(current.hour, 9);
    QCOMPARE(from.minute, 0);
    QCOMPARE(to.minute, 1);
    // Seek to 09:00:40.
    QVERIFY2(dhnet_seek_playback(play, 40, 0) != 0, qPrintable(QString::number(dhnet_get_last_error())));
    // Play runs on after the seek, so any second from 40 counts. The span ends at 09:01:00, where
    // the second would read 0 again.
    QTRY_VERIFY_WITH_TIMEOUT(dhnet_get_playback_time(play, &current, &from, &to) != 0 && current.second >= 40,
                             TestTimeScale::ms(30000));
    QVERIFY(stripShows(widget, 0, 2));
    // Speeds: up to 16 times and not beyond; normal again.
    for (int i = 0; i < 4; ++i)
        QVERIFY(dhnet_fast_playback(play) != 0);
    // Four steps, 2, 4, 8 and 16 times, are accepted above, and the fifth must return 0.
    QCOMPARE(dhnet_fast_playback(play), 0);
    QVERIFY(dhnet_pause_playback(play, 1) != 0);
    QVERIFY(dhnet_pause_playback(play, 0) != 0);
    QVERIFY(dhnet_normal_playback(play) != 0);
    // These four steps succeed only because normal playback has reset the speed. At 16 times, the
    // 20 seconds or so left of the span pass in little more than one.
    for (int i = 0; i < 4; ++i)
        QVERIFY(dhnet_fast_playback(play) != 0);
    // The end of the span comes once.
    QTRY_VERIFY_WITH_TIMEOUT(!positions.positionList().isEmpty()
                                 && positions.positionList().last().second == DHNET_POSITION_END,
                             TestTimeScale::ms(60000));
    // The end mark still carries the total, 60 seconds for this span.
    QCOMPARE(positions.positionList().last().first, 60u);
    QVERIFY(dhnet_stop_playback(play) != 0);
    QCOMPARE(dhnet_stop_playback(play), 0);
    QVERIFY(dhnet_logout(login) != 0);
}

// Shows a live channel, saves a few seconds of it and takes a picture, then logs out and plays the
// saved file with the play library alone.
void tst_DhVendorDevsim::liveShowsStripAndSaveReplays()
{
    const DhNetHandle login = loginTo("hvr");
    QVERIFY(login);
    QWidget widget;
    widget.resize(320, 180);
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const DhNetHandle stream = dhnet_real_play(login, 2, reinterpret_cast<void *>(widget.winId()), DHNET_STREAM_MAIN);
    QVERIFY(stream);
    // "hvr" is third in the configuration, so its index is 2, and channel index 2 is painted as 3.
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(widget, 2, 3), TestTimeScale::ms(60000));
    const QString path = m_dir.filePath(QStringLiteral("live.dav"));
    QVERIFY(dhnet_save_real_data(stream, QFile::encodeName(path).constData()) != 0);
    // Has to last long enough for the saved file to reach the two seconds required further down.
    QTest::qWait(TestTimeScale::ms(5000));
    QVERIFY(dhnet_stop_save_real_data(stream) != 0);
    const QString picture = m_dir.filePath(QStringLiteral("live.jpg"));
    QVERIFY(dhnet_capture_picture(stream, QFile::encodeName(picture).constData(), DHNET_PICTURE_JPEG) != 0);
    QVERIFY(QFile::exists(picture));
    QVERIFY(dhnet_stop_real_play(stream) != 0);
    QVERIFY(dhnet_logout(login) != 0);

    // The saved file plays through the play library, with seek.
    QWidget local;
    local.resize(320, 180);
    local.winId();
    local.show();
    QVERIFY(QTest::qWaitForWindowExposed(&local));
    int32_t port = -1;
    QVERIFY(dhplay_get_free_port(&port) != 0);
    QVERIFY(dhplay_open_file(port, QFile::encodeName(path).constData()) != 0);
    const uint32_t length = dhplay_get_file_time(port);
    // The later seek goes to two seconds before the end in unsigned arithmetic: with a length of
    // 1, 1000 - 2000 would wrap to a huge number.
    QVERIFY2(length >= 2, qPrintable(QString::number(length)));
    QVERIFY(dhplay_play(port, reinterpret_cast<void *>(local.winId())) != 0);
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(local, 2, 3), TestTimeScale::ms(30000));
    // Speeds step up to 16 times and no further; play is normal speed again.
    for (int i = 0; i < 4; ++i)
        QVERIFY(dhplay_fast(port) != 0);
    QCOMPARE(dhplay_fast(port), 0);
    // A null window on a port that is already playing is accepted and takes the speed back from 16
    // times, so the slow step after it starts from normal.
    QVERIFY(dhplay_play(port, nullptr) != 0);
    QVERIFY(dhplay_slow(port) != 0);
    QVERIFY(dhplay_one_by_one(port) != 0);
    QVERIFY(dhplay_pause(port, 1) != 0);
    // The length is in whole seconds (a part second counting as one), the
    // played time in milliseconds.
    const uint32_t lengthMs = length * 1000;
    // The port is paused here, so the position reached comes from the seek and not from play. With
    // a length of 5 seconds it seeks to 3000 and waits for at least 2500, leaving half a second
    // for where the picture falls.
    QVERIFY(dhplay_set_played_time(port, lengthMs - 2000) != 0);
    QTRY_VERIFY_WITH_TIMEOUT(dhplay_get_played_time(port) >= lengthMs - 2500, TestTimeScale::ms(20000));
    // A time beyond the end must be refused, not moved to the end.
    QCOMPARE(dhplay_set_played_time(port, lengthMs + 5000), 0);
    // Played on from there, the file ends once.
    std::atomic<int> ends{0};
    // Set while the file is still paused, so the end cannot come before the callback is there. The
    // lambda captures nothing, which lets it serve as a plain function pointer, and the counter
    // travels as the user pointer.
    QVERIFY(dhplay_set_file_end_callback(port, [](int32_t, void *user) { ++*static_cast<std::atomic<int> *>(user); },
                                         &ends) != 0);
    QVERIFY(dhplay_play(port, nullptr) != 0);
    QTRY_COMPARE_WITH_TIMEOUT(ends.load(), 1, TestTimeScale::ms(20000));
    QVERIFY(dhplay_stop(port) != 0);
    QVERIFY(dhplay_close_file(port) != 0);
    QVERIFY(dhplay_release_port(port) != 0);
    // A file of another kind is not opened.
    QVERIFY(dhplay_get_free_port(&port) != 0);
    QTemporaryFile other;
    QVERIFY(other.open());
    other.write("ALKTFile and more bytes");
    // Closing writes the bytes out, and the file stays on disk until the object is destroyed, so
    // the library can open it by name.
    other.close();
    QCOMPARE(dhplay_open_file(port, QFile::encodeName(other.fileName()).constData()), 0);
    QVERIFY(dhplay_release_port(port) != 0);
}

// Runs one search to its end and compares the devices found, then stops a second one early and
// checks that it stays silent.
void tst_DhVendorDevsim::lanSearchOnceEachThenStops()
{
    // The configuration gives port 0 for discovery, so the port in use has to be asked for.
    const int port = m_devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(port > 0);
    QFile ini(m_dir.filePath(QStringLiteral("KTNet.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("search_addr=127.0.0.1\nsearch_port=%1\nsearch_time_ms=1500\n").arg(port).toLatin1());
    ini.close();
    // Has to be set before the search starts. The file it names sends the search to the
    // simulator's port on this machine and sets its length to 1500 ms.
    qputenv("ZELVO_KTNET_INI", QFile::encodeName(ini.fileName()));
    Reports found;
    const DhNetHandle search = dhnet_start_search_devices(onLanDevice, &found);
    QVERIFY(search);
    QTRY_VERIFY_WITH_TIMEOUT(found.lan().contains(QStringLiteral("end")), TestTimeScale::ms(20000));
    QStringList devices = found.lan();
    // Nothing may follow the end mark, so it must be the last entry.
    QCOMPARE(devices.takeLast(), QStringLiteral("end"));
    // Devices may answer in any order. Sorting makes the comparison steady, and as the whole list
    // is compared, a device reported twice or the "maker" device would fail it.
    devices.sort();
    QCOMPARE(devices, QStringList({QStringLiteral("127.0.0.2:%1:Dahua nvr").arg(m_devsim.devicePort("nvr")),
                                   QStringLiteral("127.0.0.3:%1:Dahua cam").arg(m_devsim.devicePort("cam")),
                                   QStringLiteral("127.0.0.4:%1:Dahua hvr").arg(m_devsim.devicePort("hvr"))}));
    QVERIFY(dhnet_stop_search_devices(search) != 0);

    // A search stopped at once reports nothing after its stop.
    Reports stopped;
    const DhNetHandle second = dhnet_start_search_devices(onLanDevice, &stopped);
    QVERIFY(second);
    QVERIFY(dhnet_stop_search_devices(second) != 0);
    // Devices may have answered before the stop, so the test compares with this list and does not
    // demand an empty one. The end mark must be missing, as the search was cut short.
    const QStringList atStop = stopped.lan();
    QTest::qWait(300);
    QCOMPARE(stopped.lan(), atStop);
    QVERIFY(!atStop.contains(QStringLiteral("end")));
    qunsetenv("ZELVO_KTNET_INI");
}

// Starts a login in a second thread against a device that does not answer, cancels it from this
// one, and checks that it returns quickly with an error.
void tst_DhVendorDevsim::cancelEndsPendingLogin()
{
    // The device holds its answers back: the login waits inside the library
    // until the cancel ends it.
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "cam"}, {"ms", 600000}}).value("ok").toBool());
    // Raised well above the times used below, so that a login that ends quickly was ended by the
    // cancel and not by its own time limit.
    dhnet_set_connect_time(30000, 1);
    DhNetDeviceInfo info{};
    std::atomic<int32_t> code{-1};
    std::atomic<bool> done{false};
    // The thread uses info, code and done by reference, so it has to be joined before these go out
    // of scope.
    std::thread thread([&] {
        int32_t error = -1;
        const DhNetHandle login = dhnet_login("127.0.0.1", uint16_t(m_devsim.devicePort("cam")), "admin", kPassword, 0,
                                              nullptr, &info, &error);
        code = login ? 0 : error;
        done = true;
    });
    // Gives the login time to get under way, and the check after it shows that it is still
    // waiting.
    QTest::qWait(500);
    QVERIFY(!done);
    QElapsedTimer timer;
    timer.start();
    // The pending login has no handle yet. It is named by the address of the device information
    // passed to dhnet_login, so both calls must use the same object.
    dhnet_cancel_login(&info);
    thread.join();
    // Put back before the checks, which leave the function when they fail and would pass the long
    // limit on.
    dhnet_set_connect_time(3000, 1);
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(code.load(), int32_t(DHNET_LOGIN_CONNECT_FAILED));
}

// The generated main makes the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_DhVendorDevsim)
#include "tst_dhvendor_devsim.moc"
