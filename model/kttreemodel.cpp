#include "model/kttreemodel.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/ktgrouptable.h"

#include <QDebug>

#include <algorithm>

ktTreeModel::ktTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    m_root = new ktGroupData(nullptr);
    m_root->setItemType(9);
}

ktTreeModel::~ktTreeModel()
{
    qDeleteAll(m_childrenHash);
    delete m_root;
}

QModelIndex ktTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    ktItemData *parentItem = parent.isValid() ? itemFromIndex(parent) : m_root;
    if (parentItem == nullptr)
        return QModelIndex();
    ktItemData *child = parentItem->childAt(row);
    if (child == nullptr)
        return QModelIndex();
    const QModelIndex result = createIndex(row, column, child);
    child->setModelIndex(result);
    return result;
}

QModelIndex ktTreeModel::parent(const QModelIndex &index) const
{
    ktItemData *item = itemFromIndex(index);
    if (item == nullptr)
        return QModelIndex();
    auto *parentItem = qobject_cast<ktItemData *>(item->parent());
    if (parentItem == nullptr || parentItem == m_root)
        return QModelIndex();
    return indexForItem(parentItem);
}

int ktTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_root->childCount();
    ktItemData *item = itemFromIndex(parent);
    return item != nullptr ? item->childCount() : 0;
}

int ktTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ktTreeModel::data(const QModelIndex &index, int role) const
{
    ktItemData *item = itemFromIndex(index);
    if (item == nullptr)
        return QVariant();
    if (role == Qt::DisplayRole)
        return item->name();
    if (role == RemotePlaybackCheckRole)
        return int(item->m_checkRemotePlayback);
    return QVariant();
}

bool ktTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ktItemData *item = itemFromIndex(index);
    if (item == nullptr || role != RemotePlaybackCheckRole)
        return false;
    item->m_checkRemotePlayback = static_cast<quint16>(value.toInt());
    emit dataChanged(index, index);
    return true;
}

QVariant ktTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags ktTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || m_itemsDisabled)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
        | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

void ktTreeModel::loadFromDatabase(QObject *receiver)
{
    m_groupMap.clear();
    m_channelMap.clear();
    qDeleteAll(m_childrenHash);
    m_childrenHash.clear();
    ktgroupTable groups(nullptr);
    groups.loadGroups(&m_groupMap, receiver);
    ktgroupChTable channels(nullptr);
    channels.loadChannels(&m_channelMap, receiver);
}

void ktTreeModel::rebuildGroupMap(QMap<qulonglong, ktGroupData *> *groups, bool recreate)
{
    if (groups == nullptr)
        return;
    const QMap<qulonglong, ktGroupData *> loaded = *groups;
    groups->clear();
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        ktGroupData *group = it.value();
        if (group == nullptr)
            continue;
        if (recreate) {
            auto *copy = new ktGroupData(nullptr);
            copy->m_id = group->m_id;
            copy->m_parentId = group->m_parentId;
            copy->m_itemName = group->m_itemName;
            copy->m_groupType = group->m_groupType;
            delete group;
            group = copy;
        }
        groups->insert(group->m_id, group);
        QList<ktGroupData *> *siblings = m_childrenHash.value(group->m_parentId, nullptr);
        if (siblings == nullptr) {
            m_childrenHash.insert(group->m_parentId, new QList<ktGroupData *>{group});
            continue;
        }
        auto at = std::find_if(siblings->begin(), siblings->end(), [group](ktGroupData *other) {
            return other->name() > group->name();
        });
        siblings->insert(at, group);
    }
}

void ktTreeModel::recreateChannels()
{
    const QMap<qulonglong, ktChannelData *> loaded = m_channelMap;
    m_channelMap.clear();
    for (ktChannelData *channel : loaded) {
        if (channel == nullptr)
            continue;
        auto *copy = new ktChannelData(nullptr);
        copy->m_id = channel->m_id;
        copy->m_deviceId = channel->m_deviceId;
        copy->m_groupId = channel->m_groupId;
        copy->m_channelNo = channel->m_channelNo;
        copy->m_itemName = channel->m_itemName;
        copy->m_streamType = channel->m_streamType;
        copy->m_domeFlag = channel->m_domeFlag;
        delete channel;
        m_channelMap.insert(copy->m_id, copy);
    }
}

