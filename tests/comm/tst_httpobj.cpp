/*
 * Drives an httpObj against scripted devices on the loopback address and checks both what reaches
 * the device and what comes back through HttpResp and httpRespWithParam. Cases fill a
 * DeviceIteminfo through setUpSession, start a ScriptedDevice whose responder decides the answer,
 * post, and then read signal spies or counters. Time is simulated: m_clock reaches the client
 * through setClock, and a timeout happens when a case moves it and calls httpTimeout. Certificates
 * are made once in initTestCase, while held pins and the clock are reset in init before each case
 * and data row. Later cases cover parsing off the main thread, destruction of the client with work
 * outstanding, log contents and certificate pinning.
 */
#include "comm/certificatepins.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"

#include "support/logcapture.h"
#include "support/scriptedhttpdevice.h"

#include <QJsonDocument>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace httpobj_test {

using Identity = TlsIdentity;
using Received = ScriptedRequest;
using Answer = ScriptedAnswer;
using ScriptedDevice = ScriptedHttpDevice;

// Makes the issuer trusted by every request created while it lives.
class TrustedIssuer
{
public:
    // Saves the process-wide default TLS configuration and adds the issuer to it. Since the
    // setting is global, the guard must outlive the requests that depend on it, and nested guards
    // must end in reverse order, as scoped objects do.
    explicit TrustedIssuer(const QSslCertificate &issuer)
        : m_saved(QSslConfiguration::defaultConfiguration())
    {
        // A null issuer leaves the default untouched, so certificatePin can declare the guard in
        // both of its rows and still have its self-signed row run without extra trust.
        if (issuer.isNull())
            return;
        // Works on a copy so that m_saved stays as it was found, ready for the destructor to put
        // back.
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(issuer);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedIssuer() { QSslConfiguration::setDefaultConfiguration(m_saved); }

private:
    QSslConfiguration m_saved;
};

// The path used where the path itself is not under test. Its reply limit is DefaultReplyLimit,
// which the boundedBodies rows count on when they send one byte more than that.
const QString DevicePath = QStringLiteral("/API/ChannelConfig/OSD/Get");

} // namespace httpobj_test

using httpobj_test::Answer;
using httpobj_test::DevicePath;
using httpobj_test::Identity;
using httpobj_test::Received;
using httpobj_test::ScriptedDevice;
using httpobj_test::TrustedIssuer;

// QTest data columns store their values in QVariant, so Answer must be a known metatype before
// addColumn and QFETCH can use it. The macro has to stand at global scope, outside httpobj_test.
Q_DECLARE_METATYPE(Answer)

class tst_httpObj : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void requestLine_data();
    void requestLine();
    void noHttpApiSendsNothing_data();
    void noHttpApiSendsNothing();
    void replyObject_data();
    void replyObject();
    void unreachableDeviceIsNotJson();
    void repliesComeInTheOrderTheyFinish();
    void replyLimits_data();
    void replyLimits();
    void boundedBodies_data();
    void boundedBodies();
    void largeBodyKeepsItsTurn();
    void destructionDuringParseEmitsNothing();
    void timeout_data();
    void timeout();
    void paramRequest_data();
    void paramRequest();
    void ptzReadiness_data();
    void ptzReadiness();
    void destructionDropsPendingReplies();
    void receiverMayWaitOrDeleteTheClient_data();
    void receiverMayWaitOrDeleteTheClient();
    void logLinesCarryNoSecrets();
    void certificatePin_data();
    void certificatePin();
    void pinKey_data();
    void pinKey();

private:
    // The issuer is given by the name of an identity, not as an object. Left empty, as for the
    // self-signed devices and the issuer itself, no other identity signs the certificate.
    Identity makeIdentity(const QString &name, const QString &issuer = QString());
    void setUpSession(DeviceIteminfo &session, int isHttps, quint16 apiPort, quint16 devicePort);
    // Read through the lambda passed to setClock, so assigning m_clock moves the client's time at
    // once, with no real waiting. A case that skips setClock does not steer its client this way.
    QDateTime clock() const { return m_clock; }

    // Working directory of the generated identities. It is shared by all five, which is how an
    // issued identity can refer to its issuer by name alone.
    QTemporaryDir m_dir;
    Identity m_selfSigned1;
    Identity m_selfSigned2;
    // Names m_issued1 and m_issued2 as signed by it, and its certificate is what TrustedIssuer
    // adds, so those two verify where the self-signed pair does not.
    Identity m_issuer;
    Identity m_issued1;
    Identity m_issued2;
    // The simulated present. init sets it before each row, so a row that moves it forward does not
    // affect the next.
    QDateTime m_clock;
};

Identity tst_httpObj::makeIdentity(const QString &name, const QString &issuer)
{
    return makeTlsIdentity(m_dir.path(), name, issuer);
}

// Runs once before the cases. The debug category has to be on before any client logs, because the
// cases that use LogCapture look for lines that would otherwise not be written.
void tst_httpObj::initTestCase()
{
    // The cases read what the device layer's debug lines say.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    // The language file is found through ZELVO_SOURCE_DIR. With the variable unset the path starts
    // at /resources, so the test has to be run with it.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // A skip inside initTestCase skips the whole class, including the cases that use plain HTTP
    // only.
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS library");
    QVERIFY(m_dir.isValid());
    m_selfSigned1 = makeIdentity(QStringLiteral("device-one"));
    m_selfSigned2 = makeIdentity(QStringLiteral("device-two"));
    // The issuer is made before the two identities that name it, since they are asked for by its
    // name in the same directory.
    m_issuer = makeIdentity(QStringLiteral("issuer"));
    m_issued1 = makeIdentity(QStringLiteral("issued-one"), QStringLiteral("issuer"));
    m_issued2 = makeIdentity(QStringLiteral("issued-two"), QStringLiteral("issuer"));
    // Checks the results here so that a failed generation stops the run at its cause, instead of
    // appearing later as a failed handshake in some case.
    for (const Identity *identity : {&m_selfSigned1, &m_selfSigned2, &m_issuer, &m_issued1, &m_issued2}) {
        QVERIFY(!identity->certificate.isNull());
        QVERIFY(!identity->key.isNull());
    }
}

void tst_httpObj::init()
{
    // Port numbers come back between cases; so would their certificates.
    getUserSettings()->remove(QStringLiteral("DeviceCertificates"));
    // Ten seconds before midnight on a leap day, so small steps cross a date change: 21 seconds
    // later it is 00:00:11 on 1 March 2024. requestLine also expects exactly this time in the
    // query string.
    m_clock = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 50));
}

