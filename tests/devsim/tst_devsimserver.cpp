// The simulator's own ports under hostile clients: bad frames close only the
// connection that sent them; the HTTP side hands out sessions only for a
// keyed login and checks them on every "/API/" request.
#include "httpconnection.h"
#include "support/testtimescale.h"

#include "support/devsimprocess.h"

#include <frame.h>
#include <keyedlogin.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Both configured accounts and the good proofs use this text. webLoginHandsOutASession also
// searches the raw reply body for it, so it has to be a string that no other field of a login
// reply would contain.
const char kPassword[] = "Http2024!";

// Holds one parsed reply. The status stays 0 when the connection fails or no complete header block
// arrives, so a comparison with a real HTTP status then fails without a separate error flag.
struct HttpReply
{
    int status = 0;
    QByteArray headers;
    QByteArray body;

    // Compares names without regard to case, and the first match wins. Only the first colon splits
    // a line, so a value may hold further colons. trimmed() removes the carriage return that
    // splitting at the newline leaves behind: "X-Csrftoken: abc\r" yields "abc". The status line
    // is skipped as long as it has no colon, and a header that is absent gives an empty array.
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : headers.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    // A body that is not a JSON object gives an empty object, so lookups on it yield default
    // values and the caller's comparison fails.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Sends the bytes exactly as given, malformed ones included, and reads until the server closes or
// 5 seconds pass without new data. Whatever has arrived by then is still parsed, so a server that
// answers but keeps the connection open costs time and does not lose the reply.
HttpReply httpRequest(int port, const QByteArray &raw)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    HttpReply reply;
    if (!socket.waitForConnected(5000))
        return reply;
    socket.write(raw);
    QByteArray all;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        all += socket.readAll();
    // Picks up bytes still buffered when the loop ended because the socket had already left the
    // connected state.
    all += socket.readAll();
    const int end = all.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    reply.headers = all.left(end);
    reply.body = all.mid(end + 4);
    // Takes the second word of the status line: "HTTP/1.1 401 Unauthorized" gives 401. If there is
    // no space at all, value(1) is empty and the status becomes 0.
    reply.status = reply.headers.split(' ').value(1).toInt();
    return reply;
}

// Each extra header must bring its own line end, because the blank line that ends the header block
// follows directly. "Connection: close" asks the server to hang up after the reply, which ends the
// read loop of httpRequest without its 5-second wait.
HttpReply post(int port, const QByteArray &path, const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return httpRequest(port, "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                 "Content-Type: application/json\r\nContent-Length: "
                           + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
}

QByteArray loginBody(const QString &user, const QString &challengeHex, const QString &response)
{
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"username", user},
                                                          {"challenge", challengeHex},
                                                          {"response", response}}}})
        .toJson(QJsonDocument::Compact);
}

// A web-login challenge, good on the connection that asked for it.
QString challengeFrom(HttpConnection &connection)
{
    const HttpConnection::Reply first = connection.post("/API/Web/Login", R"({"data":{"username":"admin"}})");
    return first.json().value("data").toObject().value("challenge").toString();
}

// The challenge travels as hex text, but the response is computed over the decoded bytes: 64 hex
// digits become 32 bytes.
QString proof(const QString &password, const QString &challengeHex)
{
    return QString::fromStdString(
        devsim::loginResponse(password.toStdString(), devsim::fromHex(challengeHex.toStdString())));
}

} // namespace

// One simulator process serves all the tests. Qt Test runs the slots in the order they are
// declared, and apiRequestsNeedTheSession uses the token and cookie that webLoginHandsOutASession
// stores, so the login test has to stay ahead of it.
class tst_DevsimServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileBytesCloseOnlyThatConnection_data();
    void hostileBytesCloseOnlyThatConnection();
    void webLoginHandsOutASession();
    void webLoginRefusals_data();
    void webLoginRefusals();
    void apiRequestsNeedTheSession_data();
    void apiRequestsNeedTheSession();
    void oversizedHttpRequestsAreRefused_data();
    void oversizedHttpRequestsAreRefused();
    void controlRejectsUnknownCommands_data();
    void controlRejectsUnknownCommands();

private:
    DevsimProcess m_devsim;
    int m_http = 0;
    QByteArray m_token;
    // Just the "session=..." pair without its attributes, ready to be sent back in a Cookie
    // header.
    QByteArray m_cookie;
};

// A failed check here makes Qt Test skip the remaining tests. The second account is created with
// the extra flag because the "locked user" row expects a refusal even with the right password.
void tst_DevsimServer::initTestCase()
{
    const QJsonObject camera{{"id", "cam"},
                            {"class", "ipc"},
                            {"users", QJsonArray{DevsimProcess::user("admin", kPassword),
                                                 DevsimProcess::user("locked", kPassword, true)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{camera}}}), qPrintable(m_devsim.errorText()));
    m_http = m_devsim.httpPort("cam");
    QVERIFY(m_http > 0);
}

