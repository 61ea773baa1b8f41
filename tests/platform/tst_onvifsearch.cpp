// The ONVIF library's WS-Discovery search, probing one unicast target on
// loopback: devsim's ONVIF cameras, and a camera played by the test that
// answers with whatever a case needs (hand-written matches, garbage, answers
// to somebody else's probe). What a camera's answer becomes, that every
// search ends with exactly one null result whether it runs out or is
// stopped, and that hostile answers change nothing.
#include "onvifsearchsupport.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

const char kDiscoveryNs[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
const char kAddressingNs[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
const char kNetworkNs[] = "http://www.onvif.org/ver10/network/wsdl";

// What the test reads of a probe it received.
struct ReceivedProbe
{
    QByteArray messageId;
    QString action;
    QString to;
    QStringList types; // "{namespace}local name"
    QHostAddress sender;
    quint16 senderPort = 0;
};

// A camera played by the test on 127.0.0.1: it reads the library's probes
// and answers what each case scripts.
class ScriptedCamera
{
public:
    bool listen() { return m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return m_socket.localPort(); }

    bool waitForProbe(ReceivedProbe &probe)
    {
        if (!QTest::qWaitFor([this] { return m_socket.hasPendingDatagrams(); }, TestTimeScale::ms(30000)))
            return false;
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        probe = ReceivedProbe();
        probe.sender = datagram.senderAddress();
        probe.senderPort = quint16(datagram.senderPort());
        // gSOAP declares every prefix on the envelope; the declarations seen
        // so far are the ones in scope.
        QHash<QString, QString> prefixes;
        QXmlStreamReader reader(datagram.data());
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations())
                prefixes.insert(declaration.prefix().toString(), declaration.namespaceUri().toString());
            const QStringRef ns = reader.namespaceUri();
            if (ns == QLatin1String(kAddressingNs) && reader.name() == QLatin1String("MessageID")) {
                probe.messageId = reader.readElementText().trimmed().toUtf8();
            } else if (ns == QLatin1String(kAddressingNs) && reader.name() == QLatin1String("Action")) {
                probe.action = reader.readElementText().trimmed();
            } else if (ns == QLatin1String(kAddressingNs) && reader.name() == QLatin1String("To")) {
                probe.to = reader.readElementText().trimmed();
            } else if (ns == QLatin1String(kDiscoveryNs) && reader.name() == QLatin1String("Types")) {
                const QStringList words = reader.readElementText().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (const QString &word : words) {
                    probe.types.append(QStringLiteral("{%1}%2").arg(prefixes.value(word.section(QLatin1Char(':'), 0, 0)),
                                                                   word.section(QLatin1Char(':'), 1)));
                }
            }
        }
        return !reader.hasError() && !probe.messageId.isEmpty();
    }

    bool send(const QByteArray &datagram, const ReceivedProbe &probe)
    {
        return m_socket.writeDatagram(datagram, probe.sender, probe.senderPort) == datagram.size();
    }

    bool hasPendingDatagrams() { return m_socket.hasPendingDatagrams(); }

private:
    QUdpSocket m_socket;
};

// The answer that tells a case that everything sent before it was read.
QByteArray markerAnswer(const QByteArray &relatesTo)
{
    return probeMatchesAnswer(relatesTo, "urn:uuid:0000aaaa-0000-4000-8000-00000000ffff",
                              "http://127.0.0.1:1/onvif/device_service", "onvif://www.onvif.org/name/marker");
}

QString nameOf(const onvif_search_result &result)
{
    return QString::fromUtf8(result.deviceName);
}

// A started search with its recorder; stops it if the case did not.
struct RunningSearch
{
    SearchRecorder recorder;
    uint64_t handle = 0;

    bool start()
    {
        const onvif_search_start start = recorder.start();
        handle = KTOnvifSearchDevStart(&start);
        return handle != 0;
    }
    ~RunningSearch()
    {
        if (handle)
            KTOnvifSearchDevStop(&handle);
    }
};

} // namespace

