// The Hikvision adapter through our Hikvision libraries to devsim's
// "hikvision" vendor: login outcomes, device information, the channel
// report, alarms, PTZ, day search and download.

#include "sdk/adapter_connection.h"
#include "sdk/hikvision/hik_api.h"
#include "sdk/hikvision/hik_base_instance.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"
#include "widgets/playback/playbackcontrolrules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>
#include <QtTest>

#include <mutex>

namespace hikdevsim {

// Both users in vendorConfig() share this password, so the guest row in login_data() fails over
// its rights and not over a wrong password.
const char kPassword[] = "Hik-test-9";

// Builds the device that the numbers in the tests rest on: 12 channels, 4 of them analog, leave 8
// IP channels, so index 0 to 3 is analog and index 4 to 11 is IP. Changing the counts shifts the
// device channels, alarm offsets and report sizes checked below.
QJsonObject vendorConfig()
{
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 100000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"fps", 5},
        {"loop_seconds", 2}};
    // The only recorded stretch: the search expects its first record at 10:00:00, and the playback
    // ranges stop at its end, 10:04:00.
    const QJsonArray spans{QJsonObject{{"begin", "10:00:00"}, {"end", "10:04:00"}, {"type", 1}, {"file_seconds", 120}}};
    // Channels count from 1 here, while the adapter's requests count from 0: the search on channel
    // "0" reads channel 1, and the playbacks on channel 4 read channel 5.
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-02-01"}}, {"channels", QJsonArray{1, 5}}, {"spans", spans}}};
    // The third argument marks guest as the user whose login ends with "login no right" in spite
    // of the right password.
    const QJsonArray users{DevsimProcess::user("admin", kPassword), DevsimProcess::user("guest", kPassword, true)};
    return QJsonObject{{"devices", QJsonArray{QJsonObject{{"id", "hik"}, {"vendor", "hikvision"}, {"class", "nvr"},
                                                          {"channels", 12}, {"analog_channels", 4},
                                                          {"alarm_inputs", 2}, {"alarm_outputs", 1},
                                                          {"audio_channels", 1}, {"media", smallMedia},
                                                          {"http_port", -1}, {"recordings", recordings},
                                                          {"users", users}}}}};
}

// Collects what the three callbacks deliver, in order of arrival. Callbacks can run on a library
// thread while the test reads on its own, so every access to the lists has to hold the lock.
struct Received
{
    std::mutex lock;
    QStringList statuses;
    QList<QPair<QString, QByteArray>> messages;
    QList<QByteArray> texts;
};

// One instance serves all the tests. It takes no lock itself, which lets the helpers call it while
// they hold the mutex; std::mutex is not recursive, so code that holds it must not call statuses()
// or texts().
Received &received()
{
    static Received instance;
    return instance;
}

// Keeps the "status" text alone. A message without one, or one that is not valid JSON, still adds
// an empty string, so the size checks count every call.
void statusCallback(const char *json, void *)
{
    const std::lock_guard<std::mutex> guard(received().lock);
    received().statuses.append(QJsonDocument::fromJson(json).object().value("status").toString());
}

// Stores the type next to an unparsed copy of the JSON, so messagesOf() can pick by type and the
// test can parse later, when the callback's pointers may be gone.
void messageCallback(const char *type, const char *json, void *)
{
    const std::lock_guard<std::mutex> guard(received().lock);
    received().messages.append(qMakePair(QString::fromUtf8(type), QByteArray(json)));
}

// Serves both the record search and the download. A null pointer is stored as the text "null",
// which gives the end of a search a visible entry in the list.
void textCallback(const char *json, void *)
{
    const std::lock_guard<std::mutex> guard(received().lock);
    received().texts.append(json ? QByteArray(json) : QByteArray("null"));
}

// Returns a copy made under the lock, so the QTRY macros can poll it while callbacks go on
// appending.
QStringList statuses()
{
    const std::lock_guard<std::mutex> guard(received().lock);
    return received().statuses;
}

