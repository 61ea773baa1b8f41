// Device messages through the network library: what a simulated device sends
// reaches the login's alarm callback on the library's thread, in order, only
// while the login lives, and the callback may use its login.
#include "statusrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {

const char kPassword[] = "Alarm2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);

// Everything one login reports: its statuses and its device messages.
class LoginProbe
{
public:
    struct Message
    {
        uint16_t code = 0;
        QByteArray bytes;
        std::thread::id thread;
    };

    static void onStatus(int32_t status, const char *deviceInfo, const char *channelInfo, void *user)
    {
        static_cast<LoginProbe *>(user)->statuses.add(status, deviceInfo, channelInfo);
    }

    static void onMessage(uint16_t code, const uint8_t *data, uint32_t length, void *user)
    {
        auto *probe = static_cast<LoginProbe *>(user);
        if (probe->stopped)
            ++probe->lateCalls;
        Message message{code, QByteArray(reinterpret_cast<const char *>(data), int(length)), std::this_thread::get_id()};
        if (probe->reaction)
            probe->reaction(message);
        std::lock_guard<std::mutex> lock(probe->m_mutex);
        probe->m_messages.push_back(message);
        probe->m_changed.notify_all();
    }

    // Waits until count messages have come; false on time-out.
    bool waitForMessages(int count, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return int(m_messages.size()) >= count; });
    }

    // Waits for a message with the code; returns it (code 0 and no bytes on time-out).
    Message waitForCode(uint16_t code, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Message found;
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Message &message : m_messages) {
                if (message.code == code) {
                    found = message;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    std::vector<Message> messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    ConnectionStartRecord record(int port, bool alarms = true)
    {
        ConnectionStartRecord start{};
        start.Address = "127.0.0.1";
        start.MediaPort = port;
        start.UserName = "admin";
        start.Password = kPassword;
        start.User = this;
        start.AlarmEnable = alarms ? 1 : 0;
        start.AlarmCallback = &LoginProbe::onMessage;
        start.MessageEnable = 1;
        start.StatusTextsCallback = &LoginProbe::onStatus;
        return start;
    }

    StatusRecorder statuses;
    std::function<void(const Message &)> reaction; // runs inside the callback
    std::atomic<KTNetHandle> handle{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
};

SimpleCommandRecord messageQuery(uint32_t code)
{
    SimpleCommandRecord command{};
    command.FirstWord = 890;
    command.Command = code;
    return command;
}

} // namespace

class tst_KtNetMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pushedMessageReachesTheAlarmCallback();
    void jsonMessageArrivesAsExactlyItsBytes_data();
    void jsonMessageArrivesAsExactlyItsBytes();
    void simpleCommandsAreAnsweredByMessages_data();
    void simpleCommandsAreAnsweredByMessages();
    void messagesKeepTheirOrder();
    void withoutAlarmEnableNoMessageIsDelivered();
    void callbackMayUseItsLogin();
    void stopFromTheAlarmCallback();
    void noMessageAfterStop();
    void upgradeProgressThenTheDeviceComesBack();

private:
    // Starts a login and waits until it is logged in; 0 on failure.
    KTNetHandle login(LoginProbe &probe, const QString &device, bool alarms = true);
    void waitForLogins(const QString &device, int logins);

    DevsimProcess m_devsim;
    QList<KTNetHandle> m_handles;
};

void tst_KtNetMessages::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 8}, {"users", users}};
    const QJsonObject spare{{"id", "spare"}, {"class", "nvr"}, {"channels", 2}, {"users", users}};
    const QJsonObject upg{{"id", "upg"},
                          {"class", "ipc"},
                          {"firmware", "V1.0"},
                          {"upgrade", QJsonObject{{"new_version", "V1.1"},
                                                  {"steps", QJsonArray{QJsonArray{50, 3}, QJsonArray{100, 0}}},
                                                  {"step_ms", 20}}},
                          {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, spare, upg}}}), qPrintable(m_devsim.errorText()));
}

void tst_KtNetMessages::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_KtNetMessages::cleanup()
{
    for (KTNetHandle handle : qAsConst(m_handles))
        KTNetConnectionStop(&handle);
    m_handles.clear();
    for (const char *device : {"nvr", "spare", "upg"})
        waitForLogins(device, 0);
}

