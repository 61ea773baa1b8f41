#pragma once

#include "switch/kteventhandlingmodel.h"

#include <QList>
#include <QMap>
#include <QObject>

class DeviceIteminfo;
class ktDataBase;

// Access object of the switch events (TSwitchAlarmEvent of "Alarm"), made on
// the stack for one use. The table is created on first use. Every call runs
// on the database's worker and waits for it; each write is one transaction,
// committed when the call returns.
class ktSwitchAlarmEventTable : public QObject
{
    Q_OBJECT
public:
    using EventMap = QMap<DeviceIteminfo *, QList<SwitchEventRecord>>;

    explicit ktSwitchAlarmEventTable(QObject *parent = nullptr);

    // Replaces every stored event with these, in one transaction: a failure
    // on the way leaves the stored events as they were.
    void addAlarmEvent(const EventMap &events);
    // The stored events of configured devices, each device's in stored order;
    // rows of devices that are no longer configured are left out.
    EventMap readAlarmEvents();

    // Adds the device's new events.
    void insertEvents(qulonglong deviceId, const QList<SwitchEventRecord> &events);
    // The device's stored events become these.
    void replaceDeviceEvents(qulonglong deviceId, const QList<SwitchEventRecord> &events);
    // Drops every stored event of the device.
    void removeDeviceEvents(qulonglong deviceId);

    static void createTable(ktDataBase *db);
};