// Gives the session two separate ports: apiPort goes with m_HttpIp, devicePort with Address. Most
// cases expect only the first to be used and pass 1 for the second. isHttps is 0 for plain HTTP, 1
// for HTTPS and 2 for a device without an HTTP API.
void tst_httpObj::setUpSession(DeviceIteminfo &session, int isHttps, quint16 apiPort, quint16 devicePort)
{
    session.Name = QStringLiteral("Hall NVR");
    session.Address = QStringLiteral("127.0.0.1");
    session.Port = devicePort;
    session.User = QStringLiteral("admin");
    // This value, the token and the cookie all contain the same marker word, so
    // logLinesCarryNoSecrets can find a leak of any of them with one search.
    session.Password = QStringLiteral("pw-SECRET-0");
    session.m_IsHttps = isHttps;
    session.m_HttpIp = QStringLiteral("127.0.0.1");
    session.m_HttpPort = apiPort;
    session.m_Httptoken = QStringLiteral("tok-SECRET-1");
    session.m_HttpCookie = QStringLiteral("sid=ck-SECRET-2");
}

// Scheme -1 follows the session's own setting and goes to the HTTP API port; 0 and 1 force plain
// HTTP or HTTPS and go to the device's Address and Port instead. The forced rows give isHttps the
// opposite value, so a client that ignored the argument would reach the wrong port.
void tst_httpObj::requestLine_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("isHttps");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("toHttpApiPort"); // else the device's Address and Port
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("sessionHeaders");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("session HTTPS API with token and cookie")
        << "postJson" << 1 << -1 << true << true << true << QByteArray("{}");
    QTest::newRow("session plain API") << "postJson" << 0 << -1 << true << false << true << QByteArray("{}");
    QTest::newRow("plain HTTP forced to the device address")
        << "postJson" << 1 << 0 << false << false << true << QByteArray("{}");
    QTest::newRow("HTTPS forced to the device address")
        << "postJson" << 0 << 1 << false << true << true << QByteArray("{}");
    // The length is passed explicitly: one control byte, three letters, a brace and five letters
    // make 10. The lone brace makes it invalid JSON, so the row fails if the bytes are parsed or
    // reformatted on the way.
    QTest::newRow("raw bytes as they are")
        << "postData" << 0 << -1 << true << false << true << QByteArray("\x01raw{bytes", 10);
    QTest::newRow("file upload with its upgrade token")
        << "uploadFile" << 1 << -1 << true << true << true << QByteArray("FIRMWARE");
    QTest::newRow("param request over HTTPS carries neither token nor cookie")
        << "postJsonWithParam" << 1 << -1 << true << true << false << QByteArray("{}");
    QTest::newRow("param request over HTTP carries both")
        << "postJsonWithParam" << 0 << -1 << true << false << true << QByteArray("{}");
}

// Starts a device on both ports and lets only one of them be reached. The request seen there is
// compared part by part: method, target with its time stamp, body and headers.
void tst_httpObj::requestLine()
{
    QFETCH(QString, call);
    QFETCH(int, isHttps);
    QFETCH(int, scheme);
    QFETCH(bool, toHttpApiPort);
    QFETCH(bool, tls);
    QFETCH(bool, sessionHeaders);
    QFETCH(QByteArray, body);

    // TLS is switched on only for the device that the row expects to be reached. The other one
    // runs plain, and its connection counter has to stay at zero.
    ScriptedDevice api(toHttpApiPort && tls, m_selfSigned1);
    ScriptedDevice device(!toHttpApiPort && tls, m_selfSigned1);
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, isHttps, api.start(), device.start());
    httpObj client(nullptr, &session);
    // The client appends its current time to the URL, so it needs the fixed clock for the target
    // to be predictable.
    client.setClock([this]() { return clock(); });
    QSignalSpy replies(&client, &httpObj::HttpResp);
    QSignalSpy paramReplies(&client, &httpObj::httpRespWithParam);

    if (call == QLatin1String("postJson"))
        client.postJson(DevicePath, QJsonObject(), 94, 20, scheme);
    else if (call == QLatin1String("postJsonWithParam"))
        client.postJsonWithParam(DevicePath, QJsonObject(), 141, 5, 20, scheme);
    else if (call == QLatin1String("postData"))
        client.postData(DevicePath, body, 94, 20);
    else
        client.uploadFile(DevicePath, body, QStringLiteral("up-7"), 94, 20);

    // Only postJsonWithParam answers through httpRespWithParam, the other calls use HttpResp.
    // Adding both spies up gives one wait that fits each row and fails if a reply is reported
    // twice by then.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size() + paramReplies.size(), 1, 10000);
    ScriptedDevice &reached = toHttpApiPort ? api : device;
    QCOMPARE((toHttpApiPort ? device : api).connections, 0);
    QCOMPARE(reached.requests.size(), 1);
    const Received request = reached.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The clock's 2024-02-29 23:59:50 forms the entire query, without a key, and its space arrives
    // encoded as %20.
    QCOMPARE(request.target, QByteArray("/API/ChannelConfig/OSD/Get?2024-02-29%2023:59:50"));
    QCOMPARE(request.body, body);
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.headers.value("host"),
             "127.0.0.1:" + QByteArray::number(toHttpApiPort ? api.serverPort() : device.serverPort()));
    QCOMPARE(request.headers.contains("x-csrftoken"), sessionHeaders);
    QCOMPARE(request.headers.contains("cookie"), sessionHeaders);
    if (sessionHeaders) {
        QCOMPARE(request.headers.value("x-csrftoken"), QByteArray("tok-SECRET-1"));
        QCOMPARE(request.headers.value("cookie"), QByteArray("sid=ck-SECRET-2"));
    }
    // A header that was not sent reads as an empty QByteArray, so for calls other than uploadFile
    // this line asserts that no upgrade token went out.
    QCOMPARE(request.headers.value("x-upgrade-token"),
             call == QLatin1String("uploadFile") ? QByteArray("up-7") : QByteArray());
    // Offered as before; the client inflates what comes back itself.
    QCOMPARE(request.headers.value("accept-encoding"), QByteArray("gzip, deflate"));
}

