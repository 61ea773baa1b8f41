#pragma once

#include "storage/devtime.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class DeviceIteminfo;
class devBase;
class QTimer;
class ktChannelData;

// Takes device alarms off the device threads and hands them out on the GUI thread;
// a 500 ms timer drains its cache.
class DevMsgDistributor : public QObject
{
    Q_OBJECT
public:
    // One queued alarm of a device: kind 0 a typed alarm, 15 a JSON message.
    struct CachedAlarm
    {
        int kind = 0;
        int alarmType = 0;
        qulonglong channelBits = 0;
        int state = 0;
        DevTime time;
        QByteArray json;
    };

    explicit DevMsgDistributor(QObject *parent = nullptr);
    ~DevMsgDistributor() override;

    // Stops and deletes the drain timer; called first at shutdown.
    void stopTimer();
    void setAlarmPopup(int on);
    // Off also drops every queued alarm sound.
    void setAlarmSoundEnabled(bool on);

    bool isDraining() const;
    int alarmPopup() const { return m_alarmPopup; }
    bool alarmSoundEnabled() const { return m_alarmSound; }

    // Queues the alarm in the device's cache when its type is one the
    // distributor handles; any other type is dropped.
    void postAlarm(DeviceIteminfo *device, int alarmType, qulonglong channelBits, int state, DevTime time);
    // Queues a copy of a JSON message ({"logInfo": ...} is an operation-log entry).
    void postJsonAlarm(DeviceIteminfo *device, const char *data, int length);
    // Drops every queued alarm of the device (it is being deleted).
    void removeDevice(DeviceIteminfo *device);
    // A device event of a known type, without channel; data holds the
    // event's 8-byte time record.
    void postEvent(DeviceIteminfo *device, int eventType, int value, qulonglong data);
    // The alarm code joins (active) or leaves the active alarm codes of the
    // device's channel records numbered channelNo (all for -1); the live
    // cells showing them show or remove its alarm picture.
    void updateChannelAlarmStates(DeviceIteminfo *device, int alarmType, int channelNo, bool active);
    // The live cells of the device's channel (every channel for -1) pause on
    // video loss and reopen when the video is back.
    void updateVideoLoss(DeviceIteminfo *device, int channelNo, bool lost);
    // Opens or closes the sound of a live stream of the device.
    void switchDeviceSound(devBase *device, void *playHandle, bool on);
    static bool isKnownAlarmType(int alarmType);
    // What is queued for the device and not yet handed out.
    QList<CachedAlarm> cachedAlarms(const DeviceIteminfo *device) const;

signals:
    void channelAlarmChanged(ktChannelData *channel, int alarmType, bool active);
    void videoLossChanged(qulonglong deviceId, int channelNo, bool lost);

private:
    QTimer *m_drainTimer = nullptr;
    int m_alarmPopup = 0;
    bool m_alarmSound = false;
    QHash<const DeviceIteminfo *, QList<CachedAlarm>> m_cache;
};
