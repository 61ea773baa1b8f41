/*
 * Presents the device tree as a one-column Qt item model over ktItemData nodes that hang from a
 * hidden root. Groups and channels are loaded into maps of their own, made anew and hung below the
 * fixed groups 1 and 2; from then on m_groupMap and m_channelMap find a node by id, while its own
 * links give its place. Ticks arrive through setData, spread to the children and are counted again
 * in the groups above. Deleting a channel clears it from the maps, page lists and recorder before
 * its node is freed.
 */
#include "model/kttreemodel.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/channelconnectstate.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/ktgrouptable.h"
#include "model/ktlocalrecordplan.h"
#include "model/kttreemodelservices.h"
#include "model/treelogging.h"
#include "model/treemodelchecks.h"
#include "model/treemodelrows.h"
#include "model/treemodelstrategies.h"
#include "model/treemoverules.h"

#include <QDebug>

#include <algorithm>
#include <functional>

ktTreeModel::ktTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // The root has no row of its own: views see its children as the top-level rows.
    m_root = new ktGroupData(nullptr);
    m_root->setItemType(9);
    connect(this, &ktTreeModel::importDBEnd, this, &ktTreeModel::impModelData);
}

ktTreeModel::~ktTreeModel()
{
    // Frees the sibling lists, not the groups they point to.
    qDeleteAll(m_childrenHash);
    // Nodes in the tree go with the root. Until the fixed groups are
    // attached (the last start-up load), the loaded groups and channels wait
    // in the maps with no parent: then they belong to the model alone. Once
    // attached, a node taken out of the tree is its taker's.
    QList<ktItemData *> detached;
    if (m_fixedGroupsPending) {
        for (ktGroupData *group : qAsConst(m_groupMap)) {
            // The contains test keeps a group that is registered under two keys from being deleted
            // twice.
            if (group != nullptr && group->parent() == nullptr && !detached.contains(group))
                detached.append(group);
        }
        for (ktChannelData *channel : qAsConst(m_channelMap)) {
            if (channel != nullptr && channel->parent() == nullptr)
                detached.append(channel);
        }
    }
    m_groupMap.clear();
    m_channelMap.clear();
    // The parent tests above had to come first: this frees every node below the root, and reading
    // those nodes afterwards would touch freed memory.
    delete m_root;
    qDeleteAll(detached);
}

// Each index carries its node as internal pointer, which itemFromIndex reads back. The node also
// remembers the index just made, for indexOf. A row out of range finds no child and gives an
// invalid index.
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

// Climbs by the QObject parent and not by m_parentItem, so the two links have to agree. A child of
// the hidden root gets an invalid parent, which is what makes it a top-level row.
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
    if (item == nullptr || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return item->name();
    case Qt::DecorationRole:
    case LiveIconRole:
    case LocalRecordIconRole:
    case MapIconRole:
        // The role is handed on, so one node can answer the four icon roles with different
        // pictures.
        return QVariant(item->icon(role));
    case Qt::ToolTipRole: {
        QString tip = item->name();
        // For type 3 the tip is extended with the login state of the device that has this record
        // id. Without services, or without such a device, the plain name is shown.
        if (item->m_itemType != 3)
            return tip;
        ktTreeModelServices *services = ktTreeModelServices::services();
        DeviceIteminfo *device = services != nullptr ? services->findDeviceByRecord(item->m_id) : nullptr;
        if (device == nullptr)
            return tip;
        return TreeModelRows::deviceToolTip(tip, device->isP2pIdLogin(), device->loginStatusText());
    }
    case Qt::ForegroundRole:
        return QVariant(item->textColor());
    case ChannelDropRole:
        // Drop and hover marks belong to one index at a time: the flag is returned for exactly
        // that index and an empty value for the others. The validity test comes first, so a
        // cleared mark matches nothing.
        return channelDropIndex.isValid() && channelDropIndex == index ? QVariant(channelDropAbove) : QVariant();
    case HoverRole:
        return hoverIndex.isValid() && hoverIndex == index ? QVariant(hoverFlag) : QVariant();
    case PreviewDropRole:
        return previewDropIndex.isValid() && previewDropIndex == index ? QVariant(previewDropAbove) : QVariant();
    case RemotePlaybackCheckRole:
    case LocalPlaybackCheckRole:
    case PicturePlaybackCheckRole:
    case HeatMapCheckRole:
    case CrossLineCheckRole:
    case TagPlaybackCheckRole:
    case FaceDeviceCheckRole:
    case AccountRightCheckRole:
    case HumanVehicleCheckRole:
    case LogPageCheckRole:
    case AttendanceCheckRole:
    case RepeatVisitorsCheckRole:
    case FaceStatisticsCheckRole:
    case AlarmConfigCheckRole:
    case RecordStrategyCheckRole:
    case CustomGroupAlarmCheckRole:
        // A node type without a box for this role gets the value of unShowCheckBox, and its stored
        // check is not read.
        if (!TreeModelChecks::showsCheckBox(role, item->m_itemType))
            return unShowCheckBox();
        return TreeModelChecks::value(item, role);
    default:
        return QVariant();
    }
}

// Routes a tick to the rule of its page. The plain cases store the value, push it down to the
// children and count the groups above again; the playback, analysis, device-limited and log pages
// have methods of their own. An invalid index, a column other than 0 or a role without a rule
// gives false.
bool ktTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ktItemData *item = itemFromIndex(index);
    if (item == nullptr || index.column() != 0)
        return false;
    switch (role) {
    case RemotePlaybackCheckRole:
    case SilentPlaybackCheckRole:
        if (item->m_itemType == 7) {
            // A tick of the channel-add dialog: no playback list, no limit.
            TreeModelChecks::setValue(item, role, value.toUInt());
            emit dataChanged(index, index);
            return true;
        }
        return setRemotePlayback(item, index, value, role);
    case LocalPlaybackCheckRole:
        return setLocalPlayback(item, index, value);
    case PicturePlaybackCheckRole:
    case TagPlaybackCheckRole:
        return setOneDevicePlayback(item, value, role);
    case HeatMapCheckRole:
    case CrossLineCheckRole: {
        const uint v = value.toUInt();
        TreeModelChecks::setValue(item, role, v);
        // Listeners get a plain on or off, taken from the low 16 bits, the width of the node's
        // heat-map and cross-line fields: 2 gives true, 0 gives false. A node that is not a
        // channel stores the value as well but sends no signal.
        if (ktChannelData *channel = TreeModelChecks::asChannel(item)) {
            if (role == HeatMapCheckRole)
                emit updataHeatMap(channel, (v & 0xffff) != 0);
            else
                emit updataCross(channel, (v & 0xffff) != 0);
        }
        emit dataChanged(index, index);
        return true;
    }
    case FaceStatisticsCheckRole:
    case AttendanceCheckRole:
    case RepeatVisitorsCheckRole:
        return setOneDeviceAnalysis(item, value, role);
    case FaceDeviceCheckRole:
    case HumanVehicleCheckRole:
        return setDeviceLimited(item, index, value, role);
    case RecordStrategyCheckRole:
        // Down first, then up: the groups above are counted from what lies below them, so the new
        // checks must be stored by then. Both passes run with notify false, and this case emits no
        // dataChanged.
        TreeModelChecks::setValue(item, role, uint(value.toInt()));
        if (item->childCount() > 0)
            spreadDown(item, role, false);
        recomputeUp(item, role, false, nullptr);
        return true;
    case AccountRightCheckRole:
        // The device root takes no tick for this role, yet the caller is told that the call
        // succeeded.
        if (item->m_itemType == 1)
            return true;
        TreeModelChecks::setValue(item, role, uint(value.toInt()));
        if (item->childCount() > 0)
            spreadDown(item, role, true);
        // Stopping at the device root keeps its own value out of the recount. While that root is
        // not attached, deviceRoot gives null and the climb ends below the hidden root instead.
        recomputeUp(item, role, false, deviceRoot());
        return true;
    case AlarmConfigCheckRole:
    case CustomGroupAlarmCheckRole:
        TreeModelChecks::setValue(item, role, uint(value.toInt()));
        if (item->childCount() > 0)
            spreadDown(item, role, false);
        recomputeUp(item, role, false, nullptr);
        return true;
    case LogPageCheckRole:
        return setLogPage(item, index, value);
    default:
        return false;
    }
}

