#include "switch/ktnettopology.h"

KTNetTopology::KTNetTopology(QWidget *parent)
    : QWidget(parent)
{
}

QMap<int, TopologyPortDevice> KTNetTopology::getPortPeers(QString switchMac, int portCount) const
{
    QMap<int, TopologyPortDevice> peers;
    for (int port = 1; port <= portCount; ++port) {
        const auto found = m_portPeers.constFind(TopologyPortKey{switchMac, port});
        if (found != m_portPeers.constEnd())
            peers.insert(port, found.value());
    }
    return peers;
}
