#pragma once

#include "model/ktitemdata.h"

#include <QList>
#include <QMap>

class DeviceIteminfo;
class devBase;
class ktGroupData;

// A channel leaf of the device tree: one TGroupChannel row placed under a group.
class ktChannelData : public ktItemData
{
    Q_OBJECT
public:
    explicit ktChannelData(QObject *parent = nullptr);

    QIcon icon(int role) override;
    QIcon topologyIcon() override;
    // The colour of the channel's group.
    QColor textColor() override;
    bool compare(const QRegExp &expression, int filterType) override;

    // The channel's device session: in device-login mode the logged-in device,
    // otherwise the session of the channel's device id in the device list;
    // null when there is none.
    DeviceIteminfo *device() const;

    // How channels find a session by device id. The device list sits above
    // the tree, so the composition root registers it; until then, and after
    // null is registered, channels have no device.
    using DeviceLookup = DeviceIteminfo *(*)(qulonglong deviceId);
    static void setDeviceLookup(DeviceLookup lookup);
    QString deviceName() const;
    // The channel's group in the tree model; null without a tree model.
    ktGroupData *group() const;

    void setDaySearchHandle(void *handle) { m_daySearchHandle = handle; }
    void setMonthSearchHandle(void *handle) { m_monthSearchHandle = handle; }
    // Stops through the device object the day search (which 0), the month
    // search (1) or both (2) and forgets their handles; nothing without a
    // device object or for another value.
    void closeRecordSearches(devBase *connection, int which);
    // Copies id, group id, device id, name, group name and device name.
    void copyFrom(const ktChannelData *source);

    // The preview status follows the device's state (0 online, 1 logged out,
    // 2 offline, 3 asleep).
    void syncStatusWithDevice(int state);
    // Offline not 0: the channel shows offline and no port alarm; otherwise
    // online with the status flag.
    void setSwitchAlarmStatus(int offline, int flag);
    // The status a live cell gives the channel; update refreshes its row.
    void setPreviewStatus(int status, bool update);
    // The alarm type starts (on) or ends on the channel.
    void setAlarmActive(int alarmType, bool on);

    qulonglong groupId() const { return m_groupId; }
    qulonglong deviceId() const { return m_deviceId; }
    qulonglong channelNo() const { return m_channelNo; }
    qulonglong streamType() const { return m_streamType; }
    int reserve2() const { return m_domeFlag; }

    // Presets set and cleared through this client since the record was made
    // (the device is never asked); a preset number is the preset row plus 1.
    // Setting a known preset only replaces its dwell time: true then, so the
    // panel's time column is refilled.
    bool rememberPtzPreset(int number, int dwellSeconds);
    void forgetPtzPreset(int number);
    // The dwell time kept for the preset, else fallback.
    int ptzPresetDwell(int number, int fallback) const;

    QIcon m_icon;
    int m_previewStatus = 0;
    int m_recordingMark = 0;
    qulonglong m_groupId = 0;
    qulonglong m_deviceId = 0;
    qulonglong m_channelNo = 0;
    qulonglong m_streamType = 0;
    void *m_monthSearchHandle = nullptr;
    void *m_daySearchHandle = nullptr;
    bool m_online = false;
    bool m_onMap = false;
    bool m_snappedFacesRow = false;
    int m_statusFlag = 0;
    QList<int> m_activeAlarmTypes;
    int m_localRecordState = 0;
    bool m_localRecordFlag = false;
    // TGroupChannel Reserve2: non-zero marks a PTZ dome camera.
    int m_domeFlag = 0;
    // Preset bookkeeping of the live page's PTZ panel, in memory only.
    QList<int> ptzPresetNumbers;
    int ptzPresetCount = 0;
    QMap<int, int> ptzPresetTimes;

signals:
    void updateListItemIcon(int chNo);
    void videoState(bool);
    void switchAlarmStatus();
    // The channel's state was written: the device told it (its channel
    // report, its login or logout, its alarm summary) or a live cell opened
    // or closed it. The values may be the same as before; listeners read
    // what they need again instead of polling.
    void stateUpdated();
};
