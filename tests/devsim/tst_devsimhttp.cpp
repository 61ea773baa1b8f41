// The simulator's HTTP side as the client's pages meet it: the pages it
// serves itself, HTTPS with a replaceable certificate, answers scripted by
// tests, the lists of what arrived, and the device texts of the SDK login.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSslCertificate>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "Pages2024!";

QJsonObject memberAt(const QJsonObject &object, const QString &path)
{
    QJsonObject at = object;
    const QStringList parts = path.split('/');
    for (int i = 0; i + 1 < parts.size(); ++i)
        at = at.value(parts.at(i)).toObject();
    return QJsonObject{{"value", at.value(parts.last())}};
}

QByteArray sessionHeaders(const QByteArray &token, const QByteArray &cookie)
{
    QByteArray headers;
    if (!token.isEmpty())
        headers += "X-csrftoken: " + token + "\r\n";
    if (!cookie.isEmpty())
        headers += "Cookie: " + cookie + "\r\n";
    return headers;
}

} // namespace

namespace {

// A channel's on-screen text as the device leaves the factory: name bottom
// left, clock top left in the configured date order, everything shown.
QJsonObject factoryOsd(const QString &name)
{
    return QJsonObject{{"name", QJsonObject{{"text", name}, {"pos", QJsonObject{{"x", 16}, {"y", 528}}}, {"show", true}}},
                       {"datetime", QJsonObject{{"date_format", "DD/MM/YYYY"},
                                                {"pos", QJsonObject{{"x", 16}, {"y", 16}}},
                                                {"time_format", 24},
                                                {"show", true}}}};
}

quint16 osdU16(const QByteArray &record, int at)
{
    return quint16(quint8(record.at(at)) | (quint8(record.at(at + 1)) << 8));
}

} // namespace

class tst_DevsimHttp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void servedPages_data();
    void servedPages();
    void dateAndTimeAreTheDevicesClock();
    void sdkLoginCarriesTheDeviceTexts_data();
    void sdkLoginCarriesTheDeviceTexts();
    void httpsWithAReplaceableCertificate();
    void keptCertificateSurvivesARestart();
    void scriptedAnswers_data();
    void scriptedAnswers();
    void delayedAnswerKeepsTheRequestOrder();
    void unansweredRequestWaitsForTheClient();
    void droppedRequestClosesTheConnection();
    void requestListShowsWhatArrived_data();
    void requestListShowsWhatArrived();
    void simpleCommandsAreListed();
    void osdKeysAreTheClientsDefaultNames_data();
    void osdKeysAreTheClientsDefaultNames();
    void osdNamesAreKept();
    void osdSetIsTheParameterPagesState_data();
    void osdSetIsTheParameterPagesState();
    void dateTimeSetMovesTheClock();
    void deviceWithoutApiServesTheCustomerCode();

private:
    // Logs in over the SDK port and returns the HTTP session of the reply.
    bool sdkSession(ProtocolClient &client, const QString &device, QByteArray &token, QByteArray &cookie);

    DevsimProcess m_devsim;
    ProtocolClient m_client; // holds the SDK login whose HTTP session the tests use
    QByteArray m_token;
    QByteArray m_cookie;
};

void tst_DevsimHttp::initTestCase()
{
    const QJsonArray users{DevsimProcess::user("admin", kPassword), DevsimProcess::user("operator", kPassword)};
    const QJsonObject nvr{{"id", "nvr"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"model", "NVR-4"},
                          {"mac", "00:1C:27:00:00:04"},
                          {"p2p_id", "P2P-NVR-1"},
                          {"iot_id", "IOT-NVR-1"},
                          {"date_format", "DD/MM/YYYY"},
                          {"device_info", QJsonObject{{"dev_type", "18014398509481985"}, {"sound", true}}},
                          {"channel_info", QJsonArray{QJsonObject{}, QJsonObject{{"connect_status", "NotConfigured"}}}},
                          {"channel_names", QJsonArray{"Gate", "Lobby", "Yard"}},
                          {"device_pages", QJsonArray{QJsonObject{{"title", "Setup"}, {"sub", QJsonArray{}}},
                                                      QJsonObject{{"title", "AI"},
                                                                  {"sub", QJsonArray{QJsonObject{
                                                                              {"title", "Alarm"},
                                                                              {"pages", QJsonArray{QJsonObject{
                                                                                            {"page", "alarm_ai_fr"}}}}}}}}}},
                          {"users", users}};
    const QJsonObject secure{{"id", "secure"}, {"class", "ipc"}, {"https", true}, {"users", users}};
    const QJsonObject noweb{{"id", "noweb"}, {"class", "ipc"}, {"http_port", -1}, {"users", users}};
    const QJsonObject hybrid{{"id", "hvr8"}, {"class", "hvr"}, {"channels", 8}, {"analog_channels", 4}, {"users", users}};
    const QJsonObject ipc4{{"id", "ipc4"}, {"class", "ipc"}, {"channels", 4}, {"users", users}};
    const QJsonObject cam1{{"id", "cam1"}, {"class", "ipc"}, {"channels", 1}, {"users", users}};
    const QJsonObject oldweb{{"id", "oldweb"}, {"class", "dvr"}, {"http_api", false}, {"custom", "17"}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, secure, noweb, hybrid, ipc4, cam1, oldweb}}}),
             qPrintable(m_devsim.errorText()));
    QVERIFY(sdkSession(m_client, "nvr", m_token, m_cookie));
}