// The value 2 means no HTTP API, whether it comes from the session's isHttps or from the scheme
// argument. In the second row the session does have a plain API, and the argument alone is enough
// to stop the request.
void tst_httpObj::noHttpApiSendsNothing_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("isHttps");
    QTest::addColumn<int>("scheme");
    QTest::newRow("session without HTTP API") << "postJson" << 2 << -1;
    QTest::newRow("scheme argument 2") << "postJson" << 0 << 2;
    QTest::newRow("param request, session without HTTP API") << "postJsonWithParam" << 2 << -1;
    QTest::newRow("raw bytes, session without HTTP API") << "postData" << 2 << -1;
    QTest::newRow("upload, session without HTTP API") << "uploadFile" << 2 << -1;
}

// A call that cannot be sent must be dropped in silence: no pending entry, no connection to either
// port and no reply, not even one reporting a failure.
void tst_httpObj::noHttpApiSendsNothing()
{
    QFETCH(QString, call);
    QFETCH(int, isHttps);
    QFETCH(int, scheme);
    ScriptedDevice api(false);
    ScriptedDevice device(false);
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, isHttps, api.start(), device.start());
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);
    QSignalSpy paramReplies(&client, &httpObj::httpRespWithParam);

    if (call == QLatin1String("postJson"))
        client.postJson(DevicePath, QJsonObject(), 94, 20, scheme);
    else if (call == QLatin1String("postJsonWithParam"))
        client.postJsonWithParam(DevicePath, QJsonObject(), 165, 3, 20, scheme);
    else if (call == QLatin1String("postData"))
        client.postData(DevicePath, "{}", 94, 20);
    else
        client.uploadFile(DevicePath, "FW", QStringLiteral("t"), 94, 20);

    // Checked straight after the call, before any event loop runs, so it shows that the request
    // was never queued rather than that it was finished early.
    QCOMPARE(client.pendingCount(), 0);
    m_clock = m_clock.addSecs(60);
    client.httpTimeout();
    // Signals and connections need a running event loop to show up, so the zero counts below mean
    // something only after this wait.
    QTest::qWait(300);
    QCOMPARE(api.connections + device.connections, 0);
    QCOMPARE(replies.size(), 0);
    QCOMPARE(paramReplies.size(), 0);
}

// The result code follows the parsing, not the HTTP status: 401 with a JSON body gives 0, while
// 500 with HTML gives 1. Parsed replies gain currentIndex, htt_status and x-download-token, the
// last one as an empty string if the header is missing. Unparsed ones carry only the first two.
void tst_httpObj::replyObject_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("res");
    QTest::addColumn<QJsonObject>("expected");

    auto answer = [](int status, const QByteArray &body, const QByteArray &downloadToken = QByteArray()) {
        Answer a;
        a.status = status;
        a.body = body;
        // Adds the header only for a non-empty token, so the other rows really test a reply in
        // which it is absent.
        if (!downloadToken.isEmpty())
            a.headers << qMakePair(QByteArray("x-download-token"), downloadToken);
        return a;
    };
    QTest::newRow("JSON object")
        << 94 << answer(200, R"({"result":"success","data":{"n":1}})") << 0
        << QJsonObject{{"result", "success"}, {"data", QJsonObject{{"n", 1}}}, {"currentIndex", 94},
                       {"htt_status", 200}, {"x-download-token", ""}};
    QTest::newRow("refusal with a JSON body is still JSON")
        << 8 << answer(401, R"({"result":"failed"})") << 0
        << QJsonObject{{"result", "failed"}, {"currentIndex", 8}, {"htt_status", 401}, {"x-download-token", ""}};
    // An array is valid JSON, hence result 0, but it has no keys to merge into the reply object,
    // so its elements are dropped.
    QTest::newRow("JSON array keeps only the added keys")
        << 7 << answer(200, "[1,2,3]") << 0
        << QJsonObject{{"currentIndex", 7}, {"htt_status", 200}, {"x-download-token", ""}};
    QTest::newRow("download token header")
        << 160 << answer(200, R"({"result":"success"})", "dl-77") << 0
        << QJsonObject{{"result", "success"}, {"currentIndex", 160}, {"htt_status", 200},
                       {"x-download-token", "dl-77"}};
    QTest::newRow("not JSON") << 132 << answer(500, "<html>oops</html>") << 1
                              << QJsonObject{{"currentIndex", 132}, {"htt_status", 500}};
    QTest::newRow("empty body") << 0 << answer(200, "") << 1
                                << QJsonObject{{"currentIndex", 0}, {"htt_status", 200}};
    // Index 161 selects this treatment. The body is a valid JSON object and is still delivered as
    // text under "download text", without a download token key, so nothing in it can be taken for
    // a field of the reply.
    QTest::newRow("downloaded text comes back unparsed")
        << 161 << answer(200, R"({"log":"line"})") << 0
        << QJsonObject{{"download text", R"({"log":"line"})"}, {"currentIndex", 161}, {"htt_status", 200}};
    QTest::newRow("downloaded text that is not JSON")
        << 161 << answer(200, "plain log\n") << 0
        << QJsonObject{{"download text", "plain log\n"}, {"currentIndex", 161}, {"htt_status", 200}};
}

// Plays one scripted answer for the row and compares the entire reply object, so an additional key
// fails the case just as a missing one does.
void tst_httpObj::replyObject()
{
    QFETCH(int, index);
    QFETCH(Answer, answer);
    QFETCH(int, res);
    QFETCH(QJsonObject, expected);
    ScriptedDevice api(false);
    api.responder = [answer](const Received &) { return answer; };
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, api.start(), 1);
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);

    client.postJson(DevicePath, QJsonObject(), index, 20, -1);
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(0).toInt(), index);
    QCOMPARE(replies.first().at(1).toJsonObject(), expected);
    QCOMPARE(replies.first().at(2).toInt(), res);
    QCOMPARE(client.pendingCount(), 0);
}

void tst_httpObj::unreachableDeviceIsNotJson()
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 makes the system choose a free port. The probe closes at the end of
        // the block, which leaves a port number on which nothing is listening.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, closedPort, 1);
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);

    client.postJson(DevicePath, QJsonObject(), 2, 20, -1);
    QVERIFY(replies.wait(10000));
    // Without an HTTP answer the status is 0. The reply otherwise has the shape and the result
    // code 1 of a body that is not JSON, so receivers meet a single kind of failure here.
    QCOMPARE(replies.first().at(1).toJsonObject(), (QJsonObject{{"currentIndex", 2}, {"htt_status", 0}}));
    QCOMPARE(replies.first().at(2).toInt(), 1);
}