KTNetHandle tst_KtNetMessages::login(LoginProbe &probe, const QString &device, bool alarms)
{
    const ConnectionStartRecord start = probe.record(m_devsim.devicePort(device), alarms);
    const KTNetHandle handle = KTNetConnectionStartV1(&start);
    if (!handle)
        return 0;
    m_handles.append(handle);
    probe.handle = handle;
    probe.statuses.endsWithRecorder(handle);
    return probe.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0 ? handle : 0;
}

void tst_KtNetMessages::waitForLogins(const QString &device, int logins)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", device}}).value("logins").toInt(),
                              logins, kWaitMs);
}

void tst_KtNetMessages::pushedMessageReachesTheAlarmCallback()
{
    LoginProbe probe;
    QVERIFY(login(probe, "nvr"));
    waitForLogins("nvr", 1);
    // A motion alarm of channel 3, short form, written out by hand.
    const QByteArray alarm = QByteArray::fromHex("03000000" "01000000" "e807050607080900") + QByteArray(20, '\0');
    QCOMPARE(m_devsim.pushMessage("nvr", 191, alarm), 1);
    QVERIFY(probe.waitForMessages(1));
    const LoginProbe::Message message = probe.messages().front();
    QCOMPARE(int(message.code), 191);
    QCOMPARE(message.bytes.toHex(), alarm.toHex());
    QVERIFY(message.thread != std::this_thread::get_id());
}

void tst_KtNetMessages::jsonMessageArrivesAsExactlyItsBytes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("65503 without a terminating zero") << 65503 << QString("{\"event\":\"line\",\"id\":7}");
    QTest::newRow("287 empty object") << 287 << QString("{}");
    QTest::newRow("65502 with UTF-8") << 65502 << QString::fromUtf8("{\"name\":\"\u95e8\u53e3 \u00dcber\"}");
}

void tst_KtNetMessages::jsonMessageArrivesAsExactlyItsBytes()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    LoginProbe probe;
    QVERIFY(login(probe, "nvr"));
    waitForLogins("nvr", 1);
    QCOMPARE(m_devsim.pushTextMessage("nvr", code, text), 1);
    const LoginProbe::Message message = probe.waitForCode(uint16_t(code));
    QCOMPARE(int(message.code), code);
    // The length is the text's own: no terminating zero is added or counted.
    QCOMPARE(message.bytes, text.toUtf8());
    QVERIFY(message.thread != std::this_thread::get_id());
}

void tst_KtNetMessages::simpleCommandsAreAnsweredByMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("status summary: recording switched on") << 610 << 2220 << 8 << QByteArray::fromHex("01000000");
    QTest::newRow("channel list: eight entries of 312 bytes") << 611 << 8 * 312 << 7 * 312
                                                              << QByteArray::fromHex("38010000");
    QTest::newRow("upgrade offer: nothing newer") << 615 << 1056 << 16 << QByteArray(16, '\0');
}

void tst_KtNetMessages::simpleCommandsAreAnsweredByMessages()
{
    QFETCH(int, code);
    QFETCH(int, size);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    LoginProbe probe;
    const KTNetHandle handle = login(probe, "nvr");
    QVERIFY(handle);
    const SimpleCommandRecord query = messageQuery(uint32_t(code));
    QCOMPARE(KTNetSimpleCmd(handle, &query), 0);
    const LoginProbe::Message message = probe.waitForCode(uint16_t(code));
    QCOMPARE(message.bytes.size(), size);
    QCOMPARE(message.bytes.mid(offset, expected.size()).toHex(), expected.toHex());
}

void tst_KtNetMessages::messagesKeepTheirOrder()
{
    LoginProbe probe;
    QVERIFY(login(probe, "nvr"));
    waitForLogins("nvr", 1);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(m_devsim.pushMessage("nvr", 1000 + i, QByteArray(1, char(i))), 1);
    QVERIFY(probe.waitForMessages(100));
    const std::vector<LoginProbe::Message> messages = probe.messages();
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(int(messages[size_t(i)].code), 1000 + i);
        QCOMPARE(messages[size_t(i)].bytes, QByteArray(1, char(i)));
    }
}

void tst_KtNetMessages::withoutAlarmEnableNoMessageIsDelivered()
{
    LoginProbe silent;
    LoginProbe listening;
    QVERIFY(login(silent, "nvr", false));
    QVERIFY(login(listening, "nvr"));
    waitForLogins("nvr", 2);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_devsim.pushMessage("nvr", 191, QByteArray(36, char(i))), 2);
    // The listening login gets all three; by then the silent one would have
    // had its copies as well.
    QVERIFY(listening.waitForMessages(3));
    QVERIFY(silent.messages().empty());
}