// Keeps the order of arrival, which channelReportAndMotionAlarm() relies on when it takes report 0
// as the login's and report 2 as the one after the signal loss.
QList<QPair<QString, QByteArray>> messagesOf(const QString &type)
{
    const std::lock_guard<std::mutex> guard(received().lock);
    QList<QPair<QString, QByteArray>> matching;
    for (const auto &message : received().messages) {
        if (message.first == type)
            matching.append(message);
    }
    return matching;
}

QList<QByteArray> texts()
{
    const std::lock_guard<std::mutex> guard(received().lock);
    return received().texts;
}

// Also called in the middle of tests to drop entries already checked, so that a later comparison
// with a one-element list sees only what came after.
void clearReceived()
{
    const std::lock_guard<std::mutex> guard(received().lock);
    received().statuses.clear();
    received().messages.clear();
    received().texts.clear();
}

} // namespace hikdevsim

using namespace hikdevsim;

// The tests share one simulated device, started once, and each logs in on a connection of its own.
// Requests go out through the adapter's functions; results come back as return values, through the
// callbacks into Received, or from the simulator's logs, which show what reached the device. A
// test that changes how the device behaves has to put it back, since the next test meets the same
// device.
class tst_HikAdapterDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void login_data();
    void login();
    void channelReportAndMotionAlarm();
    void ptz();
    void ptzReachesTheDeviceChannel_data();
    void ptzReachesTheDeviceChannel();
    void searchAndDownload();
    void remotePlaybackByTime();
    void remotePlaybackSeeksAndEnds();

private:
    void *loggedIn(const char *user = "admin", const char *password = kPassword);

    DevsimProcess m_devsim;
    QTemporaryDir m_dir;
};

void tst_HikAdapterDevsim::initTestCase()
{
    QVERIFY2(m_devsim.start(vendorConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_dir.isValid());
}

// Qt Test calls this before every test function and every data row, so each login starts with
// empty lists.
void tst_HikAdapterDevsim::init()
{
    clearReceived();
}

// Starts a login and returns without checking its outcome; callers wait on statuses() for that.
// The caller owns the connection and ends it with hikDestroyConnection(), after a failed login
// too.
void *tst_HikAdapterDevsim::loggedIn(const char *user, const char *password)
{
    void *connection = hikCreateConnection();
    const QByteArray request = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                         {"media port", m_devsim.devicePort("hik")},
                                                         {"user", user},
                                                         {"password", password}})
                                   .toJson();
    // The record points into local data that ends with this method, so hikLogin() has to take what
    // it needs before it returns; the outcome arrives through statusCallback.
    LoginCallRecord call{connection, request.constData(), statusCallback, messageCallback, nullptr, nullptr};
    hikLogin(&call);
    return connection;
}

// "control" names a simulator command that is switched on around the login; empty means none. The
// busy and refuse rows use the right password, so the device's state alone decides their result.
void tst_HikAdapterDevsim::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("status");
    QTest::newRow("right password") << "admin" << kPassword << "" << "success";
    QTest::newRow("wrong password") << "admin" << "not-it" << "" << "password error";
    QTest::newRow("user without login right") << "guest" << kPassword << "" << "login no right";
    QTest::newRow("busy device") << "admin" << kPassword << "busy" << "over max user";
    QTest::newRow("refused connection") << "admin" << kPassword << "refuse" << "connect fail";
}

