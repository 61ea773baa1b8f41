// What the simulator offers a device's web configuration: its own web page
// that tells whether the browser's cookies belong to the login, the e-mail
// test's fields as the device received them, the cloud certificate carried
// by a simple command through the network library, and the IP-camera
// parameter blocks of the JSON page.
#include "httpconnection.h"
#include "protocolclient.h"
#include "statusrecorder.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>
#include <paramwire.h>
#include <remotetestwire.h>

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>

namespace {

const char kPassword[] = "Pages2024!";
// Safety nets only: a simulator that works answers long before them.
const int kWaitMs = TestTimeScale::ms(60000);

void putText(QByteArray &record, int at, const QByteArray &text)
{
    record.replace(at, text.size(), text);
}

void putLe(QByteArray &record, int at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        record[at + i] = char((value >> (8 * i)) & 0xff);
}

QString pageTitle(const QByteArray &html)
{
    const auto match = QRegularExpression(QStringLiteral("<title>(.*)</title>")).match(QString::fromUtf8(html));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("(no title)");
}

QByteArray cloudCertificate(int size, qint32 declared)
{
    // Record layout: size, 12 zero bytes, end point (64), certificate (4096),
    // private key (4096), thing name (32).
    QByteArray record(size, '\0');
    if (size >= 8304) {
        putText(record, 16, "a1b2c3-ats.iot.example.test");
        putText(record, 80, "-----BEGIN CERTIFICATE-----\nMIIBzelvo\n-----END CERTIFICATE-----\n");
        putText(record, 4176, "-----BEGIN RSA PRIVATE KEY-----\nSECRETKEYBYTES\n-----END RSA PRIVATE KEY-----\n");
        putText(record, 8272, QByteArray(32, 'T'));  // full field, no NUL
    }
    if (size >= 4)
        putLe(record, 0, quint32(declared), 4);
    return record;
}

} // namespace

class tst_DevsimWebConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void webPageTellsWhetherTheCookiesMatched_data();
    void webPageTellsWhetherTheCookiesMatched();
    void webPageOnlyWhereConfigured_data();
    void webPageOnlyWhereConfigured();
    void emailTestIsListedWithItsFields_data();
    void emailTestIsListedWithItsFields();
    void cloudCertificateTravelsWithItsCommand_data();
    void cloudCertificateTravelsWithItsCommand();
    void simpleCommandDataMustMatchItsLength();
    void ipcParameterBlocks_data();
    void ipcParameterBlocks();

private:
    bool sdkLogin(ProtocolClient &client, const QString &device, QByteArray &token, QByteArray &cookie);
    QJsonObject jsonParam(ProtocolClient &client, quint16 type, const QJsonObject &request);

    DevsimProcess m_devsim;
};

void tst_DevsimWebConfig::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 8}, {"web_ui", true}, {"users", users},
                          {"ipc_params", QJsonObject{{"3", "00017f80ff"}}}};
    const QJsonObject camera{{"id", "cam"}, {"class", "ipc"}, {"https", true}, {"web_ui", true}, {"users", users}};
    const QJsonObject plain{{"id", "plain"}, {"class", "ipc"}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, camera, plain}}}), qPrintable(m_devsim.errorText()));
}

void tst_DevsimWebConfig::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

bool tst_DevsimWebConfig::sdkLogin(ProtocolClient &client, const QString &device, QByteArray &token,
                                   QByteArray &cookie)
{
    if (!client.connectTo(m_devsim.devicePort(device)))
        return false;
    const QJsonObject http = client.login("admin", kPassword).value("http").toObject();
    token = http.value("token").toString().toLatin1();
    cookie = http.value("cookie").toString().toLatin1();
    return !token.isEmpty() && cookie.startsWith("session=");
}

