/*
 * Plays the LAN discovery side of the simulated devices over one UDP socket. Once listen has bound
 * it, each datagram is decoded as a single JSON frame and its type picks a search, a change of
 * network settings or a look-up; answers go back to the sender. What a device announces comes
 * partly from its configuration, partly from its lan() settings and partly from a Network record
 * kept here per device. Accepted changes write to the last two, so later searches show them. The
 * control entry reads and switches the same records, without going through the socket.
 */
#include "landiscovery.h"

#include "simdevice.h"

#include <frame.h>
#include <messages.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {

// Bounds the read and is also handed to the frame decoder, so the two limits stay equal.
constexpr qint64 kMaxDatagram = 16 * 1024;
// The changes a device keeps for the "network" listing.
constexpr int kMaxListedChanges = 512;

// Has the same "ok" key as the successful control replies, so a caller can test that key first.
QJsonObject discoveryError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

// Brings a MAC address to one spelling for comparison: " aa-bb-cc-00-11-22" becomes
// "AA:BB:CC:00:11:22". Digits written without separators stay without them, and an empty string
// stays empty, which applyChange has to rule out itself.
QString sameMac(const QString &mac)
{
    return mac.trimmed().toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
}

} // namespace

// The devices are held as plain pointers and used whenever a datagram arrives, so they must
// outlive this object. The socket is its child and goes with it.
LanDiscovery::LanDiscovery(const QList<SimDevice *> &devices, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
    , m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &LanDiscovery::readDatagrams);
}

// With port 0 the system picks a free port, which port() then reports. The error text is written
// on failure and left alone on success.
bool LanDiscovery::listen(const QString &address, int port, QString &error)
{
    if (!m_socket->bind(QHostAddress(address), quint16(port))) {
        error = QStringLiteral("discovery port %1: %2").arg(port).arg(m_socket->errorString());
        return false;
    }
    return true;
}

quint16 LanDiscovery::port() const
{
    return m_socket->localPort();
}

// Creates the record on first use, from whichever call comes first. The ports are copied at that
// moment and not refreshed later, so the device's ports should be settled before anything asks for
// its record.
LanDiscovery::Network &LanDiscovery::network(SimDevice *device)
{
    auto found = m_networks.find(device);
    if (found == m_networks.end()) {
        Network fresh;
        fresh.discoverable = device->config().lan.sdkDiscovery;
        fresh.mediaPort = device->sdkPort();
        fresh.webPort = device->httpPort();
        found = m_networks.insert(device, fresh);
    }
    return found.value();
}

// Serves both the search answer and the "network" listing, so a key added here shows up in both.
// The address, netmask and gateway are the device's current ones, while name, model and MAC
// address come from its configuration.
QJsonObject LanDiscovery::deviceRecord(SimDevice *device, const Network &network) const
{
    const SimDeviceConfig &config = device->config();
    return QJsonObject{{QStringLiteral("ip"), device->lan().ip},
                       {QStringLiteral("netmask"), device->lan().netmask},
                       {QStringLiteral("gateway"), device->lan().gateway},
                       {QStringLiteral("dns1"), network.dns1},
                       {QStringLiteral("dns2"), network.dns2},
                       {QStringLiteral("media port"), network.mediaPort},
                       {QStringLiteral("web port"), network.webPort},
                       {QStringLiteral("network mode"), network.mode},
                       {QStringLiteral("device type"), config.model},
                       {QStringLiteral("device type ull"), QString::number(config.devType)},
                       {QStringLiteral("device version"), config.firmware},
                       {QStringLiteral("device name"), config.name},
                       {QStringLiteral("mac addr"), config.mac},
                       {QStringLiteral("channel number"), config.channels},
                       {QStringLiteral("p2p id"), config.p2pId},
                       {QStringLiteral("analog channel number"), config.analogChannels}};
}

bool LanDiscovery::answersAt(SimDevice *device, const QHostAddress &destination)
{
    if (destination.isNull() || destination.isMulticast() || destination == QHostAddress::Broadcast
        || destination == QHostAddress::LocalHost || destination == QHostAddress(device->lan().ip))
        return true;
    // A subnet's broadcast address reaches every device of it.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (!entry.broadcast().isNull() && entry.broadcast() == destination)
                return true;
        }
    }
    return false;
}