void tst_HikAdapterDevsim::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, control);
    QFETCH(QString, status);
    // The device has to be busy or refusing before the login starts, or the login would simply
    // succeed.
    if (!control.isEmpty())
        QVERIFY(m_devsim.control({{"cmd", control}, {"device", "hik"}, {"on", true}}).value("ok").toBool());
    void *connection = loggedIn(user.toUtf8().constData(), password.toUtf8().constData());
    // Waits for any first status, not for the expected one, so a wrong outcome shows at the
    // comparison below instead of running into the time-out.
    QTRY_COMPARE_WITH_TIMEOUT(statuses().size(), 1, TestTimeScale::ms(30000));
    // Switched off before the status is compared: a failed QCOMPARE leaves the method at once, and
    // the next row would then meet a device that is still busy or refusing.
    if (!control.isEmpty())
        QVERIFY(m_devsim.control({{"cmd", control}, {"device", "hik"}, {"on", false}}).value("ok").toBool());
    QCOMPARE(statuses(), QStringList{status});
    if (status == QLatin1String("success")) {
        char buffer[512];
        QCOMPARE(hikGetDeviceInfo(connection, buffer, sizeof(buffer)), 0);
        const QJsonObject info = QJsonDocument::fromJson(buffer).object();
        QCOMPARE(info.value("ChannelNum").toInt(), 12);
        QCOMPARE(info.value("AnalogChNum").toInt(), 4);
        QCOMPARE(info.value("device type").toString(), QStringLiteral("HYDVR"));
        QCOMPARE(hikGetDeviceKind(connection), 6);
    }
    QCOMPARE(hikDestroyConnection(connection), 0);
}

void tst_HikAdapterDevsim::channelReportAndMotionAlarm()
{
    void *connection = loggedIn();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"success"}, TestTimeScale::ms(30000));
    // The login reports every channel's state, asking the device from the
    // library's message thread; 611 asks again on the caller's thread, and a
    // channel that loses its signal is reported by the device's own message.
    QTRY_COMPARE_WITH_TIMEOUT(messagesOf("KTSDKChannelStatus").size(), 1, TestTimeScale::ms(30000));
    const SimpleCommandInput command{0, 611, 0, 0};
    QCOMPARE(hikSendSimpleCommand(connection, &command), 0);
    // No wait here: the command has already delivered its report through messageCallback when it
    // returns, which makes this the second one.
    QCOMPARE(messagesOf("KTSDKChannelStatus").size(), 2);
    // Index 2 counts from 0, so this is the third analog channel and the same position that turns
    // false in the expected report.
    m_devsim.setChannel("hik", 2, QJsonObject{{"video_loss", true}});
    QTRY_COMPARE_WITH_TIMEOUT(messagesOf("KTSDKChannelStatus").size(), 3, TestTimeScale::ms(30000));
    // Brings the signal back for the tests that follow. A further report would be appended behind
    // the first three, so positions 0 and 2 stay valid.
    m_devsim.setChannel("hik", 2, QJsonObject{{"video_loss", false}});
    const auto reports = messagesOf("KTSDKChannelStatus");
    QVector<bool> atLogin, afterLoss;
    for (const QJsonValue value : QJsonDocument::fromJson(reports.at(0).second).array())
        atLogin.append(value.toObject().value("online").toBool());
    for (const QJsonValue value : QJsonDocument::fromJson(reports.at(2).second).array())
        afterLoss.append(value.toObject().value("online").toBool());
    QCOMPARE(atLogin, QVector<bool>(12, true));
    QVector<bool> expected(12, true);
    expected[2] = false;
    QCOMPARE(afterLoss, expected);

    // 0x4000, motion (3), channel flags at 168: index 1 and 32 (the first IP channel).
    QByteArray alarm(268, '\0');
    // The two flags cover both halves of the mapping: offset 1 is an analog channel and stays
    // index 1, while offset 32 becomes 32 - 32 + 4 = 4, right behind the 4 analog channels.
    alarm[0] = 3;
    alarm[168 + 1] = 1;
    alarm[168 + 32] = 1;
    QVERIFY(m_devsim.pushMessage("hik", 0x4000, alarm) >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(messagesOf("MsgMotionAlarm").size(), 1, TestTimeScale::ms(30000));
    const QJsonArray motion = QJsonDocument::fromJson(messagesOf("MsgMotionAlarm").first().second).array();
    // Both channels arrive as two entries of one message, not as two messages.
    QCOMPARE(motion.size(), 2);
    QCOMPARE(motion.at(0).toObject().value("Channel").toInt(), 1);
    QCOMPARE(motion.at(1).toObject().value("Channel").toInt(), 4);
    QCOMPARE(hikDestroyConnection(connection), 0);
}