QVariant ktTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags ktTreeModel::flags(const QModelIndex &index) const
{
    // m_itemsDisabled switches off the whole tree at once: no row can be selected, dragged or
    // ticked while it is set.
    if (!index.isValid() || m_itemsDisabled)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
        | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

// ---- check rules (each page's tick: kttreemodelchecks.cpp) -----------------

void ktTreeModel::notifyIndex(ktItemData *item)
{
    // The hidden root, or a node that was never placed, has no valid index, and no change is
    // announced for it.
    const QModelIndex at = indexForItem(item);
    if (at.isValid())
        emit dataChanged(at, at);
}

void ktTreeModel::spreadDown(ktItemData *item, int role, bool notify)
{
    // Without notify the callback stays empty and the pass is silent. With it, just the children
    // whose check really changed are repainted, so ticking a large group again does not redraw its
    // whole subtree.
    std::function<void(ktItemData *, bool)> visited;
    if (notify) {
        visited = [this](ktItemData *child, bool changed) {
            if (changed)
                notifyIndex(child);
        };
    }
    TreeModelChecks::spreadDown(item, role, visited);
}

void ktTreeModel::recomputeGroup(ktItemData *group, int role)
{
    // canRecord goes along as a callback, so the count can take the account's recording right for
    // each channel into account.
    TreeModelChecks::recomputeGroup(group, role, [this](ktChannelData *channel) { return canRecord(channel); });
}

// Walks from the parent towards the root, nearest group first, because a higher group is counted
// from values the lower one has just received. The hidden root and stopAt are both left untouched;
// a null stopAt sets no further limit. For a channel in group 7 below the device root, stopAt at
// the device root means that group 7 alone is recounted.
void ktTreeModel::recomputeUp(ktItemData *item, int role, bool notify, ktItemData *stopAt)
{
    for (ktItemData *up = item->parentItem(); up != nullptr && up != m_root && up != stopAt;
         up = up->parentItem()) {
        recomputeGroup(up, role);
        if (notify)
            notifyIndex(up);
    }
}

bool ktTreeModel::canRecord(ktChannelData *channel) const
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    // Without services there is nobody to deny the right, so the channel counts as recordable.
    return services == nullptr || services->canRemoteRecord(channel);
}

void ktTreeModel::showRefusal(int textId) const
{
    if (ktTreeModelServices *services = ktTreeModelServices::services())
        services->showMessage(LanguageTable::text(textId), NoticeKind::Failure);
}

ktGroupData *ktTreeModel::deviceRoot() const
{
    // Found by id, not by place: rows of the device view and of the face
    // pictures also hang under the root.
    ktGroupData *devices = m_groupMap.value(1, nullptr);
    // Between loading and attachFixedGroups group 1 is in the map but has no parent yet. The
    // answer is null during that time, so callers must be ready for it.
    return devices != nullptr && devices->m_itemType == 1 && devices->parentItem() == m_root ? devices : nullptr;
}

// ---- local recording ----------------------------------------------------------

void ktTreeModel::showStrategyChannels(qulonglong strategyId)
{
    // The recording ticks describe one strategy at a time. Old ticks are cleared first, then each
    // channel of the strategy is set to 2 through setData, which also recounts its groups. Without
    // the clearing, channels of the strategy shown before would stay ticked.
    if (ktGroupData *devices = deviceRoot()) {
        devices->m_checkRecordStrategy = 0;
        spreadDown(devices, RecordStrategyCheckRole, false);
    }
    m_currentStrategyId = qlonglong(strategyId);
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        // setData turns down an invalid index, so a channel that was never placed in the tree is
        // passed over here.
        if (TreeModelStrategies::widened(channel->m_recordStrategyId) == strategyId)
            setData(indexForItem(channel), 2, RecordStrategyCheckRole);
    }
}

// Gives the current strategy to the ticked channels and takes it from the unticked ones. With
// current 5: a ticked channel on 3 goes into both results and gets 5; a ticked one without
// strategy goes into channels alone and gets 5; an unticked one on 5 goes into changed alone and
// drops to -1; an unticked one on 3 is left as it is. A value other than 2, such as a partial
// check, counts as unticked.
void ktTreeModel::assignStrategyToChecked(QList<qulonglong> &changed, QMap<qulonglong, ktChannelData *> &channels)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    const int current = int(m_currentStrategyId);
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        if (channel->m_checkRecordStrategy == 2) {
            // Asked before writeRecordState below replaces the old strategy; afterwards every
            // ticked channel would seem to have had one.
            if (channel->m_recordStrategyId != -1)
                changed.append(channel->m_id);
            channels.insert(channel->m_id, channel);
            if (services != nullptr && canRecord(channel))
                services->addRecordChannel(channel, 10);
            TreeModelStrategies::writeRecordState(channel, current, true);
        } else if (channel->m_recordStrategyId == current && current != -1) {
            // Reached just with a real current strategy. If -1 were let through, the comparison
            // would match every channel that has no strategy.
            changed.append(channel->m_id);
            TreeModelStrategies::writeRecordState(channel, -1, false);
            if (services != nullptr)
                services->removeRecordChannel(channel);
        }
    }
}

// Each channel of the strategy leaves the recorder and goes back to strategy -1. The ticks are
// cleared for everything below the device root, not just for the channels touched here.
void ktTreeModel::clearStrategy(qulonglong strategyId)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        if (TreeModelStrategies::widened(channel->m_recordStrategyId) != strategyId)
            continue;
        if (services != nullptr)
            services->removeRecordChannel(channel);
        TreeModelStrategies::writeRecordState(channel, -1, false);
    }
    if (ktGroupData *devices = deviceRoot()) {
        devices->m_checkRecordStrategy = 0;
        spreadDown(devices, RecordStrategyCheckRole, false);
    }
}