class tst_OnvifSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void devsimCameras_data();
    void devsimCameras();
    void probeAsksForTransmitters();
    void answerToRecord_data();
    void answerToRecord();
    void hostileAnswers_data();
    void hostileAnswers();
    void stopEndsOnce();
    void stopFromItsOwnCallback();
    void searchesAtOnceKeepTheirAnswers();
    void refusedCalls();

private:
    bool useScriptedCamera(ScriptedCamera &camera);

    DevsimProcess m_devsim;
    int m_devsimDiscoveryPort = 0;
    LibrarySettings m_settings;
};

void tst_OnvifSearch::initTestCase()
{
    // Two ONVIF cameras sharing one discovery port, and a recorder of the
    // maker's, which answers no WS-Discovery probe.
    const auto onvifCamera = [](const QString &id, const QString &name, const QString &model) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("vendor"), QStringLiteral("onvif")},
                           {QStringLiteral("class"), QStringLiteral("ipc")},
                           {QStringLiteral("channels"), 1},
                           {QStringLiteral("model"), model},
                           {QStringLiteral("onvif"), QJsonObject{{QStringLiteral("discovery_port"), 0}}},
                           {QStringLiteral("users"), QJsonArray{DevsimProcess::user(QStringLiteral("admin"),
                                                                                     QStringLiteral("Search-2024!"))}}};
    };
    const QJsonObject config{
        {QStringLiteral("devices"),
         QJsonArray{onvifCamera(QStringLiteral("car-park"), QStringLiteral("Car Park Camera"), QStringLiteral("OC-2200")),
                    onvifCamera(QStringLiteral("gate"), QStringLiteral("Gate 2 / Nord"), QStringLiteral("OC-100")),
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("nvr")}, {QStringLiteral("channels"), 4}}}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    const QJsonObject ports = m_devsim.control(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("ports")}});
    for (const QJsonValue &device : ports.value(QLatin1String("devices")).toArray()) {
        const QJsonObject entry = device.toObject();
        if (entry.value(QLatin1String("id")).toString() == QLatin1String("car-park"))
            m_devsimDiscoveryPort = entry.value(QLatin1String("onvif_discovery")).toInt();
        else if (entry.value(QLatin1String("id")).toString() == QLatin1String("gate"))
            QCOMPARE(entry.value(QLatin1String("onvif_discovery")).toInt(), m_devsimDiscoveryPort);
        else
            QVERIFY(!entry.contains(QLatin1String("onvif_discovery")));
    }
    QVERIFY(m_devsimDiscoveryPort > 0);
}

void tst_OnvifSearch::cleanupTestCase()
{
    m_devsim.stop();
}

bool tst_OnvifSearch::useScriptedCamera(ScriptedCamera &camera)
{
    // Long enough never to end by itself while a case runs: the cases end
    // their searches with a stop.
    return camera.listen()
        && m_settings.write("probe_target=127.0.0.1:" + QByteArray::number(camera.port()) + "\nsearch_time_ms=60000\n");
}

void tst_OnvifSearch::devsimCameras_data()
{
    QTest::addColumn<bool>("carParkAnswers");
    QTest::addColumn<bool>("gateAnswers");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("both cameras answer") << true << true
                                         << QStringList{QStringLiteral("Car Park Camera"), QStringLiteral("Gate 2 / Nord")};
    QTest::newRow("one switched off") << true << false << QStringList{QStringLiteral("Car Park Camera")};
    QTest::newRow("none answers") << false << false << QStringList();
}