// A frame header is 16 bytes: the 4-byte magic, then fields of 2, 2, 4 and 4 bytes with the low
// byte first. The last field is the payload length; "03000000" is 3, the size of "{{{".
void tst_DevsimServer::hostileBytesCloseOnlyThatConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("clientCloses"); // the client hangs up after the bytes
    const QByteArray header = QByteArray("ZDV1");
    QTest::newRow("bad magic") << QByteArray("GET / HTTP/1.1\r\n\r\n") << false;
    // The length reads as 2147483647, yet no payload follows. The server has to close on the
    // strength of the header alone, since waiting for the payload would run the test into its
    // time-out.
    QTest::newRow("length beyond the limit") << header + QByteArray::fromHex("0200" "0100" "01000000" "ffffff7f")
                                             << false;
    // Length 0 makes the frame complete in its 16 bytes, so the close cannot be put down to a
    // payload still being awaited.
    QTest::newRow("request before login") << header + QByteArray::fromHex("1000" "0000" "01000000" "00000000")
                                          << false;
    QTest::newRow("login that is not JSON") << header + QByteArray::fromHex("0200" "0100" "01000000" "03000000") + "{{{"
                                            << false;
    // Only 6 of the 16 header bytes are sent. The server may rightly wait for the other 10, so
    // here the client hangs up and the test does not wait for a close from the server.
    QTest::newRow("header cut short, then gone") << header + QByteArray::fromHex("0200") << true;
}

void tst_DevsimServer::hostileBytesCloseOnlyThatConnection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, clientCloses);

    // Connected before the hostile bytes are sent, and not read until the end, so its greeting
    // also shows that this connection was served normally.
    QTcpSocket bystander;
    bystander.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_devsim.devicePort("cam")));
    QVERIFY(bystander.waitForConnected(5000));

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_devsim.devicePort("cam")));
    QVERIFY(socket.waitForConnected(5000));
    // The device speaks first: a challenge frame.
    QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() >= 16 || socket.waitForReadyRead(100), TestTimeScale::ms(60000));
    const QByteArray hello = socket.readAll();
    QVERIFY(hello.startsWith("ZDV1"));
    QCOMPARE(hello.mid(4, 2), QByteArray::fromHex("0100"));

    socket.write(bytes);
    socket.flush();
    if (clientCloses) {
        socket.disconnectFromHost();
    } else {
        // The comma expression is always false. Its wait gives the socket up to 100 ms to notice
        // the close, and the state test on the left decides at the next try.
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState
                                     || (socket.waitForDisconnected(100), false),
                                 TestTimeScale::ms(60000));
    }
    // The simulator lives on and the other connection was left alone.
    QVERIFY(m_devsim.control({{"cmd", "ports"}}).value("ok").toBool());
    QCOMPARE(bystander.state(), QAbstractSocket::ConnectedState);
    // The buffer is checked first because waitForReadyRead reports new data only; a greeting that
    // is already there would otherwise end in a time-out.
    QVERIFY(bystander.bytesAvailable() > 0 || bystander.waitForReadyRead(2000));
    QVERIFY(bystander.readAll().startsWith("ZDV1"));
}

// The login takes two posts on one connection: the first names the user and gets a challenge, the
// second returns the proof. The session that results is stored for apiRequestsNeedTheSession.
void tst_DevsimServer::webLoginHandsOutASession()
{
    HttpConnection connection;
    QVERIFY(connection.open(m_http));
    const HttpConnection::Reply first = connection.post("/API/Web/Login", R"({"data":{"username":"admin"}})");
    // This 401 is the expected first answer and carries the challenge in its body.
    QCOMPARE(first.status, 401);
    const QString challenge = first.json().value("data").toObject().value("challenge").toString();
    QCOMPARE(challenge.size(), 64);

    // The challenge belongs to the connection that asked for it.
    const HttpReply elsewhere =
        post(m_http, "/API/Web/Login", loginBody("admin", challenge, proof(kPassword, challenge)));
    // The proof is correct, so the other connection is the reason for the refusal. The login that
    // follows also shows that this attempt did not use up the challenge where it belongs.
    QCOMPARE(elsewhere.status, 401);

    const HttpConnection::Reply second =
        connection.post("/API/Web/Login", loginBody("admin", challenge, proof(kPassword, challenge)));
    QCOMPARE(second.status, 200);
    QCOMPARE(second.json().value("result").toString(), QString("success"));
    m_token = second.header("X-csrftoken");
    const QByteArray setCookie = second.header("Set-Cookie");
    QVERIFY(!m_token.isEmpty());
    QVERIFY(setCookie.startsWith("session="));
    QVERIFY(setCookie.contains("HttpOnly"));
    // Cuts the attributes off: "session=abc; HttpOnly" becomes "session=abc".
    m_cookie = setCookie.left(setCookie.indexOf(';'));
    QVERIFY2(!second.body.contains(kPassword), "the password never comes back");

    // The same challenge does not open a second session.
    const HttpConnection::Reply replay =
        connection.post("/API/Web/Login", loginBody("admin", challenge, proof(kPassword, challenge)));
    QCOMPARE(replay.status, 401);
}