void ktTreeModel::refreshLocalRecordRights()
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        // Setting the stored check again counts the groups anew under the
        // account's rights.
        setData(indexForItem(channel), int(channel->m_checkRecordStrategy), RecordStrategyCheckRole);
        if (services == nullptr)
            continue;
        // Both directions are settled here: a channel that lost its right, or has no strategy, is
        // taken off the recorder, so no entry from the earlier rights remains.
        if (channel->m_recordStrategyId != -1 && canRecord(channel))
            services->addRecordChannel(channel, 10);
        else
            services->removeRecordChannel(channel);
    }
}

// Rows that are null or name an unknown channel are skipped, so a schedule may outlive its
// channel. Channels are looked up in m_channelMap, so they must have been loaded before this runs.
void ktTreeModel::applySchedules(const QList<KTLocalRecordPlan *> &rows)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    for (const KTLocalRecordPlan *row : rows) {
        if (row == nullptr)
            continue;
        ktChannelData *channel = findChannel(row->ChannelID);
        if (channel == nullptr)
            continue;
        // Worked out before the lock is taken, as it depends on the row and the account's right
        // and not on what the channel holds now. The lambda carries a copy, and the three fields
        // change together under the lock.
        const TreeModelStrategies::RecordState state =
            TreeModelStrategies::fromSchedule(row->StrategyID, row->IsChecked, row->IsStart, canRecord(channel));
        auto apply = [channel, state] {
            channel->m_recordStrategyId = state.strategyId;
            channel->m_localRecordState = state.checkState;
            channel->m_localRecordFlag = state.switchedOn;
        };
        if (services != nullptr)
            services->underRecordLock(apply);
        else
            apply();
    }
    // Called once after the last row, so the record models are built from the finished state and
    // not once per channel.
    if (services != nullptr)
        services->rebuildRecordModels();
}

void ktTreeModel::applyAlarmManualSchedules(const QList<KTLocalRecordPlan *> &rows)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    for (const KTLocalRecordPlan *row : rows) {
        if (row == nullptr)
            continue;
        ktChannelData *channel = findChannel(row->ChannelID);
        if (channel == nullptr)
            continue;
        // Here the state is worked out inside the lambda: it starts from the strategy the channel
        // already has, so reading and writing belong under the same lock. m_localRecordFlag keeps
        // its value, as these rows do not decide it.
        auto apply = [channel, row] {
            const TreeModelStrategies::RecordState state = TreeModelStrategies::fromAlarmManualSchedule(
                channel->m_recordStrategyId, row->StrategyID, row->IsChecked);
            channel->m_recordStrategyId = state.strategyId;
            channel->m_localRecordState = state.checkState;
        };
        if (services != nullptr)
            services->underRecordLock(apply);
        else
            apply();
    }
}

// ---- loading ----------------------------------------------------------------

void ktTreeModel::loadFromDatabase(QObject *receiver)
{
    // The worker fills maps of their own; the live maps stay the GUI thread's
    // until the completion events hand the nodes over.
    m_loadedGroups.clear();
    m_loadedChannels.clear();
    // Lists left from an earlier load have to go, because rebuildGroupMap adds to what it finds
    // and attachGroups would then hang old groups along with the new ones.
    qDeleteAll(m_childrenHash);
    m_childrenHash.clear();
    ktgroupTable groups(nullptr);
    groups.loadGroups(&m_loadedGroups, receiver);
    ktgroupChTable channels(nullptr);
    channels.loadChannels(&m_loadedChannels, receiver);
}

// Keys the given map by group id and files each group in m_childrenHash under its parent's id,
// ready for attachGroups. With recreate set, each node is replaced by a copy made in the calling
// thread: a QObject belongs to the thread it was made in and cannot get a parent that lives in
// another. Pointers the caller took from the map before the call are then no longer usable.
void ktTreeModel::rebuildGroupMap(QMap<qulonglong, ktGroupData *> *groups, bool recreate)
{
    if (groups == nullptr)
        return;
    // A snapshot, since the loop refills the very map it reads from.
    const QMap<qulonglong, ktGroupData *> loaded = *groups;
    groups->clear();
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        ktGroupData *group = it.value();
        if (group == nullptr)
            continue;
        if (recreate) {
            ktGroupData *copy = TreeModelRows::copyOfLoadedGroup(group);
            delete group;
            group = copy;
        }
        groups->insert(group->m_id, group);
        QList<ktGroupData *> *siblings = m_childrenHash.value(group->m_parentId, nullptr);
        if (siblings == nullptr) {
            m_childrenHash.insert(group->m_parentId, new QList<ktGroupData *>{group});
            continue;
        }
        // Keeps siblings in name order: B lands between A and C, and a group whose name is already
        // there goes after its equal. If no name is greater, find_if gives end() and the group is
        // appended.
        auto at = std::find_if(siblings->begin(), siblings->end(), [group](ktGroupData *other) {
            return other->name() > group->name();
        });
        siblings->insert(at, group);
    }
    // The address tells which map was given: just the model's own loaded map replaces the live
    // one. It is emptied afterwards, so the nodes are not listed in two places.
    if (groups == &m_loadedGroups) {
        m_groupMap = m_loadedGroups;
        m_loadedGroups.clear();
    }
}

// The counterpart of rebuildGroupMap for channels: each loaded node gives way to a copy made in
// the calling thread. The copies join the live map without emptying it and are hung later, when
// attachGroups reaches their group.
void ktTreeModel::recreateChannels()
{
    const QMap<qulonglong, ktChannelData *> loaded = m_loadedChannels;
    m_loadedChannels.clear();
    for (ktChannelData *channel : loaded) {
        if (channel == nullptr)
            continue;
        ktChannelData *copy = TreeModelRows::copyOfLoadedChannel(channel);
        delete channel;
        m_channelMap.insert(copy->m_id, copy);
    }
}

