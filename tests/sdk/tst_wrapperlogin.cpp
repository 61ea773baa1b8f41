// Login, status reports and logout of a connection, against the in-process
// network library fake.

#include "wrapperfixtures.h"

#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// What the wrapper handed to the caller's callbacks.
struct Received
{
    std::mutex mutex;
    QList<QJsonObject> statuses;
    QList<QPair<QString, QJsonDocument>> messages;
    QList<QPair<int, QByteArray>> alarms;

    void clear()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        statuses.clear();
        messages.clear();
        alarms.clear();
    }
    QStringList statusWords()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        QStringList words;
        for (const QJsonObject &status : statuses)
            words << status.value("status").toString();
        return words;
    }
};

Received g_received;
std::atomic<bool> g_logoutReturned{false};
std::atomic<bool> g_statusAfterLogout{false};

void statusReceived(const char *json, void *user)
{
    if (g_logoutReturned)
        g_statusAfterLogout = true;
    wrapperfixtures::passStatusGate();
    auto *received = static_cast<Received *>(user);
    const std::lock_guard<std::mutex> guard(received->mutex);
    received->statuses.append(QJsonDocument::fromJson(json).object());
}

void messageReceived(const char *type, const char *json, void *user)
{
    auto *received = static_cast<Received *>(user);
    const std::lock_guard<std::mutex> guard(received->mutex);
    received->messages.append({QString::fromUtf8(type), QJsonDocument::fromJson(json)});
}

void alarmReceived(uint16_t code, const uint8_t *data, uint32_t length, void *user)
{
    auto *received = static_cast<Received *>(user);
    const std::lock_guard<std::mutex> guard(received->mutex);
    received->alarms.append({code, QByteArray(reinterpret_cast<const char *>(data), int(length))});
}

int login(void *connection, const QByteArray &request)
{
    LoginCallRecord call{connection, request.constData(), statusReceived, messageReceived,
                         alarmReceived, &g_received};
    return wrapperLogin(&call);
}

const QByteArray kPlainLogin =
    R"({"ip or id":"10.0.0.5","media port":9000,"user":"admin","password":"secret","p2p type":"ip","oem type":"default"})";

quint32 u32At(const QByteArray &record, int offset)
{
    quint32 value;
    std::memcpy(&value, record.constData() + offset, 4);
    return value;
}

quint64 u64At(const QByteArray &record, int offset)
{
    quint64 value;
    std::memcpy(&value, record.constData() + offset, 8);
    return value;
}

// A device information record of a device class with a channel count; the
// "IntelligentAnalysis" flag is bit 6 of byte 0xE4 + 2.
QByteArray deviceRecord(int deviceClass, int channels, bool intelligentAnalysis = false)
{
    QByteArray record(1232, '\0');
    record[0x05] = char(deviceClass);       // bits 40..43 of the device type
    record[0xA6] = char(channels);
    if (intelligentAnalysis)
        record[0xE6] = char(0x40);
    return record;
}

QList<quint32> commandsSent()
{
    QList<quint32> commands;
    for (const fakektnet::Call &call : fakektnet::callsOf("KTNetSimpleCmd")) {
        if (u32At(call.record, 0) == 890 && u64At(call.record, 8) == 0 && u32At(call.record, 16) == 0)
            commands << u32At(call.record, 4);
    }
    return commands;
}

} // namespace

class tst_WrapperLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startRecord();
    void typeCodes_data();
    void typeCodes();
    void loginRefusals_data();
    void loginRefusals();
    void statusTable_data();
    void statusTable();
    void connectionMode_data();
    void connectionMode();
    void startupCommands_data();
    void startupCommands();
    void channelOnlineReports_data();
    void channelOnlineReports();
    void httpLoginInfo();
    void firstLoginRefreshesHttpInfo();
    void deviceWithoutHttpInfo_data();
    void deviceWithoutHttpInfo();
    void descriptionMessages_data();
    void descriptionMessages();
    void rawAlarmsReachTheCaller();
    void logoutSilencesTheLogin();
    void logoutWaitsForARunningReport();
    void deviceInfoBuffer_data();
    void deviceInfoBuffer();
    void deviceSnapshot_data();
    void deviceSnapshot();
    void simpleCommand();
    void nullHandles();

