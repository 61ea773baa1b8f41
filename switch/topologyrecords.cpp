/*
 * Derives a node's kind from its device type word and brings MAC texts to the hyphen form that
 * node identities are compared in.
 */
#include "switch/topologyrecords.h"

int topologyNodeKind(quint64 devType)
{
    if (devType == 0)
        return TopologyOther;
    switch ((devType >> 40) & 0xF) {
    case 7:
        return TopologySwitch;
    case 4:
        return TopologyIpc;
    case 3:
        return TopologyNvr;
    default:
        return TopologyDvr;
    }
}

QString topologyMac(const QString &reported)
{
    QString mac = reported;
    mac.replace(QLatin1Char(':'), QLatin1Char('-'));
    return mac;
}
