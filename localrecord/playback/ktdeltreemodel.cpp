/*
 * Turns a flat list of borrowed channel pointers into a tree of top row, groups and channels below
 * a hidden root. Nodes hold copies of id, group id and name, and are matched back to channels by
 * those three values. Ticks live outside the nodes, as persistent indexes that setData changes and
 * checkedChannels resolves. Construction and setDeletedChannels both refresh the plan states and
 * then rebuild. The channel objects must outlive their stay in the list, because lookups read them
 * again.
 */
#include "localrecord/playback/ktdeltreemodel.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktitemdata.h"
#include "model/ktlocalrecordplan.h"
#include "services/ktcuruserright.h"

#include <algorithm>

namespace {

// rebuildTree and the constructor stamp these types on the nodes; icons and the boxes of mode 2
// depend on them.
constexpr int rootItemType = 1;
constexpr int groupItemType = 3;
constexpr int channelItemType = 4;
// Strategy id of a channel recorded only on alarms or by hand.
constexpr int alarmManualStrategyId = 1000;

} // namespace

ktDelTreeModel::ktDelTreeModel(const QList<ktChannelData *> &channels, QObject *parent)
    : QAbstractItemModel(parent),
      m_channels(channels),
      m_invisibleRoot(new ktItemData(nullptr)),
      m_rootItem(new ktItemData(nullptr))
{
    // The one top row gathers every deleted device's kept channels.
    m_rootItem->setName(LanguageTable::text(1969));
    m_rootItem->setItemType(rootItemType);
    // An invalid index stands for the hidden root, which makes the visible top row its child 0,
    // with a row number like any other node.
    m_invisibleRoot->appendChild(m_rootItem);
    refreshPlanStates();
    rebuildTree(m_channels);
}

ktDelTreeModel::~ktDelTreeModel()
{
    // The nodes are QObject children of the invisible root; the kept
    // channels are not the model's.
    delete m_invisibleRoot;
}

ktItemData *ktDelTreeModel::nodeOf(const QModelIndex &index) const
{
    // An index of another model carries a foreign pointer, so casting it here would read unrelated
    // memory. Callers treat null as "no row", which also covers a persistent index that has become
    // invalid.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<ktItemData *>(index.internalPointer());
}

QModelIndex ktDelTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const ktItemData *owner = parent.isValid() ? nodeOf(parent) : m_invisibleRoot;
    if (owner == nullptr)
        return QModelIndex();
    ktItemData *child = owner->childAt(row);
    // The node pointer travels inside the index, and nodeOf reads it back without a search.
    return child != nullptr ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex ktDelTreeModel::parent(const QModelIndex &child) const
{
    const ktItemData *node = nodeOf(child);
    if (node == nullptr)
        return QModelIndex();
    ktItemData *owner = node->parentItem();
    // The hidden root must not reach a view, so the top row reports no parent.
    if (owner == nullptr || owner == m_invisibleRoot)
        return QModelIndex();
    // The row is the owner's place among its own siblings, not the child's: for the third channel
    // of the second group this gives row 1.
    return createIndex(owner->row(), 0, owner);
}

int ktDelTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children. An invalid parent has column -1, so it passes this test and
    // counts the hidden root's children.
    if (parent.column() > 0)
        return 0;
    const ktItemData *owner = parent.isValid() ? nodeOf(parent) : m_invisibleRoot;
    return owner != nullptr ? owner->childCount() : 0;
}

int ktDelTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant ktDelTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(section)
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    return QVariant();
}

Qt::ItemFlags ktDelTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The flags are the same for each valid row; whether a box appears is decided by data, which
    // withholds the check state where hasCheckBox says no.
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

// Any mode other than 1 and 2, such as the initial 0, shows no boxes at all.
bool ktDelTreeModel::hasCheckBox(const ktItemData *node) const
{
    if (m_mode == 1)
        return node != m_rootItem;
    if (m_mode == 2)
        return node->itemType() == channelItemType;
    return false;
}