// Hangs groups 1 and 2 below the hidden root, then everything else below them. The order counts:
// attachGroups places groups through deviceRoot, which finds group 1 once it has type 1 and hangs
// under the root. If either fixed group is missing, the method ends early and m_fixedGroupsPending
// stays set, so the destructor still frees the nodes that have no parent.
void ktTreeModel::attachFixedGroups()
{
    ktGroupData *devices = m_groupMap.value(1, nullptr);
    if (devices == nullptr)
        return;
    // The stored name of the device root is a key, not a text for the
    // operator: the root is shown in the language of the client, as the
    // custom-group root is.
    const QString devicesName = LanguageTable::text(575);
    if (!devicesName.isEmpty())
        devices->setName(devicesName);
    devices->setItemType(1);
    devices->m_state = 0;
    devices->m_faceCapable = true;
    devices->m_vehicleCapable = true;
    // Name, type and state are set before the reset, so views that read the tree again afterwards
    // find the final values.
    beginResetModel();
    m_root->appendChild(devices);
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

// Hangs the groups level by level. Those directly below 1 are placed from the map, deeper ones
// from the sibling list filed under their parent's id. Say group 7 has parent 1 and group 9 has
// parent 7: key 7 puts 7 below the device root, then its list puts 9 below 7, and key 9 does not
// place 9 again. Key 1 is left out, since its list would hang the same groups a second time.
void ktTreeModel::attachGroups(QMap<qulonglong, ktGroupData *> &groups, bool importMode)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    QList<qulonglong> keys = groups.keys();
    keys.removeAll(1);
    // A copy, because attachFixedGroups passes m_groupMap itself and the loop inserts into
    // m_groupMap.
    const QMap<qulonglong, ktGroupData *> given = groups;
    for (qulonglong key : qAsConst(keys)) {
        ktGroupData *group = given.value(key, nullptr);
        if (group == nullptr)
            continue;
        // Device groups keep their state until their device reports.
        if (services == nullptr || services->findDeviceByRecord(key) == nullptr)
            group->m_state = 0;
        m_groupMap.insert(key, group);
        // Group 2 already hangs under the hidden root, so it must not go below the device root
        // even if its record names 1 as parent.
        if (group->m_parentId == 1 && key != 2) {
            insertSorted(deviceRoot(), group);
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
    // The lists are used up: left in place, they would hang the same groups again on the next
    // call.
    qDeleteAll(m_childrenHash);
    m_childrenHash.clear();
}

// In import mode the channels come from m_importedChannels and are registered in m_channelMap as
// they are hung. Otherwise they are registered already, and the parent test leaves out those that
// hang somewhere. Every call goes through all channels, so the cost grows with groups times
// channels.
void ktTreeModel::attachGroupChannels(ktGroupData *group, bool importMode)
{
    if (group == nullptr)
        return;
    if (importMode) {
        for (ktChannelData *channel : qAsConst(m_importedChannels)) {
            if (channel->m_groupId != group->m_id)
                continue;
            insertSorted(group, channel);
            m_channelMap.insert(channel->m_id, channel);
        }
        return;
    }
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        if (channel->m_groupId == group->m_id && channel->parentItem() == nullptr)
            insertSorted(group, channel);
    }
}

// ---- inserting ----------------------------------------------------------------

bool ktTreeModel::addGroup(ktGroupData *group, bool insertRecord)
{
    if (group == nullptr)
        return false;
    // The row is written first and has to leave a non-zero id in the group, because that id
    // becomes its key in the map. When the answer is false nothing has been taken over, and the
    // group is still the caller's.
    if (insertRecord) {
        ktgroupTable table(nullptr);
        if (!table.insertGroup(group) || group->m_id == 0)
            return false;
    }
    m_groupMap.insert(group->m_id, group);
    // A group whose parent id is unknown is registered without being shown, and the result is
    // still true.
    if (ktGroupData *parentGroup = m_groupMap.value(group->m_parentId, nullptr))
        insertSorted(parentGroup, group);
    if (ktTreeModelServices *services = ktTreeModelServices::services())
        services->logGroupAdded(group);
    return true;
}

bool ktTreeModel::addChannel(ktChannelData *channel, bool insertRecord)
{
    if (channel == nullptr)
        return false;
    // The group is checked first, so no row is written for a channel that
    // could not be shown.
    ktGroupData *group = m_groupMap.value(channel->m_groupId, nullptr);
    if (group == nullptr)
        return false;
    if (insertRecord) {
        ktgroupChTable table(nullptr);
        // The id is tested after the insert, which is what gives a new channel its id; 0 means
        // that it got none.
        if (!table.insertChannel(channel) || channel->m_id == 0)
            return false;
    }
    insertSorted(group, channel);
    m_channelMap.insert(channel->m_id, channel);
    if (ktTreeModelServices *services = ktTreeModelServices::services())
        services->logChannelAdded(channel);
    return true;
}

bool ktTreeModel::attachChannels(const QList<ktChannelData *> &channels)
{
    if (channels.isEmpty())
        return false;
    // Hangs the channels without writing to the database; those of an unknown group are passed
    // over. The result speaks for the last channel alone: one that finds its group followed by one
    // that does not gives false, although the first is now in the tree.
    ktTreeModelServices *services = ktTreeModelServices::services();
    bool lastAttached = false;
    for (ktChannelData *channel : channels) {
        ktGroupData *group = m_groupMap.value(channel->m_groupId, nullptr);
        lastAttached = group != nullptr;
        if (!lastAttached)
            continue;
        insertSorted(group, channel);
        m_channelMap.insert(channel->m_id, channel);
        if (services != nullptr)
            services->logChannelAdded(channel);
    }
    return lastAttached;
}

// Without a parent the item goes below group 1. The row is worked out before beginInsertRows,
// because Qt has to hear of it while the child list is still unchanged; the insertion itself must
// fall between the two calls.
void ktTreeModel::insertSorted(ktItemData *parent, ktItemData *item)
{
    if (parent == nullptr)
        parent = m_groupMap.value(1, nullptr);
    if (parent == nullptr || item == nullptr)
        return;
    const int row = parent->insertRowFor(item);
    beginInsertRows(indexForItem(parent), row, row);
    parent->insertChild(item, row);
    endInsertRows();
}

// Replaces the parent's child list and announces the items as new from row 0, so the parent must
// have had no children before. buildDeviceView and addFacePictureItems call it for a device row
// they have just made.
void ktTreeModel::setChildrenOf(const QList<ktItemData *> &items, ktItemData *parent)
{
    if (parent == nullptr)
        parent = m_root;
    // No items would mean announcing rows 0 to -1, a range Qt does not accept.
    if (items.isEmpty())
        return;
    beginInsertRows(indexForItem(parent), 0, items.size() - 1);
    parent->setChildren(items);
    endInsertRows();
}

bool ktTreeModel::saveChannelRecord(ktChannelData *channel)
{
    if (channel == nullptr)
        return false;
    ktgroupChTable table(nullptr);
    // A result of exactly 1 counts as saved, any other as failure; saveNewParent relies on this to
    // undo a move.
    return table.updateChannel(channel) == 1;
}

bool ktTreeModel::saveGroupRecord(ktGroupData *group)
{
    if (group == nullptr)
        return false;
    ktgroupTable table(nullptr);
    const bool saved = table.updateGroup(group) == 1;
    // Logged after the write, so a failed save leaves no entry.
    if (saved) {
        if (ktTreeModelServices *services = ktTreeModelServices::services())
            services->logGroupModified(group);
    }
    return saved;
}

// ---- lookups ----------------------------------------------------------------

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

// Adds to out without emptying it first. A channelNo of -1 takes all channels of the device; it is
// tested before the cast, which would turn it into a huge unsigned number.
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

// More than a lookup: it also writes the present group and device names into each channel it
// returns. A channel whose group or device cannot be found is left out and keeps the names it had.
QList<ktChannelData *> ktTreeModel::channelsUnder(ktItemData *item)
{
    QList<ktChannelData *> below;
    TreeModelChecks::channelsBelow(item, below);
    QList<ktChannelData *> result;
    for (ktChannelData *channel : qAsConst(below)) {
        ktGroupData *group = findGroup(channel->m_groupId);
        DeviceIteminfo *device = channel->device();
        if (group == nullptr || device == nullptr)
            continue;
        channel->m_groupName = group->name();
        channel->m_deviceName = device->Name;
        result.append(channel);
    }
    return result;
}

QList<ktGroupData *> ktTreeModel::allGroups() const
{
    return m_groupMap.values();
}

ktItemData *ktTreeModel::itemFromIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // The cast holds because index() and indexForItem() both store a ktItemData pointer. An index
    // made with a pointer of a derived type could read back a wrong address.
    return static_cast<ktItemData *>(index.internalPointer());
}