void tst_HikAdapterDevsim::ptz()
{
    void *connection = loggedIn();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"success"}, TestTimeScale::ms(30000));
    // Empties the log, because the checks below go by position and the simulator is shared with
    // the other tests.
    m_devsim.control({{"cmd", "ptz_log"}, {"device", "hik"}, {"clear", true}});
    QCOMPARE(hikPtzControl(connection, R"({"channel":1,"ptz type":"normal","operation":"up","flag":"start","speed":21})"), 0);
    QCOMPARE(hikPtzControl(connection, R"({"channel":1,"ptz type":"normal","operation":"up","flag":"stop","speed":21})"), 0);
    QCOMPARE(hikPtzControl(connection, R"({"channel":1,"ptz type":"preset","operation":"set","index":3})"), 0);
    QCOMPARE(hikPtzControl(connection, R"({"channel":1,"ptz type":"preset","operation":"call","index":3})"), 0);
    QCOMPARE(hikPtzControl(connection, R"({"channel":1,"ptz type":"preset","operation":"clear","index":3})"), 0);
    const QJsonArray commands = m_devsim.control({{"cmd", "ptz_log"}, {"device", "hik"}}).value("commands").toArray();
    // The log is checked for the two movement requests only: up is command 21, with action 0 for
    // start and 1 for stop. The preset requests are judged by their return values.
    QVERIFY(commands.size() >= 2);
    QCOMPARE(commands.at(0).toObject().value("command").toInt(), 21);
    QCOMPARE(commands.at(0).toObject().value("action").toInt(), 0);
    QCOMPARE(commands.at(1).toObject().value("command").toInt(), 21);
    QCOMPARE(commands.at(1).toObject().value("action").toInt(), 1);
    QCOMPARE(hikDestroyConnection(connection), 0);
}

namespace hikdevsim {

// A 32-bit field of a logged PTZ record ("hex", the 44 bytes after the code).
quint32 recordField(const QJsonObject &command, int offset)
{
    const QByteArray record = QByteArray::fromHex(command.value("hex").toString().toLatin1());
    // A record too short for four bytes at the offset gives 0xffffffff, which no expected preset
    // number equals. With 44 bytes, offset 40 is the last that can be read.
    return record.size() >= offset + 4 ? qFromLittleEndian<quint32>(record.constData() + offset) : 0xffffffffu;
}

} // namespace hikdevsim

// Pairs the adapter's index with the device's number. Analog is index + 1, so 1 gives 2; IP is
// index - 4 + 33, so 4 gives 33 and 11 gives 40.
void tst_HikAdapterDevsim::ptzReachesTheDeviceChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("deviceChannel");
    // The recorder's 4 analog channels are device channels 1 to 4, its 8 IP
    // channels 33 to 40.
    QTest::newRow("analog channel 2") << 1 << 2;
    QTest::newRow("first IP channel") << 4 << 33;
    QTest::newRow("last IP channel") << 11 << 40;
}

