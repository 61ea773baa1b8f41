// devsim's ONVIF camera over RTSP, spoken by hand: which addresses it serves,
// the digest login against the device's users, and what a SystemReboot does
// to the RTSP side (connections dropped, none taken while the device is
// down, served again once it is up).

#include "httpconnection.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Used in three places that must agree: the device's user list, the RTSP digest and the password
// digest of the SOAP reboot request.
const char kPassword[] = "Rtsp-2024!";

// Digest login hashes the hex text of the inner hashes, not their raw bytes, so the result is
// returned as lower-case hex.
QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Returns the quoted value of a challenge parameter, or an empty array if it is absent: from
// 'Digest realm="r", nonce="ab12"' the name "nonce" gives ab12. The name goes into the pattern
// unescaped, so it must hold no special characters.
QByteArray parameter(const QByteArray &challenge, const QByteArray &name)
{
    const QRegularExpression pattern(QStringLiteral("%1=\"([^\"]*)\"").arg(QString::fromLatin1(name)));
    return pattern.match(QString::fromLatin1(challenge)).captured(1).toLatin1();
}

// A port nobody listens on (taken and given back at once).
quint16 closedPort()
{
    // The port is read while the server still listens; leaving the function closes it. A failed
    // listen() gives 0, which initTestCase() checks.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// One RTSP connection: requests numbered by CSeq, a digest answer to the
// server's challenge when a user is given.
class RtspConnection
{
public:
    // RTSP replies have the shape of HTTP ones (status line, headers, body by length), which is
    // why an HttpConnection can carry them.
    bool open(int port) { return m_connection.open(port, false, TestTimeScale::ms(10000)); }

    HttpConnection::Reply request(const QByteArray &method, const QByteArray &uri,
                                  const QByteArray &authorization = QByteArray(), const QByteArray &headers = QByteArray())
    {
        // The counter is raised first, so the connection's first request has CSeq 1. Both passes
        // of a login take a number of their own.
        QByteArray text = method + ' ' + uri + " RTSP/1.0\r\nCSeq: " + QByteArray::number(++m_sequence) + "\r\n";
        if (method == "DESCRIBE")
            text += "Accept: application/sdp\r\n";
        if (!authorization.isEmpty())
            text += "Authorization: " + authorization + "\r\n";
        // The blank line that ends the request is added here, so extra headers must be whole lines
        // that each end in CRLF.
        m_connection.sendRaw(text + headers + "\r\n");
        return m_connection.readReply(TestTimeScale::ms(30000));
    }

    // The request, and once more with a digest answer to the challenge; the
    // later requests of the connection answer the same challenge.
    HttpConnection::Reply withLogin(const QByteArray &method, const QByteArray &uri, const QByteArray &user,
                                    const QByteArray &password, const QByteArray &headers = QByteArray())
    {
        // An empty nonce means that this connection has not been challenged yet. The first call
        // therefore sends the request bare to fetch a challenge, and later calls go straight to
        // the signed request.
        if (m_nonce.isEmpty()) {
            const HttpConnection::Reply challenged = request(method, uri, QByteArray(), headers);
            const QByteArray challenge = challenged.header("WWW-Authenticate");
            // A reply that is no digest challenge is handed back as it is, so the caller sees its
            // status. The nonce stays empty and the next call starts bare again.
            if (challenged.status != 401 || !challenge.startsWith("Digest"))
                return challenged;
            m_realm = parameter(challenge, "realm");
            m_nonce = parameter(challenge, "nonce");
        }
        // The digest form without qop: MD5(MD5(user:realm:password):nonce:MD5(method:uri)). Method
        // and address are part of it, so a response can't be reused for another request, and the
        // address hashed must be the very one sent.
        const QByteArray response = md5Hex(md5Hex(user + ':' + m_realm + ':' + password) + ':' + m_nonce + ':'
                                           + md5Hex(method + ':' + uri));
        return request(method, uri,
                       "Digest username=\"" + user + "\", realm=\"" + m_realm + "\", nonce=\"" + m_nonce
                           + "\", uri=\"" + uri + "\", response=\"" + response + "\"",
                       headers);
    }

    // Bytes the server sent after the answers read (the stream goes on, so
    // what came with the last answer is not needed).
    QByteArray readSome(int timeoutMs)
    {
        // Waits only when nothing is buffered; on a time-out the result is empty, and callers poll
        // again.
        if (m_connection.socket().bytesAvailable() == 0)
            m_connection.socket().waitForReadyRead(timeoutMs);
        return m_connection.socket().readAll();
    }

    // Lets a test watch the connection's state, which is how the reboot test sees it being
    // dropped.
    QSslSocket &socket() { return m_connection.socket(); }

private:
    HttpConnection m_connection;
    int m_sequence = 0;
    // Realm and nonce come from one challenge and belong together. They live as long as this
    // object, so a new connection logs in afresh.
    QByteArray m_realm;
    QByteArray m_nonce;
};

} // namespace