void ktTreeModel::attachFixedGroups()
{
    ktGroupData *deviceRoot = m_groupMap.value(1, nullptr);
    if (deviceRoot == nullptr)
        return;
    deviceRoot->setItemType(1);
    deviceRoot->m_state = 0;
    deviceRoot->m_faceCapable = true;
    deviceRoot->m_vehicleCapable = true;
    beginResetModel();
    m_root->appendChild(deviceRoot);
    endResetModel();

    ktGroupData *customRoot = m_groupMap.value(2, nullptr);
    if (customRoot == nullptr)
        return;
    const QString customName = LanguageTable::text(1873);
    if (!customName.isEmpty())
        customRoot->setName(customName);
    customRoot->setItemType(2);
    customRoot->m_state = 0;
    customRoot->m_faceCapable = true;
    m_customGroupRoot = customRoot;
    beginResetModel();
    m_root->appendChild(customRoot);
    endResetModel();

    attachGroups(m_groupMap, false);
    m_fixedGroupsPending = false;
}

void ktTreeModel::attachGroups(QMap<qulonglong, ktGroupData *> &groups, bool importMode)
{
    QList<qulonglong> keys = groups.keys();
    keys.removeAll(1);
    for (qulonglong key : keys) {
        ktGroupData *group = groups.value(key, nullptr);
        if (group == nullptr)
            continue;
        // Device groups keep their state until their device reports; the device
        // list is not consulted here yet, so only plain groups start online.
        if (group->m_groupType == 2)
            group->m_state = 0;
        m_groupMap.insert(key, group);
        if (group->m_parentId == 1 && key != 2) {
            insertSorted(m_root->childAt(0), group);
            attachGroupChannels(group, importMode);
        }
        const QList<ktGroupData *> *children = m_childrenHash.value(key, nullptr);
        if (children == nullptr)
            continue;
        for (ktGroupData *child : *children) {
            insertSorted(group, child);
            attachGroupChannels(child, importMode);
        }
    }
    qDeleteAll(m_childrenHash);
    m_childrenHash.clear();
}

void ktTreeModel::attachGroupChannels(ktGroupData *group, bool)
{
    if (group == nullptr)
        return;
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        if (channel->m_groupId == group->m_id && channel->parentItem() == nullptr)
            insertSorted(group, channel);
    }
}

bool ktTreeModel::addGroup(ktGroupData *group, bool insertRecord)
{
    if (group == nullptr)
        return false;
    if (insertRecord) {
        ktgroupTable table(nullptr);
        if (!table.insertGroup(group) || group->m_id == 0)
            return false;
    }
    m_groupMap.insert(group->m_id, group);
    if (ktGroupData *parentGroup = m_groupMap.value(group->m_parentId, nullptr))
        insertSorted(parentGroup, group);
    return true;
}

bool ktTreeModel::addChannel(ktChannelData *channel, bool insertRecord)
{
    if (channel == nullptr)
        return false;
    if (insertRecord) {
        ktgroupChTable table(nullptr);
        if (!table.insertChannel(channel) || channel->m_id == 0)
            return false;
    }
    ktGroupData *group = m_groupMap.value(channel->m_groupId, nullptr);
    if (group == nullptr)
        return false;
    insertSorted(group, channel);
    m_channelMap.insert(channel->m_id, channel);
    return true;
}

bool ktTreeModel::attachChannels(const QList<ktChannelData *> &channels)
{
    if (channels.isEmpty())
        return false;
    bool lastAttached = false;
    for (ktChannelData *channel : channels) {
        ktGroupData *group = m_groupMap.value(channel->m_groupId, nullptr);
        lastAttached = group != nullptr;
        if (!lastAttached)
            continue;
        insertSorted(group, channel);
        m_channelMap.insert(channel->m_id, channel);
    }
    return lastAttached;
}