bool tst_DevsimHttp::sdkSession(ProtocolClient &client, const QString &device, QByteArray &token, QByteArray &cookie)
{
    if (!client.connectTo(m_devsim.devicePort(device)))
        return false;
    const QJsonObject http = client.login("admin", kPassword).value("http").toObject();
    token = http.value("token").toString().toLatin1();
    cookie = http.value("cookie").toString().toLatin1();
    return !token.isEmpty() && !cookie.isEmpty();
}

void tst_DevsimHttp::servedPages_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("member"); // of the answer, as "a/b/c"
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("system information: P2P id")
        << QByteArray("/API/SystemInfo/Base/Get") << QByteArray("{}") << true << 200 << "data/p2p_id"
        << QJsonValue("P2P-NVR-1");
    QTest::newRow("system information: IoT id")
        << QByteArray("/API/SystemInfo/Base/Get") << QByteArray("{}") << true << 200 << "data/iot_id"
        << QJsonValue("IOT-NVR-1");
    QTest::newRow("system information: result")
        << QByteArray("/API/SystemInfo/Base/Get") << QByteArray("{}") << true << 200 << "result"
        << QJsonValue("success");
    QTest::newRow("face groups echo the message id")
        << QByteArray("/API/AI/FDGroup/Get")
        << QByteArray(R"({"msgType":"AI_getGroupConfig","data":{"MsgId":"FDGroup_getInitGroupConfig_Zelvo","TypeFlags":1}})")
        << true << 200 << "data/MsgId" << QJsonValue("FDGroup_getInitGroupConfig_Zelvo");
    QTest::newRow("face groups: success")
        << QByteArray("/API/AI/FDGroup/Get") << QByteArray(R"({"data":{"MsgId":"x"}})") << true << 200 << "result"
        << QJsonValue("success");
    QTest::newRow("date and time: the configured format")
        << QByteArray("/API/switch/SystemConfig/DateTime/Get") << QByteArray("{}") << true << 200
        << "data/date_format" << QJsonValue("DD/MM/YYYY");
    QTest::newRow("query of the client's time stamp is no part of the path")
        << QByteArray("/API/SystemInfo/Base/Get?2024-05-01%2010:11:12") << QByteArray("{}") << true << 200
        << "data/p2p_id" << QJsonValue("P2P-NVR-1");
    QTest::newRow("device pages: the AI entry")
        << QByteArray("/API/Login/DevicePage/Get") << QByteArray("{}") << true << 200 << "data/main"
        << QJsonValue(QJsonArray{QJsonObject{{"title", "Setup"}, {"sub", QJsonArray{}}},
                                 QJsonObject{{"title", "AI"},
                                             {"sub", QJsonArray{QJsonObject{
                                                         {"title", "Alarm"},
                                                         {"pages", QJsonArray{QJsonObject{{"page", "alarm_ai_fr"}}}}}}}}});
    QTest::newRow("channel names: a configured name")
        << QByteArray("/API/ChannelConfig/OSD/Get") << QByteArray("{}") << true << 200 << "data/channel_info/CH1"
        << QJsonValue(factoryOsd("Gate"));
    QTest::newRow("channel names: beyond the configured ones, the key")
        << QByteArray("/API/ChannelConfig/OSD/Get") << QByteArray("{}") << true << 200 << "data/channel_info/CH4"
        << QJsonValue(factoryOsd("CH4"));
    QTest::newRow("on-screen text: only the channels asked for")
        << QByteArray("/API/ChannelConfig/OSD/Get") << QByteArray(R"({"data":{"channel":["CH2"]}})") << true << 200
        << "data/channel_info/CH1" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("channel names: no fifth channel")
        << QByteArray("/API/ChannelConfig/OSD/Get") << QByteArray("{}") << true << 200 << "data/channel_info/CH5"
        << QJsonValue(QJsonValue::Undefined);
    // The tag store refuses what it cannot keep or find, and lists nothing of a wrong span.
    const QByteArray setPath("/API/Playback/Tag/Set");
    QTest::newRow("tag: unknown channel")
        << setPath
        << QByteArray(R"({"data":{"channel":["CH9"],"Tag_name":"A","Tag_date":"03/04/2024","Tag_time":"10:00:00","operate":0}})")
        << true << 400 << "reason" << QJsonValue("unknown channel");
    QTest::newRow("tag: empty name")
        << setPath
        << QByteArray(R"({"data":{"channel":["CH1"],"Tag_name":"","Tag_date":"03/04/2024","Tag_time":"10:00:00","operate":0}})")
        << true << 400 << "reason" << QJsonValue("bad tag");
    QTest::newRow("tag: a moment that does not read")
        << setPath
        << QByteArray(R"({"data":{"channel":["CH1"],"Tag_name":"A","Tag_date":"2024-03-04","Tag_time":"10:00:00","operate":0}})")
        << true << 400 << "reason" << QJsonValue("bad tag");
    QTest::newRow("tag: rename of a tag never made")
        << setPath << QByteArray(R"({"data":{"channel":["CH1"],"Tag_name":"B","label_id":77,"record_id":1077,"operate":2}})")
        << true << 400 << "reason" << QJsonValue("no such tag");
    QTest::newRow("tag: delete of a tag never made")
        << setPath << QByteArray(R"({"data":{"channel":["CH1"],"label_id":77,"record_id":1077,"operate":1}})") << true
        << 400 << "reason" << QJsonValue("no such tag");
    QTest::newRow("tag: unknown operation")
        << setPath << QByteArray(R"({"data":{"channel":["CH1"],"operate":5}})") << true << 400 << "reason"
        << QJsonValue("unknown operation");
    QTest::newRow("tag list: end before begin")
        << QByteArray("/API/Playback/Tag/Get")
        << QByteArray(R"({"data":{"start_date":"03/04/2024","end_date":"03/03/2024","start_time":"00:00:00",)"
                      R"("end_time":"23:59:59","channel":["CH1"],"Keyword":""}})")
        << true << 400 << "reason" << QJsonValue("bad span");
    QTest::newRow("tag list: an empty store")
        << QByteArray("/API/Playback/Tag/Get")
        << QByteArray(R"({"data":{"start_date":"03/04/2024","end_date":"03/04/2024","start_time":"00:00:00",)"
                      R"("end_time":"23:59:59","channel":["CH1"],"Keyword":""}})")
        << true << 200 << "data/all_tag_info" << QJsonValue(QJsonArray());
    for (const char *path : {"/API/SystemInfo/Base/Get", "/API/switch/SystemConfig/DateTime/Get", "/API/AI/FDGroup/Get",
                             "/API/Login/DevicePage/Get", "/API/ChannelConfig/OSD/Get", "/API/ChannelConfig/OSD/Set",
                             "/API/switch/SystemConfig/DateTime/Set", "/API/Maintenance/AutoUpgrade/Set",
                             "/API/Playback/Tag/Get", "/API/Playback/Tag/Set"})
        QTest::newRow(qPrintable(QString("%1 without the session").arg(path)))
            << QByteArray(path) << QByteArray("{}") << false << 401 << "result" << QJsonValue("error");
}

