/*
 * Holds the live state of one channel row and answers what a view asks of it: icon, colour,
 * visibility under a filter, device and group. Device reports arrive through syncStatusWithDevice
 * and setSwitchAlarmStatus, live cells report through setPreviewStatus; these write the status
 * fields and emit stateUpdated, and icon() turns the fields into a picture when asked. Device and
 * group are looked up at each call, not kept. In device-login mode the device is the logged-in one
 * and there is no group, so code that needs a group must handle null.
 */
#include "model/ktchanneldata.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicesessionlistener.h"
#include "comm/ktdevparamwrap.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"
#include "model/treelogging.h"
#include "storage/brands.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QRegExp>

namespace ChannelDataDevices {

// Returned by reference: setDeviceLookup assigns through it and device() reads it.
ktChannelData::DeviceLookup &lookup()
{
    static ktChannelData::DeviceLookup registered = nullptr;
    return registered;
}

// The two debug lines of a preview status step: the short one and the long
// one with the local time, the channel and where it was written.
void logStep(const ktChannelData *channel, const char *text, int line)
{
    // Checked first so that the clock is not read and no text is formatted here while tree
    // debugging is off.
    if (!lcTree().isDebugEnabled())
        return;
    qCDebug(lcTree) << "ch: " << channel->m_channelNo << text << line;
    const QDateTime now = QDateTime::currentDateTime();
    qCDebug(lcTree).noquote() << QString::asprintf(
        "%04d-%02d-%02d %02d:%02d:%02d  ch: %llu%s File:%s, Line:%d\n", now.date().year(),
        now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
        now.time().second(), channel->m_channelNo, text, __FILE__, line);
}

} // namespace ChannelDataDevices

ktChannelData::ktChannelData(QObject *parent)
    : ktItemData(parent)
{
    m_itemType = 4;
}

// Role 360 shows the preview status. Roles 367 and 368 replace it with the icon pairs 7/8 and 9/10
// once the channel has a record strategy or is on a map: online with strategy 12, role 367 gives
// icon 7. Any other role shows just online or offline.
QIcon ktChannelData::icon(int role)
{
    if (m_itemType == 5)
        return QIcon();
    const bool dome = m_domeFlag != 0;
    switch (role) {
    case 360:
        m_icon = getChannelStateIcon(m_previewStatus, dome);
        break;
    case 367:
        if (m_recordStrategyId == -1)
            m_icon = getChannelStateIcon(m_previewStatus, dome);
        else
            m_icon = getChannelStateIcon(m_online ? 7 : 8, dome);
        break;
    case 368:
        if (m_onMap)
            m_icon = getChannelStateIcon(m_online ? 9 : 10, dome);
        else
            m_icon = getChannelStateIcon(m_previewStatus, dome);
        break;
    default:
        m_icon = getChannelOnlineIcon(m_online, dome);
        break;
    }
    return m_icon;
}

QIcon ktChannelData::topologyIcon()
{
    return QIcon(skinImagePath(QStringLiteral("Switch/remotechannel")));
}

QColor ktChannelData::textColor()
{
    if (ktGroupData *owner = group())
        return owner->textColor();
    return ktItemData::textColor();
}

bool ktChannelData::compare(const QRegExp &expression, int filterType)
{
    // The rows of the face-picture dialogs hang under their device's row,
    // not under a group: they show in those dialogs' view alone.
    if (m_itemType == 5)
        return filterType == 7;
    ktGroupData *owner = group();
    if (owner == nullptr)
        return false;
    qCDebug(lcTree) << "ktChannelData::compare" << "groupID:" << owner->m_id
                    << "itemType:" << owner->m_itemType << "GroupType:" << owner->m_groupType;
    if (owner->hiddenCustomGroup(filterType))
        return false;
    if (ktGroupData::isHttpsDeviceGroup(owner->m_id))
        return false;
    // From here on the row has a group that may be shown. Types above 12 and types 3, 7 and 9
    // ignore the name, type 2 refuses the row, and the others need a name match, some of them with
    // a further condition.
    if (filterType > 12)
        return true;
    const bool byName = m_itemName.indexOf(expression) != -1;
    switch (filterType) {
    case 2:
        return false;
    case 3:
    case 7:
    case 9:
        return true;
    case 4: {
        ktTreeModelServices *services = ktTreeModelServices::services();
        // Without registered services the remote record check is skipped and the name alone
        // decides.
        return (services == nullptr || services->canRemoteRecord(this)) && byName;
    }
    case 5:
        return owner->m_faceCapable && byName;
    case 6:
        return owner->m_vehicleCapable && byName;
    case 8: {
        qCDebug(lcTree) << "ktChannelData::compare" << "Show REXTYPE_HEATMAP" << "isIPC:" << owner->m_bIsIpc
                        << "m_bIsHttpDev:" << owner->m_bIsHttpDev << "m_itemName.contains(rx)" << byName;
        const bool accepted = !owner->m_bIsIpc && owner->m_bIsHttpDev && byName;
        qCDebug(lcTree) << (accepted ? "Show REXTYPE_HEATMAP" : "hide REXTYPE_HEATMAP");
        return accepted;
    }
    default:
        return byName;
    }
}

