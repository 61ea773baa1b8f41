// A simulated device's alarms through the network library into the client's
// capability wrapper: every channel alarm code comes out of the wrapper as
// that code, on its channel, with the device's clock, from the short and the
// long record form; JSON alarms arrive as their text; a burst alternates
// starts and ends at its pace; capture failure and delay; and the device
// clock as the date-time page and parameter 524 tell it.
#include "statusrecorder.h"

#include "comm/ktdevparamwrap.h"
#include "params/system/sysparamdst.h"
#include "sdk/maker/device_info_json.h"
#include "storage/devtime.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "httpconnection.h"

#include <ktnet/ktnet.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Runs one devsim process with three devices and checks what its control commands cause at the far
// end of the network library. A command makes a device send a message, the library hands it to
// MessageProbe on a thread of its own, and the test thread takes it from there and feeds it to the
// wrapper, whose signals become ChannelAlarm values. Logins are made at first use and kept until
// cleanupTestCase, so messages of earlier tests stay in the probe. A test therefore notes the
// message count before it sends a command and looks from that index on.
const char kPassword[] = "Alarm2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
// How far a clock read may lie from the device clock computed here: the read
// and the computation are apart by the time a reply takes, never by minutes.
const int kClockSlackSeconds = 120;

// The devices' clocks stand on dates whose day cannot pass for a month, in
// years of their own, so a date read in the wrong order or year shows.
QDate deviceDate(const QString &device)
{
    if (device == QLatin1String("nvr"))
        return QDate(2031, 7, 25);
    if (device == QLatin1String("wide"))
        return QDate(2029, 11, 28);
    return QDate(2033, 3, 19);
}

// Device messages of one login, taken from the library's thread.
class MessageProbe
{
public:
    // Holds its own copy of the bytes. arrivedMs counts from the making of the probe, so it
    // compares with other messages of the same probe and not with those of another.
    struct Message
    {
        uint16_t code = 0;
        QByteArray bytes;
        qint64 arrivedMs = 0;
    };

    MessageProbe() { m_clock.start(); }

    // Static because the library takes a plain function pointer; user brings the probe back. The
    // bytes are copied here, so the test thread can read them long after this call has returned.
    // The time is read under the lock, so the order of the list and the order of the times agree.
    static void onMessage(uint16_t code, const uint8_t *data, uint32_t length, void *user)
    {
        auto *probe = static_cast<MessageProbe *>(user);
        std::lock_guard<std::mutex> lock(probe->m_mutex);
        probe->m_messages.push_back(
            Message{code, QByteArray(reinterpret_cast<const char *>(data), int(length)), probe->m_clock.elapsed()});
        probe->m_changed.notify_all();
    }

    // The alarm messages from index from on, once at least count of them
    // came (status reports the login asks for may come between them).
    std::vector<Message> take(int from, int count)
    {
        // from is an index into all messages, while count counts alarms alone: with from 4, an
        // alarm at 4, a status report at 5 and an alarm at 6, a count of 2 is met at 6. On
        // time-out the result holds fewer than count, and it can hold more when further alarms are
        // already there, so callers check its size.
        std::unique_lock<std::mutex> lock(m_mutex);
        std::vector<Message> alarms;
        m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
            // The condition is tested again at every wake-up. Without the clearing, one alarm
            // would be added each time and could meet the count by itself.
            alarms.clear();
            for (std::size_t i = std::size_t(qMax(0, from)); i < m_messages.size(); ++i) {
                if (isAlarm(m_messages[i].code))
                    alarms.push_back(m_messages[i]);
            }
            return int(alarms.size()) >= count;
        });
        return alarms;
    }

    // Counts status reports too, which makes the result fit as the from index of take.
    int count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_messages.size());
    }

    // Has a mutex of its own, apart from the one that guards the messages. The status callback set
    // in login() fills it.
    StatusRecorder statuses;

