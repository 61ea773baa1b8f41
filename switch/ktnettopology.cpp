/*
 * Builds and shows a tree of switches and attached devices from the neighbour reports the switches
 * send. Replies fill m_switches and m_portDevices; once the last one is counted, ResetGetTop walks
 * the ports from the root switch, files each placed node by level and MAC, then lays the levels
 * out top down. A new root rebuilds the tree from the stored reports, whereas a clear drops them
 * too. Nodes inside the tree are freed through the root link, and those outside it through
 * looseNodes(), which has to run before the maps are emptied.
 */
#include "switch/ktnettopology.h"

#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "switch/ktgraphicsscene.h"
#include "switch/ktgraphicsview.h"
#include "switch/ktlineitem.h"
#include "switch/ktrectitem.h"
#include "switch/switchlogging.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QBrush>
#include <QCoreApplication>
#include <QGridLayout>
#include <QJsonArray>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace {

// Placement of a node below its parent, in the parent's coordinates.
const QPoint LinkStart(0, 70);
// Both heights count down from the parent's origin. A node reaching 60 above its centre, as in
// setShowPath, has its top edge at 230 - 60 = 170, just where the link ends.
constexpr int LinkEndY = 170;
constexpr int NodeY = 230;
constexpr int ZoomMax = 75;
constexpr int ZoomMin = 43;

QString jsonText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

quint64 jsonTypeWord(const QJsonObject &object)
{
    bool ok = false;
    const quint64 value = object.value(QStringLiteral("dev_type")).toVariant().toULongLong(&ok);
    return ok ? value : 0;
}

SwitchPeerDevInfo peerOf(const TopologyPortDevice &device)
{
    return SwitchPeerDevInfo{device.ip, device.mac, device.name, device.version, device.kind};
}

// Children come in stacking order, which for equal z values is the order of insertion. So the link
// at position i belongs to the sibling whose m_SiblingIndex is i + 1, and spreadSiblings relies on
// that.
QList<ktLineItem *> linksOf(const ktRectItem *node)
{
    QList<ktLineItem *> links;
    for (QGraphicsItem *child : node->childItems()) {
        if (child->type() == ktLineItem::Type)
            links << static_cast<ktLineItem *>(child);
    }
    return links;
}

ktRectItem *nodeBelow(const ktLineItem *link)
{
    for (QGraphicsItem *child : link->childItems()) {
        if (child->type() == ktRectItem::Type)
            return static_cast<ktRectItem *>(child);
    }
    return nullptr;
}

// The node whose link the node hangs from.
ktRectItem *parentNodeOf(const ktRectItem *node)
{
    QGraphicsItem *link = node->parentItem();
    QGraphicsItem *parent = link != nullptr ? link->parentItem() : nullptr;
    return parent != nullptr && parent->type() == ktRectItem::Type ? static_cast<ktRectItem *>(parent) : nullptr;
}

// Moves the lower end of the link and the node together, or the curve would miss the node.
// Everything below the node follows by itself, since its links and nodes are child items.
void moveSibling(ktLineItem *link, int dx)
{
    link->setLine(link->startPoint(), link->endPoint() + QPoint(dx, 0));
    if (ktRectItem *node = nodeBelow(link)) {
        qCDebug(lcSwitch) << node->m_DeviceName << (dx < 0 ? "-----" : "+++++") << dx;
        node->moveBy(dx, 0);
    }
}

} // namespace

KTNetTopology::KTNetTopology(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTNetTopology"));
    resize(534, 471);
    setWindowTitle(QCoreApplication::translate("KTNetTopology", "Form"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_view = new ktGraphicsView(this);
    m_view->setObjectName(QStringLiteral("m_pGraphicsView"));
    gridLayout->addWidget(m_view, 0, 0);

    m_scene = new ktGraphicsScene(this);
    // The top node stands above the root switch and outlives every tree: the scene owns it after
    // addItem(), and it stays hidden until a first report arrives.
    m_topItem = new ktRectItem(TopologyNetworkNode, QString(), QString(), QString(), nullptr);
    m_topItem->hide();
    m_view->m_SwitchItems.append(m_topItem);
    m_topItem->setPos(0, 0);
    m_scene->addItem(m_topItem);
    m_view->setScene(m_scene);
    m_view->m_TopItem = m_topItem;
    m_view->show();
    m_background = QPixmap(skinImagePath(QStringLiteral("Switch/background")));

    connect(m_view, &ktGraphicsView::setzoom, this, &KTNetTopology::slotZoom);
    connect(m_view, &ktGraphicsView::sendShowPath, this, &KTNetTopology::setShowPath);
    connect(m_view, &ktGraphicsView::sendRestoreView, this, &KTNetTopology::setRestoreView);
    connect(m_view, &ktGraphicsView::clearScene, this, &KTNetTopology::OnclearSceneRes);
    connect(m_view, &ktGraphicsView::setRootNodeSig, this, &KTNetTopology::ResettoMap);
    if (FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr))
        connect(hub, &FaceOperateObj::SwitchBroadcastInfo_Req, this, &KTNetTopology::OnAnalyseSwitchRes);
    connect(m_view, &ktGraphicsView::updataLevelNum, this, &KTNetTopology::setLevelNum);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, m_view, &ktGraphicsView::reGetTopology);
    m_refreshTimer->start(500);
}

