// devsim's managed PoE switches: the device information of a switch, its
// four JSON paths over HTTPS with the configured ports and neighbours, the
// traffic counters running with the device's clock, the faults of its
// interface, its alarm reports to the logins of the network library, the
// port changes with their alarms, and the generated topologies whose
// switches report every MAC behind each port.
#include "httpconnection.h"
#include "protocolclient.h"
#include "statusrecorder.h"

#include "support/devsimprocess.h"
#include "switch/switchtopology.h"

#include <ktnet/ktnet.h>
#include <ktnet/ktnet_messages.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSet>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Also has to match the default password of SwitchTopology::Options:
// generatedChainIsServedByDevsim logs in with it to a configuration built from default options,
// and the generator's "defaults" row expects it.
const char kPassword[] = "Switch2024!";
const int kWaitMs = TestTimeScale::ms(60000);
// The device class sits in the four bits from bit 40: shifting this word right by 40 gives
// 0x4B5407, and masking with 0xf leaves 7. The word is above 2^53, the limit up to which a double
// holds every integer, so the tests write it as decimal text and look for its digits in the raw
// replies.
const quint64 kEightPortWord = 0x4B540700012F0901ULL;
const quint64 kFourPortWord = 0x4B540700012F0501ULL;
// Just the class bits, here 4. The value is 4398046511104, small enough to pass through a JSON
// number unharmed.
const quint64 kIpcWord = quint64(4) << 40;
const quint64 kOwnWord = 0x4B540700012F1101ULL; // a panel the client does not know
const quint64 kNvrWord = quint64(3) << 40;

const char kBroadcast[] = "/API/switch/broadcast/Get";
const char kStatus[] = "/API/switch/portConfig/status/Get";
const char kInfo[] = "/API/switch/portConfig/info/Get";
// Unlike the three Get paths this one changes the switch: counters and peaks start again from
// zero.
const char kClear[] = "/API/switch/portConfig/status/Clear";

// dev_type is written as decimal text so that large type words keep all their digits. The version
// is the same for each peer, and broadcastListsTheDevicesBehindEachPort checks for it.
QJsonObject peer(const QString &mac, const QString &ip, const QString &name, quint64 type)
{
    return QJsonObject{{"dev_mac", mac}, {"dev_ip", ip}, {"dev_name", name}, {"dev_ver", "V2.0"},
                       {"dev_type", QString::number(type)}};
}

// One login of the network library and the switch reports it receives.
class AlarmProbe
{
public:
    // The library takes plain function pointers, so both callbacks are static and find their probe
    // through the user pointer set in start(). The probe must therefore stay at its address while
    // the connection can still call back.
    static void onStatus(int32_t status, const char *deviceInfo, const char *channelInfo, void *user)
    {
        static_cast<AlarmProbe *>(user)->statuses.add(status, deviceInfo, channelInfo);
    }

    // May run on a different thread from the waiting test, hence the lock. The bytes are copied
    // into a QByteArray, so the report no longer depends on the library's buffer. Other message
    // codes wake the waiter too, which does no harm because waitForReport checks the number of
    // stored reports.
    static void onMessage(uint16_t code, const uint8_t *data, uint32_t length, void *user)
    {
        auto *probe = static_cast<AlarmProbe *>(user);
        std::lock_guard<std::mutex> lock(probe->m_mutex);
        if (code == KTNET_MSG_SWITCH_ALARM_STATUS)
            probe->m_reports.push_back(QByteArray(reinterpret_cast<const char *>(data), int(length)));
        probe->m_changed.notify_all();
    }

    // Returns true only once the login is confirmed, so an alarm triggered afterwards finds a
    // receiver that is logged in. A zero handle ends the check at once without waiting for a
    // status.
    bool start(int port)
    {
        // The braces set every field to zero, so whatever is not assigned below is null or off and
        // not random.
        ConnectionStartRecord start{};
        start.Address = "127.0.0.1";
        start.MediaPort = port;
        start.UserName = "admin";
        start.Password = kPassword;
        start.User = this;
        start.AlarmEnable = 1;
        start.AlarmCallback = &AlarmProbe::onMessage;
        start.MessageEnable = 1;
        start.StatusTextsCallback = &AlarmProbe::onStatus;
        handle = KTNetConnectionStartV1(&start);
        statuses.endsWithRecorder(handle);
        return handle && statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0;
    }

    // May be called twice: the handle is zeroed after the first stop, and a zero handle is left
    // alone.
    void stop()
    {
        if (handle)
            KTNetConnectionStop(&handle);
        handle = 0;
    }

    // The report number index (from 0), as bytes; empty on time-out.
    QByteArray waitForReport(int index)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Index 0 needs one stored report, index 1 needs two. The predicate also covers a report
        // that arrived before the wait began, which a bare wait would miss.
        m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return int(m_reports.size()) > index; });
        return int(m_reports.size()) > index ? m_reports.at(size_t(index)) : QByteArray();
    }

    int reportCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_reports.size());
    }

    StatusRecorder statuses;
    KTNetHandle handle = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // In order of arrival. Entries are not removed, so an index keeps meaning the same report for
    // the life of the probe.
    std::vector<QByteArray> m_reports;
};

} // namespace

// The tests share one running simulator, and the device "sw" keeps its state between them. A test
// that changes a port, the clock or a fault therefore puts it back at the end;
// alarmReportReachesEveryLogin, for one, expects the ports in their configured link states. The
// held logins count too, as that test expects an exact number of sessions.
class tst_DevsimSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void deviceInformationNamesTheSwitch_data();
    void deviceInformationNamesTheSwitch();
    void broadcastListsTheDevicesBehindEachPort();
    void portRowsCarryTheConfiguredValues_data();
    void portRowsCarryTheConfiguredValues();
    void poeFiguresFollowThePorts();
    void countersRunWithTheDeviceClockAndClear();
    void faultsOfTheInterface_data();
    void faultsOfTheInterface();
    void alarmReportReachesEveryLogin_data();
    void alarmReportReachesEveryLogin();
    void commandsRefuseWhatTheyCannotDo_data();
    void commandsRefuseWhatTheyCannotDo();
    void portChangeSendsItsAlarm_data();
    void portChangeSendsItsAlarm();
    void generatedTreeHoldsEverySwitchAndDevice_data();
    void generatedTreeHoldsEverySwitchAndDevice();
    void generatedChainReportsNearAndFarMacs_data();
    void generatedChainReportsNearAndFarMacs();
    void generatedChainIsServedByDevsim();
    void demoSwitchSeesTheDemoDevices();
    void generatorCommandLine_data();
    void generatorCommandLine();

private:
    // POSTs {} to path of the device over TLS with the SDK login's session.
    HttpConnection::Reply post(const QString &device, const QByteArray &path, int timeoutMs = kWaitMs);
    // A failed request or a body that is not JSON gives an empty object, so the caller sees
    // missing fields and its comparison fails.
    QJsonObject data(const QString &device, const QByteArray &path)
    {
        return post(device, path).json().value("data").toObject();
    }
    QJsonObject portOf(const QJsonArray &ports, int index);
    QJsonObject control(const QJsonObject &command) { return m_devsim.control(command); }

    DevsimProcess m_devsim;
    // Held SDK logins, whose sessions open the HTTP sides.
    QMap<QString, ProtocolClient *> m_logins;
    QMap<QString, QPair<QByteArray, QByteArray>> m_sessions; // token, cookie
};