// Two requests with the same index overlap and the later one is answered first. Each reply has to
// carry its own content, so the client cannot match replies to requests by index or by posting
// order.
void tst_httpObj::repliesComeInTheOrderTheyFinish()
{
    ScriptedDevice api(false);
    api.responder = [](const Received &request) {
        Answer answer;
        // The device echoes the request body, which makes the two replies distinguishable although
        // both carry index 99.
        answer.body = request.body;
        answer.delayMs = request.body.contains("slow") ? 400 : 0;
        return answer;
    };
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, api.start(), 1);
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);

    client.postJson(DevicePath, QJsonObject{{"which", "slow"}}, 99, 20, -1);
    // Waits until the slow request has arrived before posting the quick one. The slow answer is
    // then held for 400 ms from a known start, and the quick one can overtake it.
    QTRY_COMPARE_WITH_TIMEOUT(api.requests.size(), 1, 10000);
    client.postJson(DevicePath, QJsonObject{{"which", "quick"}}, 99, 20, -1);
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 10000);
    QCOMPARE(replies.at(0).at(0).toInt(), 99);
    QCOMPARE(replies.at(1).at(0).toInt(), 99);
    QCOMPARE(replies.at(0).at(1).toJsonObject().value("which").toString(), QStringLiteral("quick"));
    QCOMPARE(replies.at(1).at(1).toJsonObject().value("which").toString(), QStringLiteral("slow"));
}

// Paths whose replies carry pictures or logs get the larger limit. The SnapedFaces rows show that
// the last part of the path matters: GetByIndex is large, while Search under the same prefix is
// not.
void tst_httpObj::replyLimits_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("settings") << "/API/ChannelConfig/OSD/Get" << httpObj::DefaultReplyLimit;
    QTest::newRow("system information") << "/API/SystemInfo/Base/Get" << httpObj::DefaultReplyLimit;
    QTest::newRow("playback pictures") << "/API/Playback/Picture/Get" << httpObj::LargeReplyLimit;
    QTest::newRow("enrolled faces with their images") << "/API/AI/AddedFaces/GetById" << httpObj::LargeReplyLimit;
    QTest::newRow("snapshots with their images") << "/API/AI/SnapedFaces/GetByIndex" << httpObj::LargeReplyLimit;
    QTest::newRow("object snapshots") << "/API/AI/SnapedObjects/GetById" << httpObj::LargeReplyLimit;
    QTest::newRow("downloaded switch log") << "/API/switch/Maintenance/Log/Download" << httpObj::LargeReplyLimit;
    QTest::newRow("face search without images") << "/API/AI/SnapedFaces/Search" << httpObj::DefaultReplyLimit;
    // The switch firmware goes out with the request; its answer is short.
    QTest::newRow("firmware upload") << "/API/switch/Maintenance/SystemUpgrade/Upgrade" << httpObj::DefaultReplyLimit;
}

void tst_httpObj::replyLimits()
{
    QFETCH(QString, path);
    QFETCH(qint64, limit);
    QCOMPARE(httpObj::replyLimit(path), limit);
    // Keeps the constants themselves in bounds: the default may not fall below 8 MiB, that is
    // 8388608 bytes, and the large limit has to stay above it.
    QVERIFY(httpObj::DefaultReplyLimit >= 8 * 1024 * 1024);
    QVERIFY(httpObj::LargeReplyLimit > httpObj::DefaultReplyLimit);
}

// Places bodies exactly on a limit and one byte beyond it. The limit is inclusive, and it applies
// to the body after inflation, which is why compressed rows come in the same pairs.
void tst_httpObj::boundedBodies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("res");
    QTest::addColumn<int>("imageSize"); // of the "image" string of a JSON reply
    QTest::addColumn<bool>("tls");

    // {"image":"AAA…"} of exactly size bytes.
    auto imageReply = [](qint64 size) {
        // The text around the letters takes 12 bytes, 10 before and 2 after. A size of 1000
        // therefore holds 988 letters, which is the imageSize the rows compute.
        return QByteArray(R"({"image":")") + QByteArray(int(size) - 12, 'A') + QByteArray(R"("})");
    };
    auto answer = [](const QByteArray &body, const QByteArray &encoding = QByteArray()) {
        Answer a;
        a.body = body;
        if (!encoding.isEmpty())
            a.headers << qMakePair(QByteArray("Content-Encoding"), encoding);
        return a;
    };
    // A zlib stream (qCompress without its length prefix) is what "deflate" names.
    auto deflated = [](const QByteArray &body) { return qCompress(body, 9).mid(4); };
    const qint64 limit = httpObj::DefaultReplyLimit;
    const QString picture = QStringLiteral("/API/Playback/Picture/Get");

    QTest::newRow("body of the limit") << DevicePath << answer(imageReply(limit)) << 0 << int(limit) - 12 << false;
    QTest::newRow("one byte over") << DevicePath << answer(imageReply(limit + 1)) << 1 << 0 << false;
    // One MiB above the default limit passes because of the path. The row needs LargeReplyLimit to
    // exceed DefaultReplyLimit by at least that much.
    QTest::newRow("picture over the default limit")
        << picture << answer(imageReply(limit + 1024 * 1024)) << 0 << int(limit) + 1024 * 1024 - 12 << false;
    QTest::newRow("deflated body inflates")
        << DevicePath << answer(deflated(imageReply(1000)), "deflate") << 0 << 1000 - 12 << false;
    QTest::newRow("deflated body of the limit inflates")
        << DevicePath << answer(deflated(imageReply(limit)), "deflate") << 0 << int(limit) - 12 << false;
    // A run of equal letters compresses to a small fraction of its size, so the bytes on the wire
    // are far below the limit. Only counting the inflated bytes can refuse this body.
    QTest::newRow("deflated body inflating one byte over")
        << DevicePath << answer(deflated(imageReply(limit + 1)), "deflate") << 1 << 0 << false;
    // The header promises gzip but the bytes are not. The HTTP status is still 200, so the failure
    // shows only in the result code and the fault text.
    QTest::newRow("compressed body that does not inflate")
        << DevicePath << answer(QByteArray("not gzip at all, not even close"), "gzip") << 1 << 0 << false;
    // The network thread reads a reply ahead of its receiver only so far;
    // bodies many times that still come whole, encrypted or compressed.
    QTest::newRow("body of the limit over TLS") << DevicePath << answer(imageReply(limit)) << 0 << int(limit) - 12 << true;
    QTest::newRow("deflated body over TLS")
        << DevicePath << answer(deflated(imageReply(limit / 2)), "deflate") << 0 << int(limit / 2) - 12 << true;
}