// The tests share one devsim process. The one that reboots the device comes last in declaration
// order, which is the order Qt Test runs them in, and it waits until the device serves again.
class tst_OnvifRtsp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void describe_data();
    void describe();
    void playsInterleavedOnly();
    void rebootDropsAndRefusesThenServes();

private:
    // Uses m_rtspPort, so it gives a working address only after initTestCase() has stored the port
    // in use.
    QByteArray uri(const QByteArray &path) const
    {
        return "rtsp://127.0.0.1:" + QByteArray::number(m_rtspPort) + path;
    }

    DevsimProcess m_devsim;
    quint16 m_rtspPort = 0;
};

void tst_OnvifRtsp::initTestCase()
{
    // Fills the configuration's "rtsp_port" and gets replaced after the start by the port devsim
    // really uses.
    m_rtspPort = closedPort();
    QVERIFY(m_rtspPort != 0);
    // Two accounts of different level with different passwords, so the tests can mix one user's
    // name with the other's password.
    const QJsonArray users{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}},
                           QJsonObject{{"name", "viewer"}, {"password", "Other-pass"}, {"level", "user"}}};
    // The main stream names no codec and describe() expects H.264 for it, while the sub stream
    // asks for H.265. Small pictures at five frames a second keep the work light.
    const QJsonObject media{{"main", QJsonObject{{"width", 320}, {"height", 240}, {"bitrate", 200000}}},
                            {"sub", QJsonObject{{"codec", "h265"}, {"width", 160}, {"height", 120}, {"bitrate", 100000}}},
                            {"fps", 5},
                            {"loop_seconds", 4}};
    // Two channels make /ch1 and /ch2 valid and /ch3 an unknown address. The reboot time of 4000
    // ms is the window in which the last test must find the port closed.
    const QJsonObject cam{{"id", "cam"},
                          {"vendor", "onvif"},
                          {"class", "ipc"},
                          {"channels", 2},
                          {"media", media},
                          {"onvif", QJsonObject{{"rtsp_port", m_rtspPort}, {"reboot_ms", 4000}}},
                          {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam}}}), qPrintable(m_devsim.errorText()));
    // The test harness leaves the RTSP port to the system.
    m_rtspPort = quint16(m_devsim.rtspPort("cam"));
    QVERIFY(m_rtspPort != 0);
}

void tst_OnvifRtsp::cleanupTestCase()
{
    m_devsim.stop();
}

