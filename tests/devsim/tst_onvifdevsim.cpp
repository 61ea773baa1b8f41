// devsim as an ONVIF camera, met with hand-written SOAP requests: the
// unsigned clock read, UsernameToken digests against the device's clock and
// users, HTTP digest, the network settings the Set operations change, the
// request list's masking, scripted failures and hostile bodies.
#include "httpconnection.h"
#include "onviftestmessages.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

// One process with three devices serves nearly all tests, so whatever a test changes on a device,
// such as its clock, network settings or scripted failures, it puts back for the next one. Only
// the configuration test starts processes of its own.
class tst_OnvifDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clockAnswersUnsigned();
    void signedRequest_data();
    void signedRequest();
    void nonceIsSingleUse();
    void clientCorrectsMovedClock();
    void httpDigest();
    void servicesNameTheirAddresses();
    void networkRoundTrip_data();
    void networkRoundTrip();
    void setsNeedAdministrator_data();
    void setsNeedAdministrator();
    void requestListMasksSecrets();
    void scriptedFailures_data();
    void scriptedFailures();
    void hostileBodies_data();
    void hostileBodies();
    void rebootDropsConnections();
    void badConfigurationIsRefused_data();
    void badConfigurationIsRefused();

private:
    HttpConnection::Reply post(const QString &device, const QByteArray &path, const QByteArray &body,
                               const QByteArray &extraHeaders = {});
    HttpConnection::Reply signedDevice(const QString &device, const QString &body, const Token &token = Token());

    DevsimProcess m_devsim;
};

// The devices differ in what they are for: cam takes UsernameToken digests and carries the values
// the replies are compared with, dcam asks for HTTP digest, and rcam is kept for the reboot, so
// that its absence does not disturb tests on the others.
void tst_OnvifDevsim::initTestCase()
{
    // One account for each level, all with the same password, so a refusal between them can come
    // only from the level.
    QJsonArray users{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", "admin"}},
                     QJsonObject{{"name", "op"}, {"password", kPassword}, {"level", "operator"}},
                     QJsonObject{{"name", "viewer"}, {"password", kPassword}, {"level", "user"}}};
    // The two channels lead to the four media profiles counted later. The ampersand in the serial
    // number has to be escaped in the reply and come back unchanged.
    const QJsonObject cam{{"id", "cam"},
                          {"vendor", "onvif"},
                          {"class", "ipc"},
                          {"channels", 2},
                          {"model", "OC-200"},
                          {"firmware", "V2.1.0 build 240501"},
                          {"serial", "SN-0001 & co"},
                          {"mac", "00:1C:27:00:00:21"},
                          {"onvif", QJsonObject{{"manufacturer", "Acme"}, {"hardware_id", "HW-7"}, {"rtsp_port", 8554}}},
                          {"users", users}};
    const QJsonObject dcam{{"id", "dcam"}, {"vendor", "onvif"}, {"class", "ipc"}, {"model", "OC-100"},
                           {"onvif", QJsonObject{{"auth", "digest"}}}, {"users", users}};
    // Three seconds of reboot are long enough to be noticed and short enough to wait for.
    const QJsonObject rcam{{"id", "rcam"}, {"vendor", "onvif"}, {"class", "ipc"},
                           {"onvif", QJsonObject{{"reboot_ms", 3000}}}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam, dcam, rcam}}}), qPrintable(m_devsim.errorText()));
}

void tst_OnvifDevsim::cleanupTestCase()
{
    m_devsim.stop();
}

// Every request gets a connection of its own, so no test depends on the state another has left on
// a link. If the connection cannot be opened, a default reply comes back and the caller's status
// check fails.
HttpConnection::Reply tst_OnvifDevsim::post(const QString &device, const QByteArray &path, const QByteArray &body,
                                            const QByteArray &extraHeaders)
{
    HttpConnection connection;
    if (!connection.open(m_devsim.httpPort(device), false, TestTimeScale::ms(10000)))
        return {};
    connection.sendRaw(soapPost(path, body, extraHeaders));
    return connection.readReply(TestTimeScale::ms(30000));
}

// A caller that passes no token signs as admin, which is why tests of other levels set the user
// themselves.
HttpConnection::Reply tst_OnvifDevsim::signedDevice(const QString &device, const QString &body, const Token &token)
{
    return post(device, "/onvif/device_service", request(body, security(token)));
}