void tst_OnvifSearch::devsimCameras()
{
    QFETCH(bool, carParkAnswers);
    QFETCH(bool, gateAnswers);
    QFETCH(QStringList, found);

    const auto discovery = [this](const QString &device, const QJsonValue &on) {
        QJsonObject command{{QStringLiteral("cmd"), QStringLiteral("discovery")}, {QStringLiteral("device"), device}};
        if (!on.isUndefined())
            command.insert(QStringLiteral("on"), on);
        return m_devsim.control(command);
    };
    QVERIFY(discovery(QStringLiteral("car-park"), carParkAnswers).value(QLatin1String("ok")).toBool());
    QVERIFY(discovery(QStringLiteral("gate"), gateAnswers).value(QLatin1String("ok")).toBool());
    const int probesBefore = discovery(QStringLiteral("gate"), QJsonValue(QJsonValue::Undefined)).value(QLatin1String("unicast_probes")).toInt();

    QVERIFY(m_settings.write("probe_target=127.0.0.1:" + QByteArray::number(m_devsimDiscoveryPort)
                             + "\nsearch_time_ms=" + QByteArray::number(TestTimeScale::ms(3000)) + "\n"));
    RunningSearch search;
    QVERIFY(search.start());
    // The search runs out by itself and says so once.
    QVERIFY(search.recorder.waitForEnd());
    QCOMPARE(search.recorder.ends(), 1);
    QCOMPARE(search.recorder.afterEnd(), 0);

    // Both devices read the one probe, whether they answered or not.
    QTRY_COMPARE_WITH_TIMEOUT(
        discovery(QStringLiteral("gate"), QJsonValue(QJsonValue::Undefined)).value(QLatin1String("unicast_probes")).toInt(),
        probesBefore + 1, TestTimeScale::ms(30000));

    QStringList names;
    for (const onvif_search_result &result : search.recorder.results()) {
        names.append(nameOf(result));
        const bool carPark = nameOf(result) == QLatin1String("Car Park Camera");
        QCOMPARE(QString::fromLatin1(result.ip), QStringLiteral("127.0.0.1"));
        QCOMPARE(int(result.mediaPort),
                 m_devsim.httpPort(carPark ? QStringLiteral("car-park") : QStringLiteral("gate")));
        QCOMPARE(QString::fromUtf8(result.deviceType), carPark ? QStringLiteral("OC-2200") : QStringLiteral("OC-100"));
        QCOMPARE(result.p2pId[0], '\0');
        QVERIFY(onlySearchFieldsSet(result));
    }
    names.sort();
    QCOMPARE(names, found);

    // A search that has ended is no longer stopped; the handle is cleared.
    QCOMPARE(KTOnvifSearchDevStop(&search.handle), -1);
    QCOMPARE(search.handle, uint64_t(0));
    QCOMPARE(search.recorder.ends(), 1);

    QVERIFY(discovery(QStringLiteral("car-park"), true).value(QLatin1String("discovery")).toBool());
    QVERIFY(discovery(QStringLiteral("gate"), true).value(QLatin1String("discovery")).toBool());
}