void tst_DevsimWebConfig::webPageTellsWhetherTheCookiesMatched_data()
{
    QTest::addColumn<QString>("device");
    // Which cookies the browser sends: "own" the login's values, "other" a
    // second live login's, "bad" made up, "" none.
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain HTTP, the login's cookies") << "nvr" << "own" << "own" << "ENU" << "matched";
    QTest::newRow("HTTPS camera, the login's cookies") << "cam" << "own" << "own" << "DEU" << "matched";
    QTest::newRow("session of another login") << "nvr" << "other" << "own" << "ENU" << "not matched: session";
    QTest::newRow("token of another login") << "nvr" << "own" << "other" << "ENU" << "not matched: session";
    QTest::newRow("made-up token") << "nvr" << "own" << "bad" << "ENU" << "not matched: session, token";
    QTest::newRow("made-up session") << "nvr" << "bad" << "own" << "ENU" << "not matched: session";
    QTest::newRow("no language") << "nvr" << "own" << "own" << "" << "not matched: lg";
    QTest::newRow("language not a code") << "nvr" << "own" << "own" << "en<b>" << "not matched: lg";
    QTest::newRow("no cookies at all") << "cam" << "" << "" << "" << "not matched: session, token, lg";
}

void tst_DevsimWebConfig::webPageTellsWhetherTheCookiesMatched()
{
    QFETCH(QString, device);
    QFETCH(QString, session);
    QFETCH(QString, token);
    QFETCH(QString, language);
    QFETCH(QString, title);

    ProtocolClient own;
    ProtocolClient other;
    QByteArray ownToken, ownCookie, otherToken, otherCookie;
    QVERIFY(sdkLogin(own, device, ownToken, ownCookie));
    QVERIFY(sdkLogin(other, device, otherToken, otherCookie));
    // The browser gets the login's cookie text split at "=": its value.
    auto pick = [](const QString &which, const QByteArray &mine, const QByteArray &theirs) {
        return which == "own" ? mine : which == "other" ? theirs : which == "bad" ? QByteArray("0badc0ffee") : QByteArray();
    };
    QList<QByteArray> cookies;
    if (!session.isEmpty())
        cookies << "session=" + pick(session, ownCookie.mid(8), otherCookie.mid(8));
    if (!token.isEmpty())
        cookies << "token=" + pick(token, ownToken, otherToken);
    if (!language.isEmpty())
        cookies << "lg=" + language.toLatin1();

    HttpConnection http;
    QVERIFY(http.open(m_devsim.httpPort(device), device == "cam"));
    QByteArray request = "GET /?zelvo=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!cookies.isEmpty())
        request += "Cookie: " + cookies.join("; ") + "\r\n";
    http.sendRaw(request + "\r\n");
    const HttpConnection::Reply reply = http.readReply(kWaitMs);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.header("Content-Type").startsWith("text/html"));
    QCOMPARE(pageTitle(reply.body), title);
    // What the browser sent never comes back in the page.
    QVERIFY(!reply.body.contains(ownToken));
    QVERIFY(!reply.body.contains("<b>"));
}

void tst_DevsimWebConfig::webPageOnlyWhereConfigured_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("device without web_ui: as before") << "plain" << QByteArray("GET /?zelvo=1") << 404;
    QTest::newRow("another query") << "nvr" << QByteArray("GET /?zelvo=2") << 404;
    QTest::newRow("no query") << "nvr" << QByteArray("GET /") << 404;
    QTest::newRow("POST") << "nvr" << QByteArray("POST /?zelvo=1") << 405;
}

void tst_DevsimWebConfig::webPageOnlyWhereConfigured()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    HttpConnection http;
    QVERIFY(http.open(m_devsim.httpPort(device)));
    http.sendRaw(request + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    QCOMPARE(http.readReply(kWaitMs).status, status);
}

void tst_DevsimWebConfig::emailTestIsListedWithItsFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width"); // of the record's texts
    QTest::newRow("new e-mail test, 36-byte fields") << 413 << 36;
    QTest::newRow("stop of an e-mail test, 36-byte fields") << 412 << 36;
    QTest::newRow("e-mail test with long fields") << 427 << 128;
}