void tst_OnvifDevsim::clockAnswersUnsigned()
{
    // The clock is read before anything is signed: no header at all, and a
    // request in the default namespace rather than a prefix.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const HttpConnection::Reply reply =
        post("cam", "/onvif/device_service", request(QStringLiteral("<GetSystemDateAndTime xmlns=\"%1\"/>").arg(kDeviceNs)));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.header("Content-Type").startsWith("application/soap+xml"));
    const QDateTime device = utcOf(reply.body);
    // The device's answer has whole seconds only, so the lower bound loses its milliseconds: a
    // test begun at 12:00:05.700 accepts anything from 12:00:04.000 on. Without the cut an honest
    // answer could look too early.
    QVERIFY2(device >= before.addMSecs(-before.time().msec()) && device <= after, qPrintable(device.toString(Qt::ISODate)));
}

// Every refused row differs from the first one in a single point, so each refusal has one possible
// cause.
void tst_OnvifDevsim::signedRequest_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("createdOffsetS");
    QTest::addColumn<bool>("plainText");
    QTest::addColumn<bool>("signedHeader");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("correct digest") << "admin" << kPassword << 0 << false << true << true;
    QTest::newRow("user level reads") << "viewer" << kPassword << 0 << false << true << true;
    QTest::newRow("wrong password") << "admin" << "Onvif-2025!" << 0 << false << true << false;
    QTest::newRow("unknown user") << "nobody" << kPassword << 0 << false << true << false;
    // The two rows with moved times show that the window ends before 10 s on either side: a token
    // from the future is refused just like an old one.
    QTest::newRow("created 10 s early") << "admin" << kPassword << -10 << false << true << false;
    QTest::newRow("created 10 s late") << "admin" << kPassword << 10 << false << true << false;
    // The password itself is right here; it is refused for being sent as text instead of as a
    // digest.
    QTest::newRow("password as text") << "admin" << kPassword << 0 << true << true << false;
    QTest::newRow("no security header") << "admin" << kPassword << 0 << false << false << false;
}

void tst_OnvifDevsim::signedRequest()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, createdOffsetS);
    QFETCH(bool, plainText);
    QFETCH(bool, signedHeader);
    QFETCH(bool, accepted);
    Token token;
    token.user = user;
    token.password = password;
    // Worked out here and not in the rows, because Qt Test builds the whole table before it runs
    // the first row, and a time stored there would age while the others run.
    token.created = QDateTime::currentDateTimeUtc().addSecs(createdOffsetS);
    token.plainText = plainText;
    const QString body = QStringLiteral("<tds:GetDeviceInformation/>");
    // Without the header the user and password of the row are not sent at all.
    const HttpConnection::Reply reply = signedHeader ? signedDevice("cam", body, token)
                                                     : post("cam", "/onvif/device_service", request(body));
    if (!accepted) {
        QCOMPARE(reply.status, 400);
        QCOMPARE(faultSubcode(reply.body), QStringLiteral("ter:NotAuthorized"));
        // The status alone would not show a device that refuses and still fills in the answer, so
        // the body is checked for the model too.
        QCOMPARE(valueOf(reply.body, "Model"), QString());
        return;
    }
    QCOMPARE(reply.status, 200);
    QCOMPARE(valueOf(reply.body, "Manufacturer"), QStringLiteral("Acme"));
    QCOMPARE(valueOf(reply.body, "Model"), QStringLiteral("OC-200"));
    QCOMPARE(valueOf(reply.body, "FirmwareVersion"), QStringLiteral("V2.1.0 build 240501"));
    QCOMPARE(valueOf(reply.body, "SerialNumber"), QStringLiteral("SN-0001 & co"));
    QCOMPARE(valueOf(reply.body, "HardwareId"), QStringLiteral("HW-7"));
}

void tst_OnvifDevsim::nonceIsSingleUse()
{
    Token token;
    // Set by hand so that both requests carry the same nonce. The first must pass, which proves
    // that the token was good and that the second is refused for the repeat alone.
    token.nonce = freshNonce();
    const QString body = QStringLiteral("<tds:GetDeviceInformation/>");
    QCOMPARE(signedDevice("cam", body, token).status, 200);
    const HttpConnection::Reply replayed = signedDevice("cam", body, token);
    QCOMPARE(replayed.status, 400);
    QCOMPARE(faultSubcode(replayed.body), QStringLiteral("ter:NotAuthorized"));
}

