// The check boxes of the pages that show the tree: what a tick of each page
// does to the tree and to the page's channel list, and the lists' queries.
#include "model/kttreemodel.h"

#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/treemodelchecks.h"
#include "storage/localconfig.h"

#include <QSet>

#include <algorithm>

bool ktTreeModel::setRemotePlayback(ktItemData *item, const QModelIndex &index, const QVariant &value, int role)
{
    const quint16 v = static_cast<quint16>(value.toUInt());
    auto *channel = TreeModelChecks::asChannel(item);
    if (v == 2) {
        if (const int refusal = TreeModelChecks::playbackRefusal(m_singleChannelPlayback, m_playbackList.size(),
                                                                 getMaxPlaybackChannels())) {
            showRefusal(refusal);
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
        if (const int refusal =
                TreeModelChecks::playbackRefusal(false, m_localPlaybackList.size(), getMaxPlaybackChannels())) {
            showRefusal(refusal);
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
    TreeModelChecks::uncheckOthers(m_channelMap, role,
                                   [device](const ktChannelData *other) { return other->device() == device; });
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
        // A group without channels selects no device and spreads nothing.
        if (ktChannelData *first = TreeModelChecks::firstChannelChild(item)) {
            const qulonglong groupId = item->m_id;
            TreeModelChecks::uncheckOthers(
                m_channelMap, role, [groupId](const ktChannelData *other) { return other->m_groupId == groupId; });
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
        const qulonglong deviceId = channel->m_deviceId;
        TreeModelChecks::uncheckOthers(
            m_channelMap, role, [deviceId](const ktChannelData *other) { return other->m_deviceId == deviceId; });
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
    *list = TreeModelChecks::anyChecked(m_channelMap, role);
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
    QList<ktChannelData *> &list = role == FaceDeviceCheckRole ? m_faceDeviceList : m_humanVehicleList;
    if (item->m_itemType == 3 && v == 2) {
        int others = 0;
        for (ktGroupData *g : qAsConst(m_groupMap)) {
            const int gv = TreeModelChecks::value(g, role);
            if (g != item && (gv == 1 || gv == 2))
                ++others;
        }
        const bool hasSubgroups = std::any_of(item->children().cbegin(), item->children().cend(),
                                              [](const ktItemData *child) { return child->m_itemType == 3; });
        if (const int refusal = TreeModelChecks::deviceGroupRefusal(others, hasSubgroups)) {
            showRefusal(refusal);
            return false;
        }
    }
    if (ktChannelData *channel = TreeModelChecks::asChannel(item)) {
        if (v == 2) {
            QSet<qulonglong> devices;
            for (ktChannelData *listed : qAsConst(list))
                devices.insert(listed->m_deviceId);
            if (const int refusal = TreeModelChecks::deviceChannelRefusal(devices, channel->m_deviceId)) {
                showRefusal(refusal);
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
        // A group without channels has nothing to spread.
        if (ktChannelData *first = TreeModelChecks::firstChannelChild(item)) {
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
        const int full = int(std::count_if(parentGroup->children().cbegin(), parentGroup->children().cend(),
                                           [role](const ktItemData *child) {
                                               return TreeModelChecks::value(child, role) == 2;
                                           }));
        const int result = TreeModelChecks::groupState(0, full, parentGroup->childCount());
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
        TreeModelChecks::spreadDown(item, LogPageCheckRole, [&](ktItemData *node, bool) {
            if (ktChannelData *channel = TreeModelChecks::asChannel(node))
                follow(channel);
            notifyIndex(node);
        });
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
    out.append(TreeModelChecks::fullyChecked(m_channelMap, PicturePlaybackCheckRole));
}

DeviceIteminfo *ktTreeModel::firstCheckedPictureDevice() const
{
    const QList<ktChannelData *> checked = TreeModelChecks::fullyChecked(m_channelMap, PicturePlaybackCheckRole);
    return checked.isEmpty() ? nullptr : checked.first()->device();
}

DeviceIteminfo *ktTreeModel::firstCheckedTagDevice() const
{
    const QList<ktChannelData *> checked = tagChannels();
    return checked.isEmpty() ? nullptr : checked.first()->device();
}

void ktTreeModel::tagChannelNumbers(QList<int> &out) const
{
    for (ktChannelData *channel : tagChannels())
        out.append(static_cast<int>(channel->m_channelNo));
}

QList<ktChannelData *> ktTreeModel::tagChannels() const
{
    return TreeModelChecks::fullyChecked(m_channelMap, TagPlaybackCheckRole);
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
