// The client's HTTP client against devsim's managed switch: its requests (TLS,
// session headers, the local time as query) reach the four paths and come
// back with the reply object, "htt_status" and "currentIndex" as the switch
// pages read them; a refusal, a body that is not JSON and a switch that never
// answers give the results the pages expect; the log download and the
// firmware upgrade go through in their two steps.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "protocolclient.h"
#include "support/devsimprocess.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// One password for everything here: the configured user, the login in initTestCase and the
// confirmation the firmware upgrade asks for. They have to agree, so the tests take it from this
// constant.
const char kPassword[] = "Switch2024!";
// Upper limit for one reply, stretched by TestTimeScale. It has to stay above the client's own
// time-out in the silent row, because that row waits for the client to report the time-out itself.
const int kWaitMs = TestTimeScale::ms(60000);

} // namespace

// Qt Test runs the slots in the order declared here, against one devsim process and one logged-in
// session. Each test builds its own httpObj on the shared m_session, so no request state passes
// between tests, but the switch's settings and counters do.
class tst_DevsimSwitchClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void repliesAsTheSwitchPagesReadThem_data();
    void repliesAsTheSwitchPagesReadThem();
    void newLoopbackAddressIsReachedAtOnce();
    void logDownloadAndUpgradeInTwoSteps();

private:
    // One request of the client and its reply object (with "res" added).
    QJsonObject answer(httpObj &client, const std::function<void()> &send);

    // Declared before m_login, so it is destroyed after it: the login's connection goes away
    // before the process object does.
    DevsimProcess m_devsim;
    ProtocolClient m_login; // its session opens the switch's HTTPS side
    // Owned by this class: made in initTestCase, deleted in cleanupTestCase. Each httpObj is
    // handed this pointer, so the record has to outlive the clients. It stays null if the set-up
    // stops early, and deleting null does nothing.
    DeviceIteminfo *m_session = nullptr;
};

void tst_DevsimSwitchClient::initTestCase()
{
    // The "id" given here is the name by which the port look-ups, the control commands and the
    // request list find the device later.
    const QJsonObject sw{
        {"id", "sw"},
        {"class", "switch"},
        {"https", true},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}},
        {"switch", QJsonObject{{"poe", QJsonObject{{"power", "12.5W"}}},
                               {"neighbours", QJsonObject{{"2", QJsonArray{QJsonObject{{"dev_mac", "AA:BB:CC:00:00:02"},
                                                                                       {"dev_ip", "192.168.1.12"},
                                                                                       {"dev_name", "Yard"},
                                                                                       {"dev_type", "ipc"}}}}}}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{sw}}}), qPrintable(m_devsim.errorText()));
    QVERIFY(m_login.connectTo(m_devsim.devicePort("sw")));
    // The login reply has an "http" object with the HTTPS flag, the token and the cookie. The last
    // two are what the switch later matches against the request headers.
    const QJsonObject http = m_login.login("admin", kPassword).value("http").toObject();
    QVERIFY(http.value("https").toBool());
    // The device record is filled by hand with what the client needs for a request: the address,
    // the HTTPS flag and port, and the token and cookie from the login reply.
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->Name = QStringLiteral("Office switch");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->m_IsHttps = 1;
    m_session->m_HttpIp = QStringLiteral("127.0.0.1");
    m_session->m_HttpPort = m_devsim.httpPort("sw");
    m_session->m_Httptoken = http.value("token").toString();
    m_session->m_HttpCookie = http.value("cookie").toString();
}

void tst_DevsimSwitchClient::cleanupTestCase()
{
    // The clients are locals of the test functions and are gone by now, so nothing uses the record
    // any more.
    delete m_session;
    m_session = nullptr;
    m_devsim.stop();
}