// Walks through what a client has to do when the clocks disagree: be refused, read the device's
// clock without signing, work out the difference and sign by the corrected time.
void tst_OnvifDevsim::clientCorrectsMovedClock()
{
    QVERIFY(m_devsim.setClock("cam", 3600));
    const QString body = QStringLiteral("<tds:GetDeviceInformation/>");
    // Signed by the computer's clock the token is an hour old for the device.
    QCOMPARE(signedDevice("cam", body).status, 400);
    // A client that reads the device's clock first and signs by it passes.
    const HttpConnection::Reply clock = post("cam", "/onvif/device_service",
                                             request(QStringLiteral("<tds:GetSystemDateAndTime/>")));
    QCOMPARE(clock.status, 200);
    const qint64 offsetS = QDateTime::currentDateTimeUtc().secsTo(utcOf(clock.body));
    // The clock was moved by 3600 s; 100 s either way leaves room for whole seconds and a slow
    // machine.
    QVERIFY2(offsetS > 3500 && offsetS < 3700, qPrintable(QString::number(offsetS)));
    Token token;
    // The offset is added to the present time rather than using the clock reply itself, so the
    // token is not older than the moment it is made.
    token.created = QDateTime::currentDateTimeUtc().addSecs(offsetS);
    const HttpConnection::Reply reply = signedDevice("cam", body, token);
    // Put back before the reply is judged, because a failing check returns at once and would leave
    // the clock an hour ahead for the tests that follow.
    QVERIFY(m_devsim.setClock("cam", 0));
    QCOMPARE(reply.status, 200);
    QCOMPARE(valueOf(reply.body, "Model"), QStringLiteral("OC-200"));
}

void tst_OnvifDevsim::httpDigest()
{
    const QByteArray path = "/onvif/device_service";
    const QByteArray body = request(QStringLiteral("<tds:GetDeviceInformation/>"));
    // All requests of this test go over one connection, so the device must keep it open after a
    // 401 and still know the nonce it gave out there.
    HttpConnection connection;
    QVERIFY(connection.open(m_devsim.httpPort("dcam"), false, TestTimeScale::ms(10000)));
    connection.sendRaw(soapPost(path, body));
    const HttpConnection::Reply challenge = connection.readReply(TestTimeScale::ms(30000));
    QCOMPARE(challenge.status, 401);
    const QByteArray header = challenge.header("WWW-Authenticate");
    QVERIFY2(header.startsWith("Digest ") && header.contains("qop=\"auth\""), header.constData());
    // Realm and nonce are taken as the device sent them, since both go into the hash and one
    // changed character would make every response wrong.
    const QByteArray realm = QRegularExpression("realm=\"([^\"]*)\"").match(QString::fromLatin1(header)).captured(1).toLatin1();
    const QByteArray nonce = QRegularExpression("nonce=\"([^\"]*)\"").match(QString::fromLatin1(header)).captured(1).toLatin1();
    QVERIFY(!realm.isEmpty() && !nonce.isEmpty());

    // The hash covers the password, the path, the nonce and its count, so a new count needs a new
    // response. The client nonce can stay fixed because the count already makes each good request
    // different.
    auto authorization = [&](const QByteArray &password, const QByteArray &nc) {
        auto md5 = [](const QByteArray &text) { return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex(); };
        const QByteArray cnonce = "0a4f113b";
        const QByteArray response = md5(md5("admin:" + realm + ':' + password) + ':' + nonce + ':' + nc + ':' + cnonce
                                        + ":auth:" + md5("POST:" + path));
        return "Authorization: Digest username=\"admin\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\""
            + path + "\", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" + response + "\"\r\n";
    };
    // The order of the cases matters. The failed first try does not use up count 1, so the right
    // password passes with it; the same count again is refused as a repeat, and count 2 passes on
    // the same nonce.
    struct Case
    {
        const char *what;
        QByteArray password;
        QByteArray nc;
        int status;
    } cases[] = {{"wrong password", "Onvif-2025!", "00000001", 401},
                 {"right password", kPassword, "00000001", 200},
                 {"nonce count replayed", kPassword, "00000001", 401},
                 {"next nonce count", kPassword, "00000002", 200}};
    for (const Case &c : cases) {
        connection.sendRaw(soapPost(path, body, authorization(c.password, c.nc)));
        const HttpConnection::Reply reply = connection.readReply(TestTimeScale::ms(30000));
        // Names the case in the message, as the loop would otherwise not tell which of the four
        // failed.
        QVERIFY2(reply.status == c.status, c.what);
        // A refusal must bring a new challenge along, without which a client could not try again.
        if (c.status == 200)
            QCOMPARE(valueOf(reply.body, "Model"), QStringLiteral("OC-100"));
        else
            QVERIFY2(reply.header("WWW-Authenticate").startsWith("Digest "), c.what);
    }
    // The digest device does not take a UsernameToken in place of the header.
    QCOMPARE(signedDevice("dcam", QStringLiteral("<tds:GetDeviceInformation/>")).status, 401);
}

