/*
 * Keeps a queue of alarms for each device and passes alarm and video-loss states on to the live
 * preview cells. postAlarm and postJsonAlarm fill the queue, and postEvent goes through postAlarm,
 * so the same type check applies to it. The two update methods bypass the queue: they find the
 * cells through PreviewCellRegistry, change them directly and then emit a signal. Queues are keyed
 * by the device's address, so removeDevice has to run when a device is deleted.
 */
#include "alarms/devmsgdistributor.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/previewcellregistry.h"
#include "preview/previewvideo/previewvideo.h"
#include "storage/localconfig.h"

#include <QTimer>

#include <cstring>
#include <type_traits>

DevMsgDistributor::DevMsgDistributor(QObject *parent)
    : QObject(parent)
{
    m_drainTimer = new QTimer(this);
    m_drainTimer->setInterval(500);
    m_drainTimer->start();
}

DevMsgDistributor::~DevMsgDistributor() = default;

// Clearing the pointer makes a second call harmless and lets isDraining report false afterwards.
void DevMsgDistributor::stopTimer()
{
    if (!m_drainTimer)
        return;
    m_drainTimer->stop();
    delete m_drainTimer;
    m_drainTimer = nullptr;
}

void DevMsgDistributor::setAlarmPopup(int on)
{
    m_alarmPopup = on;
}

void DevMsgDistributor::setAlarmSoundEnabled(bool on)
{
    m_alarmSound = on;
}

bool DevMsgDistributor::isDraining() const
{
    return m_drainTimer && m_drainTimer->isActive();
}

bool DevMsgDistributor::isKnownAlarmType(int alarmType)
{
    static const int types[] = {17, 187, 189, 191, 192, 207, 213, 215, 216, 218, 248, 249, 250, 259, 272, 861};
    for (int type : types) {
        if (type == alarmType)
            return true;
    }
    return false;
}

void DevMsgDistributor::postAlarm(DeviceIteminfo *device, int alarmType, qulonglong channelBits, int state,
                                  DevTime time)
{
    if (device == nullptr || !isKnownAlarmType(alarmType))
        return;
    CachedAlarm alarm;
    alarm.alarmType = alarmType;
    alarm.channelBits = channelBits;
    alarm.state = state;
    alarm.time = time;
    // The first alarm of a device creates its queue; later ones go to the end, so arrival order is
    // kept.
    m_cache[device].append(alarm);
}

void DevMsgDistributor::removeDevice(DeviceIteminfo *device)
{
    // Without this, a new device created at the same address would inherit the old one's alarms.
    m_cache.remove(device);
}

void DevMsgDistributor::postJsonAlarm(DeviceIteminfo *device, const char *data, int length)
{
    if (device == nullptr || data == nullptr || length <= 0)
        return;
    CachedAlarm alarm;
    alarm.kind = 15;
    // Copies length bytes, so the caller may reuse its buffer and the text needs no terminating
    // zero.
    alarm.json = QByteArray(data, length);
    m_cache[device].append(alarm);
}

QList<DevMsgDistributor::CachedAlarm> DevMsgDistributor::cachedAlarms(const DeviceIteminfo *device) const
{
    // An unknown device gives an empty list and leaves no entry in the cache.
    return m_cache.value(device);
}

void DevMsgDistributor::postEvent(DeviceIteminfo *device, int eventType, int value, qulonglong data)
{
    DevTime time;
    static_assert(sizeof(time) == sizeof(data), "the event's time travels as one 64-bit value");
    static_assert(std::is_trivially_copyable<DevTime>::value, "copied as bytes");
    // Copies the bit pattern without converting it; the two assertions above guarantee that size
    // and type allow this.
    std::memcpy(static_cast<void *>(&time), &data, sizeof(time));
    postAlarm(device, eventType, 0, value, time);
}

void DevMsgDistributor::updateChannelAlarmStates(DeviceIteminfo *device, int alarmType, int channelNo, bool active)
{
    if (device == nullptr)
        return;
    QList<ktChannelData *> channels;
    // In device-login mode the device supplies its own channel records; otherwise they come from
    // the tree, and without a tree nothing is updated.
    if (deviceLoginMode != 0) {
        device->channelRecords(channels, channelNo);
    } else if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        tree->findChannelsOfDevice(device->ID, channels, channelNo);
    }
    for (ktChannelData *channel : qAsConst(channels)) {
        // The channel's list changes before the cells and the signal, so a receiver that reads it
        // finds the new state.
        if (active)
            channel->m_activeAlarmTypes.append(alarmType);
        else
            channel->m_activeAlarmTypes.removeOne(alarmType);
        for (PreviewVideo *cell : PreviewCellRegistry::previewCellsOfChannel(channel))
            cell->setAlarmState(alarmType, active);
        emit channelAlarmChanged(channel, alarmType, active);
    }
}

void DevMsgDistributor::updateVideoLoss(DeviceIteminfo *device, int channelNo, bool lost)
{
    if (device == nullptr)
        return;
    QList<int> channels;
    // A negative number stands for all channels: with ChannelNum 4 the list becomes 0, 1, 2, 3.
    if (channelNo >= 0)
        channels << channelNo;
    else
        for (int channel = 0; channel < device->ChannelNum; ++channel)
            channels << channel;
    for (int channel : qAsConst(channels)) {
        // The registry's key holds a 16-bit channel number.
        if (channel > 0xFFFF)
            continue;
        const DeviceChannelKey key(qint64(device->ID), quint16(channel));
        for (PreviewVideo *cell : PreviewCellRegistry::previewCellsOfDeviceChannel(key))
            cell->videoLostForVideoScreen(lost);
    }
    // Sent once for the whole call with the number as it was passed in, so listeners must handle a
    // negative one themselves.
    emit videoLossChanged(device->ID, channelNo, lost);
}

void DevMsgDistributor::switchDeviceSound(devBase *device, void *playHandle, bool on)
{
    if (device != nullptr)
        device->enableSound(playHandle, on ? 1 : 0);
}
