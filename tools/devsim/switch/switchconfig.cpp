/*
 * Reads the "switch" object of the configuration into a SimSwitchConfig and turns type words into
 * JSON and back. parse() collects the ports by number, then the neighbours, which must belong to
 * one of those ports, and after that lets completePort fill what the configuration left open from
 * the devices behind each port. The readers return false with a text in error, and their callers
 * put the port or section in front of it. typeJson and jsonText work as a pair: the first marks
 * numbers too large for a double, the second writes them out as plain digits.
 */
#include "switchconfig.h"

#include "simconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>


namespace {

constexpr int kMaxSwitchPorts = 64;
// Up to here a double holds each whole number exactly. One further, 9007199254740993 would be
// rounded to 9007199254740992, and a type word would change on its way out.
constexpr quint64 kExactInDouble = quint64(1) << 53;
// Marks a type word held as text until jsonText writes it; names and
// addresses never hold this control character.
constexpr char kWordMark = '\x01';
constexpr int kMaxPeersPerPort = 4096;
constexpr quint64 kMaxRateBytes = 1250000000ULL; // 10 Gbit/s

// What a port does unless the configuration says otherwise: PoE ports draw
// and carry a camera's stream, the uplink carries them all.
constexpr quint64 kPoeSendRate = 64000;
constexpr quint64 kPoeReceiveRate = 512000;
constexpr quint64 kUplinkSendRate = 2000000;
constexpr quint64 kUplinkReceiveRate = 128000;
// Used for a PoE port that has a device behind it; the others draw 0W.
const char kPoweredPortDraws[] = "6.5W";

// Only these spellings are known; any other, such as "2.5G", gives 0. It is asked when the
// configuration gives no "port_rate".
int rateCodeOfBandwidth(const QString &bandwidth)
{
    if (bandwidth == QLatin1String("10M"))
        return 1;
    if (bandwidth == QLatin1String("100M"))
        return 2;
    if (bandwidth == QLatin1String("1000M") || bandwidth == QLatin1String("1G"))
        return 3;
    return 0;
}

// The address "dev_mac" is the one field a neighbour must have. The other texts become empty when
// missing or of another type, and a missing "dev_type" leaves the type the peer came with.
bool peerFromJson(const QJsonValue &value, SimSwitchPeer &peer, QString &error)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject()) {
        error = QStringLiteral("a neighbour is not an object");
        return false;
    }
    peer.mac = object.value(QLatin1String("dev_mac")).toString();
    peer.ip = object.value(QLatin1String("dev_ip")).toString();
    peer.name = object.value(QLatin1String("dev_name")).toString();
    peer.version = object.value(QLatin1String("dev_ver")).toString();
    const QJsonValue type = object.value(QLatin1String("dev_type"));
    if (!type.isUndefined() && !SimSwitchConfig::typeFromJson(type, peer.type)) {
        error = QStringLiteral("\"dev_type\" of %1 is not a type word").arg(peer.mac);
        return false;
    }
    if (peer.mac.isEmpty()) {
        error = QStringLiteral("a neighbour without \"dev_mac\"");
        return false;
    }
    return true;
}

// A missing key is no error and leaves rate alone, which lets the caller's mark for "not given"
// survive.
bool rateFromJson(const QJsonObject &object, const char *key, quint64 &rate, QString &error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    // Parsed into a local first, so a refused number does not reach rate.
    quint64 parsed = 0;
    if (!unsigned64FromJson(value, parsed) || parsed > kMaxRateBytes) {
        error = QStringLiteral("\"%1\" must be 0 to %2 bytes per second").arg(QLatin1String(key)).arg(kMaxRateBytes);
        return false;
    }
    rate = parsed;
    return true;
}

// The default ports of a model: n PoE ports "Eth1".."Ethn" and the uplink "G1".
QList<SimSwitchPort> defaultPorts(int poePorts)
{
    QList<SimSwitchPort> ports;
    for (int index = 1; index <= poePorts + 1; ++index) {
        SimSwitchPort port;
        port.index = index;
        // With 4 PoE ports, numbers 1 to 4 become Eth1 to Eth4 and number 5 becomes the uplink G1.
        // What is still open after this is left to completePort.
        const bool uplink = index > poePorts;
        port.category = uplink ? QStringLiteral("uplink") : QStringLiteral("poe");
        port.name = uplink ? QStringLiteral("G1") : QStringLiteral("Eth%1").arg(index);
        ports.append(port);
    }
    return ports;
}