void tst_DevsimSwitch::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    // Each port stands for one case the later tests rely on: 1 has its own power and rates, 2 is
    // offline, 3 has two devices behind it and its own rate and flow control, 4 is online without
    // PoE, and 9 is the uplink with default values. Numbers 5 to 8 do not exist, which
    // commandsRefuseWhatTheyCannotDo uses by asking for port 7.
    const QJsonObject sw{
        {"id", "sw"},
        {"class", "switch"},
        {"https", true},
        {"mac", "00-1C-27-99-00-01"},
        {"users", users},
        {"switch",
         QJsonObject{
             {"ports", QJsonArray{QJsonObject{{"index", 1}, {"output_power", "12.5W"}, {"send_rate", 1000},
                                              {"receive_rate", 250000}},
                                  QJsonObject{{"index", 2}, {"link_state", "offline"}},
                                  QJsonObject{{"index", 3}, {"port_rate", 1}, {"flow_ctrl", true}},
                                  QJsonObject{{"index", 4}, {"poe_switch", false}, {"link_state", "online"}},
                                  QJsonObject{{"index", 9}}}},
             {"poe", QJsonObject{{"max", "120W"}}},
             {"neighbours",
              QJsonObject{{"1", QJsonArray{peer("AA:BB:CC:00:00:01", "192.168.1.11", "Gate", kIpcWord)}},
                          {"3", QJsonArray{peer("AA:BB:CC:00:00:02", "192.168.1.12", "Yard", kIpcWord),
                                           peer("AA:BB:CC:00:00:03", "192.168.1.13", "Store", kNvrWord)}},
                          {"9", QJsonArray{peer("AA:BB:CC:00:00:09", "10.0.0.1", "Core", kEightPortWord)}}}},
             {"other_dev", QJsonArray{peer("AA:BB:CC:00:00:0F", "192.168.1.99", "Printer", 0)}}}}};
    // No MAC is given here, so the switch gets a default one. The expected defaults follow the
    // place in the device list counted from 0: "sw4" at 1 ends in 01 and "late" at 3 ends in 03.
    // Reordering the list breaks those rows.
    const QJsonObject small{{"id", "sw4"}, {"class", "switch"}, {"https", true}, {"users", users},
                            {"switch", QJsonObject{{"model", "4port"}}}};
    // Leaves the broadcast path unanswered while the port information is still served;
    // faultsOfTheInterface has a row for each.
    const QJsonObject quiet{{"id", "quiet"}, {"class", "switch"}, {"https", true}, {"users", users},
                            {"switch", QJsonObject{{"silent", true}}}};
    const QJsonObject late{{"id", "late"}, {"class", "switch"}, {"https", true}, {"users", users},
                           {"switch", QJsonObject{{"broadcast_status", 404}, {"dev_type", QString::number(kOwnWord)}}}};
    // A device that is not a switch, needed to show that the switch paths and the switch commands
    // are refused there.
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"https", true}, {"channels", 4}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{sw, small, quiet, late, nvr}}}),
             qPrintable(m_devsim.errorText()));
    for (const char *id : {"sw", "sw4", "quiet", "late", "nvr"}) {
        auto *client = new ProtocolClient;
        // Stored before the first check, so that cleanupTestCase deletes the client even when
        // connecting or logging in fails.
        m_logins.insert(id, client);
        QVERIFY(client->connectTo(m_devsim.devicePort(id)));
        const QJsonObject reply = client->login("admin", kPassword);
        QCOMPARE(reply.value("status").toInt(), int(devsim::LoginOk));
        const QJsonObject http = reply.value("http").toObject();
        QVERIFY(http.value("https").toBool());
        // The SDK login reply carries the HTTP session. post() sends both values as request
        // headers, so they are kept as bytes, token first and cookie second.
        m_sessions.insert(id, {http.value("token").toString().toLatin1(), http.value("cookie").toString().toLatin1()});
    }
}

// The held logins are closed while the simulator is still running, and the process is stopped
// last. Clearing the map drops the pointers that qDeleteAll has just made invalid.
void tst_DevsimSwitch::cleanupTestCase()
{
    qDeleteAll(m_logins);
    m_logins.clear();
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

// Opens a new connection for each request. The caller's time limit applies to the answer alone;
// opening always gets the full wait, so the one-second limit for silent paths cannot fail on a
// slow TLS handshake.
HttpConnection::Reply tst_DevsimSwitch::post(const QString &device, const QByteArray &path, int timeoutMs)
{
    HttpConnection connection;
    // A connection that cannot be opened gives a default Reply, which is left to the caller's own
    // checks to notice.
    if (!connection.open(m_devsim.httpPort(device), true, kWaitMs))
        return {};
    const QPair<QByteArray, QByteArray> session = m_sessions.value(device);
    // The client appends the local time as the query; the switch ignores it.
    return connection.post(path + "?2026-01-02%2003:04:05", "{}",
                           "X-csrftoken: " + session.first + "\r\nCookie: " + session.second + "\r\n", timeoutMs);
}

// Looks a port up by its number, since the position in the array differs: port 9 is the fifth row
// of "sw". When there is no such port the object is empty, and toInt(-1) on its fields then gives
// -1 where 0 could pass for a real value.
QJsonObject tst_DevsimSwitch::portOf(const QJsonArray &ports, int index)
{
    for (const QJsonValue &port : ports) {
        if (port.toObject().value("index").toInt() == index)
            return port.toObject();
    }
    return {};
}

void tst_DevsimSwitch::deviceInformationNamesTheSwitch_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("typeDigits");
    QTest::addColumn<int>("ports");
    QTest::addColumn<QString>("mac");
    // The type word in every digit; the MAC in colon form even when configured with hyphens.
    QTest::newRow("8-port switch, five configured ports") << "sw" << QString::number(kEightPortWord) << 5
                                                           << "00:1C:27:99:00:01";
    // Four ports and the uplink make 5. The MAC is the default for the second device in the list.
    QTest::newRow("4-port model with its uplink") << "sw4" << QString::number(kFourPortWord) << 5
                                                   << "02:5A:53:00:00:01";
    // Nothing is configured about ports here, so the default set of 9 applies. Its type word must
    // come back unchanged although it differs from the model's usual one.
    QTest::newRow("a type word of its own, default ports") << "late" << QString::number(kOwnWord) << 9
                                                            << "02:5A:53:00:00:03";
}

// Checks two sources with one extra login: the device information in the login reply, then the
// answer to a separate request for it. Both must give the same number of ports.
void tst_DevsimSwitch::deviceInformationNamesTheSwitch()
{
    QFETCH(QString, device);
    QFETCH(QString, typeDigits);
    QFETCH(int, ports);
    QFETCH(QString, mac);
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort(device)));
    const QJsonObject reply = client.login("admin", kPassword);
    const QByteArray text = reply.value("device_info").toString().toUtf8();
    // Compares digits in the raw text, so the result does not depend on how a JSON parser holds
    // integers above 2^53.
    QVERIFY2(text.contains("\"dev_type\":" + typeDigits.toLatin1()), text.constData());
    const QJsonObject info = QJsonDocument::fromJson(text).object().value("data").toObject();
    QCOMPARE(info.value("mac_addr").toString(), mac);
    QCOMPARE(info.value("channel_num").toInt(), ports);
    // Class 7 in the binary device information as well.
    client.send(devsim::MsgDeviceInfo, 0, 3, QByteArray());
    devsim::Frame frame;
    QVERIFY(client.readAnswer(frame));
    const QJsonObject fields = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    // The class starts at bit 40 of the type word, which is bit 8 of its upper 32 bits. Class 7 is
    // therefore 7 << 8, or 1792, for each of the switches, the one with its own type word
    // included.
    QCOMPARE(fields.value("HighType").toInt(), 7 << 8);
    QCOMPARE(fields.value("ChannelNum").toInt(), ports);
}