private:
    static bool isAlarm(uint16_t code)
    {
        // Four alarm codes that travel under their own number, then 251, which carries further
        // codes inside it, and 287 for JSON text. Codes such as 215 or 249 are missing because
        // they arrive as 251.
        return code == 187 || code == 189 || code == 191 || code == 192 || code == 251 || code == 287;
    }

    QElapsedTimer m_clock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
};

// One logged-in device: its login, its messages and the wrapper made from
// the device information the login delivered, as a session makes it.
struct DeviceLogin
{
    MessageProbe probe;
    KTNetHandle handle = 0;
    KTDevParamWrap wrap;
    // Zero-filled, so Token and Cookie are empty strings until the login fills them; the date-time
    // test relies on that to tell whether there is an HTTP session.
    HttpDeviceInfoRecord http{};
};

struct ChannelAlarm
{
    qulonglong channel = 0;
    int code = 0;
    // Neither a start (1) nor an end (0), so a state that was never set cannot pass for one.
    int state = -1;
    QDateTime time;
};

// Reads the signal's arguments by position: channel, code, state, time. A change to the signal's
// parameters has to be followed here, since a QVariant that does not convert gives a default value
// and no error.
QList<ChannelAlarm> alarmsOf(const QSignalSpy &spy)
{
    QList<ChannelAlarm> alarms;
    for (const QList<QVariant> &arguments : spy)
        alarms.append(ChannelAlarm{arguments.at(0).toULongLong(), arguments.at(1).toInt(), arguments.at(2).toInt(),
                                   devTimeToDateTime(arguments.at(3).value<DevTime>())});
    return alarms;
}

QByteArray sessionHeaders(const HttpDeviceInfoRecord &http)
{
    return "X-csrftoken: " + QByteArray(http.Token) + "\r\nCookie: " + QByteArray(http.Cookie) + "\r\n";
}

void copyRecord(const void *record, void *user)
{
    // Copies a full SysTimeRecord whatever the caller asked for, so user must point to one and the
    // query must name that same size as its deviceRecordSize.
    std::memcpy(user, record, sizeof(SysTimeRecord));
}

} // namespace

class tst_DevsimAlarms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void channelAlarmReachesTheWrapper_data();
    void channelAlarmReachesTheWrapper();
    void alarmCommandRefusesWhatNoDeviceSends_data();
    void alarmCommandRefusesWhatNoDeviceSends();
    void jsonAlarmArrivesAsItsText();
    void burstAlternatesStartsAndEndsAtItsPace();
    void burstLimits();
    void captureFailsAndHangsOnCommand();
    void dateTimePageAnswersInTheDeviceFormat_data();
    void dateTimePageAnswersInTheDeviceFormat();
    void systemTimePageCarriesTheClock();

private:
    DeviceLogin &login(const QString &device);
    // The alarms the wrapper makes of the messages from index from on.
    QList<ChannelAlarm> feedWrapper(DeviceLogin &login, int from, int count);
    QDateTime deviceNow(const QString &device) const;

    DevsimProcess m_devsim;
    // Owns the logins, which cleanupTestCase deletes. They are held by pointer because the library
    // keeps the address of each probe, which must not move when the hash grows, and because a
    // mutex cannot be copied.
    QHash<QString, DeviceLogin *> m_logins;
    // Seconds from this machine's clock to each device's clock, as set in initTestCase.
    QHash<QString, qint64> m_offsets;
};

