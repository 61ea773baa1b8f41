// The simulator under clients that try to stall it: oversized and late
// logins, too many connections, unknown messages, floods of pictures, device
// messages that a client never reads, slow and doubled HTTP headers, floods of
// web-login challenges and sessions. Each hostile client may hurt only itself.
#include "httpconnection.h"
#include "protocolclient.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QElapsedTimer>
#include <QSet>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const char kPassword[] = "Hostile2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
// The login deadline of the device a client logs in to before waiting beyond
// it: far longer than a login takes, so the login never races the deadline.
constexpr int kPatientLoginDeadlineMs = 2000;

QString proof(const QString &password, const QString &challengeHex)
{
    return QString::fromStdString(
        devsim::loginResponse(password.toStdString(), devsim::fromHex(challengeHex.toStdString())));
}

QByteArray loginBody(const QString &user, const QString &challengeHex = QString(), const QString &response = QString())
{
    QJsonObject data{{"username", user}};
    if (!response.isEmpty()) {
        data.insert("challenge", challengeHex);
        data.insert("response", response);
    }
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

QString challengeOn(HttpConnection &connection, const QString &user)
{
    return connection.post("/API/Web/Login", loginBody(user)).json().value("data").toObject().value("challenge").toString();
}

// A web login on the connection; returns the session's headers, empty when refused.
QByteArray webLogin(HttpConnection &connection, const QString &user)
{
    const QString challenge = challengeOn(connection, user);
    const HttpConnection::Reply reply =
        connection.post("/API/Web/Login", loginBody(user, challenge, proof(kPassword, challenge)));
    if (reply.status != 200)
        return {};
    const QByteArray cookie = reply.header("Set-Cookie");
    return "X-csrftoken: " + reply.header("X-csrftoken") + "\r\nCookie: " + cookie.left(cookie.indexOf(';')) + "\r\n";
}

} // namespace

class tst_DevsimHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void preLoginFramesAreCappedToALogin_data();
    void preLoginFramesAreCappedToALogin();
    void loginMustComeInTime_data();
    void loginMustComeInTime();
    void connectionsPerDeviceAreLimited_data();
    void connectionsPerDeviceAreLimited();
    void unknownMessageGetsAnErrorFrame_data();
    void unknownMessageGetsAnErrorFrame();
    void pictureFloodStallsNoOtherClient();
    void everyPictureArrivesForASlowReader();
    void clientThatReadsNothingMissesMessages();
    void twoContentLengthsAreRefused_data();
    void twoContentLengthsAreRefused();
    void challengeFloodLeavesOtherLoginsAlone();
    void oneAccountCannotEndAnothersSession();
    void slowHeadersAreReadPieceByPiece();

private:
    DevsimProcess m_devsim;
};

void tst_DevsimHostile::initTestCase()
{
    const QJsonArray users{DevsimProcess::user("admin", kPassword), DevsimProcess::user("operator", kPassword)};
    // A short login deadline, so the late-login cases need not wait long.
    const QJsonObject cam{{"id", "cam"}, {"class", "ipc"}, {"channels", 2}, {"login_timeout_ms", 400},
                          {"users", users}};
    const QJsonObject patient{{"id", "patient"}, {"class", "ipc"}, {"channels", 2},
                              {"login_timeout_ms", TestTimeScale::ms(kPatientLoginDeadlineMs)}, {"users", users}};
    const QJsonObject crowded{{"id", "crowded"}, {"class", "ipc"}, {"connection_limit", 6},
                              {"login_timeout_ms", 20000}, {"users", users}};
    const QJsonObject other{{"id", "other"}, {"class", "nvr"}, {"channels", 4}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam, patient, crowded, other}}}),
             qPrintable(m_devsim.errorText()));
}

