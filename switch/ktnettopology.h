#pragma once

#include "switch/topologyrecords.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QPixmap>
#include <QString>
#include <QWidget>

class DeviceIteminfo;
class QGridLayout;
class QTimer;
class ktGraphicsScene;
class ktGraphicsView;
class ktLineItem;
class ktRectItem;

// One reporting switch of the current refresh.
struct TopologySwitchRecord
{
    QString name;
    QString mac;
    QString address;
    ktRectItem *item = nullptr; // not owned
    QMap<int, QList<TopologyPortDevice>> portDevices;
    QList<SwitchPeerDevInfo> otherDevices;
};

// The switch topology window (page 21): asks the managed switches for their
// neighbour reports through its view, derives from them a tree of levels
// under a root switch (unknown nodes stand for hubs between a port and
// several devices), places it on the scene, and shows a path, zooms, re-roots
// and applies the display level.
class KTNetTopology : public QWidget
{
    Q_OBJECT
public:
    explicit KTNetTopology(QWidget *parent = nullptr);
    ~KTNetTopology() override;

    // The device the built tree connects to each port 1..portCount of the
    // switch with that MAC; empty before the tree is built.
    QMap<int, TopologyPortDevice> getPortPeers(QString switchMac, int portCount) const;

    void insertPortDev(QString switchMac, TopologyPortDevice dev);

    // Tree derivation and placement.
    void LevelRelation(ktRectItem *item, int level, int shieldport, QString ParentMac);
    QList<TopologyPortDevice> getApproachingSw(const QList<TopologyPortDevice> &devices, QString currentMac);
    void removeFartherSw(QString candidateMac, QString currentMac, QStringList &candidates);
    int getUplinkPort(QString switchMac, QString deviceMac) const;
    bool placePortDevice(TopologyPortDevice dev, int level, TopologyPortKey parent);
    bool isItemPlaced(const QString &mac) const { return m_itemsByMac.contains(mac); }
    static bool hasSwitch(const QList<TopologyPortDevice> &devices);
    void placeLevel(int level);
    void attachItem(ktRectItem *item, ktRectItem *parent, bool compact);
    void spreadSiblings(ktRectItem *node, int mode);
    // Shows levels 1..levels of the tree (the top node counted) expanded.
    void applyLevelNum(int levels);

    ktGraphicsView *view() const { return m_view; }
    ktGraphicsScene *scene() const { return m_scene; }
    ktGraphicsScene *pathScene() const { return m_pathScene; }
    ktRectItem *topItem() const { return m_topItem; }
    ktRectItem *rootItem() const { return m_rootItem; }
    int zoomStep() const { return m_zoom; }
    // Starts the first refresh half a second after the page opens.
    QTimer *refreshTimer() const { return m_refreshTimer; }
    const QMap<QString, TopologySwitchRecord> &switches() const { return m_switches; }
    const QMap<TopologyPortKey, QList<TopologyPortDevice>> &portDevices() const { return m_portDevices; }
    const QMap<TopologyPortKey, TopologyPortDevice> &portPeers() const { return m_portPeers; }
    // The level a placed node was entered at; -1 when it is not placed.
    int levelOf(const ktRectItem *item) const;
    ktRectItem *placedItem(const QString &mac) const { return m_itemsByMac.value(mac); }

public slots:
    void slotZoom(int value);
    void setShowPath(ktRectItem *nvr, ktRectItem *ipc);
    void setRestoreView();
    void OnclearSceneRes();
    void ResettoMap(ktRectItem *setitem);
    void OnAnalyseSwitchRes(QJsonObject obj, DeviceIteminfo *pdev, int res);
    void setLevelNum();
    void ResetGetTop();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void analyseSwitchReport(const QJsonObject &data, DeviceIteminfo *pdev);
    void placeUnknownNode(ktRectItem *item, int level, int port, const QList<TopologyPortDevice> &devices,
                          const QList<TopologyPortDevice> &switches, bool withSwitches);
    void enterItem(ktRectItem *item, int level);
    // Every node made since the last clear that hangs from no link: never
    // attached to the drawn tree, so deleting the tree does not free it.
    QList<ktRectItem *> looseNodes() const;
    // Drops a node from every list and map of the model and the view.
    void forgetItem(ktRectItem *item);
    void zoomStepBy(int value);
    // Debug lines of the placed tree: each node's MAC, kind, level, parent
    // and scene centre (ids and places only).
    void logTree() const;

    QGridLayout *gridLayout = nullptr;
    ktGraphicsView *m_view = nullptr;
    ktGraphicsScene *m_scene = nullptr;
    ktGraphicsScene *m_pathScene = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QPixmap m_background;
    int m_zoom = 50;

    QMap<QString, TopologySwitchRecord> m_switches;
    QMap<TopologyPortKey, QList<TopologyPortDevice>> m_portDevices;
    QMap<TopologyPortKey, TopologyPortDevice> m_portPeers;
    QMap<QString, ktRectItem *> m_itemsByMac;
    QMultiMap<int, ktRectItem *> m_levelItems;
    QMap<ktRectItem *, int> m_childCount;
    ktRectItem *m_topItem = nullptr;
    ktRectItem *m_rootItem = nullptr;
    ktLineItem *m_rootLine = nullptr;
    bool m_firstReply = true;
};
