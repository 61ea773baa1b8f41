// The P2P companion (KTP2PServer) against devsim on loopback: "/Check" finds a
// device by address and web port or by P2P id, relays an SDK login to an id,
// answers 404 for what it cannot find, takes scripted answers, and holds out
// against requests no client sends.
#include "support/companionprocess.h"
#include "support/devsimprocess.h"
#include "support/sdksearchini.h"

#include "../devsim/statusrecorder.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "Relay2024!";
const char kCameraId[] = "ZLVO12345678";
const int kWaitMs = TestTimeScale::ms(60000);

// What is left of a reply once it has been read. A request that timed out and one that failed
// without an HTTP answer both give status 0, and a body that is no JSON object gives an empty one.
struct Answer
{
    int status = 0; // 0: no answer
    QJsonObject body;
};

} // namespace

class tst_P2PCompanion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void checkFindsTheDevice_data();
    void checkFindsTheDevice();
    void idRelayCarriesAnSdkLogin();
    void scriptedAnswers_data();
    void scriptedAnswers();
    void delayedAnswerHoldsNoOtherBack();
    void requestsNoClientSends_data();
    void requestsNoClientSends();

private:
    QNetworkReply *post(const QString &path, const QJsonObject &body);
    Answer postAndWait(const QString &path, const QJsonObject &body);
    static QJsonObject checkBody(const QString &key, int webPort, const QString &type);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    CompanionProcess m_companion;
    QNetworkAccessManager m_network;
};