void tst_DevsimHttp::servedPages()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, withSession);
    QFETCH(int, status);
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    const HttpConnection::Reply reply =
        connection.post(path, body, withSession ? sessionHeaders(m_token, m_cookie) : QByteArray());
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(memberAt(reply.json(), member).value("value"), value);
}

void tst_DevsimHttp::dateAndTimeAreTheDevicesClock()
{
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    const HttpConnection::Reply reply =
        connection.post("/API/switch/SystemConfig/DateTime/Get", "{}", sessionHeaders(m_token, m_cookie));
    QCOMPARE(reply.status, 200);
    const QJsonObject data = reply.json().value("data").toObject();
    const QDateTime device =
        QDateTime::fromString(data.value("date").toString() + ' ' + data.value("time").toString(), "dd/MM/yyyy hh:mm:ss");
    QVERIFY2(device.isValid(), qPrintable(data.value("date").toString()));
    QVERIFY(qAbs(device.secsTo(QDateTime::currentDateTime())) < 60);
}

void tst_DevsimHttp::sdkLoginCarriesTheDeviceTexts_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("texts");
    QTest::addColumn<bool>("https");
    QTest::newRow("recorder with an HTTP side") << "nvr" << true << false;
    QTest::newRow("camera with an HTTPS side") << "secure" << true << true;
    QTest::newRow("camera without an HTTP side") << "noweb" << false << false;
}

void tst_DevsimHttp::sdkLoginCarriesTheDeviceTexts()
{
    QFETCH(QString, device);
    QFETCH(bool, texts);
    QFETCH(bool, https);
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort(device)));
    const QJsonObject reply = client.login("admin", kPassword);
    QCOMPARE(reply.value("status").toInt(), 101);
    QCOMPARE(reply.contains("http"), texts);
    QCOMPARE(reply.contains("device_info"), texts);
    QCOMPARE(reply.contains("channel_info"), texts);
    if (!texts)
        return;
    QCOMPARE(reply.value("http").toObject().value("https").toBool(), https);
    QCOMPARE(reply.value("http").toObject().value("port").toInt(), m_devsim.httpPort(device));

    const QByteArray deviceText = reply.value("device_info").toString().toUtf8();
    const QJsonObject data = QJsonDocument::fromJson(deviceText).object().value("data").toObject();
    QVERIFY(!data.isEmpty());
    if (device == "nvr") {
        // Every digit of the 64-bit type, not the nearest double.
        QVERIFY2(deviceText.contains("\"dev_type\":18014398509481985"), deviceText.constData());
        QCOMPARE(data.value("device_type").toString(), QString("NVR-4"));
        QCOMPARE(data.value("mac_addr").toString(), QString("00:1C:27:00:00:04"));
        QCOMPARE(data.value("channel_num").toInt(), 4);
        QCOMPARE(data.value("sound").toBool(), true);
    } else {
        // The device class in bits 40 to 43, as the device information record has it.
        QCOMPARE(data.value("dev_type").toVariant().toULongLong(), quint64(4) << 40);
    }
    const QJsonObject channels = QJsonDocument::fromJson(reply.value("channel_info").toString().toUtf8()).object();
    QCOMPARE(channels.value("result").toString(), QString("success"));
    const QJsonArray items = channels.value("data").toObject().value("channel_param").toObject().value("items").toArray();
    QCOMPARE(items.size(), device == "nvr" ? 4 : 1);
    QCOMPARE(items.at(0).toObject().value("connect_status").toString(), QString("Online"));
    QCOMPARE(items.at(0).toObject().value("ability").toArray(), (QJsonArray{"Mainstream", "Substream"}));
    if (device == "nvr")
        QCOMPARE(items.at(1).toObject().value("connect_status").toString(), QString("NotConfigured"));
}