private:
    void *m_connection = nullptr;
};

void tst_WrapperLogin::init()
{
    fakektnet::reset();
    g_received.clear();
    m_connection = wrapperCreateConnection();
}

void tst_WrapperLogin::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

void tst_WrapperLogin::startRecord()
{
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    const QVector<fakektnet::Call> starts = fakektnet::callsOf("KTNetConnectionStartV1");
    QCOMPARE(starts.size(), 1);
    const QByteArray record = starts.first().record;
    QCOMPARE(record.size(), 376);
    QCOMPARE(starts.first().texts, QByteArrayList({"10.0.0.5", "admin", "secret", ""}));
    QCOMPARE(u32At(record, 8), 9000u);                          // media port
    QCOMPARE(u64At(record, 48), quint64(quintptr(m_connection))); // user pointer: the connection
    QCOMPARE(u32At(record, 56), 1u);
    QVERIFY(u64At(record, 64) != 0);                            // alarm and message entry
    QCOMPARE(u32At(record, 72), 1u);
    QCOMPARE(u32At(record, 88), 0u);                            // "ip"
    QCOMPARE(u64At(record, 96), quint64(0));                    // no DDNS server
    QCOMPARE(int(record[105]), 0);
    QCOMPARE(int(record[106]), 0);                              // "default"
    QVERIFY(u64At(record, 112) != 0);
    QVERIFY(u64At(record, 120) != 0);
    // Everything else is zero.
    QByteArray rest = record;
    for (int offset : {0, 8, 16, 24, 48, 56, 64, 72, 88, 96, 112, 120})
        rest.replace(offset, offset == 8 || offset == 56 || offset == 72 || offset == 88 ? 4 : 8,
                     QByteArray(offset == 8 || offset == 56 || offset == 72 || offset == 88 ? 4 : 8, '\0'));
    rest[105] = 0;
    rest[106] = 0;
    QCOMPARE(rest, QByteArray(376, '\0'));
}

void tst_WrapperLogin::typeCodes_data()
{
    QTest::addColumn<QString>("p2pType");
    QTest::addColumn<QString>("oemType");
    QTest::addColumn<QString>("ddns");
    QTest::addColumn<int>("p2pCode");
    QTest::addColumn<int>("oemCode");
    QTest::addColumn<bool>("ddnsPassed");
    QTest::newRow("ip and default") << "ip" << "default" << "" << 0 << 0 << false;
    QTest::newRow("upper-case IP is unknown, so 0") << "IP" << "brand901" << "" << 0 << 1 << false;
    QTest::newRow("id") << "id" << "brand232" << "" << 1 << 2 << false;
    QTest::newRow("brand001 p2p") << "brand001" << "brand242" << "" << 4 << 8 << false;
    QTest::newRow("shangyun v2 with a blank") << "shangyun v2" << "brand902" << "" << 9 << 7 << false;
    QTest::newRow("brand003 ur") << "brand003 ur" << "brand127" << "" << 11 << 6 << false;
    QTest::newRow("ddns with its server") << "ddns" << "brand072" << "ddns.example" << 23 << 5 << true;
    QTest::newRow("kt") << "kt" << "brand124" << "" << 24 << 4 << false;
    QTest::newRow("unknown texts") << "carrier pigeon" << "Brand080" << "" << 0 << 0 << false;
}

