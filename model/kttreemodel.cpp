#include "model/kttreemodel.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/ktgrouptable.h"
#include "model/ktlocalrecordplan.h"
#include "model/kttreemodelservices.h"
#include "model/treelogging.h"
#include "storage/localconfig.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <functional>

#include <algorithm>

namespace TreeModelChecks {

// The check value a role reads and writes on every node.
int value(const ktItemData *item, int role)
{
    switch (role) {
    case ktTreeModel::RemotePlaybackCheckRole:
    case ktTreeModel::SilentPlaybackCheckRole:
        return item->m_checkRemotePlayback;
    case ktTreeModel::FaceDeviceCheckRole:
        return int(item->m_checkFaceDevices);
    case ktTreeModel::AccountRightCheckRole:
        return int(item->m_checkAccountRights);
    case ktTreeModel::AlarmConfigCheckRole:
        return int(item->m_checkAlarmConfig);
    case ktTreeModel::RecordStrategyCheckRole:
        return int(item->m_checkRecordStrategy);
    case ktTreeModel::LocalPlaybackCheckRole:
        return item->m_checkLocalPlayback;
    case ktTreeModel::PicturePlaybackCheckRole:
        return item->m_checkPicturePlayback;
    case ktTreeModel::HumanVehicleCheckRole:
        return int(item->m_checkHumanVehicle);
    case ktTreeModel::LogPageCheckRole:
        return int(item->m_checkLogPage);
    case ktTreeModel::AttendanceCheckRole:
        return item->m_checkAttendance;
    case ktTreeModel::RepeatVisitorsCheckRole:
        return item->m_checkRepeatVisitors;
    case ktTreeModel::HeatMapCheckRole:
        return item->m_checkHeatMap;
    case ktTreeModel::FaceStatisticsCheckRole:
        return item->m_checkFaceStatistics;
    case ktTreeModel::CrossLineCheckRole:
        return item->m_checkCrossLine;
    case ktTreeModel::TagPlaybackCheckRole:
        return item->m_checkTagPlayback;
    case ktTreeModel::CustomGroupAlarmCheckRole:
        return int(item->m_checkCustomGroupAlarm);
    default:
        return 0;
    }
}

void setValue(ktItemData *item, int role, uint v)
{
    const auto v16 = static_cast<quint16>(v);
    const auto v32 = static_cast<quint32>(v);
    switch (role) {
    case ktTreeModel::RemotePlaybackCheckRole:
    case ktTreeModel::SilentPlaybackCheckRole:
        item->m_checkRemotePlayback = v16;
        break;
    case ktTreeModel::FaceDeviceCheckRole:
        item->m_checkFaceDevices = v32;
        break;
    case ktTreeModel::AccountRightCheckRole:
        item->m_checkAccountRights = v32;
        break;
    case ktTreeModel::AlarmConfigCheckRole:
        item->m_checkAlarmConfig = v32;
        break;
    case ktTreeModel::RecordStrategyCheckRole:
        item->m_checkRecordStrategy = v32;
        break;
    case ktTreeModel::LocalPlaybackCheckRole:
        item->m_checkLocalPlayback = v16;
        break;
    case ktTreeModel::PicturePlaybackCheckRole:
        item->m_checkPicturePlayback = v16;
        break;
    case ktTreeModel::HumanVehicleCheckRole:
        item->m_checkHumanVehicle = v32;
        break;
    case ktTreeModel::LogPageCheckRole:
        item->m_checkLogPage = v32;
        break;
    case ktTreeModel::AttendanceCheckRole:
        item->m_checkAttendance = v16;
        break;
    case ktTreeModel::RepeatVisitorsCheckRole:
        item->m_checkRepeatVisitors = v16;
        break;
    case ktTreeModel::HeatMapCheckRole:
        item->m_checkHeatMap = v16;
        break;
    case ktTreeModel::FaceStatisticsCheckRole:
        item->m_checkFaceStatistics = v16;
        break;
    case ktTreeModel::CrossLineCheckRole:
        item->m_checkCrossLine = v16;
        break;
    case ktTreeModel::TagPlaybackCheckRole:
        item->m_checkTagPlayback = v16;
        break;
    case ktTreeModel::CustomGroupAlarmCheckRole:
        item->m_checkCustomGroupAlarm = v32;
        break;
    default:
        break;
    }
}

bool isChannel(const ktItemData *item)
{
    return item != nullptr && item->m_itemType == 4;
}

ktChannelData *asChannel(ktItemData *item)
{
    return isChannel(item) ? static_cast<ktChannelData *>(item) : nullptr;
}

ktGroupData *asGroup(ktItemData *item)
{
    return qobject_cast<ktGroupData *>(item);
}

// Every channel below the node, depth first in child order.
void channelsBelow(ktItemData *item, QList<ktChannelData *> &out)
{
    if (item == nullptr)
        return;
    for (ktItemData *child : item->children()) {
        if (ktChannelData *channel = asChannel(child))
            out.append(channel);
        else
            channelsBelow(child, out);
    }
}

// The node is top itself or lies below it.
bool isWithin(const ktItemData *node, const ktItemData *top)
{
    for (const ktItemData *up = node; up != nullptr; up = up->parentItem()) {
        if (up == top)
            return true;
    }
    return false;
}

// A group of the tree a group or channel may be moved into: the two fixed
// groups and the user's, custom and device groups; not the rows of the device
// view or of the face pictures.
bool isGroupTarget(const ktItemData *item)
{
    return item != nullptr && item->m_itemType >= 1 && item->m_itemType <= 3;
}

// Moving the child at row from to row (numbered before the move) of the same
// parent leaves everything where it is.
bool isNoOpMove(int from, int row)
{
    return row == from || row == from + 1;
}

} // namespace TreeModelChecks