// Reads one port and leaves marks where nothing was given: an empty text or -1. They are kept
// because the fitting default depends on the neighbours, which are read later; completePort
// replaces them.
bool portFromJson(const QJsonObject &object, int poePorts, SimSwitchPort &port, QString &error)
{
    const QJsonValue index = object.value(QLatin1String("index"));
    // The comparison turns down fractions: for 2.5 toInt gives 0, which differs. A list entry that
    // is no object arrives here empty and fails on the missing index.
    if (!index.isDouble() || index.toDouble() != index.toInt() || index.toInt() < 1
        || index.toInt() > kMaxSwitchPorts) {
        error = QStringLiteral("a port's \"index\" must be 1 to %1").arg(kMaxSwitchPorts);
        return false;
    }
    port.index = index.toInt();
    // The number decides the category unless one is given. On a switch with 4 PoE ports, port 6
    // becomes an uplink named G2. If port 2 is declared an uplink, 2 - 4 is negative and qMax
    // makes the name G1.
    const bool uplinkByNumber = port.index > poePorts;
    port.category = object.value(QLatin1String("category"))
                        .toString(uplinkByNumber ? QStringLiteral("uplink") : QStringLiteral("poe"));
    const bool uplink = port.category == QLatin1String("uplink");
    port.name = object.value(QLatin1String("port_name"))
                    .toString(uplink ? QStringLiteral("G%1").arg(qMax(1, port.index - poePorts))
                                     : QStringLiteral("Eth%1").arg(port.index));
    // Types are checked ahead of the reads below, because toString with a default would quietly
    // take the default for a number or a flag.
    const char *texts[] = {"bandwidth", "link_state", "output_power", "ip", "alias"};
    for (const char *key : texts) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isString()) {
            error = QStringLiteral("port %1: \"%2\" must be a text").arg(port.index).arg(QLatin1String(key));
            return false;
        }
    }
    port.bandwidth = object.value(QLatin1String("bandwidth")).toString(port.bandwidth);
    port.linkState = object.value(QLatin1String("link_state")).toString(port.linkState);
    port.outputPower = object.value(QLatin1String("output_power")).toString(port.outputPower);
    port.ip = object.value(QLatin1String("ip")).toString(port.ip);
    port.alias = object.value(QLatin1String("alias")).toString(port.alias);
    // An empty text passes, as it stands for "not given" until completePort sets the draw.
    if (!port.outputPower.isEmpty() && !SimSwitchConfig::isWattText(port.outputPower)) {
        error = QStringLiteral("port %1: \"output_power\" must read like \"6.5W\"").arg(port.index);
        return false;
    }
    for (const char *key : {"poe_switch", "flow_ctrl", "port_switch", "far_switch"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isBool()) {
            error = QStringLiteral("port %1: \"%2\" must be true or false").arg(port.index).arg(QLatin1String(key));
            return false;
        }
    }
    // PoE is on by default except on an uplink; the category read above decides this, not the
    // number.
    port.poe = object.value(QLatin1String("poe_switch")).toBool(!uplink);
    port.flowControl = object.value(QLatin1String("flow_ctrl")).toBool(false);
    port.portSwitch = object.value(QLatin1String("port_switch")).toBool(true);
    port.farSwitch = object.value(QLatin1String("far_switch")).toBool(false);
    port.portType = object.value(QLatin1String("port_type")).toInt(uplink ? 2 : 1);
    port.rate = object.value(QLatin1String("port_rate")).toInt(-1);
    port.duplex = object.value(QLatin1String("port_duplex")).toInt(port.duplex);
    port.multiChannel = object.value(QLatin1String("multi_channel")).toInt(-1);
    const QJsonValue deviceType = object.value(QLatin1String("device_type"));
    if (!deviceType.isUndefined() && !SimSwitchConfig::typeFromJson(deviceType, port.deviceType)) {
        error = QStringLiteral("port %1: \"device_type\" is not a type word").arg(port.index);
        return false;
    }
    // The largest 64-bit value marks a rate as not given. Zero could not, since a port without
    // traffic is a valid setting, and rateFromJson accepts nothing above kMaxRateBytes, so no
    // configured rate can look like the mark.
    port.sendRate = quint64(-1);
    port.receiveRate = quint64(-1);
    if (!rateFromJson(object, "send_rate", port.sendRate, error)
        || !rateFromJson(object, "receive_rate", port.receiveRate, error)) {
        error = QStringLiteral("port %1: ").arg(port.index) + error;
        return false;
    }
    return true;
}