void tst_WrapperLogin::typeCodes()
{
    QFETCH(QString, p2pType);
    QFETCH(QString, oemType);
    QFETCH(QString, ddns);
    QFETCH(int, p2pCode);
    QFETCH(int, oemCode);
    QFETCH(bool, ddnsPassed);
    QJsonObject request{{"ip or id", "ABCDEF"}, {"p2p type", p2pType}, {"oem type", oemType},
                        {"enable_http_check", true}};
    if (!ddns.isEmpty())
        request.insert("ddns id server addr", ddns);
    QCOMPARE(login(m_connection, QJsonDocument(request).toJson()), 0);
    const fakektnet::Call start = fakektnet::callsOf("KTNetConnectionStartV1").first();
    QCOMPARE(int(u32At(start.record, 88)), p2pCode);
    QCOMPARE(int(quint8(start.record[106])), oemCode);
    QCOMPARE(int(start.record[105]), 1);
    QCOMPARE(u64At(start.record, 96) != 0, ddnsPassed);
    QCOMPARE(QString::fromLatin1(start.texts.at(3)), ddns);
}

void tst_WrapperLogin::loginRefusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<qint64>("handle");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("starts");
    QTest::newRow("request does not parse") << QByteArray("{\"ip or id\":") << qint64(1) << -3 << 0;
    QTest::newRow("library refuses") << kPlainLogin << qint64(0) << -1 << 1;
    QTest::newRow("library accepts") << kPlainLogin << qint64(77) << 0 << 1;
}

void tst_WrapperLogin::loginRefusals()
{
    QFETCH(QByteArray, request);
    QFETCH(qint64, handle);
    QFETCH(int, result);
    QFETCH(int, starts);
    fakektnet::setStartResult(handle);
    QCOMPARE(login(m_connection, request), result);
    QCOMPARE(fakektnet::callsOf("KTNetConnectionStartV1").size(), starts);
    // Only an accepted login ever reports a status.
    const ConnectionStartRecord start = fakektnet::lastStart();
    if (start.StatusTextsCallback)
        start.StatusTextsCallback(0, nullptr, nullptr, start.User);
    QCOMPARE(g_received.statusWords(), result == 0 ? QStringList{"connecting"} : QStringList{});
}

void tst_WrapperLogin::statusTable_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("0 connecting") << 0 << QStringList{"connecting"};
    QTest::newRow("1 has no text") << 1 << QStringList{};
    QTest::newRow("2 close") << 2 << QStringList{"close"};
    QTest::newRow("3 close") << 3 << QStringList{"close"};
    QTest::newRow("4 close") << 4 << QStringList{"close"};
    QTest::newRow("101 success") << 101 << QStringList{"success"};
    QTest::newRow("102 user logined") << 102 << QStringList{"user logined"};
    QTest::newRow("103 wrong password") << 103 << QStringList{"user or password error"};
    QTest::newRow("104 wrong password") << 104 << QStringList{"user or password error"};
    QTest::newRow("105 has no text") << 105 << QStringList{};
    QTest::newRow("106 no right") << 106 << QStringList{"user no right"};
    QTest::newRow("107 ip filter") << 107 << QStringList{"ip filter"};
    QTest::newRow("108 max user") << 108 << QStringList{"max user"};
    QTest::newRow("110 disabled") << 110 << QStringList{"user disabled"};
    QTest::newRow("111 change password") << 111 << QStringList{"force change password"};
    QTest::newRow("112 keeps its spelling") << 112 << QStringList{"force close brower"};
    QTest::newRow("113 forbidden ip") << 113 << QStringList{"forbidden ip"};
    QTest::newRow("121 is silent") << 121 << QStringList{};
    QTest::newRow("151 success") << 151 << QStringList{"success"};
    QTest::newRow("152 success") << 152 << QStringList{"success"};
    QTest::newRow("153 blocked") << 153 << QStringList{"login_failed_or_block"};
    QTest::newRow("154 first login") << 154 << QStringList{"first_login_flag"};
    QTest::newRow("155 illegal param") << 155 << QStringList{"illegal_param"};
    QTest::newRow("156 is silent") << 156 << QStringList{};
    QTest::newRow("unknown code") << 4242 << QStringList{};
}