void tst_DevsimHttp::httpsWithAReplaceableCertificate()
{
    const int port = m_devsim.httpPort("secure");
    QCOMPARE(m_devsim.control({{"cmd", "ports"}}).value("devices").toArray().at(1).toObject().value("https").toBool(),
             true);
    const QString first = m_devsim.certificateFingerprint("secure");
    QCOMPARE(first.size(), 64);

    HttpConnection old;
    QVERIFY(old.open(port, true));
    QCOMPARE(QString::fromLatin1(old.socket().peerCertificate().digest(QCryptographicHash::Sha256).toHex()), first);
    QVERIFY(old.socket().peerCertificate().subjectInfo(QSslCertificate::CommonName).contains("127.0.0.1"));

    // The SDK login's session opens the pages over TLS.
    ProtocolClient client;
    QByteArray token;
    QByteArray cookie;
    QVERIFY(sdkSession(client, "secure", token, cookie));
    QCOMPARE(old.post("/API/SystemInfo/Base/Get", "{}", sessionHeaders(token, cookie)).status, 200);

    // Plain HTTP gets no answer from the TLS port.
    HttpConnection plain;
    QVERIFY(plain.open(port));
    QCOMPARE(plain.post("/API/SystemInfo/Base/Get", "{}", sessionHeaders(token, cookie), 1500).status, 0);

    const QString second = m_devsim.replaceCertificate("secure");
    QCOMPARE(second.size(), 64);
    QVERIFY(second != first);
    QCOMPARE(m_devsim.certificateFingerprint("secure"), second);
    HttpConnection renewed;
    QVERIFY(renewed.open(port, true));
    QCOMPARE(QString::fromLatin1(renewed.socket().peerCertificate().digest(QCryptographicHash::Sha256).toHex()),
             second);
    QCOMPARE(renewed.post("/API/SystemInfo/Base/Get", "{}", sessionHeaders(token, cookie)).status, 200);
    // A connection made before keeps the certificate it met.
    QCOMPARE(old.post("/API/SystemInfo/Base/Get", "{}", sessionHeaders(token, cookie)).status, 200);

    // A device without HTTPS has no certificate to replace.
    QVERIFY(m_devsim.replaceCertificate("nvr").isEmpty());
    QCOMPARE(m_devsim.control({{"cmd", "replace_certificate"}, {"device", "nvr"}}).value("ok").toBool(), false);
}

// With --tls-folder an HTTPS device serves the same certificate after a
// restart (a client that holds on to the first one keeps working); a kept
// file that holds no usable pair is replaced; without the folder every start
// has a certificate of its own.
void tst_DevsimHttp::keptCertificateSurvivesARestart()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QJsonObject config{
        {"devices", QJsonArray{QJsonObject{{"id", "sw"}, {"class", "switch"}, {"https", true}}}}};
    const auto startedFingerprint = [&config](const QStringList &arguments) {
        DevsimProcess devsim;
        devsim.setExtraArguments(arguments);
        if (!devsim.start(config))
            return QString();
        const QString fingerprint = devsim.certificateFingerprint("sw");
        devsim.stop();
        return fingerprint;
    };
    const QStringList kept{QStringLiteral("--tls-folder"), folder.path()};
    const QString first = startedFingerprint(kept);
    QCOMPARE(first.size(), 64);
    const QString keptFile = folder.filePath("sw.pem");
    QVERIFY(QFile::exists(keptFile));
    QCOMPARE(QFile::permissions(keptFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QCOMPARE(startedFingerprint(kept), first);

    QFile broken(keptFile);
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a key");
    broken.close();
    const QString renewed = startedFingerprint(kept);
    QCOMPARE(renewed.size(), 64);
    QVERIFY(renewed != first);
    QCOMPARE(startedFingerprint(kept), renewed);

    const QString fresh = startedFingerprint({});
    QCOMPARE(fresh.size(), 64);
    QVERIFY(fresh != renewed);
}

void tst_DevsimHttp::scriptedAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QByteArray>("expectedBody");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("JSON object with an error status")
        << 500 << QJsonValue(QJsonObject{{"result", "failed"}}) << 0 << QByteArray(R"({"result":"failed"})")
        << QByteArray("application/json");
    QTest::newRow("JSON array") << 200 << QJsonValue(QJsonArray{1, 2}) << 0 << QByteArray("[1,2]")
                                << QByteArray("application/json");
    QTest::newRow("text that is not JSON") << 200 << QJsonValue("<html>not json") << 0
                                           << QByteArray("<html>not json") << QByteArray("text/plain");
    QTest::newRow("empty body") << 204 << QJsonValue(QJsonValue::Undefined) << 0 << QByteArray()
                                << QByteArray("text/plain");
    QTest::newRow("after a delay") << 200 << QJsonValue(QJsonObject{{"result", "success"}}) << 300
                                   << QByteArray(R"({"result":"success"})") << QByteArray("application/json");
}