int ktTreeModel::itemTypeOf(const QModelIndex &index) const
{
    ktItemData *item = itemFromIndex(index);
    // 9 is the type of the hidden root, which is what an invalid index stands for.
    return item != nullptr ? item->itemType() : 9;
}

QModelIndex ktTreeModel::indexOf(ktItemData *item) const
{
    // The index stored last, which may be out of date once rows before the node came or went;
    // indexForItem works it out anew.
    return item != nullptr ? item->modelIndex() : QModelIndex();
}

QModelIndex ktTreeModel::indexForItem(ktItemData *item) const
{
    if (item == nullptr || item == m_root)
        return QModelIndex();
    // Searched in the parent's child list, so the row is right after moves too, at the price of a
    // linear search. A node outside any parent falls back on its stored index.
    const int row = item->row();
    if (item->parentItem() != nullptr && row >= 0) {
        const QModelIndex result = createIndex(row, 0, item);
        item->setModelIndex(result);
        return result;
    }
    return item->modelIndex();
}

bool ktTreeModel::hasChannelsInUse(ktItemData *item)
{
    // The list is filled as the question is answered, so m_channelsInUse describes the item asked
    // about last.
    m_channelsInUse.clear();
    collectChannelsInUse(item);
    return !m_channelsInUse.isEmpty();
}

void ktTreeModel::collectChannelsInUse(ktItemData *item)
{
    QList<ktChannelData *> below;
    TreeModelChecks::channelsBelow(item, below);
    for (ktChannelData *channel : qAsConst(below)) {
        DeviceIteminfo *device = channel->device();
        if (device == nullptr)
            continue;
        bool inUse = false;
        // With the flag preset to false this merely asks; releaseChannel presets true to have the
        // channel's logout announced.
        device->checkStreamsInUse(static_cast<int>(channel->m_channelNo), &inUse);
        if (inUse)
            m_channelsInUse.append(channel);
    }
}

void ktTreeModel::refreshItem(ktItemData *item)
{
    notifyItemChanged(item);
}

void ktTreeModel::notifyItemChanged(ktItemData *item)
{
    // The node's index now: a stored one may be older than the last move.
    if (item != nullptr)
        notifyIndex(item);
}

void ktTreeModel::markChannelsOnMap(const QList<qulonglong> &channelIds)
{
    // Marks are set here and not taken back: a channel absent from the list keeps the mark it had.
    // Ids without a channel are ignored.
    for (qulonglong id : channelIds) {
        if (ktChannelData *channel = findChannel(id))
            channel->m_onMap = true;
    }
}

void ktTreeModel::reopenLiveCells(DeviceIteminfo *device)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    if (device == nullptr || services == nullptr)
        return;
    const QList<ktChannelData *> channels = channelsOfDevice(device->ID);
    for (ktChannelData *channel : channels)
        services->reopenLiveCells(channel);
}

void ktTreeModel::forgetGroupNode(ktGroupData *group)
{
    // Compares nodes and not keys, so every entry leading to the group goes, even one under a key
    // other than its id. erase returns the next position, hence the step forward in the other
    // branch alone.
    for (auto it = m_groupMap.begin(); it != m_groupMap.end();) {
        if (it.value() == group)
            it = m_groupMap.erase(it);
        else
            ++it;
    }
}

// ---- channel and device state -------------------------------------------------

void ktTreeModel::updateChStates(DeviceIteminfo *device, int channelNo, bool perChannel, int type)
{
    if (device == nullptr)
        return;
    qCDebug(lcTree) << "ktTreeModel::updateChStates" << __LINE__ << "d11p2p:" << device->P2PID << "d11ip:"
                    << device->Address << "d11DeviceName:" << device->Name << "d11chno:" << channelNo
                    << "d11bForCh:" << perChannel << "d11type:" << type;
    QList<ktChannelData *> channels;
    findChannelsOfDevice(device->ID, channels, channelNo);
    for (ktChannelData *channel : qAsConst(channels)) {
        const int number = static_cast<int>(channel->m_channelNo);
        // -1 is passed on when the device has no parameter object to ask.
        const int flag = device->m_ParamWrap != nullptr ? device->m_ParamWrap->channelStatusFlag(number) : -1;
        // The device's connection state is the default. With perChannel the channel's own status
        // replaces it, so one lost channel can differ from a device that is still connected.
        int offline = device->m_ConnState;
        if (perChannel) {
            const int status = device->channelConnectStatus(number);
            if (type == 0)
                channel->syncStatusWithDevice(ChannelConnectState::deviceState(status));
            offline = ChannelConnectState::switchAlarmOffline(status);
        } else if (type == 0) {
            // Type 0 also brings the channel's online state up to date and repaints its row below;
            // other types change the switch-alarm status alone.
            channel->syncStatusWithDevice(device->m_ConnState);
        }
        channel->setSwitchAlarmStatus(offline, flag);
        if (type == 0)
            notifyItemChanged(channel);
    }
}

void ktTreeModel::applySwitchAlarmStates(DeviceIteminfo *device, int channelNo, bool useConnectState)
{
    // The device view's channel rows; none exist until the channel-add dialog
    // builds the view.
    if (device == nullptr)
        return;
    // These rows are objects of their own, kept in m_deviceViewChannels and not in m_channelMap,
    // so updateChStates does not reach them. A channelNo of -1 takes all rows of the device.
    for (ktChannelData *row : qAsConst(m_deviceViewChannels)) {
        if (row->m_deviceId != device->ID)
            continue;
        if (channelNo != -1 && row->m_channelNo != qulonglong(channelNo))
            continue;
        const int number = static_cast<int>(row->m_channelNo);
        const int flag = device->m_ParamWrap != nullptr ? device->m_ParamWrap->channelStatusFlag(number) : -1;
        int offline = device->m_ConnState;
        if (useConnectState)
            offline = ChannelConnectState::deviceViewOffline(device->channelConnectStatus(number));
        row->setSwitchAlarmStatus(offline, flag);
        notifyItemChanged(row);
    }
}

void ktTreeModel::updateGrpIconStatusForDev(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    ktGroupData *group = findGroup(static_cast<qulonglong>(device->GroupID));
    if (group == nullptr)
        return;
    // The group shows its device: state 0 while it is online, 1 otherwise. The two capability
    // flags are copied anew each time, as the device may report them after the group was made.
    group->m_state = device->isOnline() ? 0 : 1;
    group->m_faceCapable = device->SupportFaceOP;
    group->m_vehicleCapable = device->support_human_vehicle_search;
    if (group->m_vehicleCapable)
        qCDebug(lcTree) << "ktTreeModel::updateGrpIconStatusForDev" << __LINE__ << "support vehicle";
    else
        qCDebug(lcTree) << "ktTreeModel::updateGrpIconStatusForDev" << __LINE__ << "no support vehicle";
    notifyItemChanged(group);
}