void LanDiscovery::readDatagrams()
{
    // One signal can stand for several waiting datagrams, so the queue is emptied here.
    while (m_socket->hasPendingDatagrams()) {
        // Asked before the read, because receiveDatagram cuts a longer datagram down to the limit
        // and the cut would not show afterwards. Reading comes before the checks so that a
        // rejected datagram has left the queue and cannot come round again.
        const qint64 size = m_socket->pendingDatagramSize();
        const QNetworkDatagram received = m_socket->receiveDatagram(kMaxDatagram);
        const QByteArray datagram = received.data();
        const QHostAddress sender = received.senderAddress();
        const quint16 senderPort = quint16(received.senderPort());
        const QHostAddress destination = received.destinationAddress();
        const qint64 read = datagram.size();
        if (!received.isValid() || read <= 0 || size > kMaxDatagram)
            continue;
        // A new decoder for each datagram: an incomplete frame is dropped with it and cannot mix
        // with bytes from another sender. Whatever follows the first frame is not looked at.
        devsim::FrameDecoder decoder{std::uint32_t(kMaxDatagram)};
        decoder.feed(datagram.constData(), std::size_t(read));
        devsim::Frame frame;
        if (decoder.next(frame) != devsim::FrameDecoder::FrameReady || !frame.isJson())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload));
        if (!document.isObject())
            continue;
        const QJsonObject request = document.object();
        // Repeats the request id so the sender can match the reply. It captures this iteration's
        // locals by reference and must not be kept beyond it.
        const auto answer = [&](std::uint16_t type, const QJsonObject &reply) {
            const std::string bytes = devsim::encodeFrame(
                type, devsim::FrameJson, frame.requestId, QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
            m_socket->writeDatagram(bytes.data(), qint64(bytes.size()), sender, senderPort);
        };
        switch (frame.type) {
        case devsim::MsgLanSearch:
            // Each matching device answers with its own frame, so one search can bring several
            // replies with the same request id, or none.
            for (SimDevice *device : qAsConst(m_devices)) {
                const Network &state = network(device);
                // The maker's search finds the maker's devices, the Dahua
                // library's search the Dahua devices; Hikvision devices answer
                // neither.
                const bool dahuaSearch = request.value(QLatin1String("vendor")).toString() == QLatin1String("dahua");
                // A request with no "vendor", or with a value other than "dahua", counts as the
                // maker's search.
                if (device->config().vendor != (dahuaSearch ? SimVendor::Dahua : SimVendor::Maker))
                    continue;
                if (state.discoverable && answersAt(device, destination))
                    answer(devsim::MsgLanFound, deviceRecord(device, state));
            }
            break;
        case devsim::MsgLanModify: {
            // Set by applyChange even when the change is refused, so a wrong password still gets a
            // reply, with result -1.
            SimDevice *device = nullptr;
            const int result = applyChange(request, &device);
            // A MAC address no device has goes unanswered, as on a LAN.
            if (device)
                answer(devsim::MsgLanModifyReply, QJsonObject{{QStringLiteral("result"), result}});
            break;
        }
        case devsim::MsgLanLookup: {
            const QString id = request.value(QLatin1String("p2p id")).toString();
            // Or an address and web port (a device added at its SDK port is
            // found by that too): a look-up, so whether the device answers
            // searches does not matter.
            const QString ip = request.value(QLatin1String("ip")).toString();
            const int webPort = request.value(QLatin1String("web port")).toInt(0);
            // Stays as the answer when nothing matches; unlike a search, a look-up is always
            // answered.
            QJsonObject located{{QStringLiteral("found"), false}};
            for (SimDevice *device : qAsConst(m_devices)) {
                // The address counts only when no id was sent; an unknown id is not retried by
                // address. A missing or non-numeric "web port" reads as 0 and rules this way out.
                const bool byAddress = id.isEmpty() && !ip.isEmpty() && webPort > 0
                    && (ip == QLatin1String("127.0.0.1") || ip == device->config().lan.ip)
                    && (webPort == int(device->httpPort()) || webPort == int(device->sdkPort()));
                if ((!id.isEmpty() && device->config().p2pId == id) || byAddress) {
                    // The port is the device's own sdkPort(), not the media port a change may have
                    // put in its record.
                    located = QJsonObject{{QStringLiteral("found"), true},
                                          {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                                          {QStringLiteral("port"), int(device->sdkPort())}};
                    break;
                }
            }
            answer(devsim::MsgLanLocated, located);
            break;
        }
        default:
            break;
        }
    }
}

