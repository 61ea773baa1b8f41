/*
 * Answers WS-Discovery probes for simulated ONVIF devices, with one object per configured UDP port
 * serving the devices that share it. createFor() groups the devices and calls listen() on each
 * object; after that, datagrams from either socket pass through readDatagrams() to handle(), which
 * parses the probe once and then tries it against each device in turn. A matching device gets its
 * own reply, filled from the template and sent through the unicast socket. The per-device records
 * hold the on/off switch that control() sets and the counters it reports, so a change takes effect
 * with the next probe.
 */
#include "onvifdiscovery.h"

#include "onvifnames.h"

#include "../devsimlogging.h"
#include "../simdevice.h"

#include <QDateTime>
#include <QHostAddress>
#include <QMap>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QUrl>
#include <QUuid>
#include <QVector>
#include <QXmlStreamReader>

namespace {

const char kWsdGroup[] = "239.255.255.250";
const char kWsdDiscovery[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
const char kWsdAddressing[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
const char kWsdAddressing2005[] = "http://www.w3.org/2005/08/addressing";
const char kWsdNetwork[] = "http://www.onvif.org/ver10/network/wsdl";
const char kWsdMatchRfc3986[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/rfc3986";
const char kWsdMatchStrcmp0[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/strcmp0";
const char kWsdScopeBase[] = "onvif://www.onvif.org/";

// Bounds on what a probe may make the parser keep. An element is refused when 16 are already open
// around it, and the 257th element counted ends the parse. The last two are in characters: the
// message id is copied into the replies, and the list text is measured before it is split into
// words.
constexpr int kWsdMaxDepth = 16;
constexpr int kWsdMaxElements = 256;
constexpr int kWsdMaxMessageId = 256;
constexpr int kWsdMaxListText = 4096;

// The answer to a probe, one per device. {{envelope}} is the probe's SOAP
// version; the values are XML-escaped where they are filled in.
const char kWsdProbeMatches[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="{{envelope}}" xmlns:wsa="http://schemas.xmlsoap.org/ws/2004/08/addressing" xmlns:wsdd="http://schemas.xmlsoap.org/ws/2005/04/discovery" xmlns:dn="http://www.onvif.org/ver10/network/wsdl" xmlns:tds="http://www.onvif.org/ver10/device/wsdl">
<SOAP-ENV:Header>
<wsa:MessageID>{{messageId}}</wsa:MessageID>
<wsa:RelatesTo>{{relatesTo}}</wsa:RelatesTo>
<wsa:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</wsa:To>
<wsa:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</wsa:Action>
<wsdd:AppSequence InstanceId="{{instanceId}}" MessageNumber="{{messageNumber}}"/>
</SOAP-ENV:Header>
<SOAP-ENV:Body>
<wsdd:ProbeMatches>
<wsdd:ProbeMatch>
<wsa:EndpointReference><wsa:Address>{{endpoint}}</wsa:Address></wsa:EndpointReference>
<wsdd:Types>dn:NetworkVideoTransmitter tds:Device</wsdd:Types>
<wsdd:Scopes>{{scopes}}</wsdd:Scopes>
<wsdd:XAddrs>{{xaddrs}}</wsdd:XAddrs>
<wsdd:MetadataVersion>1</wsdd:MetadataVersion>
</wsdd:ProbeMatch>
</wsdd:ProbeMatches>
</SOAP-ENV:Body>
</SOAP-ENV:Envelope>
)";

// Each value is escaped on its way in, so a message id holding an ampersand or a quote cannot
// break the reply's XML. Callers must pass plain text: a value escaped beforehand would come out
// escaped twice.
QString wsdFill(QString text, const QMap<QString, QString> &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        text.replace(QStringLiteral("{{%1}}").arg(it.key()), it.value().toHtmlEscaped());
    return text;
}

QJsonObject wsdError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

// The namespace a QName's prefix names where the QName stands: the
// innermost declaration of the open elements wins.
QString wsdResolve(const QVector<QXmlStreamNamespaceDeclarations> &open, const QString &prefix, bool &found)
{
    // An empty prefix finds the default namespace in the same way. The separate flag is needed
    // because a declaration may carry an empty namespace, which the returned string alone could
    // not tell from no declaration.
    for (int i = open.size() - 1; i >= 0; --i) {
        for (const QXmlStreamNamespaceDeclaration &declaration : open.at(i)) {
            if (declaration.prefix() == prefix) {
                found = true;
                return declaration.namespaceUri().toString();
            }
        }
    }
    found = false;
    return QString();
}

// A requested scope matches one of the device's when it equals it or is a
// leading run of its path segments (rfc3986, the default), or when it is the
// same text (strcmp0). Other rules match nothing.
bool wsdScopeMatches(const QString &wanted, const QString &scope, const QString &matchBy)
{
    if (matchBy == QLatin1String(kWsdMatchStrcmp0))
        return wanted == scope;
    if (!matchBy.isEmpty() && matchBy != QLatin1String(kWsdMatchRfc3986))
        return false;
    // Trailing slashes go first, then one is put back for the comparison, which keeps the match on
    // whole segments. After the common base, "type/" matches "type/video_encoder", while "ty" does
    // not, because what follows it in the scope is no slash.
    QString prefix = wanted;
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    return scope == prefix || scope.startsWith(prefix + QLatin1Char('/'));
}

} // namespace

// The start time in seconds becomes the InstanceId of the replies, and the message number counts
// up beneath it. The sockets are not bound here: listen() must succeed before port() is of use or
// a probe can arrive.
OnvifDiscovery::OnvifDiscovery(int port, const QList<SimDevice *> &devices, QObject *parent)
    : QObject(parent)
    , m_configuredPort(port)
    , m_unicast(new QUdpSocket(this))
    , m_instanceId(quint32(QDateTime::currentSecsSinceEpoch()))
{
    // One endpoint reference per device id, the same in every run.
    const QUuid idSpace = QUuid::createUuidV5(QUuid(), QStringLiteral("devsim ONVIF discovery"));
    for (SimDevice *device : devices) {
        Responder responder;
        responder.device = device;
        responder.endpoint = QStringLiteral("urn:uuid:")
            + QUuid::createUuidV5(idSpace, device->config().id).toString(QUuid::WithoutBraces);
        m_responders.append(responder);
    }
    connect(m_unicast, &QUdpSocket::readyRead, this, [this] { readDatagrams(m_unicast, false); });
}

QList<OnvifDiscovery *> OnvifDiscovery::createFor(const QList<SimDevice *> &devices, QObject *parent)
{
    // Devices without an ONVIF side or with a negative discovery port are left out. Devices
    // configured with port 0 fall under the same key, so they share one object and one port picked
    // by the system.
    QMap<int, QList<SimDevice *>> byPort;
    for (SimDevice *device : devices) {
        if (device->onvif() && device->config().onvif.discoveryPort >= 0)
            byPort[device->config().onvif.discoveryPort].append(device);
    }
    QList<OnvifDiscovery *> responders;
    for (auto it = byPort.constBegin(); it != byPort.constEnd(); ++it) {
        auto *responder = new OnvifDiscovery(it.key(), it.value(), parent);
        QString error;
        // A failed bind costs only the devices of that port: the object is deleted at once, so the
        // parent does not keep it, and the loop goes on. The objects returned belong to the
        // parent, not to the list.
        if (!responder->listen(error)) {
            qWarning("devsim: no ONVIF discovery: %s", qPrintable(error));
            delete responder;
            continue;
        }
        responders.append(responder);
    }
    return responders;
}

bool OnvifDiscovery::listen(QString &error)
{
    // This bind has to come before the group's. With a configured port of 0 the system picks a
    // free one here, and the group socket must then use port(), the bound number, and not
    // m_configuredPort.
    if (!m_unicast->bind(QHostAddress::LocalHost, quint16(m_configuredPort))) {
        error = QStringLiteral("UDP port %1: %2").arg(m_configuredPort).arg(m_unicast->errorString());
        return false;
    }
    // The group on the same port, joined on the loopback interfaces only: a
    // multicast probe reaches it where the group is routed over lo (a test's
    // network namespace), and the simulator never joins a group on a real
    // network. Without it the devices still answer unicast probes.
    m_group = new QUdpSocket(this);
    const QHostAddress group(QString::fromLatin1(kWsdGroup));
    if (m_group->bind(group, port(), QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &interface : interfaces) {
            const QNetworkInterface::InterfaceFlags flags = interface.flags();
            if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsLoopBack)
                && m_group->joinMulticastGroup(group, interface))
                ++m_groupInterfaces;
        }
        connect(m_group, &QUdpSocket::readyRead, this, [this] { readDatagrams(m_group, true); });
    } else {
        qCDebug(lcDevsim, "devsim: ONVIF discovery: the group's port %d: %s", int(port()),
                qPrintable(m_group->errorString()));
    }
    qCDebug(lcDevsim, "devsim: ONVIF discovery on 127.0.0.1:%d for %d devices, the group joined on %d interfaces",
            int(port()), int(m_responders.size()), m_groupInterfaces);
    return true;
}

quint16 OnvifDiscovery::port() const
{
    return m_unicast->localPort();
}

void OnvifDiscovery::readDatagrams(QUdpSocket *socket, bool multicast)
{
    // Waiting datagrams are drained in one call, because the socket does not signal again for
    // those left unread. One that is skipped below has already been taken off the queue.
    while (socket->hasPendingDatagrams()) {
        // One byte more than the limit is asked for, since a longer datagram is cut to the size
        // requested: 32768 bytes pass, while anything longer arrives as 32769 and is dropped below
        // instead of being parsed as a truncated probe.
        const QNetworkDatagram datagram = socket->receiveDatagram(kMaxDatagram + 1);
        if (!datagram.isValid() || datagram.senderAddress().isNull() || datagram.data().size() > kMaxDatagram)
            continue;
        // Only searchers on this host (or in this namespace) are answered.
        if (!QNetworkInterface::allAddresses().contains(datagram.senderAddress()))
            continue;
        handle(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()), multicast);
    }
}

void OnvifDiscovery::handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort,
                            bool multicast)
{
    Probe probe;
    if (!parseProbe(datagram, probe)) {
        qCDebug(lcDevsim, "devsim: ONVIF discovery: an unreadable datagram of %d bytes ignored", int(datagram.size()));
        return;
    }
    // The probe counters rise for each readable probe, even when the device's answers are off or
    // the probe asks for something else; only "answered" depends on the match. The loop takes
    // references so that the counts land in m_responders and not in a copy.
    for (Responder &responder : m_responders) {
        if (multicast)
            ++responder.multicastProbes;
        else
            ++responder.unicastProbes;
        if (!responder.answers || !asksFor(probe, scopesOf(responder.device)))
            continue;
        ++responder.answered;
        m_unicast->writeDatagram(probeMatches(responder, probe), sender, senderPort);
        qCDebug(lcDevsim, "devsim: %s: ONVIF probe from %s answered", qPrintable(responder.device->config().id),
                qPrintable(sender.toString()));
    }
}