void tst_HikAdapterDevsim::ptzReachesTheDeviceChannel()
{
    QFETCH(int, channel);
    QFETCH(int, deviceChannel);
    void *connection = loggedIn();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"success"}, TestTimeScale::ms(30000));
    m_devsim.control({{"cmd", "ptz_log"}, {"device", "hik"}, {"clear", true}});
    // Puts the row's channel into each request, so the loop over the log can expect one device
    // channel throughout. The temporary JSON text lives until hikPtzControl() has returned.
    const auto send = [connection, channel](QJsonObject request) {
        request.insert("channel", channel);
        return hikPtzControl(connection, QJsonDocument(request).toJson(QJsonDocument::Compact).constData());
    };
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "left"}, {"flag", "start"}, {"speed", 50}}), 0);
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "left"}, {"flag", "stop"}, {"speed", 50}}), 0);
    QCOMPARE(send({{"ptz type", "preset"}, {"operation", "call"}, {"index", 2}, {"time", 0}}), 0);
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "zoom in"}, {"flag", "start"}, {"speed", 100}}), 0);

    const QJsonArray commands = m_devsim.control({{"cmd", "ptz_log"}, {"device", "hik"}}).value("commands").toArray();
    // Four requests make five commands, because the preset call sends two: start, stop, preset
    // call, cruise entry, zoom.
    QCOMPARE(commands.size(), 5);
    for (const QJsonValue &command : commands) {
        QCOMPARE(command.toObject().value("channel").toInt(), deviceChannel);
        QCOMPARE(command.toObject().value("result").toInt(), 1);
    }
    // Left (23) starts and stops at the middle of the library's speeds.
    QCOMPARE(commands.at(0).toObject().value("command").toInt(), 23);
    QCOMPARE(commands.at(0).toObject().value("action").toInt(), 0);
    // A requested speed of 50 reaches the device as 4, and the zoom's 100 as 7.
    QCOMPARE(commands.at(0).toObject().value("speed").toInt(), 4);
    QCOMPARE(commands.at(1).toObject().value("command").toInt(), 23);
    QCOMPARE(commands.at(1).toObject().value("action").toInt(), 1);
    // Row 2 is preset 3: called (39), then entered into cruise route 1 (30).
    QCOMPARE(commands.at(2).toObject().value("command").toInt(), 39);
    // The request's index 2 counts from 0 and the device's presets from 1, so the field at offset
    // 12 holds 3.
    QCOMPARE(recordField(commands.at(2).toObject(), 12), 3u);
    QCOMPARE(commands.at(3).toObject().value("command").toInt(), 30);
    QCOMPARE(commands.at(4).toObject().value("command").toInt(), 11);
    QCOMPARE(commands.at(4).toObject().value("speed").toInt(), 7);

    // The device's refusals reach the caller: failed, and for want of the right.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "hik"}, {"result", 0}}).value("ok").toBool());
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "up"}, {"flag", "start"}}), -1);
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "hik"}, {"result", 2}}).value("ok").toBool());
    QCOMPARE(send({{"ptz type", "normal"}, {"operation", "up"}, {"flag", "start"}}), -18);
    // Result 1 is the success value seen in the loop above; setting it again keeps the refusal
    // away from later tests.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "hik"}, {"result", 1}}).value("ok").toBool());
    QCOMPARE(hikDestroyConnection(connection), 0);
}