void tst_OnvifSearch::probeAsksForTransmitters()
{
    ScriptedCamera camera;
    QVERIFY(useScriptedCamera(camera));
    RunningSearch first;
    QVERIFY(first.start());
    ReceivedProbe probe;
    QVERIFY(camera.waitForProbe(probe));
    QCOMPARE(probe.action, QStringLiteral("http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe"));
    QCOMPARE(probe.to, QStringLiteral("urn:schemas-xmlsoap-org:ws:2005:04:discovery"));
    QCOMPARE(probe.types, QStringList{QStringLiteral("{%1}NetworkVideoTransmitter").arg(QLatin1String(kNetworkNs))});
    QVERIFY2(QRegularExpression(QStringLiteral("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                 .match(QString::fromLatin1(probe.messageId))
                 .hasMatch(),
             probe.messageId.constData());
    QVERIFY(probe.sender.isLoopback());

    // Each probe has its own MessageID.
    RunningSearch second;
    QVERIFY(second.start());
    ReceivedProbe secondProbe;
    QVERIFY(camera.waitForProbe(secondProbe));
    QVERIFY(secondProbe.messageId != probe.messageId);
}

void tst_OnvifSearch::answerToRecord_data()
{
    QTest::addColumn<QByteArray>("xaddrs");
    QTest::addColumn<QByteArray>("scopes");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("mediaPort");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hardware");

    const QByteArray scopes = "onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/name/Lobby%20East "
                              "onvif://www.onvif.org/hardware/IPC-3%2F2 onvif://www.onvif.org/location/city/Graz";
    QTest::newRow("name and hardware percent-decoded")
        << QByteArray("http://192.0.2.10:8080/onvif/device_service") << scopes << true << "192.0.2.10" << 8080
        << "Lobby East" << "IPC-3/2";
    QTest::newRow("no port is port 80")
        << QByteArray("http://192.0.2.11/onvif/device_service") << QByteArray() << true << "192.0.2.11" << 80 << ""
        << "";
    QTest::newRow("first http address of several")
        << QByteArray("https://192.0.2.12/onvif/device_service  http://192.0.2.13:81/onvif/device_service "
                      "http://192.0.2.14/onvif/device_service")
        << QByteArray() << true << "192.0.2.13" << 81 << "" << "";
    QTest::newRow("user information dropped")
        << QByteArray("http://admin:Secret99@192.0.2.15:82/onvif/device_service") << QByteArray() << true
        << "192.0.2.15" << 82 << "" << "";
    QTest::newRow("IPv6 address") << QByteArray("http://[2001:db8::15]:8000/onvif/device_service") << QByteArray()
                                  << true << "2001:db8::15" << 8000 << "" << "";
    QTest::newRow("host name") << QByteArray("http://cam-lobby.example:80/onvif") << QByteArray() << true
                               << "cam-lobby.example" << 80 << "" << "";
    QTest::newRow("long name cut to its field")
        << QByteArray("http://192.0.2.16/") << QByteArray("onvif://www.onvif.org/name/" + QByteArray(60, 'n')) << true
        << "192.0.2.16" << 80 << QString(35, QLatin1Char('n')) << "";
    QTest::newRow("cut never splits a character")
        << QByteArray("http://192.0.2.17/") << QByteArray("onvif://www.onvif.org/name/" + QByteArray(34, 'a') + "%C3%A9")
        << true << "192.0.2.17" << 80 << QString(34, QLatin1Char('a')) << "";
    QTest::newRow("control characters dropped, stray percent kept")
        << QByteArray("http://192.0.2.18/") << QByteArray("onvif://www.onvif.org/name/Cam%00%0A1%zz%4")
        << true << "192.0.2.18" << 80 << "Cam1%zz%4" << "";
    QTest::newRow("first name scope wins, foreign scopes ignored")
        << QByteArray("http://192.0.2.19/")
        << QByteArray("http://example.org/name/Other onvif://www.onvif.org/name/First onvif://www.onvif.org/name/Second")
        << true << "192.0.2.19" << 80 << "First" << "";
    QTest::newRow("https only: not reported") << QByteArray("https://192.0.2.20/onvif/device_service") << scopes
                                              << false << "" << 0 << "" << "";
    QTest::newRow("port out of range: not reported") << QByteArray("http://192.0.2.21:99999/") << scopes << false
                                                     << "" << 0 << "" << "";
    QTest::newRow("port not a number: not reported") << QByteArray("http://192.0.2.22:80a/") << scopes << false
                                                     << "" << 0 << "" << "";
    QTest::newRow("odd host: not reported") << QByteArray("http://192.0.2.23;rm/") << scopes << false << "" << 0
                                            << "" << "";
    QTest::newRow("no addresses: not reported") << QByteArray() << scopes << false << "" << 0 << "" << "";
}

void tst_OnvifSearch::answerToRecord()
{
    QFETCH(QByteArray, xaddrs);
    QFETCH(QByteArray, scopes);
    QFETCH(bool, reported);
    QFETCH(QString, ip);
    QFETCH(int, mediaPort);
    QFETCH(QString, name);
    QFETCH(QString, hardware);

    ScriptedCamera camera;
    QVERIFY(useScriptedCamera(camera));
    RunningSearch search;
    QVERIFY(search.start());
    ReceivedProbe probe;
    QVERIFY(camera.waitForProbe(probe));
    QVERIFY(camera.send(probeMatchesAnswer(probe.messageId, "urn:uuid:5a3e0c1d-0000-4000-8000-000000000001", xaddrs, scopes),
                probe));
    QVERIFY(camera.send(markerAnswer(probe.messageId), probe));
    QVERIFY(search.recorder.waitForResults(reported ? 2 : 1));
    QVERIFY(KTOnvifSearchDevStop(&search.handle) == 0);

    const QVector<onvif_search_result> results = search.recorder.results();
    QCOMPARE(results.size(), reported ? 2 : 1);
    QCOMPARE(nameOf(results.last()), QStringLiteral("marker"));
    if (!reported)
        return;
    const onvif_search_result &result = results.first();
    QCOMPARE(QString::fromUtf8(result.ip), ip);
    QCOMPARE(int(result.mediaPort), mediaPort);
    QCOMPARE(nameOf(result), name);
    QCOMPARE(QString::fromUtf8(result.deviceType), hardware);
    QVERIFY(onlySearchFieldsSet(result));
    const QByteArray bytes(reinterpret_cast<const char *>(&result), sizeof result);
    QVERIFY(!bytes.contains("Secret99") && !bytes.contains("admin"));
}

void tst_OnvifSearch::hostileAnswers_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("counted"); // the intruding camera is reported

    const QByteArray good = probeMatchesAnswer("{relates}", "urn:uuid:9d0f0000-0000-4000-8000-000000000002",
                                               "http://192.0.2.30/onvif/device_service",
                                               "onvif://www.onvif.org/name/Intruder");
    QTest::newRow("garbage bytes") << QByteArray("\x00\xff\x13 not xml at all <<<", 23) << false;
    QTest::newRow("answer to another probe")
        << QByteArray(good).replace("{relates}", "urn:uuid:00000000-0000-4000-8000-000000000000") << false;
    QTest::newRow("answer naming no probe") << probeMatchesAnswer(QByteArray(), "urn:uuid:9d0f-x", "http://192.0.2.31/",
                                                                  "onvif://www.onvif.org/name/Intruder") << false;
    QTest::newRow("answer in WS-Addressing 2005/08")
        << QByteArray(good).replace("http://schemas.xmlsoap.org/ws/2004/08/addressing", "http://www.w3.org/2005/08/addressing")
        << true;
    QTest::newRow("cut in the middle") << good.left(good.size() / 2) << false;
    QTest::newRow("unknown content nested deep") << QByteArray(good).replace(
        "<d:Types>", QByteArray("<x>").repeated(5000) + QByteArray("</x>").repeated(5000) + "<d:Types>") << true;
    QTest::newRow("near the datagram limit")
        << QByteArray(good).replace("Intruder", QByteArray(64000, 'x')).left(65000) << false;
    QTest::newRow("entity expansion")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;"
                      "&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>")
            + QByteArray(good).replace("Intruder", "&c;&c;&c;&c;").mid(38)
        << false;
    QTest::newRow("an HTTP request") << QByteArray("POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                   "Content-Length: 5\r\n\r\nhello") << false;
    QTest::newRow("a probe of somebody else")
        << QByteArray("<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\""
                      " xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
                      " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><e:Header>"
                      "<w:MessageID>urn:uuid:11111111-0000-4000-8000-000000000000</w:MessageID>"
                      "<w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</w:To>"
                      "<w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</w:Action>"
                      "</e:Header><e:Body><d:Probe/></e:Body></e:Envelope>") << false;
    QByteArray matches;
    for (int i = 0; i < 100; ++i) {
        matches += "<d:ProbeMatch><w:EndpointReference><w:Address>urn:uuid:m" + QByteArray::number(i)
            + "</w:Address></w:EndpointReference><d:XAddrs>http://192.0.2." + QByteArray::number(i)
            + "/</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch>";
    }
    const int from = good.indexOf("<d:ProbeMatch>");
    const QByteArray many = QByteArray(good).replace(good.mid(from, good.indexOf("</d:ProbeMatches>") - from), matches);
    QTest::newRow("more matches than any LAN holds") << many << false;
}

void tst_OnvifSearch::hostileAnswers()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, counted);

    ScriptedCamera camera;
    QVERIFY(useScriptedCamera(camera));
    RunningSearch search;
    QVERIFY(search.start());
    ReceivedProbe probe;
    QVERIFY(camera.waitForProbe(probe));
    QVERIFY(camera.send(QByteArray(datagram).replace("{relates}", probe.messageId), probe));
    QVERIFY(camera.send(markerAnswer(probe.messageId), probe));
    // The marker comes through: the search read the datagram before it and
    // lives on. Only a well-formed answer to the probe counts, whatever
    // unknown content it carries.
    QVERIFY(search.recorder.waitForResults(counted ? 2 : 1));
    const QVector<onvif_search_result> results = search.recorder.results();
    QCOMPARE(results.size(), counted ? 2 : 1);
    QCOMPARE(nameOf(results.last()), QStringLiteral("marker"));
    if (counted)
        QCOMPARE(nameOf(results.first()), QStringLiteral("Intruder"));
    // Nothing was sent back to whoever answered.
    QVERIFY(!camera.hasPendingDatagrams());
    QCOMPARE(KTOnvifSearchDevStop(&search.handle), 0);
    QCOMPARE(search.recorder.ends(), 1);
}

