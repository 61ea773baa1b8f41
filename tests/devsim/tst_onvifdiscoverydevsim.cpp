// devsim's ONVIF cameras met with hand-written WS-Discovery probes on their
// unicast discovery port: which probes they answer (types resolved through
// the probe's own namespace declarations, scopes, SOAP versions, hostile
// datagrams) and what a ProbeMatches carries.
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Namespace URIs written out rather than taken from devsim. probe() places one of the two SOAP
// URIs in the envelope, and readAnswer() compares resolved URIs with the rest, so the prefixes an
// answer picks don't matter.
const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
const char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kAddressing[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
const char kDiscovery[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";

// A probe as ONVIF clients send it; {types} and {scopes} are the whole
// Types and Scopes elements (or nothing), {ns} extra declarations.
QByteArray probe(const QByteArray &messageId, const QByteArray &types, const QByteArray &scopes = QByteArray(),
                 const QByteArray &envelope = kSoap12, const QByteArray &extraNamespaces = QByteArray())
{
    // Arguments are pasted in unescaped, so a row can pass markup as well as text. The prefix "dn"
    // is not declared here; a row that wants it declared passes kTransmitterNs or its own
    // declaration. The XML declaration at the start is 38 characters long, and the document type
    // row cuts it off by that number.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"" + envelope
        + "\" xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
          " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"" + extraNamespaces + ">"
          "<s:Header><a:MessageID>" + messageId + "</a:MessageID>"
          "<a:To s:mustUnderstand=\"1\">urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
          "<a:Action s:mustUnderstand=\"1\">http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action>"
          "</s:Header><s:Body><d:Probe>" + types + scopes + "</d:Probe></s:Body></s:Envelope>";
}

// The leading space is needed: the text is appended straight after the closing quote of the
// previous declaration.
const QByteArray kTransmitterNs = " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"";

struct Answer
{
    QString envelope;
    QString relatesTo;
    QString endpoint;
    QString types;
    QStringList scopes;
    QString xaddrs;
};

// Walks the start tags and picks fields by namespace and local name. The envelope's namespace is
// stored, not checked, so a test can compare the SOAP version. An element that occurs twice leaves
// its last value.
Answer readAnswer(const QByteArray &datagram)
{
    Answer answer;
    QXmlStreamReader reader(datagram);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Both are views into the reader, so they are compared before readElementText() moves it
        // on; the envelope's namespace is copied with toString().
        const QStringRef ns = reader.namespaceUri();
        const QStringRef name = reader.name();
        if (name == QLatin1String("Envelope"))
            answer.envelope = ns.toString();
        else if (ns == QLatin1String(kAddressing) && name == QLatin1String("RelatesTo"))
            answer.relatesTo = reader.readElementText();
        else if (ns == QLatin1String(kAddressing) && name == QLatin1String("Address"))
            answer.endpoint = reader.readElementText();
        else if (ns == QLatin1String(kDiscovery) && name == QLatin1String("Types"))
            answer.types = reader.readElementText();
        else if (ns == QLatin1String(kDiscovery) && name == QLatin1String("Scopes"))
            answer.scopes = reader.readElementText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        else if (ns == QLatin1String(kDiscovery) && name == QLatin1String("XAddrs"))
            answer.xaddrs = reader.readElementText();
    }
    // A datagram that isn't well-formed XML gives an Answer with empty fields, even if some were
    // read before the error. Comparisons with an expected value then fail instead of passing on
    // half an answer.
    return reader.hasError() ? Answer() : answer;
}

} // namespace

// One devsim process and one socket serve all the tests, so a test must leave no answer unread and
// the camera switched on for what runs next.
class tst_OnvifDiscoveryDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void whichProbesAreAnswered_data();
    void whichProbesAreAnswered();
    void answerCarriesTheCamera();

private:
    // Sends a datagram to the camera, then a probe every camera answers:
    // the answers to both have arrived when the second one's has.
    QList<QByteArray> answersTo(const QByteArray &datagram);

    DevsimProcess m_devsim;
    quint16 m_port = 0;
    QUdpSocket m_socket;
};