void tst_WrapperLogin::statusTable()
{
    QFETCH(int, status);
    QFETCH(QStringList, reports);
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::deliverStatus(status);
    QCOMPARE(g_received.statusWords(), reports);
    if (!reports.isEmpty()) {
        const QJsonObject report = g_received.statuses.first();
        const bool withInfo = status == 151 || status == 152 || status == 154;
        QCOMPARE(report.contains("info"), withInfo);
        QCOMPARE(report.size(), withInfo ? 2 : 1);
    }
}

void tst_WrapperLogin::connectionMode_data()
{
    QTest::addColumn<int>("modeStatus");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QJsonObject>("second");
    QTest::newRow("p2p without ids") << 121 << QList<int>{0, 0, 0}
                                     << QJsonObject{{"status", "p2p mode"}};
    QTest::newRow("relay with ids") << 122 << QList<int>{1, 2, 3}
                                    << QJsonObject{{"status", "relay mode"}, {"vid", 1}, {"pid", 2}, {"gid", 3}};
    QTest::newRow("lan with one id") << 127 << QList<int>{0, 0, 65535}
                                     << QJsonObject{{"status", "lan mode"}, {"vid", 0}, {"pid", 0}, {"gid", 65535}};
    QTest::newRow("mode cleared by 156") << 156 << QList<int>{} << QJsonObject();
}

void tst_WrapperLogin::connectionMode()
{
    QFETCH(int, modeStatus);
    QFETCH(QList<int>, ids);
    QFETCH(QJsonObject, second);
    fakektnet::setDevInfo(1, deviceRecord(3, 4));
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    if (modeStatus == 156) {
        ConnectionStatusRecord record{};
        record.Vid = 5;
        fakektnet::deliverStatusRecord(121, &record);
        fakektnet::deliverStatus(156);
    } else {
        // The status record as the library lays it out: vid, pid, gid at 8, 10, 12.
        QByteArray bytes(16, '\0');
        for (int i = 0; i < 3; ++i) {
            bytes[8 + 2 * i] = char(ids[i] & 0xff);
            bytes[9 + 2 * i] = char(ids[i] >> 8);
        }
        ConnectionStatusRecord record;
        std::memcpy(&record, bytes.constData(), sizeof record);
        fakektnet::deliverStatusRecord(modeStatus, &record);
    }
    QCOMPARE(g_received.statusWords(), QStringList());
    fakektnet::deliverStatus(101);
    QCOMPARE(g_received.statuses.first(), QJsonObject({{"status", "success"}}));
    if (second.isEmpty())
        QCOMPARE(g_received.statuses.size(), 1);
    else
        QCOMPARE(g_received.statuses.value(1), second);
}

void tst_WrapperLogin::startupCommands_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<bool>("disableAutoSend");
    QTest::addColumn<int>("devInfoResult");
    QTest::addColumn<QList<quint32>>("commands");
    QTest::newRow("network recorder") << 3 << false << false << 1 << QList<quint32>{611, 610};
    QTest::newRow("hybrid recorder") << 6 << false << false << 1 << QList<quint32>{611, 610};
    QTest::newRow("ip camera") << 4 << false << false << 1 << QList<quint32>{610};
    QTest::newRow("other recorder") << 1 << false << false << 1 << QList<quint32>{};
    QTest::newRow("camera with analysis") << 4 << true << false << 1 << QList<quint32>{610, 612, 613};
    QTest::newRow("other with analysis") << 0 << true << false << 1 << QList<quint32>{612, 613};
    QTest::newRow("auto send disabled") << 3 << true << true << 1 << QList<quint32>{};
    QTest::newRow("device information unreadable") << 3 << true << false << 0 << QList<quint32>{};
}