namespace TreeModelRows {

// The configured devices in the order of their ids.
QList<DeviceIteminfo *> configuredDevicesById()
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    QList<DeviceIteminfo *> devices;
    if (services != nullptr)
        devices = services->configuredDevices();
    std::stable_sort(devices.begin(), devices.end(),
                     [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    return devices;
}

// A device's row for the root, of the item type.
ktGroupData *newDeviceRow(const DeviceIteminfo *device, int itemType)
{
    auto *deviceRow = new ktGroupData(nullptr);
    deviceRow->m_id = device->ID;
    deviceRow->m_parentId = 0;
    deviceRow->setName(device->Name);
    deviceRow->setItemType(itemType);
    return deviceRow;
}

} // namespace TreeModelRows

ktTreeModel::ktTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    m_root = new ktGroupData(nullptr);
    m_root->setItemType(9);
    connect(this, &ktTreeModel::importDBEnd, this, &ktTreeModel::impModelData);
}

ktTreeModel::~ktTreeModel()
{
    qDeleteAll(m_childrenHash);
    // Nodes in the tree go with the root. Until the fixed groups are
    // attached (the last start-up load), the loaded groups and channels wait
    // in the maps with no parent: then they belong to the model alone. Once
    // attached, a node taken out of the tree is its taker's.
    QList<ktItemData *> detached;
    if (m_fixedGroupsPending) {
        for (ktGroupData *group : qAsConst(m_groupMap)) {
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
    delete m_root;
    qDeleteAll(detached);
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
    if (item == nullptr || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return item->name();
    case Qt::DecorationRole:
    case LiveIconRole:
    case LocalRecordIconRole:
    case MapIconRole:
        return QVariant(item->icon(role));
    case Qt::ToolTipRole: {
        QString tip = item->name();
        if (item->m_itemType != 3)
            return tip;
        ktTreeModelServices *services = ktTreeModelServices::services();
        DeviceIteminfo *device = services != nullptr ? services->findDeviceByRecord(item->m_id) : nullptr;
        if (device == nullptr)
            return tip;
        tip += QLatin1Char('\n') + LanguageTable::text(583)
            + LanguageTable::text(device->isP2pIdLogin() ? 1294 : 1295) + QLatin1Char('\n')
            + LanguageTable::text(770) + device->loginStatusText();
        return tip;
    }
    case Qt::ForegroundRole:
        return QVariant(item->textColor());
    case ChannelDropRole:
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
        // The channel rows of the device view carry the channel-add dialog's
        // tick in the remote playback check.
        if (role == RemotePlaybackCheckRole && item->m_itemType == 7)
            return TreeModelChecks::value(item, role);
        if (!TreeModelChecks::isChannel(item))
            return unShowCheckBox();
        return TreeModelChecks::value(item, role);
    case FaceDeviceCheckRole:
    case AccountRightCheckRole:
    case HumanVehicleCheckRole:
    case LogPageCheckRole:
    case AttendanceCheckRole:
    case RepeatVisitorsCheckRole:
    case FaceStatisticsCheckRole:
        if (item->m_itemType == 1)
            return unShowCheckBox();
        return TreeModelChecks::value(item, role);
    case AlarmConfigCheckRole:
    case RecordStrategyCheckRole:
    case CustomGroupAlarmCheckRole:
        return TreeModelChecks::value(item, role);
    default:
        return QVariant();
    }
}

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
        TreeModelChecks::setValue(item, role, uint(value.toInt()));
        if (item->childCount() > 0)
            spreadDown(item, role, false);
        recomputeUp(item, role, false, nullptr);
        return true;
    case AccountRightCheckRole:
        if (item->m_itemType == 1)
            return true;
        TreeModelChecks::setValue(item, role, uint(value.toInt()));
        if (item->childCount() > 0)
            spreadDown(item, role, true);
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
    if (!index.isValid() || m_itemsDisabled)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
        | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

// ---- check rules -----------------------------------------------------------

void ktTreeModel::notifyIndex(ktItemData *item)
{
    const QModelIndex at = indexForItem(item);
    if (at.isValid())
        emit dataChanged(at, at);
}

void ktTreeModel::spreadDown(ktItemData *item, int role, bool notify)
{
    const int v = TreeModelChecks::value(item, role);
    for (ktItemData *child : item->children()) {
        if (child->m_itemType != 4 && child->m_itemType != 3)
            continue;
        const bool changed = TreeModelChecks::value(child, role) != v;
        TreeModelChecks::setValue(child, role, uint(v));
        if (notify && changed)
            notifyIndex(child);
        if (child->m_itemType == 3)
            spreadDown(child, role, notify);
    }
}

void ktTreeModel::recomputeGroup(ktItemData *group, int role)
{
    int counted = 0;
    int c1 = 0;
    int c2 = 0;
    const bool recordVariant = role == RecordStrategyCheckRole || role == CustomGroupAlarmCheckRole;
    for (ktItemData *child : group->children()) {
        const int v = TreeModelChecks::value(child, role);
        if (v == 1)
            ++c1;
        if (recordVariant) {
            // Only channels the account may record, and groups, count.
            auto *channel = TreeModelChecks::asChannel(child);
            if (channel != nullptr && !canRecord(channel))
                continue;
        }
        ++counted;
        if (v == 2)
            ++c2;
    }
    int result = 1;
    if (c1 == 0 && c2 == 0)
        result = 0;
    else if (c2 == counted)
        result = 2;
    TreeModelChecks::setValue(group, role, uint(result));
}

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
    return devices != nullptr && devices->m_itemType == 1 && devices->parentItem() == m_root ? devices : nullptr;
}

bool ktTreeModel::setRemotePlayback(ktItemData *item, const QModelIndex &index, const QVariant &value, int role)
{
    const quint16 v = static_cast<quint16>(value.toUInt());
    auto *channel = TreeModelChecks::asChannel(item);
    if (v == 2) {
        if (m_singleChannelPlayback && !m_playbackList.isEmpty()) {
            showRefusal(1391);
            return false;
        }
        if (m_playbackList.size() >= getMaxPlaybackChannels()) {
            showRefusal(285);
            return false;
        }
    }
    item->m_checkRemotePlayback = v;
    if (channel != nullptr) {
        if (v == 2) {
            if (!m_playbackList.contains(channel))
                m_playbackList.append(channel);
        } else {
            m_playbackList.removeAll(channel);
        }
    }
    emit dataChanged(index, index);
    if (role == RemotePlaybackCheckRole)
        emit SendCkBoxChangeToPB(channel);
    return true;
}

bool ktTreeModel::setLocalPlayback(ktItemData *item, const QModelIndex &index, const QVariant &value)
{
    const int v = value.toInt();
    auto *channel = TreeModelChecks::asChannel(item);
    if (v == 2) {
        if (m_localPlaybackList.size() >= getMaxPlaybackChannels()) {
            showRefusal(285);
            return false;
        }
        if (channel != nullptr && !m_localPlaybackList.contains(channel))
            m_localPlaybackList.append(channel);
        emit localPbMonthSearchReq(channel, true);
    } else {
        m_localPlaybackList.removeAll(channel);
        emit localPbMonthSearchReq(channel, false);
    }
    item->m_checkLocalPlayback = static_cast<quint16>(v);
    emit dataChanged(index, index);
    return true;
}

bool ktTreeModel::setOneDevicePlayback(ktItemData *item, const QVariant &value, int role)
{
    ktChannelData *channel = TreeModelChecks::asChannel(item);
    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    if (device == nullptr)
        return false;
    TreeModelChecks::setValue(item, role, role == PicturePlaybackCheckRole ? value.toUInt() : uint(value.toInt()));
    for (ktChannelData *other : qAsConst(m_channelMap)) {
        if (other->device() != device)
            TreeModelChecks::setValue(other, role, 0);
    }
    if (role == PicturePlaybackCheckRole)
        emit UpdataImagePlayView();
    else
        emit UpdataTagPlayView();
    return true;
}

bool ktTreeModel::setOneDeviceAnalysis(ktItemData *item, const QVariant &value, int role)
{
    if (item->m_itemType == 1)
        return true;
    DeviceIteminfo *selected = nullptr;
    if (item->m_itemType == 3) {
        auto *group = static_cast<ktGroupData *>(item);
        if (group->m_state == 1)
            return true;
        TreeModelChecks::setValue(item, role, value.toUInt());
        ktChannelData *first = nullptr;
        for (ktItemData *child : item->children()) {
            if ((first = TreeModelChecks::asChannel(child)) != nullptr)
                break;
        }
        // A group without channels selects no device and spreads nothing.
        if (first != nullptr) {
            for (ktChannelData *other : qAsConst(m_channelMap)) {
                if (other->m_groupId != item->m_id)
                    TreeModelChecks::setValue(other, role, 0);
            }
            selected = first->device();
            const uint childValue = TreeModelChecks::value(item, role) == 2 ? 2 : 0;
            for (ktItemData *child : item->children()) {
                if (!TreeModelChecks::isChannel(child))
                    continue;
                TreeModelChecks::setValue(child, role, childValue);
                notifyIndex(child);
            }
        }
    } else if (ktChannelData *channel = TreeModelChecks::asChannel(item)) {
        auto *parentGroup = TreeModelChecks::asGroup(channel->parentItem());
        if (parentGroup != nullptr && parentGroup->m_state == 1)
            return true;
        selected = channel->device();
        TreeModelChecks::setValue(item, role, value.toUInt());
        for (ktChannelData *other : qAsConst(m_channelMap)) {
            if (other->m_deviceId != channel->m_deviceId)
                TreeModelChecks::setValue(other, role, 0);
        }
        recomputeUp(item, role, true, nullptr);
    } else {
        TreeModelChecks::setValue(item, role, value.toUInt());
    }
    for (ktGroupData *group : qAsConst(m_groupMap)) {
        if (group->childCount() == 0)
            continue;
        recomputeGroup(group, role);
        notifyIndex(group);
    }
    if (TreeModelChecks::value(item, role) == 0)
        selected = nullptr;
    QList<ktChannelData *> *list = role == FaceStatisticsCheckRole ? &m_faceStatisticsList
        : role == AttendanceCheckRole                              ? &m_attendanceList
                                                                   : &m_repeatVisitorsList;
    list->clear();
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        if (TreeModelChecks::value(channel, role) != 0)
            list->append(channel);
    }
    if (role == FaceStatisticsCheckRole)
        emit UpdataFaceStatistics(selected);
    else if (role == AttendanceCheckRole)
        emit UpdataAttendance(selected);
    else
        emit UpdataRepeatVisitors(selected);
    return true;
}