KTNetTopology::~KTNetTopology()
{
    // Switch nodes that never entered the tree belong to no scene.
    const QList<ktRectItem *> loose = looseNodes();
    // The list above is taken before the scenes die, because it asks each node for its parent. The
    // scenes delete the nodes they hold, so only the parentless ones are left for qDeleteAll.
    m_view->setScene(nullptr);
    delete m_pathScene;
    m_pathScene = nullptr;
    delete m_scene;
    m_scene = nullptr;
    qDeleteAll(loose);
}

// Reads what LevelRelation stored while walking the tree, so the result is empty before the first
// layout. Ports that lead to no single peer have no entry, and a peer filed under port -1 is never
// returned.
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

void KTNetTopology::insertPortDev(QString switchMac, TopologyPortDevice dev)
{
    m_portDevices[TopologyPortKey{switchMac, dev.index}].append(dev);
}

int KTNetTopology::levelOf(const ktRectItem *item) const
{
    for (auto it = m_levelItems.constBegin(); it != m_levelItems.constEnd(); ++it) {
        if (it.value() == item)
            return it.key();
    }
    return -1;
}

// ---- the model: replies and clears ----------------------------------------

void KTNetTopology::OnAnalyseSwitchRes(QJsonObject obj, DeviceIteminfo *pdev, int res)
{
    Q_UNUSED(res)
    // Every reply counts; only a switch's report makes a node. A recorder
    // that answers 404 or a request that timed out is no switch.
    const bool report = obj.value(QStringLiteral("htt_status")).toInt() == 200
                        && obj.value(QStringLiteral("data")).isObject();
    if (pdev != nullptr && report)
        analyseSwitchReport(obj.value(QStringLiteral("data")).toObject(), pdev);
    else
        qCDebug(lcSwitch) << "topology reply without a report, status"
                          << obj.value(QStringLiteral("htt_status")).toInt() << "result" << res;
    // Counted after the report is stored, so that the last reply's switch takes part in the
    // layout. With no usable report at all m_firstReply is still set, and no tree is built.
    const bool last = m_view->countReply();
    qCDebug(lcSwitch).noquote() << "topology reply" << m_view->replyCount() << "of" << m_view->requestCount()
                                << (pdev != nullptr && report ? "node" : "no node")
                                << (pdev != nullptr ? topologyMac(pdev->m_MacAddr) : QStringLiteral("-"));
    if (last) {
        m_view->stopWaitForDialg();
        if (!m_firstReply && m_rootItem != nullptr)
            ResetGetTop();
    }
}