void tst_WrapperLogin::startupCommands()
{
    QFETCH(int, deviceClass);
    QFETCH(bool, intelligent);
    QFETCH(bool, disableAutoSend);
    QFETCH(int, devInfoResult);
    QFETCH(QList<quint32>, commands);
    fakektnet::setDevInfo(devInfoResult, deviceRecord(deviceClass, 2, intelligent));
    QJsonObject request = QJsonDocument::fromJson(kPlainLogin).object();
    request.insert("disable auto send msg", disableAutoSend);
    QCOMPARE(login(m_connection, QJsonDocument(request).toJson()), 0);
    fakektnet::deliverStatus(101);
    QCOMPARE(commandsSent(), commands);
    QCOMPARE(g_received.statusWords(), QStringList{"success"});
    QCOMPARE(wrapperGetDeviceClass(m_connection), devInfoResult ? deviceClass : 0);
}

void tst_WrapperLogin::channelOnlineReports_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("reported");
    QTest::newRow("camera with one channel") << 4 << 1 << true;
    QTest::newRow("other recorder with four channels") << 1 << 4 << true;
    QTest::newRow("network recorder reports itself") << 3 << 4 << false;
    QTest::newRow("hybrid recorder reports itself") << 6 << 4 << false;
    QTest::newRow("no channels, no report") << 4 << 0 << false;
}

void tst_WrapperLogin::channelOnlineReports()
{
    QFETCH(int, deviceClass);
    QFETCH(int, channels);
    QFETCH(bool, reported);
    fakektnet::setDevInfo(1, deviceRecord(deviceClass, channels));
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::deliverStatus(101);
    if (!reported) {
        QVERIFY(g_received.messages.isEmpty());
        return;
    }
    QCOMPARE(g_received.messages.size(), 2);
    QCOMPARE(g_received.messages[0].first, QString("KTSDKChannelStatus"));
    QCOMPARE(g_received.messages[1].first, QString("KTSDKChannelStatusEx"));
    const QJsonArray online = g_received.messages[0].second.array();
    const QJsonArray onlineEx = g_received.messages[1].second.array();
    QCOMPARE(online.size(), channels);
    QCOMPARE(onlineEx.size(), channels);
    QCOMPARE(online.first().toObject(), QJsonObject({{"online", true}}));
    QCOMPARE(onlineEx.first().toObject(), QJsonObject({{"online", 1}}));
}

void tst_WrapperLogin::httpLoginInfo()
{
    // HTTP device information typed from its offset table; the cookie fills its
    // 256 bytes without a NUL and must not run into the user name.
    QByteArray http(1512, '\0');
    http.replace(0, 9, "P2P-12345");
    http.replace(64, 9, "127.0.0.1");
    http[96] = char(0x50);          // port 80, little-endian
    http[100] = 1;                  // HTTPS
    http[101] = char(-1);           // password_enc as a signed byte
    http[103] = 1;
    http.replace(104, 5, "tok-1");
    http.replace(232, 256, QByteArray(256, 'c'));
    fakektnet::setHttpDevInfo(1, http);
    fakektnet::setDevInfo(1, deviceRecord(3, 8));
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::deliverStatus(151, R"({"data":{"support_face_config":true}})", "[1,2]");

    QCOMPARE(g_received.statuses.size(), 1);
    const QJsonObject info = g_received.statuses.first().value("info").toObject();
    QCOMPARE(info.value("real_ip_or_id").toString(), QString("P2P-12345"));
    QCOMPARE(info.value("ip").toString(), QString("127.0.0.1"));
    QCOMPARE(info.value("port").toInt(), 80);
    QCOMPARE(info.value("is_https").toInt(), 1);
    QCOMPARE(info.value("password_enc").toInt(), -1);
    QCOMPARE(info.value("support_recover_password").toInt(), 0);
    QCOMPARE(info.value("use_recover_password").toInt(), 1);
    QCOMPARE(info.value("token").toString(), QString("tok-1"));
    QCOMPARE(info.value("cookie").toString(), QString(256, 'c'));
    QVERIFY(!info.contains("username"));
    QCOMPARE(info.value("device_info").toString(), QString(R"({"data":{"support_face_config":true}})"));
    QCOMPARE(info.value("channel_info").toString(), QString("[1,2]"));
    // No start-up commands after an HTTP login, and the description feeds the device information.
    QVERIFY(commandsSent().isEmpty());
    QByteArray buffer(64 * 1024, '\0');
    QCOMPARE(wrapperGetDeviceInfo(m_connection, buffer.data(), buffer.size()), 0);
    const QJsonObject device = QJsonDocument::fromJson(buffer.constData()).object();
    QCOMPARE(device.value("support_face_config").toBool(), true);
    QCOMPARE(device.value("ChannelNum").toInt(), 8);
}