bool ktTreeModel::setDeviceLimited(ktItemData *item, const QModelIndex &index, const QVariant &value, int role)
{
    if (item->m_itemType == 1)
        return true;
    auto *group = TreeModelChecks::asGroup(item);
    if (group != nullptr && group->m_state == 1)
        return true;
    auto *parentGroup = TreeModelChecks::asGroup(item->parentItem());
    if (parentGroup != nullptr && parentGroup->m_state == 1)
        return true;
    const int v = value.toInt();
    int others = 0;
    for (ktGroupData *g : qAsConst(m_groupMap)) {
        if (g == item)
            continue;
        const int gv = TreeModelChecks::value(g, role);
        if (gv == 1 || gv == 2) {
            if (++others == 3)
                break;
        }
    }
    QList<ktChannelData *> &list = role == FaceDeviceCheckRole ? m_faceDeviceList : m_humanVehicleList;
    if (item->m_itemType == 3 && v == 2) {
        if (others == 3) {
            showRefusal(750);
            return false;
        }
        for (ktItemData *child : item->children()) {
            if (child->m_itemType == 3) {
                showRefusal(751);
                return false;
            }
        }
    }
    if (ktChannelData *channel = TreeModelChecks::asChannel(item)) {
        if (v == 2) {
            QSet<qulonglong> devices;
            for (ktChannelData *listed : qAsConst(list))
                devices.insert(listed->m_deviceId);
            if (devices.size() >= 3 && !devices.contains(channel->m_deviceId)) {
                showRefusal(752);
                return false;
            }
            if (!list.contains(channel))
                list.append(channel);
        } else {
            list.removeAll(channel);
        }
    }
    TreeModelChecks::setValue(item, role, uint(v));
    emit dataChanged(index, index);
    if (item->m_itemType != 4 && item->childCount() > 0) {
        ktChannelData *first = nullptr;
        for (ktItemData *child : item->children()) {
            if ((first = TreeModelChecks::asChannel(child)) != nullptr)
                break;
        }
        // A group without channels has nothing to spread.
        if (first != nullptr) {
            for (ktItemData *child : item->children()) {
                ktChannelData *channel = TreeModelChecks::asChannel(child);
                if (channel == nullptr || channel->m_deviceId != first->m_deviceId)
                    continue;
                if (v == 2) {
                    TreeModelChecks::setValue(channel, role, 2);
                    if (!list.contains(channel))
                        list.append(channel);
                } else {
                    TreeModelChecks::setValue(channel, role, 0);
                    list.removeAll(channel);
                }
                notifyIndex(channel);
            }
        }
    } else if (item->m_itemType == 4 && parentGroup != nullptr) {
        int all2 = 0;
        for (ktItemData *child : parentGroup->children()) {
            if (TreeModelChecks::value(child, role) == 2)
                ++all2;
        }
        const int result = all2 == 0 ? 0 : all2 == parentGroup->childCount() ? 2 : 1;
        TreeModelChecks::setValue(parentGroup, role, uint(result));
        notifyIndex(parentGroup);
    }
    if (role == FaceDeviceCheckRole)
        emit createFaceDevBtnReq(true);
    else
        emit createHVObjDevBtnReq(false);
    return true;
}

