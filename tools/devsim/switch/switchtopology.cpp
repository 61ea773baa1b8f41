/*
 * Builds a tree of switches and end devices in one flat node list and writes it out as a devsim
 * configuration. A node's number is its index in m_nodes, and parent and child links hold such
 * numbers, which stay valid because nodes are only appended. A parent must exist before anything
 * is put on it, so walks upward go to ever lower numbers and end at a negative parent. tree()
 * fills a topology through addSwitch() and addDevice(); devsimConfig() asks reported() for the
 * neighbours on each switch port.
 */
#include "switchtopology.h"

#include <QJsonArray>
#include <QVector>

namespace {

constexpr quint64 kSwitchType = 0x4B540700012F0901ULL; // the 8-port panel's word
// The cast comes before the shift because moving a 32-bit int by 40 bits is undefined. tree()
// gives class 3 to its recorders and class 4 to its cameras.
constexpr quint64 kNvrType = quint64(3) << 40;
constexpr quint64 kIpcType = quint64(4) << 40;
constexpr int kMaxPorts = 64;
// Every tenth generated end device is a recorder, the rest cameras.
constexpr int kRecorderEvery = 10;

// Locally administered MACs: "S" for switches, "D" for end devices.
QString macOf(char kind, int number)
{
    // The kind's character code fills the third byte, so a switch and an end device with the same
    // number still differ. The number fills the last three bytes, high byte first: device 300
    // (0x12C) gets 02:5A:44:00:01:2C.
    return QStringLiteral("02:5A:%1:%2:%3:%4")
        .arg(int(kind), 2, 16, QLatin1Char('0'))
        .arg((number >> 16) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((number >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg(number & 0xff, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Addresses are texts of the reports; nothing ever connects to them.
QString addressOf(const char *prefix, int number)
{
    return QStringLiteral("%1.%2.%3").arg(QLatin1String(prefix)).arg(number / 250).arg(number % 250 + 1);
}

} // namespace

int SwitchTopology::addSwitch(const QString &id, int ports, int parent, int parentPort)
{
    // The range test on parent must precede m_nodes.at(parent), which needs a valid index. Two
    // ports are the least: one downlink and the uplink. A refusal returns -1 and leaves the
    // topology unchanged.
    if (ports < 2 || ports > kMaxPorts || parent >= m_nodes.size()
        || (parent >= 0 && (!m_nodes.at(parent).isSwitch || parentPort < 1 || parentPort > m_nodes.at(parent).ports)))
        return -1;
    // Counted before the append, so the first switch is number 0. End devices have their own count
    // in m_devices.
    const int number = switchCount();
    Node node;
    node.id = id;
    node.name = id;
    node.mac = macOf('S', number);
    node.ip = addressOf("10.0", number);
    node.version = QStringLiteral("V1.0.4");
    node.type = kSwitchType;
    node.isSwitch = true;
    node.ports = ports;
    node.parent = parent;
    node.parentPort = parent >= 0 ? parentPort : 0;
    m_nodes.append(node);
    if (parent >= 0)
        m_nodes[parent].children.append(m_nodes.size() - 1);
    return m_nodes.size() - 1;
}

int SwitchTopology::addDevice(const QString &name, quint64 type, int parent, int port)
{
    if (parent < 0 || parent >= m_nodes.size() || !m_nodes.at(parent).isSwitch || port < 1
        || port > m_nodes.at(parent).ports)
        return -1;
    Node node;
    node.id = name;
    node.name = name;
    node.mac = macOf('D', m_devices);
    node.ip = addressOf("192.168", m_devices);
    node.version = QStringLiteral("V3.1.0");
    node.type = type;
    node.parent = parent;
    node.parentPort = port;
    // Advanced only after the MAC and the address were both made from it, so the two share one
    // number and a refused call uses none up.
    ++m_devices;
    m_nodes.append(node);
    m_nodes[parent].children.append(m_nodes.size() - 1);
    return m_nodes.size() - 1;
}

SwitchTopology SwitchTopology::tree(int switches, int ports, int devices, int fanout)
{
    SwitchTopology topology;
    // Child switches take ports 1 to fanout, so the cap at ports - 1 keeps them off the last port,
    // the uplink.
    fanout = qBound(1, fanout, ports - 1);
    QList<int> switchNodes;
    for (int i = 0; i < switches; ++i) {
        // With fanout 3, i = 5 (sw6) gives parent index 4 / 3 = 1 and port 4 % 3 + 1 = 2, so it
        // hangs on port 2 of sw2. The parent index is always below i, so that switch is already in
        // the list.
        const int parent = i == 0 ? -1 : switchNodes.at((i - 1) / fanout);
        const int parentPort = i == 0 ? 0 : (i - 1) % fanout + 1;
        const int node = topology.addSwitch(QStringLiteral("sw%1").arg(i + 1), ports, parent, parentPort);
        if (node < 0)
            return SwitchTopology();
        switchNodes.append(node);
    }
    // The free downlink ports, by rank of the port on its switch first, so
    // that the devices spread over every switch before any switch fills up.
    QList<QPair<int, int>> freePorts;
    for (int port = 1; port < ports; ++port) {
        for (int sw : qAsConst(switchNodes)) {
            bool taken = false;
            for (int child : topology.m_nodes.at(sw).children)
                taken = taken || topology.m_nodes.at(child).parentPort == port;
            if (!taken)
                freePorts.append({sw, port});
        }
    }
    // The modulo goes round the list again: with 6 free ports, i = 6 shares the port of i = 0.
    // Without a free port no device is added, and the modulo by zero is never reached.
    for (int i = 0; i < devices && !freePorts.isEmpty(); ++i) {
        const QPair<int, int> &slot = freePorts.at(i % freePorts.size());
        const bool recorder = i % kRecorderEvery == kRecorderEvery - 1;
        topology.addDevice(recorder ? QStringLiteral("NVR-%1").arg(i + 1) : QStringLiteral("IPC-%1").arg(i + 1),
                           recorder ? kNvrType : kIpcType, slot.first, slot.second);
    }
    return topology;
}

int SwitchTopology::switchCount() const
{
    int count = 0;
    for (const Node &node : m_nodes)
        count += node.isSwitch ? 1 : 0;
    return count;
}

void SwitchTopology::appendSubtree(int node, QList<int> &out) const
{
    out.append(node);
    for (int child : m_nodes.at(node).children)
        appendSubtree(child, out);
}

bool SwitchTopology::inSubtree(int node, int root) const
{
    // The walk starts at node itself, so a node belongs to its own subtree. reported() relies on
    // this to leave a switch out of its own uplink list.
    for (int at = node; at >= 0; at = m_nodes.at(at).parent) {
        if (at == root)
            return true;
    }
    return false;
}

QList<int> SwitchTopology::reported(int switchNode, int port, UplinkReport uplink) const
{
    QList<int> out;
    const Node &sw = m_nodes.at(switchNode);
    // The root has no parent, so its last port is looked up among the children below like a
    // downlink.
    if (port == sw.ports && sw.parent >= 0) {
        // The uplink: what lies above, the nearest first.
        if (uplink == UplinkReport::SwitchesAbove) {
            for (int at = sw.parent; at >= 0; at = m_nodes.at(at).parent)
                out.append(at);
            return out;
        }
        // The marks keep the second loop from repeating the switches above. If root 0 carries
        // switches 1 and 2, and device 3 is on switch 2, the uplink of 1 reports 0, 2, 3.
        QVector<bool> listed(m_nodes.size(), false);
        for (int at = sw.parent; at >= 0; at = m_nodes.at(at).parent) {
            out.append(at);
            listed[at] = true;
        }
        for (int node = 0; node < m_nodes.size(); ++node) {
            if (!listed.at(node) && !inSubtree(node, switchNode))
                out.append(node);
        }
        return out;
    }
    // Several children may share a port, so the search goes on after a match.
    for (int child : sw.children) {
        if (m_nodes.at(child).parentPort == port)
            appendSubtree(child, out);
    }
    return out;
}

QStringList SwitchTopology::reportedMacs(int switchNode, int port, UplinkReport uplink) const
{
    QStringList macs;
    for (int node : reported(switchNode, port, uplink))
        macs.append(m_nodes.at(node).mac);
    return macs;
}

QJsonObject SwitchTopology::devsimConfig(const Options &options) const
{
    // Type words go in as decimal text: a JSON number keeps only a double's digits.
    QJsonArray devices;
    for (int index = 0; index < m_nodes.size(); ++index) {
        const Node &sw = m_nodes.at(index);
        if (!sw.isSwitch)
            continue;
        QJsonArray ports;
        QJsonObject neighbours;
        for (int port = 1; port <= sw.ports; ++port) {
            const bool uplink = port == sw.ports;
            ports.append(QJsonObject{{QStringLiteral("index"), port},
                                     {QStringLiteral("port_name"), uplink ? QStringLiteral("G1")
                                                                          : QStringLiteral("Eth%1").arg(port)},
                                     {QStringLiteral("category"), uplink ? QStringLiteral("uplink")
                                                                         : QStringLiteral("poe")}});
            QJsonArray seen;
            for (int node : reported(index, port, options.uplink)) {
                const Node &peer = m_nodes.at(node);
                seen.append(QJsonObject{{QStringLiteral("dev_mac"), peer.mac},
                                        {QStringLiteral("dev_ip"), peer.ip},
                                        {QStringLiteral("dev_name"), peer.name},
                                        {QStringLiteral("dev_ver"), peer.version},
                                        {QStringLiteral("dev_type"), QString::number(peer.type)}});
            }
            // A port with nothing to report gets no key here, but it is still listed in ports.
            if (!seen.isEmpty())
                neighbours.insert(QString::number(port), seen);
        }
        const QJsonObject switchObject{{QStringLiteral("model"), sw.ports == 5 ? QStringLiteral("4port")
                                                                               : QStringLiteral("8port")},
                                       {QStringLiteral("ports"), ports},
                                       {QStringLiteral("neighbours"), neighbours}};
        devices.append(QJsonObject{
            {QStringLiteral("id"), sw.id},
            {QStringLiteral("name"), sw.name},
            {QStringLiteral("class"), QStringLiteral("switch")},
            {QStringLiteral("https"), true},
            {QStringLiteral("mac"), sw.mac},
            {QStringLiteral("firmware"), sw.version},
            {QStringLiteral("model"), QStringLiteral("PoE Switch %1P").arg(sw.ports)},
            {QStringLiteral("users"), QJsonArray{QJsonObject{{QStringLiteral("name"), options.user},
                                                             {QStringLiteral("password"), options.password}}}},
            {QStringLiteral("switch"), switchObject}});
    }
    return QJsonObject{{QStringLiteral("devices"), devices}};
}
