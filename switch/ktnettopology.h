#pragma once

#include "switch/topologyrecords.h"

#include <QMap>
#include <QWidget>

// The switch topology window (page 21): the switches' neighbour reports
// drawn as a tree of levels.
class KTNetTopology : public QWidget
{
    Q_OBJECT
public:
    explicit KTNetTopology(QWidget *parent = nullptr);

    // The device the built tree connects to each port 1..portCount of the
    // switch with that MAC; empty before the tree is built.
    QMap<int, TopologyPortDevice> getPortPeers(QString switchMac, int portCount) const;

private:
    QMap<TopologyPortKey, TopologyPortDevice> m_portPeers;
};