DeviceIteminfo *ktChannelData::device() const
{
    if (deviceLoginMode != 0)
        return Model_ServiceLocator::getLoginDevice();
    const DeviceLookup find = ChannelDataDevices::lookup();
    return find != nullptr ? find(m_deviceId) : nullptr;
}

void ktChannelData::setDeviceLookup(DeviceLookup lookup)
{
    ChannelDataDevices::lookup() = lookup;
}

QString ktChannelData::deviceName() const
{
    const DeviceIteminfo *owner = device();
    return owner != nullptr ? owner->Name : QString();
}

ktGroupData *ktChannelData::group() const
{
    if (deviceLoginMode != 0)
        return nullptr;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        return tree->findGroup(m_groupId);
    // A tree model of its own (tests, tools): the group the channel hangs under.
    auto *parentGroup = qobject_cast<ktGroupData *>(m_parentItem);
    // The parent counts only if its id is the channel's group id; a channel hanging under another
    // group has none.
    return parentGroup != nullptr && parentGroup->m_id == m_groupId ? parentGroup : nullptr;
}

void ktChannelData::closeRecordSearches(devBase *connection, int which)
{
    // Without a connection the handles are kept, so a later call can still stop the searches.
    if (connection == nullptr)
        return;
    if (which == 0 || which == 2) {
        if (m_daySearchHandle != nullptr)
            connection->stopRecordSearch(m_daySearchHandle);
        // Forgotten after the stop, so that a second call does not stop the same search twice.
        m_daySearchHandle = nullptr;
    }
    if (which == 1 || which == 2) {
        if (m_monthSearchHandle != nullptr)
            connection->stopRecordSearch(m_monthSearchHandle);
        m_monthSearchHandle = nullptr;
    }
}

// Only the identity is taken over: channel number, stream type and the status fields of this
// object stay as they were.
void ktChannelData::copyFrom(const ktChannelData *source)
{
    if (source == nullptr)
        return;
    m_id = source->m_id;
    m_groupId = source->m_groupId;
    m_deviceId = source->m_deviceId;
    m_itemName = source->m_itemName;
    m_groupName = source->m_groupName;
    m_deviceName = source->m_deviceName;
}

// The new status depends on the old one as well as on state. A playing channel that drops and
// returns goes from 2 to 3 to 1, with videoState(true) on the way down and videoState(false) on
// the way back. An unknown state returns before any signal.
void ktChannelData::syncStatusWithDevice(int state)
{
    using ChannelDataDevices::logStep;
    qCDebug(lcTree) << "syncStatusWithDevice" << "ch: " << m_channelNo << " m_nPreviewStatus: " << m_previewStatus;
    logStep(this, qPrintable(QStringLiteral(" m_nPreviewStatus: %1").arg(m_previewStatus)), __LINE__);
    switch (state) {
    case 0: {
        ktTreeModelServices *services = ktTreeModelServices::services();
        // Status 0 does not tell whether a cell was playing, since a logout or a second offline
        // report leads there from 3. The live cells are asked instead, and a hit then takes the
        // same path as 3 below.
        if (m_previewStatus == 0 && services != nullptr && services->hasLiveCells(this)) {
            m_previewStatus = 3;
            logStep(this, " set to CH_OFFLINE_ON_PLAYING", __LINE__);
        }
        // A channel already playing keeps its status instead of falling back to 1. The break still
        // leads to the signals at the end.
        if (m_previewStatus == 2)
            break;
        if (m_previewStatus == 3 || m_previewStatus == 6) {
            m_previewStatus = 1;
            logStep(this, " set to CH_ONLINE and start stream", __LINE__);
            emit videoState(false);
        } else {
            m_previewStatus = 1;
            logStep(this, " set to CH_ONLINE", __LINE__);
        }
        break;
    }
    case 3:
        // Must come before the status is overwritten with 6, because the old value decides whether
        // videoState is sent.
        if (m_previewStatus == 1 || m_previewStatus == 2)
            emit videoState(true);
        m_previewStatus = 6;
        logStep(this, " set to CH_SLEEP!", __LINE__);
        break;
    case 2:
        if (m_previewStatus == 2 || m_previewStatus == 5) {
            m_previewStatus = 3;
            qCDebug(lcTree) << "ch: " << m_channelNo << " set to CH_OFFLINE_ON_PLAYING!";
            logStep(this, " set to CH_OFFLINE_ON_PLAYING", __LINE__);
            emit videoState(true);
        } else {
            m_previewStatus = 0;
            logStep(this, " set to CH_OFFLINE", __LINE__);
        }
        // Offline and logout drop the active alarms; going to sleep keeps them.
        m_activeAlarmTypes.clear();
        break;
    case 1:
        logStep(this, qPrintable(QStringLiteral("logout and set to offline: %1").arg(m_previewStatus)),
                __LINE__);
        m_previewStatus = 0;
        m_activeAlarmTypes.clear();
        break;
    default:
        return;
    }
    if (deviceLoginMode != 0)
        emit updateListItemIcon(static_cast<int>(m_channelNo));
    emit stateUpdated();
}