void tst_P2PCompanion::initTestCase()
{
    // The library is used directly by the relay test, for its logins, and is released again in
    // cleanupTestCase.
    QCOMPARE(KTNetInit(), 0);
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    // Discovery port 0 leaves the choice to the system, so the real port is asked for below. The
    // channel counts differ, 1 and 4, so a login can tell which device it reached.
    const QJsonObject config{
        {"discovery_port", 0},
        // The camera answers no LAN search: a check finds it all the same.
        {"devices", QJsonArray{QJsonObject{{"id", "cam"}, {"class", "ipc"}, {"channels", 1}, {"sdk_discovery", false},
                                           {"p2p_id", kCameraId}, {"users", users}},
                               QJsonObject{{"id", "nvr"}, {"class", "nvr"}, {"channels", 4},
                                           {"http_port", -1}, {"users", users}}}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    const int discovery = m_devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(discovery > 0);
    // The search time only bounds how long a device that is not there is
    // looked for; a device that is there is answered at once.
    QVERIFY(pointSdkSearchAt(m_dir.path(), quint16(discovery), qMin(TestTimeScale::ms(8000), 60000)));
    // Started last: it gets the KTNet.ini of the directory set up just above, which needs the
    // discovery port of the running simulator.
    QVERIFY(m_companion.start(m_dir.filePath("KTNet.ini")));
}

void tst_P2PCompanion::cleanupTestCase()
{
    // The reverse of the start: the companion goes before the devices it serves.
    m_companion.stop();
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_P2PCompanion::init()
{
    // Qt Test calls init() before each test function and each data row, so an empty script here
    // keeps one row's scripted answers out of the next.
    QVERIFY(m_companion.setScript(QJsonObject()));
}

QJsonObject tst_P2PCompanion::checkBody(const QString &key, int webPort, const QString &type)
{
    QJsonObject body{{"ip or id", key}, {"web port", webPort}};
    // An empty type leaves the key out altogether instead of sending an empty text, which is what
    // the row without a type depends on.
    if (!type.isEmpty())
        body.insert("p2p type", type);
    return body;
}

QNetworkReply *tst_P2PCompanion::post(const QString &path, const QJsonObject &body)
{
    QNetworkRequest request{QUrl(m_companion.url(path))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The caller owns the reply and has to call deleteLater() on it. The reply is returned before
    // anything has arrived.
    return m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

Answer tst_P2PCompanion::postAndWait(const QString &path, const QJsonObject &body)
{
    QNetworkReply *reply = post(path, body);
    Answer answer;
    // Waiting runs the event loop, without which the network reply would make no progress. On a
    // time-out the request is aborted and the answer keeps its status 0.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, kWaitMs)) {
        reply->abort();
        reply->deleteLater();
        return answer;
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

void tst_P2PCompanion::checkFindsTheDevice_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("portOf"); // "<device>/web" or "<device>/sdk": the web port sent
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answerOf"); // the device whose SDK port is answered; "" none
    QTest::newRow("address and web port") << "127.0.0.1" << "cam/web" << "ip" << 200 << "cam";
    QTest::newRow("address without a type") << "127.0.0.1" << "cam/web" << "" << 200 << "cam";
    // The field meant for the web port carries the recorder's SDK port here, and the device must
    // be found all the same.
    QTest::newRow("device added at its SDK port") << "127.0.0.1" << "nvr/sdk" << "ip" << 200 << "nvr";
    QTest::newRow("no device at that web port") << "127.0.0.1" << "none" << "ip" << 404 << "";
    QTest::newRow("a name is not looked up") << "camera.invalid" << "cam/web" << "ddns" << 404 << "";
    QTest::newRow("unknown P2P id") << "ZLVO00000000" << "cam/web" << "tutk" << 404 << "";
}

void tst_P2PCompanion::checkFindsTheDevice()
{
    QFETCH(QString, key);
    QFETCH(QString, portOf);
    QFETCH(QString, type);
    QFETCH(int, status);
    QFETCH(QString, answerOf);
    int webPort = 1; // a port no device has
    if (portOf != "none") {
        // "nvr/sdk" gives device "nvr" and, as it does not end in "/web", that device's SDK port.
        const QString device = portOf.section('/', 0, 0);
        webPort = portOf.endsWith("/web") ? m_devsim.httpPort(device) : m_devsim.devicePort(device);
    }
    const Answer answer = postAndWait("/Check", checkBody(key, webPort, type));
    QCOMPARE(answer.status, status);
    // Without a device the answer must leave the port out entirely; a port of 0 would fail here
    // too.
    if (answerOf.isEmpty())
        QVERIFY(!answer.body.contains("media_port"));
    else
        QCOMPARE(answer.body.value("media_port").toInt(), m_devsim.devicePort(answerOf));
}

// A P2P id is answered with a relay on 127.0.0.1 that carries a whole SDK
// login to the device; a second check reuses it; "/Stop" for the id ends it,
// "/Stop" without one leaves a relay in use alone.
void tst_P2PCompanion::idRelayCarriesAnSdkLogin()
{
    const Answer first = postAndWait("/Check", checkBody(kCameraId, m_devsim.httpPort("cam"), "tutk"));
    QCOMPARE(first.status, 200);
    const int relayPort = first.body.value("media_port").toInt();
    QVERIFY(relayPort > 0);
    // An answer with the camera's own port would also allow a login, but past the relay, and the
    // rest of the test would then prove nothing.
    QVERIFY(relayPort != m_devsim.devicePort("cam"));
    // The web port sent is 0 this time, so the id alone has to lead to the same relay.
    QCOMPARE(postAndWait("/Check", checkBody(kCameraId, 0, "tutk")).body.value("media_port").toInt(), relayPort);

    StatusRecorder recorder;
    ConnectionStartRecord start = loginRecord(relayPort, "admin", kPassword, &recorder);
    // The record is built for the relay's port and then gets the id in place of an address, so
    // this login names the device by its id.
    start.Address = kCameraId;
    start.P2PType = 2;
    KTNetHandle handle = KTNetConnectionStartV1(&start);
    QVERIFY(handle != 0);
    recorder.endsWithRecorder(handle);
    QCOMPARE(recorder.waitForOutcome(kWaitMs), int(KTNET_STATUS_LOGIN_OK));
    DeviceInfoRecord info{};
    QVERIFY(KTNetGetDevInfo(handle, &info) != 0);
    // The camera has 1 channel and the recorder 4, so this shows that the relay leads to the right
    // device.
    QCOMPARE(int(info.ChannelNum), 1);
    // Asks the simulator how many logins the camera holds right now. It is a function because the
    // waits below must ask again each time.
    const auto logins = [this] {
        return m_devsim.control({{"cmd", "sessions"}, {"device", "cam"}}).value("logins").toInt();
    };
    QTRY_COMPARE_WITH_TIMEOUT(logins(), 1, kWaitMs);

    // The client's closing "/Stop" keeps the relay of the logged-in device:
    // a further connection through it still logs in.
    QCOMPARE(postAndWait("/Stop", QJsonObject()).status, 200);
    StatusRecorder second;
    KTNetHandle secondHandle = startLoginAndWait(relayPort, "admin", kPassword, second, kWaitMs);
    QVERIFY(secondHandle != 0);
    QTRY_COMPARE_WITH_TIMEOUT(logins(), 2, kWaitMs);
    // Closes the second connection, so the first is the only one the test still holds when the
    // relay is ended.
    KTNetConnectionStop(&secondHandle);

    // Stopping the id's relay ends the connections through it.
    const Answer stopped = postAndWait("/Stop", QJsonObject{{"ip or id", kCameraId}});
    QCOMPARE(stopped.status, 200);
    // Two checks were made for the id but they shared one relay, so one is stopped.
    QCOMPARE(stopped.body.value("stopped").toInt(), 1);
    // The first handle has not been stopped yet; its login can only have ended because the relay
    // did.
    QTRY_COMPARE_WITH_TIMEOUT(logins(), 0, kWaitMs);
    KTNetConnectionStop(&handle);
}

void tst_P2PCompanion::scriptedAnswers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("mediaPort"); // -1: no "media_port" in the answer
    // The camera is there and its id is known, so a 503 can only come from the script.
    QTest::newRow("a known id refused") << kCameraId << "tutk" << QJsonObject{{"status", 503}} << 503 << -1;
    // The reverse case: no device has this id, and the port is handed on just as scripted.
    QTest::newRow("an unknown id found") << "ZLVO99999999" << "tutk"
                                         << QJsonObject{{"status", 200}, {"media_port", 40123}} << 200 << 40123;
    QTest::newRow("a port alone means found") << "127.0.0.1" << "ip" << QJsonObject{{"media_port", 40124}} << 200
                                              << 40124;
    // Status 999 makes the script entry count for nothing, so the normal search runs and answers
    // 404 for the unknown id.
    QTest::newRow("a status out of range is not scripted")
        << "ZLVO00000000" << "tutk" << QJsonObject{{"status", 999}} << 404 << -1;
}

void tst_P2PCompanion::scriptedAnswers()
{
    QFETCH(QString, key);
    QFETCH(QString, type);
    QFETCH(QJsonObject, script);
    QFETCH(int, status);
    QFETCH(int, mediaPort);
    // The script is keyed by the text sent as "ip or id", so it applies to this row's key alone.
    QVERIFY(m_companion.setScript(QJsonObject{{key, script}}));
    const Answer answer = postAndWait("/Check", checkBody(key, m_devsim.httpPort("cam"), type));
    QCOMPARE(answer.status, status);
    // A missing port reads as -1, the value the rows use for "none", so one comparison covers both
    // cases.
    QCOMPARE(answer.body.value("media_port").toInt(-1), mediaPort);
}

// A check held back by its script keeps no other check waiting.
void tst_P2PCompanion::delayedAnswerHoldsNoOtherBack()
{
    // Ten minutes against a usual wait of one, so the held check cannot finish by itself during
    // the test.
    QVERIFY(m_companion.setScript(QJsonObject{{kCameraId, QJsonObject{{"delay_ms", 600000}}}}));
    QNetworkReply *held = post("/Check", checkBody(kCameraId, 0, "tutk"));
    const Answer other = postAndWait("/Check", checkBody("127.0.0.1", m_devsim.httpPort("cam"), "ip"));
    QCOMPARE(other.status, 200);
    QCOMPARE(other.body.value("media_port").toInt(), m_devsim.devicePort("cam"));
    // Still unfinished after the other check was answered: the two really ran side by side and not
    // one after the other.
    QVERIFY(!held->isFinished());
    // Closes the connection while the companion still owes it an answer.
    held->abort();
    held->deleteLater();
    // The companion goes on serving after the client gave up.
    QCOMPARE(postAndWait("/Check", checkBody("127.0.0.1", m_devsim.devicePort("nvr"), "ip")).status, 200);
}

void tst_P2PCompanion::requestsNoClientSends_data()
{
    // Raw bytes, since QNetworkAccessManager would not send requests as broken as these.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray body = R"({"ip or id":"127.0.0.1","web port":1})";
    QTest::newRow("GET") << QByteArray("GET /Check HTTP/1.1\r\nContent-Length: 0\r\n\r\n") << 405;
    QTest::newRow("unknown path") << QByteArray("POST /Other HTTP/1.1\r\nContent-Length: 0\r\n\r\n") << 404;
    QTest::newRow("no id") << QByteArray("POST /Check HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}") << 400;
    // "[1]" is valid JSON but an array, not the object with named fields that a check needs. The
    // length of 3 is right, so only the content can be refused.
    QTest::newRow("body not JSON") << QByteArray("POST /Check HTTP/1.1\r\nContent-Length: 3\r\n\r\n[1]") << 400;
    QTest::newRow("negative length") << QByteArray("POST /Check HTTP/1.1\r\nContent-Length: -5\r\n\r\n") << 400;
    // Announces 99999999 bytes and sends a few dozen. The refusal must follow from the announced
    // length, as waiting for the rest would run into the time-out.
    QTest::newRow("body too long")
        << QByteArray("POST /Check HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n") + body << 400;
    // 20000 bytes without the blank line that ends a header: the companion has to give up on its
    // own and answer, although the header is never completed.
    QTest::newRow("header without end") << QByteArray(20000, 'x') << 400;
    QTest::newRow("request line alone") << QByteArray("POST\r\n\r\n") << 400;
}

void tst_P2PCompanion::requestsNoClientSends()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_companion.port());
    QVERIFY(socket.waitForConnected(kWaitMs));
    socket.write(request);
    QByteArray reply;
    // The comma expression first appends what has arrived and then looks for the end of the
    // header, so a reply that comes in pieces is put together over several rounds.
    QTRY_VERIFY_WITH_TIMEOUT((reply += socket.readAll(), reply.contains("\r\n\r\n")), kWaitMs);
    // The space after the number makes sure the whole status code is compared. On failure the
    // first 60 bytes of the reply are shown.
    QVERIFY2(reply.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), reply.left(60).constData());
    // A right answer is not enough: the process must also have survived the request.
    QVERIFY(m_companion.isRunning());
}

// Provides the application object and event loop that the network classes need.
QTEST_MAIN(tst_P2PCompanion)
#include "tst_p2pcompanion.moc"
