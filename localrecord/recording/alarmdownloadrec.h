#pragma once

#include <QObject>

class DeviceIteminfo;

// Downloads the device recordings of alarms, one at a time, to the local
// alarm-record folder.
class alarmDownloadRec : public QObject
{
    Q_OBJECT
public:
    static alarmDownloadRec *instance();

    // Stops the running download when it belongs to the device.
    void stopForDevice(DeviceIteminfo *device);
    // The device whose recording is being downloaded, or null.
    DeviceIteminfo *runningDevice() const { return m_Device; }

private:
    alarmDownloadRec() = default;

    DeviceIteminfo *m_Device = nullptr;
};