void tst_DevsimHttp::scriptedAnswers()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(int, delayMs);
    QFETCH(QByteArray, expectedBody);
    QFETCH(QByteArray, contentType);
    QVERIFY(m_devsim.scriptHttp("nvr", "/API/SystemInfo/Base/Get", status, body, delayMs));
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    QElapsedTimer clock;
    clock.start();
    const HttpConnection::Reply reply =
        connection.post("/API/SystemInfo/Base/Get?2024-05-01%2010:11:12", "{}", sessionHeaders(m_token, m_cookie));
    QVERIFY(clock.elapsed() >= delayMs);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, expectedBody);
    QCOMPARE(reply.header("Content-Type"), contentType);
    // A scripted page still wants the session.
    QCOMPARE(connection.post("/API/SystemInfo/Base/Get", "{}").status, 401);

    QVERIFY(m_devsim.clearHttpScript("nvr", "/API/SystemInfo/Base/Get"));
    QCOMPARE(connection.post("/API/SystemInfo/Base/Get", "{}", sessionHeaders(m_token, m_cookie)).json().value("data").toObject().value("p2p_id").toString(),
             QString("P2P-NVR-1"));
}

void tst_DevsimHttp::delayedAnswerKeepsTheRequestOrder()
{
    QVERIFY(m_devsim.scriptHttp("nvr", "/API/Slow/Get", 200, QJsonObject{{"which", "slow"}}, 300));
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    // Both requests in one write; the first is held back, the second not.
    connection.sendRaw(HttpConnection::postText("/API/Slow/Get", "{}", sessionHeaders(m_token, m_cookie))
                       + HttpConnection::postText("/API/SystemInfo/Base/Get", "{}", sessionHeaders(m_token, m_cookie)));
    QCOMPARE(connection.readReply().json().value("which").toString(), QString("slow"));
    QCOMPARE(connection.readReply().json().value("data").toObject().value("p2p_id").toString(), QString("P2P-NVR-1"));
    QVERIFY(m_devsim.clearHttpScript("nvr", "/API/Slow/Get"));
}

void tst_DevsimHttp::unansweredRequestWaitsForTheClient()
{
    QVERIFY(m_devsim.scriptHttpNoAnswer("nvr", "/API/Never/Get"));
    HttpConnection waiting;
    QVERIFY(waiting.open(m_devsim.httpPort("nvr")));
    waiting.sendRaw(HttpConnection::postText("/API/Never/Get", "{}", sessionHeaders(m_token, m_cookie)));
    QCOMPARE(waiting.readReply(800).status, 0);
    QVERIFY(waiting.isOpen());
    // Others are served meanwhile.
    HttpConnection other;
    QVERIFY(other.open(m_devsim.httpPort("nvr")));
    QCOMPARE(other.post("/API/SystemInfo/Base/Get", "{}", sessionHeaders(m_token, m_cookie)).status, 200);
    QVERIFY(m_devsim.clearHttpScript("nvr", "/API/Never/Get"));
    QCOMPARE(other.post("/API/Never/Get", "{}", sessionHeaders(m_token, m_cookie)).status, 404);
    // The scripts must be paths of their own.
    QCOMPARE(m_devsim.control({{"cmd", "script_http"}, {"device", "nvr"}, {"path", "/API/X?a=b"}}).value("ok").toBool(),
             false);
    QCOMPARE(m_devsim.control({{"cmd", "script_http"}, {"device", "nvr"}, {"path", "/API/X"}, {"delay_ms", -1}})
                 .value("ok")
                 .toBool(),
             false);
}

// "close": the request is taken (after the delay) and the connection closes
// without an answer; other paths and connections are served as before.
void tst_DevsimHttp::droppedRequestClosesTheConnection()
{
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvr"}, {"path", "/API/Dropped/Get"},
                              {"close", true}, {"delay_ms", 200}})
                .value("ok")
                .toBool());
    HttpConnection dropped;
    QVERIFY(dropped.open(m_devsim.httpPort("nvr")));
    QElapsedTimer clock;
    clock.start();
    dropped.sendRaw(HttpConnection::postText("/API/Dropped/Get", "{}", sessionHeaders(m_token, m_cookie)));
    QVERIFY(QTest::qWaitFor(
        [&] {
            dropped.socket().waitForReadyRead(10);
            return dropped.socket().state() == QAbstractSocket::UnconnectedState;
        },
        TestTimeScale::ms(10000)));
    QVERIFY(clock.elapsed() >= 200);
    QCOMPARE(dropped.socket().readAll(), QByteArray());
    HttpConnection other;
    QVERIFY(other.open(m_devsim.httpPort("nvr")));
    QCOMPARE(other.post("/API/SystemInfo/Base/Get", "{}", sessionHeaders(m_token, m_cookie)).status, 200);
    QVERIFY(m_devsim.clearHttpScript("nvr", "/API/Dropped/Get"));
    // Closing takes a time, not "none".
    QCOMPARE(m_devsim.control({{"cmd", "script_http"}, {"device", "nvr"}, {"path", "/API/Dropped/Get"},
                               {"close", true}, {"delay_ms", "none"}})
                 .value("ok")
                 .toBool(),
             false);
}