void tst_DevsimWebConfig::emailTestIsListedWithItsFields()
{
    QFETCH(int, type);
    QFETCH(int, width);
    // The record as the client writes it: SSL, port, SMTP, sender, receiver,
    // password, test type, stop flag, then three receivers and the account.
    QByteArray record(width == 36 ? 308 : 1044, '\0');
    putLe(record, 0, 1, 2);
    putLe(record, 2, 465, 2);
    putText(record, 4, "smtp.relay.example.test");
    // The client cut the sender with its address to the field.
    const QByteArray sender = width == 36 ? "Front desk<a@relay.test>" : "Front desk<alerts@relay.example.test>";
    putText(record, 4 + width, sender);
    putText(record, 4 + 2 * width, "ops@example.test");
    putText(record, 4 + 3 * width, "RelaySecret42");
    putLe(record, 4 + 4 * width, 1, 1);
    putText(record, 20 + 4 * width, "ops@example.test");
    putText(record, 20 + 5 * width, "second@example.test");
    putText(record, 20 + 7 * width, "RELAYACCOUNT01");

    ProtocolClient client;
    QByteArray token, cookie;
    QVERIFY(sdkLogin(client, "nvr", token, cookie));
    m_devsim.control({{"cmd", "remote_tests"}, {"device", "nvr"}, {"clear", true}});
    devsim::RemoteTestMessage message;
    message.testType = quint16(type);
    message.timeoutMs = 60000;
    message.record = record.toStdString();
    client.send(devsim::MsgRemoteTest, 0, 77, QByteArray::fromStdString(devsim::encodeRemoteTest(message)));
    devsim::Frame frame;
    QVERIFY(client.readAnswer(frame, kWaitMs));
    QCOMPARE(int(frame.type), int(devsim::MsgRemoteTestReply));
    QVERIFY(!frame.isError());

    const QJsonObject listed = m_devsim.control({{"cmd", "remote_tests"}, {"device", "nvr"}});
    const QJsonArray requests = listed.value("requests").toArray();
    QCOMPARE(requests.size(), 1);
    const QJsonObject email = requests.at(0).toObject().value("email").toObject();
    QCOMPARE(email.value("SMTP").toString(), QString("smtp.relay.example.test"));
    QCOMPARE(email.value("username").toString(), QString("RELAYACCOUNT01"));
    QCOMPARE(email.value("SendEmail").toString(), QString::fromLatin1(sender));
    QCOMPARE(email.value("RecvEmail").toString(), QString("ops@example.test"));
    QCOMPARE(email.value("RecvEmail_1").toString(), QString("second@example.test"));
    QCOMPARE(email.value("Port").toInt(), 465);
    QCOMPARE(email.value("SSLSwitch").toInt(), 1);
    QCOMPARE(email.value("TestType").toInt(), 1);
    QCOMPARE(email.value("SendEmailPW").toString(), QString("***"));
    QCOMPARE(email.value("SendEmailPWLength").toInt(), 13);
    // The password is nowhere in the reply, neither as text nor as hex.
    const QByteArray text = QJsonDocument(listed).toJson();
    QVERIFY(!text.contains("RelaySecret42"));
    QVERIFY(!text.contains(QByteArray("RelaySecret42").toHex()));
}

void tst_DevsimWebConfig::cloudCertificateTravelsWithItsCommand_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("declared");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("8304-byte record") << 8304 << 8304 << true;
    QTest::newRow("record cut short") << 8000 << 8304 << false;
    QTest::newRow("record too long") << 8400 << 8400 << false;
    QTest::newRow("record whose size field lies") << 8304 << 8000 << false;
}