void tst_DevsimAlarms::initTestCase()
{
    // QSignalSpy can record a DevTime argument only when its type is registered, so this comes
    // before the first spy is made.
    qRegisterMetaType<DevTime>();
    QCOMPARE(KTNetInit(), 0);
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 8}, {"date_format", "DD/MM/YYYY"},
                          {"users", users}};
    // The long record form, with channels beyond the first word.
    const QJsonObject wide{{"id", "wide"},
                           {"class", "nvr"},
                           {"channels", 40},
                           {"date_format", "MM/DD/YYYY"},
                           {"capabilities", QJsonObject{{"GetAlarmChns", true}}},
                           {"users", users}};
    const QJsonObject ipc{{"id", "ipc"}, {"class", "ipc"}, {"channels", 1}, {"date_format", "YYYY-MM-DD"},
                          {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, wide, ipc}}}), qPrintable(m_devsim.errorText()));
    for (const QString &device : {QStringLiteral("nvr"), QStringLiteral("wide"), QStringLiteral("ipc")}) {
        const QDateTime now = QDateTime::currentDateTime();
        // Keeps the time of day and moves the date alone, so a date ten days ahead gives about
        // 864000 seconds. deviceNow adds the same offset again to work out what the device should
        // show.
        const qint64 offset = now.secsTo(QDateTime(deviceDate(device), now.time()));
        QVERIFY(m_devsim.setClock(device, offset));
        m_offsets.insert(device, offset);
    }
}

void tst_DevsimAlarms::cleanupTestCase()
{
    for (DeviceLogin *login : qAsConst(m_logins)) {
        // Stopped before it is deleted, because the library's callbacks hold the address of the
        // probe inside it. All logins end before the library is released, and the simulator goes
        // last.
        KTNetConnectionStop(&login->handle);
        delete login;
    }
    m_logins.clear();
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

QDateTime tst_DevsimAlarms::deviceNow(const QString &device) const
{
    // A device without a stored offset gives 0, that is, this machine's own time.
    return QDateTime::currentDateTime().addSecs(m_offsets.value(device));
}

// Logs in at the first call for a device and returns the same login after that, so the tests can
// run alone or in any order. A login that fails is logged as a warning and kept; the test that
// asked for it then fails at its own checks.
DeviceLogin &tst_DevsimAlarms::login(const QString &device)
{
    if (DeviceLogin *known = m_logins.value(device))
        return *known;
    auto *login = new DeviceLogin;
    // Stored before the login is tried, so cleanupTestCase stops and frees it whatever the
    // outcome.
    m_logins.insert(device, login);
    ConnectionStartRecord start = loginRecord(m_devsim.devicePort(device), "admin", kPassword, &login->probe.statuses);
    // loginRecord has set the recorder as User, together with a callback that casts User to a
    // StatusRecorder. User becomes the probe here because the alarm callback needs it, so the
    // status callback has to be replaced too: the old one would treat the probe as a recorder.
    start.User = &login->probe;
    start.AlarmCallback = &MessageProbe::onMessage;
    start.StatusTextsCallback = [](int32_t status, const char *deviceInfo, const char *channelInfo, void *user) {
        static_cast<MessageProbe *>(user)->statuses.add(status, deviceInfo, channelInfo);
    };
    start.EnableHttpCheck = 1;
    login->handle = KTNetConnectionStartV1(&start);
    const int outcome = login->probe.statuses.waitForOutcome(kWaitMs);
    // Either status means the user was let in; the HTTP one can come first because the HTTP check
    // is switched on above. A time-out gives -1 and ends in the warning too.
    if (outcome != KTNET_STATUS_LOGIN_OK && outcome != KTNET_STATUS_HTTP_LOGIN_OK)
        qWarning("login of %s ended %d", qPrintable(device), outcome);
    DeviceInfoRecord info{};
    if (KTNetGetDevInfo(login->handle, &info) != 0) {
        const QJsonObject deviceInfo =
            QJsonDocument::fromJson(QByteArray::fromStdString(deviceInfoText(info, QJsonObject()))).object();
        // The first argument follows the channel count: 4 for the one channel of ipc, 3 for the 8
        // of nvr and the 40 of wide.
        login->wrap.init(info.ChannelNum == 1 ? 4 : 3, deviceInfo, 0, false);
    }
    KTNetGetHttpDevInfo(login->handle, &login->http);
    return *login;
}

QList<ChannelAlarm> tst_DevsimAlarms::feedWrapper(DeviceLogin &login, int from, int count)
{
    // The spy is made before the first message goes in and lives for this call alone, so the
    // result holds the signals of this batch and none of an earlier one. The function does not
    // wait after the loop: it counts on the wrapper emitting its signal within inputStrcut.
    QSignalSpy spy(&login.wrap, &KTDevParamWrap::updateChAlaram);
    for (const MessageProbe::Message &message : login.probe.take(from, count))
        login.wrap.inputStrcut(message.code, message.bytes.constData(), message.bytes.size());
    return alarmsOf(spy);
}

void tst_DevsimAlarms::channelAlarmReachesTheWrapper_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QJsonValue>("code");
    // reported is the code the wrapper must give, message the code the library must deliver. They
    // differ for the codes that travel inside 251.
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("message");

    struct Form
    {
        const char *device;
        int channel;
    } forms[] = {{"nvr", 5}, {"wide", 37}, {"ipc", 0}};
    // Ten codes on each of three devices make 30 rows, and the five named ones below bring them to
    // 35. Each row sends a start and then an end.
    for (const Form &form : forms) {
        for (int code : {187, 189, 191, 192})
            QTest::addRow("%s ch%d code %d", form.device, form.channel, code)
                << form.device << form.channel << QJsonValue(code) << code << code;
        for (int code : {215, 216, 218, 248, 249, 250})
            QTest::addRow("%s ch%d code %d through 251", form.device, form.channel, code)
                << form.device << form.channel << QJsonValue(code) << code << 251;
    }
    QTest::newRow("by name: motion") << "nvr" << 2 << QJsonValue("motion") << 191 << 191;
    QTest::newRow("by name: video loss") << "wide" << 0 << QJsonValue("video_loss") << 189 << 189;
    QTest::newRow("by name: face") << "nvr" << 7 << QJsonValue("fd") << 249 << 251;
    // Channels count from 0, so 39 is the last of the 40.
    QTest::newRow("long form, last channel") << "wide" << 39 << QJsonValue("io") << 192 << 192;
    QTest::newRow("long form, channel 32") << "wide" << 32 << QJsonValue("pir") << 187 << 187;
}