void tst_OnvifSearch::stopEndsOnce()
{
    ScriptedCamera camera;
    QVERIFY(useScriptedCamera(camera));
    RunningSearch search;
    QVERIFY(search.start());
    ReceivedProbe probe;
    QVERIFY(camera.waitForProbe(probe));
    QVERIFY(camera.send(markerAnswer(probe.messageId), probe));
    QVERIFY(camera.send(markerAnswer(probe.messageId), probe));
    QVERIFY(search.recorder.waitForResults(1));

    const uint64_t stopped = search.handle;
    QCOMPARE(KTOnvifSearchDevStop(&search.handle), 0);
    QCOMPARE(search.handle, uint64_t(0));
    // The null came before the stop returned.
    QCOMPARE(search.recorder.ends(), 1);
    QVERIFY(!search.recorder.endCameInsideStop());

    // A second stop of the same handle finds nothing to end.
    uint64_t again = stopped;
    QCOMPARE(KTOnvifSearchDevStop(&again), -1);
    QCOMPARE(again, uint64_t(0));

    // Answers to the stopped search go nowhere. A later search that reads
    // an answer and ends shows that everything sent before it was read.
    QVERIFY(camera.send(probeMatchesAnswer(probe.messageId, "urn:uuid:late", "http://192.0.2.40/", QByteArray()), probe));
    RunningSearch later;
    QVERIFY(later.start());
    ReceivedProbe laterProbe;
    QVERIFY(camera.waitForProbe(laterProbe));
    QVERIFY(camera.send(markerAnswer(laterProbe.messageId), laterProbe));
    QVERIFY(later.recorder.waitForResults(1));
    QCOMPARE(KTOnvifSearchDevStop(&later.handle), 0);
    QCOMPARE(search.recorder.results().size(), 1);
    QCOMPARE(search.recorder.ends(), 1);
}

