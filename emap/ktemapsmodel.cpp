/*
 * Keeps the lists of maps and channel objects and, beside them, a registry from channel ID to the
 * maps it lies on, with one entry per placed object. loadAll queues both reads; their completions
 * come back through copyMaps and copyObjects, which replace the lists. Removals announced by the
 * followed tree run through removeChannels and forgetChannel, which clear the rows, the registry,
 * the objects and the tree's mark. addMap and modifyMap write to the database first and touch the
 * list only when the write worked.
 */
#include "emap/ktemapsmodel.h"

#include "core/model_servicelocator.h"
#include "emap/emaplogging.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/ktemapselectevent.h"
#include "emap/ktemaptable.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"

#include <QSet>

namespace {

// Reserved map ID that tells unregisterChannel to drop the channel's whole entry instead of one
// map.
constexpr qulonglong leftDeviceList = ~0ULL;

} // namespace

KTEMapsModel::KTEMapsModel(QObject *parent)
    : QObject(parent)
{
    followTree();
}

KTEMapsModel::~KTEMapsModel()
{
    // Maps taken over by addMap are also children of the model. Deleting them here does not free
    // them twice, since a destroyed QObject leaves its parent's list; records that are children
    // only go with the QObject base.
    qDeleteAll(m_emapList);
    qDeleteAll(m_objectList);
}

void KTEMapsModel::setTreeModel(ktTreeModel *model)
{
    m_treeModel = model;
    followTree();
}

void KTEMapsModel::followTree()
{
    ktTreeModel *tree = treeModel();
    // Without this check a second call with the same tree would connect the slot twice and handle
    // each removal twice.
    if (tree == m_followedTree.data())
        return;
    if (m_followedTree)
        disconnect(m_followedTree.data(), &ktTreeModel::deleteItemForhotSpotDeleted, this,
                   &KTEMapsModel::removeChannels);
    m_followedTree = tree;
    if (tree != nullptr)
        connect(tree, &ktTreeModel::deleteItemForhotSpotDeleted, this, &KTEMapsModel::removeChannels);
}

QList<qulonglong> KTEMapsModel::removedChannels(int type, int channelId, const QList<qulonglong> &placed) const
{
    QList<qulonglong> ids;
    // Going through quint32 keeps a set high bit from being sign-extended: ID 3000000000 arrives
    // as -1294967296 and becomes 3000000000 again.
    if (type == 0) {
        // The tree hands the id over as an int.
        ids << qulonglong(quint32(channelId));
    } else if (type == 1) {
        if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
            ids = devices->removedChannelIds();
        // The device list is complete only after the announcement: channels
        // of the removed groups that already left the tree count too.
        if (ktTreeModel *tree = treeModel()) {
            for (qulonglong id : placed) {
                if (!ids.contains(id) && tree->findChannel(id) == nullptr)
                    ids << id;
            }
        }
    } else {
        ids = ktDevTableModel::instance()->deletedIds();
    }
    return ids;
}

void KTEMapsModel::removeChannels(int type, int channelId)
{
    // keys() is a copy, so forgetChannel can take entries out of the registry during the loop.
    const QList<qulonglong> ids = removedChannels(type, channelId, m_channelMaps.keys());
    for (qulonglong id : ids)
        forgetChannel(id);
    qCDebug(lcEmap) << "removed channels left the maps:" << ids.size();
}

void KTEMapsModel::forgetChannel(qulonglong channelId)
{
    // The rows go on every map, so that none comes back at the next start.
    KTEmapObjectTable().removeChannelObjects(channelId);
    unregisterChannel(channelId, leftDeviceList);
    // Runs backwards so that takeAt does not shift an index still to be visited.
    for (int i = m_objectList.size() - 1; i >= 0; --i) {
        KTEmapObject *object = m_objectList.at(i);
        if (object->Type == KTEmapObject::ChannelObject && object->ChannelID == channelId)
            delete m_objectList.takeAt(i);
    }
    // A single deletion announces itself while the node is still there.
    if (ktTreeModel *tree = treeModel()) {
        if (ktChannelData *channel = tree->findChannel(channelId); channel != nullptr && channel->m_onMap) {
            channel->m_onMap = false;
            tree->notifyItemChanged(channel);
        }
    }
}

ktTreeModel *KTEMapsModel::treeModel() const
{
    // A tree that was set wins; when none was set or it has been destroyed, the QPointer is null
    // and the locator's tree is used.
    return m_treeModel ? m_treeModel.data() : Model_ServiceLocator::getTreeModel();
}

void KTEMapsModel::loadAll(QObject *receiver)
{
    KTEmapTable().selectAll(receiver);
    KTEmapObjectTable().loadChannelObjects(receiver);
}

