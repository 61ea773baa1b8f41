#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The small records the switch topology passes between its model, layout,
// node items and dialogs.

// What a node of the topology is; each node item draws its picture and
// caption from it.
enum TopologyNodeKind : int {
    TopologyNetworkNode = 0, // the top node: stands for the network
    TopologySwitch = 1,
    TopologyNvr = 2,
    TopologyDvr = 3,
    TopologyIpc = 4,
    TopologyUnknown = 6, // a hub or unmanaged switch inferred between a port and several devices
    TopologyOther = 7,   // a device that reports no type
};

// The node kind of a reported 64-bit device type word: 0 is "other";
// otherwise the nibble at bits 40..43 tells switch (7), camera (4), NVR (3);
// any other value is a DVR.
int topologyNodeKind(quint64 devType);

// A node's identity: its MAC text with hyphens in place of colons. Compared
// exactly, case included.
QString topologyMac(const QString &reported);

// One device seen on one port of a switch.
struct TopologyPortDevice
{
    int index = -1;   // the switch port it is seen on
    QString portName;
    QString ip;
    QString mac;      // hyphen form
    QString name;
    QString version;
    int kind = TopologyOther;
};

// A device a switch lists without a port (its "other_dev"), or one that an
// unknown node stands for.
struct SwitchPeerDevInfo
{
    QString ip;
    QString mac;      // hyphen form
    QString name;
    QString version;
    int kind = TopologyOther;
};

// One port of one switch: ordered by MAC text, then by port number.
struct TopologyPortKey
{
    QString mac;
    int port = 0;

    bool operator<(const TopologyPortKey &other) const
    {
        return mac != other.mac ? mac < other.mac : port < other.port;
    }
    bool operator==(const TopologyPortKey &other) const { return mac == other.mac && port == other.port; }
};

Q_DECLARE_METATYPE(TopologyPortDevice)
Q_DECLARE_METATYPE(SwitchPeerDevInfo)
