/*
 * Checks a blocking SOAP client by reading the raw requests it sends and the values or result
 * codes it returns. Each test that needs a camera builds its own ScriptedHttpDevice, whose
 * responder turns a request into raw HTTP bytes, and points an OnvifSoapClient at its port. The
 * device answers from the test thread's event loop, so client calls go through finish(), which
 * runs them on a worker thread while that loop keeps turning. Afterwards the test parses the
 * recorded requests with readRequest() and digestFields() and works out the expected digests
 * itself. The tests share constants and helpers but no mutable state, so they don't depend on each
 * other's order.
 */
#include "onvifsoapclient.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QTcpServer>
#include <QXmlStreamReader>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

using namespace zuziredi;

// The ONVIF library's SOAP client against a camera played by a loopback HTTP
// server answering hand-written messages: what the requests carry (the
// UsernameToken digest dated by the camera's clock, HTTP digest on a
// challenge) and how answers and failures come back.

Q_DECLARE_METATYPE(zuziredi::OnvifResult)

namespace {

const char *const kUser = "admin";
// The colon is deliberate test material: HTTP digest joins user, realm and password with colons,
// so a client that cut the password at one would send a response that doesn't match.
const char *const kPassword = "s3cret:pa55";

// WS-Security's password digest: Base64(SHA-1(nonce + created + password)),
// nonce as raw bytes.
QByteArray tokenDigest(const QByteArray &nonce, const QByteArray &created, const QByteArray &password)
{
    // The order of the three parts matters, and the nonce must already be decoded from Base64. The
    // 20 raw hash bytes become 28 Base64 characters, the last one being padding.
    return QCryptographicHash::hash(nonce + created + password, QCryptographicHash::Sha1).toBase64();
}

QByteArray envelope(const QByteArray &body)
{
    // Bodies may use only the prefixes bound here (env, tds, tt, ter); another one would make the
    // message ill-formed and turn a test of content into a test of parsing. The XML declaration
    // has to stay the very first bytes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\""
           " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
           " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
           " xmlns:ter=\"http://www.onvif.org/ver10/error\">"
           "<env:Body>" + body + "</env:Body></env:Envelope>";
}

QByteArray httpAnswer(const QByteArray &status, const QByteArray &type, const QByteArray &body,
                      const QByteArray &extraHeaders = QByteArray())
{
    // Content-Length is taken from the body as passed in, so a body shortened by the caller is
    // still a complete HTTP message. Each extra header must end in its own CRLF, because the CRLF
    // that closes the header block follows directly; with no extras that gives the required blank
    // line.
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

const QByteArray kSoapType = "application/soap+xml; charset=utf-8";

ScriptedAnswer soapAnswer(const QByteArray &body)
{
    ScriptedAnswer answer;
    // Only the raw bytes are set; hold and the trickling fields, which answers() uses, keep their
    // defaults.
    answer.raw = httpAnswer("200 OK", kSoapType, envelope(body));
    return answer;
}

QByteArray dateAndTimeBody(const QDateTime &utc)
{
    // The caller must pass a UTC time, since its fields are copied into UTCDateTime without
    // conversion.
    const QDate d = utc.date();
    const QTime t = utc.time();
    // The time zone is there to be ignored: the UTC fields already hold the instant, and a client
    // that applied the eight hours as well would be 28800 seconds out, far beyond the 600 the
    // login test allows. Numbers are written without leading zeros, so 03:04:05 becomes 3, 4 and
    // 5.
    return QString("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>"
                   "<tt:DateTimeType>NTP</tt:DateTimeType><tt:DaylightSavings>false</tt:DaylightSavings>"
                   "<tt:TimeZone><tt:TZ>CST-8</tt:TZ></tt:TimeZone>"
                   "<tt:UTCDateTime><tt:Time><tt:Hour>%1</tt:Hour><tt:Minute>%2</tt:Minute><tt:Second>%3</tt:Second></tt:Time>"
                   "<tt:Date><tt:Year>%4</tt:Year><tt:Month>%5</tt:Month><tt:Day>%6</tt:Day></tt:Date></tt:UTCDateTime>"
                   "</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>")
            .arg(t.hour()).arg(t.minute()).arg(t.second()).arg(d.year()).arg(d.month()).arg(d.day())
            .toUtf8();
}

// Holds an escaped ampersand and a two-byte UTF-8 letter so that entity decoding and encoding are
// both exercised. The literal is split after \x9c because a hex escape takes in every hex digit
// that follows, and the 4 and 2 would become part of it.
const QByteArray kDeviceInformation =
        "<tds:GetDeviceInformationResponse><tds:Manufacturer>Acme &amp; Sons</tds:Manufacturer>"
        "<tds:Model>IPC-\xc3\x9c" "42</tds:Model><tds:FirmwareVersion>V5.5.0 build 200101</tds:FirmwareVersion>"
        "<tds:SerialNumber>SN0042</tds:SerialNumber><tds:HardwareId>HW-7</tds:HardwareId>"
        "</tds:GetDeviceInformationResponse>";

// What the tests read of a request's envelope.
struct SoapRequest
{
    QString operation; // local name of the Body's first element
    QString operationNamespace;
    // Stays false when the envelope has no WS-Security header, which is how the clock request is
    // told from a login.
    bool hasSecurity = false;
    QString username;
    QString passwordType;
    // Kept as the Base64 text that was sent, so it compares directly with the result of
    // tokenDigest().
    QByteArray passwordDigest;
    QByteArray nonce; // decoded
    QByteArray created;
};

// Walks the whole envelope once and matches elements by namespace and local name, so the client's
// choice of prefixes doesn't matter. Fields that aren't found keep their defaults, and malformed
// XML ends the walk with whatever was read up to then.
SoapRequest readRequest(const QByteArray &body)
{
    const QString wsse = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
    const QString wsu = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
    const QString env = "http://www.w3.org/2003/05/soap-envelope";
    SoapRequest request;
    QXmlStreamReader xml(body);
    bool inBody = false;
    // readNextStartElement() also returns false at an end tag, so on its own it would stop at the
    // first closing element. The atEnd() test keeps the loop going through those until the
    // document ends or the reader reports an error.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        const auto ns = xml.namespaceUri();
        const auto name = xml.name();
        if (ns == env && name == QLatin1String("Body")) {
            // The flag is set on Body itself, and the next start element is then taken as the
            // operation. Header elements come before Body, so they can't be mistaken for it.
            inBody = true;
        } else if (inBody && request.operation.isEmpty()) {
            request.operation = name.toString();
            request.operationNamespace = ns.toString();
        } else if (ns == wsse && name == QLatin1String("Security")) {
            request.hasSecurity = true;
        } else if (ns == wsse && name == QLatin1String("Username")) {
            request.username = xml.readElementText();
        } else if (ns == wsse && name == QLatin1String("Password")) {
            // The attributes have to be read before the text, because readElementText() moves the
            // reader on to the end tag.
            request.passwordType = xml.attributes().value("Type").toString();
            request.passwordDigest = xml.readElementText().toLatin1();
        } else if (ns == wsse && name == QLatin1String("Nonce")) {
            // Decoded here because the digest is computed over the nonce's raw bytes, not over its
            // Base64 form.
            request.nonce = QByteArray::fromBase64(xml.readElementText().toLatin1());
        } else if (ns == wsu && name == QLatin1String("Created")) {
            request.created = xml.readElementText().toLatin1();
        }
    }
    return request;
}

// Fields of an HTTP "Authorization: Digest ..." header.
QHash<QByteArray, QByteArray> digestFields(const QByteArray &header)
{
    QHash<QByteArray, QByteArray> fields;
    // A value is either quoted, where commas and spaces may occur, or bare up to the next comma or
    // space. For username="admin", nc=00000001 the first value lands in group 2 and the second in
    // group 3.
    static const QRegularExpression field("(\\w+)=(?:\"([^\"]*)\"|([^,\\s]+))");
    // Skips the scheme word before the first space. With an empty header indexOf() gives -1, the
    // scan starts at 0 and the result is an empty hash, so the lookups in the test then fail on
    // their values.
    auto it = field.globalMatch(QString::fromLatin1(header.mid(header.indexOf(' ') + 1)));
    while (it.hasNext()) {
        const auto m = it.next();
        // A null group 2 means the quoted form didn't match, so the bare one is taken. If a name
        // occurs twice, the last value wins.
        fields.insert(m.captured(1).toLatin1(), (m.captured(2).isNull() ? m.captured(3) : m.captured(2)).toLatin1());
    }
    return fields;
}

QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// Runs a blocking client call off the test's thread, so the scripted device
// on this thread's event loop can answer it.
template<typename Call>
OnvifResult finish(Call call)
{
    // The calls passed in capture the caller's locals by reference and run on a pool thread, so
    // this function must not return before the call has finished.
    QFuture<OnvifResult> future = QtConcurrent::run(call);
    // qWaitFor() processes events while it waits, and that is what lets the device accept and
    // answer; a plain future.result() here would block the thread the answer comes from. On a
    // time-out the process is aborted, since returning would leave the worker using locals that
    // are about to be destroyed.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, TestTimeScale::ms(90000)))
        qFatal("client call did not return");
    return future.result();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row.
class tst_OnvifSoapClient : public QObject
{
    Q_OBJECT

private slots:
    void passwordDigestFormula_data();
    void passwordDigestFormula();
    void loginDatesTheTokenByTheCameraClock();
    void httpDigestChallengeIsAnswered();
    void capabilitiesPointAtTheLoginHost();
    void rebaseServiceAddress_data();
    void rebaseServiceAddress();
    void networkInterfaces();
    void answers_data();
    void answers();
};

void tst_OnvifSoapClient::passwordDigestFormula_data()
{
    // Column names and types must match the QFETCH lines of the test, which looks the values up by
    // name.
    QTest::addColumn<QByteArray>("nonce");
    QTest::addColumn<QByteArray>("created");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("digest");
    // Worked out with Python:
    //   base64.b64encode(hashlib.sha1(bytes.fromhex(nonce) + created.encode()
    //                                 + password.encode('utf-8')).digest())
    QTest::newRow("ascii password")
            << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f") << QByteArray("2026-01-02T03:04:05Z")
            << QByteArray("pass1234") << QByteArray("Xj8FrlJS49VfZmoj4iTnuoLly6I=");
    // The password "Çamera-Ünit!" in UTF-8.
    QTest::newRow("utf-8 password")
            << QByteArray::fromHex("ffeeddccbbaa99887766554433221100") << QByteArray("2030-12-31T23:59:59Z")
            << QByteArray("\xc3\x87" "amera-\xc3\x9c" "nit!") << QByteArray("8G58xKFrivICJzEzM/MSivf4UMg=");
}

// The formula the wire checks below apply to the client's requests.
void tst_OnvifSoapClient::passwordDigestFormula()
{
    QFETCH(QByteArray, nonce);
    QFETCH(QByteArray, created);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, digest);
    // Checks the helper against digests computed outside this program, so that a mismatch in the
    // login test points at the client and not at the helper.
    QCOMPARE(tokenDigest(nonce, created, password), digest);
}

// The clock is read without credentials; the next request carries a
// UsernameToken whose digest matches the password and whose Created is the
// camera's time, three days ahead of ours.
void tst_OnvifSoapClient::loginDatesTheTokenByTheCameraClock()
{
    // 259200 seconds: large enough that a token dated by the local clock, or shifted by a time
    // zone, can't pass the 600 second tolerance used below.
    const qint64 ahead = 3 * 24 * 3600;
    ScriptedHttpDevice camera(false);
    camera.responder = [&](const ScriptedRequest &request) {
        const SoapRequest soap = readRequest(request.body);
        // The clock answer is computed at the moment of the request, so it stays three days ahead
        // however long the test takes. Any other operation gets the device information.
        if (soap.operation == "GetSystemDateAndTime")
            return soapAnswer(dateAndTimeBody(QDateTime::currentDateTimeUtc().addSecs(ahead)));
        return soapAnswer(kDeviceInformation);
    };
    const quint16 port = camera.start();
    OnvifSoapClient client(QString("http://127.0.0.1:%1/onvif/device_service").arg(port).toStdString(), kUser, kPassword);

    // This has to come before the login, because the offset it stores is what dates the token of
    // the following request.
    QCOMPARE(finish([&] { return client.readClockOffset(); }), OnvifResult::Ok);
    // The ten minutes leave room for a slow machine between the camera's answer and this check.
    QVERIFY2(qAbs(client.clockOffsetSeconds() - ahead) < 600, QByteArray::number(qint64(client.clockOffsetSeconds())).constData());

    OnvifDeviceInformation info;
    QCOMPARE(finish([&] { return client.deviceInformation(info); }), OnvifResult::Ok);
    QCOMPARE(QString::fromStdString(info.manufacturer), QString("Acme & Sons"));
    QCOMPARE(QString::fromUtf8(info.model.c_str()), QString::fromUtf8("IPC-\xc3\x9c" "42"));
    QCOMPARE(QString::fromStdString(info.firmwareVersion), QString("V5.5.0 build 200101"));
    QCOMPARE(QString::fromStdString(info.serialNumber), QString("SN0042"));
    QCOMPARE(QString::fromStdString(info.hardwareId), QString("HW-7"));

    // One request for each call: reading the clock doesn't log in first, and the login doesn't ask
    // for the clock again.
    QCOMPARE(camera.requests.size(), 2);
    const SoapRequest clock = readRequest(camera.requests[0].body);
    QCOMPARE(clock.operation, QString("GetSystemDateAndTime"));
    QCOMPARE(clock.operationNamespace, QString("http://www.onvif.org/ver10/device/wsdl"));
    QVERIFY(!clock.hasSecurity);
    QVERIFY(!camera.requests[0].body.contains(kPassword));

    const SoapRequest login = readRequest(camera.requests[1].body);
    QCOMPARE(login.operation, QString("GetDeviceInformation"));
    QVERIFY(login.hasSecurity);
    QCOMPARE(login.username, QString(kUser));
    QVERIFY2(login.passwordType.endsWith("#PasswordDigest"), qPrintable(login.passwordType));
    QVERIFY(!login.nonce.isEmpty());
    // Recomputes the digest from the nonce and Created that were actually sent, so it holds for
    // whatever random nonce the client picked.
    QCOMPARE(login.passwordDigest, tokenDigest(login.nonce, login.created, kPassword));
    QVERIFY(!camera.requests[1].body.contains(kPassword));
    const QDateTime created = QDateTime::fromString(QString::fromLatin1(login.created), Qt::ISODate);
    QVERIFY2(created.isValid(), login.created.constData());
    // secsTo() is positive when Created lies in the future. With the offset applied the difference
    // is about 259200 and the check sees nearly 0; without it the difference would be near 0 and
    // the check would see about 259200.
    QVERIFY2(qAbs(QDateTime::currentDateTimeUtc().secsTo(created) - ahead) < 600, login.created.constData());

    // Every request gets a fresh nonce.
    QCOMPARE(finish([&] { return client.deviceInformation(info); }), OnvifResult::Ok);
    QCOMPARE(camera.requests.size(), 3);
    QVERIFY(readRequest(camera.requests[2].body).nonce != login.nonce);
}

// A camera that wants HTTP digest as well answers 401 with a challenge; the
// client repeats the request once with a correct Authorization, and keeps
// answering later requests without a new challenge. One that refuses the
// answer too is a failed login after exactly one retry.
void tst_OnvifSoapClient::httpDigestChallengeIsAnswered()
{
    // Both passes expect two requests. When accepting, the first gets the 401 and the second the
    // answer; when refusing, both get a 401 and the client has to give up instead of trying a
    // third time.
    for (const bool accept : {true, false}) {
        const QByteArray realm = "IP Camera";
        const QByteArray nonce = "4e6f6e63652d3132333435";
        ScriptedHttpDevice camera(false);
        camera.responder = [&](const ScriptedRequest &request) {
            // In the refusing pass the challenge is sent even to a request that carries an
            // Authorization header. The nonce stays the same, so a repeated challenge can't be
            // read as a merely expired nonce.
            if (!accept || !request.headers.value("authorization").startsWith("Digest ")) {
                ScriptedAnswer challenge;
                // Offering qop="auth" obliges the client to send nc and cnonce, which go into the
                // response checked below.
                challenge.raw = httpAnswer("401 Unauthorized", "text/plain", "Unauthorized",
                                           "WWW-Authenticate: Digest realm=\"" + realm + "\", qop=\"auth\", nonce=\""
                                                   + nonce + "\", opaque=\"0a1b\", algorithm=MD5\r\n");
                return challenge;
            }
            return soapAnswer(kDeviceInformation);
        };
        const quint16 port = camera.start();
        OnvifSoapClient client(QString("http://127.0.0.1:%1/onvif/device_service").arg(port).toStdString(), kUser, kPassword);

        OnvifDeviceInformation info;
        QCOMPARE(finish([&] { return client.deviceInformation(info); }),
                 accept ? OnvifResult::Ok : OnvifResult::AuthFailed);
        QCOMPARE(camera.requests.size(), 2);
        QVERIFY(!camera.requests[0].headers.contains("authorization"));
        // This refers to an element inside camera.requests, so it is used only before the next
        // client call, which adds to that container.
        const ScriptedRequest &answered = camera.requests[1];
        const auto fields = digestFields(answered.headers.value("authorization"));
        QCOMPARE(fields.value("username"), QByteArray(kUser));
        QCOMPARE(fields.value("realm"), realm);
        QCOMPARE(fields.value("nonce"), nonce);
        // The uri field is part of the hash and must be the request's own target, path only as it
        // stood on the request line.
        QCOMPARE(fields.value("uri"), answered.target);
        const QByteArray ha1 = md5Hex(QByteArray(kUser) + ':' + realm + ':' + kPassword);
        const QByteArray ha2 = md5Hex(answered.method + ':' + fields.value("uri"));
        // The digest of RFC 2617 with qop: HA1, nonce, nc, cnonce, qop and HA2 joined by colons.
        // The client chooses nc and cnonce, so they are read back from its header; realm, nonce
        // and password come from the test's side.
        QCOMPARE(fields.value("response"),
                 md5Hex(ha1 + ':' + nonce + ':' + fields.value("nc") + ':' + fields.value("cnonce") + ':'
                        + fields.value("qop") + ':' + ha2));
        QVERIFY(!answered.headers.value("authorization").contains(kPassword));
        // The WS-Security token rides along in both tries.
        QVERIFY(readRequest(camera.requests[0].body).hasSecurity);
        QVERIFY(readRequest(answered.body).hasSecurity);
        if (accept) {
            QCOMPARE(QString::fromStdString(info.serialNumber), QString("SN0042"));
            // A third request in total, not a fourth: the client already holds the challenge and
            // sends Authorization at once, although this camera would have challenged a request
            // without it.
            QCOMPARE(finish([&] { return client.deviceInformation(info); }), OnvifResult::Ok);
            QCOMPARE(camera.requests.size(), 3);
            QVERIFY(camera.requests[2].headers.value("authorization").startsWith("Digest "));
        }
    }
}

void tst_OnvifSoapClient::capabilitiesPointAtTheLoginHost()
{
    ScriptedHttpDevice camera(false);
    camera.responder = [&](const ScriptedRequest &) {
        // The addresses cover the cases a camera behind address translation produces: a foreign
        // host, a foreign host with its own port and a query, a host name, and the login host on a
        // different port. There is no Analytics element at all.
        return soapAnswer("<tds:GetCapabilitiesResponse><tds:Capabilities>"
                          "<tt:Device><tt:XAddr>http://192.168.1.64/onvif/device_service</tt:XAddr></tt:Device>"
                          "<tt:Events><tt:XAddr>http://192.168.1.64:8080/onvif/events?x=1</tt:XAddr>"
                          "<tt:WSSubscriptionPolicySupport>false</tt:WSSubscriptionPolicySupport>"
                          "<tt:WSPullPointSupport>true</tt:WSPullPointSupport></tt:Events>"
                          "<tt:Imaging><tt:XAddr>http://127.0.0.1:9999/onvif/imaging</tt:XAddr></tt:Imaging>"
                          "<tt:Media><tt:XAddr>http://cam.local/onvif/media</tt:XAddr>"
                          "<tt:StreamingCapabilities><tt:RTPMulticast>false</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP>"
                          "<tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP></tt:StreamingCapabilities></tt:Media>"
                          "<tt:PTZ><tt:XAddr>http://10.0.0.9/onvif/ptz</tt:XAddr></tt:PTZ>"
                          "</tds:Capabilities></tds:GetCapabilitiesResponse>");
    };
    const quint16 port = camera.start();
    const QString login = QString("http://127.0.0.1:%1").arg(port);
    OnvifSoapClient client((login + "/onvif/device_service").toStdString(), kUser, kPassword);

    OnvifServiceAddresses services;
    QCOMPARE(finish([&] { return client.capabilities(services); }), OnvifResult::Ok);
    QCOMPARE(QString::fromStdString(services.device), login + "/onvif/device_service");
    // Host and port are both replaced, so the 8080 is dropped while path and query stay. With a
    // login port of 45000 the events address ends in :45000/onvif/events?x=1.
    QCOMPARE(QString::fromStdString(services.events), login + "/onvif/events?x=1");
    QCOMPARE(QString::fromStdString(services.media), login + "/onvif/media");
    QCOMPARE(QString::fromStdString(services.ptz), login + "/onvif/ptz");
    // Same host on another port: the camera's own word.
    QCOMPARE(QString::fromStdString(services.imaging), QString("http://127.0.0.1:9999/onvif/imaging"));
    // A service the camera doesn't list stays empty; no address is made up for it from the login.
    QVERIFY(services.analytics.empty());

    const SoapRequest request = readRequest(camera.requests.value(0).body);
    QCOMPARE(request.operation, QString("GetCapabilities"));
    // Looks for the text between any two tags, so the check doesn't depend on the prefix of the
    // element that carries it.
    QVERIFY(camera.requests.value(0).body.contains(">All<"));
}

void tst_OnvifSoapClient::rebaseServiceAddress_data()
{
    QTest::addColumn<QString>("xaddr");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("expected");
    // Scheme, host and port come from the login address, path and query from the camera's.
    QTest::newRow("foreign host takes login's host and port")
            << "http://192.168.0.5/onvif/media" << "http://10.1.1.1:8000/onvif/device_service"
            << "http://10.1.1.1:8000/onvif/media";
    QTest::newRow("login's scheme too")
            << "http://192.168.0.5:80/a" << "https://cam.example:8443/onvif/device_service" << "https://cam.example:8443/a";
    // The host alone decides: when it matches, the address is returned as it is, even if the ports
    // differ.
    QTest::newRow("same host, other port stays") << "http://10.1.1.1:81/x" << "http://10.1.1.1:8000/y"
                                                 << "http://10.1.1.1:81/x";
    // The match ignores case but the result keeps the camera's spelling, because an address that
    // matches isn't rebuilt.
    QTest::newRow("host compared without case") << "http://CAM.local/x" << "http://cam.local:80/y" << "http://CAM.local/x";
    // A rebuilt address gets a slash when the camera gave no path, so it can be requested as it
    // stands.
    QTest::newRow("no path") << "http://192.168.0.5:80" << "http://10.1.1.1:8000/y" << "http://10.1.1.1:8000/";
    // The colons inside the brackets belong to the host; only the one after the closing bracket
    // starts the port.
    QTest::newRow("ipv6 foreign") << "http://[fe80::1]:80/onvif/ptz" << "http://[::1]:8000/onvif/device_service"
                                  << "http://[::1]:8000/onvif/ptz";
    QTest::newRow("ipv6 same") << "http://[::1]:80/onvif/ptz" << "http://[::1]:8000/z" << "http://[::1]:80/onvif/ptz";
    QTest::newRow("user info of the login not copied")
            << "http://192.168.0.5/p" << "http://u:pw@10.1.1.1:8000/y" << "http://10.1.1.1:8000/p";
    // Input that can't be split into scheme and host comes back unchanged. The next row does the
    // same for a bracket that is never closed.
    QTest::newRow("not a URL") << "onvif/media" << "http://10.1.1.1/y" << "onvif/media";
    QTest::newRow("broken ipv6") << "http://[fe80::1/onvif" << "http://10.1.1.1/y" << "http://[fe80::1/onvif";
}

void tst_OnvifSoapClient::rebaseServiceAddress()
{
    QFETCH(QString, xaddr);
    QFETCH(QString, login);
    QFETCH(QString, expected);
    // The namespace must be spelled out: inside this member function the bare name finds the test
    // slot, which hides the function under test.
    QCOMPARE(QString::fromStdString(zuziredi::rebaseServiceAddress(xaddr.toStdString(), login.toStdString())), expected);
}

void tst_OnvifSoapClient::networkInterfaces()
{
    ScriptedHttpDevice camera(false);
    camera.responder = [&](const ScriptedRequest &) {
        // The two interfaces complement each other: eth0 has two manual addresses and no DHCP one,
        // wlan0 has only a DHCP address and lacks both Name and MTU. On wlan0 the interface is
        // disabled while its IPv4 part is enabled, so the two Enabled elements have to be kept
        // apart by their parents.
        return soapAnswer("<tds:GetNetworkInterfacesResponse>"
                          "<tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true</tt:Enabled>"
                          "<tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>00:11:22:33:44:55</tt:HwAddress><tt:MTU>1500</tt:MTU></tt:Info>"
                          "<tt:Link><tt:AdminSettings><tt:AutoNegotiation>true</tt:AutoNegotiation><tt:Speed>100</tt:Speed>"
                          "<tt:Duplex>Full</tt:Duplex></tt:AdminSettings></tt:Link>"
                          "<tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config>"
                          "<tt:Manual><tt:Address>192.168.1.64</tt:Address><tt:PrefixLength>24</tt:PrefixLength></tt:Manual>"
                          "<tt:Manual><tt:Address>10.0.0.64</tt:Address><tt:PrefixLength>8</tt:PrefixLength></tt:Manual>"
                          "<tt:DHCP>false</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces>"
                          "<tds:NetworkInterfaces token=\"wlan0\"><tt:Enabled>false</tt:Enabled>"
                          "<tt:Info><tt:HwAddress>00:11:22:33:44:66</tt:HwAddress></tt:Info>"
                          "<tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config>"
                          "<tt:FromDHCP><tt:Address>172.16.0.9</tt:Address><tt:PrefixLength>16</tt:PrefixLength></tt:FromDHCP>"
                          "<tt:DHCP>true</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces>"
                          "</tds:GetNetworkInterfacesResponse>");
    };
    const quint16 port = camera.start();
    OnvifSoapClient client(QString("http://127.0.0.1:%1/onvif/device_service").arg(port).toStdString(), kUser, kPassword);

    std::vector<OnvifNetworkInterface> nics;
    QCOMPARE(finish([&] { return client.networkInterfaces(nics); }), OnvifResult::Ok);
    // Checked before indexing; a failing QCOMPARE leaves the function, so nics[0] and nics[1]
    // exist from here on.
    QCOMPARE(int(nics.size()), 2);
    QCOMPARE(QString::fromStdString(nics[0].token), QString("eth0"));
    QCOMPARE(QString::fromStdString(nics[0].name), QString("eth0"));
    QCOMPARE(QString::fromStdString(nics[0].hwAddress), QString("00:11:22:33:44:55"));
    QVERIFY(nics[0].enabled);
    QCOMPARE(nics[0].mtu, 1500);
    QVERIFY(nics[0].ipv4Enabled);
    QVERIFY(!nics[0].dhcp);
    QCOMPARE(int(nics[0].manual.size()), 2);
    // The second Manual entry shows that repeated elements are collected in document order and
    // don't overwrite each other.
    QCOMPARE(QString::fromStdString(nics[0].manual[1].address), QString("10.0.0.64"));
    QCOMPARE(nics[0].manual[1].prefixLength, 8);
    QVERIFY(nics[0].fromDhcp.empty());

    QCOMPARE(QString::fromStdString(nics[1].token), QString("wlan0"));
    QVERIFY(!nics[1].enabled);
    QVERIFY(nics[1].dhcp);
    // A missing MTU reads as 0 and isn't an error.
    QCOMPARE(nics[1].mtu, 0);
    QVERIFY(nics[1].manual.empty());
    QCOMPARE(int(nics[1].fromDhcp.size()), 1);
    QCOMPARE(QString::fromStdString(nics[1].fromDhcp[0].address), QString("172.16.0.9"));
}

// How the scripted camera behaves: sends raw in one piece, accepts the request and holds its
// answer back, sends the headers and then the body byte by byte, or isn't there at all. It is
// declared at file scope because Q_DECLARE_METATYPE, which QFETCH needs, can't be used inside a
// class.
enum class Camera { Answers, Silent, Trickles, Absent };
Q_DECLARE_METATYPE(Camera)

void tst_OnvifSoapClient::answers_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::addColumn<QByteArray>("raw"); // the whole answer of a camera that answers
    QTest::addColumn<OnvifResult>("expected");
    // Builds a SOAP 1.2 fault that differs only in its subcode, so the rows using it show what
    // that subcode changes.
    auto fault = [](const QByteArray &subcode) {
        return envelope("<env:Fault><env:Code><env:Value>env:Sender</env:Value><env:Subcode><env:Value>" + subcode
                        + "</env:Value></env:Subcode></env:Code><env:Reason><env:Text xml:lang=\"en\">refused</env:Text>"
                          "</env:Reason></env:Fault>");
    };
    // Well-formed answers with an unknown element before the fields: nested
    // far deeper than any camera's message (refused before it is parsed: the
    // engine would skip it and read what follows as best it can), and one
    // bigger than the client holds for any answer.
    auto withUnknown = [](const QByteArray &unknown) {
        // Works on a copy, and the lambda returns by value, so kDeviceInformation itself stays as
        // the other rows need it.
        QByteArray body = kDeviceInformation;
        return body.insert(body.indexOf("<tds:Manufacturer>"), unknown);
    };
    // 5000 levels make only about 145,000 bytes, so this row is about depth and not size. The
    // later row with 40 levels has to be accepted, which puts the client's limit somewhere between
    // the two.
    const QByteArray nested = withUnknown(QByteArray("<tt:Extension>").repeated(5000)
                                          + QByteArray("</tt:Extension>").repeated(5000));
    const QByteArray oversized = withUnknown("<tt:Extension>" + QByteArray(5 * 1024 * 1024, 'x') + "</tt:Extension>");
    QTest::newRow("soap fault") << Camera::Answers
                                << httpAnswer("500 Internal Server Error", kSoapType, fault("ter:InvalidArgVal"))
                                << OnvifResult::Fault;
    // The same kind of fault as above, but the subcode makes it a failed login. The HTTP status is
    // 400 and not 401, so the client has to look into the fault to tell.
    QTest::newRow("not authorized fault") << Camera::Answers
                                          << httpAnswer("400 Bad Request", kSoapType, fault("ter:NotAuthorized"))
                                          << OnvifResult::AuthFailed;
    QTest::newRow("web page") << Camera::Answers << httpAnswer("200 OK", "text/html", "<html><body>Login</body></html>")
                              << OnvifResult::BadAnswer;
    QTest::newRow("not found") << Camera::Answers << httpAnswer("404 Not Found", "text/plain", "no such page")
                               << OnvifResult::BadAnswer;
    // Content-Length matches the 300 bytes that are left, so HTTP sees a complete answer and only
    // the XML ends too early.
    QTest::newRow("cut short") << Camera::Answers << httpAnswer("200 OK", kSoapType, envelope(kDeviceInformation).left(300))
                               << OnvifResult::BadAnswer;
    // A well-formed envelope holding the response to a different operation; it must not be taken
    // for device information with all fields empty.
    QTest::newRow("other message")
            << Camera::Answers
            << httpAnswer("200 OK", kSoapType,
                          envelope("<tds:SystemRebootResponse><tds:Message>x</tds:Message></tds:SystemRebootResponse>"))
            << OnvifResult::BadAnswer;
    QTest::newRow("deeply nested") << Camera::Answers << httpAnswer("200 OK", kSoapType, envelope(nested))
                                   << OnvifResult::BadAnswer;
    QTest::newRow("nested as deep as a camera's") << Camera::Answers
                                                  << httpAnswer("200 OK", kSoapType, envelope(withUnknown(
                                                             QByteArray("<tt:Extension>").repeated(40)
                                                             + QByteArray("</tt:Extension>").repeated(40))))
                                                  << OnvifResult::Ok;
    // The document type goes between the XML declaration and the root, where XML allows it. Its
    // entity isn't used anywhere, so the declaration alone has to cause the refusal.
    QByteArray dtd = envelope(kDeviceInformation);
    dtd.insert(dtd.indexOf("<env:Envelope"), "<!DOCTYPE env:Envelope [<!ENTITY x \"x\">]>");
    QTest::newRow("document type") << Camera::Answers << httpAnswer("200 OK", kSoapType, dtd) << OnvifResult::BadAnswer;
    // The names run from a0 to a99999, all different, since a repeated attribute would already be
    // ill-formed. Together they take about 1.09 million bytes, well below the 5 MiB of the
    // oversized row.
    QByteArray attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"v\"";
    QTest::newRow("100000 attributes on one element")
            << Camera::Answers << httpAnswer("200 OK", kSoapType, envelope(withUnknown("<tt:Extension" + attributes + "/>")))
            << OnvifResult::BadAnswer;
    // Siblings, not nested: the depth stays small and the size is 450,000 bytes, so what this row
    // tests is the number of elements.
    QTest::newRow("30000 elements")
            << Camera::Answers
            << httpAnswer("200 OK", kSoapType, envelope(withUnknown(QByteArray("<tt:Extension/>").repeated(30000))))
            << OnvifResult::BadAnswer;
    // The comment contains something that looks like a tag with an attribute, and the CDATA
    // section starts with markup characters as well. Checks made ahead of parsing must step over
    // both and still accept the message.
    QTest::newRow("a comment and character data")
            << Camera::Answers
            << httpAnswer("200 OK", kSoapType, envelope(withUnknown("<!-- <a b=\"c\"> --><tt:Extension><![CDATA[x]]></tt:Extension>")))
            << OnvifResult::Ok;
    QTest::newRow("oversized") << Camera::Answers << httpAnswer("200 OK", kSoapType, envelope(oversized))
                               << OnvifResult::BadAnswer;
    // qCompress() puts a four-byte length before the zlib stream; mid(4) removes it, leaving the
    // zlib format that HTTP calls deflate.
    QTest::newRow("compressed")
            << Camera::Answers
            << httpAnswer("200 OK", kSoapType, qCompress(envelope(kDeviceInformation)).mid(4),
                          "Content-Encoding: deflate\r\n")
            << OnvifResult::Ok;
    // Small on the wire, far bigger than the limit once inflated, in a field
    // the client keeps.
    QByteArray bomb = kDeviceInformation;
    // The 64 MiB of one repeated letter shrink to a small fraction when compressed, so a limit on
    // the received bytes alone wouldn't stop this answer; the inflated size has to be limited too.
    bomb.replace("Acme &amp; Sons", QByteArray(64 * 1024 * 1024, 'x'));
    QTest::newRow("compressed bomb")
            << Camera::Answers
            << httpAnswer("200 OK", kSoapType, qCompress(envelope(bomb), 9).mid(4), "Content-Encoding: deflate\r\n")
            << OnvifResult::BadAnswer;
    // A banner from another protocol: the connection works, so the result is a bad answer and not
    // a failed connection.
    QTest::newRow("not http") << Camera::Answers << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << OnvifResult::BadAnswer;
    QTest::newRow("closed after a byte") << Camera::Answers << QByteArray(" ") << OnvifResult::BadAnswer;
    QTest::newRow("silent") << Camera::Silent << QByteArray() << OnvifResult::TimedOut;
    // A byte every 20 ms of an answer of 64 KiB (over twenty minutes): every
    // read gets its byte in time, the answer as a whole has the time-out.
    QTest::newRow("a byte at a time")
            << Camera::Trickles
            << httpAnswer("200 OK", kSoapType, envelope(kDeviceInformation + QByteArray(64 * 1024, ' ')))
            << OnvifResult::TimedOut;
    // No answer is needed here, because answers() closes the device before the client connects.
    QTest::newRow("nobody listening") << Camera::Absent << QByteArray() << OnvifResult::ConnectFailed;
}