void KTNetTopology::analyseSwitchReport(const QJsonObject &data, DeviceIteminfo *pdev)
{
    // Every MAC passes through topologyMac before it is stored, here and in both lists below; the
    // walk compares them as plain strings, so two spellings of one address could fail to match.
    const QString mac = topologyMac(pdev->m_MacAddr);
    auto *item = new ktRectItem(TopologySwitch, pdev->Name, pdev->Address, mac, nullptr);
    item->setDevice(pdev);

    QList<SwitchPeerDevInfo> others;
    for (const QJsonValue &value : data.value(QStringLiteral("other_dev")).toArray()) {
        const QJsonObject entry = value.toObject();
        const SwitchPeerDevInfo peer{jsonText(entry, "dev_ip"), topologyMac(jsonText(entry, "dev_mac")),
                                     jsonText(entry, "dev_name"), jsonText(entry, "dev_ver"),
                                     topologyNodeKind(jsonTypeWord(entry))};
        others.append(peer);
        item->m_PeerDevices.append(peer);
    }
    QMap<int, QList<TopologyPortDevice>> ports;
    for (const QJsonValue &value : data.value(QStringLiteral("port_dev")).toArray()) {
        const QJsonObject entry = value.toObject();
        TopologyPortDevice device;
        device.index = entry.value(QStringLiteral("index")).toInt(0);
        device.portName = jsonText(entry, "port_name");
        device.ip = jsonText(entry, "dev_ip");
        device.mac = topologyMac(jsonText(entry, "dev_mac"));
        device.name = jsonText(entry, "dev_name");
        device.version = jsonText(entry, "dev_ver");
        device.kind = topologyNodeKind(jsonTypeWord(entry));
        insertPortDev(mac, device);
        ports[device.index].append(device);
        item->addPortDevice(device.index, device);
    }

    // The first switch to report becomes the root until ResettoMap picks another. Later reports
    // only add nodes, until a clear sets m_firstReply again.
    if (m_firstReply) {
        m_rootItem = item;
        m_view->m_SwitchItems.clear();
        m_view->m_SwitchItems.append(m_topItem);
        m_view->m_EndDeviceItems.clear();
        m_topItem->show();
        m_firstReply = false;
    }
    m_view->m_SwitchItems.append(item);

    TopologySwitchRecord &record = m_switches[mac];
    ktRectItem *replaced = record.item;
    record = TopologySwitchRecord{pdev->Name, mac, pdev->Address, item, ports, others};
    // A switch that answers twice: its first node goes unless the tree
    // already shows it.
    if (replaced != nullptr && replaced->parentItem() == nullptr) {
        if (m_rootItem == replaced)
            m_rootItem = item;
        forgetItem(replaced);
        delete replaced;
    }
}

// Gathers every node still reachable and keeps those without a parent item. The set holds a node
// once although several containers list it, so qDeleteAll cannot delete it twice. The top node
// also has no parent but belongs to the scene, hence its removal.
QList<ktRectItem *> KTNetTopology::looseNodes() const
{
    QSet<ktRectItem *> nodes;
    for (const TopologySwitchRecord &record : m_switches)
        nodes.insert(record.item);
    for (ktRectItem *item : m_view->m_SwitchItems)
        nodes.insert(item);
    for (ktRectItem *item : m_view->m_EndDeviceItems)
        nodes.insert(item);
    for (ktRectItem *item : m_itemsByMac)
        nodes.insert(item);
    for (ktRectItem *item : m_levelItems)
        nodes.insert(item);
    nodes.insert(m_rootItem);
    nodes.remove(m_topItem);
    nodes.remove(nullptr);
    QList<ktRectItem *> loose;
    for (ktRectItem *item : qAsConst(nodes)) {
        if (item->parentItem() == nullptr)
            loose.append(item);
    }
    return loose;
}

void KTNetTopology::forgetItem(ktRectItem *item)
{
    m_view->m_SwitchItems.removeAll(item);
    m_view->m_EndDeviceItems.removeAll(item);
    for (auto it = m_itemsByMac.begin(); it != m_itemsByMac.end();) {
        it = it.value() == item ? m_itemsByMac.erase(it) : std::next(it);
    }
    for (auto it = m_levelItems.begin(); it != m_levelItems.end();) {
        it = it.value() == item ? m_levelItems.erase(it) : std::next(it);
    }
    m_childCount.remove(item);
}

void KTNetTopology::OnclearSceneRes()
{
    // Nodes outside the drawn tree are freed here; the tree goes with its
    // root link. Neither list of the view keeps a deleted node.
    const QList<ktRectItem *> loose = looseNodes();
    m_switches.clear();
    m_portDevices.clear();
    m_portPeers.clear();
    m_levelItems.clear();
    m_itemsByMac.clear();
    m_childCount.clear();
    m_view->m_SwitchItems.clear();
    m_view->m_SwitchItems.append(m_topItem);
    m_view->m_EndDeviceItems.clear();
    qDeleteAll(loose);
    delete m_rootLine;
    m_rootLine = nullptr;
    m_rootItem = nullptr;
    m_firstReply = true;
    m_topItem->hide();
}

// ---- the tree of levels ----------------------------------------------------