void tst_DevsimHttp::requestListShowsWhatArrived_data()
{
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<bool>("withCookie");
    QTest::newRow("token and cookie") << true << true;
    QTest::newRow("token without cookie") << true << false;
    QTest::newRow("cookie without token") << false << true;
    QTest::newRow("neither") << false << false;
}

void tst_DevsimHttp::requestListShowsWhatArrived()
{
    QFETCH(bool, withToken);
    QFETCH(bool, withCookie);
    m_devsim.httpRequests("nvr", true);
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    const QByteArray body = R"({"data":{"name":"front","password":"Secret1!","old_pwd":"Old1!","token":"t0k"}})";
    connection.post("/API/Users/Modify?2024-05-01%2010:11:12", body,
                    sessionHeaders(withToken ? m_token : QByteArray(), withCookie ? m_cookie : QByteArray()));
    const QJsonArray requests = m_devsim.httpRequests("nvr", true);
    QCOMPARE(requests.size(), 1);
    const QJsonObject request = requests.at(0).toObject();
    QCOMPARE(request.value("method").toString(), QString("POST"));
    QCOMPARE(request.value("path").toString(), QString("/API/Users/Modify"));
    QCOMPARE(request.value("query").toString(), QString("2024-05-01 10:11:12"));
    QCOMPARE(request.value("token_matched").toBool(), withToken);
    QCOMPARE(request.value("cookie_matched").toBool(), withCookie);
    const QString listed = request.value("body").toString();
    QVERIFY2(listed.contains("\"name\":\"front\""), qPrintable(listed));
    for (const char *secret : {"Secret1!", "Old1!", "t0k"})
        QVERIFY2(!listed.contains(secret), qPrintable(listed));
    QCOMPARE(listed.count("\"***\""), 3);
    QVERIFY(m_devsim.httpRequests("nvr").isEmpty());
}

void tst_DevsimHttp::simpleCommandsAreListed()
{
    m_devsim.simpleCommands("nvr", true);
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.login("operator", kPassword).value("status").toInt(), 101);
    // The 24-byte record, written out by hand: first word 890, command 611,
    // 64-bit parameter 2^60 + 5, parameter 7, reserved 0.
    const QByteArray record = QByteArray::fromHex("7a030000" "63020000" "0500000000000010" "07000000" "00000000");
    client.send(devsim::MsgSimpleCommand, 0, 40, record);
    devsim::Frame frame;
    QVERIFY(client.readFrame(frame));
    QCOMPARE(int(frame.type), int(devsim::MsgSimpleCommandReply));
    QVERIFY(!frame.isError());
    // The channel list asked for follows the reply.
    quint16 code = 0;
    QByteArray list;
    QVERIFY(client.readDeviceMessage(code, list));
    QCOMPARE(int(code), 611);
    client.send(devsim::MsgSimpleCommand, 0, 41, record.left(20));
    QVERIFY(client.readAnswer(frame));
    QVERIFY(frame.isError());

    const QJsonArray commands = m_devsim.simpleCommands("nvr");
    QCOMPARE(commands.size(), 1);
    const QJsonObject command = commands.at(0).toObject();
    QCOMPARE(command.value("first_word").toInt(), 890);
    QCOMPARE(command.value("command").toInt(), 611);
    QCOMPARE(command.value("value").toInt(), 7);
    QCOMPARE(command.value("param64").toString(), QString("1152921504606846981"));
    m_devsim.simpleCommands("nvr", true);
    QVERIFY(m_devsim.simpleCommands("nvr").isEmpty());
}

void tst_DevsimHttp::osdKeysAreTheClientsDefaultNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("network recorder: CH1..") << "nvr" << QStringList{"CH1", "CH2", "CH3", "CH4"};
    QTest::newRow("hybrid recorder: analog channels, then IP channels")
        << "hvr8" << QStringList{"CH1", "CH2", "CH3", "CH4", "IP_CH1", "IP_CH2", "IP_CH3", "IP_CH4"};
    QTest::newRow("camera with several channels: IP channels") << "ipc4"
                                                                << QStringList{"IP_CH1", "IP_CH2", "IP_CH3", "IP_CH4"};
    QTest::newRow("camera with one channel") << "cam1" << QStringList{"CH1"};
}

void tst_DevsimHttp::osdKeysAreTheClientsDefaultNames()
{
    QFETCH(QString, device);
    QFETCH(QStringList, keys);
    ProtocolClient client;
    QByteArray token;
    QByteArray cookie;
    QVERIFY(sdkSession(client, device, token, cookie));
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort(device)));
    const HttpConnection::Reply reply = connection.post("/API/ChannelConfig/OSD/Get", "{}", sessionHeaders(token, cookie));
    QCOMPARE(reply.status, 200);
    const QJsonObject channels = reply.json().value("data").toObject().value("channel_info").toObject();
    QStringList got = channels.keys();
    got.sort();
    keys.sort();
    QCOMPARE(got, keys);
}