void tst_OnvifDiscoveryDevsim::initTestCase()
{
    // The name holds a space, a slash and a non-ASCII letter on purpose: the scope rows expect
    // them percent-encoded as UTF-8, "Hall%201%20%2F%20S%C3%BCd". With the slash as %2F the name
    // stays one path segment. Discovery port 0 is not the real port, which is asked for below.
    const QJsonObject camera{
        {QStringLiteral("id"), QStringLiteral("hall")},
        {QStringLiteral("name"), QStringLiteral("Hall 1 / Süd")},
        {QStringLiteral("vendor"), QStringLiteral("onvif")},
        {QStringLiteral("class"), QStringLiteral("ipc")},
        {QStringLiteral("channels"), 1},
        {QStringLiteral("model"), QStringLiteral("HC-7")},
        {QStringLiteral("onvif"), QJsonObject{{QStringLiteral("discovery_port"), 0},
                                              {QStringLiteral("location"), QStringLiteral("Graz Hall")}}},
        {QStringLiteral("users"), QJsonArray{DevsimProcess::user(QStringLiteral("admin"), QStringLiteral("Hall-2024!"))}}};
    QVERIFY2(m_devsim.start(QJsonObject{{QStringLiteral("devices"), QJsonArray{camera}}}), qPrintable(m_devsim.errorText()));
    // Without an "on" key the command changes nothing and reports the discovery state, including
    // the port in use.
    const QJsonObject state = m_devsim.control(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("discovery")},
                                                           {QStringLiteral("device"), QStringLiteral("hall")}});
    // A failed command or an absent "port" becomes 0 and stops the run at the next check, since Qt
    // Test skips the tests when initTestCase() fails.
    m_port = quint16(state.value(QLatin1String("port")).toInt());
    QVERIFY(m_port > 0);
    // Bound once to a loopback port of the system's choice. The camera's answers come back to this
    // port.
    QVERIFY(m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
}

QList<QByteArray> tst_OnvifDiscoveryDevsim::answersTo(const QByteArray &datagram)
{
    // A fresh random id keeps a late answer to an earlier call's marker from being taken for this
    // one.
    const QByteArray marker = "urn:uuid:marker-" + QByteArray::number(QRandomGenerator::global()->generate());
    // The order matters: the datagram goes first, so that once the marker is answered the camera
    // has already dealt with the datagram. Silence can then be shown without waiting for a
    // time-out.
    m_socket.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_port);
    m_socket.writeDatagram(probe(marker, QByteArray()), QHostAddress(QHostAddress::LocalHost), m_port);
    QList<QByteArray> answers;
    // qWaitFor() runs the event loop between calls of the predicate, which drains the socket and
    // then looks at the newest datagram. The marker's answer therefore has to be the last one in
    // when a drain ends.
    const bool markerCame = QTest::qWaitFor(
        [&] {
            while (m_socket.hasPendingDatagrams())
                answers.append(m_socket.receiveDatagram().data());
            return !answers.isEmpty() && readAnswer(answers.last()).relatesTo == QLatin1String(marker);
        },
        TestTimeScale::ms(30000));
    // A time-out returns one unreadable entry, not an empty list. Rows that expect silence then
    // fail on the count when the camera is dead, and rows that expect an answer fail on the empty
    // RelatesTo.
    if (!markerCame)
        return {QByteArray("no answer to the marker")};
    // What is left was sent for the datagram under test; an empty list means it was not answered.
    answers.removeLast();
    return answers;
}