bool ktTreeModel::setLogPage(ktItemData *item, const QModelIndex &index, const QVariant &value)
{
    if (item->m_itemType == 1)
        return true;
    const int v = value.toInt();
    item->m_checkLogPage = quint32(v);
    emit dataChanged(index, index);
    auto follow = [this, v](ktChannelData *channel) {
        if (v == 2) {
            if (!m_logPageList.contains(channel))
                m_logPageList.append(channel);
        } else {
            m_logPageList.removeAll(channel);
        }
    };
    if (item->childCount() > 0) {
        std::function<void(ktItemData *)> walk = [&](ktItemData *node) {
            for (ktItemData *child : node->children()) {
                if (ktChannelData *channel = TreeModelChecks::asChannel(child)) {
                    channel->m_checkLogPage = quint32(v);
                    follow(channel);
                    notifyIndex(channel);
                } else if (child->m_itemType == 3) {
                    child->m_checkLogPage = quint32(v);
                    notifyIndex(child);
                    walk(child);
                }
            }
        };
        walk(item);
        recomputeUp(item, LogPageCheckRole, true, deviceRoot());
    } else if (ktChannelData *channel = TreeModelChecks::asChannel(item)) {
        recomputeUp(item, LogPageCheckRole, true, deviceRoot());
        follow(channel);
    }
    return true;
}

// ---- selection operations ---------------------------------------------------

void ktTreeModel::pictureChannels(QList<ktChannelData *> &out) const
{
    for (ktChannelData *channel : m_channelMap) {
        if (channel->m_checkPicturePlayback == 2)
            out.append(channel);
    }
}

DeviceIteminfo *ktTreeModel::firstCheckedPictureDevice() const
{
    for (ktChannelData *channel : m_channelMap) {
        if (channel->m_checkPicturePlayback == 2)
            return channel->device();
    }
    return nullptr;
}

DeviceIteminfo *ktTreeModel::firstCheckedTagDevice() const
{
    for (ktChannelData *channel : m_channelMap) {
        if (channel->m_checkTagPlayback == 2)
            return channel->device();
    }
    return nullptr;
}