void tst_httpObj::boundedBodies()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(int, res);
    QFETCH(int, imageSize);
    QFETCH(bool, tls);
    ScriptedDevice api(tls, m_selfSigned1);
    api.responder = [answer](const Received &) { return answer; };
    DeviceIteminfo session(false, nullptr);
    // TLS rows use the self-signed certificate. It is accepted as a first contact because init has
    // removed the pins held by earlier rows.
    setUpSession(session, tls ? 1 : 0, api.start(), 1);
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);

    client.postJson(path, QJsonObject(), 131, 20, -1);
    // Allows more time than most cases, since these bodies run to several megabytes and some are
    // also encrypted or inflated.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 20000);
    const QJsonObject obj = replies.first().at(1).toJsonObject();
    QCOMPARE(replies.first().at(2).toInt(), res);
    QCOMPARE(obj.value("currentIndex").toInt(), 131);
    QCOMPARE(obj.value("htt_status").toInt(), 200);
    if (res == 0) {
        const QString image = obj.value("image").toString();
        QCOMPARE(image.size(), imageSize);
        QCOMPARE(image.count(QLatin1Char('A')), imageSize); // nothing of it lost, doubled or garbled
    } else {
        // Not taken, and the reply says why in words.
        QCOMPARE(obj.size(), 3);
        QVERIFY(!obj.value(HttpBody::faultKey()).toString().isEmpty());
    }
    QCOMPARE(client.pendingCount(), 0);
}

void tst_httpObj::largeBodyKeepsItsTurn()
{
    // A large body is parsed away from the window; a short reply that finishes
    // after it still comes after it.
    const QByteArray large = R"({"image":")" + QByteArray(httpObj::InlineParseLimit * 4, 'A') + R"("})";
    // The responder holds a reference to the large body, which is declared first and so outlives
    // the device that serves it.
    ScriptedDevice api(false);
    api.responder = [&large](const Received &request) {
        Answer answer;
        answer.body = request.target.startsWith("/API/Playback") ? large : QByteArray(R"({"which":"short"})");
        return answer;
    };
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, api.start(), 1);
    httpObj client(nullptr, &session);
    QSemaphore atGate;
    QSemaphore gate;
    // The hook has to run on another thread than the test. On the test's own thread gate.acquire()
    // would block the thread that is to call gate.release() later, and the case would hang.
    client.setParseHook([&]() {
        atGate.release();
        gate.acquire();
    });
    QSignalSpy replies(&client, &httpObj::HttpResp);

    client.postJson(QStringLiteral("/API/Playback/Picture/Get"), QJsonObject(), 131, 20, -1);
    // The large reply is now known to be inside its parse and stopped there, so the short request
    // is certain to be posted behind it.
    QTRY_COMPARE_WITH_TIMEOUT(atGate.available(), 1, 20000);
    client.postJson(DevicePath, QJsonObject(), 94, 20, -1);
    // Both network replies have finished although neither has been delivered: pendingCount counts
    // requests still on the network, not bodies waiting to be parsed or to take their turn.
    QTRY_COMPARE_WITH_TIMEOUT(client.pendingCount(), 0, 20000);
    QTest::qWait(50);
    // The short reply is complete and needs no large parse, yet it must not be delivered while the
    // one ahead of it is still being parsed.
    QCOMPARE(replies.size(), 0);
    // One release is enough because only the large body passes through the hook. If the short one
    // did as well, it would wait at the gate and the second reply would not arrive.
    gate.release();
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 20000);
    QCOMPARE(replies.at(0).at(0).toInt(), 131);
    QCOMPARE(replies.at(0).at(1).toJsonObject().value("image").toString().size(), httpObj::InlineParseLimit * 4);
    QCOMPARE(replies.at(1).at(0).toInt(), 94);
    QCOMPARE(replies.at(1).at(1).toJsonObject().value("which").toString(), QStringLiteral("short"));
}

// Deletes the client while a worker is in the middle of parsing its reply. The worker must be able
// to finish afterwards without touching the client, and its result must not be delivered.
void tst_httpObj::destructionDuringParseEmitsNothing()
{
    const QByteArray large = R"({"image":")" + QByteArray(httpObj::InlineParseLimit * 4, 'A') + R"("})";
    ScriptedDevice api(false);
    api.responder = [&large](const Received &) {
        Answer answer;
        answer.body = large;
        return answer;
    };
    auto *session = new DeviceIteminfo(false, nullptr);
    setUpSession(*session, 0, api.start(), 1);
    // The session is both the parent and the session of the client, so deleting the session takes
    // the client with it.
    auto *client = new httpObj(session, session);
    QSemaphore atGate;
    QSemaphore gate;
    client->setParseHook([&]() {
        atGate.release();
        gate.acquire();
    });
    int heard = 0;
    QObject listener;
    connect(client, &httpObj::HttpResp, &listener, [&heard]() { ++heard; });

    client->postJson(QStringLiteral("/API/Playback/Picture/Get"), QJsonObject(), 131, 20, -1);
    QTRY_COMPARE_WITH_TIMEOUT(atGate.available(), 1, 20000);
    // The gate is still closed here, so the destructor may not wait for the parse to end: the
    // release that lets the worker continue comes only after it returns.
    delete session;
    gate.release();
    // First lets the worker run to its end, then processes events, so a result queued for the
    // test's thread would be delivered before the count is read. It also keeps the semaphores
    // alive for as long as the hook uses them.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(heard, 0);
}

void tst_httpObj::timeout_data()
{
    QTest::addColumn<QDateTime>("posted");
    QTest::addColumn<int>("quietUntilMs"); // the last tick, after posting, that changes nothing
    QTest::addColumn<int>("timesOutAtMs");

    const QDate day(2024, 3, 5);
    QTest::newRow("posted on a whole second")
        << QDateTime(day, QTime(14, 0, 0)) << 20999 << 21000;
    QTest::newRow("posted half into a second")
        << QDateTime(day, QTime(14, 0, 0, 500)) << 20499 << 20500;
    // Twenty-one seconds after 23:59:50 it is 00:00:11 of the next year. Comparing the time of day
    // alone would give a negative wait, so the date has to count.
    QTest::newRow("posted before midnight, answered after it")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 50)) << 20999 << 21000;
}