void tst_DevsimWebConfig::cloudCertificateTravelsWithItsCommand()
{
    QFETCH(int, size);
    QFETCH(int, declared);
    QFETCH(bool, accepted);

    StatusRecorder statuses;
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = m_devsim.devicePort("nvr");
    start.UserName = "admin";
    start.Password = kPassword;
    start.User = &statuses;
    start.StatusTextsCallback = &StatusRecorder::onStatusTexts;
    const KTNetHandle login = KTNetConnectionStartV1(&start);
    QVERIFY(login != 0);
    statuses.endsWithRecorder(login);
    QVERIFY(statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    m_devsim.control({{"cmd", "cloud_certificates"}, {"device", "nvr"}, {"clear", true}});
    m_devsim.simpleCommands("nvr", true);

    // The client hands the block by address and length, as its request thread does.
    QByteArray record = cloudCertificate(size, declared);
    SimpleCommandRecord command{};
    command.FirstWord = 216;
    command.Command = 824;
    command.Param64 = quint64(reinterpret_cast<quintptr>(record.data()));
    command.Param = quint32(record.size());
    QCOMPARE(KTNetSimpleCmd(login, &command), 0);

    QJsonArray certificates;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(certificates = m_devsim.control({{"cmd", "cloud_certificates"}, {"device", "nvr"}})
                             .value("certificates").toArray()).isEmpty(),
        kWaitMs);
    QCOMPARE(certificates.size(), 1);
    const QJsonObject received = certificates.at(0).toObject();
    QCOMPARE(received.value("size").toInt(), size);
    QCOMPARE(received.value("accepted").toBool(), accepted);
    QJsonObject listed;
    for (const QJsonValue &entry : m_devsim.simpleCommands("nvr")) {
        if (entry.toObject().value("first_word").toInt() == 216)
            listed = entry.toObject();
    }
    QCOMPARE(listed.value("first_word").toInt(), 216);
    QCOMPARE(listed.value("command").toInt(), 824);
    QCOMPARE(listed.value("data_bytes").toInt(), size);
    // The address was the client's own business.
    QCOMPARE(listed.value("param64").toString(), QString("0"));
    if (accepted) {
        QCOMPARE(received.value("EndPoint").toString(), QString("a1b2c3-ats.iot.example.test"));
        QVERIFY(received.value("CertPem").toString().startsWith("-----BEGIN CERTIFICATE-----\nMIIBzelvo"));
        QCOMPARE(received.value("ThingName").toString(), QString(32, 'T'));
        QCOMPARE(received.value("PrivateKeyLength").toInt(), 77);
    }
    const QByteArray text = QJsonDocument(received).toJson();
    QVERIFY(!text.contains("SECRETKEYBYTES"));
    QVERIFY(!text.contains("PRIVATE KEY"));
}

void tst_DevsimWebConfig::simpleCommandDataMustMatchItsLength()
{
    ProtocolClient client;
    QByteArray token, cookie;
    QVERIFY(sdkLogin(client, "nvr", token, cookie));
    // A 24-byte record that announces 16 bytes of data but carries 8.
    QByteArray payload(24, '\0');
    putLe(payload, 0, 216, 4);
    putLe(payload, 4, 824, 4);
    putLe(payload, 16, 16, 4);
    client.send(devsim::MsgSimpleCommand, 0, 90, payload + QByteArray(8, 'x'));
    devsim::Frame frame;
    QVERIFY(client.readAnswer(frame, kWaitMs));
    QCOMPARE(int(frame.type), int(devsim::MsgSimpleCommandReply));
    QVERIFY(frame.isError());
    // As long as announced: taken (an unknown command's block is only listed).
    putLe(payload, 0, 300, 4);
    client.send(devsim::MsgSimpleCommand, 0, 91, payload + QByteArray(16, 'x'));
    QVERIFY(client.readAnswer(frame, kWaitMs));
    QVERIFY(!frame.isError());
    QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object().value("result").toInt(), 0);
}

QJsonObject tst_DevsimWebConfig::jsonParam(ProtocolClient &client, quint16 type, const QJsonObject &request)
{
    devsim::JsonParamMessage message;
    message.head = 429;
    message.flags = type == devsim::MsgJsonSet ? std::uint32_t(devsim::JsonSetAsync) : 0u;
    message.text = QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
    client.send(type, 0, 60, QByteArray::fromStdString(devsim::encodeJsonParam(message)));
    devsim::Frame frame;
    devsim::JsonParamMessage reply;
    if (!client.readAnswer(frame, kWaitMs) || frame.isError() || !devsim::decodeJsonParam(frame.payload, reply)
        || reply.head != devsim::ParamDone)
        return QJsonObject();
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply.text)).object();
}