void tst_DevsimSwitch::broadcastListsTheDevicesBehindEachPort()
{
    const HttpConnection::Reply reply = post("sw", kBroadcast);
    QCOMPARE(reply.status, 200);
    const QJsonObject body = reply.json();
    // Success is shown by the absence of the field; the refused rows of faultsOfTheInterface look
    // for it.
    QVERIFY2(!body.contains("error_code"), reply.body.constData());
    const QJsonArray seen = body.value("data").toObject().value("port_dev").toArray();
    // In port order, each port's devices in configuration order; the offline
    // and empty ports list nothing.
    const QList<QStringList> expected{{"1", "Eth1", "AA:BB:CC:00:00:01", "192.168.1.11", "Gate"},
                                      {"3", "Eth3", "AA:BB:CC:00:00:02", "192.168.1.12", "Yard"},
                                      {"3", "Eth3", "AA:BB:CC:00:00:03", "192.168.1.13", "Store"},
                                      {"9", "G1", "AA:BB:CC:00:00:09", "10.0.0.1", "Core"}};
    // The count is compared first, so the loop below cannot pass over surplus entries. Ports 1 and
    // 3 are named "Eth" with their number, while the uplink 9 is "G1".
    QCOMPARE(seen.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QJsonObject entry = seen.at(i).toObject();
        const QStringList actual{QString::number(entry.value("index").toInt()), entry.value("port_name").toString(),
                                 entry.value("dev_mac").toString(), entry.value("dev_ip").toString(),
                                 entry.value("dev_name").toString()};
        QCOMPARE(actual, expected.at(i));
        QCOMPARE(entry.value("dev_ver").toString(), QString("V2.0"));
    }
    // The type words survive whole: the switch's class bits and the rest.
    QVERIFY2(reply.body.contains("\"dev_type\":" + QByteArray::number(kEightPortWord)), reply.body.constData());
    // This word is 3298534883328, below 2^53, so it can be read back as a number where the
    // switch's own word has to be compared as text.
    QCOMPARE(seen.at(2).toObject().value("dev_type").toVariant().toULongLong(), kNvrWord);
    // The status path gives the same word under another key, "device_type", so it is checked there
    // separately.
    const QByteArray status = post("sw", kStatus).body;
    QVERIFY2(status.contains("\"device_type\":" + QByteArray::number(kEightPortWord)), status.constData());
    const QJsonArray others = body.value("data").toObject().value("other_dev").toArray();
    QCOMPARE(others.size(), 1);
    QCOMPARE(others.at(0).toObject().value("dev_name").toString(), QString("Printer"));
    // A missing field would read as -1, so the 0 proves that the type is present and really zero.
    QCOMPARE(others.at(0).toObject().value("dev_type").toInt(-1), 0);
}

// Each row gathers what two paths say about one port. Flags are written as 1 and 0 so that they
// fit in one list with the numeric codes; the last code is the number of devices configured behind
// the port.
void tst_DevsimSwitch::portRowsCarryTheConfiguredValues_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("info");   // port_name, port_category, link_state
    QTest::addColumn<QList<int>>("codes");   // port_rate, poe_switch, flow_ctrl, multi_channel
    QTest::addColumn<QStringList>("status"); // class bits of device_type, ip, alias, output_power
    QTest::addColumn<QList<int>>("rates");   // send_rate, receive_rate
    QTest::newRow("one camera, configured power and rates")
        << 1 << QStringList{"Eth1", "poe", "online"} << QList<int>{2, 1, 0, 1}
        << QStringList{"4", "192.168.1.11", "Gate", "12.5W"} << QList<int>{1000, 250000};
    // The port is configured with nothing but its link state. Being offline replaces the default
    // rates of 64000 and 512000 with 0, while the port rate and the PoE setting still show their
    // normal values.
    QTest::newRow("offline port: no power, no traffic")
        << 2 << QStringList{"Eth2", "poe", "offline"} << QList<int>{2, 1, 0, 0}
        << QStringList{"0", "", "", "0W"} << QList<int>{0, 0};
    // With two devices behind the port, type, address and alias come from the first one
    // configured: class 4 and "Yard", not the recorder "Store" of class 3. The 2 at the end of the
    // codes counts both.
    QTest::newRow("two devices: taken from the topology")
        << 3 << QStringList{"Eth3", "poe", "online"} << QList<int>{1, 1, 1, 2}
        << QStringList{"4", "192.168.1.12", "Yard", "6.5W"} << QList<int>{64000, 512000};
    // Power and traffic are separate: without PoE the output is 0W, but the link is online and the
    // default rates still apply.
    QTest::newRow("PoE off draws nothing") << 4 << QStringList{"Eth4", "poe", "online"} << QList<int>{2, 0, 0, 0}
                                           << QStringList{"0", "", "", "0W"} << QList<int>{64000, 512000};
    // The uplink has defaults of its own. Nothing but its index is configured, yet it reports rate
    // code 3, no PoE, and rates of 2000000 and 128000 where the other ports have 64000 and 512000.
    QTest::newRow("uplink G1 at gigabit") << 9 << QStringList{"G1", "uplink", "online"} << QList<int>{3, 0, 0, 1}
                                          << QStringList{"7", "10.0.0.1", "Core", "0W"}
                                          << QList<int>{2000000, 128000};
}

void tst_DevsimSwitch::portRowsCarryTheConfiguredValues()
{
    QFETCH(int, port);
    QFETCH(QStringList, info);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, status);
    QFETCH(QList<int>, rates);
    const QJsonArray infoPorts = data("sw", kInfo).value("port").toArray();
    QCOMPARE(infoPorts.size(), 5);
    const QJsonObject infoRow = portOf(infoPorts, port);
    QCOMPARE((QStringList{infoRow.value("port_name").toString(), infoRow.value("port_category").toString(),
                          infoRow.value("link_state").toString()}),
             info);
    const QJsonObject statusRow = portOf(data("sw", kStatus).value("port_info").toArray(), port);
    // The extra parentheses keep the macro from splitting the braced list at its commas. Missing
    // numbers read as -1 and so cannot match a code.
    QCOMPARE((QList<int>{infoRow.value("port_rate").toInt(-1), int(infoRow.value("poe_switch").toBool()),
                         int(infoRow.value("flow_ctrl").toBool()), statusRow.value("multi_channel").toInt(-1)}),
             codes);
    QCOMPARE(infoRow.value("port_duplex").toInt(), 1);
    // Cuts the four class bits out of the type word: 0x4B540700012F0901 gives 7 for the uplink's
    // neighbour, and a port without devices gives 0.
    QCOMPARE((QStringList{QString::number((statusRow.value("device_type").toVariant().toULongLong() >> 40) & 0xf),
                          statusRow.value("ip").toString(), statusRow.value("alias").toString(),
                          statusRow.value("output_power").toString()}),
             status);
    QCOMPARE((QList<int>{statusRow.value("send_rate").toInt(-1), statusRow.value("receive_rate").toInt(-1)}), rates);
}