void KTNetTopology::ResetGetTop()
{
    m_levelItems.clear();
    m_itemsByMac.clear();
    m_portPeers.clear();
    if (m_rootItem == nullptr)
        return;
    // This pass decides which node hangs where, without any geometry; -1 and the empty MAC mark
    // the root as having no parent port and no parent.
    LevelRelation(m_rootItem, 1, -1, QString());
    attachItem(m_rootItem, nullptr, false);
    m_childCount.clear();
    // The tree is laid out off the scene and enters it whole: placing a node
    // moves whole branches of its elders' siblings, and in the scene every
    // such move would be announced item by item.
    if (QGraphicsScene *graph = m_rootLine->scene())
        graph->removeItem(m_rootLine);
    // Until the link is hooked back below the top node, parentNodeOf gives null for the root, and
    // that ends the upward walk of spreadSiblings.
    placeLevel(1);
    m_rootLine->setParentItem(m_topItem);
    setLevelNum();
    logTree();
}

void KTNetTopology::logTree() const
{
    if (!lcSwitch().isDebugEnabled())
        return;
    // Ids and places only: MACs, kinds, levels and scene positions.
    qCDebug(lcSwitch) << "topology tree nodes" << m_levelItems.size();
    for (auto it = m_levelItems.constBegin(); it != m_levelItems.constEnd(); ++it) {
        const ktRectItem *node = it.value();
        const QPointF centre = node->mapToScene(node->rect().center());
        qCDebug(lcSwitch).noquote() << QStringLiteral("topology node level=%1 kind=%2 mac=%3 parent=%4 port=%5 x=%6 y=%7 shown=%8")
                                           .arg(it.key())
                                           .arg(node->m_Kind)
                                           .arg(node->m_Mac, node->m_ParentMac.isEmpty() ? QStringLiteral("-") : node->m_ParentMac)
                                           .arg(node->m_ShieldPort)
                                           .arg(qRound(centre.x()))
                                           .arg(qRound(centre.y()))
                                           .arg(node->isVisible() ? 1 : 0);
    }
}

void KTNetTopology::enterItem(ktRectItem *item, int level)
{
    m_levelItems.insert(level, item);
    m_itemsByMac.insert(item->m_Mac, item);
}

bool KTNetTopology::hasSwitch(const QList<TopologyPortDevice> &devices)
{
    for (const TopologyPortDevice &device : devices) {
        if (device.kind == TopologySwitch)
            return true;
    }
    return false;
}

// Files the switch on its level and then sorts each port into one of four cases: nothing reported,
// one plain device, several devices without a switch, or at least one switch. The recursion ends
// because a switch that is already placed drops out of getApproachingSw. An item without a device
// is left unplaced, as its port count comes from there.
void KTNetTopology::LevelRelation(ktRectItem *item, int level, int shieldport, QString ParentMac)
{
    qCDebug(lcSwitch) << "current_item:" << item->m_DeviceName << item->m_Mac << "index:" << level
                      << "shieldport:" << shieldport << "ParentMac:" << ParentMac;
    DeviceIteminfo *device = item->device();
    if (device == nullptr)
        return;
    const QString mac = item->m_Mac;
    // A switch below an unknown node arrives here already placed by placeUnknownNode, and its
    // parent and port must not be overwritten.
    if (!isItemPlaced(mac)) {
        item->m_ParentMac = ParentMac;
        item->m_Linked = 1;
        item->m_ShieldPort = shieldport;
        enterItem(item, level);
    }
    for (int port = 1; port <= device->ChannelNum; ++port) {
        const TopologyPortKey key{mac, port};
        const QList<TopologyPortDevice> devices = m_portDevices.value(key);
        if (devices.isEmpty())
            continue;
        if (devices.size() == 1 && devices.first().kind != TopologySwitch) {
            placePortDevice(devices.first(), level + 1, key);
            m_portPeers.insert(key, devices.first());
            continue;
        }
        // The port shows several devices but no switch to hang them from, so an unknown node is
        // put in between.
        if (!hasSwitch(devices)) {
            placeUnknownNode(item, level, port, devices, {}, false);
            continue;
        }
        // Example: the port reports B and C, and B reports C on a port that does not lead back
        // here. Then C lies behind B, direct is {B}, and C is reached when the recursion walks B.
        // On a port that reports only the parent switch the list is empty, as the parent is
        // placed, and nothing is added.
        const QList<TopologyPortDevice> direct = getApproachingSw(devices, mac);
        if (direct.size() == 1) {
            const TopologyPortDevice &next = direct.first();
            if (isItemPlaced(next.mac))
                continue;
            const TopologySwitchRecord record = m_switches.value(next.mac);
            const int uplink = getUplinkPort(next.mac, mac);
            TopologyPortDevice self;
            self.ip = item->m_Address;
            self.mac = mac;
            self.name = item->m_DeviceName;
            self.kind = TopologySwitch;
            m_portPeers.insert(key, next);
            m_portPeers.insert(TopologyPortKey{next.mac, uplink}, self);
            if (record.item != nullptr)
                LevelRelation(record.item, level + 1, port, mac);
        } else if (direct.size() > 1) {
            placeUnknownNode(item, level, port, devices, direct, true);
        }
    }
}