void tst_DevsimWebConfig::ipcParameterBlocks_data()
{
    QTest::addColumn<QJsonObject>("set");           // setIpcParam's "data", none when empty
    QTest::addColumn<QString>("setResult");
    QTest::addColumn<QJsonArray>("status");
    QTest::addColumn<int>("channel");               // read back with getIpcParam
    QTest::addColumn<QString>("getResult");
    QTest::addColumn<QJsonArray>("info");
    QTest::addColumn<QString>("stored");            // the block devsim holds, hex

    QTest::newRow("configured block, bytes unsigned")
        << QJsonObject() << "" << QJsonArray() << 3 << "success" << QJsonArray{0, 1, 127, 128, 255} << "00017f80ff";
    QTest::newRow("signed bytes are stored as bytes")
        << QJsonObject{{"Channel", QJsonArray{5}}, {"Info", QJsonArray{1, -1, -128}}} << "success" << QJsonArray{0}
        << 5 << "success" << QJsonArray{1, 255, 128} << "01ff80";
    QTest::newRow("several channels, one unknown")
        << QJsonObject{{"Channel", QJsonArray{2, 40, 6}}, {"Info", QJsonArray{7}}} << "success"
        << QJsonArray{0, -1, 0} << 6 << "success" << QJsonArray{7} << "07";
    QTest::newRow("base64 block")
        << QJsonObject{{"Channel", QJsonArray{1}}, {"InfoType", "base64"}, {"Info", "AQL/"}} << "success"
        << QJsonArray{0} << 1 << "success" << QJsonArray{1, 2, 255} << "0102ff";
    QTest::newRow("entry that is not a byte: nothing stored")
        << QJsonObject{{"Channel", QJsonArray{4}}, {"Info", QJsonArray{1, 256}}} << "failed" << QJsonArray()
        << 3 << "success" << QJsonArray{0, 1, 127, 128, 255} << "00017f80ff";
    QTest::newRow("unknown channel is read as failed")
        << QJsonObject() << "" << QJsonArray() << 8 << "failed" << QJsonArray() << "";
}

void tst_DevsimWebConfig::ipcParameterBlocks()
{
    QFETCH(QJsonObject, set);
    QFETCH(QString, setResult);
    QFETCH(QJsonArray, status);
    QFETCH(int, channel);
    QFETCH(QString, getResult);
    QFETCH(QJsonArray, info);
    QFETCH(QString, stored);

    ProtocolClient client;
    QByteArray token, cookie;
    QVERIFY(sdkLogin(client, "nvr", token, cookie));
    if (!set.isEmpty()) {
        const QJsonObject reply =
            jsonParam(client, devsim::MsgJsonSet, {{"msgType", "setIpcParam"}, {"Async", true}, {"data", set}});
        QCOMPARE(reply.value("msgType").toString(), QString("setIpcParam"));
        QCOMPARE(reply.value("data").toObject().value("result").toString(), setResult);
        if (!status.isEmpty())
            QCOMPARE(reply.value("data").toObject().value("Status").toArray(), status);
    }
    const QJsonObject reply = jsonParam(
        client, devsim::MsgJsonQuery,
        {{"msgType", "getIpcParam"}, {"Async", false}, {"data", QJsonObject{{"Channel", QJsonArray{channel}}}}});
    const QJsonObject data = reply.value("data").toObject();
    QCOMPARE(data.value("result").toString(), getResult);
    if (getResult == "success") {
        const QJsonObject param = data.value("Param").toArray().at(0).toObject();
        QCOMPARE(param.value("Channel").toInt(), channel);
        QCOMPARE(param.value("Info").toArray(), info);
        const QJsonObject held = m_devsim.control({{"cmd", "ipc_params"}, {"device", "nvr"}});
        QCOMPARE(held.value("channels").toObject().value(QString::number(channel)).toString(), stored);
    }
}

QTEST_GUILESS_MAIN(tst_DevsimWebConfig)
#include "tst_devsimwebconfig.moc"
