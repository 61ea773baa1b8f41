#include "model/treemodelchecks.h"

#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"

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

ktChannelData *firstChannelChild(ktItemData *item)
{
    for (ktItemData *child : item->children()) {
        if (ktChannelData *channel = asChannel(child))
            return channel;
    }
    return nullptr;
}

bool isWithin(const ktItemData *node, const ktItemData *top)
{
    for (const ktItemData *up = node; up != nullptr; up = up->parentItem()) {
        if (up == top)
            return true;
    }
    return false;
}

bool showsCheckBox(int role, int itemType)
{
    switch (role) {
    case ktTreeModel::RemotePlaybackCheckRole:
    case ktTreeModel::LocalPlaybackCheckRole:
    case ktTreeModel::PicturePlaybackCheckRole:
    case ktTreeModel::HeatMapCheckRole:
    case ktTreeModel::CrossLineCheckRole:
    case ktTreeModel::TagPlaybackCheckRole:
        // The channel rows of the device view carry the channel-add dialog's
        // tick in the remote playback check.
        return itemType == 4 || (role == ktTreeModel::RemotePlaybackCheckRole && itemType == 7);
    case ktTreeModel::FaceDeviceCheckRole:
    case ktTreeModel::AccountRightCheckRole:
    case ktTreeModel::HumanVehicleCheckRole:
    case ktTreeModel::LogPageCheckRole:
    case ktTreeModel::AttendanceCheckRole:
    case ktTreeModel::RepeatVisitorsCheckRole:
    case ktTreeModel::FaceStatisticsCheckRole:
        // Not on the device root.
        return itemType != 1;
    default:
        return true;
    }
}

int groupState(int partial, int full, int counted)
{
    if (partial == 0 && full == 0)
        return 0;
    return full == counted ? 2 : 1;
}

void spreadDown(ktItemData *item, int role, const std::function<void(ktItemData *, bool)> &visited)
{
    const int v = value(item, role);
    for (ktItemData *child : item->children()) {
        if (child->m_itemType != 4 && child->m_itemType != 3)
            continue;
        const bool changed = value(child, role) != v;
        setValue(child, role, uint(v));
        if (visited)
            visited(child, changed);
        if (child->m_itemType == 3)
            spreadDown(child, role, visited);
    }
}

QList<ktChannelData *> fullyChecked(const QMap<qulonglong, ktChannelData *> &channels, int role)
{
    QList<ktChannelData *> result;
    for (ktChannelData *channel : channels) {
        if (value(channel, role) == 2)
            result.append(channel);
    }
    return result;
}

QList<ktChannelData *> anyChecked(const QMap<qulonglong, ktChannelData *> &channels, int role)
{
    QList<ktChannelData *> result;
    for (ktChannelData *channel : channels) {
        if (value(channel, role) != 0)
            result.append(channel);
    }
    return result;
}

void uncheckOthers(const QMap<qulonglong, ktChannelData *> &channels, int role,
                   const std::function<bool(const ktChannelData *)> &keep)
{
    for (ktChannelData *channel : channels) {
        if (!keep(channel))
            setValue(channel, role, 0);
    }
}

void recomputeGroup(ktItemData *group, int role, const std::function<bool(ktChannelData *)> &mayRecord)
{
    int counted = 0;
    int partial = 0;
    int full = 0;
    const bool recordVariant =
        role == ktTreeModel::RecordStrategyCheckRole || role == ktTreeModel::CustomGroupAlarmCheckRole;
    for (ktItemData *child : group->children()) {
        const int v = value(child, role);
        if (v == 1)
            ++partial;
        if (recordVariant) {
            ktChannelData *channel = asChannel(child);
            if (channel != nullptr && mayRecord && !mayRecord(channel))
                continue;
        }
        ++counted;
        if (v == 2)
            ++full;
    }
    setValue(group, role, uint(groupState(partial, full, counted)));
}

int playbackRefusal(bool singleChannel, int listed, int maxChannels)
{
    if (singleChannel && listed > 0)
        return 1391;
    if (listed >= maxChannels)
        return 285;
    return 0;
}

int deviceGroupRefusal(int otherCheckedGroups, bool hasSubgroups)
{
    if (otherCheckedGroups >= maxCheckedDevices)
        return 750;
    return hasSubgroups ? 751 : 0;
}

int deviceChannelRefusal(const QSet<qulonglong> &listedDevices, qulonglong deviceId)
{
    if (listedDevices.size() >= maxCheckedDevices && !listedDevices.contains(deviceId))
        return 752;
    return 0;
}

} // namespace TreeModelChecks