void KTNetTopology::placeUnknownNode(ktRectItem *item, int level, int port, const QList<TopologyPortDevice> &devices,
                                     const QList<TopologyPortDevice> &switches, bool withSwitches)
{
    // This made-up MAC names the node by switch and port: port 3 of switch M gives M_3_UNKNOWN.
    // Children refer to it in m_ParentMac, so it has to be unique in the tree.
    const QString unknownMac = QStringLiteral("%1_%2_UNKNOWN").arg(item->m_Mac).arg(port);
    if (isItemPlaced(unknownMac))
        return;
    auto *node = new ktRectItem(TopologyUnknown, QString(), QString(), unknownMac, nullptr);
    node->m_ParentMac = item->m_Mac;
    node->m_Linked = 1;
    node->m_ShieldPort = port;
    enterItem(node, level + 1);
    if (withSwitches)
        qCDebug(lcSwitch) << "Directconn::" << switches.size() << "UnknownMac" << unknownMac;
    else
        qCDebug(lcSwitch) << "l::" << devices.size() << "UnknownMac" << unknownMac;

    QList<SwitchPeerDevInfo> listed;
    if (withSwitches) {
        QList<ktRectItem *> below;
        for (const TopologyPortDevice &entry : switches) {
            if (isItemPlaced(entry.mac))
                continue;
            ktRectItem *switchNode = m_switches.value(entry.mac).item;
            if (switchNode == nullptr)
                continue;
            below << switchNode;
            listed << peerOf(entry);
            switchNode->m_ParentMac = unknownMac;
            switchNode->m_Linked = 0;
            switchNode->m_ShieldPort = -1;
            enterItem(switchNode, level + 2);
        }
        // Starts only after all switches of the port are entered. Otherwise the walk of the first
        // could meet the second as unplaced and pull it below itself.
        for (ktRectItem *switchNode : qAsConst(below))
            LevelRelation(switchNode, level + 2, port, unknownMac);
    }
    const TopologyPortKey hub{unknownMac, -1};
    int drawn = 0;
    // With six new devices the first four get nodes and the last two only a list entry. One that
    // was placed elsewhere before is neither drawn nor listed, because placePortDevice refuses it
    // and the second test rules it out.
    for (const TopologyPortDevice &device : devices) {
        if (withSwitches && device.kind == TopologySwitch)
            continue;
        // At most four devices are drawn below the node; it lists the rest.
        if (drawn < 4 && placePortDevice(device, level + 2, hub)) {
            ++drawn;
            listed << peerOf(device);
        } else if (!isItemPlaced(device.mac)) {
            listed << peerOf(device);
        }
    }
    node->m_PeerDevices = listed;
}

// Reduces the switches seen on one port to those directly reachable from currentMac. Only switches
// that have reported are candidates, since the others have no ports to compare. Placed ones are
// dropped last, after they have helped to remove what lies behind them.
QList<TopologyPortDevice> KTNetTopology::getApproachingSw(const QList<TopologyPortDevice> &devices,
                                                          QString currentMac)
{
    QStringList candidates;
    for (const TopologyPortDevice &device : devices) {
        if (device.kind == TopologySwitch && m_switches.contains(device.mac))
            candidates << device.mac;
    }
    qCDebug(lcSwitch) << "@#@#@#$$$:dst000" << candidates << "@#@#@#$$$:src" << currentMac;
    const QStringList first = candidates;
    for (const QString &candidate : first) {
        if (candidates.contains(candidate))
            removeFartherSw(candidate, currentMac, candidates);
    }
    qCDebug(lcSwitch) << "@#@#@#$$$:dst111" << candidates << "@#@#@#$$$:src" << currentMac;
    QList<TopologyPortDevice> direct;
    QStringList directMacs;
    for (const TopologyPortDevice &device : devices) {
        if (candidates.contains(device.mac) && !isItemPlaced(device.mac)) {
            direct << device;
            directMacs << device.mac;
        }
    }
    qCDebug(lcSwitch) << "@#@#@#$$$:dst222" << directMacs << "@#@#@#$$$:src" << currentMac;
    return direct;
}