void tst_OnvifSearch::stopFromItsOwnCallback()
{
    ScriptedCamera camera;
    QVERIFY(useScriptedCamera(camera));
    RunningSearch search;
    QVERIFY(search.start());
    search.recorder.stopOnFirstResult(&search.handle);
    ReceivedProbe probe;
    QVERIFY(camera.waitForProbe(probe));
    QVERIFY(camera.send(markerAnswer(probe.messageId), probe));
    QVERIFY(camera.send(probeMatchesAnswer(probe.messageId, "urn:uuid:second", "http://192.0.2.41/", QByteArray()), probe));
    QVERIFY(search.recorder.waitForEnd());
    QCOMPARE(search.recorder.stopResult(), 0);
    QVERIFY(search.recorder.endCameInsideStop());
    QCOMPARE(search.handle, uint64_t(0));

    RunningSearch later;
    QVERIFY(later.start());
    ReceivedProbe laterProbe;
    QVERIFY(camera.waitForProbe(laterProbe));
    QVERIFY(camera.send(markerAnswer(laterProbe.messageId), laterProbe));
    QVERIFY(later.recorder.waitForResults(1));
    QCOMPARE(search.recorder.results().size(), 1);
    QCOMPARE(search.recorder.ends(), 1);
    QCOMPARE(search.recorder.afterEnd(), 0);
}