void ktTreeModel::tagChannelNumbers(QList<int> &out) const
{
    for (ktChannelData *channel : m_channelMap) {
        if (channel->m_checkTagPlayback == 2)
            out.append(static_cast<int>(channel->m_channelNo));
    }
}

QList<ktChannelData *> ktTreeModel::tagChannels() const
{
    QList<ktChannelData *> channels;
    for (ktChannelData *channel : m_channelMap) {
        if (channel->m_checkTagPlayback == 2)
            channels.append(channel);
    }
    return channels;
}

void ktTreeModel::clearPlaybackChecks()
{
    for (ktChannelData *channel : qAsConst(m_playbackList))
        channel->m_checkRemotePlayback = 0;
    m_playbackList.clear();
}

void ktTreeModel::clearLocalPlaybackTicks()
{
    const QList<ktChannelData *> ticked = m_localPlaybackList;
    m_localPlaybackList.clear();
    for (ktChannelData *channel : ticked) {
        channel->m_checkLocalPlayback = 0;
        notifyItemChanged(channel);
    }
}

void ktTreeModel::clearPicturePlaybackChecks()
{
    for (ktChannelData *channel : qAsConst(m_channelMap))
        channel->m_checkPicturePlayback = 0;
}

void ktTreeModel::clearTagPlaybackChecks()
{
    for (ktChannelData *channel : qAsConst(m_channelMap))
        channel->m_checkTagPlayback = 0;
}

void ktTreeModel::clearFaceAnalysisChecks()
{
    for (ktChannelData *channel : qAsConst(m_faceStatisticsList)) {
        channel->m_checkFaceStatistics = 0;
        recomputeUp(channel, FaceStatisticsCheckRole, true, nullptr);
    }
    m_faceStatisticsList.clear();
}

void ktTreeModel::clearRepeatVisitorChecks()
{
    for (ktChannelData *channel : qAsConst(m_repeatVisitorsList)) {
        channel->m_checkRepeatVisitors = 0;
        recomputeUp(channel, RepeatVisitorsCheckRole, true, nullptr);
    }
    m_repeatVisitorsList.clear();
}

void ktTreeModel::clearLogPageChecks()
{
    for (ktChannelData *channel : qAsConst(m_logPageList)) {
        channel->m_checkLogPage = 0;
        notifyIndex(channel);
        recomputeUp(channel, LogPageCheckRole, true, deviceRoot());
    }
    m_logPageList.clear();
}

void ktTreeModel::clearHeatMapCheck(ktChannelData *channel)
{
    if (channel == nullptr)
        return;
    channel->m_checkHeatMap = 0;
    notifyIndex(channel);
}

void ktTreeModel::clearCrossLineCheck(ktChannelData *channel)
{
    if (channel == nullptr)
        return;
    channel->m_checkCrossLine = 0;
    notifyIndex(channel);
}

void ktTreeModel::removeDeviceFromRepeatVisitorChannels(qulonglong deviceId)
{
    m_repeatVisitorsList.erase(std::remove_if(m_repeatVisitorsList.begin(), m_repeatVisitorsList.end(),
                                              [deviceId](ktChannelData *c) { return c->m_deviceId == deviceId; }),
                               m_repeatVisitorsList.end());
}

void ktTreeModel::clearFaceDeviceChecks(bool faceRole)
{
    clearFaceDeviceChecksUnder(deviceRoot(), faceRole);
}

void ktTreeModel::clearFaceDeviceChecksUnder(ktItemData *item, bool faceRole)
{
    if (item == nullptr)
        return;
    const int role = faceRole ? FaceDeviceCheckRole : HumanVehicleCheckRole;
    QList<ktChannelData *> &list = faceRole ? m_faceDeviceList : m_humanVehicleList;
    TreeModelChecks::setValue(item, role, 0);
    for (ktItemData *child : item->children()) {
        if (ktChannelData *channel = TreeModelChecks::asChannel(child)) {
            TreeModelChecks::setValue(channel, role, 0);
            list.removeAll(channel);
        } else {
            clearFaceDeviceChecksUnder(child, faceRole);
        }
    }
}

void ktTreeModel::clearAlarmConfigChecks()
{
    if (ktGroupData *devices = deviceRoot()) {
        devices->m_checkAlarmConfig = 0;
        spreadDown(devices, AlarmConfigCheckRole, false);
    }
}

void ktTreeModel::checkAllChannelsForAccount()
{
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        channel->m_checkAccountRights = 2;
        setData(indexForItem(channel), 2, AccountRightCheckRole);
    }
}

namespace TreeModelStrategies {

// A channel's strategy id as the editor and the schedule rows name it.
qulonglong widened(int strategyId)
{
    return qulonglong(qlonglong(strategyId));
}

// The recorder's worker reads a listed channel's strategy id and flags under
// the lock of local recording; the tree writes them under it too.
void writeRecordState(ktChannelData *channel, int strategyId, bool switchedOn)
{
    auto write = [channel, strategyId, switchedOn] {
        channel->m_recordStrategyId = strategyId;
        channel->m_localRecordFlag = switchedOn;
    };
    if (ktTreeModelServices *services = ktTreeModelServices::services())
        services->underRecordLock(write);
    else
        write();
}

} // namespace TreeModelStrategies