void tst_WrapperLogin::firstLoginRefreshesHttpInfo()
{
    QByteArray http(1512, '\0');
    http.replace(488, 5, "admin");
    fakektnet::setHttpDevInfo(1, http);
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::deliverStatus(154);
    QCOMPARE(fakektnet::callsOf("KTNetGetHttpDevInfo").size(), 1);
    QCOMPARE(g_received.statuses.first().value("info").toObject().value("username").toString(),
             QString("admin"));
}

void tst_WrapperLogin::deviceWithoutHttpInfo_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("151") << 151;
    QTest::newRow("152") << 152;
    QTest::newRow("154") << 154;
}

// A device that gives no HTTP information is reached through the SDK alone:
// its login says so with "is_https" 2, never as a plain HTTP device.
void tst_WrapperLogin::deviceWithoutHttpInfo()
{
    QFETCH(int, status);
    QByteArray http(1512, '\0');
    http[100] = 1;
    fakektnet::setHttpDevInfo(0, http);
    fakektnet::setDevInfo(1, deviceRecord(3, 8));
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::deliverStatus(status);
    QCOMPARE(g_received.statuses.size(), 1);
    const QJsonObject info = g_received.statuses.first().value("info").toObject();
    QCOMPARE(info.value("is_https").toInt(), 2);
    QCOMPARE(info.value("port").toInt(), 0);
    QCOMPARE(info.value("token").toString(), QString());
}

void tst_WrapperLogin::descriptionMessages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("deviceInfo");     // null: not given
    QTest::addColumn<QByteArray>("channelInfo");
    QTest::addColumn<QString>("onlineCodes");       // "KTSDKChannelStatusEx" sent; empty: none
    const QByteArray description = R"({"data":{"sound":true,"channel_num":2}})";
    const QByteArray channelList =
        R"({"data":{"channel_param":{"items":[{"channel":"CH1","connect_status":"Online"},)"
        R"({"channel":"CH2","connect_status":"Offline"}]}}})";
    QTest::newRow("151 fills the channel count and identities") << 151 << description << channelList << "[1,0]";
    QTest::newRow("152 without a channel list reports nothing") << 152 << description << QByteArray() << "";
    QTest::newRow("154 channel list without a channel count") << 154 << QByteArray() << channelList << "";
    QTest::newRow("101 hands nothing on") << 101 << description << channelList << "";
    QTest::newRow("153 hands nothing on") << 153 << description << channelList << "";
}

void tst_WrapperLogin::descriptionMessages()
{
    QFETCH(int, status);
    QFETCH(QByteArray, deviceInfo);
    QFETCH(QByteArray, channelInfo);
    QFETCH(QString, onlineCodes);
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::deliverStatus(status, deviceInfo.isNull() ? nullptr : deviceInfo.constData(),
                             channelInfo.isNull() ? nullptr : channelInfo.constData());
    // The description texts feed the channel tables; they are no device
    // messages, so the raw road never carries them.
    QVERIFY(g_received.alarms.isEmpty());
    QStringList reports;
    for (const auto &message : g_received.messages) {
        if (message.first != "KTSDKChannelStatusEx")
            continue;
        QStringList codes;
        for (const QJsonValue &entry : message.second.array())
            codes << QString::number(entry.toObject().value("online").toInt());
        reports << "[" + codes.join(',') + "]";
    }
    QCOMPARE(reports, onlineCodes.isEmpty() ? QStringList() : QStringList{onlineCodes});
    QCOMPARE(g_received.statuses.size(), 1);
}

