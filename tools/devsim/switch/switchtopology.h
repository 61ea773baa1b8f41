#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A network of managed switches in a tree (each switch's uplink, its last
// port, on a port of its parent) with end devices behind their ports,
// written as a devsim configuration of HTTPS switches. Each switch reports on
// each port every MAC it would learn there, near and far, as a switch's
// address table does: a port toward a child switch lists that switch and
// everything below it; the uplink lists what lies above (everything outside
// the switch's own subtree, or only the switches above it when asked, which
// keeps configurations of hundreds of switches small). End devices are texts
// in the reports only; the switches are the devsim devices, on 127.0.0.1.
class SwitchTopology
{
public:
    enum class UplinkReport
    {
        Everything,    // every device outside the switch's subtree
        SwitchesAbove, // only the switches on the way to the root
    };

    struct Options
    {
        QString user = QStringLiteral("admin");
        QString password = QStringLiteral("Switch2024!");
        UplinkReport uplink = UplinkReport::Everything;
    };

    // A switch with ports ports (the last is its uplink) on parentPort of
    // parent, or the root when parent is -1. Returns its node number.
    int addSwitch(const QString &id, int ports, int parent = -1, int parentPort = 0);
    // An end device of the type word (class in bits 40 to 43) on port of the
    // switch parent. Returns its node number.
    int addDevice(const QString &name, quint64 type, int parent, int port);

    // switches switches of ports ports each, breadth first, each with up to
    // fanout child switches on its first ports; devices end devices spread
    // over the free ports of all switches, one per port round the switches,
    // then sharing ports (as behind a hub) when the free ports run out.
    static SwitchTopology tree(int switches, int ports, int devices, int fanout = 3);

    int nodeCount() const { return m_nodes.size(); }
    int switchCount() const;
    bool isSwitch(int node) const { return m_nodes.at(node).isSwitch; }
    QString id(int node) const { return m_nodes.at(node).id; }
    QString mac(int node) const { return m_nodes.at(node).mac; }
    int parent(int node) const { return m_nodes.at(node).parent; }
    int parentPort(int node) const { return m_nodes.at(node).parentPort; }
    int uplinkPort(int node) const { return m_nodes.at(node).ports; }

    // The nodes a switch reports on one of its ports, in report order.
    QList<int> reported(int switchNode, int port, UplinkReport uplink = UplinkReport::Everything) const;
    // Their MACs.
    QStringList reportedMacs(int switchNode, int port, UplinkReport uplink = UplinkReport::Everything) const;

    // {"devices": [one "class": "switch" device per switch]}.
    QJsonObject devsimConfig(const Options &options) const;
    QJsonObject devsimConfig() const { return devsimConfig(Options()); }

private:
    struct Node
    {
        QString id;
        QString name;
        QString mac;
        QString ip;
        QString version;
        quint64 type = 0;
        bool isSwitch = false;
        int ports = 0; // switches: their port count
        int parent = -1;
        int parentPort = 0;
        QList<int> children;
    };

    void appendSubtree(int node, QList<int> &out) const;
    bool inSubtree(int node, int root) const;

    QList<Node> m_nodes;
    int m_devices = 0;
};