// Whatever a camera sends back that is not the answer, the call returns a
// failure of the right kind, within the time-outs the test shortens; odd but
// harmless answers still read.
void tst_OnvifSoapClient::answers()
{
    QFETCH(Camera, camera);
    QFETCH(QByteArray, raw);
    QFETCH(OnvifResult, expected);

    ScriptedHttpDevice device(false);
    device.responder = [&](const ScriptedRequest &) {
        ScriptedAnswer answer;
        // A held answer leaves the request unanswered until releaseHeld() at the end of the test,
        // so the client can only run into its receive time-out.
        answer.hold = camera == Camera::Silent;
        answer.raw = raw;
        if (camera == Camera::Trickles) {
            // The part after the blank line, shared through a pointer because the more callback is
            // called after this responder has returned and has to remember how much is left.
            auto rest = std::make_shared<QByteArray>(raw.mid(raw.indexOf("\r\n\r\n") + 4));
            // What remains is the header block with its blank line, sent at once, so the client
            // knows the announced length and goes on waiting for the body.
            answer.raw = raw.left(raw.size() - rest->size());
            answer.more = [rest] {
                // Takes one byte off the front on each call; once nothing is left it returns an
                // empty array.
                const QByteArray one = rest->left(1);
                rest->remove(0, 1);
                return one;
            };
            // 20 ms lies far below the 300 ms time-out, so about 15 bytes arrive within it and a
            // limit on each single read wouldn't expire.
            answer.moreEveryMs = 20;
        }
        return answer;
    };
    quint16 port = device.start();
    QTcpServer probe;
    if (camera == Camera::Absent) {
        // A port that was free a moment ago, bound but not accepting.
        device.close();
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The port must be read before close(), since a server that isn't listening reports port
        // 0.
        port = probe.serverPort();
        probe.close();
    }
    OnvifSoapClient client(QString("http://127.0.0.1:%1/onvif/device_service").arg(port).toStdString(), kUser, kPassword);
    // Only the silent and the trickling camera may run into the receive
    // time-out, shortened for them; the others answer long before theirs.
    const int receiveMs = camera == Camera::Silent || camera == Camera::Trickles ? 300 : TestTimeScale::ms(30000);
    // Must come before the call that it is meant to limit. The first two limits stay long for
    // every row, so a slow machine doesn't produce a time-out of the wrong kind.
    client.setTimeouts(TestTimeScale::ms(30000), TestTimeScale::ms(30000), receiveMs);

    OnvifDeviceInformation info;
    const OnvifResult result = finish([&] { return client.deviceInformation(info); });
    // QVERIFY2 is used instead of QCOMPARE so that a failing row prints the client's own error
    // text.
    QVERIFY2(result == expected, client.lastError().c_str());
    // Error text tends to end up in logs, so it must not contain the password, whatever the
    // outcome.
    QVERIFY(client.lastError().find(kPassword) == std::string::npos);
    // Lets go of the answer held for the silent camera; by now the client has returned and no
    // longer waits for it.
    device.releaseHeld();
}

QTEST_MAIN(tst_OnvifSoapClient)
#include "tst_onvifsoapclient.moc"