// What the port shows of the devices behind it, unless configured: the
// first one's type, address and name, and whether there are several.
void completePort(SimSwitchPort &port, const QList<SimSwitchPeer> &peers, bool typeGiven)
{
    // Bandwidth has to be settled before the rate, which is derived from it: a PoE port with
    // nothing configured gets 100M and then rate code 2.
    const bool uplink = port.category == QLatin1String("uplink");
    if (port.bandwidth.isEmpty())
        port.bandwidth = uplink ? QStringLiteral("1000M") : QStringLiteral("100M");
    if (port.rate < 0)
        port.rate = rateCodeOfBandwidth(port.bandwidth);
    // An uplink counts as connected even with no neighbour listed; another port needs at least
    // one.
    if (port.linkState.isEmpty())
        port.linkState = uplink || !peers.isEmpty() ? QStringLiteral("online") : QStringLiteral("offline");
    // Depends on PoE and on a neighbour, not on the link state, so a port configured offline keeps
    // its draw for when it comes online.
    if (port.outputPower.isEmpty())
        port.outputPower = port.poe && !peers.isEmpty() ? QLatin1String(kPoweredPortDraws) : QStringLiteral("0W");
    // 0 for no device, 1 for exactly one and 2 for two or more.
    if (port.multiChannel < 0)
        port.multiChannel = peers.isEmpty() ? 0 : (peers.size() == 1 ? 1 : 2);
    if (!peers.isEmpty()) {
        // Whether the type was given comes in as a flag, because any number may be a configured
        // type and none is free to mean "not given". Address and name can use the empty text for
        // that.
        if (!typeGiven)
            port.deviceType = peers.first().type;
        if (port.ip.isEmpty())
            port.ip = peers.first().ip;
        if (port.alias.isEmpty())
            port.alias = peers.first().name;
    }
    if (port.sendRate == quint64(-1))
        port.sendRate = uplink ? kUplinkSendRate : kPoeSendRate;
    if (port.receiveRate == quint64(-1))
        port.receiveRate = uplink ? kUplinkReceiveRate : kPoeReceiveRate;
}

} // namespace

// Takes whole or decimal numbers with a W right behind: "120W" and "6.5W" match, while "6.W",
// ".5W", "-1W" and "6.5 W" do not. The power sums depend on this, as they strip the W and read the
// rest as a number.
bool SimSwitchConfig::isWattText(const QString &text)
{
    static const QRegularExpression watts(QStringLiteral("^[0-9]+(\\.[0-9]+)?W$"));
    return watts.match(text).hasMatch();
}

bool SimSwitchConfig::isSwitchPath(const QByteArray &path)
{
    // A path has to be listed here to exist: answerHttp passes over others, and faultCommand
    // refuses to script them.
    static const QSet<QByteArray> paths{kBroadcastPath,     kStatusPath,       kInfoPath,       kClearPath,
                                        kGeneralGetPath,    kGeneralSetPath,   kUserGetPath,    kUserSetPath,
                                        kNetGetPath,        kNetSetPath,       kInfoSetPath,    kResetPath,
                                        kRebootPath,        kUpgradeTokenPath, kUpgradePath,    kLogSearchPath,
                                        kLogTokenPath,      kLogDownloadPath};
    return paths.contains(path);
}