// ---- removals -------------------------------------------------------------------

void ktTreeModel::removeItem(ktItemData *item, bool destroy)
{
    // With destroy the node is freed together with all below it; without, it loses both parents
    // and belongs to the caller. Maps, page lists and services are not touched either way, so
    // clearing those is the caller's part.
    if (item == nullptr || item->parent() == nullptr)
        return;
    ktItemData *owner = item->parentItem();
    if (owner == nullptr)
        return;
    const int row = owner->indexOfChild(item);
    if (row < 0)
        return;
    beginRemoveRows(indexForItem(owner), row, row);
    if (destroy) {
        owner->deleteChildAt(row);
    } else if (owner->takeChild(item)) {
        item->setParent(nullptr);
        item->m_parentItem = nullptr;
    } else {
        // The parent did not let go: the node keeps both parent links, which is how
        // removeFacePictureItems recognises the case.
        showRefusal(753);
    }
    endRemoveRows();
}

void ktTreeModel::removeFromPageLists(ktChannelData *channel)
{
    // The lists hold plain pointers and own nothing. forgetItem goes through the same nine, so a
    // new page list has to be added in both places.
    for (QList<ktChannelData *> *list :
         {&m_playbackList, &m_faceDeviceList, &m_attendanceList, &m_repeatVisitorsList, &m_faceStatisticsList,
          &m_channelsInUse, &m_localPlaybackList, &m_humanVehicleList, &m_logPageList}) {
        list->removeAll(channel);
    }
}

void ktTreeModel::removeFirstFromDeviceLists(ktChannelData *channel)
{
    m_faceDeviceList.removeOne(channel);
    m_humanVehicleList.removeOne(channel);
    m_logPageList.removeOne(channel);
}

void ktTreeModel::removeChannelNode(ktChannelData *channel)
{
    const qulonglong id = channel->m_id;
    // Every list lets the node go before it is freed.
    removeFromPageLists(channel);
    m_deviceViewChannels.removeAll(channel);
    // The entry goes just if it leads to this very node, since another node may be registered
    // under the same id.
    if (m_channelMap.value(id) == channel)
        m_channelMap.remove(id);
    // removeItem ignores a node without a parent, so such a channel is freed directly.
    if (channel->parentItem() != nullptr)
        removeItem(channel, true);
    else
        delete channel;
}

void ktTreeModel::deleteChannel(qulonglong id)
{
    emit deleteItemForhotSpotDeleted(0, int(id));
    // The record is deleted before the node is looked up, so a channel that is in the database but
    // not in the tree goes as well.
    ktgroupChTable table(nullptr);
    table.deleteChannel(id);
    ktChannelData *channel = findChannel(id);
    if (channel == nullptr)
        return;
    releaseChannel(channel);
}

void ktTreeModel::deleteChannels(const QList<qulonglong> &ids, QObject *receiver)
{
    emit deleteItemForhotSpotDeleted(2, 1);
    ktgroupChTable table(nullptr);
    table.deleteChannels(ids, receiver);
    // Live cells, the recorder and the alarm list hold the channels: each lets
    // go of its channel before the node is freed, as for a single deletion.
    for (qulonglong id : ids) {
        // Looked up anew for each id: one that is listed twice finds nothing the second time,
        // because releaseChannel has taken it out of the map.
        if (ktChannelData *channel = findChannel(id))
            releaseChannel(channel);
    }
}

void ktTreeModel::releaseChannel(ktChannelData *channel)
{
    // deleteChannel and deleteChannels both free their nodes through here. Whatever needs the
    // channel's data, such as the log, the alarms and the recorder, runs before removeChannelNode.
    // The id is copied now because the last step uses it when the node is gone.
    const qulonglong id = channel->m_id;
    ktTreeModelServices *services = ktTreeModelServices::services();
    if (services != nullptr)
        services->logChannelDeleted(channel);
    if (DeviceIteminfo *device = channel->device()) {
        // Preset: the session announces the channel's logout, so every live
        // and playback window of it closes.
        bool inUse = true;
        device->checkStreamsInUse(static_cast<int>(channel->m_channelNo), &inUse);
        if (services != nullptr)
            services->detachChannelAlarms(channel);
    }
    if (services != nullptr)
        services->removeRecordChannel(channel);
    // The channel table of device management may show it.
    ktDevTableModel::instance()->removeChannel(channel);
    removeChannelNode(channel);
    if (services != nullptr)
        services->removeKeptChannelRecord(id);
}

// Takes the group out of the view first but keeps it alive, so its subtree can still be walked.
// The walk clears pointers held elsewhere and frees nothing; the delete at the end frees the group
// and, through QObject parentage, the nodes below it. No record is deleted here:
// deleteGroupWithRecord does that before calling this.
void ktTreeModel::deleteGroup(qulonglong id)
{
    ktGroupData *group = findGroup(id);
    if (group == nullptr)
        return;
    if (ktTreeModelServices *services = ktTreeModelServices::services())
        services->logGroupDeleted(group);
    removeItem(group, false);
    // Nodes still below the group go with it: no map or list may keep them,
    // nor the local recorder.
    ktTreeModelServices *services = ktTreeModelServices::services();
    // A std::function, because the lambda calls itself for subgroups at any depth. Channels are
    // leaves and are not entered.
    std::function<void(ktItemData *)> forget = [&](ktItemData *node) {
        for (ktItemData *child : node->children()) {
            if (ktChannelData *channel = TreeModelChecks::asChannel(child)) {
                if (services != nullptr)
                    services->removeRecordChannel(channel);
                removeFromPageLists(channel);
                ktDevTableModel::instance()->removeChannel(channel);
                m_deviceViewChannels.removeAll(channel);
                // As in removeChannelNode, an entry that leads to a different node under this id
                // is kept.
                if (m_channelMap.value(channel->m_id) == channel)
                    m_channelMap.remove(channel->m_id);
            } else {
                if (auto *subgroup = TreeModelChecks::asGroup(child))
                    forgetGroupNode(subgroup);
                forget(child);
            }
        }
    };
    forget(group);
    forgetGroupNode(group);
    m_groupMap.remove(id);
    // Cleared before the delete, so the shortcut to the custom root does not outlive its node.
    if (m_customGroupRoot == group)
        m_customGroupRoot = nullptr;
    delete group;
}

void ktTreeModel::deleteGroupWithRecord(qulonglong id)
{
    ktgroupTable table(nullptr);
    table.deleteGroup(id);
    deleteGroup(id);
}

void ktTreeModel::collectSubGroups(qulonglong id)
{
    // Gathers a group and all groups below it, deepest first: with 5 above 6 above 7 the inserts
    // run 7, 6, 5. m_groupIdSet is not emptied here, so the results of several calls add up. The
    // second test stops a group that names itself as parent from recursing without end.
    for (ktGroupData *group : qAsConst(m_groupMap)) {
        if (group->m_parentId == id && group->m_id != id)
            collectSubGroups(group->m_id);
    }
    m_groupIdSet.insert(id, id);
}