void tst_DevsimHostile::preLoginFramesAreCappedToALogin_data()
{
    QTest::addColumn<quint32>("length");
    QTest::newRow("a login frame just above 4 KiB") << quint32(4097);
    QTest::newRow("a megabyte before login") << quint32(1024 * 1024);
    QTest::newRow("the protocol's 4 MiB before login") << quint32(4 * 1024 * 1024);
}

void tst_DevsimHostile::preLoginFramesAreCappedToALogin()
{
    QFETCH(quint32, length);
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("other")));
    devsim::Frame frame;
    QVERIFY(client.readFrame(frame));
    // Only the header: the device must not wait for the payload.
    client.sendRaw(QByteArray::fromStdString(devsim::encodeFrame(devsim::MsgLogin, devsim::FrameJson, 1, std::string()))
                       .left(12)
                   + QByteArray(reinterpret_cast<const char *>(&length), 4));
    QVERIFY(client.waitClosed(kWaitMs));
}

void tst_DevsimHostile::loginMustComeInTime_data()
{
    QTest::addColumn<int>("behaviour"); // 0 silent, 1 trickles a login, 2 logs in
    QTest::newRow("silent client is closed") << 0;
    QTest::newRow("client trickling a login byte by byte is closed") << 1;
    QTest::newRow("logged-in client stays") << 2;
}

void tst_DevsimHostile::loginMustComeInTime()
{
    QFETCH(int, behaviour);
    ProtocolClient client;
    if (behaviour == 2) {
        QElapsedTimer sinceConnect;
        sinceConnect.start();
        QVERIFY(client.connectTo(m_devsim.devicePort("patient")));
        QCOMPARE(client.login("admin", kPassword).value("status").toInt(), 101);
        const int deadline = TestTimeScale::ms(kPatientLoginDeadlineMs);
        QTest::qWait(int(qMax<qint64>(0, deadline - sinceConnect.elapsed())) + 500); // beyond the login deadline
        client.send(devsim::MsgPing, 0, 9, QByteArray());
        devsim::Frame frame;
        QVERIFY(client.readFrame(frame));
        QCOMPARE(int(frame.type), int(devsim::MsgPong));
        return;
    }
    QVERIFY(client.connectTo(m_devsim.devicePort("cam")));
    devsim::Frame frame;
    QVERIFY(client.readFrame(frame));
    if (behaviour == 0) {
        QVERIFY(client.waitClosed(kWaitMs));
        return;
    }
    const QByteArray login = QByteArray::fromStdString(devsim::encodeFrame(
        devsim::MsgLogin, devsim::FrameJson, 1, std::string(R"({"user":"admin","response":")") + std::string(64, 'a') + "\"}"));
    bool closed = false;
    for (int i = 0; i < login.size() - 1 && !closed; ++i) {
        client.sendRaw(login.mid(i, 1));
        closed = client.waitClosed(50);
    }
    QVERIFY2(closed, "a byte now and then does not keep a connection without login open");
}

void tst_DevsimHostile::connectionsPerDeviceAreLimited_data()
{
    QTest::addColumn<bool>("http");
    QTest::newRow("SDK port") << false;
    QTest::newRow("HTTP port") << true;
}