void tst_DevsimAlarms::channelAlarmReachesTheWrapper()
{
    QFETCH(QString, device);
    QFETCH(int, channel);
    QFETCH(QJsonValue, code);
    QFETCH(int, reported);
    QFETCH(int, message);

    DeviceLogin &session = login(device);
    QVERIFY(session.wrap.channelCount() > channel);
    for (const bool start : {true, false}) {
        // Taken before the command is sent. Taken afterwards, it could already include the alarm,
        // and take would wait for one that never comes.
        const int from = session.probe.count();
        const QJsonObject reply = m_devsim.control(
            {{"cmd", "alarm"}, {"device", device}, {"channel", channel}, {"code", code}, {"state", start ? 1 : 0}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(reply.value("error").toString()));
        QCOMPARE(reply.value("sent").toInt(), 1);
        QCOMPARE(reply.value("message").toInt(), message);
        const std::vector<MessageProbe::Message> arrived = session.probe.take(from, 1);
        QCOMPARE(int(arrived.size()), 1);
        QCOMPARE(int(arrived.front().code), message);

        const QDateTime expected = deviceNow(device);
        // Takes the same message a second time from the same index, since take leaves the list as
        // it is.
        const QList<ChannelAlarm> alarms = feedWrapper(session, from, 1);
        QCOMPARE(alarms.size(), 1);
        QCOMPARE(alarms.first().channel, qulonglong(channel));
        QCOMPARE(alarms.first().code, reported);
        QCOMPARE(alarms.first().state, start ? 1 : 0);
        QVERIFY2(qAbs(alarms.first().time.secsTo(expected)) < kClockSlackSeconds,
                 qPrintable(alarms.first().time.toString(Qt::ISODate) + " against " + expected.toString(Qt::ISODate)));
    }
}

void tst_DevsimAlarms::alarmCommandRefusesWhatNoDeviceSends_data()
{
    QTest::addColumn<QJsonObject>("command");
    // The device has channels 0 to 7, so 8 is the first one refused.
    QTest::newRow("channel beyond the device") << QJsonObject{{"channel", 8}, {"code", 191}};
    QTest::newRow("negative channel") << QJsonObject{{"channel", -1}, {"code", 191}};
    QTest::newRow("no channel") << QJsonObject{{"code", 191}};
    QTest::newRow("code no wrapper reports") << QJsonObject{{"channel", 0}, {"code", 190}};
    // 251 is never asked for directly: a command names the inner code, such as 249, and devsim
    // picks the carrier.
    QTest::newRow("the carrier code itself") << QJsonObject{{"channel", 0}, {"code", 251}};
    QTest::newRow("unknown name") << QJsonObject{{"channel", 0}, {"code", "smoke"}};
    QTest::newRow("state that is no state") << QJsonObject{{"channel", 0}, {"code", 191}, {"state", 2}};
}

void tst_DevsimAlarms::alarmCommandRefusesWhatNoDeviceSends()
{
    QFETCH(QJsonObject, command);
    DeviceLogin &session = login("nvr");
    const int before = session.probe.count();
    command.insert("cmd", "alarm");
    command.insert("device", "nvr");
    const QJsonObject reply = m_devsim.control(command);
    QCOMPARE(reply.value("ok").toBool(), false);
    QVERIFY(!reply.value("error").toString().isEmpty());
    // A message that was sent would arrive before the answer to a later command.
    QVERIFY(m_devsim.control({{"cmd", "alarm"}, {"device", "nvr"}, {"channel", 0}, {"code", 191}, {"state", 0}})
                .value("ok")
                .toBool());
    const std::vector<MessageProbe::Message> arrived = session.probe.take(before, 1);
    QCOMPARE(int(arrived.size()), 1);
    QCOMPARE(int(arrived.front().code), 191);
}

void tst_DevsimAlarms::jsonAlarmArrivesAsItsText()
{
    DeviceLogin &session = login("nvr");
    const QJsonObject logInfo{{"MainType", 0}, {"SubType", 9}, {"Operation", 42}};
    const int from = session.probe.count();
    const QJsonObject reply = m_devsim.control({{"cmd", "json_alarm"}, {"device", "nvr"}, {"logInfo", logInfo}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(reply.value("error").toString()));
    QCOMPARE(reply.value("sent").toInt(), 1);

    QByteArray delivered;
    // The slot copies the bytes, so delivered stays valid after the signal. It writes to a local
    // variable through a reference.
    connect(&session.wrap, &KTDevParamWrap::updateJsonAlarmData, this,
            [&delivered](char *bytes, int size) { delivered = QByteArray(bytes, size); });
    const std::vector<MessageProbe::Message> arrived = session.probe.take(from, 1);
    QCOMPARE(int(arrived.size()), 1);
    QCOMPARE(int(arrived.front().code), 287);
    session.wrap.inputStrcut(arrived.front().code, arrived.front().bytes.constData(), arrived.front().bytes.size());
    // The context object is the test class, which outlives this function. Left connected, a later
    // JSON alarm would write to a variable that no longer exists.
    disconnect(&session.wrap, &KTDevParamWrap::updateJsonAlarmData, this, nullptr);
    // Compared as parsed objects, so spacing and the order of keys do not matter.
    QCOMPARE(QJsonDocument::fromJson(delivered).object(), QJsonObject({{"logInfo", logInfo}}));

    // logInfo has to be an object; a plain string is refused.
    QCOMPARE(m_devsim.control({{"cmd", "json_alarm"}, {"device", "nvr"}, {"logInfo", "MainType 0"}}).value("ok"),
             QJsonValue(false));
}

void tst_DevsimAlarms::burstAlternatesStartsAndEndsAtItsPace()
{
    DeviceLogin &session = login("nvr");
    // At 400 a second the messages leave 2.5 ms apart, so the last leaves 997.5 ms after the
    // first. The bound of 900 ms below allows for a first message that arrives a little late.
    const int perSecond = 400;
    const int from = session.probe.count();
    const QJsonObject started =
        m_devsim.control({{"cmd", "alarm_burst"}, {"device", "nvr"}, {"per_second", perSecond}, {"seconds", 1}});
    QVERIFY2(started.value("ok").toBool(), qPrintable(started.value("error").toString()));
    QCOMPARE(started.value("running").toBool(), true);
    QCOMPARE(started.value("planned").toInt(), perSecond);

    const std::vector<MessageProbe::Message> arrived = session.probe.take(from, perSecond);
    QCOMPARE(int(arrived.size()), perSecond);
    // Paced, not sent at once: message k leaves k / perSecond seconds in.
    QVERIFY2(arrived.back().arrivedMs - arrived.front().arrivedMs >= 900,
             qPrintable(QString::number(arrived.back().arrivedMs - arrived.front().arrivedMs)));
    // Without per_second the command changes nothing and reports the state of the burst. It is
    // polled because the last message can arrive before the burst is marked as finished.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "alarm_burst"}, {"device", "nvr"}}).value("running").toBool(), false, kWaitMs);
    QCOMPARE(m_devsim.control({{"cmd", "alarm_burst"}, {"device", "nvr"}}).value("sent").toInt(), perSecond);

    const QList<ChannelAlarm> alarms = feedWrapper(session, from, perSecond);
    QCOMPARE(alarms.size(), perSecond);
    // Every start ends later, before its channel and code start again; the
    // starts go round the channels, then to the next code.
    QHash<QPair<qulonglong, int>, int> running;
    QSet<int> codes;
    int starts = 0;
    int ends = 0;
    // The highest number of alarms running at once. Nine codes on eight channels make 72 pairs,
    // and 200 starts go round them twice with 56 left over, so the full 72 is reached.
    int mostRunning = 0;
    for (const ChannelAlarm &alarm : alarms) {
        const QPair<qulonglong, int> key(alarm.channel, alarm.code);
        if (alarm.state == 1) {
            QVERIFY2(!running.contains(key), qPrintable(QString("channel %1 code %2 started twice").arg(alarm.channel).arg(alarm.code)));
            // starts is still the number of this start, counted from 0: start 7 is on channel 7,
            // and start 8 is back on channel 0 with the next code.
            QCOMPARE(alarm.channel, qulonglong(starts % 8));
            running.insert(key, starts++);
            codes.insert(alarm.code);
            mostRunning = qMax(mostRunning, running.size());
        } else {
            QCOMPARE(alarm.state, 0);
            // remove returns how many entries it took out, so 0 means an end whose start was never
            // seen.
            QVERIFY2(running.remove(key) == 1, qPrintable(QString("channel %1 code %2 ended unstarted").arg(alarm.channel).arg(alarm.code)));
            ++ends;
        }
    }
    QCOMPARE(starts, perSecond / 2);
    QCOMPARE(ends, perSecond / 2);
    QVERIFY(running.isEmpty());
    // An alarm lasts until every other channel and code had its start.
    QCOMPARE(mostRunning, 8 * 9);
    // The codes a burst uses when the command names none. 189 is not among them, although a single
    // alarm command accepts it.
    QCOMPARE(codes, QSet<int>({187, 191, 192, 215, 216, 218, 248, 249, 250}));
}

void tst_DevsimAlarms::burstLimits()
{
    const auto burst = [this](const QJsonObject &arguments) {
        QJsonObject command = arguments;
        command.insert("cmd", "alarm_burst");
        // Uses ipc, so these bursts add nothing to the messages of the nvr login that other tests
        // count.
        command.insert("device", "ipc");
        return m_devsim.control(command);
    };
    // The limits are 5000 a second and 120 seconds: 5001 and 121 are refused here, while the two
    // largest values are accepted together below.
    QCOMPARE(burst({{"per_second", 5001}, {"seconds", 1}}).value("ok"), QJsonValue(false));
    QCOMPARE(burst({{"per_second", 10}, {"seconds", 121}}).value("ok"), QJsonValue(false));
    QCOMPARE(burst({{"per_second", 10}, {"seconds", 0}}).value("ok"), QJsonValue(false));
    // One code that cannot be sent refuses the whole command, even beside a good one.
    QCOMPARE(burst({{"per_second", 10}, {"seconds", 1}, {"codes", QJsonArray{191, 190}}}).value("ok"),
             QJsonValue(false));
    // 5000 a second for 120 seconds plans 600000 messages. Codes can be given by name here as
    // well.
    const QJsonObject longest = burst({{"per_second", 5000}, {"seconds", 120}, {"codes", QJsonArray{"motion"}}});
    QVERIFY2(longest.value("ok").toBool(), qPrintable(longest.value("error").toString()));
    QCOMPARE(longest.value("planned").toDouble(), 600000.0);
    // A rate of 0 stops the running burst, which would otherwise go on for two minutes into the
    // tests that follow. The plan then shrinks to what was really sent.
    const QJsonObject stopped = burst({{"per_second", 0}});
    QCOMPARE(stopped.value("running").toBool(), false);
    QCOMPARE(stopped.value("planned").toDouble(), stopped.value("sent").toDouble());
}

void tst_DevsimAlarms::captureFailsAndHangsOnCommand()
{
    DeviceLogin &session = login("nvr");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto capture = [&session, &folder](const QString &name) {
        CaptureRecord record{};
        record.Channel = 3;
        qstrncpy(record.FilePath, qPrintable(folder.filePath(name)), sizeof record.FilePath);
        return KTNetCapture(session.handle, &record) != 0;
    };
    // Reads the device's capture count from the reply to switching the failure off. A call made
    // while a failure is wanted would therefore cancel it.
    const auto captures = [this] {
        return m_devsim.control({{"cmd", "capture_fail"}, {"device", "nvr"}, {"on", false}}).value("captures").toInt();
    };

    const int before = captures();
    QVERIFY(capture("first.jpg"));
    QVERIFY(QFileInfo(folder.filePath("first.jpg")).size() > 0);

    // Leaving out "on" switches the failure on.
    QCOMPARE(m_devsim.control({{"cmd", "capture_fail"}, {"device", "nvr"}}).value("capture_fail"), QJsonValue(true));
    QVERIFY(!capture("failed.jpg"));
    QVERIFY(!QFileInfo::exists(folder.filePath("failed.jpg")));
    // The refused capture counts as well: first.jpg and failed.jpg make two.
    QCOMPARE(captures(), before + 2); // also switches the failure off
    QVERIFY(capture("again.jpg"));

    // A held capture: the caller waits for the whole hold, and gets the picture.
    const int holdMs = 2000;
    QCOMPARE(m_devsim.control({{"cmd", "capture_delay"}, {"device", "nvr"}, {"ms", holdMs}}).value("capture_delay_ms"),
             QJsonValue(holdMs));
    // KTNetCapture blocks for the whole hold, so it runs on a thread of its own. done is the one
    // value read while that thread runs; held and waitedMs are plain variables, and the test reads
    // them after the join.
    std::atomic<bool> done{false};
    bool held = false;
    qint64 waitedMs = 0;
    std::thread caller([&] {
        QElapsedTimer clock;
        clock.start();
        held = capture("held.jpg");
        waitedMs = clock.elapsed();
        done = true;
    });
    // The fourth capture after first, failed and again. Waiting for it makes sure the device has
    // the held request before the alarm below is sent.
    QTRY_COMPARE_WITH_TIMEOUT(captures(), before + 4, kWaitMs);
    // The device's other work goes on while the picture is held.
    const int from = session.probe.count();
    QVERIFY(m_devsim.control({{"cmd", "alarm"}, {"device", "nvr"}, {"channel", 1}, {"code", 191}, {"state", 0}})
                .value("ok")
                .toBool());
    QCOMPARE(int(session.probe.take(from, 1).size()), 1);
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), kWaitMs);
    caller.join();
    QVERIFY(held);
    QVERIFY2(waitedMs >= holdMs, qPrintable(QString::number(waitedMs)));
    // Takes the hold off again, so later captures on this device answer at once.
    QCOMPARE(m_devsim.control({{"cmd", "capture_delay"}, {"device", "nvr"}, {"ms", 0}}).value("capture_delay_ms"),
             QJsonValue(0));
    QCOMPARE(m_devsim.control({{"cmd", "capture_delay"}, {"device", "nvr"}, {"ms", 600001}}).value("ok"),
             QJsonValue(false));
}