void ktTreeModel::showStrategyChannels(qulonglong strategyId)
{
    if (ktGroupData *devices = deviceRoot()) {
        devices->m_checkRecordStrategy = 0;
        spreadDown(devices, RecordStrategyCheckRole, false);
    }
    m_currentStrategyId = qlonglong(strategyId);
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        if (TreeModelStrategies::widened(channel->m_recordStrategyId) == strategyId)
            setData(indexForItem(channel), 2, RecordStrategyCheckRole);
    }
}

void ktTreeModel::assignStrategyToChecked(QList<qulonglong> &changed, QMap<qulonglong, ktChannelData *> &channels)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    const int current = int(m_currentStrategyId);
    for (ktChannelData *channel : qAsConst(m_channelMap)) {
        if (channel->m_checkRecordStrategy == 2) {
            if (channel->m_recordStrategyId != -1)
                changed.append(channel->m_id);
            channels.insert(channel->m_id, channel);
            if (services != nullptr && canRecord(channel))
                services->addRecordChannel(channel, 10);
            TreeModelStrategies::writeRecordState(channel, current, true);
        } else if (channel->m_recordStrategyId == current && current != -1) {
            changed.append(channel->m_id);
            TreeModelStrategies::writeRecordState(channel, -1, false);
            if (services != nullptr)
                services->removeRecordChannel(channel);
        }
    }
}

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
        if (channel->m_recordStrategyId != -1 && canRecord(channel))
            services->addRecordChannel(channel, 10);
        else
            services->removeRecordChannel(channel);
    }
}

void ktTreeModel::applySchedules(const QList<KTLocalRecordPlan *> &rows)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    for (const KTLocalRecordPlan *row : rows) {
        if (row == nullptr)
            continue;
        ktChannelData *channel = findChannel(row->ChannelID);
        if (channel == nullptr)
            continue;
        const bool allowed = canRecord(channel);
        auto apply = [channel, row, allowed] {
            channel->m_recordStrategyId = int(quint32(quint64(row->StrategyID)));
            channel->m_localRecordState = row->IsChecked && allowed ? 2 : 0;
            channel->m_localRecordFlag = row->IsStart && allowed;
        };
        if (services != nullptr)
            services->underRecordLock(apply);
        else
            apply();
    }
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
        auto apply = [channel, row] {
            if (row->StrategyID == -1)
                channel->m_recordStrategyId = 1000;
            channel->m_localRecordState = row->IsChecked ? 2 : 0;
        };
        if (services != nullptr)
            services->underRecordLock(apply);
        else
            apply();
    }
}

void ktTreeModel::removePlaybackChannel(qulonglong deviceId, int channelNo)
{
    for (int i = m_playbackList.size() - 1; i >= 0; --i) {
        ktChannelData *channel = m_playbackList.at(i);
        if (channel->m_deviceId != deviceId)
            continue;
        if (channelNo != -1 && channel->m_channelNo != qulonglong(channelNo))
            continue;
        channel->m_checkRemotePlayback = 0;
        m_playbackList.removeAt(i);
        notifyIndex(channel);
    }
}

// ---- loading ----------------------------------------------------------------

void ktTreeModel::loadFromDatabase(QObject *receiver)
{
    // The worker fills maps of their own; the live maps stay the GUI thread's
    // until the completion events hand the nodes over.
    m_loadedGroups.clear();
    m_loadedChannels.clear();
    qDeleteAll(m_childrenHash);
    m_childrenHash.clear();
    ktgroupTable groups(nullptr);
    groups.loadGroups(&m_loadedGroups, receiver);
    ktgroupChTable channels(nullptr);
    channels.loadChannels(&m_loadedChannels, receiver);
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
    if (groups == &m_loadedGroups) {
        m_groupMap = m_loadedGroups;
        m_loadedGroups.clear();
    }
}