void tst_DevsimSwitch::poeFiguresFollowThePorts()
{
    const QJsonObject status = data("sw", kStatus);
    QCOMPARE(status.value("poe_max").toString(), QString("120W"));
    QCOMPARE(status.value("poe_min").toString(), QString("0W"));
    // Port 1 draws 12.5W, port 3 the default 6.5W; the offline and the
    // unpowered port draw nothing.
    QCOMPARE(status.value("poe_power").toString(), QString("19W"));
    // Peak and present power agree because no earlier test has changed a port. A test that raises
    // or lowers the power must not be placed before this one.
    QCOMPARE(status.value("poe_peak").toString(), QString("19W"));
    QCOMPARE(data("sw4", kStatus).value("port_info").toArray().size(), 5);
}

// Moves the device's clock an hour ahead between two readings, so that the counters grow by a
// known amount without waiting. The clock is set back before the values are checked, which keeps a
// failed check from leaving the hour in place.
void tst_DevsimSwitch::countersRunWithTheDeviceClockAndClear()
{
    const qint64 hour = 3600;
    const QJsonArray before = data("sw", kStatus).value("port_info").toArray();
    QVERIFY(m_devsim.setClock("sw", hour));
    const QJsonArray after = data("sw", kStatus).value("port_info").toArray();
    QVERIFY(m_devsim.setClock("sw", 0));

    // An hour of the device's clock at 1000 and 250000 bytes per second.
    const auto counter = [](const QJsonArray &ports, int port, const char *key) {
        // A port or key that is missing reads as 0. The checks for exact growth or a positive
        // value would then fail, while a check for 0 cannot tell a missing field from an idle one.
        for (const QJsonValue &value : ports) {
            if (value.toObject().value("index").toInt() == port)
                return value.toObject().value(QLatin1String(key)).toVariant().toULongLong();
        }
        // Typed as quint64 because both returns of the lambda must have the same type for it to be
        // deduced.
        return quint64(0);
    };
    // At least 1000 * 3600 = 3600000 bytes. The comparison is not exact because real time also
    // passes between the two requests and adds a little.
    QVERIFY(counter(after, 1, "send_bytes") - counter(before, 1, "send_bytes") >= 1000 * hour);
    QVERIFY(counter(after, 1, "receive_bytes") - counter(before, 1, "receive_bytes") >= 250000 * hour);
    // Messages are derived from bytes by whole division: 3600000 bytes make 2880 messages. Both
    // values come from the same reply, so they can be compared exactly.
    QCOMPARE(counter(after, 1, "send_messages"), counter(after, 1, "send_bytes") / 1250);
    QCOMPARE(counter(after, 1, "receive_messages"), counter(after, 1, "receive_bytes") / 1250);
    // The rates are constant, so the peak equals the configured rate however far the clock has
    // moved.
    QCOMPARE(counter(after, 1, "sendrate_peak"), quint64(1000));
    QCOMPARE(counter(after, 1, "receiverate_peak"), quint64(250000));
    // The offline port stands still.
    for (const char *key : {"send_bytes", "send_messages", "receive_bytes", "receive_messages", "sendrate_peak",
                            "receiverate_peak"})
        QCOMPARE(counter(after, 2, key), quint64(0));

    // A port taken offline keeps its counters while the clock runs on.
    QVERIFY(control({{"cmd", "switch_port"}, {"device", "sw"}, {"port", 4}, {"link_state", "offline"}}).value("ok").toBool());
    const QJsonArray offline = data("sw", kStatus).value("port_info").toArray();
    const quint64 stopped = counter(offline, 4, "receive_bytes");
    // Guards the comparison further down: if the counter were 0 here, "unchanged after an hour"
    // would hold for a port that had never counted anything.
    QVERIFY(stopped > 0);
    QCOMPARE(counter(offline, 4, "receiverate_peak"), quint64(512000));
    // The peak remembers the time online, while the current rate drops to 0 with the link.
    QCOMPARE(counter(offline, 4, "receive_rate"), quint64(0));
    QVERIFY(m_devsim.setClock("sw", hour));
    QCOMPARE(counter(data("sw", kStatus).value("port_info").toArray(), 4, "receive_bytes"), stopped);
    QVERIFY(m_devsim.setClock("sw", 0));

    // The clear answers 200 and the hour is gone, peaks included.
    const int clears = control({{"cmd", "switch_state"}, {"device", "sw"}}).value("clears").toInt();
    QCOMPARE(post("sw", kClear).status, 200);
    const QJsonObject state = control({{"cmd", "switch_state"}, {"device", "sw"}});
    QCOMPARE(state.value("clears").toInt(), clears + 1);
    const QJsonArray cleared = state.value("ports").toArray();
    // Port 1 is online and may have counted a little since the clear, so the test asks only for
    // less than one hour's 900000000 bytes. Port 4 is offline at this point and has to be at
    // exactly 0.
    QVERIFY(counter(cleared, 1, "receive_bytes") < 250000 * hour);
    for (const char *key : {"send_bytes", "send_messages", "receive_bytes", "receive_messages", "sendrate_peak",
                            "receiverate_peak"})
        QCOMPARE(counter(cleared, 4, key), quint64(0));
    // Back online for the later tests; the first report in alarmReportReachesEveryLogin lists port
    // 4 as online.
    QVERIFY(control({{"cmd", "switch_port"}, {"device", "sw"}, {"port", 4}, {"link_state", "online"}}).value("ok").toBool());
    // The state joins both replies: counters and the port's settings.
    QCOMPARE(portOf(cleared, 9).value("port_category").toString(), QString("uplink"));
}

// A row either sets a fault by command or, with an empty fault, relies on what initTestCase
// configured for the device. An empty error code means that the test does not look at that field.
void tst_DevsimSwitch::faultsOfTheInterface_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("fault"); // switch_fault; empty: none
    QTest::addColumn<int>("status");        // 0: never answered
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<QByteArray>("body");   // the body as it came; empty: a JSON body
    QTest::newRow("refused with 404 and its error code")
        << "sw" << kBroadcast << QJsonObject{{"http_status", 404}, {"error_code", "no_permission"}} << 404
        << "no_permission" << 0 << QByteArray();
    // 400 ms is a lower bound. The answer itself has to be the normal one, so a delay must not
    // change status or body.
    QTest::newRow("held back, then answered") << "sw" << kInfo << QJsonObject{{"delay_ms", 400}} << 200 << "" << 400 << QByteArray();
    QTest::newRow("never answered") << "sw" << kStatus << QJsonObject{{"silent", true}} << 0 << "" << 0 << QByteArray();
    QTest::newRow("silent by configuration") << "quiet" << kBroadcast << QJsonObject() << 0 << "" << 0 << QByteArray();
    QTest::newRow("silent only where configured") << "quiet" << kInfo << QJsonObject() << 200 << "" << 0 << QByteArray();
    // The configuration gives just the status 404; the error code "request_failed" is what the
    // switch adds when none is named.
    QTest::newRow("404 by configuration") << "late" << kBroadcast << QJsonObject() << 404 << "request_failed" << 0 << QByteArray();
    QTest::newRow("a body that is not JSON, status 200")
        << "sw" << kInfo << QJsonObject{{"body", "<html>busy</html>"}} << 200 << "" << 0 << QByteArray("<html>busy</html>");
    QTest::newRow("a scripted body with its status")
        << "sw" << kStatus << QJsonObject{{"body", "{}"}, {"http_status", 500}} << 500 << "" << 0 << QByteArray("{}");
    // The recorder is reached with its own valid session, so the 404 is about the path and not
    // about the login.
    QTest::newRow("a recorder has no switch paths") << "nvr" << kBroadcast << QJsonObject() << 404 << "" << 0 << QByteArray();
}