// Takes a device id and drops that device's channels from the page lists; the nodes stay in the
// tree and in the maps.
void ktTreeModel::forgetItem(qulonglong deviceId)
{
    for (QList<ktChannelData *> *list :
         {&m_playbackList, &m_faceDeviceList, &m_attendanceList, &m_repeatVisitorsList, &m_faceStatisticsList,
          &m_channelsInUse, &m_localPlaybackList, &m_humanVehicleList, &m_logPageList}) {
        // remove_if moves the entries to keep to the front, and erase then cuts off the rest.
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [deviceId](ktChannelData *c) { return c->m_deviceId == deviceId; }),
                    list->end());
    }
}

// Takes a device's channels out of the tree while copies live on in the kept list. keptCopies,
// when given, receives the same pointers, so its receiver must not delete them. channelsOfDevice
// returns a list of its own, which lets m_channelMap shrink during the loop. No database call is
// made here; removedIds tells the caller which channels went.
void ktTreeModel::removeDeviceChannels(qulonglong deviceId, QList<qulonglong> &removedIds,
                                       QList<ktChannelData *> *keptCopies)
{
    // The kept list only grows: models, searches and panes hold its records
    // for as long as the process runs.
    QList<ktChannelData *> &kept = Model_ServiceLocator::deletedChannels();
    ktTreeModelServices *services = ktTreeModelServices::services();
    const QList<ktChannelData *> channels = channelsOfDevice(deviceId);
    for (ktChannelData *channel : channels) {
        // Copied while the channel and its group are still there to read; removeChannelNode frees
        // the channel at the end of the pass.
        ktChannelData *copy = TreeModelRows::keptCopy(channel, findGroup(channel->m_groupId));
        kept.append(copy);
        if (keptCopies != nullptr)
            keptCopies->append(copy);
        if (services != nullptr) {
            services->removeRecordChannel(channel);
            services->logChannelDeleted(channel);
        }
        removedIds.append(channel->m_id);
        ktDevTableModel::instance()->removeChannel(channel);
        emit delDevByIDSig(deviceId);
        removeFirstFromDeviceLists(channel);
        removeChannelNode(channel);
    }
    if (services != nullptr)
        services->refreshDeletedChannelModels();
    // Clears and sets the ticks again, because the groups' checks were still counted with the
    // channels that are now gone.
    showStrategyChannels(qulonglong(m_currentStrategyId));
}

// Close to removeDeviceChannels, but chosen by group and without kept copies. The loop runs over a
// copy of the map, since removeChannelNode erases from the live one.
void ktTreeModel::removeChannelsOfGroups(QList<qulonglong> &removedIds, const QList<qulonglong> &groupIds)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    const QMap<qulonglong, ktChannelData *> channels = m_channelMap;
    for (ktChannelData *channel : channels) {
        if (!groupIds.contains(channel->m_groupId))
            continue;
        if (services != nullptr) {
            services->removeRecordChannel(channel);
            services->logChannelDeleted(channel);
        }
        removedIds.append(channel->m_id);
        ktDevTableModel::instance()->removeChannel(channel);
        removeFirstFromDeviceLists(channel);
        removeChannelNode(channel);
    }
    emit deleteItemForhotSpotDeleted(1, 1);
    showStrategyChannels(qulonglong(m_currentStrategyId));
}

void ktTreeModel::removeDeviceNodes(qulonglong deviceId)
{
    // Channel rows go first and the device row last: freeing the device row would take its child
    // rows along while m_deviceViewChannels still pointed to them. The list is copied because the
    // loop shortens the original.
    const QList<ktChannelData *> rows = m_deviceViewChannels;
    for (ktChannelData *row : rows) {
        if (row->m_deviceId != deviceId)
            continue;
        m_deviceViewChannels.removeAll(row);
        removeItem(row, true);
    }
    // take gives null for a device that has no row, and nothing more is removed.
    if (ktGroupData *deviceRow = m_deviceViewDevices.take(deviceId))
        removeItem(deviceRow, true);
}

// Channel numbers count from 0: a count of 4 keeps 0 to 3 and deletes 4 and above, records
// included. The result maps each number that stays to true, so a number missing from it has no
// channel yet.
QMap<int, bool> ktTreeModel::trimDeviceChannels(qulonglong deviceId, int count)
{
    QMap<int, bool> remaining;
    const QList<ktChannelData *> channels = channelsOfDevice(deviceId);
    for (ktChannelData *channel : channels) {
        const int number = static_cast<int>(channel->m_channelNo);
        if (number >= count)
            deleteChannel(channel->m_id);
        else
            remaining.insert(number, true);
    }
    return remaining;
}

// ---- moves, device view and face-picture rows ---------------------------------------

void ktTreeModel::moveNode(ktItemData *item, ktItemData *to, int row)
{
    ktItemData *from = item->parentItem();
    const int at = from != nullptr ? from->indexOfChild(item) : -1;
    if (at < 0 || to == nullptr)
        return;
    // The destination row is numbered as before the move; Qt refuses a move
    // that changes nothing.
    if (!beginMoveRows(indexForItem(from), at, at, indexForItem(to), row))
        return;
    from->takeChildAt(at);
    // Taking the node out moves later rows up by one. Moving A from row 0 to row 3 in A B C D
    // leaves B C D, and inserting at 3 - 1 = 2 gives B C A D, just before D as Qt was told. For
    // another parent, or a move towards the front, the row is used as it is.
    to->insertChild(item, from == to && row > at ? row - 1 : row);
    endMoveRows();
}

bool ktTreeModel::saveNewParent(ktItemData *item, qulonglong parentId)
{
    if (auto *group = TreeModelChecks::asGroup(item); group != nullptr && item->m_itemType == 3) {
        // The save writes the node's own fields, so the new parent id is set first and put back if
        // saving fails; the node and its record then still agree.
        const qulonglong before = group->m_parentId;
        group->m_parentId = parentId;
        if (saveGroupRecord(group))
            return true;
        group->m_parentId = before;
        return false;
    }
    if (ktChannelData *channel = TreeModelChecks::asChannel(item)) {
        const qulonglong before = channel->m_groupId;
        channel->m_groupId = parentId;
        if (saveChannelRecord(channel))
            return true;
        channel->m_groupId = before;
        return false;
    }
    // Other nodes, such as a group whose type is not 3, have no parent to store; false also keeps
    // moveSaved from moving them.
    return false;
}

void ktTreeModel::placeAfter(ktItemData *item, ktItemData *channel)
{
    ktItemData *to = channel->parentItem();
    if (to == nullptr)
        return;
    const int row = channel->row() + 1;
    // Already directly after it: nothing moves and nothing is written.
    if (item->parentItem() == to && item->row() == row)
        return;
    // The second node must be a ktChannelData, as the cast is not checked; its group id becomes
    // the parent id saved for the moved node.
    moveSaved(item, to, static_cast<ktChannelData *>(channel)->m_groupId, row);
}

void ktTreeModel::moveSaved(ktItemData *item, ktItemData *to, qulonglong parentId, int row)
{
    // The record comes before the tree: when saving fails, the node stays where it was and both
    // still tell the same.
    if (saveNewParent(item, parentId))
        moveNode(item, to, row);
}