// Ticks once just before the border and once on it. A timeout is reported with result 2 and an
// empty object, so the index is available only as the signal's first argument.
void tst_httpObj::timeout()
{
    QFETCH(QDateTime, posted);
    QFETCH(int, quietUntilMs);
    QFETCH(int, timesOutAtMs);
    ScriptedDevice api(false);
    api.responder = [](const Received &) {
        Answer answer;
        answer.hold = true;
        return answer;
    };
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, api.start(), 1);
    httpObj client(nullptr, &session);
    // Set before posting, because the client measures the wait from the clock's value at that
    // moment.
    m_clock = posted;
    client.setClock([this]() { return clock(); });
    QSignalSpy replies(&client, &httpObj::HttpResp);

    client.postJson(DevicePath, QJsonObject(), 3, 20, -1);
    // Makes sure the device holds the request before time is moved. What follows is then a timeout
    // of a request that was delivered, not of one still being sent.
    QTRY_COMPARE_WITH_TIMEOUT(api.requests.size(), 1, 10000);
    m_clock = posted.addMSecs(quietUntilMs);
    client.httpTimeout();
    QCOMPARE(replies.size(), 0);
    QCOMPARE(client.pendingCount(), 1);

    m_clock = posted.addMSecs(timesOutAtMs);
    client.httpTimeout();
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(0).toInt(), 3);
    QCOMPARE(replies.first().at(1).toJsonObject(), QJsonObject());
    QCOMPARE(replies.first().at(2).toInt(), 2);
    QCOMPARE(client.pendingCount(), 0);

    // The device answers at last: nobody hears it.
    api.releaseHeld();
    // Neither a further tick nor the late answer may produce a second reply, since the entry left
    // the pending list when it timed out.
    client.httpTimeout();
    QTest::qWait(300);
    QCOMPARE(replies.size(), 1);
}

void tst_httpObj::paramRequest_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("res");
    QTest::newRow("live-view tag time answered") << 141 << true << 0;
    QTest::newRow("live-view tag time timed out") << 141 << false << 2;
    QTest::newRow("recording time answered") << 165 << true << 0;
    QTest::newRow("recording time timed out, with its param") << 165 << false << 2;
}

// Follows a request that carries a caller's value through both endings. Answered or timed out, it
// must be reported once, through httpRespWithParam and not HttpResp, with the value unchanged.
void tst_httpObj::paramRequest()
{
    QFETCH(int, index);
    QFETCH(bool, answered);
    QFETCH(int, res);
    ScriptedDevice api(false);
    api.responder = [answered](const Received &) {
        Answer answer;
        answer.hold = !answered;
        answer.body = R"({"result":"success","time":"12:00:00"})";
        return answer;
    };
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, api.start(), 1);
    httpObj client(nullptr, &session);
    client.setClock([this]() { return clock(); });
    QSignalSpy replies(&client, &httpObj::HttpResp);
    QSignalSpy paramReplies(&client, &httpObj::httpRespWithParam);

    // The value is 4294967298. Cut to 32 bits it would come back as 2, so storing it in an int
    // anywhere along the way fails the case.
    const qlonglong param = Q_INT64_C(0x100000002); // wider than an int
    client.postJsonWithParam(DevicePath, QJsonObject(), index, param, 20, -1);
    if (answered) {
        QVERIFY(paramReplies.wait(10000));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(api.requests.size(), 1, 10000);
        // The first whole second past the limit of 20, as the timeout case establishes.
        m_clock = m_clock.addSecs(21);
        client.httpTimeout();
    }
    QCOMPARE(replies.size(), 0);
    QCOMPARE(paramReplies.size(), 1);
    const QList<QVariant> reply = paramReplies.first();
    QCOMPARE(reply.at(0).toInt(), index);
    QCOMPARE(reply.at(1).toJsonObject().value("time").toString(),
             answered ? QStringLiteral("12:00:00") : QString());
    QCOMPARE(reply.at(1).toJsonObject().isEmpty(), !answered);
    QCOMPARE(reply.at(2).toInt(), res);
    QCOMPARE(reply.at(3).toLongLong(), param);
}

// Of the posted indexes, 125, 128 and 129 clear the ready flag until they are settled, and 97 does
// not. The call matters too: uploadFile leaves the flag alone even with index 125.
void tst_httpObj::ptzReadiness_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("readyWhilePending");
    QTest::newRow("PTZ get answered") << "postJson" << 125 << true << false;
    QTest::newRow("PTZ progress timed out") << "postJson" << 129 << false << false;
    QTest::newRow("index 128 as raw bytes") << "postData" << 128 << true << false;
    QTest::newRow("PTZ control 97 does not wait") << "postJson" << 97 << true << true;
    QTest::newRow("upload never holds PTZ back") << "uploadFile" << 125 << true << true;
}

void tst_httpObj::ptzReadiness()
{
    QFETCH(QString, call);
    QFETCH(int, index);
    QFETCH(bool, answered);
    QFETCH(bool, readyWhilePending);
    ScriptedDevice api(false);
    // Holds the answer in each row, also in those that are answered later, so the state during the
    // wait can be observed without a race.
    api.responder = [](const Received &) {
        Answer answer;
        answer.hold = true;
        return answer;
    };
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, api.start(), 1);
    httpObj client(nullptr, &session);
    client.setClock([this]() { return clock(); });
    QSignalSpy replies(&client, &httpObj::HttpResp);

    QVERIFY(client.m_bPtzReady);
    if (call == QLatin1String("postJson"))
        client.postJson(DevicePath, QJsonObject(), index, 20, -1);
    else if (call == QLatin1String("postData"))
        client.postData(DevicePath, "{}", index, 20);
    else
        client.uploadFile(DevicePath, "FW", QStringLiteral("t"), index, 20);
    // The flag must change inside the call itself. If that waited for the event loop, a second PTZ
    // command could slip out in between.
    QCOMPARE(client.m_bPtzReady, readyWhilePending);
    QTRY_COMPARE_WITH_TIMEOUT(api.requests.size(), 1, 10000);
    QCOMPARE(client.m_bPtzReady, readyWhilePending);
    if (answered) {
        api.releaseHeld();
        QVERIFY(replies.wait(10000));
    } else {
        m_clock = m_clock.addSecs(21);
        client.httpTimeout();
        QCOMPARE(replies.size(), 1);
    }
    // An answer and a timeout both have to restore the flag; otherwise one lost reply would keep
    // PTZ blocked for good.
    QVERIFY(client.m_bPtzReady);
}