void ktTreeModel::insertSorted(ktItemData *parent, ktItemData *item)
{
    if (parent == nullptr)
        parent = m_groupMap.value(1, nullptr);
    if (parent == nullptr || item == nullptr)
        return;
    const int row = parent->insertRowFor(item);
    beginInsertRows(parent == m_root ? QModelIndex() : indexForItem(parent), row, row);
    parent->insertChild(item, row);
    endInsertRows();
}

void ktTreeModel::setChildrenOf(const QList<ktItemData *> &items, ktItemData *parent)
{
    if (parent == nullptr)
        parent = m_root;
    if (items.isEmpty())
        return;
    beginInsertRows(parent == m_root ? QModelIndex() : indexForItem(parent), 0, items.size() - 1);
    parent->setChildren(items);
    endInsertRows();
}

bool ktTreeModel::saveChannelRecord(ktChannelData *channel)
{
    if (channel == nullptr)
        return false;
    ktgroupChTable table(nullptr);
    return table.updateChannel(channel) == 1;
}

bool ktTreeModel::saveGroupRecord(ktGroupData *group)
{
    if (group == nullptr)
        return false;
    ktgroupTable table(nullptr);
    return table.updateGroup(group) == 1;
}

ktChannelData *ktTreeModel::findChannel(qulonglong id) const
{
    return m_channelMap.value(id, nullptr);
}

ktGroupData *ktTreeModel::findGroup(qulonglong id) const
{
    return m_groupMap.value(id, nullptr);
}

QList<ktChannelData *> ktTreeModel::channelsOfDevice(qulonglong deviceId) const
{
    QList<ktChannelData *> result;
    findChannelsOfDevice(deviceId, result, -1);
    return result;
}

void ktTreeModel::findChannelsOfDevice(qulonglong deviceId, QList<ktChannelData *> &out,
                                       int channelNo) const
{
    for (ktChannelData *channel : m_channelMap) {
        if (channel->m_deviceId != deviceId)
            continue;
        if (channelNo == -1 || channel->m_channelNo == static_cast<qulonglong>(channelNo))
            out.append(channel);
    }
}

void ktTreeModel::channelsOfGroup(QList<ktChannelData *> &out, qulonglong groupId) const
{
    for (ktChannelData *channel : m_channelMap) {
        if (channel->m_groupId == groupId)
            out.append(channel);
    }
}

QList<ktGroupData *> ktTreeModel::allGroups() const
{
    return m_groupMap.values();
}

ktItemData *ktTreeModel::itemFromIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    return static_cast<ktItemData *>(index.internalPointer());
}

int ktTreeModel::itemTypeOf(const QModelIndex &index) const
{
    ktItemData *item = itemFromIndex(index);
    return item != nullptr ? item->itemType() : 9;
}

QModelIndex ktTreeModel::indexOf(ktItemData *item) const
{
    return item != nullptr ? item->modelIndex() : QModelIndex();
}

QModelIndex ktTreeModel::indexForItem(ktItemData *item) const
{
    if (item == nullptr || item == m_root)
        return QModelIndex();
    const int row = item->row();
    if (item->parentItem() != nullptr && row >= 0) {
        const QModelIndex result = createIndex(row, 0, item);
        item->setModelIndex(result);
        return result;
    }
    return item->modelIndex();
}

void ktTreeModel::refreshItem(ktItemData *item)
{
    if (item == nullptr)
        return;
    emit dataChanged(item->modelIndex(), item->modelIndex());
}

void ktTreeModel::notifyItemChanged(ktItemData *item)
{
    if (item != nullptr && item->modelIndex().isValid())
        emit dataChanged(item->modelIndex(), item->modelIndex());
}