// Reads the probe in one forward pass. Between tokens, path and open hold one entry per open
// element, so the size of path is the depth of the next start element: 0 is the envelope, 1 the
// header or body, 2 the message id or the probe, 3 its types and scopes. On false the probe may be
// partly filled and must not be used.
bool OnvifDiscovery::parseProbe(const QByteArray &datagram, Probe &probe)
{
    QXmlStreamReader reader(datagram);
    QVector<QXmlStreamNamespaceDeclarations> open; // declarations of the open elements
    QStringList path;                              // local names of the open elements
    int elements = 0;
    bool inHeader = false;
    bool inBody = false;
    bool inProbe = false;
    bool sawProbe = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // A document type could define entities, so it ends the parse, as does a reference to an
        // entity the reader cannot resolve.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return false;
        if (token == QXmlStreamReader::EndElement) {
            if (path.isEmpty())
                return false;
            path.removeLast();
            open.removeLast();
            // The sizes are those after the element was taken off: 1 is left when the header or
            // body has closed, 2 when one of their children has. Closing Probe leaves Envelope and
            // Body, so inProbe falls while inBody stays.
            if (path.size() == 1)
                inHeader = inBody = false;
            if (path.size() == 2)
                inProbe = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++elements > kWsdMaxElements || path.size() >= kWsdMaxDepth)
            return false;
        const QString ns = reader.namespaceUri().toString();
        const QString name = reader.name().toString();
        const int depth = path.size();
        if (depth == 0) {
            if (name != QLatin1String("Envelope")
                || (ns != QLatin1String(onvifns::kSoap12) && ns != QLatin1String(onvifns::kSoap11)))
                return false;
            // Kept for the reply, which goes out in the probe's SOAP version, and for the check
            // that Header and Body belong to that same version.
            probe.envelopeNamespace = ns;
        } else if (depth == 1) {
            inHeader = name == QLatin1String("Header") && ns == probe.envelopeNamespace;
            inBody = name == QLatin1String("Body") && ns == probe.envelopeNamespace;
        } else if (depth == 2 && inHeader && name == QLatin1String("MessageID")
                   && (ns == QLatin1String(kWsdAddressing) || ns == QLatin1String(kWsdAddressing2005))) {
            // Reading the text consumes the element up to its end, so nothing is pushed on path or
            // open for it. A child element inside would put the reader in an error state, which
            // the check after the loop turns into a refusal.
            probe.messageId = reader.readElementText().trimmed();
            continue; // the reader is at its end element
        } else if (depth == 2 && inBody) {
            // The body's one operation must be a probe.
            if (sawProbe || name != QLatin1String("Probe") || ns != QLatin1String(kWsdDiscovery))
                return false;
            sawProbe = inProbe = true;
        } else if (depth == 3 && inProbe && ns == QLatin1String(kWsdDiscovery)
                   && (name == QLatin1String("Types") || name == QLatin1String("Scopes"))) {
            // The element's own declarations join the stack before its words are resolved, because
            // a prefix may be declared right on Types. They and the MatchBy attribute have to be
            // read before readElementText(), which moves the reader on to the end element.
            open.append(reader.namespaceDeclarations());
            const QString matchBy = reader.attributes().value(QLatin1String("MatchBy")).toString();
            const QString text = reader.readElementText();
            if (text.size() > kWsdMaxListText)
                return false;
            const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (name == QLatin1String("Scopes")) {
                probe.scopes = words;
                probe.matchBy = matchBy.trimmed();
            } else {
                // An empty Types element counts as none given, so it narrows nothing.
                probe.typesGiven = !words.isEmpty();
                for (const QString &word : words) {
                    // With dn bound to the network namespace, "dn:NetworkVideoTransmitter" becomes
                    // that namespace in braces followed by "NetworkVideoTransmitter". A word
                    // without a colon gives -1 here, so the prefix is empty, the default namespace
                    // applies and mid(0) keeps the whole word.
                    const int colon = word.indexOf(QLatin1Char(':'));
                    const QString prefix = colon > 0 ? word.left(colon) : QString();
                    bool declared = false;
                    QString uri = wsdResolve(open, prefix, declared);
                    // Cameras take the usual prefixes of the transmitter's
                    // namespace even where a probe forgot to declare them.
                    if (!declared && (prefix == QLatin1String("dn") || prefix == QLatin1String("tdn")))
                        uri = QLatin1String(kWsdNetwork);
                    probe.types.append(QStringLiteral("{%1}%2").arg(uri, word.mid(colon + 1)));
                }
            }
            open.removeLast();
            continue;
        }
        // Elements of no interest are pushed as well, since their end elements take an entry off
        // again.
        path.append(name);
        open.append(reader.namespaceDeclarations());
    }
    // Malformed or cut-off XML ends the loop with an error, so it is refused even if a probe had
    // already been seen. The message id is required because RelatesTo in the reply repeats it.
    if (reader.hasError() || !sawProbe)
        return false;
    return !probe.messageId.isEmpty() && probe.messageId.size() <= kWsdMaxMessageId;
}