void tst_DevsimHttp::osdNamesAreKept()
{
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    const QByteArray headers = sessionHeaders(m_token, m_cookie);
    QJsonObject osd = connection.post("/API/ChannelConfig/OSD/Get", "{}", headers).json();
    QJsonObject data = osd.value("data").toObject();
    QJsonObject channels = data.value("channel_info").toObject();
    // The client writes back the whole reply with the names it changed.
    channels.insert("CH2", QJsonObject{{"name", QJsonObject{{"text", "Loading Bay"}}}});
    channels.insert("CH3", QJsonObject{{"name", QJsonObject{{"text", QString(100, QChar(0xe9))}}}});
    channels.insert("CH4", QJsonObject{{"name", QJsonObject{{"enable", true}}}}); // no text: kept as it is
    channels.insert("CH9", QJsonObject{{"name", QJsonObject{{"text", "nobody's"}}}});
    data.insert("channel_info", channels);
    osd.insert("data", data);
    const HttpConnection::Reply set =
        connection.post("/API/ChannelConfig/OSD/Set", QJsonDocument(osd).toJson(QJsonDocument::Compact), headers);
    QCOMPARE(set.status, 200);
    QCOMPARE(set.json().value("result").toString(), QString("success"));

    const QJsonObject names =
        connection.post("/API/ChannelConfig/OSD/Get", "{}", headers).json().value("data").toObject().value("channel_info").toObject();
    auto nameOf = [&](const char *key) { return names.value(key).toObject().value("name").toObject().value("text").toString(); };
    QCOMPARE(nameOf("CH1"), QString("Gate"));
    QCOMPARE(nameOf("CH2"), QString("Loading Bay"));
    // 127 bytes at most, cut between characters: 63 two-byte characters.
    QCOMPARE(nameOf("CH3"), QString(63, QChar(0xe9)));
    QCOMPARE(nameOf("CH4"), QString("CH4"));
    QVERIFY(!names.contains("CH9"));

    // A body without channel names changes nothing.
    const HttpConnection::Reply refused = connection.post("/API/ChannelConfig/OSD/Set", R"({"data":{}})", headers);
    QCOMPARE(refused.status, 400);
    QCOMPARE(refused.json().value("result").toString(), QString("error"));
    QCOMPARE(connection.post("/API/ChannelConfig/OSD/Get", "{}", headers).json().value("data").toObject()
                 .value("channel_info").toObject().value("CH2").toObject().value("name").toObject().value("text").toString(),
             QString("Loading Bay"));
}

void tst_DevsimHttp::osdSetIsTheParameterPagesState_data()
{
    QTest::addColumn<QJsonObject>("ch3");
    QTest::addColumn<int>("status");
    // Channel 3's 573 record afterwards, as hex: the name and clock shown, the
    // formats, the recording time shown (bytes 56..58, 63), then both places (8..15).
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QJsonObject>("answered");

    const QJsonObject moved{{"name", QJsonObject{{"text", "Yard"}, {"pos", QJsonObject{{"x", 600}, {"y", 40}}},
                                                 {"show", false}}},
                            {"datetime", QJsonObject{{"date_format", "MM/DD/YYYY"},
                                                     {"pos", QJsonObject{{"x", 704}, {"y", 576}}},
                                                     {"time_format", 12}, {"show", true}}}};
    QTest::newRow("every value lands in the record")
        << moved << 200 << QByteArray("00010101" "58022800" "c0024002") << moved;
    QJsonObject clockOnly = factoryOsd("Yard");
    clockOnly.remove("name");
    QJsonObject dateTime = clockOnly.value("datetime").toObject();
    dateTime.insert("date_format", "YYYY-MM-DD");
    dateTime.remove("pos");
    clockOnly.insert("datetime", dateTime);
    QTest::newRow("an object without a name keeps the name")
        << clockOnly << 200 << QByteArray("01011001" "10001002" "10001000") << [&] {
               QJsonObject answered = factoryOsd("Yard");
               QJsonObject expected = answered.value("datetime").toObject();
               expected.insert("date_format", "YYYY-MM-DD");
               answered.insert("datetime", expected);
               return answered;
           }();
    QJsonObject badTime = moved;
    dateTime = badTime.value("datetime").toObject();
    dateTime.insert("time_format", 0);
    badTime.insert("datetime", dateTime);
    QTest::newRow("a time format that is neither 12 nor 24 changes nothing")
        << badTime << 400 << QByteArray("01012001" "10001002" "10001000") << factoryOsd("Yard");
    QJsonObject farName = moved;
    farName.insert("name", QJsonObject{{"text", "Far"}, {"pos", QJsonObject{{"x", 705}, {"y", 0}}}});
    QTest::newRow("a place outside 704 x 576 changes nothing")
        << farName << 400 << QByteArray("01012001" "10001002" "10001000") << factoryOsd("Yard");
}