// Deletes the client with one request of each kind unanswered. Cancelling them must not be
// reported as a failure, since receivers may be going away along with the session.
void tst_httpObj::destructionDropsPendingReplies()
{
    ScriptedDevice api(false);
    api.responder = [](const Received &) {
        Answer answer;
        answer.hold = true;
        return answer;
    };
    auto *session = new DeviceIteminfo(false, nullptr);
    setUpSession(*session, 0, api.start(), 1);
    auto *client = new httpObj(session, session);
    int heard = 0;
    QObject listener;
    connect(client, &httpObj::HttpResp, &listener, [&heard]() { ++heard; });
    connect(client, &httpObj::httpRespWithParam, &listener, [&heard]() { ++heard; });

    client->postJson(DevicePath, QJsonObject(), 1, 20, -1);
    client->postJsonWithParam(DevicePath, QJsonObject(), 165, 4, 20, -1);
    // Both requests have to be at the device before the deletion, so the answers released
    // afterwards really belong to requests of a client that no longer exists.
    QTRY_COMPARE_WITH_TIMEOUT(api.requests.size(), 2, 10000);
    delete session;
    api.releaseHeld();
    QTest::qWait(300);
    QCOMPARE(heard, 0);
}

void tst_httpObj::receiverMayWaitOrDeleteTheClient_data()
{
    QTest::addColumn<bool>("deletes");
    // A page answering a reply with a modal dialog runs an event loop in its
    // slot; one letting go of the device deletes its session.
    QTest::newRow("waits in its slot") << false;
    QTest::newRow("deletes the client") << true;
}

// Runs a nested event loop inside the slot, or deletes the client there. After emitting, the
// client therefore may not assume that it still exists or that its state is unchanged.
void tst_httpObj::receiverMayWaitOrDeleteTheClient()
{
    QFETCH(bool, deletes);
    ScriptedDevice api(false);
    api.responder = [](const Received &) {
        Answer answer;
        answer.body = R"({"result":"success"})";
        return answer;
    };
    auto *session = new DeviceIteminfo(false, nullptr);
    setUpSession(*session, 0, api.start(), 1);
    auto *client = new httpObj(session, session);
    int heard = 0;
    connect(client, &httpObj::HttpResp, client, [&]() {
        ++heard;
        if (deletes) {
            delete session;
            // Tells the end of the test that the session is gone, so it is neither used nor
            // deleted a second time. The client went with it as its child.
            session = nullptr;
        } else {
            QTest::qWait(50);
        }
    });
    client->postJson(DevicePath, QJsonObject(), 1, 20, -1);
    QTRY_COMPARE_WITH_TIMEOUT(heard, 1, 10000);
    // The network side still works afterwards and nothing of the reply is
    // touched once it is gone.
    QTest::qWait(100);
    QCOMPARE(heard, 1);
    // Only the waiting row gets here with a live client. A second request shows that the nested
    // event loop left it able to send and deliver again.
    if (session != nullptr) {
        client->postJson(DevicePath, QJsonObject(), 2, 20, -1);
        QTRY_COMPARE_WITH_TIMEOUT(heard, 2, 10000);
        delete session;
    }
}

// Puts marked values in each place a log line could copy from: session credentials, request
// bodies, an upgrade token, a reply header, and plain, nested and malformed reply bodies. None of
// the captured lines may contain the marker.
void tst_httpObj::logLinesCarryNoSecrets()
{
    ScriptedDevice api(false);
    api.responder = [](const Received &request) {
        Answer answer;
        if (request.target.startsWith("/API/Secret")) {
            answer.headers << qMakePair(QByteArray("x-download-token"), QByteArray("dl-SECRET-4"));
            answer.body = R"({"result":"success","token":"rt-SECRET-5","data":{"Password":"dp-SECRET-6"}})";
        } else if (request.target.startsWith("/API/Broken")) {
            // The text breaks off after a comma and so cannot be parsed. Hiding secrets must
            // therefore not depend on having a parsed object.
            answer.body = R"({"result":"success","cookie":"bc-SECRET-7",)";
        } else if (!request.headers.contains("authorization")) {
            // A request without credentials is challenged. The network layer repeats it with an
            // authorization header, and the repeat gets the default answer, so the device sees two
            // requests while the caller hears one reply.
            answer.status = 401;
            answer.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"device\""));
            answer.body = R"({"result":"failed"})";
        }
        return answer;
    };
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 0, api.start(), 1);
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);

    LogCapture capture;
    // The same body goes to the path that answers properly and to the one that answers with broken
    // JSON, so both kinds of reply are logged with a marked request.
    const QJsonObject credentials{{"user", "admin"}, {"password", "pw-SECRET-3"}};
    client.postJson(QStringLiteral("/API/Secret/Get"), credentials, 10, 20, -1);
    client.postJson(QStringLiteral("/API/Broken/Get"), credentials, 11, 20, -1);
    client.postData(QStringLiteral("/API/Auth/Get"), R"({"salt":"sa-SECRET-8"})", 12, 20);
    client.uploadFile(QStringLiteral("/API/Secret/Upload"), R"({"key":"fw-SECRET-9"})",
                      QStringLiteral("up-SECRET-10"), 13, 20);
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 4, 10000);

    // The device's challenge was answered with the session's credentials.
    bool challenged = false;
    for (const Received &request : qAsConst(api.requests)) {
        if (request.headers.contains("authorization")) {
            challenged = true;
            QCOMPARE(request.headers.value("authorization"),
                     "Basic " + QByteArray("admin:pw-SECRET-0").toBase64());
        }
    }
    // Without this check the case could pass even if the challenge had never been answered.
    QVERIFY(challenged);

    const QStringList lines = LogCapture::lines();
    // Shows that the capture did hold request and reply lines. With none captured, the loop below
    // would succeed without having looked at anything.
    QVERIFY(lines.filter(QStringLiteral("333333333")).size() >= 4);
    QVERIFY(!lines.filter(QStringLiteral("networkResp url:")).isEmpty());
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QLatin1String("SECRET")), qPrintable(line));
}

void tst_httpObj::certificatePin_data()
{
    QTest::addColumn<bool>("trustedIssuer");
    // Self-signed certificates are let through their verification errors only
    // after the held one is compared; certificates that verify are compared
    // when the handshake is done.
    QTest::newRow("self-signed certificates") << false;
    QTest::newRow("certificates of a trusted issuer") << true;
}