void tst_DevsimAlarms::dateTimePageAnswersInTheDeviceFormat_data()
{
    // format is the device's own notation, pattern the same order in Qt's letters, where a small
    // mm would mean minutes.
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("day first") << "nvr" << "DD/MM/YYYY" << "dd/MM/yyyy";
    QTest::newRow("month first") << "wide" << "MM/DD/YYYY" << "MM/dd/yyyy";
    QTest::newRow("year first") << "ipc" << "YYYY-MM-DD" << "yyyy-MM-dd";
}

void tst_DevsimAlarms::dateTimePageAnswersInTheDeviceFormat()
{
    QFETCH(QString, device);
    QFETCH(QString, format);
    QFETCH(QString, pattern);
    DeviceLogin &session = login(device);
    // The token comes from the HTTP session the login opened. An empty one means there is no
    // session, and the request below could not be answered.
    QVERIFY(std::strlen(session.http.Token) > 0);

    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort(device)));
    const HttpConnection::Reply reply =
        connection.post("/API/SystemConfig/DateTime/Get", R"({"version":"1.0"})", sessionHeaders(session.http));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().value("result").toString(), QString("success"));
    const QJsonObject data = reply.json().value("data").toObject();
    QCOMPARE(data.value("date_format").toString(), format);
    QCOMPARE(data.value("time_format").toString(), QString("24"));
    // Parsed with the pattern of the row, so a wrong order shows at once: a day such as 25 read as
    // a month gives an invalid date.
    const QDateTime read(QDate::fromString(data.value("date").toString(), pattern),
                         QTime::fromString(data.value("time").toString(), "hh:mm:ss"));
    QVERIFY2(read.isValid(), qPrintable(data.value("date").toString() + ' ' + data.value("time").toString()));
    QVERIFY2(qAbs(read.secsTo(deviceNow(device))) < kClockSlackSeconds, qPrintable(read.toString(Qt::ISODate)));
}