void KTEMapsModel::copyMaps(QEvent *event)
{
    const QList<KTEmap *> read = KTEmapSelectEvent::takeMaps(event);
    // A load after another login: pages may still hold the earlier records.
    for (KTEmap *earlier : qAsConst(m_emapList))
        earlier->setParent(this);
    m_emapList.clear();
    for (KTEmap *map : read) {
        m_emapList.append(new KTEmap(*map));
        delete map;
    }
    qCDebug(lcEmap) << "maps loaded:" << m_emapList.size();
}

void KTEMapsModel::copyObjects(QEvent *event)
{
    const QList<KTEmapObject *> read = KTEmapSelectEvent::takeObjects(event);
    qDeleteAll(m_objectList);
    m_objectList.clear();
    // The registry is rebuilt along with the list; entries kept from an earlier load would count
    // objects twice.
    m_channelMaps.clear();
    QList<qulonglong> channels;
    for (KTEmapObject *object : read) {
        auto *copy = new KTEmapObject(*object);
        delete object;
        m_objectList.append(copy);
        if (copy->Type != KTEmapObject::ChannelObject)
            continue;
        registerChannel(copy->ChannelID, copy->EmapID);
        channels.append(copy->ChannelID);
    }
    if (ktTreeModel *tree = treeModel())
        tree->markChannelsOnMap(channels);
    qCDebug(lcEmap) << "channel objects loaded:" << m_objectList.size();
}

bool KTEMapsModel::addMap(KTEmap *map)
{
    if (!KTEmapTable().insert(map))
        return false;
    // The model owns its maps, whatever made them (the add dialog goes).
    map->setParent(this);
    m_emapList.append(map);
    return true;
}

bool KTEMapsModel::hasMapName(const QString &name) const
{
    for (const KTEmap *map : m_emapList) {
        if (map->Name == name)
            return true;
    }
    return false;
}

KTEmap *KTEMapsModel::findMap(qulonglong id) const
{
    for (KTEmap *map : m_emapList) {
        if (map->ID == id)
            return map;
    }
    return nullptr;
}

bool KTEMapsModel::modifyMap(KTEmap *map)
{
    if (map == nullptr)
        return false;
    // The entry is found by ID, so map may be a caller's own copy; the shared record then changes
    // only after the write succeeded.
    KTEmap *entry = findMap(map->ID);
    if (entry == nullptr || !KTEmapTable().update(map))
        return false;
    *entry = *map;
    return true;
}

bool KTEMapsModel::deleteMap(KTEmap *map)
{
    if (map == nullptr || !m_emapList.contains(map))
        return false;
    const qulonglong mapId = map->ID;
    QList<KTEmapObject *> objects;
    // Read before the rows are removed below, because they tell which channels lie on this map.
    KTEmapObjectTable().selectByMap(mapId, &objects);
    QList<qulonglong> channels;
    for (const KTEmapObject *object : qAsConst(objects)) {
        if (object->Type != KTEmapObject::ChannelObject)
            continue;
        // Each object takes out one registry entry. With channel 7 registered on maps 2, 2 and 5,
        // deleting map 2 with its two objects leaves 5, so the channel keeps its mark.
        unregisterChannel(object->ChannelID, mapId);
        if (!channels.contains(object->ChannelID))
            channels.append(object->ChannelID);
    }
    qDeleteAll(objects);

    // A channel on another map keeps its mark.
    if (ktTreeModel *tree = treeModel()) {
        for (qulonglong channelId : qAsConst(channels)) {
            ktChannelData *channel = tree->findChannel(channelId);
            if (channel == nullptr || m_channelMaps.contains(channelId))
                continue;
            channel->m_onMap = false;
            tree->notifyItemChanged(channel);
        }
    }

    m_emapList.removeOne(map);
    // The chooser and the views may still hold the record for a moment.
    map->setParent(this);
    KTEmapObjectTable().removeMapObjects(mapId);
    KTEmapTable().remove(mapId);
    qCDebug(lcEmap) << "map deleted:" << mapId << "channels:" << channels.size();
    return true;
}

void KTEMapsModel::registerChannel(qulonglong channelId, qulonglong mapId)
{
    m_channelMaps[channelId].append(mapId);
}

bool KTEMapsModel::unregisterChannel(qulonglong channelId, qulonglong mapId)
{
    if (mapId == leftDeviceList) {
        m_channelMaps.remove(channelId);
        return false;
    }
    auto entry = m_channelMaps.find(channelId);
    // An unknown channel is already on no map, hence true.
    if (entry == m_channelMaps.end())
        return true;
    entry->removeOne(mapId);
    if (!entry->isEmpty())
        return false;
    // An empty list must not stay behind: deleteMap and removeChannels take a key in the registry
    // to mean that the channel is placed.
    m_channelMaps.erase(entry);
    return true;
}

bool KTEMapsModel::isChannelOnCurrentMap(qulonglong channelId) const
{
    return m_channelMaps.value(channelId).contains(m_curMapId);
}
