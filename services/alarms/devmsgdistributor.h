#pragma once

#include "services/deviceforgetting.h"
#include "storage/devtime.h"
#include "storage/sqlstatement.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMultiMap>
#include <QObject>
#include <QVector>

class DeviceIteminfo;
class devBase;
class QStandardItemModel;
class QTimer;
class ktChannelData;

// One device report as the alarm list takes it: the program's alarm type (15 a
// JSON message), the channel number on the device (0 for device-wide reports),
// 1 start / 0 end (1 offline / 0 online for type 17), the device's time of the
// report and, for type 15 only, the distributor's own copy of the JSON text.
struct AlarmCache
{
    int type = 0;
    quint64 chNo = 0;
    int state = 0;
    DevTime alarmTime;
    QByteArray jsonData;
};
Q_DECLARE_METATYPE(AlarmCache)

// Where a drain hands its entries: the alarm list and the alarm log unless a
// test puts itself in between.
class AlarmDrainTarget
{
public:
    virtual ~AlarmDrainTarget() = default;
    // sql receives the row's log statement, if the row has one.
    virtual void addAlarm(DeviceIteminfo *device, const AlarmCache &entry, SqlStatement &sql) = 0;
    virtual void addJsonAlarm(DeviceIteminfo *device, const AlarmCache &entry) = 0;
    // The statements of one drain, queued at once.
    virtual void queueStatements(const QVector<SqlStatement> &statements) = 0;
};

// Takes the devices' alarm reports on the GUI thread, keeps them per device,
// and hands them to the alarm list in one pass, with one batched log write
// per pass: a screen refresh after the first report since the last pass, and
// every 500 ms besides. Two live at once: the service locator's (channel
// alarms, the dock's sound and pop-up switches) and the function-static one
// (device offline / online, JSON alarms, device-login disk alarms). Each
// drops a device's reports when the device list deletes it
// (DeviceForgetting::AlarmReports).
class DevMsgDistributor : public QObject, public DeviceForgetting
{
    Q_OBJECT
public:
    // A queued report as the sessions sent it (alarmType is the device's code;
    // kind 15 a JSON message), for those who look into the cache.
    struct CachedAlarm
    {
        int kind = 0;
        int alarmType = 0;
        qulonglong channelBits = 0;
        int state = 0;
        DevTime time;
        QByteArray json;
    };

    // How long the first report since the last pass waits for those that
    // come with it: one screen refresh.
    static const int firstReportWaitMs = 16;
    static const int drainIntervalMs = 500;

    explicit DevMsgDistributor(QObject *parent = nullptr);
    ~DevMsgDistributor() override;

    // The function-static distributor, made on first use and deleted when the
    // application object goes.
    static DevMsgDistributor *instance();

    // Stops and deletes the drain timers; called first at shutdown. A drain
    // without a timer does nothing.
    void stopTimer();
    // The period of the repeating pass; tests lengthen it.
    void setDrainInterval(int ms);
    void setAlarmPopup(int on);
    void setAlarmSoundEnabled(bool on);

    bool isDraining() const;
    int alarmPopup() const { return m_alarmPopup; }
    bool alarmSoundEnabled() const { return m_alarmSound; }
    // The sound switch is on and the machine has an audio output device.
    bool alarmSoundActive() const;

    // The program's alarm type of a device alarm code; -1 for a code the
    // distributor does not handle.
    static int alarmTypeOfCode(int code);
    static bool isKnownAlarmType(int code);

    // A per-channel or device-wide report; a code not in the table is dropped.
    // Video loss (189) reaches the channel's live cells at once.
    void postAlarm(DeviceIteminfo *device, int code, qulonglong chNo, int state, DevTime time);
    // A device-wide report (channel 0), without the video-loss step.
    void postEvent(DeviceIteminfo *device, int code, int state, DevTime time);
    // The same with the time as the device's packed 8-byte record.
    void postEvent(DeviceIteminfo *device, int code, int state, qulonglong packedTime);
    // Queues a copy of length bytes of a JSON message ({"logInfo": ...}).
    void postJsonAlarm(DeviceIteminfo *device, const char *data, int length);
    // Drops every queued report of the device (it is being deleted).
    void removeDevice(DeviceIteminfo *device);
    // The alarm code joins (active) or leaves the active alarm codes of the
    // device's channel records numbered channelNo (all for -1); the live
    // cells showing them show or remove its alarm picture.
    void updateChannelAlarmStates(DeviceIteminfo *device, int code, int channelNo, bool active);
    // The live cells of the device's channel (every channel for -1) pause on
    // video loss and reopen when the video is back.
    void updateVideoLoss(DeviceIteminfo *device, int channelNo, bool lost);
    // Opens or closes the sound of a live stream of the device; the device's answer.
    int switchDeviceSound(devBase *device, void *playHandle, bool on);

    // What is queued for the device and not yet handed out, newest first.
    QList<CachedAlarm> cachedAlarms(const DeviceIteminfo *device) const;
    // Sessions with queued reports, in the order of their first report.
    QList<DeviceIteminfo *> pendingDevices() const { return m_pendingDevices.toList(); }

    // Null: the alarm list and the alarm log (the default).
    void setDrainTarget(AlarmDrainTarget *target) { m_drainTarget = target; }
    // Whether the machine lists an audio output device; tests replace the probe.
    using AudioOutputProbe = bool (*)();
    static void setAudioOutputProbe(AudioOutputProbe probe);

public slots:
    // Hands every queued report to the alarm list: sessions in the order of
    // their first report, the reports of one session newest first.
    void processAlarmCache();

signals:
    // Live cells that switched their sound on listen for this to switch it off.
    void closeSoundRequest();
    void channelAlarmChanged(ktChannelData *channel, int code, bool active);
    void videoLossChanged(qulonglong deviceId, int channelNo, bool lost);

private:
    // A cache entry keeps the code the device sent beside the translated report.
    struct Entry
    {
        AlarmCache alarm;
        int code = 0;
    };
    void enqueue(DeviceIteminfo *device, const Entry &entry);
    void forgetDestroyedDevice(QObject *device);
    // removeDevice, for the device list.
    void forgetDevice(DeviceIteminfo *device, int flag) override;

    QTimer *m_drainTimer = nullptr;
    // Single shot, started by the first report since the last pass.
    QTimer *m_firstReportTimer = nullptr;
    // A pass is running: one that a nested event loop would start waits.
    bool m_inDrain = false;
    QVector<DeviceIteminfo *> m_pendingDevices;
    // Entries of one session come out newest first (insert puts them in front).
    QMultiMap<const DeviceIteminfo *, Entry> m_cache;
    bool m_alarmSound = false;
    // Whether the machine lists an audio output device: -1 not asked yet.
    mutable int m_audioOutput = -1;
    int m_alarmPopup = 0;
    AlarmDrainTarget *m_drainTarget = nullptr;
    // The session whose reports a drain is handing on, and whether it was
    // removed meanwhile.
    const DeviceIteminfo *m_drainingDevice = nullptr;
    bool m_drainingDeviceRemoved = false;
};

// Holder of the dock's event table model; the model has no columns or rows.
class Model_Events : public QObject
{
    Q_OBJECT
public:
    static Model_Events *instance();
    QStandardItemModel *model() const { return m_model; }

private:
    Model_Events();
    QStandardItemModel *m_model = nullptr;
};