// Returns 0 when the change was accepted and -1 otherwise; a null target tells "no such device"
// from "refused". Fields are taken one by one, so an unusable value keeps its old setting while
// the others still apply and the result is still 0.
int LanDiscovery::applyChange(const QJsonObject &change, SimDevice **target)
{
    const QString mac = sameMac(change.value(QLatin1String("mac addr")).toString());
    SimDevice *device = nullptr;
    for (SimDevice *candidate : qAsConst(m_devices)) {
        // Without the empty check, a request lacking a MAC address would match a device configured
        // without one. A device switched off for discovery cannot be changed either.
        if (!mac.isEmpty() && sameMac(candidate->config().mac) == mac && network(candidate).discoverable) {
            device = candidate;
            break;
        }
    }
    *target = device;
    if (!device)
        return -1;
    const QString user = change.value(QLatin1String("user")).toString();
    const QString password = change.value(QLatin1String("password")).toString();
    bool allowed = false;
    // One unlocked user with exactly this name and password is enough; a device without users
    // refuses each change.
    for (const SimUser &known : device->config().users)
        allowed = allowed || (known.name == user && known.password == password && !known.locked);

    Network &state = network(device);
    // What the change asked, never its password.
    QJsonObject logged{{QStringLiteral("user"), user},
                       {QStringLiteral("accepted"), allowed}};
    static const char *const kLoggedKeys[] = {"mac addr", "original ip", "change ip", "netmask", "gateway",
                                              "dns1", "dns2", "media port", "web port", "network mode",
                                              "point to point"};
    // A key the request lacked gives an undefined value, which QJsonObject does not store, so the
    // entry shows just what was sent.
    for (const char *key : kLoggedKeys)
        logged.insert(QLatin1String(key), change.value(QLatin1String(key)));
    // Logged before the refusal below, so rejected attempts are listed too, with "accepted" false.
    state.changes.append(logged);
    // Drops the oldest first: the 513th entry pushes out the first.
    while (state.changes.size() > kMaxListedChanges)
        state.changes.removeFirst();
    if (!allowed)
        return -1;

    // Takes over IPv4 addresses other than 0.0.0.0. A missing key, an IPv6 address or text that
    // does not parse leaves the field as it was.
    const auto address = [&change](const char *key, QString &field) {
        const QHostAddress parsed(change.value(QLatin1String(key)).toString());
        if (parsed.protocol() == QAbstractSocket::IPv4Protocol && parsed.toIPv4Address() != 0)
            field = parsed.toString();
    };
    address("change ip", device->lan().ip);
    address("netmask", device->lan().netmask);
    address("gateway", device->lan().gateway);
    address("dns1", state.dns1);
    address("dns2", state.dns2);
    const int mediaPort = change.value(QLatin1String("media port")).toInt(0);
    // 0, which also stands for a missing value, and numbers such as 70000 keep the current port.
    if (mediaPort > 0 && mediaPort <= 65535)
        state.mediaPort = mediaPort;
    const int webPort = change.value(QLatin1String("web port")).toInt(0);
    if (webPort > 0 && webPort <= 65535)
        state.webPort = webPort;
    // The default is -1 because 0 is a valid mode and a missing key must not select it.
    const int mode = change.value(QLatin1String("network mode")).toInt(-1);
    if (mode >= 0 && mode <= 2)
        state.mode = mode;
    return 0;
}

QJsonObject LanDiscovery::networkJson(SimDevice *device)
{
    const Network &state = network(device);
    QJsonObject reply = deviceRecord(device, state);
    reply.insert(QStringLiteral("ok"), true);
    reply.insert(QStringLiteral("discovery"), state.discoverable);
    reply.insert(QStringLiteral("changes"), state.changes);
    return reply;
}

// Takes the discovery object as a pointer because the simulator may run without one. Names other
// than "discovery" get the network listing.
QJsonObject LanDiscovery::control(LanDiscovery *discovery, SimDevice *device, const QString &name,
                                  const QJsonObject &command)
{
    if (!discovery)
        return discoveryError(QStringLiteral("the simulator runs without LAN discovery (\"discovery_port\")"));
    if (name == QLatin1String("discovery")) {
        const QJsonValue on = command.value(QLatin1String("on"));
        // Leaving "on" out just asks for the current state; a value such as 1 or null is an error
        // and changes nothing.
        if (!on.isUndefined() && !on.isBool())
            return discoveryError(QStringLiteral("\"on\" must be true or false"));
        if (on.isBool())
            discovery->network(device).discoverable = on.toBool();
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("discovery"), discovery->network(device).discoverable}};
    }
    // Built before the clearing, so the caller that clears still receives the entries being
    // removed.
    QJsonObject reply = discovery->networkJson(device);
    if (command.value(QLatin1String("clear")).toBool())
        discovery->network(device).changes = QJsonArray();
    return reply;
}
