#include "alarms/devmsgdistributor.h"

#include <QTimer>

DevMsgDistributor::DevMsgDistributor(QObject *parent)
    : QObject(parent)
{
    m_drainTimer = new QTimer(this);
    m_drainTimer->setInterval(500);
    m_drainTimer->start();
}

DevMsgDistributor::~DevMsgDistributor() = default;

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
    m_cache[device].append(alarm);
}

void DevMsgDistributor::postJsonAlarm(DeviceIteminfo *device, const char *data, int length)
{
    if (device == nullptr || data == nullptr || length <= 0)
        return;
    CachedAlarm alarm;
    alarm.kind = 15;
    alarm.json = QByteArray(data, length);
    m_cache[device].append(alarm);
}

QList<DevMsgDistributor::CachedAlarm> DevMsgDistributor::cachedAlarms(const DeviceIteminfo *device) const
{
    return m_cache.value(device);
}