void tst_WrapperLogin::rawAlarmsReachTheCaller()
{
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::deliverAlarm(65504, QByteArray("\x01\x02\x03", 3));
    QCOMPARE(g_received.alarms.size(), 1);
    QCOMPARE(g_received.alarms.first().first, 65504);
    QCOMPARE(g_received.alarms.first().second, QByteArray("\x01\x02\x03", 3));
}

void tst_WrapperLogin::logoutSilencesTheLogin()
{
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    const ConnectionStartRecord start = fakektnet::lastStart();
    QCOMPARE(wrapperLogout(m_connection), 0);
    QCOMPARE(fakektnet::callsOf("KTNetConnectionStop").size(), 1);
    QVERIFY(fakektnet::loginStopped());

    // A library that still delivers after the stop is ignored by the wrapper.
    start.StatusTextsCallback(101, nullptr, nullptr, start.User);
    start.AlarmCallback(1, nullptr, 0, start.User);
    QVERIFY(g_received.statusWords().isEmpty());
    QVERIFY(g_received.alarms.isEmpty());

    // A second logout in a row does not stop anything again.
    QCOMPARE(wrapperLogout(m_connection), 0);
    QCOMPARE(fakektnet::callsOf("KTNetConnectionStop").size(), 1);

    // A new login starts with a logout of nothing and a fresh start.
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    QCOMPARE(fakektnet::callsOf("KTNetConnectionStartV1").size(), 2);
}

void tst_WrapperLogin::logoutWaitsForARunningReport()
{
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    g_logoutReturned = false;
    g_statusAfterLogout = false;

    const bool waited = wrapperfixtures::endWaitsForRunningReport(
        [] { fakektnet::postStatus(0); },       // a report that is still running...
        [this] {
            wrapperLogout(m_connection);        // ...while the caller logs out
            g_logoutReturned = true;
        },
        100);
    QVERIFY2(waited, "logout returned while a status report was still running");
    QVERIFY(g_logoutReturned);

    // Nothing reaches the caller once logout has returned.
    fakektnet::postStatus(2);
    fakektnet::waitIdle();
    QVERIFY(!g_statusAfterLogout);
    QCOMPARE(g_received.statusWords(), QStringList{"connecting"});
}

void tst_WrapperLogin::deviceInfoBuffer_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("result");
    QTest::newRow("buffer exactly as long as the text") << 0 << -6;
    QTest::newRow("room for the NUL") << 1 << 0;
    QTest::newRow("one byte short") << -1 << -6;
}

void tst_WrapperLogin::deviceInfoBuffer()
{
    QFETCH(int, extra);
    QFETCH(int, result);
    QByteArray big(64 * 1024, '\0');
    QCOMPARE(wrapperGetDeviceInfo(m_connection, big.data(), big.size()), 0);
    const int length = int(qstrlen(big.constData()));
    QVERIFY(length > 0);
    QByteArray buffer(length + extra, 'x');
    QCOMPARE(wrapperGetDeviceInfo(m_connection, buffer.data(), buffer.size()), result);
    if (result == 0)
        QCOMPARE(QByteArray(buffer.constData()), QByteArray(big.constData()));
    else
        QCOMPARE(buffer, QByteArray(length + extra, 'x'));
}