QVariant ktDelTreeModel::data(const QModelIndex &index, int role) const
{
    ktItemData *node = nodeOf(index);
    if (node == nullptr)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return node->name();
    case Qt::DecorationRole:
        if (node->itemType() != channelItemType)
            return getGroupIcon(true);
        if (m_mode == 1)
            return getChannelStateIcon(0, false);
        if (m_mode == 2) {
            if (ktChannelData *channel = channelOfNode(node))
                return channel->icon(367);
        }
        return QVariant();
    case Qt::CheckStateRole:
        if (index.column() != 0 || !hasCheckBox(node))
            return QVariant();
        // 2 and 0 are the values of Qt::Checked and Qt::Unchecked.
        return m_checkedRows.contains(QPersistentModelIndex(index)) ? 2 : 0;
    default:
        return QVariant();
    }
}

void ktDelTreeModel::setTick(const QModelIndex &index, bool ticked)
{
    if (ticked)
        m_checkedRows.append(QPersistentModelIndex(index));
    else
        m_checkedRows.removeOne(QPersistentModelIndex(index));
}

bool ktDelTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ktItemData *node = nodeOf(index);
    // Other roles and foreign indexes change nothing, yet still return true.
    if (role != Qt::CheckStateRole || node == nullptr)
        return true;
    const int state = value.toInt();
    ktChannelData *channel = channelOfNode(node);
    if (state == 0 || state == 2) {
        // The tick is stored before the signals go out, so a slot that calls checkedChannels
        // already sees the new state.
        setTick(index, state == 2);
        if (channel != nullptr)
            emit localPbMonthSearchReq(channel, state == 2);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    // The children follow without asking for marks; the parent's own box is
    // left as it is.
    for (int row = 0; row < node->childCount(); ++row) {
        // Goes one level down only. A value of 1 skips the block above but counts as ticked here:
        // on a group with three channels it leaves the group's box alone and ticks the three.
        const QModelIndex child = this->index(row, 0, index);
        setTick(child, state != 0);
        emit dataChanged(child, child, {Qt::CheckStateRole});
    }
    return true;
}

void ktDelTreeModel::setDeletedChannels(const QList<ktChannelData *> &channels)
{
    // Stored first, since refreshPlanStates works on the member and not on the argument.
    m_channels = channels;
    refreshPlanStates();
    rebuildTree(m_channels);
}

// A group node carries its first channel's id but the group's name. It therefore resolves to a
// channel only if that channel is named like the group; otherwise the result is null and setData
// asks for no marks.
ktChannelData *ktDelTreeModel::channelOfNode(const ktItemData *node) const
{
    if (node == nullptr)
        return nullptr;
    for (ktChannelData *channel : m_channels) {
        if (channel != nullptr && channel->m_id == node->m_id && channel->m_groupId == node->m_keptGroupId
            && channel->name() == node->name())
            return channel;
    }
    return nullptr;
}

QList<ktChannelData *> ktDelTreeModel::checkedChannels() const
{
    QList<ktChannelData *> out;
    for (const QPersistentModelIndex &row : m_checkedRows) {
        const ktItemData *node = nodeOf(row);
        if (node == nullptr)
            continue;
        // Does not stop at the first hit as channelOfNode does, so two list entries with equal id,
        // group id and name are both returned for one ticked row.
        for (ktChannelData *channel : m_channels) {
            if (channel != nullptr && channel->m_id == node->m_id && channel->m_groupId == node->m_keptGroupId
                && channel->name() == node->name())
                out.append(channel);
        }
    }
    return out;
}

void ktDelTreeModel::clearChecks()
{
    m_checkedRows.clear();
}

// Relies on the fixed depth of the tree: groups under row 0, channels under groups. The match is
// by pointer, so another object with the same id is not found, and the result is then an invalid
// index.
QModelIndex ktDelTreeModel::indexOfChannel(const ktChannelData *channel) const
{
    if (channel == nullptr)
        return QModelIndex();
    const QModelIndex top = index(0, 0);
    for (int g = 0; g < m_rootItem->childCount(); ++g) {
        const QModelIndex group = index(g, 0, top);
        for (int c = 0; c < rowCount(group); ++c) {
            const QModelIndex row = index(c, 0, group);
            if (channelOfNode(nodeOf(row)) == channel)
                return row;
        }
    }
    return QModelIndex();
}