// Follows a recording from the day search to a file: the search yields an index, the index starts
// the download, and the file is then played without a connection.
void tst_HikAdapterDevsim::searchAndDownload()
{
    void *connection = loggedIn();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"success"}, TestTimeScale::ms(30000));
    const char *request = R"({"channel":"0","record type":1,"stream type":"main stream",
                              "begin time":"2024-02-01 00:00:00","end time":"2024-02-01 23:59:59"})";
    void *search = hikSearchRecordByDay(connection, request, textCallback, nullptr);
    QVERIFY(search);
    // Read without waiting, so the test relies on the search having made all its callbacks before
    // it returned.
    const QList<QByteArray> found = texts();
    // At least one record and the closing "null" entry.
    QVERIFY(found.size() >= 2);
    QCOMPARE(found.last(), QByteArray("null"));
    const QJsonObject first = QJsonDocument::fromJson(found.first()).object();
    QVERIFY(first.value("time").toString().startsWith("2024-02-01 10:00:00"));

    // The download reports through the same callback, so the search results have to go before its
    // texts are counted.
    clearReceived();
    const QString target = m_dir.filePath("download.mp4");
    const QByteArray download = QJsonDocument(QJsonObject{{"index", first.value("index").toInt()},
                                                          {"file name", target}})
                                    .toJson();
    void *transfer = hikDownloadByFile(connection, download.constData(), textCallback, nullptr);
    QVERIFY(transfer);
    // Waits for the closing text and not for the success text, so that both are in the list when
    // the outcome is read from the entry before the last.
    QTRY_VERIFY_WITH_TIMEOUT(texts().size() >= 2 && texts().last().contains("download close"), TestTimeScale::ms(60000));
    const QJsonObject ok = QJsonDocument::fromJson(texts().at(texts().size() - 2)).object();
    QCOMPARE(ok.value("status").toString(), QStringLiteral("download ok"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The name ends in .mp4, but the content is expected to start with these four bytes; the
    // extension does not decide the format.
    QCOMPARE(file.read(4), QByteArray("IMKH"));
    // The transfer has to go before the connection that owns it.
    destroy_instance(static_cast<hik_base_instance *>(transfer)->ownerConnection(),
                     static_cast<hik_base_instance *>(transfer));
    QCOMPARE(hikDestroyConnection(connection), 0);

    // The downloaded file plays locally: its length, then a four times faster play.
    char range[128];
    QCOMPARE(hikGetFileTimeRange(target.toUtf8().constData(), range, sizeof(range)), 0);
    // The length in seconds, as the file pages show it.
    QVERIFY(QJsonDocument::fromJson(range).object().value("end time millisecond").toDouble() >= 2);
    const QByteArray local = QJsonDocument(QJsonObject{{"file name", target}}).toJson();
    // The empty braces initialise the fields not set below, which would otherwise hold
    // indeterminate values.
    LocalPlaybackRecord record{};
    record.request = local.constData();
    record.statusCallback = statusCallback;
    auto *playback = static_cast<hik_base_instance *>(hik_local_playback_create(&record));
    QVERIFY(playback);
    QCOMPARE(playback->set_speed(R"({"operation type":"4 times faster"})"), 0);
    QCOMPARE(playback->seek_time("1"), 0);
    // This playback was created without a connection, so it is ended without naming an owner,
    // unlike the transfer above.
    QCOMPARE(delete_adapter_instance(playback), 0);
}

void tst_HikAdapterDevsim::remotePlaybackByTime()
{
    void *connection = loggedIn();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"success"}, TestTimeScale::ms(30000));
    QWidget widget;
    widget.resize(320, 180);
    // Asking for winId() makes Qt create the native window whose handle is passed to the playback
    // below.
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Index 4 is the first IP channel: device channel 33, devsim's channel 5.
    PlaybackOpenRecord record{};
    record.connection = connection;
    record.request = R"({"channel":4,"stream type":"main stream","begin time":"2024-02-01 10:00:10",
                         "end time":"2024-02-01 10:04:00"})";
    record.window = reinterpret_cast<void *>(widget.winId());
    auto *playback = static_cast<hik_base_instance *>(hikOpenRemotePlayback(&record));
    QVERIFY(playback);
    BlockStripCode code;
    // The picture itself is the evidence: the strip drawn in it names the channel, so reading 5
    // shows that index 4 reached the right one.
    QTRY_VERIFY_WITH_TIMEOUT(BlockStripReader::read(widget.grab().toImage(), &code) && code.channel == 5,
                             TestTimeScale::ms(60000));
    char text[32];
    QTRY_VERIFY_WITH_TIMEOUT(playback->play_time_text(text, sizeof(text)) == 0, TestTimeScale::ms(30000));
    // Date text of fixed width sorts like time, so comparing bytes is enough. The lower limit
    // allows 2 seconds before the requested 10:00:10.
    QVERIFY(QByteArray(text) >= "2024-02-01 10:00:08" && QByteArray(text) < "2024-02-01 10:04:00");
    QCOMPARE(playback->set_speed(R"({"operation type":"4 times faster"})"), 0);
    QCOMPARE(playback->set_speed(R"({"operation type":"2 times slower"})"), 0);
    QCOMPARE(playback->seek_time("2024-02-01 10:03:00"), 0);
    // The clock may still show the old position right after the seek, so it is polled until it
    // reaches 10:02:58, 2 seconds short of the target.
    QTRY_VERIFY_WITH_TIMEOUT(playback->play_time_text(text, sizeof(text)) == 0
                                 && QByteArray(text) >= "2024-02-01 10:02:58",
                             TestTimeScale::ms(30000));
    // Ends the playback while its owner connection and the widget still exist.
    destroy_instance(playback->ownerConnection(), playback);
    QCOMPARE(hikDestroyConnection(connection), 0);
}