// A probe with neither types nor scopes suits every device. Otherwise each type must be one of the
// two the reply names, and each wanted scope must match at least one of the device's: asking for
// Device plus an unknown type gets no answer. A type left with an empty namespace fails too.
bool OnvifDiscovery::asksFor(const Probe &probe, const QStringList &scopes)
{
    if (probe.typesGiven) {
        const QString transmitter = QStringLiteral("{%1}NetworkVideoTransmitter").arg(QLatin1String(kWsdNetwork));
        const QString device = QStringLiteral("{%1}Device").arg(QLatin1String(onvifns::kDevice));
        for (const QString &type : probe.types) {
            if (type != transmitter && type != device)
                return false;
        }
    }
    for (const QString &wanted : probe.scopes) {
        bool matched = false;
        for (const QString &scope : scopes)
            matched = matched || wsdScopeMatches(wanted, scope, probe.matchBy);
        if (!matched)
            return false;
    }
    return true;
}

QStringList OnvifDiscovery::scopesOf(const SimDevice *device)
{
    const SimDeviceConfig &config = device->config();
    // Percent-encoding keeps a value in one piece, since scopes travel as a list separated by
    // spaces and are matched by segments: "Front Door" becomes "Front%20Door", and a slash in a
    // name becomes "%2F" instead of starting a new segment.
    const auto scope = [](const char *category, const QString &value) {
        return QLatin1String(kWsdScopeBase) + QLatin1String(category) + QLatin1Char('/')
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    return QStringList{scope("type", QStringLiteral("video_encoder")), scope("Profile", QStringLiteral("Streaming")),
                       scope("name", config.name), scope("hardware", config.onvif.hardwareId),
                       scope("location", config.onvif.location)};
}

QByteArray OnvifDiscovery::probeMatches(const Responder &responder, const Probe &probe)
{
    const SimDevice *device = responder.device;
    const QString xaddr = QStringLiteral("%1://127.0.0.1:%2/onvif/device_service")
                              .arg(device->config().https ? QStringLiteral("https") : QStringLiteral("http"))
                              .arg(device->httpPort());
    // The message number is raised before use, so the first reply carries 1, and it is shared by
    // the devices of this port. Only the port and scheme in the service address differ from device
    // to device.
    return wsdFill(QString::fromLatin1(kWsdProbeMatches),
                   {{QStringLiteral("envelope"), probe.envelopeNamespace},
                    {QStringLiteral("messageId"), QUuid::createUuid().toString(QUuid::WithoutBraces).prepend(QStringLiteral("urn:uuid:"))},
                    {QStringLiteral("relatesTo"), probe.messageId},
                    {QStringLiteral("instanceId"), QString::number(m_instanceId)},
                    {QStringLiteral("messageNumber"), QString::number(++m_messageNumber)},
                    {QStringLiteral("endpoint"), responder.endpoint},
                    {QStringLiteral("scopes"), scopesOf(device).join(QLatin1Char(' '))},
                    {QStringLiteral("xaddrs"), xaddr}})
        .toUtf8();
}

// The pointer leads into m_responders, which is filled in the constructor only, so it stays valid
// as long as this object does. Adding or removing responders later would break that.
OnvifDiscovery::Responder *OnvifDiscovery::responderOf(SimDevice *device)
{
    for (Responder &responder : m_responders) {
        if (responder.device == device)
            return &responder;
    }
    return nullptr;
}

int OnvifDiscovery::portOf(const QList<OnvifDiscovery *> &responders, SimDevice *device)
{
    // The bound port is returned, so a device configured with 0 gets the number really in use.
    for (OnvifDiscovery *discovery : responders) {
        if (discovery->responderOf(device))
            return discovery->port();
    }
    return 0;
}

QJsonObject OnvifDiscovery::control(const QList<OnvifDiscovery *> &responders, SimDevice *device,
                                    const QJsonObject &command)
{
    OnvifDiscovery *discovery = nullptr;
    Responder *responder = nullptr;
    for (OnvifDiscovery *candidate : responders) {
        // The result is kept as well as tested: discovery is set exactly when responder is, and
        // both are null after a loop without a match.
        if ((responder = candidate->responderOf(device))) {
            discovery = candidate;
            break;
        }
    }
    if (!responder)
        return wsdError(QStringLiteral("the device answers no WS-Discovery probes (\"onvif\": \"discovery_port\")"));
    // When present, "on" must be a real JSON boolean: null, 0 or the string "true" is refused
    // before anything changes.
    const QJsonValue on = command.value(QLatin1String("on"));
    if (!on.isUndefined() && !on.isBool())
        return wsdError(QStringLiteral("\"on\" must be true or false"));
    if (on.isBool())
        responder->answers = on.toBool();
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("discovery"), responder->answers},
                       {QStringLiteral("port"), int(discovery->port())},
                       {QStringLiteral("unicast_probes"), responder->unicastProbes},
                       {QStringLiteral("multicast_probes"), responder->multicastProbes},
                       {QStringLiteral("answered"), responder->answered}};
}