// Splits the switch's paths in two: these are answered from port state and counters, the others as
// settings.
bool SimSwitchConfig::isPortPath(const QByteArray &path)
{
    return path == kBroadcastPath || path == kStatusPath || path == kInfoPath || path == kClearPath;
}

// "100M" gives 100, and "1G" is the one spelling with a G that is understood. A text that leaves
// no whole number gives 0.
int SimSwitchConfig::megabits(const QString &bandwidth)
{
    if (bandwidth == QLatin1String("1G"))
        return 1000;
    QString number = bandwidth;
    number.remove(QLatin1Char('M'));
    return number.toInt();
}

// parse() sets a flag for each of these names and no others, and permissionCommand accepts the
// names found there. A new permission therefore starts with an entry here.
QStringList SimSwitchConfig::permissionKeys()
{
    return {QStringLiteral("log_search"), QStringLiteral("parameter"), QStringLiteral("remote_reboot"),
            QStringLiteral("remote_upgrade"), QStringLiteral("remote_reset")};
}

// Takes a device name in upper or lower case or hands the value to unsigned64FromJson, so "NVR"
// and "nvr" both give 3298534883328, which is 3 times 2^40.
bool SimSwitchConfig::typeFromJson(const QJsonValue &value, quint64 &type)
{
    // The values are widened to 64 bits before the shift, since shifting a 32-bit int by 40 is
    // undefined.
    static const QHash<QString, quint64> named{{QStringLiteral("switch"), kEightPortType},
                                               {QStringLiteral("nvr"), quint64(3) << 40},
                                               {QStringLiteral("ipc"), quint64(4) << 40},
                                               {QStringLiteral("dvr"), quint64(1) << 40}};
    const auto found = named.constFind(value.toString().toLower());
    if (value.isString() && found != named.constEnd()) {
        type = found.value();
        return true;
    }
    return unsigned64FromJson(value, type);
}

// Small type words become JSON numbers. Those above 2^53 become text with the mark in front, so
// the object must be written with jsonText; another writer would put out a quoted string with the
// control character in it.
QJsonValue SimSwitchConfig::typeJson(quint64 type)
{
    if (type <= kExactInDouble)
        return QJsonValue(double(type));
    return QJsonValue(QLatin1Char(kWordMark) + QString::number(type));
}

QByteArray SimSwitchConfig::jsonText(const QJsonObject &object)
{
    // Qt writes the mark as an escape inside the quotes. The pattern covers the quotes, the escape
    // and the digits, and the replacement keeps the digits alone, so a marked 9007199254740993
    // ends up as a bare number. Ordinary texts of digits lack the mark and stay quoted.
    static const QRegularExpression marked(QStringLiteral("\"\\\\u0001([0-9]+)\""));
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return QString(text).replace(marked, QStringLiteral("\\1")).toUtf8();
}

