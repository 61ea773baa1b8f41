#pragma once

#include "services/deviceforgetting.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DeviceIteminfo;

// One switch alarm event.
struct SwitchEventRecord
{
    // Check box of the row on the event page (Qt::CheckState: 0 or 2); never stored.
    int check = 0;
    // The port, or -1 for an event of the whole switch.
    int port = -1;
    // As the switch reported it.
    QString time;
    // "Switch Device:" and the name of the switch's device record.
    QString source;
    // "Port:Eth<n>" for a PoE port, "Port:Ge1" for another port, empty for the whole switch.
    QString portInfo;
    QString content;
};

// What a switch last reported of one of its ports.
struct SwitchPortState
{
    int port = 0;
    // "alarm" after a PoE report, otherwise the reported link state ("online", "offline" ...).
    QString state;
    QString category;
    // From a first report, which describes the switch's present state.
    bool initial = false;
};

// The switch alarm events of the whole process, one list per switch, and the
// last known state of each switch's ports. As a table model it shows the
// events of one switch (the current one) with a check column.
//
// Every change of the event lists is committed to the "Alarm" database before
// the call that made it returns (new events inserted, cleared and removed ones
// deleted), so a killed client loses nothing; the shutdown still writes the
// whole set once more. A switch's events go when the device list deletes it
// (DeviceForgetting::SwitchEvents).
class ktEventHandlingModel : public QAbstractTableModel, public DeviceForgetting
{
    Q_OBJECT
public:
    explicit ktEventHandlingModel(QObject *parent = nullptr);
    ~ktEventHandlingModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Only the check state of column 0; tells the header how many rows are checked.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces the stored events with every event list (the shutdown's save).
    void saveEvents();

    // One alarm report of a switch: {"data": {"first_flag", "alarm_list":
    // [{"time", "system_alarm": [...], "port_alarm": [...]}]}}. A first
    // report only rebuilds the port states; a later one adds events, and the
    // switch's topology nodes and the operator hear of them.
    void AnalysisAlarmEvent(DeviceIteminfo *device, const QJsonObject &report);
    // The device's events go, from memory and from the database (it is being
    // deleted); its port states stay for the rest of the run.
    void removeDeviceEvents(DeviceIteminfo *device);
    // Shows the device's events (none for null); reads the stored events first
    // when they have not been read yet.
    void setCurrentDevice(DeviceIteminfo *device);
    DeviceIteminfo *currentDevice() const { return m_currentDevice; }

    QList<SwitchEventRecord> events(DeviceIteminfo *device) const { return m_events.value(device); }
    // The front panel reads it on every paint.
    QMap<int, SwitchPortState> portStates(DeviceIteminfo *device) const { return m_portStates.value(device); }

signals:
    // 0 no row checked, 1 some, 2 all.
    void checkstatetoheadview(int state);

public slots:
    // The header's box: every row on show takes the state.
    void oncheckstatechange(int state);
    // Removes the checked rows from the current switch's events.
    void clearSelectData();

private:
    // removeDeviceEvents, for the device list.
    void forgetDevice(DeviceIteminfo *device, int flag) override;
    void loadStoredEvents();
    // Whether changes are written to the database: not in device-login mode,
    // and only while the "Alarm" worker runs.
    bool storesEvents() const;

    QStringList m_headers;
    bool m_loaded = false;
    QMap<DeviceIteminfo *, QList<SwitchEventRecord>> m_events;
    QMap<DeviceIteminfo *, QMap<int, SwitchPortState>> m_portStates;
    // A copy of the current switch's events; the check boxes edit it.
    QList<SwitchEventRecord> m_rows;
    DeviceIteminfo *m_currentDevice = nullptr;
};