void tst_OnvifSearch::searchesAtOnceKeepTheirAnswers()
{
    ScriptedCamera camera;
    QVERIFY(useScriptedCamera(camera));
    RunningSearch first;
    RunningSearch second;
    QVERIFY(first.start());
    QVERIFY(second.start());
    QVERIFY(first.handle != second.handle);
    ReceivedProbe probes[2];
    QVERIFY(camera.waitForProbe(probes[0]));
    QVERIFY(camera.waitForProbe(probes[1]));
    QVERIFY(probes[0].senderPort != probes[1].senderPort);

    // Each probe gets an answer of its own camera, sent to both searches:
    // a search takes only the answers to its own probe.
    for (const ReceivedProbe &to : probes) {
        for (int i = 0; i < 2; ++i) {
            QVERIFY(camera.send(probeMatchesAnswer(probes[i].messageId, "urn:uuid:camera-" + QByteArray::number(i),
                                           "http://192.0.2.5" + QByteArray::number(i) + "/",
                                           "onvif://www.onvif.org/name/camera-" + QByteArray::number(i)),
                        to));
        }
        QVERIFY(camera.send(markerAnswer(to.messageId), to));
    }
    QVERIFY(first.recorder.waitForResults(2));
    QVERIFY(second.recorder.waitForResults(2));
    QCOMPARE(KTOnvifSearchDevStop(&first.handle), 0);
    QCOMPARE(KTOnvifSearchDevStop(&second.handle), 0);

    // Each search took the camera of its own probe and the marker.
    QStringList cameras;
    for (const SearchRecorder *recorder : {&first.recorder, &second.recorder}) {
        QCOMPARE(recorder->ends(), 1);
        const QVector<onvif_search_result> results = recorder->results();
        QCOMPARE(results.size(), 2);
        QCOMPARE(nameOf(results.last()), QStringLiteral("marker"));
        cameras.append(nameOf(results.first()));
    }
    cameras.sort();
    QCOMPARE(cameras, (QStringList{QStringLiteral("camera-0"), QStringLiteral("camera-1")}));
}

void tst_OnvifSearch::refusedCalls()
{
    QCOMPARE(KTOnvifSearchDevStart(nullptr), uint64_t(0));
    const onvif_search_start noCallback{nullptr, this, 0};
    QCOMPARE(KTOnvifSearchDevStart(&noCallback), uint64_t(0));
    QCOMPARE(KTOnvifSearchDevStop(nullptr), -1);
    uint64_t unknown = 0x5eed;
    QCOMPARE(KTOnvifSearchDevStop(&unknown), -1);
    QCOMPARE(unknown, uint64_t(0));
}

QTEST_GUILESS_MAIN(tst_OnvifSearch)
#include "tst_onvifsearch.moc"