// Fills config as it goes and stops at the first error, so after a false return config may be
// partly filled and must not be used. Lists are appended to, which means the caller should pass a
// fresh object.
bool SimSwitchConfig::parse(const QJsonObject &object, SimSwitchConfig &config, QString &error)
{
    const QString model = object.value(QLatin1String("model")).toString(QStringLiteral("8port"));
    if (model != QLatin1String("4port") && model != QLatin1String("8port")) {
        error = QStringLiteral("\"switch\": \"model\" must be \"4port\" or \"8port\"");
        return false;
    }
    config.devType = model == QLatin1String("4port") ? kFourPortType : kEightPortType;
    // The number of PoE ports follows the model even if "dev_type" replaces the type word. It sets
    // the default ports and tells which numbers are uplinks by default.
    const int poePorts = model == QLatin1String("4port") ? 4 : 8;
    const QJsonValue devType = object.value(QLatin1String("dev_type"));
    if (!devType.isUndefined() && !typeFromJson(devType, config.devType)) {
        error = QStringLiteral("\"switch\": \"dev_type\" is not a type word");
        return false;
    }

    // The map sorts by number, so ports listed as 5, 2, 1 end up in config.ports as 1, 2, 5. This
    // fixes the rows the running switch works with.
    QMap<int, SimSwitchPort> ports;
    QSet<int> typeGiven;
    const QJsonValue portList = object.value(QLatin1String("ports"));
    if (portList.isUndefined()) {
        for (const SimSwitchPort &port : defaultPorts(poePorts))
            ports.insert(port.index, port);
    } else {
        if (!portList.isArray() || portList.toArray().isEmpty() || portList.toArray().size() > kMaxSwitchPorts) {
            error = QStringLiteral("\"switch\": \"ports\" must list 1 to %1 ports").arg(kMaxSwitchPorts);
            return false;
        }
        for (const QJsonValue &value : portList.toArray()) {
            SimSwitchPort port;
            if (!portFromJson(value.toObject(), poePorts, port, error)) {
                error = QStringLiteral("\"switch\": ") + error;
                return false;
            }
            // Without this check the insert below would silently replace the earlier port.
            if (ports.contains(port.index)) {
                error = QStringLiteral("\"switch\": port %1 given twice").arg(port.index);
                return false;
            }
            // Notes that the key is there, whatever its value, so that completePort does not
            // overwrite a configured type with a neighbour's.
            if (value.toObject().contains(QLatin1String("device_type")))
                typeGiven.insert(port.index);
            ports.insert(port.index, port);
        }
    }

    const QJsonObject neighbours = object.value(QLatin1String("neighbours")).toObject();
    for (auto it = neighbours.constBegin(); it != neighbours.constEnd(); ++it) {
        bool number = false;
        // The keys are texts, so "3" has to be turned into a number; the flag catches keys like
        // "Eth3". The ports must have been read by now for the membership test to work.
        const int index = it.key().toInt(&number);
        if (!number || !ports.contains(index) || !it.value().isArray()
            || it.value().toArray().size() > kMaxPeersPerPort) {
            error = QStringLiteral("\"switch\": \"neighbours\" \"%1\" is not a port of the switch with a list of "
                                   "at most %2 devices")
                        .arg(it.key())
                        .arg(kMaxPeersPerPort);
            return false;
        }
        QList<SimSwitchPeer> peers;
        for (const QJsonValue &value : it.value().toArray()) {
            SimSwitchPeer peer;
            if (!peerFromJson(value, peer, error)) {
                error = QStringLiteral("\"switch\": port %1: ").arg(index) + error;
                return false;
            }
            peers.append(peer);
        }
        config.neighbours.insert(index, peers);
    }
    for (const QJsonValue &value : object.value(QLatin1String("other_dev")).toArray()) {
        SimSwitchPeer peer;
        if (!peerFromJson(value, peer, error)) {
            error = QStringLiteral("\"switch\": \"other_dev\": ") + error;
            return false;
        }
        config.otherDevices.append(peer);
    }
    // Runs after all neighbours are known, since link state, draw, type, address and name can come
    // from them.
    for (SimSwitchPort &port : ports) {
        completePort(port, config.neighbours.value(port.index), typeGiven.contains(port.index));
        config.ports.append(port);
    }

    const QJsonObject poe = object.value(QLatin1String("poe")).toObject();
    config.poeMax = poe.value(QLatin1String("max")).toString(config.poeMax);
    config.poeMin = poe.value(QLatin1String("min")).toString(config.poeMin);
    // Unlike the limits above, these two have no default: an empty text tells the running switch
    // to work out power and peak from its ports.
    config.poePower = poe.value(QLatin1String("power")).toString();
    config.poePeak = poe.value(QLatin1String("peak")).toString();
    for (const QString &text : {config.poeMax, config.poeMin, config.poePower, config.poePeak}) {
        if (!text.isEmpty() && !SimSwitchConfig::isWattText(text)) {
            error = QStringLiteral("\"switch\": \"poe\" values must read like \"120W\"");
            return false;
        }
    }

    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue modelName = object.value(QLatin1String("model_name"));
    const QJsonValue serial = object.value(QLatin1String("serial"));
    const QJsonValue reboot = object.value(QLatin1String("reboot_seconds"));
    if ((!name.isUndefined() && !name.isString()) || (!modelName.isUndefined() && !modelName.isString())
        || (!serial.isUndefined() && (!serial.isDouble() || serial.toDouble() < 0 || serial.toDouble() > 2e9))
        || (!reboot.isUndefined() && (!reboot.isDouble() || reboot.toDouble() < 0 || reboot.toDouble() > 600))) {
        error = QStringLiteral("\"switch\": \"name\" and \"model_name\" must be texts, \"serial\" 0 to 2000000000 "
                               "and \"reboot_seconds\" 0 to 600");
        return false;
    }
    config.deviceName = name.toString();
    config.modelName = modelName.toString(config.modelName);
    config.serial = qint64(serial.toDouble(double(config.serial)));
    // Seconds may have a fraction: 1.5 becomes 1500 ms. Dividing by 1000.0 keeps the fraction of
    // the default as well, which an integer division would drop.
    config.rebootMs = int(reboot.toDouble(config.rebootMs / 1000.0) * 1000);
    const QJsonObject permission = object.value(QLatin1String("permission")).toObject();
    for (const QString &key : permissionKeys()) {
        const QJsonValue value = permission.value(key);
        if (!value.isUndefined() && !value.isBool()) {
            error = QStringLiteral("\"switch\": \"permission\" \"%1\" must be true or false").arg(key);
            return false;
        }
        // A permission that is not mentioned is granted; the configuration has to say false to
        // refuse it.
        config.permission.insert(key, value.toBool(true));
    }
    // These defaults also serve as the list of known keys: the loop below accepts a key just when
    // it is found here, so a new one needs a default first.
    config.wan = QJsonObject{{QStringLiteral("ip_address"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("subnet_mask"), QStringLiteral("255.0.0.0")},
                             {QStringLiteral("gateway"), QStringLiteral("127.0.0.254")},
                             {QStringLiteral("dns1"), QStringLiteral("127.0.0.53")},
                             {QStringLiteral("dns2"), QString()},
                             {QStringLiteral("ipv6_address"), QString()},
                             {QStringLiteral("ipv6_prefixlen"), 64},
                             {QStringLiteral("ipv6_gateway"), QString()}};
    const QJsonObject wan = object.value(QLatin1String("wan")).toObject();
    for (auto it = wan.constBegin(); it != wan.constEnd(); ++it) {
        // The address itself cannot be configured, though it is among the defaults. The prefix
        // length must be a number and the other values texts.
        if (!config.wan.contains(it.key()) || it.key() == QLatin1String("ip_address")
            || (it.key() == QLatin1String("ipv6_prefixlen") ? !it.value().isDouble() : !it.value().isString())) {
            error = QStringLiteral("\"switch\": \"wan\" takes \"subnet_mask\", \"gateway\", \"dns1\", \"dns2\", "
                                   "\"ipv6_address\", \"ipv6_gateway\" (texts) and \"ipv6_prefixlen\" (a number)");
            return false;
        }
        config.wan.insert(it.key(), it.value());
    }

    // These three keys are a short form for a fault on the broadcast path from the start, with the
    // same ranges as the "switch_fault" command.
    SimSwitchFault broadcast;
    const QJsonValue delay = object.value(QLatin1String("broadcast_delay_ms"));
    const QJsonValue status = object.value(QLatin1String("broadcast_status"));
    const QJsonValue silent = object.value(QLatin1String("silent"));
    if ((!delay.isUndefined() && (!delay.isDouble() || delay.toInt(-1) < 0 || delay.toInt(-1) > 600000))
        || (!status.isUndefined() && (!status.isDouble() || status.toInt() < 100 || status.toInt() > 599))
        || (!silent.isUndefined() && !silent.isBool())) {
        error = QStringLiteral("\"switch\": \"broadcast_delay_ms\" must be 0 to 600000, \"broadcast_status\" 100 "
                               "to 599 and \"silent\" true or false");
        return false;
    }
    broadcast.delayMs = delay.toInt(0);
    broadcast.status = status.toInt(200);
    broadcast.silent = silent.toBool(false);
    // Stored only if it has an effect, so a switch without these keys starts with no entry in its
    // fault list.
    if (broadcast.active())
        config.faults.insert(kBroadcastPath, broadcast);
    return true;
}