// Walks through the life of a pin: taken on first contact, matched on the second, refused for
// another certificate, shared with a second session, and replaced only after clearPin. The two
// rows reach the comparison by different routes in the handshake and must behave alike.
void tst_httpObj::certificatePin()
{
    QFETCH(bool, trustedIssuer);
    const Identity first = trustedIssuer ? m_issued1 : m_selfSigned1;
    const Identity second = trustedIssuer ? m_issued2 : m_selfSigned2;
    // Declared before the device and the client, so it is destroyed after them and the trust lasts
    // for each connection they make.
    TrustedIssuer trust(trustedIssuer ? m_issuer.certificate : QSslCertificate());

    ScriptedDevice api(true, first);
    const quint16 port = api.start();
    DeviceIteminfo session(false, nullptr);
    setUpSession(session, 1, port, 1);
    httpObj client(nullptr, &session);
    QSignalSpy replies(&client, &httpObj::HttpResp);

    // First connection: the certificate is held from now on.
    client.postJson(DevicePath, QJsonObject(), 94, 20, -1);
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(2).toInt(), 0);
    QCOMPARE(CertificatePins::pin(QStringLiteral("127.0.0.1"), port),
             CertificatePins::fingerprint(first.certificate));
    // The second request presents the same certificate and has to pass, so holding a pin does not
    // get in the way of normal use.
    client.postJson(DevicePath, QJsonObject(), 94, 20, -1);
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(2).toInt(), 0);
    QCOMPARE(api.requests.size(), 2);

    // The device now shows another certificate: nothing of the request leaves.
    api.setIdentity(second);
    api.requests.clear();
    api.bytesReceived = 0;
    // With the counters back at zero, the single connection expected below is the refused attempt
    // itself, which also shows that it is not retried.
    api.connections = 0;
    {
        LogCapture capture;
        client.postJson(DevicePath, QJsonObject{{"password", "pw"}}, 94, 20, -1);
        QVERIFY(replies.wait(10000));
        // A refused certificate looks to the receiver like an unreachable device: status 0 and
        // result 1. The reason appears only in the log line, which names the session.
        QCOMPARE(replies.last().at(1).toJsonObject(),
                 (QJsonObject{{"currentIndex", 94}, {"htt_status", 0}}));
        QCOMPARE(replies.last().at(2).toInt(), 1);
        QVERIFY(!LogCapture::lines().filter(QStringLiteral("Hall NVR")).filter(QStringLiteral("not the one")).isEmpty());
    }
    // Gives bytes still on their way time to arrive, so the zero below is not just an early
    // reading.
    QTest::qWait(200);
    QCOMPARE(api.connections, 1);
    QCOMPARE(api.bytesReceived, 0);
    QVERIFY(api.requests.isEmpty());

    // Another session of the same device (a temporary one) is held to it as well.
    DeviceIteminfo temporary(false, nullptr);
    setUpSession(temporary, 1, port, 1);
    // A new client with its own session has no memory of the first contact. Its refusal shows that
    // the pin is kept per host and port outside the clients.
    httpObj other(nullptr, &temporary);
    QSignalSpy otherReplies(&other, &httpObj::HttpResp);
    other.postJson(DevicePath, QJsonObject(), 8, 20, -1);
    QVERIFY(otherReplies.wait(10000));
    QCOMPARE(otherReplies.last().at(2).toInt(), 1);
    QCOMPARE(api.bytesReceived, 0);
    // Two refusals have not replaced the held certificate. If a refused one were stored, the next
    // attempt would succeed.
    QCOMPARE(CertificatePins::pin(QStringLiteral("127.0.0.1"), port),
             CertificatePins::fingerprint(first.certificate));

    // Once the device is forgotten, its new certificate is taken.
    CertificatePins::clearPin(QStringLiteral("127.0.0.1"), port);
    client.postJson(DevicePath, QJsonObject(), 94, 20, -1);
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(2).toInt(), 0);
    // One, because the list was emptied when the certificate changed and the refused attempts
    // added nothing to it.
    QCOMPARE(api.requests.size(), 1);
    QCOMPARE(CertificatePins::pin(QStringLiteral("127.0.0.1"), port),
             CertificatePins::fingerprint(second.certificate));
}

// Holds a pin under one spelling of host and port and asks for it under another. Case and IPv6
// brackets do not matter, whereas a different port or host is a different device.
void tst_httpObj::pinKey_data()
{
    QTest::addColumn<QString>("heldHost");
    QTest::addColumn<int>("heldPort");
    QTest::addColumn<QString>("askedHost");
    QTest::addColumn<int>("askedPort");
    QTest::addColumn<bool>("same");
    QTest::newRow("same address and port") << "192.168.1.20" << 443 << "192.168.1.20" << 443 << true;
    QTest::newRow("host names are case-blind") << "NVR.local" << 443 << "nvr.local" << 443 << true;
    QTest::newRow("bracketed IPv6 address") << "[fe80::1]" << 8443 << "fe80::1" << 8443 << true;
    QTest::newRow("another port of the same host") << "192.168.1.20" << 443 << "192.168.1.20" << 8443 << false;
    QTest::newRow("another host on the same port") << "192.168.1.20" << 443 << "192.168.1.21" << 443 << false;
}

void tst_httpObj::pinKey()
{
    QFETCH(QString, heldHost);
    QFETCH(int, heldPort);
    QFETCH(QString, askedHost);
    QFETCH(int, askedPort);
    QFETCH(bool, same);
    // init has removed the pins of the previous row, so the pair named here is the only one held.
    CertificatePins::hold(heldHost, heldPort, m_selfSigned1.certificate);
    // NoneHeld is the answer for a stranger and differs from Changed: the first allows a first
    // contact, the second means refusal.
    QCOMPARE(CertificatePins::check(askedHost, askedPort, m_selfSigned1.certificate),
             same ? CertificatePins::Verdict::Matches : CertificatePins::Verdict::NoneHeld);
    QCOMPARE(CertificatePins::check(heldHost, heldPort, m_selfSigned2.certificate),
             CertificatePins::Verdict::Changed);
    // A null certificate counts as a changed one. A peer that shows none cannot pass for the
    // device whose certificate is held.
    QCOMPARE(CertificatePins::check(heldHost, heldPort, QSslCertificate()),
             CertificatePins::Verdict::Changed);
    CertificatePins::clearPin(askedHost, askedPort);
    // Clearing under the asked spelling removes the pin only if both name the same device. In the
    // last two rows the held pin must survive the clearing of its neighbour.
    QCOMPARE(CertificatePins::pin(heldHost, heldPort).isEmpty(), same);
}

QTEST_MAIN(tst_httpObj)
#include "tst_httpobj.moc"