void ktTreeModel::recreateChannels()
{
    const QMap<qulonglong, ktChannelData *> loaded = m_loadedChannels;
    m_loadedChannels.clear();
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

void ktTreeModel::attachGroups(QMap<qulonglong, ktGroupData *> &groups, bool importMode)
{
    ktTreeModelServices *services = ktTreeModelServices::services();
    QList<qulonglong> keys = groups.keys();
    keys.removeAll(1);
    const QMap<qulonglong, ktGroupData *> given = groups;
    for (qulonglong key : qAsConst(keys)) {
        ktGroupData *group = given.value(key, nullptr);
        if (group == nullptr)
            continue;
        // Device groups keep their state until their device reports.
        if (services == nullptr || services->findDeviceByRecord(key) == nullptr)
            group->m_state = 0;
        m_groupMap.insert(key, group);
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
    qDeleteAll(m_childrenHash);
    m_childrenHash.clear();
}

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
    if (insertRecord) {
        ktgroupTable table(nullptr);
        if (!table.insertGroup(group) || group->m_id == 0)
            return false;
    }
    m_groupMap.insert(group->m_id, group);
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

void ktTreeModel::setChildrenOf(const QList<ktItemData *> &items, ktItemData *parent)
{
    if (parent == nullptr)
        parent = m_root;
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
    return table.updateChannel(channel) == 1;
}

bool ktTreeModel::saveGroupRecord(ktGroupData *group)
{
    if (group == nullptr)
        return false;
    ktgroupTable table(nullptr);
    const bool saved = table.updateGroup(group) == 1;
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

bool ktTreeModel::hasChannelsInUse(ktItemData *item)
{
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
    // The device view's channel rows; none exist until the channel-add dialog
    // builds the view.
    if (device == nullptr)
        return;
    for (ktChannelData *row : qAsConst(m_deviceViewChannels)) {
        if (row->m_deviceId != device->ID)
            continue;
        if (channelNo != -1 && row->m_channelNo != qulonglong(channelNo))
            continue;
        const int number = static_cast<int>(row->m_channelNo);
        const int flag = device->m_ParamWrap != nullptr ? device->m_ParamWrap->channelStatusFlag(number) : -1;
        int offline = device->m_ConnState;
        if (useConnectState) {
            const int status = device->channelConnectStatus(number);
            offline = status == 2 || status == 3 ? 0 : 2;
        }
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
        showRefusal(753);
    }
    endRemoveRows();
}

void ktTreeModel::removeFromPageLists(ktChannelData *channel)
{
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
    if (m_channelMap.value(id) == channel)
        m_channelMap.remove(id);
    if (channel->parentItem() != nullptr)
        removeItem(channel, true);
    else
        delete channel;
}

void ktTreeModel::deleteChannel(qulonglong id)
{
    emit deleteItemForhotSpotDeleted(0, int(id));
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
        if (ktChannelData *channel = findChannel(id))
            releaseChannel(channel);
    }
}

void ktTreeModel::releaseChannel(ktChannelData *channel)
{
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
    std::function<void(ktItemData *)> forget = [&](ktItemData *node) {
        for (ktItemData *child : node->children()) {
            if (ktChannelData *channel = TreeModelChecks::asChannel(child)) {
                if (services != nullptr)
                    services->removeRecordChannel(channel);
                removeFromPageLists(channel);
                ktDevTableModel::instance()->removeChannel(channel);
                m_deviceViewChannels.removeAll(channel);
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
    for (ktGroupData *group : qAsConst(m_groupMap)) {
        if (group->m_parentId == id && group->m_id != id)
            collectSubGroups(group->m_id);
    }
    m_groupIdSet.insert(id, id);
}

void ktTreeModel::forgetItem(qulonglong deviceId)
{
    for (QList<ktChannelData *> *list :
         {&m_playbackList, &m_faceDeviceList, &m_attendanceList, &m_repeatVisitorsList, &m_faceStatisticsList,
          &m_channelsInUse, &m_localPlaybackList, &m_humanVehicleList, &m_logPageList}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [deviceId](ktChannelData *c) { return c->m_deviceId == deviceId; }),
                    list->end());
    }
}

void ktTreeModel::removeDeviceChannels(qulonglong deviceId, QList<qulonglong> &removedIds,
                                       QList<ktChannelData *> *keptCopies)
{
    // The kept list only grows: models, searches and panes hold its records
    // for as long as the process runs.
    QList<ktChannelData *> &kept = Model_ServiceLocator::deletedChannels();
    ktTreeModelServices *services = ktTreeModelServices::services();
    const QList<ktChannelData *> channels = channelsOfDevice(deviceId);
    for (ktChannelData *channel : channels) {
        auto *copy = new ktChannelData(nullptr);
        copy->m_id = channel->m_id;
        copy->m_itemName = channel->m_itemName;
        copy->m_deviceId = channel->m_deviceId;
        copy->m_channelNo = channel->m_channelNo;
        copy->m_streamType = channel->m_streamType;
        copy->m_domeFlag = channel->m_domeFlag;
        copy->m_deviceName = channel->deviceName();
        if (copy->m_deviceName.isEmpty())
            copy->m_deviceName = channel->m_deviceName;
        if (ktGroupData *group = findGroup(channel->m_groupId)) {
            copy->m_groupName = group->name();
            copy->m_groupId = group->m_id;
            copy->m_keptGroupId = group->m_id;
        }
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
    showStrategyChannels(qulonglong(m_currentStrategyId));
}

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
    const QList<ktChannelData *> rows = m_deviceViewChannels;
    for (ktChannelData *row : rows) {
        if (row->m_deviceId != deviceId)
            continue;
        m_deviceViewChannels.removeAll(row);
        removeItem(row, true);
    }
    if (ktGroupData *deviceRow = m_deviceViewDevices.take(deviceId))
        removeItem(deviceRow, true);
}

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
    to->insertChild(item, from == to && row > at ? row - 1 : row);
    endMoveRows();
}

bool ktTreeModel::saveNewParent(ktItemData *item, qulonglong parentId)
{
    if (auto *group = TreeModelChecks::asGroup(item); group != nullptr && item->m_itemType == 3) {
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
    moveSaved(item, to, static_cast<ktChannelData *>(channel)->m_groupId, row);
}

void ktTreeModel::moveSaved(ktItemData *item, ktItemData *to, qulonglong parentId, int row)
{
    if (saveNewParent(item, parentId))
        moveNode(item, to, row);
}

bool ktTreeModel::dragNodes(const QModelIndex &source, const QModelIndex &target, ktItemData **moved,
                            ktItemData **onto) const
{
    *moved = itemFromIndex(source);
    *onto = itemFromIndex(target);
    if (*moved == nullptr || *onto == nullptr || (*moved)->parentItem() == nullptr
        || (*onto)->parentItem() == nullptr)
        return false;
    // A node dropped into its own subtree would hang below itself: every walk
    // of the tree would loop.
    return !TreeModelChecks::isWithin(*onto, *moved);
}

void ktTreeModel::dragInModRes(const QModelIndex &source, const QModelIndex &target)
{
    ktItemData *moved = nullptr;
    ktItemData *onto = nullptr;
    if (!dragNodes(source, target, &moved, &onto))
        return;
    if (moved->m_itemType != 3 && moved->m_itemType != 4)
        return;
    if (TreeModelChecks::isChannel(onto)) {
        placeAfter(moved, onto);
        return;
    }
    if (!TreeModelChecks::isGroupTarget(onto))
        return;
    const bool sameParent = moved->parentItem() == onto;
    if (sameParent && moved->row() == 0)
        return;
    const int row = onto->insertRowFor(moved);
    if (sameParent && TreeModelChecks::isNoOpMove(moved->row(), row))
        return;
    moveSaved(moved, onto, onto->m_id, row);
}

void ktTreeModel::dragItemRes(const QModelIndex &source, const QModelIndex &target)
{
    ktItemData *moved = nullptr;
    ktItemData *onto = nullptr;
    if (!dragNodes(source, target, &moved, &onto))
        return;
    if (moved->m_itemType == 3) {
        // A group is never placed among channels here.
        if (!TreeModelChecks::isGroupTarget(onto))
            return;
        const int row = onto->insertRowFor(moved);
        if (moved->parentItem() == onto && TreeModelChecks::isNoOpMove(moved->row(), row))
            return;
        moveSaved(moved, onto, onto->m_id, row);
        return;
    }
    if (moved->m_itemType != 4)
        return;
    if (TreeModelChecks::isChannel(onto)) {
        placeAfter(moved, onto);
        return;
    }
    if (!TreeModelChecks::isGroupTarget(onto))
        return;
    // Dropped on a group, the channel becomes its first child.
    if (moved->parentItem() == onto && moved->row() == 0)
        return;
    moveSaved(moved, onto, onto->m_id, 0);
}

void ktTreeModel::insertUnderRoot(ktItemData *item)
{
    // Before the first row of its kind with a greater name, else after the
    // last of its kind; the first of its kind goes last.
    int row = -1;
    int afterKind = -1;
    for (int i = 0; i < m_root->childCount(); ++i) {
        const ktItemData *child = m_root->childAt(i);
        if (child->m_itemType != item->m_itemType)
            continue;
        if (item->name() < child->name()) {
            row = i;
            break;
        }
        afterKind = i + 1;
    }
    if (row < 0)
        row = afterKind >= 0 ? afterKind : m_root->childCount();
    beginInsertRows(QModelIndex(), row, row);
    m_root->insertChild(item, row);
    endInsertRows();
}

void ktTreeModel::buildDeviceView()
{
    const QList<DeviceIteminfo *> devices = TreeModelRows::configuredDevicesById();
    for (DeviceIteminfo *device : devices) {
        if (device == nullptr || m_deviceViewDevices.contains(device->ID))
            continue;
        ktGroupData *deviceRow = TreeModelRows::newDeviceRow(device, 8);
        m_deviceViewDevices.insert(device->ID, deviceRow);
        insertUnderRoot(deviceRow);

        // The count comes from the database or the device: no more rows than
        // a device can have channel records.
        const int count = qBound(0, device->ChannelNum, int(KTDevParamWrap::maxChannelRecords));
        QList<ktItemData *> rows;
        for (int number = 0; number < count; ++number) {
            auto *row = new ktChannelData(nullptr);
            row->m_deviceId = device->ID;
            row->m_channelNo = qulonglong(number);
            row->m_streamType = 1;
            row->setName(getChannelDefaultName(row, device));
            row->m_deviceName = device->Name;
            row->setItemType(7);
            QList<ktChannelData *> same;
            findChannelsOfDevice(device->ID, same, number);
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
        if (device == nullptr || device->m_ParamWrap == nullptr || !device->m_ParamWrap->supportFaceConfigEx())
            continue;
        if (m_faceDevices.contains(device->ID))
            continue;
        ktGroupData *deviceRow = TreeModelRows::newDeviceRow(device, 6);
        deviceRow->m_faceCapable = true;
        deviceRow->m_state = device->m_ConnState;
        m_faceDevices.insert(device->ID, deviceRow);
        insertUnderRoot(deviceRow);

        QList<ktItemData *> rows;
        auto *snapped = new ktChannelData(nullptr);
        snapped->m_deviceId = device->ID;
        snapped->m_channelNo = 0;
        snapped->m_online = true;
        snapped->m_snappedFacesRow = true;
        // A fixed English text of the system, as the devices name the row.
        snapped->setName(QStringLiteral("Snapped faces"));
        snapped->setItemType(5);
        rows.append(snapped);
        for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            const QJsonValue id = it.value().value(QStringLiteral("Id"));
            const int number = id.isString() ? id.toString().toInt() : id.toInt();
            auto *row = new ktChannelData(nullptr);
            row->m_deviceId = device->ID;
            row->setName(name);
            row->m_channelNo = qulonglong(qMax(0, number));
            row->m_online = true;
            row->setItemType(5);
            rows.append(row);
        }
        for (ktItemData *row : qAsConst(rows))
            m_faceRows.append(static_cast<ktChannelData *>(row));
        setChildrenOf(rows, deviceRow);
    }
}

void ktTreeModel::removeFacePictureItems()
{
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
        removeItem(deviceRow, false);
        // A row its parent did not let go of is still shown: it stays alive
        // and known, and goes with the next removal or with the tree.
        if (deviceRow->parentItem() != nullptr) {
            kept.insert(it.key(), deviceRow);
            continue;
        }
        delete deviceRow;
    }
    m_faceDevices = kept;
}