// Runs two passes over the same channels, and the later one wins. A channel with strategy 7,
// checked and allowed in the first list, but -1 and unchecked in the second, goes from 7 and state
// 2 to 1000 and state 0. Channels without a plan keep their earlier values, as all do when there
// is no schedule manager.
void ktDelTreeModel::refreshPlanStates()
{
    const localrecordscheduleModelMng *plans = Model_ServiceLocator::getLocalRecordScheduleMng();
    if (plans == nullptr)
        return;
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    for (const KTLocalRecordPlan *plan : plans->schedules) {
        if (plan == nullptr)
            continue;
        // No break after a match: one channel id may be kept under several groups, and each copy
        // needs the state.
        for (ktChannelData *channel : qAsConst(m_channels)) {
            if (channel == nullptr || channel->m_id != plan->ChannelID)
                continue;
            // -1 leaves the channel's strategy as it was. Other ids are cut to their low 32 bits,
            // so 7 stays 7 and a 64-bit 4294967303 also becomes 7.
            if (plan->StrategyID != -1)
                channel->m_recordStrategyId = int(quint32(quint64(plan->StrategyID)));
            // Without a rights object nothing is allowed, and the state becomes 0 even for a
            // checked plan.
            const bool allowed = rights != nullptr && rights->canRemoteRecord(channel);
            channel->m_localRecordState = plan->IsChecked && allowed ? 2 : 0;
        }
    }
    for (const KTLocalRecordPlan *plan : plans->alarmManualSchedules) {
        if (plan == nullptr)
            continue;
        for (ktChannelData *channel : qAsConst(m_channels)) {
            if (channel == nullptr || channel->m_id != plan->ChannelID)
                continue;
            if (plan->StrategyID == -1)
                channel->m_recordStrategyId = alarmManualStrategyId;
            channel->m_localRecordState = plan->IsChecked ? 2 : 0;
        }
    }
}

// Does not store the list. Nodes built from channels that are not in m_channels could not be
// resolved by channelOfNode, so both callers pass the member itself.
void ktDelTreeModel::rebuildTree(const QList<ktChannelData *> &channels)
{
    // Must come before the nodes are deleted, because views still hold indexes that point at them.
    beginResetModel();
    m_checkedRows.clear();
    // Only the groups and what hangs below them go; the top row stays, even for an empty list.
    // Taking the last child first leaves the rows of the others unchanged.
    while (m_rootItem->childCount() > 0)
        m_rootItem->deleteChildAt(m_rootItem->childCount() - 1);

    QList<ktItemData *> groups;
    QList<ktItemData *> channelNodes;
    for (const ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        auto *node = new ktItemData(nullptr);
        node->setItemType(channelItemType);
        node->m_id = channel->m_id;
        node->m_keptGroupId = channel->m_groupId;
        node->setName(channel->name());
        channelNodes.append(node);
        // Groups are told apart by id alone, and the first channel seen supplies the name.
        // Channels of groups 5, 9, 5 give two groups in that order, with two channels and one.
        const bool known = std::any_of(groups.cbegin(), groups.cend(), [channel](const ktItemData *group) {
            return group->m_keptGroupId == channel->m_groupId;
        });
        if (!known) {
            auto *group = new ktItemData(nullptr);
            group->setItemType(groupItemType);
            group->m_id = channel->m_id;
            group->m_keptGroupId = channel->m_groupId;
            group->setName(channel->m_groupName);
            groups.append(group);
        }
    }
    for (ktItemData *group : qAsConst(groups))
        m_rootItem->appendChild(group);
    // Each node finds its group, since the loop above made one for every group id it met. Channels
    // keep the order of the list within their group.
    for (ktItemData *node : qAsConst(channelNodes)) {
        for (ktItemData *group : qAsConst(groups)) {
            if (group->m_keptGroupId == node->m_keptGroupId) {
                group->appendChild(node);
                break;
            }
        }
    }
    // Emits modelReset, on which a bound KTDelTreeView expands the new rows.
    endResetModel();
}