void tst_OnvifDiscoveryDevsim::whichProbesAreAnswered_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("answered");

    // whichProbesAreAnswered() compares RelatesTo with this same text, so the two literals must
    // change together.
    const QByteArray id = "urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427";
    QTest::newRow("no types") << probe(id, QByteArray()) << true;
    QTest::newRow("empty types") << probe(id, "<d:Types/>") << true;
    QTest::newRow("transmitter") << probe(id, "<d:Types>dn:NetworkVideoTransmitter</d:Types>", QByteArray(),
                                          kSoap12, kTransmitterNs) << true;
    // The prefix is declared on the Types element itself, so the lookup has to include
    // declarations made there and not just those of the envelope.
    QTest::newRow("transmitter, prefix declared on the element")
        << probe(id, "<d:Types xmlns:cam=\"http://www.onvif.org/ver10/network/wsdl\">cam:NetworkVideoTransmitter</d:Types>")
        << true;
    // No declaration for "tdn" exists in this probe, yet the camera is expected to answer: an
    // unresolved prefix is tolerated, while one that resolves to a foreign namespace is refused
    // two rows below.
    QTest::newRow("transmitter, usual prefix undeclared")
        << probe(id, "<d:Types>tdn:NetworkVideoTransmitter</d:Types>") << true;
    QTest::newRow("transmitter and device")
        << probe(id, "<d:Types>dn:NetworkVideoTransmitter tds:Device</d:Types>", QByteArray(), kSoap12,
                 kTransmitterNs + " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"")
        << true;
    // Prefix and local name equal those of the "transmitter" row; the URI alone makes the
    // difference.
    QTest::newRow("same name in another namespace")
        << probe(id, "<d:Types>dn:NetworkVideoTransmitter</d:Types>", QByteArray(), kSoap12,
                 " xmlns:dn=\"http://example.org/other\"")
        << false;
    // The requested types are joined by "and": the camera has the first, lacks the second and
    // stays silent.
    QTest::newRow("a type the camera lacks")
        << probe(id, "<d:Types>dn:NetworkVideoTransmitter p:Printer</d:Types>", QByteArray(), kSoap12,
                 kTransmitterNs + " xmlns:p=\"http://example.org/print\"")
        << false;
    QTest::newRow("matching scope")
        << probe(id, QByteArray(), "<d:Scopes>onvif://www.onvif.org/name/Hall%201%20%2F%20S%C3%BCd</d:Scopes>") << true;
    // Without MatchBy a scope matches by whole leading path segments, so ".../location" covers the
    // camera's ".../location/Graz%20Hall".
    QTest::newRow("scope by its leading segments")
        << probe(id, QByteArray(), "<d:Scopes>onvif://www.onvif.org/location</d:Scopes>") << true;
    QTest::newRow("scope of another camera")
        << probe(id, QByteArray(), "<d:Scopes>onvif://www.onvif.org/name/Gate</d:Scopes>") << false;
    // The same scope as in the "leading segments" row, now compared as a whole string:
    // ".../location" is not equal to ".../location/Graz%20Hall".
    QTest::newRow("exact scope rule")
        << probe(id, QByteArray(),
                 "<d:Scopes MatchBy=\"http://schemas.xmlsoap.org/ws/2005/04/discovery/strcmp0\">"
                 "onvif://www.onvif.org/location</d:Scopes>")
        << false;
    QTest::newRow("SOAP 1.1") << probe(id, QByteArray(), QByteArray(), kSoap11) << true;
    // Without an id there is nothing an answer's RelatesTo could refer to.
    QTest::newRow("no MessageID") << QByteArray(probe(id, QByteArray())).replace("<a:MessageID>" + id + "</a:MessageID>", "")
                                  << false;
    // The Action header still says Probe, so it is the element in the body that decides.
    QTest::newRow("not a probe")
        << QByteArray(probe(id, QByteArray())).replace("<d:Probe>", "<d:Resolve>").replace("</d:Probe>", "</d:Resolve>")
        << false;
    // mid(38) drops the probe's own XML declaration, which may stand only at the start of a
    // document. The entity is declared but not used, so the DOCTYPE by itself must be enough for
    // refusal.
    QTest::newRow("document type declaration")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x \"xxxxxxxx\">]>")
               + probe(id, QByteArray()).mid(38)
        << false;
    // Twelve bytes with the length given: two control characters, nine markup characters and the
    // literal's closing zero.
    QTest::newRow("garbage") << QByteArray("\x01\x02<<<>>>&&&", 12) << false;
    // Well-formed XML: 40 nested elements below Envelope, Body and Probe, 43 levels in all. It is
    // the depth that has to be refused, not the syntax.
    QTest::newRow("nested deep") << QByteArray(probe(id, QByteArray()))
                                        .replace("<d:Probe>", "<d:Probe>" + QByteArray("<x>").repeated(40)
                                                                  + QByteArray("</x>").repeated(40))
                                 << false;
    // The id comes to 309 characters, 9 for "urn:uuid:" and 300 for the rest.
    QTest::newRow("message id too long") << probe("urn:uuid:" + QByteArray(300, 'a'), QByteArray()) << false;
}

void tst_OnvifDiscoveryDevsim::whichProbesAreAnswered()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, answered);

    const QList<QByteArray> answers = answersTo(datagram);
    // An exact count, so a camera that answers the same probe twice fails as well.
    QCOMPARE(answers.size(), answered ? 1 : 0);
    if (answered) {
        const Answer answer = readAnswer(answers.first());
        QCOMPARE(answer.relatesTo, QStringLiteral("urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427"));
        // The answer has to come in the SOAP version of the question. The probe's version is
        // recognised by its envelope URI, so rows need no column for it.
        QCOMPARE(answer.envelope, QLatin1String(datagram.contains(kSoap11) ? kSoap11 : kSoap12));
    }
}