void ktChannelData::setSwitchAlarmStatus(int offline, int flag)
{
    if (offline != 0) {
        m_online = false;
        m_statusFlag = 0;
        emit stateUpdated();
        return;
    }
    m_online = true;
    m_statusFlag = flag;
    emit switchAlarmStatus();
    emit stateUpdated();

    // The state is already stored and signalled at this point, so the returns below skip nothing
    // but the extra alarm.
    DeviceIteminfo *owner = device();
    if (owner == nullptr || owner->m_ParamWrap == nullptr)
        return;
    const KTDevParamWrap::ChannelRecord *record = owner->m_ParamWrap->channelRecord(static_cast<int>(m_channelNo));
    if (record == nullptr)
        return;
    // Either condition is enough to go on: flag 18 with any smartState, or smartState 2 with any
    // flag. Flag 5 with smartState 0 stops here.
    if (flag != 18 && record->smartState != 2)
        return;
    if (!Brands::customer001())
        return;
    DeviceSessionListener *listener = DeviceSessionListener::listener();
    if (listener == nullptr || Model_ServiceLocator::getDevMsgDistributor() == nullptr)
        return;
    // The alarm carries the time of this computer's clock, not one reported by the device.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    listener->postAlarm(owner, 16, m_channelNo, 1, dateTimeTextToDevTime(now));
}

// In device-login mode the list signal goes out whatever update says; otherwise update decides
// whether the tree refreshes the row. videoState is not sent from here.
void ktChannelData::setPreviewStatus(int status, bool update)
{
    qCDebug(lcTree) << "setPreviewStatus channel name:" << m_itemName << "ChNO:" << m_channelNo
                    << "m_nPreviewStatus:" << status << "update:" << update << "addr:" << static_cast<void *>(this);
    m_previewStatus = status;
    if (deviceLoginMode != 0) {
        emit updateListItemIcon(static_cast<int>(m_channelNo));
    } else if (update) {
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            tree->notifyItemChanged(this);
    }
    emit stateUpdated();
}

// The list can hold a type twice, and then it takes two ends to clear it. Ending a type that is
// not active changes nothing.
void ktChannelData::setAlarmActive(int alarmType, bool on)
{
    if (on)
        m_activeAlarmTypes.append(alarmType);
    else
        m_activeAlarmTypes.removeOne(alarmType);
}

// ptzPresetTimes decides whether a number is known, and the count and the number list change
// together with it, so the three stay in step. Setting preset 3 to 10 and then to 20 seconds
// returns false, then true, and leaves a count of 1 and a dwell time of 20.
bool ktChannelData::rememberPtzPreset(int number, int dwellSeconds)
{
    const bool known = ptzPresetTimes.contains(number);
    if (!known) {
        ++ptzPresetCount;
        ptzPresetNumbers.append(number);
    }
    ptzPresetTimes.insert(number, dwellSeconds);
    return known;
}

void ktChannelData::forgetPtzPreset(int number)
{
    // An unknown number must stop here, or the count would fall below the number of presets kept.
    if (!ptzPresetTimes.contains(number))
        return;
    --ptzPresetCount;
    ptzPresetNumbers.removeOne(number);
    ptzPresetTimes.remove(number);
}

int ktChannelData::ptzPresetDwell(int number, int fallback) const
{
    return ptzPresetTimes.value(number, fallback);
}