// An empty user stands for a request without login, and an empty rtpMap goes with rows that get no
// description. The rows for unknown addresses log in correctly, so their 404 can't be confused
// with a refused login.
void tst_OnvifRtsp::describe_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("rtpMap"); // of the answer's session description
    QTest::newRow("main stream") << QByteArray("/ch1/main") << QByteArray("admin") << QByteArray(kPassword) << 200
                                 << QByteArray("H264/90000");
    QTest::newRow("second channel's sub stream, H.265, another user")
        << QByteArray("/ch2/sub") << QByteArray("viewer") << QByteArray("Other-pass") << 200
        << QByteArray("H265/90000");
    QTest::newRow("no login") << QByteArray("/ch1/main") << QByteArray() << QByteArray() << 401 << QByteArray();
    // The password is the viewer's, valid on this device but not for this user; the check has to
    // be per user and not against a pool of passwords.
    QTest::newRow("wrong password") << QByteArray("/ch1/main") << QByteArray("admin") << QByteArray("Other-pass")
                                    << 401 << QByteArray();
    QTest::newRow("unknown user") << QByteArray("/ch1/main") << QByteArray("nobody") << QByteArray(kPassword) << 401
                                  << QByteArray();
    QTest::newRow("no such channel") << QByteArray("/ch3/main") << QByteArray("admin") << QByteArray(kPassword)
                                     << 404 << QByteArray();
    QTest::newRow("no such stream") << QByteArray("/ch1/third") << QByteArray("admin") << QByteArray(kPassword)
                                    << 404 << QByteArray();
}

void tst_OnvifRtsp::describe()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(int, status);
    QFETCH(QByteArray, rtpMap);
    RtspConnection rtsp;
    QVERIFY(rtsp.open(m_rtspPort));
    // withLogin() hands back the reply to its second, signed request, so a 401 here means that the
    // digest answer itself was refused.
    const HttpConnection::Reply reply =
        user.isEmpty() ? rtsp.request("DESCRIBE", uri(path)) : rtsp.withLogin("DESCRIBE", uri(path), user, password);
    QCOMPARE(reply.status, status);
    // A refusal must carry a challenge whether no login was sent or a wrong one; without it a
    // client could not try again.
    if (status == 401)
        QVERIFY(reply.header("WWW-Authenticate").startsWith("Digest "));
    if (status == 200) {
        QVERIFY2(reply.body.contains("m=video ") && reply.body.contains(rtpMap), reply.body.constData());
        // The picture's parameter sets travel in the description, so a
        // player knows the size before the first key frame.
        QVERIFY(reply.body.contains("sprop-"));
    }
}