// A port of the candidate that does not report currentMac points away from it, so whatever it
// reports lies farther off. Example: candidate B reports A on port 1 and C on port 2; seen from A,
// port 1 is skipped and C is removed.
void KTNetTopology::removeFartherSw(QString candidateMac, QString currentMac, QStringList &candidates)
{
    // Only the candidate's own ports: the map is ordered by MAC, then port.
    const QMap<TopologyPortKey, QList<TopologyPortDevice>> &ports = m_portDevices;
    for (auto it = ports.lowerBound(TopologyPortKey{candidateMac, std::numeric_limits<int>::min()});
         it != ports.constEnd() && it.key().mac == candidateMac; ++it) {
        bool leadsBack = false;
        for (const TopologyPortDevice &device : it.value()) {
            if (device.mac == currentMac) {
                leadsBack = true;
                break;
            }
        }
        if (leadsBack)
            continue;
        for (const TopologyPortDevice &device : it.value())
            candidates.removeOne(device.mac);
    }
}

// Ports are tried in ascending order, so the lowest one that reports the device wins; -1 means an
// unknown switch or no such report.
int KTNetTopology::getUplinkPort(QString switchMac, QString deviceMac) const
{
    const auto record = m_switches.constFind(switchMac);
    if (record == m_switches.constEnd())
        return -1;
    for (auto it = record->portDevices.constBegin(); it != record->portDevices.constEnd(); ++it) {
        for (const TopologyPortDevice &device : it.value()) {
            if (device.mac == deviceMac)
                return it.key();
        }
    }
    return -1;
}

// Returns false and creates nothing when the MAC already has a node, so a device reported by
// several switches appears once, below the first one that places it. The count of drawn devices in
// placeUnknownNode relies on that result.
bool KTNetTopology::placePortDevice(TopologyPortDevice dev, int level, TopologyPortKey parent)
{
    if (isItemPlaced(dev.mac))
        return false;
    auto *node = new ktRectItem(dev.kind, dev.name, dev.ip, dev.mac, nullptr);
    // A configured camera or recorder is drawn as its session stands.
    node->followSession(m_view->configuredDevice(dev.mac, dev.ip));
    m_view->m_EndDeviceItems.append(node);
    node->m_ParentMac = parent.mac;
    node->m_ShieldPort = parent.port;
    node->m_Linked = 1;
    enterItem(node, level);
    return true;
}

// Attaches level + 1 to its parents and then goes one down, until a level is empty. A whole level
// is finished before the next starts, because attachItem resets the row it adds to and would undo
// pushes made there for deeper levels.
void KTNetTopology::placeLevel(int level)
{
    QMap<QString, ktRectItem *> parents;
    for (ktRectItem *item : m_levelItems.values(level)) {
        if (!item->m_Mac.isEmpty())
            parents.insert(item->m_Mac, item);
    }
    const QList<ktRectItem *> next = m_levelItems.values(level + 1);
    if (next.isEmpty())
        return;
    QList<QPair<ktRectItem *, ktRectItem *>> attached;
    for (ktRectItem *child : next) {
        ktRectItem *parent = parents.value(child->m_ParentMac);
        if (parent == nullptr)
            continue;
        // Counted in a first pass: the spacing needs the final number of children, so that four
        // get the narrow one from the first child on, and spreadSiblings asks these counts which
        // siblings have children, attached or not.
        m_childCount[parent] += 1;
        attached.append(qMakePair(child, parent));
    }
    for (const auto &pair : qAsConst(attached))
        attachItem(pair.first, pair.second, m_childCount.value(pair.second) > 3);
    placeLevel(level + 1);
}

void KTNetTopology::attachItem(ktRectItem *item, ktRectItem *parent, bool compact)
{
    if (parent == nullptr) {
        m_rootLine = new ktLineItem(LinkStart, QPoint(0, LinkEndY), m_topItem);
        item->setParentItem(m_rootLine);
        item->setPos(0, NodeY);
        m_topItem->addChild();
        return;
    }
    // The row is centred again for each new child. With step 340 and two children present, half is
    // 170: the old ones go to 0 - 340 = -340 and 340 - 340 = 0, and the new one to 2 * 170 = 340.
    const QList<ktLineItem *> links = linksOf(parent);
    const int n = links.size();
    const int step = compact ? 240 : 340;
    const int half = step / 2;
    for (int i = 0; i < n; ++i) {
        const int x = i * step - half * n;
        links.at(i)->setLine(LinkStart, QPoint(x, LinkEndY));
        if (ktRectItem *sibling = nodeBelow(links.at(i)))
            sibling->setPos(x, NodeY);
    }
    auto *link = new ktLineItem(LinkStart, QPoint(n * half, LinkEndY), parent);
    item->setParentItem(link);
    item->setPos(n * half, NodeY);
    parent->addChild();
    const int count = parent->childCount();
    // The index counts from 1 and is the child's place from the left, which the edge test in
    // spreadSiblings depends on.
    item->m_SiblingIndex = count;
    if (count == 1) {
        // A single child does not widen its row; the neighbours are pushed only when the parent
        // itself stands in a narrow row of more than three.
        ktRectItem *grandparent = parentNodeOf(parent);
        if (grandparent != nullptr && linksOf(grandparent).size() > 3)
            spreadSiblings(parent, 2);
    } else {
        spreadSiblings(parent, compact ? 1 : 0);
    }
}