void tst_WrapperLogin::deviceSnapshot_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("captureResult");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("storedPath");
    const QByteArray longPath = "/tmp/" + QByteArray(295, 'p');
    QTest::newRow("not logged in") << false << QByteArray(R"({"channel":1,"picture name":"/tmp/a.jpg"})")
                                   << 1 << -13 << QByteArray();
    QTest::newRow("request does not parse") << true << QByteArray("{") << 1 << -3 << QByteArray();
    QTest::newRow("device fails") << true << QByteArray(R"({"channel":2,"picture name":"/tmp/a.jpg"})")
                                  << 0 << -1 << QByteArray("/tmp/a.jpg");
    QTest::newRow("path cut to 259 bytes") << true << QByteArray(R"({"channel":3,"picture name":")" + longPath + "\"}")
                                           << 1 << 0 << longPath.left(259);
}

void tst_WrapperLogin::deviceSnapshot()
{
    QFETCH(bool, loggedIn);
    QFETCH(QByteArray, request);
    QFETCH(int, captureResult);
    QFETCH(int, result);
    QFETCH(QByteArray, storedPath);
    if (loggedIn)
        QCOMPARE(login(m_connection, kPlainLogin), 0);
    fakektnet::setCaptureResult(captureResult);
    QCOMPARE(wrapperCaptureFromDevice(m_connection, request.constData()), result);
    const QVector<fakektnet::Call> captures = fakektnet::callsOf("KTNetCapture");
    QCOMPARE(captures.size(), storedPath.isNull() ? 0 : 1);
    if (captures.isEmpty())
        return;
    const QByteArray record = captures.first().record;
    QCOMPARE(record.size(), 288);
    QCOMPARE(QByteArray(record.constData() + 16), storedPath);
    QCOMPARE(int(record[16 + 259]), 0);
    QCOMPARE(u32At(record, 276), 8u);
    QByteArray rest = record;
    rest.replace(0, 4, QByteArray(4, '\0'));
    rest.replace(16, 260, QByteArray(260, '\0'));
    rest.replace(276, 4, QByteArray(4, '\0'));
    QCOMPARE(rest, QByteArray(288, '\0'));
}

void tst_WrapperLogin::simpleCommand()
{
    const SimpleCommandInput input{890, 611, Q_UINT64_C(0x1122334455667788), 7};
    QCOMPARE(wrapperSimpleCommand(m_connection, &input), 0);     // not logged in: not sent
    QVERIFY(fakektnet::callsOf("KTNetSimpleCmd").isEmpty());
    QCOMPARE(login(m_connection, kPlainLogin), 0);
    QCOMPARE(wrapperSimpleCommand(m_connection, &input), 0);
    const QByteArray record = fakektnet::callsOf("KTNetSimpleCmd").first().record;
    QCOMPARE(record.toHex(), QByteArray("7a030000" "63020000" "8877665544332211" "07000000" "00000000"));
}

void tst_WrapperLogin::nullHandles()
{
    LoginCallRecord call{nullptr, kPlainLogin.constData(), statusReceived, nullptr, nullptr, nullptr};
    QCOMPARE(wrapperLogin(&call), -4);
    QCOMPARE(wrapperLogout(nullptr), -4);
    QCOMPARE(wrapperResetConnection(nullptr), -4);
    char buffer[16];
    QCOMPARE(wrapperGetDeviceInfo(nullptr, buffer, sizeof buffer), -4);
    QCOMPARE(wrapperGetDeviceClass(nullptr), -1);
    QCOMPARE(wrapperGetAbilityByte(nullptr), -1);
    QCOMPARE(wrapperGetAbilityByte2(nullptr), -1);
    QCOMPARE(wrapperSimpleCommand(nullptr, nullptr), -4);
    QCOMPARE(wrapperCaptureFromDevice(nullptr, "{}"), -4);
    QCOMPARE(wrapperDestroyConnection(nullptr), 0);
    QVERIFY(fakektnet::calls().isEmpty());
}

QTEST_GUILESS_MAIN(tst_WrapperLogin)
#include "tst_wrapperlogin.moc"