bool ktTreeModel::dragNodes(const QModelIndex &source, const QModelIndex &target, ktItemData **moved,
                            ktItemData **onto) const
{
    *moved = itemFromIndex(source);
    *onto = itemFromIndex(target);
    // The hidden root and nodes taken out of the tree have no parent item, so they can be neither
    // dragged nor dropped onto.
    if (*moved == nullptr || *onto == nullptr || (*moved)->parentItem() == nullptr
        || (*onto)->parentItem() == nullptr)
        return false;
    // A node dropped into its own subtree would hang below itself: every walk
    // of the tree would loop.
    return !TreeModelChecks::isWithin(*onto, *moved);
}

namespace {

// A drag inside the tree as the move rules take it.
TreeMoveRules::Drag dragOf(ktItemData *moved, ktItemData *onto)
{
    TreeMoveRules::Drag drag;
    drag.movedType = moved->m_itemType;
    drag.ontoType = onto->m_itemType;
    // True when the moved node is already a child of the drop target, not when the two are
    // siblings.
    drag.sameParent = moved->parentItem() == onto;
    drag.movedRow = moved->row();
    // Worked out while the node is still in its old place, which is the numbering moveNode
    // expects.
    drag.sortedRow = onto->insertRowFor(moved);
    return drag;
}

} // namespace

void ktTreeModel::dragInModRes(const QModelIndex &source, const QModelIndex &target)
{
    ktItemData *moved = nullptr;
    ktItemData *onto = nullptr;
    if (!dragNodes(source, target, &moved, &onto))
        return;
    // The rules decide from types and rows alone. A kind other than the two handled below leaves
    // tree and database as they are.
    const TreeMoveRules::Move move = TreeMoveRules::inTree(dragOf(moved, onto));
    if (move.kind == TreeMoveRules::Move::AfterChannel)
        placeAfter(moved, onto);
    else if (move.kind == TreeMoveRules::Move::IntoGroup)
        moveSaved(moved, onto, onto->m_id, move.row);
}

void ktTreeModel::dragItemRes(const QModelIndex &source, const QModelIndex &target)
{
    ktItemData *moved = nullptr;
    ktItemData *onto = nullptr;
    if (!dragNodes(source, target, &moved, &onto))
        return;
    // The same steps as dragInModRes, with the rules of the channel-add tree deciding.
    const TreeMoveRules::Move move = TreeMoveRules::inChannelAddTree(dragOf(moved, onto));
    if (move.kind == TreeMoveRules::Move::AfterChannel)
        placeAfter(moved, onto);
    else if (move.kind == TreeMoveRules::Move::IntoGroup)
        moveSaved(moved, onto, onto->m_id, move.row);
}

void ktTreeModel::insertUnderRoot(ktItemData *item)
{
    // The hidden root holds fixed groups, device rows and face-picture rows side by side, so their
    // order comes from the move rules and not from insertRowFor. Type and name of each present row
    // are all the rule gets to see.
    QList<TreeMoveRules::RootRow> rows;
    for (const ktItemData *child : m_root->children())
        rows.append({child->m_itemType, child->name()});
    const int row = TreeMoveRules::rootInsertRow(rows, {item->m_itemType, item->name()});
    beginInsertRows(QModelIndex(), row, row);
    m_root->insertChild(item, row);
    endInsertRows();
}

void ktTreeModel::buildDeviceView()
{
    // May run again: a device that has a row is skipped, so a later call adds new devices and
    // leaves the present rows alone.
    const QList<DeviceIteminfo *> devices = TreeModelRows::configuredDevicesById();
    for (DeviceIteminfo *device : devices) {
        if (device == nullptr || m_deviceViewDevices.contains(device->ID))
            continue;
        ktGroupData *deviceRow = TreeModelRows::newDeviceRow(device, 8);
        m_deviceViewDevices.insert(device->ID, deviceRow);
        // The device row is placed before its channel rows, so that these are announced below a
        // parent the views already know.
        insertUnderRoot(deviceRow);

        // The count comes from the database or the device: no more rows than
        // a device can have channel records.
        const int count = TreeModelRows::deviceViewRowCount(device->ChannelNum);
        QList<ktItemData *> rows;
        for (int number = 0; number < count; ++number) {
            ktChannelData *row = TreeModelRows::newDeviceViewRow(device, number);
            QList<ktChannelData *> same;
            findChannelsOfDevice(device->ID, same, number);
            // A channel already in the tree under this number lends the row its online state;
            // without one, the row keeps what newDeviceViewRow gave it.
            if (!same.isEmpty())
                row->m_online = same.first()->m_online;
            m_deviceViewChannels.append(row);
            rows.append(row);
        }
        if (!rows.isEmpty())
            setChildrenOf(rows, deviceRow);
    }
    m_deviceViewPending = false;
}

void ktTreeModel::addFacePictureItems()
{
    const QList<DeviceIteminfo *> devices = TreeModelRows::configuredDevicesById();
    for (DeviceIteminfo *device : devices) {
        // The parameter object is tested before it is asked, and devices without the face
        // configuration get no row at all.
        if (device == nullptr || device->m_ParamWrap == nullptr || !device->m_ParamWrap->supportFaceConfigEx())
            continue;
        if (m_faceDevices.contains(device->ID))
            continue;
        ktGroupData *deviceRow = TreeModelRows::newDeviceRow(device, 6);
        deviceRow->m_faceCapable = true;
        deviceRow->m_state = device->m_ConnState;
        m_faceDevices.insert(device->ID, deviceRow);
        insertUnderRoot(deviceRow);

        const QList<ktChannelData *> faceRows = TreeModelRows::newFacePictureRows(device);
        // The rows of all devices share this one list, through which removeFacePictureItems finds
        // them again.
        m_faceRows.append(faceRows);
        // A QList of channel pointers does not convert to a QList of base pointers, so the rows
        // are copied over one by one.
        QList<ktItemData *> rows;
        for (ktChannelData *row : faceRows)
            rows.append(row);
        setChildrenOf(rows, deviceRow);
    }
}

void ktTreeModel::removeFacePictureItems()
{
    // The rows go before their device rows, since freeing a device row would free its children
    // while this list still pointed to them. m_faceRows is emptied at once, so no freed row can be
    // reached through it.
    const QList<ktChannelData *> rows = m_faceRows;
    m_faceRows.clear();
    for (ktChannelData *row : rows) {
        if (row->parentItem() != nullptr)
            removeItem(row, true);
        else
            delete row;
    }
    QMap<qulonglong, ktGroupData *> kept;
    for (auto it = m_faceDevices.cbegin(); it != m_faceDevices.cend(); ++it) {
        ktGroupData *deviceRow = it.value();
        // Taken out without being destroyed, so that the parent link can still be read in the test
        // that follows.
        removeItem(deviceRow, false);
        // A row its parent did not let go of is still shown: it stays alive
        // and known, and goes with the next removal or with the tree.
        if (deviceRow->parentItem() != nullptr) {
            kept.insert(it.key(), deviceRow);
            continue;
        }
        delete deviceRow;
    }
    // Holds just the rows that are still shown; an empty map lets addFacePictureItems build all
    // devices anew.
    m_faceDevices = kept;
}