void tst_OnvifRtsp::playsInterleavedOnly()
{
    RtspConnection rtsp;
    QVERIFY(rtsp.open(m_rtspPort));
    // DESCRIBE, SETUP and PLAY go over one connection, in this order: the first gives the track's
    // address, the second the session that the third needs.
    const HttpConnection::Reply described = rtsp.withLogin("DESCRIBE", uri("/ch2/main"), "admin", kPassword);
    QCOMPARE(described.status, 200);
    // The video's control address, below its "m=" line.
    const QRegularExpression controlPattern(QStringLiteral("m=video[^$]*?a=control:(\\S+)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString control = controlPattern.match(QString::fromLatin1(described.body)).captured(1);
    QVERIFY2(!control.isEmpty(), described.body.constData());
    // The control value may be a full address or one relative to the stream. If it were "track1",
    // the result would end in /ch2/main/track1.
    const QByteArray track = control.startsWith(QLatin1String("rtsp://"))
        ? control.toLatin1()
        : uri("/ch2/main/") + control.toLatin1();
    // RTP over UDP is refused with 461, Unsupported Transport. The connection has to survive this,
    // as the next SETUP uses it again.
    QCOMPARE(rtsp.withLogin("SETUP", track, "admin", kPassword, "Transport: RTP/AVP;unicast;client_port=50000-50001\r\n")
                 .status,
             461);
    const HttpConnection::Reply setUp =
        rtsp.withLogin("SETUP", track, "admin", kPassword, "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n");
    QCOMPARE(setUp.status, 200);
    // The header may carry parameters behind the id: "12345;timeout=60" gives 12345. PLAY must
    // repeat the id alone.
    const QByteArray session = setUp.header("Session").split(';').value(0);
    QVERIFY(!session.isEmpty());
    QCOMPARE(rtsp.withLogin("PLAY", uri("/ch2/main"), "admin", kPassword, "Session: " + session + "\r\n").status, 200);
    // RTP packets of the video on channel 0 of the connection: "$", 0, length.
    QByteArray stream;
    // The macro evaluates the expression repeatedly, so the bytes are gathered in "stream";
    // otherwise a "$" at the end of one read and the 0 at the start of the next would be missed.
    // The length 2 is given because the pattern contains a zero byte.
    QTRY_VERIFY_WITH_TIMEOUT((stream += rtsp.readSome(100)).contains(QByteArray("$\0", 2)), TestTimeScale::ms(30000));
}

void tst_OnvifRtsp::rebootDropsAndRefusesThenServes()
{
    // Logged in and then left idle, so that its end can only come from the other side.
    RtspConnection watching;
    QVERIFY(watching.open(m_rtspPort));
    QCOMPARE(watching.withLogin("DESCRIBE", uri("/ch1/sub"), "admin", kPassword).status, 200);

    // The reboot is ordered over the device's HTTP port, a connection apart from the RTSP one
    // under observation.
    HttpConnection soap;
    QVERIFY(soap.open(m_devsim.httpPort("cam"), false, TestTimeScale::ms(10000)));
    // Sixteen bytes derived from the clock, so that runs at different times send different nonces.
    const QByteArray nonce = QCryptographicHash::hash(QByteArray::number(QDateTime::currentMSecsSinceEpoch()),
                                                      QCryptographicHash::Sha1)
                                 .left(16);
    const QByteArray created = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
    // The password digest is Base64(SHA-1(nonce + created + password)). It takes the raw nonce
    // bytes while the Nonce element carries them in Base64, and it takes the same creation text
    // that Created shows; a difference in either would fail the login.
    const QByteArray body =
        "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">"
        "<s:Header><wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\""
        " xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\"><wsse:UsernameToken>"
        "<wsse:Username>admin</wsse:Username><wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
        "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">"
        + QCryptographicHash::hash(nonce + created + kPassword, QCryptographicHash::Sha1).toBase64()
        + "</wsse:Password><wsse:Nonce EncodingType=\"http://docs.oasis-open.org/wss/2004/01/"
          "oasis-200401-wss-soap-message-security-1.0#Base64Binary\">"
        + nonce.toBase64() + "</wsse:Nonce><wsu:Created>" + created
        + "</wsu:Created></wsse:UsernameToken></wsse:Security></s:Header><s:Body><tds:SystemReboot/></s:Body></s:Envelope>";
    soap.sendRaw("POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\n"
                 "Content-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The reply has to arrive before the device goes down, so a dropped HTTP connection would fail
    // here.
    QCOMPARE(soap.readReply(TestTimeScale::ms(30000)).status, 200);

    // The open RTSP connection is dropped, and while the device is down
    // (four seconds) a new one is refused.
    QTRY_VERIFY_WITH_TIMEOUT(watching.socket().state() == QAbstractSocket::UnconnectedState,
                             TestTimeScale::ms(30000));
    // A plain socket is enough, as no byte is to be exchanged. This runs right after the drop,
    // since the port opens again when the reboot time is over.
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, m_rtspPort);
    QVERIFY(!refused.waitForConnected(TestTimeScale::ms(10000)));
    // Refused, not timed out: it shows that the port has no listener, rather than one that accepts
    // late.
    QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);

    // Up again: the same users log in.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // A new object for each attempt, with no nonce from before the reboot. While the
            // device is down open() fails and the login isn't tried; the lambda is called inside
            // the macro, so each poll repeats the whole attempt.
            RtspConnection again;
            return again.open(m_rtspPort) && again.withLogin("DESCRIBE", uri("/ch2/main"), "admin", kPassword).status == 200;
        }(),
        TestTimeScale::ms(60000));
}

QTEST_GUILESS_MAIN(tst_OnvifRtsp)
#include "tst_onvifrtsp.moc"