// Sets the fault, measures one request, then removes the fault and shows that the path answers
// again. Faults stay in force until they are removed, so leaving one behind would spoil the later
// tests that read the same paths.
void tst_DevsimSwitch::faultsOfTheInterface()
{
    QFETCH(QString, device);
    QFETCH(QString, path);
    QFETCH(QJsonObject, fault);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(int, atLeastMs);
    QFETCH(QByteArray, body);
    if (!fault.isEmpty()) {
        QJsonObject command = fault;
        command.insert("cmd", "switch_fault");
        command.insert("device", device);
        command.insert("path", path);
        QVERIFY(control(command).value("ok").toBool());
    }
    // Started after the fault is set, so the command does not count towards the measured time.
    // Opening the connection does, which is acceptable for a lower bound.
    QElapsedTimer clock;
    clock.start();
    // A request that is never answered is given a second to show it.
    const HttpConnection::Reply reply = post(device, path.toLatin1(), status == 0 ? 1000 : kWaitMs);
    QCOMPARE(reply.status, status);
    QVERIFY(clock.elapsed() >= atLeastMs);
    // A scripted body must come back byte for byte and is not expected to be JSON. Without one, a
    // 200 has to carry a "data" object; other statuses are judged by their error code alone, if
    // the row names one.
    if (!body.isEmpty())
        QCOMPARE(reply.body, body);
    else if (status == 200)
        QVERIFY(reply.json().value("data").isObject());
    if (!errorCode.isEmpty())
        QCOMPARE(reply.json().value("error_code").toString(), errorCode);

    if (!fault.isEmpty()) {
        QVERIFY(control({{"cmd", "switch_fault"}, {"device", device}, {"path", path}, {"none", true}})
                    .value("ok")
                    .toBool());
        // Each row that sets a fault uses a device and path that normally answer 200, so this
        // shows that nothing of the fault is left.
        QCOMPARE(post(device, path.toLatin1()).status, 200);
    }
}

// The two kinds of report differ in who supplies the content: the first row passes finished
// entries that must arrive unchanged, the second sends just the flag and leaves it to the switch
// to list its ports.
void tst_DevsimSwitch::alarmReportReachesEveryLogin_data()
{
    QTest::addColumn<QJsonObject>("command");
    QTest::addColumn<QJsonObject>("expected"); // the report's "data"; "time" of an entry checked apart when absent
    const QJsonArray entries{QJsonObject{
        {"time", "2026-03-04 05:06:07"},
        {"system_alarm", QJsonArray{QJsonObject{{"device_name", "sw"}, {"poe_power", "POE power overload"}}}},
        {"port_alarm", QJsonArray{QJsonObject{{"port", 3}, {"port_name", "Eth3"}, {"port_category", "poe"},
                                              {"poe_state", "poe close"}},
                                  QJsonObject{{"port", 9}, {"port_name", "G1"}, {"port_category", "uplink"},
                                              {"link_state", "offline"}}}}}};
    QTest::newRow("events as given") << QJsonObject{{"first_flag", false}, {"alarm_list", entries}}
                                     << QJsonObject{{"first_flag", false}, {"alarm_list", entries}};
    const QJsonArray ports{
        QJsonObject{{"port", 1}, {"port_name", "Eth1"}, {"port_category", "poe"}, {"link_state", "online"}},
        QJsonObject{{"port", 2}, {"port_name", "Eth2"}, {"port_category", "poe"}, {"link_state", "offline"}},
        QJsonObject{{"port", 3}, {"port_name", "Eth3"}, {"port_category", "poe"}, {"link_state", "online"}},
        QJsonObject{{"port", 4}, {"port_name", "Eth4"}, {"port_category", "poe"}, {"link_state", "online"}},
        QJsonObject{{"port", 9}, {"port_name", "G1"}, {"port_category", "uplink"}, {"link_state", "online"}}};
    // Depends on the current state of the ports: port 2 is offline by configuration and the others
    // must be online, so earlier tests have to have undone their changes.
    QTest::newRow("first report of the ports as they are")
        << QJsonObject{{"first_flag", true}}
        << QJsonObject{{"first_flag", true},
                       {"alarm_list", QJsonArray{QJsonObject{{"system_alarm", QJsonArray()}, {"port_alarm", ports}}}}};
}