void tst_OnvifDiscoveryDevsim::answerCarriesTheCamera()
{
    // Builds a "discovery" command for the camera and adds the given keys to it. With an empty
    // object it just reads the state and counters.
    const auto control = [this](const QJsonObject &extra) {
        QJsonObject command{{QStringLiteral("cmd"), QStringLiteral("discovery")}, {QStringLiteral("device"), QStringLiteral("hall")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            command.insert(it.key(), it.value());
        return m_devsim.control(command);
    };
    const QByteArray first = "urn:uuid:00000000-0000-4000-8000-000000000001";
    const QList<QByteArray> answers = answersTo(probe(first, QByteArray()));
    QCOMPARE(answers.size(), 1);
    const Answer answer = readAnswer(answers.first());
    QCOMPARE(answer.relatesTo, QString::fromLatin1(first));
    // The test fixes the form of the endpoint, 36 characters of lower-case hex digits and dashes,
    // but not its value; that it stays the same is checked with a second probe.
    QVERIFY(QRegularExpression(QStringLiteral("^urn:uuid:[0-9a-f-]{36}$")).match(answer.endpoint).hasMatch());
    // Compared as text, prefixes included, because readAnswer() does not resolve the prefixes
    // inside the list.
    QCOMPARE(answer.types, QStringLiteral("dn:NetworkVideoTransmitter tds:Device"));
    QCOMPARE(answer.xaddrs,
             QStringLiteral("http://127.0.0.1:%1/onvif/device_service").arg(m_devsim.httpPort(QStringLiteral("hall"))));
    // Looked up one by one, so the camera may announce further scopes and list them in whatever
    // order.
    QVERIFY(answer.scopes.contains(QStringLiteral("onvif://www.onvif.org/name/Hall%201%20%2F%20S%C3%BCd")));
    QVERIFY(answer.scopes.contains(QStringLiteral("onvif://www.onvif.org/hardware/HC-7")));
    QVERIFY(answer.scopes.contains(QStringLiteral("onvif://www.onvif.org/location/Graz%20Hall")));

    // The endpoint stays the camera's from probe to probe.
    const QList<QByteArray> again = answersTo(probe("urn:uuid:00000000-0000-4000-8000-000000000002", QByteArray()));
    QCOMPARE(again.size(), 1);
    QCOMPARE(readAnswer(again.first()).endpoint, answer.endpoint);

    // Switched off, the camera reads probes and answers none.
    QCOMPARE(control({{QStringLiteral("on"), false}}).value(QLatin1String("discovery")).toBool(), false);
    // The counters already include the probes of earlier tests, so the checks below compare with
    // this snapshot and not with fixed numbers.
    const QJsonObject before = control({});
    // Sent directly, because answersTo() would wait its full time for a marker that a switched-off
    // camera doesn't answer.
    m_socket.writeDatagram(probe("urn:uuid:off", QByteArray()), QHostAddress(QHostAddress::LocalHost), m_port);
    // Waits until the probe has been counted as read. Without this step the unchanged "answered"
    // below could just mean that the datagram had not arrived yet.
    QTRY_COMPARE_WITH_TIMEOUT(control({}).value(QLatin1String("unicast_probes")).toInt(),
                              before.value(QLatin1String("unicast_probes")).toInt() + 1, TestTimeScale::ms(30000));
    QCOMPARE(control({}).value(QLatin1String("answered")).toInt(), before.value(QLatin1String("answered")).toInt());
    QVERIFY(!m_socket.hasPendingDatagrams());
    QCOMPARE(control({{QStringLiteral("on"), true}}).value(QLatin1String("discovery")).toBool(), true);
    // A string is not accepted in place of a boolean: the command must report failure.
    QVERIFY(!control({{QStringLiteral("on"), QStringLiteral("yes")}}).value(QLatin1String("ok")).toBool());
}

// A QCoreApplication without a GUI is enough, but it is needed: the waits above run its event
// loop.
QTEST_GUILESS_MAIN(tst_OnvifDiscoveryDevsim)
#include "tst_onvifdiscoverydevsim.moc"