void tst_DevsimHostile::connectionsPerDeviceAreLimited()
{
    QFETCH(bool, http);
    const int port = http ? m_devsim.httpPort("crowded") : m_devsim.devicePort("crowded");
    std::vector<std::unique_ptr<HttpConnection>> webs;
    std::vector<std::unique_ptr<ProtocolClient>> clients;
    // Opens one more connection; true when the device serves it (the
    // challenge, or an HTTP answer).
    auto openOneMore = [&](int timeoutMs) {
        if (http) {
            webs.emplace_back(new HttpConnection);
            return webs.back()->open(port)
                && webs.back()->post("/API/Web/Login", loginBody("admin"), {}, timeoutMs).status == 401;
        }
        clients.emplace_back(new ProtocolClient);
        devsim::Frame frame;
        return clients.back()->connectTo(port) && clients.back()->readFrame(frame, timeoutMs)
            && frame.type == devsim::MsgChallenge;
    };
    for (int i = 0; i < 6; ++i)
        QVERIFY(openOneMore(kWaitMs));
    QVERIFY2(!openOneMore(1500), "the seventh connection is closed unserved");
    if (!http)
        QVERIFY(clients.back()->waitClosed(kWaitMs));
    // The six stay served; a place that comes free is taken again.
    if (http) {
        QCOMPARE(webs.front()->post("/API/Web/Login", loginBody("admin")).status, 401);
        webs.front()->socket().abort();
    } else {
        QCOMPARE(clients.front()->socket().state(), QAbstractSocket::ConnectedState);
        clients.front()->socket().abort();
    }
    // (Not QTRY: each try opens a connection of its own.)
    bool servedAgain = false;
    for (int i = 0; i < 50 && !servedAgain; ++i) {
        servedAgain = openOneMore(1000);
        if (!servedAgain)
            QTest::qWait(100);
    }
    QVERIFY(servedAgain);
}

void tst_DevsimHostile::unknownMessageGetsAnErrorFrame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("replyType");
    QTest::newRow("unknown request type") << 0x1234 << 0x1235;
    QTest::newRow("the last type, whose reply type would wrap to 0") << 0xffff << 0xffff;
    QTest::newRow("a reply type sent as a request") << int(devsim::MsgPong) << int(devsim::MsgPong) + 1;
}

void tst_DevsimHostile::unknownMessageGetsAnErrorFrame()
{
    QFETCH(int, type);
    QFETCH(int, replyType);
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("other")));
    QCOMPARE(client.login("admin", kPassword).value("status").toInt(), 101);
    client.send(quint16(type), 0, 77, QByteArray("?"));
    devsim::Frame frame;
    // The decoder refuses anything the protocol does not allow.
    QVERIFY(client.readFrame(frame));
    QCOMPARE(int(frame.type), replyType);
    QCOMPARE(frame.requestId, 77u);
    QVERIFY(frame.isError() && frame.isJson());
    QVERIFY(!QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object().value("reason").toString().isEmpty());
    client.send(devsim::MsgPing, 0, 78, QByteArray());
    QVERIFY(client.readFrame(frame));
    QCOMPARE(int(frame.type), int(devsim::MsgPong));
}

void tst_DevsimHostile::pictureFloodStallsNoOtherClient()
{
    ProtocolClient flooder;
    QVERIFY(flooder.connectTo(m_devsim.devicePort("other")));
    QCOMPARE(flooder.login("admin", kPassword).value("status").toInt(), 101);
    // Thousands of pictures asked for at once, none of them read.
    QByteArray flood;
    for (quint32 id = 1; id <= 12000; ++id)
        flood += QByteArray::fromStdString(devsim::encodeFrame(devsim::MsgCapture, devsim::FrameJson, id, R"({"channel":1})"));
    flooder.sendRaw(flood);

    // Another client of the same device and the control port are served at once.
    ProtocolClient bystander;
    QVERIFY(bystander.connectTo(m_devsim.devicePort("other")));
    QCOMPARE(bystander.login("operator", kPassword).value("status").toInt(), 101);
    bystander.send(devsim::MsgPing, 0, 5, QByteArray());
    devsim::Frame frame;
    QVERIFY2(bystander.readFrame(frame, kWaitMs), "the device answers others while one client floods it");
    QCOMPARE(int(frame.type), int(devsim::MsgPong));
    QVERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", "cam"}}, kWaitMs).value("ok").toBool());
    bystander.send(devsim::MsgCapture, devsim::FrameJson, 6, R"({"channel":0})");
    QVERIFY(bystander.readFrame(frame, kWaitMs));
    QCOMPARE(int(frame.type), int(devsim::MsgCaptureReply));
    QVERIFY(frame.payload.size() > 1000);
}