void tst_DevsimSwitchClient::repliesAsTheSwitchPagesReadThem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonObject>("control"); // a command before the request; empty: none
    // In these rows 0 stands for a JSON reply whatever its HTTP status, 1 for a 200 whose body is
    // not JSON, and 2 for no answer within the client's time-out.
    QTest::addColumn<int>("res");
    QTest::addColumn<int>("status");          // "htt_status"; -1: absent
    QTest::addColumn<QString>("dataKey");     // a key of "data" the reply holds; empty: no "data"
    QTest::addColumn<QString>("errorCode");
    QTest::newRow("neighbour report, index 145") << "/API/switch/broadcast/Get" << 145 << QJsonObject() << 0 << 200
                                                 << "port_dev" << "";
    QTest::newRow("port status, index 159") << "/API/switch/portConfig/status/Get" << 159 << QJsonObject() << 0
                                            << 200 << "port_info" << "";
    QTest::newRow("port information, index 150") << "/API/switch/portConfig/info/Get" << 150 << QJsonObject() << 0
                                                 << 200 << "port" << "";
    QTest::newRow("clear, index 166") << "/API/switch/portConfig/status/Clear" << 166 << QJsonObject() << 0 << 200
                                      << "" << "";
    // The refusal still has res 0, because a JSON object came back. A page learns of the failure
    // from "htt_status" 404 and from "error_code", not from res.
    QTest::newRow("refused: status and error code")
        << "/API/switch/portConfig/status/Get" << 159
        << QJsonObject{{"cmd", "switch_fault"}, {"path", "/API/switch/portConfig/status/Get"}, {"http_status", 404},
                       {"error_code", "no_permission"}}
        << 0 << 404 << "" << "no_permission";
    // The counterpart of the refusal: the status is fine but the body cannot be read as JSON, so
    // res is 1 while "htt_status" is still 200.
    QTest::newRow("200 without JSON") << "/API/switch/portConfig/status/Get" << 159
                                      << QJsonObject{{"cmd", "script_http"},
                                                     {"path", "/API/switch/portConfig/status/Get"},
                                                     {"status", 200},
                                                     {"body", "<html>busy</html>"}}
                                      << 1 << 200 << "" << "";
    // With no answer there is no HTTP status to report, hence -1. The expected res of 2 also makes
    // the test body choose the short time-out.
    QTest::newRow("never answered: the client's time-out")
        << "/API/switch/broadcast/Get" << 145
        << QJsonObject{{"cmd", "switch_fault"}, {"path", "/API/switch/broadcast/Get"}, {"silent", true}} << 2 << -1
        << "" << "";
}