void tst_OnvifDevsim::servicesNameTheirAddresses()
{
    // The addresses have to name the port this run listens on, so the expected text is built from
    // it and not written out.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_devsim.httpPort("cam"));
    const HttpConnection::Reply capabilities =
        signedDevice("cam", QStringLiteral("<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>"));
    QCOMPARE(capabilities.status, 200);
    const QStringList addresses = valuesOf(capabilities.body, "XAddr");
    QVERIFY2(addresses.contains(base + "/onvif/device_service") && addresses.contains(base + "/onvif/media_service")
                 && addresses.contains(base + "/onvif/ptz_service") && addresses.contains(base + "/onvif/event_service")
                 && addresses.contains(base + "/onvif/imaging_service"),
             qPrintable(addresses.join(' ')));
    const HttpConnection::Reply services =
        signedDevice("cam", QStringLiteral("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>"));
    QCOMPARE(services.status, 200);
    const QStringList serviceAddresses = valuesOf(services.body, "XAddr");
    // The number is fixed here because the loop below would pass without a single check if the
    // list came back empty.
    QCOMPARE(serviceAddresses.size(), 5);
    // Every address answers SOAP: media fills its profiles, the others fault
    // on an operation they do not carry rather than refusing the path.
    for (const QString &address : serviceAddresses) {
        // Cutting off the base leaves the path: an address ending in /onvif/media_service is
        // posted to as just that. Every service gets the same media request on purpose.
        const HttpConnection::Reply reply = post("cam", address.mid(base.size()).toLatin1(),
                                                 request(QStringLiteral("<trt:GetProfiles/>"), security(Token())));
        QVERIFY2(reply.status == 200 || faultSubcode(reply.body) == QLatin1String("ter:ActionNotSupported"),
                 qPrintable(address));
    }
    const HttpConnection::Reply profiles = post("cam", "/onvif/media_service",
                                                request(QStringLiteral("<trt:GetProfiles/>"), security(Token())));
    // Two channels with a main and a sub stream each make four.
    QCOMPARE(valuesOf(profiles.body, "Encoding").size(), 4);
    // The token ch2_sub has to lead to channel 2 and its sub stream, which the path /ch2/sub in
    // the answer shows.
    const HttpConnection::Reply uri = post("cam", "/onvif/media_service",
                                           request(QStringLiteral("<trt:GetStreamUri><trt:ProfileToken>ch2_sub</trt:ProfileToken></trt:GetStreamUri>"),
                                                   security(Token())));
    QCOMPARE(valueOf(uri.body, "Uri"), QStringLiteral("rtsp://127.0.0.1:%1/ch2/sub").arg(m_devsim.rtspPort("cam")));
}

// Each row names a Set request, the Get that reads it back and the element to collect from the
// answer, with the values expected before and after. HTTP and RTSP among the port values are
// placeholders that the test replaces.
void tst_OnvifDevsim::networkRoundTrip_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("get");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("interface address")
        << "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
           "<tt:MTU>1400</tt:MTU><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Manual><tt:Address>192.168.7.20</tt:Address>"
           "<tt:PrefixLength>24</tt:PrefixLength></tt:Manual><tt:DHCP>false</tt:DHCP></tt:IPv4></tds:NetworkInterface>"
           "</tds:SetNetworkInterfaces>"
        << "GetNetworkInterfaces" << "Address" << QStringList{"127.0.0.1"} << QStringList{"192.168.7.20"};
    // Sends the MTU with no IPv4 part, so a request may leave out what it does not want to change.
    QTest::newRow("interface MTU")
        << "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
           "<tt:MTU>1400</tt:MTU></tds:NetworkInterface></tds:SetNetworkInterfaces>"
        << "GetNetworkInterfaces" << "MTU" << QStringList{"1500"} << QStringList{"1400"};
    QTest::newRow("gateway")
        << "<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.168.7.1</tds:IPv4Address></tds:SetNetworkDefaultGateway>"
        << "GetNetworkDefaultGateway" << "IPv4Address" << QStringList{"127.0.0.1"} << QStringList{"192.168.7.1"};
    // Two servers replace the single one from the start, and the comparison of lists also holds
    // the device to their order.
    QTest::newRow("dns")
        << "<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:DNSManual><tt:Type>IPv4</tt:Type>"
           "<tt:IPv4Address>192.168.7.53</tt:IPv4Address></tds:DNSManual><tds:DNSManual><tt:Type>IPv4</tt:Type>"
           "<tt:IPv4Address>9.9.9.9</tt:IPv4Address></tds:DNSManual></tds:SetDNS>"
        << "GetDNS" << "IPv4Address" << QStringList{"127.0.0.1"} << QStringList{"192.168.7.53", "9.9.9.9"};
    // Only RTSP is sent, and the other two ports must stay as they were: the request changes the
    // protocols it names and does not replace the whole list.
    QTest::newRow("protocols")
        << "<tds:SetNetworkProtocols><tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled>"
           "<tt:Port>10554</tt:Port></tds:NetworkProtocols></tds:SetNetworkProtocols>"
        << "GetNetworkProtocols" << "Port" << QStringList{"HTTP", "443", "RTSP"} << QStringList{"HTTP", "443", "10554"};
}