void tst_DevsimHostile::everyPictureArrivesForASlowReader()
{
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("patient")));
    QCOMPARE(client.login("admin", kPassword).value("status").toInt(), 101);
    QByteArray requests;
    for (quint32 id = 1; id <= 12; ++id)
        requests += QByteArray::fromStdString(devsim::encodeFrame(devsim::MsgCapture, devsim::FrameJson, id,
                                                                  id == 5 ? R"({"channel":9})" : R"({"channel":1})"));
    client.sendRaw(requests);
    QSet<quint32> pictures;
    int refused = 0;
    devsim::Frame frame;
    for (int i = 0; i < 12; ++i) {
        QVERIFY(client.readFrame(frame, 10000));
        QCOMPARE(int(frame.type), int(devsim::MsgCaptureReply));
        if (frame.isError()) {
            QCOMPARE(frame.requestId, 5u);
            ++refused;
            continue;
        }
        QVERIFY(QByteArray::fromStdString(frame.payload).startsWith("\xff\xd8"));
        pictures.insert(frame.requestId);
    }
    QCOMPARE(refused, 1);
    QCOMPARE(pictures.size(), 11);
}

void tst_DevsimHostile::clientThatReadsNothingMissesMessages()
{
    ProtocolClient silent;
    QVERIFY(silent.connectTo(m_devsim.devicePort("other")));
    QCOMPARE(silent.login("admin", kPassword).value("status").toInt(), 101);
    QTRY_COMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", "other"}}).value("logins").toInt(), 1);
    // Megabyte messages until the device stops queueing them for a client
    // that takes none; far fewer than these fit into the socket buffers.
    const QByteArray big(1024 * 1024, 'm');
    int pushes = 0;
    while (pushes < 64 && m_devsim.pushMessage("other", 287, big) == 1)
        ++pushes;
    QVERIFY2(pushes < 64, "the device queues messages without end");

    // A client that reads gets what the silent one misses.
    ProtocolClient reader;
    QVERIFY(reader.connectTo(m_devsim.devicePort("other")));
    QCOMPARE(reader.login("operator", kPassword).value("status").toInt(), 101);
    QTRY_COMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", "other"}}).value("logins").toInt(), 2);
    QCOMPARE(m_devsim.pushMessage("other", 7, QByteArray("x")), 1);
    quint16 code = 0;
    QByteArray bytes;
    QVERIFY(reader.readDeviceMessage(code, bytes, kWaitMs));
    QCOMPARE(int(code), 7);

    // Once the silent client reads again, messages reach it again.
    bool reached = false;
    QElapsedTimer clock;
    clock.start();
    while (!reached && !clock.hasExpired(20000)) {
        m_devsim.pushMessage("other", 8, QByteArray("y"));
        while (silent.readDeviceMessage(code, bytes, 200)) {
            if (code == 8) {
                reached = true;
                break;
            }
        }
    }
    QVERIFY(reached);
}

void tst_DevsimHostile::twoContentLengthsAreRefused_data()
{
    QTest::addColumn<QByteArray>("lengths");
    QTest::newRow("the same length twice") << QByteArray("Content-Length: 2\r\nContent-Length: 2\r\n");
    QTest::newRow("two different lengths") << QByteArray("Content-Length: 2\r\ncontent-length: 40\r\n");
}

void tst_DevsimHostile::twoContentLengthsAreRefused()
{
    QFETCH(QByteArray, lengths);
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("other")));
    connection.sendRaw("POST /API/Web/Login HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lengths + "\r\n{}");
    QCOMPARE(connection.readReply().status, 400);
    QTRY_VERIFY_WITH_TIMEOUT(!connection.isOpen() || (connection.socket().waitForDisconnected(50), false), kWaitMs);
}