// Walks from the node up towards the root and makes room for its branch on each level. Each new
// child widens a row by half a step on both sides, hence 340 / 2 = 170 for the wide spacing and
// 240 / 2 = 120 for the narrow one; mode 2 uses 100.
void KTNetTopology::spreadSiblings(ktRectItem *node, int mode)
{
    const int shift = mode == 1 ? 120 : mode == 2 ? 100 : 170;
    while (node != nullptr) {
        ktRectItem *parent = parentNodeOf(node);
        // The walk ends at the root: the top node has no siblings to push.
        if (parent == nullptr || parent == m_topItem)
            return;
        if (parent->childCount() < 2) {
            node = parent;
            continue;
        }
        const QList<ktLineItem *> links = linksOf(parent);
        const int index = node->m_SiblingIndex;
        // Siblings before the node are on its left, those after it on its
        // right; a side is busy when one of its nodes has children.
        bool leftBusy = false;
        bool rightBusy = false;
        for (int i = 0; i < links.size(); ++i) {
            if (i + 1 == index)
                continue;
            ktRectItem *sibling = nodeBelow(links.at(i));
            const bool busy = sibling != nullptr && m_childCount.value(sibling) > 0;
            (i + 1 < index ? leftBusy : rightBusy) |= busy;
        }
        // Childless siblings leave the space below them free, so nothing moves and the levels
        // above are not visited either.
        if (!leftBusy && !rightBusy)
            return;
        // At an edge every other sibling moves away together; in the middle
        // each busy side moves away from the node.
        const bool edge = index == 1 || index == parent->childCount();
        // Of four siblings with index 1, the other three move right by shift, whichever of them is
        // busy. With index 2, the first moves left only if it has children, and the third and
        // fourth move right together if either has.
        for (int i = 0; i < links.size(); ++i) {
            if (i + 1 == index)
                continue;
            const bool left = i + 1 < index;
            if (edge)
                moveSibling(links.at(i), index == 1 ? shift : -shift);
            else if (left && leftBusy)
                moveSibling(links.at(i), -shift);
            else if (!left && rightBusy)
                moveSibling(links.at(i), shift);
        }
        node = parent;
    }
}

void KTNetTopology::setLevelNum()
{
    applyLevelNum(m_view->levelNum());
}

// The top node counts as the first displayed level, so level k of the map is row k + 1. With
// levels = 3, level 1 is expanded (1 < 2) and level 2 collapsed (2 < 2 fails), leaving three rows.
// Deeper levels are not touched.
void KTNetTopology::applyLevelNum(int levels)
{
    if (levels <= 1) {
        m_topItem->setChildrenExpanded(false);
        return;
    }
    m_topItem->setChildrenExpanded(true);
    for (int level = 1; level <= levels - 1; ++level) {
        for (ktRectItem *item : m_levelItems.values(level))
            item->setChildrenExpanded(level < levels - 1);
    }
}

// ---- the window: root, path, zoom, background ------------------------------

void KTNetTopology::ResettoMap(ktRectItem *setitem)
{
    if (setitem == nullptr || setitem == m_rootItem)
        return;
    m_rootItem = nullptr;
    const QString rootMac = setitem->m_Mac;
    // Taken while m_switches still holds the old nodes; after the loop it holds the new ones,
    // which have no parent yet and would be deleted as well.
    const QList<ktRectItem *> loose = looseNodes();
    m_view->m_SwitchItems.clear();
    m_view->m_EndDeviceItems.clear();
    m_view->m_SwitchItems.append(m_topItem);
    for (TopologySwitchRecord &record : m_switches) {
        ktRectItem *old = record.item;
        // Each switch gets a fresh node, since the old one either hangs in the tree about to be
        // deleted or is loose. End devices are not copied: ResetGetTop makes them again from
        // m_portDevices.
        auto *node = new ktRectItem(TopologySwitch, old->m_DeviceName, old->m_Address, old->m_Mac, nullptr);
        node->m_PeerDevices = old->m_PeerDevices;
        node->m_PortDevices = old->m_PortDevices;
        node->setDevice(old->device());
        m_view->m_SwitchItems.append(node);
        record.item = node;
        if (record.mac == rootMac)
            m_rootItem = node;
    }
    m_levelItems.clear();
    m_itemsByMac.clear();
    m_childCount.clear();
    qDeleteAll(loose);
    delete m_rootLine;
    m_rootLine = nullptr;
    if (m_rootItem != nullptr)
        ResetGetTop();
}