void tst_OnvifDevsim::networkRoundTrip()
{
    QFETCH(QString, set);
    QFETCH(QString, get);
    QFETCH(QString, element);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // The HTTP and RTSP ports are only known once devsim runs.
    const QString httpPort = QString::number(m_devsim.httpPort("cam"));
    const QString rtspPort = QString::number(m_devsim.rtspPort("cam"));
    // Works through pointers so that both lists are changed in place. The patterns match a whole
    // entry, which leaves numbers such as 443 alone.
    for (QStringList *values : {&before, &after}) {
        values->replaceInStrings(QRegularExpression("^HTTP$"), httpPort);
        values->replaceInStrings(QRegularExpression("^RTSP$"), rtspPort);
    }
    const QString getBody = QStringLiteral("<tds:%1/>").arg(get);
    // Also shows that the row before has been undone: without its factory default this first
    // reading would already be off.
    QCOMPARE(valuesOf(signedDevice("cam", getBody).body, element), before);
    const HttpConnection::Reply setReply = signedDevice("cam", set);
    QCOMPARE(setReply.status, 200);
    // The new address is only reported. The device goes on answering on the loopback address, or
    // this request and the ones after it would find nobody.
    QCOMPARE(valuesOf(signedDevice("cam", getBody).body, element), after);
    // A factory default brings back what the device started with.
    const HttpConnection::Reply reset = signedDevice(
        "cam", QStringLiteral("<tds:SetSystemFactoryDefault><tds:FactoryDefault>Hard</tds:FactoryDefault></tds:SetSystemFactoryDefault>"));
    QCOMPARE(reset.status, 200);
    QCOMPARE(valuesOf(signedDevice("cam", getBody).body, element), before);
}

// The first three rows fail for the level of the user, the last two come from an administrator and
// fail for the value. The subcode tells these apart, since the status is 400 in all of them.
void tst_OnvifDevsim::setsNeedAdministrator_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("subcode");
    const QString gateway = "<tds:SetNetworkDefaultGateway><tds:IPv4Address>%1</tds:IPv4Address></tds:SetNetworkDefaultGateway>";
    QTest::newRow("user refused") << "viewer" << gateway.arg("10.1.1.1") << 400 << "ter:NotAuthorized";
    QTest::newRow("operator refused") << "op" << gateway.arg("10.1.1.1") << 400 << "ter:NotAuthorized";
    QTest::newRow("user reboot refused") << "viewer" << "<tds:SystemReboot/>" << 400 << "ter:NotAuthorized";
    // 300 does not fit into one part of an IPv4 address, whose highest value is 255.
    QTest::newRow("admin with a bad address") << "admin" << gateway.arg("10.1.1.300") << 400 << "ter:InvalidGatewayAddress";
    // The address is good and the prefix length is not: an IPv4 prefix has at most 32 bits.
    QTest::newRow("admin with a bad interface")
        << "admin"
        << "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface><tt:IPv4>"
           "<tt:Manual><tt:Address>192.168.7.20</tt:Address><tt:PrefixLength>40</tt:PrefixLength></tt:Manual>"
           "</tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>"
        << 400 << "ter:InvalidIPv4Address";
}