// Sends one report and follows it to two connections of the network library. The reply to the
// command contains the report as the simulator built it, which gives the exact bytes to compare
// with.
void tst_DevsimSwitch::alarmReportReachesEveryLogin()
{
    QFETCH(QJsonObject, command);
    QFETCH(QJsonObject, expected);
    AlarmProbe first;
    AlarmProbe second;
    QVERIFY(first.start(m_devsim.devicePort("sw")));
    QVERIFY(second.start(m_devsim.devicePort("sw")));
    command.insert("cmd", "switch_alarm");
    command.insert("device", "sw");
    // Both logins of the library and the test's own SDK login, and no other.
    QTRY_COMPARE_WITH_TIMEOUT(control({{"cmd", "sessions"}, {"device", "sw"}}).value("logins").toInt(), 3, kWaitMs);
    const QJsonObject reply = control(command);
    QVERIFY(reply.value("ok").toBool());
    // The count includes the login held since initTestCase, which receives the report too although
    // the loop below looks at the two probes only.
    QCOMPARE(reply.value("sent").toInt(), 3);
    for (AlarmProbe *probe : {&first, &second}) {
        const QByteArray bytes = probe->waitForReport(0);
        QVERIFY(!bytes.isEmpty());
        // Exactly the JSON text, no terminating zero.
        QCOMPARE(bytes, QJsonDocument(reply.value("report").toObject()).toJson(QJsonDocument::Compact));
        QJsonObject data = QJsonDocument::fromJson(bytes).object().value("data").toObject();
        QJsonArray list = data.value("alarm_list").toArray();
        QJsonObject entry = list.at(0).toObject();
        if (!expected.value("alarm_list").toArray().at(0).toObject().contains("time")) {
            // The switch's clock stamps an entry given without a time.
            QVERIFY(QDateTime::fromString(entry.take("time").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
            // take() removed the time from a copy. The entry has to be put back into the list, and
            // the list into the data, before the comparison can see the change.
            list.replace(0, entry);
            data.insert("alarm_list", list);
        }
        QCOMPARE(data, expected);
        // Each login gets the report once; a second copy already delivered would show up here.
        QCOMPARE(probe->reportCount(), 1);
    }
    first.stop();
    second.stop();
}

// Each row is a command that must fail as a whole. The wrong values are close to valid ones, such
// as "off" where a bool is needed or a list holding text where entries have to be objects.
void tst_DevsimSwitch::commandsRefuseWhatTheyCannotDo_data()
{
    QTest::addColumn<QJsonObject>("command");
    QTest::newRow("a recorder is no switch") << QJsonObject{{"cmd", "switch_state"}, {"device", "nvr"}};
    QTest::newRow("a port the switch lacks") << QJsonObject{{"cmd", "switch_port"}, {"device", "sw"}, {"port", 7},
                                                            {"link_state", "offline"}};
    QTest::newRow("a power that is no power") << QJsonObject{{"cmd", "switch_port"}, {"device", "sw"}, {"port", 1},
                                                             {"output_power", "lots"}};
    QTest::newRow("PoE switched by a text") << QJsonObject{{"cmd", "switch_port"}, {"device", "sw"}, {"port", 1},
                                                           {"poe_switch", "off"}};
    QTest::newRow("an event report without its list")
        << QJsonObject{{"cmd", "switch_alarm"}, {"device", "sw"}, {"first_flag", false}};
    QTest::newRow("a list of texts") << QJsonObject{{"cmd", "switch_alarm"}, {"device", "sw"},
                                                    {"alarm_list", QJsonArray{"port 1 down"}}};
    QTest::newRow("a path the switch does not serve")
        << QJsonObject{{"cmd", "switch_fault"}, {"device", "sw"}, {"path", "/API/Web/Login"}, {"http_status", 404}};
    // Names neither an effect nor "none", so there is nothing to set and nothing to remove.
    QTest::newRow("a fault that is none") << QJsonObject{{"cmd", "switch_fault"}, {"device", "sw"}};
    QTest::newRow("a status beyond HTTP") << QJsonObject{{"cmd", "switch_fault"}, {"device", "sw"},
                                                         {"http_status", 700}};
}

// Reads the state before and after the command. The rows with a bad value for an existing port aim
// at port 1, which is why that port is compared.
void tst_DevsimSwitch::commandsRefuseWhatTheyCannotDo()
{
    QFETCH(QJsonObject, command);
    const QJsonObject before = control({{"cmd", "switch_state"}, {"device", "sw"}});
    const QJsonObject reply = control(command);
    // Comparing with a JSON false makes a missing "ok" fail as well, since an undefined value is
    // not equal to false.
    QCOMPARE(reply.value("ok"), QJsonValue(false));
    QVERIFY(!reply.value("error").toString().isEmpty());
    // Nothing changed: ports, settings and faults as before.
    const QJsonObject after = control({{"cmd", "switch_state"}, {"device", "sw"}});
    QCOMPARE(after.value("faults"), before.value("faults"));
    QCOMPARE(portOf(after.value("ports").toArray(), 1).value("link_state"),
             portOf(before.value("ports").toArray(), 1).value("link_state"));
    QCOMPARE(portOf(after.value("ports").toArray(), 1).value("output_power"),
             portOf(before.value("ports").toArray(), 1).value("output_power"));
}

// Each row starts from the configured state of port 1: online, PoE on, 12.5W, one camera. The
// restore command leads back to it, so the rows do not depend on each other's order.
void tst_DevsimSwitch::portChangeSendsItsAlarm_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QJsonObject>("restore");
    QTest::addColumn<QJsonArray>("portAlarm"); // empty: no report
    QTest::addColumn<QString>("linkState");
    QTest::addColumn<bool>("poe");
    QTest::addColumn<QString>("outputPower");
    QTest::addColumn<bool>("listedInBroadcast");
    // The fields each port alarm has in common. The link or PoE state is added to a copy, so one
    // entry reports one kind of change.
    const QJsonObject eth1{{"port", 1}, {"port_name", "Eth1"}, {"port_category", "poe"}};
    QJsonObject down = eth1;
    down.insert("link_state", "offline");
    QJsonObject poeOff = eth1;
    poeOff.insert("poe_state", "poe close");
    QTest::newRow("link down: link alarm, devices forgotten, no power")
        << QJsonObject{{"link_state", "offline"}} << QJsonObject{{"link_state", "online"}} << QJsonArray{down}
        << "offline" << true << "0W" << false;
    // The camera stays in the broadcast list although its port no longer supplies power, because
    // the list follows the link and not PoE.
    QTest::newRow("PoE off: PoE alarm, link stays") << QJsonObject{{"poe_switch", false}}
                                                    << QJsonObject{{"poe_switch", true}} << QJsonArray{poeOff}
                                                    << "online" << false << "0W" << true;
    // One command with two changes gives a single report with two entries. The arrays are compared
    // in order, so the link alarm must come before the PoE alarm.
    QTest::newRow("both at once: two port alarms")
        << QJsonObject{{"link_state", "offline"}, {"poe_switch", false}}
        << QJsonObject{{"link_state", "online"}, {"poe_switch", true}} << QJsonArray{down, poeOff} << "offline" << false
        << "0W" << false;
    QTest::newRow("power only: no alarm") << QJsonObject{{"output_power", "7.25W"}}
                                          << QJsonObject{{"output_power", "12.5W"}} << QJsonArray() << "online" << true
                                          << "7.25W" << true;
    // Sets PoE to the value it already has. The alarm depends on a real change, not on the field
    // being present in the command.
    QTest::newRow("no change: no alarm") << QJsonObject{{"poe_switch", true}} << QJsonObject() << QJsonArray()
                                         << "online" << true << "12.5W" << true;
}

// The probe logs in before the change, because a report goes to the logins that exist at that
// moment. Afterwards the three Get paths have to agree with the new state of the port.
void tst_DevsimSwitch::portChangeSendsItsAlarm()
{
    QFETCH(QJsonObject, change);
    QFETCH(QJsonObject, restore);
    QFETCH(QJsonArray, portAlarm);
    QFETCH(QString, linkState);
    QFETCH(bool, poe);
    QFETCH(QString, outputPower);
    QFETCH(bool, listedInBroadcast);
    AlarmProbe probe;
    QVERIFY(probe.start(m_devsim.devicePort("sw")));
    QJsonObject command = change;
    command.insert("cmd", "switch_port");
    command.insert("device", "sw");
    command.insert("port", 1);
    const QJsonObject reply = control(command);
    QVERIFY(reply.value("ok").toBool());
    // The reply says how many logins were sent a report, so the absence of one can be checked at
    // once without waiting for a time-out.
    if (portAlarm.isEmpty()) {
        QCOMPARE(reply.value("sent").toInt(), 0);
        QVERIFY(!reply.contains("report"));
    } else {
        const QJsonObject data = QJsonDocument::fromJson(probe.waitForReport(0)).object().value("data").toObject();
        QCOMPARE(data.value("first_flag"), QJsonValue(false));
        const QJsonObject entry = data.value("alarm_list").toArray().at(0).toObject();
        QCOMPARE(entry.value("port_alarm").toArray(), portAlarm);
        QCOMPARE(entry.value("system_alarm").toArray(), QJsonArray());
    }
    const QJsonObject info = portOf(data("sw", kInfo).value("port").toArray(), 1);
    QCOMPARE(info.value("link_state").toString(), linkState);
    QCOMPARE(info.value("poe_switch").toBool(), poe);
    QCOMPARE(portOf(data("sw", kStatus).value("port_info").toArray(), 1).value("output_power").toString(), outputPower);
    const QJsonArray seen = data("sw", kBroadcast).value("port_dev").toArray();
    // The list is in port order, so port 1 comes first whenever it is listed. With its link down,
    // the first entry is the one from port 3.
    QCOMPARE(seen.at(0).toObject().value("index").toInt() == 1, listedInBroadcast);

    if (!restore.isEmpty()) {
        restore.insert("cmd", "switch_port");
        restore.insert("device", "sw");
        restore.insert("port", 1);
        QVERIFY(control(restore).value("ok").toBool());
    }
    probe.stop();
}

// The last port of each switch is its uplink. Nine ports therefore leave 8 for devices in the
// first row. In the second, 13 switches have 13 * 4 = 52 downlinks, 12 of them taken by other
// switches, so 60 devices must share the remaining 40 ports.
void tst_DevsimSwitch::generatedTreeHoldsEverySwitchAndDevice_data()
{
    QTest::addColumn<int>("switches");
    QTest::addColumn<int>("ports");
    QTest::addColumn<int>("devices");
    QTest::newRow("one switch, a device per port") << 1 << 9 << 8;
    QTest::newRow("a tree with more devices than free ports") << 13 << 5 << 60;
    QTest::newRow("benchmark size") << 300 << 24 << 2000;
}

// Checks the generated network twice: as the configuration written for the simulator, and through
// the topology's own answers about what each port reports.
void tst_DevsimSwitch::generatedTreeHoldsEverySwitchAndDevice()
{
    QFETCH(int, switches);
    QFETCH(int, ports);
    QFETCH(int, devices);
    const SwitchTopology topology = SwitchTopology::tree(switches, ports, devices);
    QCOMPARE(topology.switchCount(), switches);
    QCOMPARE(topology.nodeCount(), switches + devices);
    SwitchTopology::Options options;
    // Keeps the uplink lists of the configuration short. The count for the root is not affected,
    // since it has no switch above it.
    options.uplink = SwitchTopology::UplinkReport::SwitchesAbove;
    const QJsonArray config = topology.devsimConfig(options).value("devices").toArray();
    QCOMPARE(config.size(), switches);
    QSet<QString> macs;
    int rootSees = 0;
    for (int i = 0; i < config.size(); ++i) {
        const QJsonObject device = config.at(i).toObject();
        QCOMPARE(device.value("class").toString(), QString("switch"));
        QVERIFY(device.value("https").toBool());
        QCOMPARE(device.value("switch").toObject().value("ports").toArray().size(), ports);
        macs.insert(device.value("mac").toString());
        // The first configured device is the root. For 13 switches and 60 devices its ports must
        // list 12 + 60 = 72 neighbours together.
        if (i == 0) {
            const QJsonObject neighbours = device.value("switch").toObject().value("neighbours").toObject();
            for (const QJsonValue &list : neighbours)
                rootSees += list.toArray().size();
        }
    }
    QCOMPARE(macs.size(), switches);
    // The root sees everything else, each once.
    QCOMPARE(rootSees, switches - 1 + devices);
    // As an address table: every switch sees every other node on exactly one
    // of its ports, and through its uplink only the switches above.
    for (int node = 0; node < topology.nodeCount(); ++node) {
        if (!topology.isSwitch(node))
            continue;
        QSet<int> seen;
        int sightings = 0;
        for (int port = 1; port <= ports; ++port) {
            const QList<int> reported = topology.reported(node, port);
            sightings += reported.size();
            seen.unite(QSet<int>(reported.begin(), reported.end()));
        }
        // Both numbers are needed. The sum alone would accept one node seen twice and another
        // missing, and the set alone would accept a node reported on two ports.
        QCOMPARE(sightings, topology.nodeCount() - 1);
        QCOMPARE(seen.size(), topology.nodeCount() - 1);
        QVERIFY(!seen.contains(node));
        int depth = 0;
        // Walks up to the root, whose parent is negative, and counts the switches passed. That is
        // the number the uplink must report when it is limited to the switches above.
        for (int at = topology.parent(node); at >= 0; at = topology.parent(at))
            ++depth;
        QCOMPARE(topology.reported(node, ports, SwitchTopology::UplinkReport::SwitchesAbove).size(), depth);
    }
    // Every device hangs on a downlink port of a switch.
    for (int node = 0; node < topology.nodeCount(); ++node) {
        if (topology.isSwitch(node))
            continue;
        QVERIFY(topology.isSwitch(topology.parent(node)));
        // Strictly less than the number of ports, because the highest one is the uplink and must
        // not carry a device.
        QVERIFY(topology.parentPort(node) >= 1 && topology.parentPort(node) < ports);
    }
}

void tst_DevsimSwitch::generatedChainReportsNearAndFarMacs_data()
{
    // R, A on R's port 1, B on A's port 2; a camera behind each: on B's
    // port 3, A's port 4 and R's port 5. Each switch's uplink is its port 9.
    QTest::addColumn<int>("switchNode");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("onlySwitchesAbove");
    QTest::addColumn<QList<int>>("expected"); // nodes: 0 R, 1 A, 2 B, 3 camB, 4 camA, 5 camR
    // Through port 1 the root sees A, and behind it B and both cameras further down. The order is
    // part of the expectation: switches come before cameras.
    QTest::newRow("R port 1: A and everything below it") << 0 << 1 << false << QList<int>{1, 2, 3, 4};
    QTest::newRow("R port 5: its own camera") << 0 << 5 << false << QList<int>{5};
    QTest::newRow("R's uplink: nothing above the root") << 0 << 9 << false << QList<int>();
    QTest::newRow("A port 2: B and its camera") << 1 << 2 << false << QList<int>{2, 3};
    QTest::newRow("A port 4: its camera") << 1 << 4 << false << QList<int>{4};
    QTest::newRow("A's uplink: R and R's camera") << 1 << 9 << false << QList<int>{0, 5};
    // Seen upwards from B, the nearest switch A comes first, then R, and after them the cameras on
    // the two switches. B's own camera is missing since it lies below B.
    QTest::newRow("B's uplink: A, R, then their cameras") << 2 << 9 << false << QList<int>{1, 0, 4, 5};
    QTest::newRow("B's uplink, switches only: A then R") << 2 << 9 << true << QList<int>{1, 0};
    QTest::newRow("B port 3: its camera") << 2 << 3 << false << QList<int>{3};
    QTest::newRow("B port 1: empty") << 2 << 1 << false << QList<int>();
}

namespace {

// Nodes are numbered in the order they are added: R, A and B become 0 to 2 and the cameras 3 to 5.
// The expected lists of the data rows use these numbers, so the calls must not be reordered.
SwitchTopology chain()
{
    SwitchTopology topology;
    // Added without parent or port, which makes it the root. The other two name the switch above
    // and the port they hang on there.
    const int r = topology.addSwitch("R", 9);
    const int a = topology.addSwitch("A", 9, r, 1);
    const int b = topology.addSwitch("B", 9, a, 2);
    topology.addDevice("camB", quint64(4) << 40, b, 3);
    topology.addDevice("camA", quint64(4) << 40, a, 4);
    topology.addDevice("camR", quint64(4) << 40, r, 5);
    return topology;
}

} // namespace

// Compares lists and not sets, so a change in the reporting order fails here even when the right
// nodes are found.
void tst_DevsimSwitch::generatedChainReportsNearAndFarMacs()
{
    QFETCH(int, switchNode);
    QFETCH(int, port);
    QFETCH(bool, onlySwitchesAbove);
    QFETCH(QList<int>, expected);
    const SwitchTopology topology = chain();
    QCOMPARE(topology.nodeCount(), 6);
    QCOMPARE(topology.reported(switchNode, port,
                               onlySwitchesAbove ? SwitchTopology::UplinkReport::SwitchesAbove
                                                 : SwitchTopology::UplinkReport::Everything),
             expected);
}

// Runs the generated configuration in a second simulator and reads the root's broadcast list over
// HTTPS. This ties the topology's own answers to what a client really receives.
void tst_DevsimSwitch::generatedChainIsServedByDevsim()
{
    const SwitchTopology topology = chain();
    DevsimProcess devsim;
    QVERIFY2(devsim.start(topology.devsimConfig()), qPrintable(devsim.errorText()));
    ProtocolClient login;
    QVERIFY(login.connectTo(devsim.devicePort("R")));
    const QJsonObject http = login.login("admin", kPassword).value("http").toObject();
    HttpConnection connection;
    QVERIFY(connection.open(devsim.httpPort("R"), true, kWaitMs));
    const HttpConnection::Reply reply =
        connection.post(kBroadcast, "{}",
                        "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
                            + http.value("cookie").toString().toLatin1() + "\r\n",
                        kWaitMs);
    QCOMPARE(reply.status, 200);
    QStringList seen;
    for (const QJsonValue &entry : reply.json().value("data").toObject().value("port_dev").toArray())
        seen << QStringLiteral("%1 %2").arg(entry.toObject().value("index").toInt()).arg(entry.toObject().value("dev_name").toString());
    // The same result as the rows for R's ports 1 and 5, now with names: nodes 1, 2, 3 and 4 are
    // A, B, camB and camA, and node 5 is camR.
    QCOMPARE(seen, (QStringList{"1 A", "1 B", "1 camB", "1 camA", "5 camR"}));
    // A far switch keeps its type word, so the client sees a switch.
    QVERIFY2(reply.body.contains("\"dev_name\":\"B\",\"dev_type\":" + QByteArray::number(kEightPortWord)),
             reply.body.constData());
}

// Keeps demo.json consistent: the neighbours written into the switch's section have to match the
// other devices of the same file by MAC and name. The login below has to match the account that
// the file gives the switch.
void tst_DevsimSwitch::demoSwitchSeesTheDemoDevices()
{
    // ZELVO_SOURCE_DIR must point to the source tree, as the file is read from there and not from
    // a copy built into the test.
    QFile file(QDir(qEnvironmentVariable("ZELVO_SOURCE_DIR")).filePath("tools/devsim/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray demo = QJsonDocument::fromJson(file.readAll()).object().value("devices").toArray();
    QMap<QString, QString> demoNames; // by MAC
    QJsonObject demoSwitch;
    for (const QJsonValue &value : demo) {
        const QJsonObject device = value.toObject();
        if (device.value("class").toString() == "switch")
            demoSwitch = device;
        else
            demoNames.insert(device.value("mac").toString(), device.value("name").toString());
    }
    QVERIFY(!demoSwitch.isEmpty());
    QVERIFY(demoSwitch.value("https").toBool());
    // On ports of its own here: the demo may be running beside the test.
    demoSwitch.insert("port", 0);
    demoSwitch.insert("http_port", 0);
    DevsimProcess devsim;
    // Starts the switch alone. What it reports comes from its configuration, so the recorder and
    // the cameras need not be running.
    QVERIFY2(devsim.start(QJsonObject{{"devices", QJsonArray{demoSwitch}}}), qPrintable(devsim.errorText()));
    ProtocolClient login;
    QVERIFY(login.connectTo(devsim.devicePort("poe-switch")));
    const QJsonObject http = login.login("admin", "Demo2024!").value("http").toObject();
    HttpConnection connection;
    QVERIFY(connection.open(devsim.httpPort("poe-switch"), true, kWaitMs));
    const HttpConnection::Reply reply =
        connection.post(kBroadcast, "{}",
                        "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
                            + http.value("cookie").toString().toLatin1() + "\r\n",
                        kWaitMs);
    const QJsonArray seen = reply.json().value("data").toObject().value("port_dev").toArray();
    // The recorder and the cameras, each by the MAC and name it has in the demo.
    QCOMPARE(seen.size(), 5);
    int recorders = 0;
    for (const QJsonValue &value : seen) {
        const QJsonObject entry = value.toObject();
        // Checked before the name so that an unknown MAC is shown in the message; the map would
        // otherwise return an empty name and hide the cause.
        QVERIFY2(demoNames.contains(entry.value("dev_mac").toString()), qPrintable(entry.value("dev_mac").toString()));
        QCOMPARE(entry.value("dev_name").toString(), demoNames.value(entry.value("dev_mac").toString()));
        // Class 3 in the bits from bit 40 marks a recorder, the same class as in kNvrWord. Exactly
        // one of the five entries may have it.
        recorders += ((entry.value("dev_type").toVariant().toULongLong() >> 40) & 0xf) == 3 ? 1 : 0;
    }
    QCOMPARE(recorders, 1);
}

// The first three arguments are the numbers of switches, ports and devices. The columns after the
// exit code matter only for rows that succeed and are placeholders in the others.
void tst_DevsimSwitch::generatorCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("fanout");
    QTest::addColumn<bool>("onlySwitchesAbove");
    QTest::addColumn<QString>("password");
    // Without options the program must act like a fanout of 3, full uplink lists and the default
    // password.
    QTest::newRow("defaults") << QStringList{"4", "9", "6"} << 0 << 3 << false << QString(kPassword);
    QTest::newRow("fanout, switches above, password")
        << QStringList{"7", "5", "20", "--topology-fanout", "2", "--topology-uplink", "switches",
                       "--topology-password", "Other#2026"}
        << 0 << 2 << true << "Other#2026";
    QTest::newRow("a size missing") << QStringList{"4", "9"} << 2 << 0 << false << QString();
    QTest::newRow("one port is no switch") << QStringList{"4", "1", "6"} << 2 << 0 << false << QString();
    QTest::newRow("unknown uplink report") << QStringList{"4", "9", "6", "--topology-uplink", "some"} << 2 << 0
                                           << false << QString();
}

// Runs the real program and compares its output with what SwitchTopology gives for the same sizes,
// so that the command line and the class cannot drift apart.
void tst_DevsimSwitch::generatorCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, fanout);
    QFETCH(bool, onlySwitchesAbove);
    QFETCH(QString, password);
    QProcess devsim;
    devsim.start(qEnvironmentVariable("ZELVO_BIN_DIR") + "/devsim", QStringList{"--topology-config"} + arguments);
    QVERIFY(devsim.waitForFinished(kWaitMs));
    // Tells a crash from a refusal: the exit code below means something only if the process ended
    // by itself.
    QCOMPARE(devsim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(devsim.exitCode(), exitCode);
    const QByteArray output = devsim.readAllStandardOutput();
    if (exitCode != 0) {
        // Standard output is meant for the configuration, so a refused call must leave it empty.
        QVERIFY(output.isEmpty());
        return;
    }
    // What the class writes for the same network, type words as text.
    SwitchTopology::Options options;
    options.password = password;
    options.uplink = onlySwitchesAbove ? SwitchTopology::UplinkReport::SwitchesAbove
                                       : SwitchTopology::UplinkReport::Everything;
    const QJsonObject expected = SwitchTopology::tree(arguments.at(0).toInt(), arguments.at(1).toInt(),
                                                      arguments.at(2).toInt(), fanout)
                                     .devsimConfig(options);
    // Both sides are compared as parsed objects, so spacing and the order of keys in the printed
    // text do not matter.
    QCOMPARE(QJsonDocument::fromJson(output).object(), expected);
}

QTEST_GUILESS_MAIN(tst_DevsimSwitch)
#include "tst_devsimswitch.moc"