void tst_DevsimHostile::challengeFloodLeavesOtherLoginsAlone()
{
    HttpConnection mine;
    QVERIFY(mine.open(m_devsim.httpPort("other")));
    const QString challenge = challengeOn(mine, "admin");
    QCOMPARE(challenge.size(), 64);
    HttpConnection flooder;
    QVERIFY(flooder.open(m_devsim.httpPort("other")));
    for (int i = 0; i < 100; ++i)
        QCOMPARE(flooder.post("/API/Web/Login", loginBody("operator")).status, 401);
    const HttpConnection::Reply reply =
        mine.post("/API/Web/Login", loginBody("admin", challenge, proof(kPassword, challenge)));
    QCOMPARE(reply.status, 200);
}

void tst_DevsimHostile::oneAccountCannotEndAnothersSession()
{
    HttpConnection admin;
    QVERIFY(admin.open(m_devsim.httpPort("other")));
    const QByteArray adminSession = webLogin(admin, "admin");
    QVERIFY(!adminSession.isEmpty());

    HttpConnection operatorConnection;
    QVERIFY(operatorConnection.open(m_devsim.httpPort("other")));
    QByteArray firstOperatorSession;
    QByteArray lastOperatorSession;
    for (int i = 0; i < 260; ++i) {
        lastOperatorSession = webLogin(operatorConnection, "operator");
        QVERIFY(!lastOperatorSession.isEmpty());
        if (i == 0)
            firstOperatorSession = lastOperatorSession;
    }
    QCOMPARE(admin.post("/API/SystemInfo/Base/Get", "{}", adminSession).status, 200);
    QCOMPARE(operatorConnection.post("/API/SystemInfo/Base/Get", "{}", lastOperatorSession).status, 200);
    // The account crowded out only its own oldest logins.
    QCOMPARE(operatorConnection.post("/API/SystemInfo/Base/Get", "{}", firstOperatorSession).status, 401);
    // The table did not grow with every login.
    QVERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", "other"}}).value("web_sessions").toInt() < 40);
}

void tst_DevsimHostile::slowHeadersAreReadPieceByPiece()
{
    // Twenty clients send long header blocks a few bytes at a time, the
    // blank line itself cut in two; each is answered once its block is whole.
    const QByteArray request = "POST /API/SystemInfo/Base/Get HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: "
        + QByteArray(12000, 'f') + "\r\nContent-Length: 2\r\n\r\n{}";
    std::vector<std::unique_ptr<HttpConnection>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.emplace_back(new HttpConnection);
        QVERIFY(slow.back()->open(m_devsim.httpPort("other")));
    }
    const int piece = 64;
    for (int at = 0; at < request.size(); at += piece) {
        for (auto &connection : slow)
            connection->sendRaw(request.mid(at, piece));
        if (at == 6400) {
            // Meanwhile a whole request of another client is answered.
            HttpConnection bystander;
            QVERIFY(bystander.open(m_devsim.httpPort("other")));
            QCOMPARE(bystander.post("/API/Web/Login", loginBody("admin")).status, 401);
        }
    }
    for (auto &connection : slow)
        QCOMPARE(connection->readReply(kWaitMs).status, 401); // no session, but read whole
    // Two requests in one write, the second cut at its blank line.
    HttpConnection pipelined;
    QVERIFY(pipelined.open(m_devsim.httpPort("other")));
    const QByteArray two = HttpConnection::postText("/API/Web/Login", loginBody("admin"))
        + HttpConnection::postText("/API/Nothing", "{}");
    const int cut = two.lastIndexOf("\r\n\r\n") + 2;
    pipelined.sendRaw(two.left(cut));
    QTest::qWait(100);
    pipelined.sendRaw(two.mid(cut));
    QCOMPARE(pipelined.readReply().status, 401);
    QCOMPARE(pipelined.readReply().status, 401);
}

QTEST_GUILESS_MAIN(tst_DevsimHostile)
#include "tst_devsimhostile.moc"