// The HTTP status is 401 in each row; the reason is in the "status" field of the JSON body. A
// wrong password and an unknown user share 103, so the reply does not tell them apart.
void tst_DevsimServer::webLoginRefusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("deviceStatus");
    QTest::newRow("wrong password") << "admin" << "nope" << 103;
    QTest::newRow("unknown user") << "root" << kPassword << 103;
    QTest::newRow("locked user") << "locked" << kPassword << 110;
}

// challengeFrom asks in the name of "admin" whatever the row's user is, so the outcome depends on
// the user named in the second post.
void tst_DevsimServer::webLoginRefusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, deviceStatus);
    HttpConnection connection;
    QVERIFY(connection.open(m_http));
    const QString challenge = challengeFrom(connection);
    const HttpConnection::Reply reply =
        connection.post("/API/Web/Login", loginBody(user, challenge, proof(password, challenge)));
    QCOMPARE(reply.status, 401);
    QCOMPARE(reply.json().value("status").toInt(), deviceStatus);
    QVERIFY(reply.header("X-csrftoken").isEmpty());
    QVERIFY(reply.header("Set-Cookie").isEmpty());
}

void tst_DevsimServer::apiRequestsNeedTheSession_data()
{
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("neither token nor cookie") << false << false << QByteArray("/API/Some/Page") << 401;
    QTest::newRow("token without cookie") << true << false << QByteArray("/API/Some/Page") << 401;
    QTest::newRow("cookie without token") << false << true << QByteArray("/API/Some/Page") << 401;
    // A 404 in place of 401 shows that the session check was passed and the path lookup reached.
    // The query holds a space on purpose, which the test encodes before sending.
    QTest::newRow("both, path not served") << true << true << QByteArray("/API/Some/Page?2024-01-01 10:00:00") << 404;
    QTest::newRow("outside /API/") << true << true << QByteArray("/index.html") << 404;
}

void tst_DevsimServer::apiRequestsNeedTheSession()
{
    QFETCH(bool, withToken);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    // Happens when the login test failed early or when this test is run by itself.
    if (m_token.isEmpty())
        QSKIP("needs the session of webLoginHandsOutASession");
    QByteArray headers;
    if (withToken)
        headers += "X-csrftoken: " + m_token + "\r\n";
    if (withCookie)
        headers += "Cookie: " + m_cookie + "\r\n";
    // A raw space would split the request line into one word too many, so it is sent as "%20".
    QCOMPARE(post(m_http, path.replace(' ', "%20"), "{}", headers).status, status);
}

void tst_DevsimServer::oversizedHttpRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("headers beyond 16 KiB")
        << QByteArray("POST /API/Web/Login HTTP/1.1\r\nX-Filler: " + QByteArray(20000, 'a') + "\r\n\r\n") << 431;
    // Declares 2000000 bytes, above the 1048576 of 1 MiB, but sends a single one. The 413 must
    // therefore come from the declared length and not from counting received bytes.
    QTest::newRow("body beyond 1 MiB")
        << QByteArray("POST /API/Web/Login HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n{") << 413;
    QTest::newRow("chunked body") << QByteArray("POST /API/Web/Login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                  << 501;
    QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400;
}

void tst_DevsimServer::oversizedHttpRequestsAreRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QCOMPARE(httpRequest(m_http, request).status, status);
    QVERIFY(m_devsim.control({{"cmd", "ports"}}).value("ok").toBool());
}

void tst_DevsimServer::controlRejectsUnknownCommands_data()
{
    QTest::addColumn<QJsonObject>("command");
    QTest::newRow("unknown command") << QJsonObject{{"cmd", "explode"}, {"device", "cam"}};
    QTest::newRow("unknown device") << QJsonObject{{"cmd", "drop"}, {"device", "nothing"}};
    QTest::newRow("unknown user to lock") << QJsonObject{{"cmd", "lock"}, {"device", "cam"}, {"user", "ghost"}};
    QTest::newRow("negative delay") << QJsonObject{{"cmd", "delay"}, {"device", "cam"}, {"ms", -5}};
    QTest::newRow("a page the device lacks") << QJsonObject{{"cmd", "param"}, {"device", "cam"}, {"id", 4242}};
    QTest::newRow("a page id that is no number") << QJsonObject{{"cmd", "param"}, {"device", "cam"}, {"id", "570"}};
    QTest::newRow("a failure of result 1")
        << QJsonObject{{"cmd", "param-fail"}, {"device", "cam"}, {"id", 570}, {"result", 1}};
    QTest::newRow("a failure without a page") << QJsonObject{{"cmd", "param-fail"}, {"device", "cam"}, {"result", 0}};
    QTest::newRow("a negative JSON set delay")
        << QJsonObject{{"cmd", "param-json-delay"}, {"device", "cam"}, {"ms", -1}};
}

void tst_DevsimServer::controlRejectsUnknownCommands()
{
    QFETCH(QJsonObject, command);
    const QJsonObject reply = m_devsim.control(command);
    // The default of true makes a reply without "ok" fail as well; the refusal has to be explicit.
    QCOMPARE(reply.value("ok").toBool(true), false);
    QVERIFY(!reply.value("error").toString().isEmpty());
}

QTEST_GUILESS_MAIN(tst_DevsimServer)
#include "tst_devsimserver.moc"