void tst_OnvifDevsim::setsNeedAdministrator()
{
    QFETCH(QString, user);
    QFETCH(QString, set);
    QFETCH(int, status);
    QFETCH(QString, subcode);
    // Reads the gateway and the interface address as administrator, whoever makes the attempt in
    // between.
    auto settings = [&] {
        return valuesOf(signedDevice("cam", "<tds:GetNetworkDefaultGateway/>").body, "IPv4Address")
            + valuesOf(signedDevice("cam", "<tds:GetNetworkInterfaces/>").body, "Address");
    };
    const QStringList before = settings();
    // Guards the comparison at the end: two failed readings would give two empty lists, which are
    // equal as well.
    QCOMPARE(before.size(), 2);
    Token token;
    token.user = user;
    const HttpConnection::Reply reply = signedDevice("cam", set, token);
    QCOMPARE(reply.status, status);
    QCOMPARE(faultSubcode(reply.body), subcode);
    // A refusal must leave nothing behind, not even part of a request whose other values were
    // good.
    QCOMPARE(settings(), before);
}

void tst_OnvifDevsim::requestListMasksSecrets()
{
    // The list still holds the requests of earlier tests, and the checks below go by position and
    // number.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}, {"clear", true}})
                .value("ok").toBool());
    Token token;
    // Chosen here so that the test knows which nonce must not turn up in the list.
    token.nonce = freshNonce();
    const QString header = security(token);
    const QString digest = valueOf(request(QString(), header), "Password");
    QCOMPARE(signedDevice("cam", QStringLiteral("<tds:GetDeviceInformation/>"), token).status, 200);
    QCOMPARE(post("cam", "/onvif/device_service", request("<tds:GetSystemDateAndTime/>")).status, 200);
    const QJsonArray requests =
        m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}}).value("requests").toArray();
    // Two requests were posted since the clearing, and reading the list over the control link does
    // not add to it.
    QCOMPARE(requests.size(), 2);
    const QJsonObject signedOne = requests.at(0).toObject();
    QCOMPARE(signedOne.value("operation").toString(), QStringLiteral("GetDeviceInformation"));
    QCOMPARE(signedOne.value("authenticated").toBool(), true);
    QCOMPARE(signedOne.value("user").toString(), QStringLiteral("admin"));
    const QString body = signedOne.value("body").toString();
    QVERIFY2(!body.contains(digest) && !body.contains(QString::fromLatin1(token.nonce.toBase64())), qPrintable(body));
    // The elements stay and only their text is replaced, so the list still shows that a password
    // and a nonce were sent. The user name is no secret and stays readable.
    QCOMPARE(valuesOf(body.toUtf8(), "Password"), QStringList{"***"});
    QCOMPARE(valuesOf(body.toUtf8(), "Nonce"), QStringList{"***"});
    QCOMPARE(valueOf(body.toUtf8(), "Username"), QStringLiteral("admin"));
    const QJsonObject open = requests.at(1).toObject();
    QCOMPARE(open.value("operation").toString(), QStringLiteral("GetSystemDateAndTime"));
    // This request was answered, but nobody signed it: the mark tells who was checked and not
    // whether the request succeeded.
    QCOMPARE(open.value("authenticated").toBool(), false);

    // A digest in a CDATA section is read as the same text and masked as well.
    Token cdataToken;
    cdataToken.nonce = freshNonce();
    QString cdataHeader = security(cdataToken);
    const QString cdataDigest = valueOf(request(QString(), cdataHeader), "Password");
    // Changes how the digest is written and not what it says. Masking that only searched for plain
    // element text would miss it.
    cdataHeader.replace(">" + cdataDigest + "<", "><![CDATA[" + cdataDigest + "]]><");
    // The 200 matters here: it proves that the device read the digest out of the section, so the
    // secret really did reach it.
    QCOMPARE(post("cam", "/onvif/device_service", request("<tds:GetDeviceInformation/>", cdataHeader)).status, 200);
    const QJsonArray cdataRequests =
        m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}, {"clear", true}}).value("requests").toArray();
    // The two requests from before are still in the list, which makes this one the third. The
    // clear flag in the command empties the list only after it has been handed out.
    QCOMPARE(cdataRequests.size(), 3);
    QVERIFY(!cdataRequests.at(2).toObject().value("body").toString().contains(cdataDigest));

    // HTTP digest: the Authorization header is never kept as sent.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "dcam"}, {"clear", true}})
                .value("ok").toBool());
    // The response is made up and the reply is not looked at; a request that cannot be
    // authenticated must be listed and masked all the same.
    post("dcam", "/onvif/device_service", request("<tds:GetDeviceInformation/>"),
         "Authorization: Digest username=\"admin\", response=\"5ec4e7a1\"\r\n");
    const QJsonArray digestRequests =
        m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "dcam"}}).value("requests").toArray();
    QCOMPARE(digestRequests.size(), 1);
    QCOMPARE(digestRequests.at(0).toObject().value("authorization").toString(), QStringLiteral("***"));
    // Searches the whole list, so the value may not survive in some other field either.
    QVERIFY(!QJsonDocument(digestRequests).toJson().contains("5ec4e7a1"));
}