void tst_DevsimAlarms::systemTimePageCarriesTheClock()
{
    for (const QString &device : {QStringLiteral("nvr"), QStringLiteral("ipc")}) {
        DeviceLogin &session = login(device);
        SysTimeRecord record{};
        ChannelMask mask{};
        ParamQueryHeader header{};
        header.paramId = SysParamDst::paramId;
        header.channelMask = &mask;
        header.deviceRecordSize = sizeof record;
        header.onDeviceRecord = &copyRecord;
        header.userData = &record;
        // The callback has to fill record before this call returns, since record is read straight
        // after it.
        QCOMPARE(KTNetQueryParam(session.handle, &header), 1);
        // record started zero-filled, so a correct StructSize also proves that the callback ran.
        QCOMPARE(record.StructSize, uint32_t(sizeof record));

        const Json::Value dst = SysParamDst::recordToJson(record)["DSTSet"];
        // A missing field reads as 0, and a year, month or day of 0 makes the date invalid, which
        // the next check catches.
        const QDateTime read(QDate(dst["Year"].asInt(), dst["Month"].asInt(), dst["Day"].asInt()),
                             QTime(dst["Hour"].asInt(), dst["Minute"].asInt(), dst["Second"].asInt()));
        QVERIFY2(read.isValid(), qPrintable(device));
        QVERIFY2(qAbs(read.secsTo(deviceNow(device))) < kClockSlackSeconds,
                 qPrintable(device + ": " + read.toString(Qt::ISODate)));
    }
}

// Needs an event loop but no windows, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_DevsimAlarms)
#include "tst_devsim_alarms.moc"