void tst_DevsimSwitchClient::repliesAsTheSwitchPagesReadThem()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(QJsonObject, control);
    QFETCH(int, res);
    QFETCH(int, status);
    QFETCH(QString, dataKey);
    QFETCH(QString, errorCode);
    // The rows leave out the device, so it is added here. The fault or script has to be in place
    // before the request is sent, and devsim has to confirm it with "ok".
    if (!control.isEmpty()) {
        control.insert("device", "sw");
        QVERIFY(m_devsim.control(control).value("ok").toBool());
    }
    httpObj client(nullptr, m_session);
    // The spy is connected before the request goes out, so the reply cannot arrive unseen. The
    // signal's arguments are read below as index, reply object and res.
    QSignalSpy replies(&client, &httpObj::HttpResp);
    // The silent switch is given the shortest time-out the client knows.
    client.postJson(path, QJsonObject(), index, res == 2 ? 1 : 60, -1);
    QVERIFY(replies.wait(kWaitMs));
    QCOMPARE(replies.size(), 1);
    // The index passed to postJson comes back unchanged, which ties the reply to its request.
    QCOMPARE(replies.first().at(0).toInt(), index);
    const QJsonObject reply = replies.first().at(1).toJsonObject();
    QCOMPARE(replies.first().at(2).toInt(), res);
    // A missing "htt_status" is mapped to -1, so that absent and 0 stay different results.
    QCOMPARE(reply.contains("htt_status") ? reply.value("htt_status").toInt() : -1, status);
    if (status != -1)
        QCOMPARE(reply.value("currentIndex").toInt(), index);
    QCOMPARE(reply.value("data").toObject().contains(dataKey), !dataKey.isEmpty());
    QCOMPARE(reply.value("error_code").toString(), errorCode);
    // The switch counts its clears. One row of the table clears, so the count is exactly 1 after
    // it; a second such row would need another expected number.
    if (path.endsWith("Clear"))
        QCOMPARE(m_devsim.control({{"cmd", "switch_state"}, {"device", "sw"}}).value("clears").toInt(), 1);

    // The session headers matched: the request was the logged-in client's.
    const QJsonArray requests = m_devsim.httpRequests("sw", true);
    // The request is listed for the silent row too: the switch received it and merely gave no
    // answer, so the path and header checks hold for every row.
    QVERIFY(!requests.isEmpty());
    const QJsonObject request = requests.last().toObject();
    QCOMPARE(request.value("path").toString(), path);
    QVERIFY(request.value("token_matched").toBool());
    QVERIFY(request.value("cookie_matched").toBool());
    // The client puts its local time in the query. Parsing it back shows that the space and colons
    // survived the trip in the form the format string names.
    QVERIFY(QDateTime::fromString(request.value("query").toString(), "yyyy-MM-dd hh:mm:ss").isValid());

    // Rows share paths, so a fault or script left active would answer the next row's request. Each
    // kind has its own way of being removed: "none" for a fault, clearHttpScript for a scripted
    // body.
    if (control.value("cmd").toString() == QLatin1String("switch_fault"))
        QVERIFY(m_devsim.control({{"cmd", "switch_fault"}, {"device", "sw"}, {"path", path}, {"none", true}})
                    .value("ok")
                    .toBool());
    else if (control.value("cmd").toString() == QLatin1String("script_http"))
        QVERIFY(m_devsim.clearHttpScript("sw", path));
}

// The request is passed in as a function so that it runs after the spy is connected. If no reply
// comes, or more than one, the result is an empty object; its "htt_status" then reads as 0 and the
// callers' comparison with 200 fails.
QJsonObject tst_DevsimSwitchClient::answer(httpObj &client, const std::function<void()> &send)
{
    QSignalSpy replies(&client, &httpObj::HttpResp);
    send();
    if (!replies.wait(kWaitMs) || replies.size() != 1)
        return {};
    QJsonObject reply = replies.first().at(1).toJsonObject();
    // res is a separate argument of the signal, not part of the reply, so it is copied in for
    // callers that want to check both.
    reply.insert("res", replies.first().at(2).toInt());
    return reply;
}

void tst_DevsimSwitchClient::newLoopbackAddressIsReachedAtOnce()
{
    httpObj client(nullptr, m_session);
    // The current settings are read first, because the write below sends the whole "wan" object
    // and the port list back with one value changed.
    const QJsonObject read = answer(
        client, [&] { client.postJson("/API/switch/NetworkConfig/NetBase/Get", QJsonObject(), 157, 60, -1); });
    QJsonObject wan = read.value("data").toObject().value("wan").toObject();
    wan.insert("ip_address", "127.0.0.2");
    const QJsonObject body{{"data", QJsonObject{{"wan", wan}, {"port", read.value("data").toObject().value("port")}}}};
    const QJsonObject saved =
        answer(client, [&] { client.postJson("/API/switch/NetworkConfig/NetBase/Set", body, 158, 60, -1); });
    QCOMPARE(saved.value("htt_status").toInt(), 200);
    // The same session, asked at the new address.
    DeviceIteminfo moved(false, nullptr);
    // A second record is filled instead of changing m_session, so the next test still talks to the
    // first address. Token, cookie and port are copied unchanged: the session has to hold for the
    // switch as a whole, not for one of its addresses.
    moved.Name = m_session->Name;
    moved.Address = QStringLiteral("127.0.0.2");
    moved.m_IsHttps = 1;
    moved.m_HttpIp = QStringLiteral("127.0.0.2");
    moved.m_HttpPort = m_session->m_HttpPort;
    moved.m_Httptoken = m_session->m_Httptoken;
    moved.m_HttpCookie = m_session->m_HttpCookie;
    // Declared after the record it points to, so it is destroyed before that record.
    httpObj there(nullptr, &moved);
    const QJsonObject general = answer(
        there, [&] { there.postJson("/API/switch/SystemConfig/General/Get", QJsonObject(), 148, 60, -1); });
    QCOMPARE(general.value("htt_status").toInt(), 200);
    QVERIFY(!general.value("data").toObject().value("device_name").toString().isEmpty());
}