// Each script is given as the extra keys of the control command, next to the status and fault it
// must cause. The delayed row still ends in a normal answer.
void tst_OnvifDevsim::scriptedFailures_data()
{
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("subcode");
    QTest::newRow("fault") << QJsonObject{{"fault", "ter:InvalidArgVal"}} << 400 << "ter:InvalidArgVal";
    QTest::newRow("http status") << QJsonObject{{"http_status", 503}} << 503 << "";
    QTest::newRow("delay") << QJsonObject{{"delay_ms", 700}} << 200 << "";
}

void tst_OnvifDevsim::scriptedFailures()
{
    QFETCH(QJsonObject, script);
    QFETCH(int, status);
    QFETCH(QString, subcode);
    // The script is tied to one operation of one device; the keys of the row are added to this
    // frame.
    QJsonObject command{{"cmd", "onvif-fail"}, {"device", "cam"}, {"operation", "GetDeviceInformation"}};
    for (auto it = script.constBegin(); it != script.constEnd(); ++it)
        command.insert(it.key(), it.value());
    QVERIFY(m_devsim.control(command).value("ok").toBool());
    const QString body = QStringLiteral("<tds:GetDeviceInformation/>");
    // Asked twice because a script stays in force until it is ended and is not used up by the
    // first request.
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer elapsed;
        elapsed.start();
        const HttpConnection::Reply reply = signedDevice("cam", body);
        QCOMPARE(reply.status, status);
        QCOMPARE(faultSubcode(reply.body), subcode);
        if (script.contains("delay_ms")) {
            // Only a lower bound, as a busy machine may add any amount to the 700 ms.
            QVERIFY(elapsed.elapsed() >= script.value("delay_ms").toInt());
            QCOMPARE(valueOf(reply.body, "Model"), QStringLiteral("OC-200"));
        }
    }
    // Other operations are not touched, and "none" ends the script.
    QCOMPARE(signedDevice("cam", "<tds:GetNetworkInterfaces/>").status, 200);
    // The same command ends the script once the failure keys are taken out and only the operation
    // is left to name it. The last check makes sure that the following tests meet a normal device
    // again.
    command.insert("none", true);
    for (const char *key : {"fault", "http_status", "delay_ms"})
        command.remove(key);
    QVERIFY(m_devsim.control(command).value("ok").toBool());
    QCOMPARE(signedDevice("cam", body).status, 200);
}

// Bodies that fail at different points: the syntax, the envelope, the nesting, the sizes and the
// character coding. All of them must end in the same fault.
void tst_OnvifDevsim::hostileBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not XML") << QByteArray("GetDeviceInformation please");
    // Cuts off the closing tags, so the document simply stops in the middle as a broken transfer
    // would.
    QTest::newRow("unclosed body") << request("<tds:GetDeviceInformation>").replace("</s:Body>\n</s:Envelope>", "");
    QTest::newRow("no envelope") << QByteArray("<tds:GetDeviceInformation xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"/>");
    QTest::newRow("envelope without namespace") << QByteArray("<Envelope><Body><GetSystemDateAndTime/></Body></Envelope>");
    // The entity would grow to only 6 x 10 = 60 characters, far below the size limits, so it has
    // to be refused for declaring entities at all.
    QTest::newRow("entity expansion")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                      "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>&b;</s:Body></s:Envelope>");
    QTest::newRow("nested deep") << request(QString("<x>").repeated(200) + QString("</x>").repeated(200));
    // 300 x 1024 is 307,200 bytes against a limit of 262,144 for the body.
    QTest::newRow("body over 256 KiB")
        << request("<tds:SetDNS><tds:SearchDomain>" + QString(300 * 1024, 'a') + "</tds:SearchDomain></tds:SetDNS>");
    // 20,480 characters are over the 16,384 for one element but well within the limit for the
    // body, so this row reaches the second limit and not the first.
    QTest::newRow("element text over 16 KiB")
        << request("<tds:SetDNS><tds:SearchDomain>" + QString(20 * 1024, 'a') + "</tds:SearchDomain></tds:SetDNS>");
    // The length is given because the bytes contain a zero, at which the literal would otherwise
    // end.
    QTest::newRow("bytes not UTF-8") << QByteArray("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>")
                                                + QByteArray("\xff\xfe\x00\x01", 4) + "</s:Body></s:Envelope>";
}