void ktTreeModel::updateChStates(DeviceIteminfo *device, int channelNo, bool perChannel, int type)
{
    if (device == nullptr)
        return;
    qDebug() << "ktTreeModel::updateChStates" << 2223 << "d11p2p:" << device->P2PID << "d11ip:"
             << device->Address << "d11DeviceName:" << device->Name << "d11chno:" << channelNo
             << "d11bForCh:" << perChannel << "d11type:" << type;
    QList<ktChannelData *> channels;
    findChannelsOfDevice(device->ID, channels, channelNo);
    for (ktChannelData *channel : qAsConst(channels)) {
        const int number = static_cast<int>(channel->m_channelNo);
        const int flag = device->m_ParamWrap != nullptr ? device->m_ParamWrap->channelStatusFlag(number) : -1;
        int offline = device->m_ConnState;
        if (perChannel) {
            const int status = device->channelConnectStatus(number);
            int state = 2;
            if (status == 2 || status == 3)
                state = 0;
            else if (status == 6)
                state = 3;
            if (type == 0)
                channel->syncStatusWithDevice(state);
            offline = state == 2 ? 2 : 0;
        } else if (type == 0) {
            channel->syncStatusWithDevice(device->m_ConnState);
        }
        channel->setSwitchAlarmStatus(offline, flag);
        if (type == 0)
            notifyItemChanged(channel);
    }
}

void ktTreeModel::applySwitchAlarmStates(DeviceIteminfo *device, int channelNo, bool useConnectState)
{
    if (device == nullptr)
        return;
    QList<ktChannelData *> channels;
    findChannelsOfDevice(device->ID, channels, channelNo);
    for (ktChannelData *channel : qAsConst(channels)) {
        const int number = static_cast<int>(channel->m_channelNo);
        const int flag = device->m_ParamWrap != nullptr ? device->m_ParamWrap->channelStatusFlag(number) : -1;
        int offline = device->m_ConnState;
        if (useConnectState) {
            const int status = device->channelConnectStatus(number);
            offline = status == 2 || status == 3 ? 0 : 2;
        }
        channel->setSwitchAlarmStatus(offline, flag);
        notifyItemChanged(channel);
    }
}

void ktTreeModel::updateGrpIconStatusForDev(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    ktGroupData *group = findGroup(static_cast<qulonglong>(device->GroupID));
    if (group == nullptr)
        return;
    group->m_state = device->isOnline() ? 0 : 1;
    group->m_faceCapable = device->SupportFaceOP;
    group->m_vehicleCapable = device->support_human_vehicle_search;
    if (group->m_vehicleCapable)
        qDebug() << "ktTreeModel::updateGrpIconStatusForDev" << 2817 << "support vehicle";
    else
        qDebug() << "ktTreeModel::updateGrpIconStatusForDev" << 2822 << "no support vehicle";
    notifyItemChanged(group);
}

void ktTreeModel::refreshDeviceCells(DeviceIteminfo *device)
{
    // The live cells register the channels they show; none is open before the
    // live view exists, so there is nothing to restart yet.
    Q_UNUSED(device)
}

QMap<int, bool> ktTreeModel::pruneDeviceChannels(qulonglong deviceId, int count)
{
    QMap<int, bool> remaining;
    QList<ktChannelData *> channels;
    findChannelsOfDevice(deviceId, channels, -1);
    for (ktChannelData *channel : qAsConst(channels)) {
        const int number = static_cast<int>(channel->m_channelNo);
        if (number < count) {
            remaining.insert(number, true);
            continue;
        }
        m_channelMap.remove(channel->m_id);
        if (ktItemData *parentItem = channel->parentItem()) {
            const int row = parentItem->indexOfChild(channel);
            if (row >= 0) {
                beginRemoveRows(parentItem == m_root ? QModelIndex() : indexForItem(parentItem), row, row);
                parentItem->takeChildAt(row);
                endRemoveRows();
            }
        }
        channel->deleteLater();
    }
    return remaining;
}