void tst_DevsimHttp::osdSetIsTheParameterPagesState()
{
    QFETCH(QJsonObject, ch3);
    QFETCH(int, status);
    QFETCH(QByteArray, record);
    QFETCH(QJsonObject, answered);
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    const QByteArray headers = sessionHeaders(m_token, m_cookie);
    // Each row starts from the factory state of channel 3.
    const QJsonObject factory{{"data", QJsonObject{{"channel_info", QJsonObject{{"CH3", factoryOsd("Yard")}}}}}};
    QCOMPARE(connection.post("/API/ChannelConfig/OSD/Set", QJsonDocument(factory).toJson(QJsonDocument::Compact), headers)
                 .status,
             200);
    const QJsonObject body{{"data", QJsonObject{{"channel_info", QJsonObject{{"CH3", ch3}}}}}};
    const HttpConnection::Reply set =
        connection.post("/API/ChannelConfig/OSD/Set", QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    QCOMPARE(set.status, status);

    QByteArray deviceRecord;
    QList<QByteArray> records;
    QVERIFY(m_devsim.readParam("nvr", 573, deviceRecord, records));
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(2).size(), 1696);
    const QByteArray &changed = records.at(2);
    QCOMPARE((changed.mid(56, 3) + changed.mid(63, 1) + changed.mid(8, 8)).toHex(), record);
    QCOMPARE(QByteArray(records.at(2).constData() + 16), QByteArray("Yard"));
    QCOMPARE(osdU16(records.at(1), 8), quint16(16)); // another channel is left alone

    const QJsonObject got = connection.post("/API/ChannelConfig/OSD/Get", R"({"data":{"channel":["CH3"]}})", headers)
                                .json().value("data").toObject().value("channel_info").toObject();
    QCOMPARE(got.keys(), QStringList{"CH3"});
    QCOMPARE(got.value("CH3").toObject(), answered);
}

void tst_DevsimHttp::dateTimeSetMovesTheClock()
{
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("nvr")));
    const QByteArray headers = sessionHeaders(m_token, m_cookie);
    // The nvr writes its dates as DD/MM/YYYY.
    const QDateTime target = QDateTime::currentDateTime().addDays(2);
    const QJsonObject body{{"data", QJsonObject{{"date", target.toString("dd/MM/yyyy")},
                                                {"time", target.toString("hh:mm:ss")}}}};
    const HttpConnection::Reply set = connection.post("/API/switch/SystemConfig/DateTime/Set",
                                                      QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    QCOMPARE(set.status, 200);
    QCOMPARE(set.json().value("result").toString(), QString("success"));
    QVERIFY2(qAbs(m_devsim.clockOffset("nvr") - 2 * 86400) <= 5, qPrintable(QString::number(m_devsim.clockOffset("nvr"))));
    QCOMPARE(connection.post("/API/switch/SystemConfig/DateTime/Get", "{}", headers).json().value("data").toObject()
                 .value("date").toString(),
             QDateTime::currentDateTime().addSecs(m_devsim.clockOffset("nvr")).toString("dd/MM/yyyy"));

    // A date in another format than the device's is refused; the clock stays.
    const qint64 before = m_devsim.clockOffset("nvr");
    const HttpConnection::Reply refused = connection.post(
        "/API/switch/SystemConfig/DateTime/Set", R"({"data":{"date":"2024-05-01","time":"10:00:00"}})", headers);
    QCOMPARE(refused.status, 400);
    QCOMPARE(m_devsim.clockOffset("nvr"), before);

    // The control port moves the clock too.
    QVERIFY(m_devsim.setClock("nvr", -3600));
    const QJsonObject data =
        connection.post("/API/switch/SystemConfig/DateTime/Get", "{}", headers).json().value("data").toObject();
    const QDateTime device = QDateTime::fromString(data.value("date").toString() + ' ' + data.value("time").toString(),
                                                   "dd/MM/yyyy hh:mm:ss");
    QVERIFY(qAbs(device.secsTo(QDateTime::currentDateTime().addSecs(-3600))) <= 5);
    QVERIFY(m_devsim.setClock("nvr", 0));
}

void tst_DevsimHttp::deviceWithoutApiServesTheCustomerCode()
{
    // Its SDK login hands out no HTTP session.
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("oldweb")));
    const QJsonObject login = client.login("admin", kPassword);
    QCOMPARE(login.value("status").toInt(), 101);
    QVERIFY(!login.contains("http"));
    QVERIFY(m_devsim.httpPort("oldweb") > 0);

    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("oldweb")));
    connection.sendRaw("GET /new-cgi-bin/mediaport.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const HttpConnection::Reply page = connection.readReply();
    QCOMPARE(page.status, 200);
    QCOMPARE(page.header("Content-Type"), QByteArray("text/xml"));
    QXmlStreamReader xml(page.body);
    QString custom;
    while (!xml.atEnd() && custom.isEmpty()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("custom"))
            custom = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(custom, QString("17"));

    QCOMPARE(connection.post("/new-cgi-bin/mediaport.cgi", "{}").status, 405);
    QCOMPARE(connection.post("/API/Web/Login", R"({"data":{"username":"admin"}})").status, 404);
    QCOMPARE(connection.post("/API/SystemInfo/Base/Get", "{}").status, 404);

    // A device with "/API/" has no such page.
    HttpConnection api;
    QVERIFY(api.open(m_devsim.httpPort("nvr")));
    api.sendRaw("GET /new-cgi-bin/mediaport.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QCOMPARE(api.readReply().status, 404);
}

QTEST_GUILESS_MAIN(tst_DevsimHttp)
#include "tst_devsimhttp.moc"