void tst_OnvifDevsim::hostileBodies()
{
    QFETCH(QByteArray, body);
    // Sent without a signature, so the fault also shows that the form is judged before the rights:
    // a missing signature would give ter:NotAuthorized.
    const HttpConnection::Reply reply = post("cam", "/onvif/device_service", body);
    QCOMPARE(reply.status, 400);
    QCOMPARE(faultSubcode(reply.body), QStringLiteral("ter:WellFormed"));
    // One bad body must not cost the next client anything, so a plain request follows every row.
    QCOMPARE(post("cam", "/onvif/device_service", request("<tds:GetSystemDateAndTime/>")).status, 200);
}

// The closing of the idle link is awaited before the device is asked again. In the other order an
// early 200 could still come from the device before it went down, and the test would prove
// nothing.
void tst_OnvifDevsim::rebootDropsConnections()
{
    // Opened before the reboot and never used, so it can be closed only from the other side.
    HttpConnection idle;
    QVERIFY(idle.open(m_devsim.httpPort("rcam"), false, TestTimeScale::ms(10000)));
    const HttpConnection::Reply reply = signedDevice("rcam", QStringLiteral("<tds:SystemReboot/>"));
    QCOMPARE(reply.status, 200);
    // The reply must arrive in full before the links are dropped, or the client would not learn
    // that its request was taken.
    QVERIFY(!valueOf(reply.body, "Message").isEmpty());
    // Open connections close, and the device answers again once it is up.
    QTRY_VERIFY_WITH_TIMEOUT(idle.socket().state() == QAbstractSocket::UnconnectedState || !idle.socket().isValid(),
                             TestTimeScale::ms(30000));
    // The macro evaluates the whole call at every try, so each try opens a new connection; while
    // the device is down the tries fail and are repeated.
    QTRY_COMPARE_WITH_TIMEOUT(post("rcam", "/onvif/device_service", request("<tds:GetSystemDateAndTime/>")).status, 200,
                              TestTimeScale::ms(60000));
}

// The two rows that start are as important as the others: they show that a refusal comes from the
// bad value and not from the small configuration itself.
void tst_OnvifDevsim::badConfigurationIsRefused_data()
{
    QTest::addColumn<QJsonObject>("onvif");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("starts");
    // 0 is the lowest reboot time accepted, next to the -1 that is refused further down.
    QTest::newRow("valid") << QJsonObject{{"auth", "digest"}, {"reboot_ms", 0}} << "operator" << true;
    QTest::newRow("unknown auth") << QJsonObject{{"auth", "basic"}} << "admin" << false;
    QTest::newRow("unknown level") << QJsonObject() << "root" << false;
    QTest::newRow("reboot time out of range") << QJsonObject{{"reboot_ms", -1}} << "admin" << false;
    QTest::newRow("capabilities switched off") << QJsonObject{{"osd", false}, {"firmware_upgrade", false}} << "admin" << true;
    QTest::newRow("OSD switch not a bool") << QJsonObject{{"osd", "yes"}} << "admin" << false;
    // A number is not taken for a switch, even though 1 could be read as true.
    QTest::newRow("upgrade switch not a bool") << QJsonObject{{"firmware_upgrade", 1}} << "admin" << false;
}

void tst_OnvifDevsim::badConfigurationIsRefused()
{
    QFETCH(QJsonObject, onvif);
    QFETCH(QString, level);
    QFETCH(bool, starts);
    const QJsonObject device{{"id", "cfg"}, {"vendor", "onvif"}, {"onvif", onvif},
                             {"users", QJsonArray{QJsonObject{{"name", "admin"}, {"password", kPassword}, {"level", level}}}}};
    // A process of its own, because a refused configuration means that no device comes up at all.
    DevsimProcess other;
    // The result is compared with the row instead of being required, so one test covers both
    // outcomes.
    QCOMPARE(other.start(QJsonObject{{"devices", QJsonArray{device}}}, TestTimeScale::ms(30000)), starts);
}

QTEST_GUILESS_MAIN(tst_OnvifDevsim)
#include "tst_onvifdevsim.moc"
