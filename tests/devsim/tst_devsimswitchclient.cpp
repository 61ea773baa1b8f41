// The client's HTTP client against devsim's managed switch: its requests (TLS,
// session headers, the local time as query) reach the four paths and come
// back with the reply object, "htt_status" and "currentIndex" as the switch
// pages read them; a refusal, a body that is not JSON and a switch that never
// answers give the results the pages expect.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "protocolclient.h"
#include "support/devsimprocess.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

namespace {

const char kPassword[] = "Switch2024!";
const int kWaitMs = TestTimeScale::ms(60000);

} // namespace

class tst_DevsimSwitchClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void repliesAsTheSwitchPagesReadThem_data();
    void repliesAsTheSwitchPagesReadThem();

private:
    DevsimProcess m_devsim;
    ProtocolClient m_login; // its session opens the switch's HTTPS side
    DeviceIteminfo *m_session = nullptr;
};

void tst_DevsimSwitchClient::initTestCase()
{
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
    const QJsonObject http = m_login.login("admin", kPassword).value("http").toObject();
    QVERIFY(http.value("https").toBool());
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
    delete m_session;
    m_session = nullptr;
    m_devsim.stop();
}

void tst_DevsimSwitchClient::repliesAsTheSwitchPagesReadThem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonObject>("control"); // a command before the request; empty: none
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
    QTest::newRow("refused: status and error code")
        << "/API/switch/portConfig/status/Get" << 159
        << QJsonObject{{"cmd", "switch_fault"}, {"path", "/API/switch/portConfig/status/Get"}, {"http_status", 404},
                       {"error_code", "no_permission"}}
        << 0 << 404 << "" << "no_permission";
    QTest::newRow("200 without JSON") << "/API/switch/portConfig/status/Get" << 159
                                      << QJsonObject{{"cmd", "script_http"},
                                                     {"path", "/API/switch/portConfig/status/Get"},
                                                     {"status", 200},
                                                     {"body", "<html>busy</html>"}}
                                      << 1 << 200 << "" << "";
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
    if (!control.isEmpty()) {
        control.insert("device", "sw");
        QVERIFY(m_devsim.control(control).value("ok").toBool());
    }
    httpObj client(nullptr, m_session);
    QSignalSpy replies(&client, &httpObj::HttpResp);
    // The silent switch is given the shortest time-out the client knows.
    client.postJson(path, QJsonObject(), index, res == 2 ? 1 : 60, -1);
    QVERIFY(replies.wait(kWaitMs));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(0).toInt(), index);
    const QJsonObject reply = replies.first().at(1).toJsonObject();
    QCOMPARE(replies.first().at(2).toInt(), res);
    QCOMPARE(reply.contains("htt_status") ? reply.value("htt_status").toInt() : -1, status);
    if (status != -1)
        QCOMPARE(reply.value("currentIndex").toInt(), index);
    QCOMPARE(reply.value("data").toObject().contains(dataKey), !dataKey.isEmpty());
    QCOMPARE(reply.value("error_code").toString(), errorCode);
    if (path.endsWith("Clear"))
        QCOMPARE(m_devsim.control({{"cmd", "switch_state"}, {"device", "sw"}}).value("clears").toInt(), 1);

    // The session headers matched: the request was the logged-in client's.
    const QJsonArray requests = m_devsim.httpRequests("sw", true);
    QVERIFY(!requests.isEmpty());
    const QJsonObject request = requests.last().toObject();
    QCOMPARE(request.value("path").toString(), path);
    QVERIFY(request.value("token_matched").toBool());
    QVERIFY(request.value("cookie_matched").toBool());
    QVERIFY(QDateTime::fromString(request.value("query").toString(), "yyyy-MM-dd hh:mm:ss").isValid());

    if (control.value("cmd").toString() == QLatin1String("switch_fault"))
        QVERIFY(m_devsim.control({{"cmd", "switch_fault"}, {"device", "sw"}, {"path", path}, {"none", true}})
                    .value("ok")
                    .toBool());
    else if (control.value("cmd").toString() == QLatin1String("script_http"))
        QVERIFY(m_devsim.clearHttpScript("sw", path));
}

QTEST_MAIN(tst_DevsimSwitchClient)
#include "tst_devsimswitchclient.moc"