void tst_KtNetMessages::callbackMayUseItsLogin()
{
    LoginProbe probe;
    std::atomic<int> deviceInfoResult{-1};
    std::atomic<int> commandResult{-1};
    probe.reaction = [&](const LoginProbe::Message &message) {
        if (message.code != 191)
            return;
        // Would never return if the library held a lock of its own here.
        DeviceInfoRecord info{};
        deviceInfoResult = KTNetGetDevInfo(probe.handle, &info) != 0 && info.ChannelNum == 8 ? 1 : 0;
        const SimpleCommandRecord query = messageQuery(615);
        commandResult = KTNetSimpleCmd(probe.handle, &query);
    };
    QVERIFY(login(probe, "nvr"));
    waitForLogins("nvr", 1);
    QCOMPARE(m_devsim.pushMessage("nvr", 191, QByteArray(36, '\0')), 1);
    QCOMPARE(probe.waitForCode(615).bytes.size(), 1056);
    QCOMPARE(deviceInfoResult.load(), 1);
    QCOMPARE(commandResult.load(), 0);
}

void tst_KtNetMessages::stopFromTheAlarmCallback()
{
    LoginProbe probe;
    std::atomic<int> stopResult{-2};
    probe.reaction = [&](const LoginProbe::Message &) {
        if (probe.stopped)
            return;
        KTNetHandle handle = probe.handle;
        stopResult = KTNetConnectionStop(&handle);
        probe.stopped = true;
    };
    QVERIFY(login(probe, "spare"));
    waitForLogins("spare", 1);
    QCOMPARE(m_devsim.pushMessage("spare", 191, QByteArray(36, '\0')), 1);
    QVERIFY(probe.waitForMessages(1));
    QTRY_COMPARE(stopResult.load(), 0);
    // The login is gone from the device, and nothing more is delivered.
    waitForLogins("spare", 0);
    QCOMPARE(m_devsim.pushMessage("spare", 191, QByteArray(36, '\0')), 0);
    QCOMPARE(probe.lateCalls.load(), 0);
    QCOMPARE(int(probe.messages().size()), 1);
}

void tst_KtNetMessages::noMessageAfterStop()
{
    LoginProbe probe;
    // A slow receiver, so that messages are still on their way at the stop.
    probe.reaction = [](const LoginProbe::Message &) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    KTNetHandle handle = login(probe, "nvr");
    QVERIFY(handle);
    waitForLogins("nvr", 1);
    for (int i = 0; i < 200; ++i)
        m_devsim.pushMessage("nvr", 191, QByteArray(36, '\0'));
    QCOMPARE(KTNetConnectionStop(&handle), 0);
    probe.stopped = true;
    m_handles.clear();
    QCOMPARE(handle, KTNetHandle(0));
    QTest::qWait(300); // anything still to come would arrive now
    QCOMPARE(probe.lateCalls.load(), 0);
    QVERIFY(probe.messages().size() <= 200);
}

void tst_KtNetMessages::upgradeProgressThenTheDeviceComesBack()
{
    LoginProbe probe;
    const KTNetHandle handle = login(probe, "upg");
    QVERIFY(handle);
    SimpleCommandRecord upgrade{};
    upgrade.FirstWord = 361;
    QCOMPARE(KTNetSimpleCmd(handle, &upgrade), 0);
    QVERIFY(probe.waitForMessages(2));
    const std::vector<LoginProbe::Message> progress = probe.messages();
    QCOMPARE(int(progress[0].code), 203);
    QCOMPARE(progress[0].bytes.toHex(), QByteArray("32030000"));
    QCOMPARE(int(progress[1].code), 203);
    QCOMPARE(progress[1].bytes.toHex(), QByteArray("64000000"));

    // The device restarts: the login is lost and comes back by itself.
    const int loggedIn = probe.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs);
    QVERIFY(probe.statuses.waitForStatus(KTNET_STATUS_CLOSED_BY_DEVICE, kWaitMs, loggedIn) > loggedIn);
    QVERIFY(probe.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, loggedIn + 1) > loggedIn);
    const SimpleCommandRecord query = messageQuery(615);
    QCOMPARE(KTNetSimpleCmd(handle, &query), 0);
    const QByteArray offer = probe.waitForCode(615).bytes;
    QCOMPARE(offer.left(16).toHex(), QByteArray("56312e3100000000" "56312e3100000000")); // "V1.1" twice
}

QTEST_GUILESS_MAIN(tst_KtNetMessages)
#include "support/testtimescale.h"
#include "tst_ktnetmessages.moc"