void tst_DevsimSwitchClient::logDownloadAndUpgradeInTwoSteps()
{
    httpObj client(nullptr, m_session);
    // The log: a token from the reply header, then the raw text body that names it.
    const QJsonObject token =
        answer(client, [&] { client.postJson("/API/switch/Maintenance/Log/Token", QJsonObject(), 160, 60, -1); });
    QCOMPARE(token.value("htt_status").toInt(), 200);
    // The client places this response header in the reply object under the header's name. The
    // upgrade token further down comes from "data" in the body instead.
    const QString downloadToken = token.value("x-download-token").toString();
    QVERIFY(!downloadToken.isEmpty());
    // The download goes through postData because its body is a plain "name:value" line, not JSON.
    const QJsonObject log = answer(client, [&] {
        client.postData("/API/switch/Maintenance/Log/Download", ("x-download-token:" + downloadToken).toLocal8Bit(),
                        161, 60);
    });
    QCOMPARE(log.value("htt_status").toInt(), 200);
    // The answer is plain text and res is still 0, unlike a postJson request, where a 200 without
    // JSON gives 1. The text itself arrives under "download text".
    QCOMPARE(log.value("res").toInt(), 0);
    QVERIFY2(log.value("download text").toString().contains("Power on"),
             qPrintable(log.value("download text").toString()));

    // The firmware: announced with its head, then uploaded with the token in its header.
    QByteArray file(4096, '\0');
    // Fills the file with a pattern that uses high and low bytes: i = 20 gives 260, which is
    // stored as 4. A file of equal bytes would not show bytes that were swapped or moved.
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 13);
    QJsonArray head;
    // The cast to quint8 keeps the numbers within 0 to 255. Byte 10 is 130; read through a signed
    // char it would be sent as -126.
    for (int i = 0; i < 1024; ++i)
        head.append(int(quint8(file.at(i))));
    const QJsonObject announce{{"data", QJsonObject{{"secondary_authentication", kPassword},
                                                    {"file_name", "sw.bin"},
                                                    {"file_size", file.size()},
                                                    {"upgrade_head", head}}}};
    const QJsonObject upgradeToken = answer(
        client, [&] { client.postJson("/API/switch/Maintenance/SystemUpgrade/Token", announce, 154, 60, -1); });
    QCOMPARE(upgradeToken.value("htt_status").toInt(), 200);
    const QString given = upgradeToken.value("data").toObject().value("upgrade_token").toString();
    QVERIFY(!given.isEmpty());
    // The upload sends the raw bytes. The token ties them to the announcement, so the order of the
    // two steps matters.
    const QJsonObject upload = answer(
        client, [&] { client.uploadFile("/API/switch/Maintenance/SystemUpgrade/Upgrade", file, given, 155, 120); });
    QCOMPARE(upload.value("htt_status").toInt(), 200);
    // Size and hash are read from the switch's own state, which shows that all 4096 bytes arrived
    // unaltered and not merely that the request was answered with 200.
    const QJsonObject firmware = m_devsim.control({{"cmd", "switch_state"}, {"device", "sw"}})
                                     .value("settings").toObject().value("firmware").toObject();
    QCOMPARE(firmware.value("size").toInt(), file.size());
    QCOMPARE(firmware.value("sha256").toString(),
             QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex()));
}

QTEST_MAIN(tst_DevsimSwitchClient)
#include "tst_devsimswitchclient.moc"