// Copies the chain from ipc up to nvr into a scene of its own, so the tree stays as it is. Without
// a match by device name the walk runs on to the top node.
void KTNetTopology::setShowPath(ktRectItem *nvr, ktRectItem *ipc)
{
    if (ipc == nullptr)
        return;
    if (m_pathScene == nullptr)
        m_pathScene = new ktGraphicsScene(this);
    else
        m_pathScene->clear();
    m_view->setScene(m_pathScene);

    auto copyOf = [](const ktRectItem *node) {
        auto *copy = new ktRectItem(node->m_Kind, node->m_DeviceName, node->m_Address, QString(), nullptr);
        copy->setRect(QRectF(-120, -60, 240, 120));
        return copy;
    };
    QList<ktRectItem *> chain{copyOf(ipc)};
    QStringList macs{ipc->m_Mac};
    for (ktRectItem *node = parentNodeOf(ipc); node != nullptr; node = parentNodeOf(node)) {
        if (nvr != nullptr && node->m_DeviceName == nvr->m_DeviceName) {
            chain << copyOf(nvr);
            macs << nvr->m_Mac;
            break;
        }
        chain << copyOf(node);
        macs << (node->m_Mac.isEmpty() ? QStringLiteral("top") : node->m_Mac);
    }
    qCDebug(lcSwitch).noquote() << "topology path" << macs.join(QLatin1Char(' '));
    ktRectItem *head = chain.last();
    m_pathScene->addItem(head);
    // Dragging must move the path now. The former head may just have been deleted by clear(), so
    // the old pointer cannot be kept.
    m_view->m_TopItem = head;
    head->setPos(0, 0);
    // From the head down: for a chain {C, B, A}, A is the head, B goes below A and C below B. Each
    // parent has one child, so every x is 0 and the path is a straight column.
    for (int i = chain.size() - 2; i >= 0; --i)
        attachItem(chain.at(i), chain.at(i + 1), false);
}

void KTNetTopology::setRestoreView()
{
    m_view->setScene(m_scene);
    m_view->m_TopItem = m_topItem;
    m_view->show();
    qCDebug(lcSwitch) << "topology graph shown again";
}

void KTNetTopology::zoomStepBy(int value)
{
    if (value > 0 && m_zoom + 1 > ZoomMax) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1990), NoticeKind::Failure);
        return;
    }
    if (value < 0 && m_zoom - 1 < ZoomMin) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1991), NoticeKind::Failure);
        return;
    }
    // The factors are inverse, 1.1 and 1 / 1.1, so a step in and a step out restore the scale. The
    // transform belongs to the view, so m_zoom holds for the tree and the path scene alike.
    const double factor = value > 0 ? 1.1 : 0.9090909090909091;
    m_view->scale(factor, factor);
    m_zoom += value;
}

void KTNetTopology::slotZoom(int value)
{
    zoomStepBy(value);
}

void KTNetTopology::wheelEvent(QWheelEvent *event)
{
    qCDebug(lcSwitch) << "scene width" << m_scene->width() << "view width" << m_view->width();
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel movement has no vertical delta. Otherwise one event is one step,
    // whether it reports 120 or 240.
    if (delta == 0)
        return;
    zoomStepBy(delta > 0 ? 1 : -1);
    update();
}

void KTNetTopology::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Set only when it changed: a new brush repaints the view, and so the
    // window again.
    if (m_background.isNull())
        return;
    // The brush's texture shares the pixmap and so has the same key after the first pass.
    // m_pathScene is null until a path has been asked for.
    for (ktGraphicsScene *scene : {m_scene, m_pathScene}) {
        if (scene != nullptr && scene->backgroundBrush().texture().cacheKey() != m_background.cacheKey())
            scene->setBackgroundBrush(QBrush(m_background));
    }
}