// The page moves a playback with its position request: each seek reaches
// the device as a play from the clicked time and pictures follow from
// there; when the device ends the stream the page hears it.
void tst_HikAdapterDevsim::remotePlaybackSeeksAndEnds()
{
    void *connection = loggedIn();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"success"}, TestTimeScale::ms(30000));
    // Removes the login's "success", so that the empty list after the seeks shows that none of
    // them reported a status.
    clearReceived();
    QWidget widget;
    widget.resize(320, 180);
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    PlaybackOpenRecord record{};
    record.connection = connection;
    record.request = R"({"channel":4,"stream type":"main stream","begin time":"2024-02-01 10:00:10",
                         "end time":"2024-02-01 10:04:00"})";
    record.window = reinterpret_cast<void *>(widget.winId());
    record.statusCallback = statusCallback;
    auto *playback = static_cast<hik_base_instance *>(hikOpenRemotePlayback(&record));
    QVERIFY(playback);
    char text[32] = {};
    QTRY_VERIFY_WITH_TIMEOUT(playback->play_time_text(text, sizeof(text)) == 0, TestTimeScale::ms(30000));

    // Two moves forward and one back. Neighbouring positions are at least 50 seconds apart, more
    // than playedNear() tolerates, so a clock still near the previous position does not pass.
    for (const char *at : {"2024-02-01 10:01:00", "2024-02-01 10:02:30", "2024-02-01 10:01:40"}) {
        // Starts each seek with an empty request log; otherwise begins would also hold the earlier
        // targets.
        m_devsim.recordRequests("hik", true);
        // The request a playback window sends.
        const QByteArray request = PlaybackControl::positionRequest(
            QDateTime::fromString(QString::fromLatin1(at), "yyyy-MM-dd hh:mm:ss"), false);
        QCOMPARE(playback->seek_time(request.constData()), 0);
        QStringList begins;
        // Only "play" messages count. The log is read without waiting, so the play must have
        // reached the device when seek_time() returns.
        for (const QJsonValue &asked : m_devsim.recordRequests("hik")) {
            if (asked.toObject().value("message").toString() == "play")
                begins << asked.toObject().value("begin").toString();
        }
        // Comparing the whole list also rules out a second play for the same seek.
        QCOMPARE(begins, QStringList{QString::fromLatin1(at)});
        // The picture shown is of the new time (from the key frame before it).
        const QDateTime wanted = QDateTime::fromString(QString::fromLatin1(at), "yyyy-MM-dd hh:mm:ss");
        const auto playedNear = [&] {
            if (playback->play_time_text(text, sizeof(text)) != 0)
                return false;
            const qint64 off = wanted.secsTo(QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd hh:mm:ss"));
            // For a target of 10:01:00, a clock at 10:00:57 gives -3 and passes, while 10:01:30
            // gives 30 and does not.
            return off >= -3 && off < 30;
        };
        QTRY_VERIFY_WITH_TIMEOUT(playedNear(), TestTimeScale::ms(30000));
    }
    QVERIFY(statuses().isEmpty());

    // The list was empty until now, so the one status that follows comes from the device ending
    // the stream.
    m_devsim.control(QJsonObject{{"cmd", "record_drop"}, {"device", "hik"}, {"kind", "play"}});
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"preivew closed"}, TestTimeScale::ms(30000));
    // A playback moved close to its end plays to it and says so, once.
    clearReceived();
    // The same playback takes a new position after its stream was ended. 10:03:58 is 2 seconds
    // before the end of the requested range, so the end comes soon.
    QCOMPARE(playback->seek_time(R"({"curDateTime":"2024-02-01 10:03:58","isBrand102":false})"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{"file play end"}, TestTimeScale::ms(30000));
    destroy_instance(playback->ownerConnection(), playback);
    QCOMPARE(hikDestroyConnection(connection), 0);
}

// Creates the full application object, which the widgets in the playback tests need.
QTEST_MAIN(tst_HikAdapterDevsim)
#include "tst_hikadapter_devsim.moc"
