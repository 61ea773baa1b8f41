#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class DeviceIteminfo;

// One switch alarm event.
struct SwitchEventRecord
{
    int port = -1;
    QString time;
    QString source;
    QString portInfo;
    QString content;
};

// What a switch last reported of one of its ports.
struct SwitchPortState
{
    int port = 0;
    QString state;
    QString category;
    // From a first report, which describes the switch's present state.
    bool initial = false;
};

// The switch alarm events, one row per event.
class ktEventHandlingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ktEventHandlingModel(QObject *parent = nullptr);
    ~ktEventHandlingModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Writes the switch event map through its table object.
    void saveEvents();

    // One alarm report of a switch: {"data": {"first_flag", "alarm_list":
    // [{"time", "system_alarm": [...], "port_alarm": [...]}]}}. A first
    // report only rebuilds the port states; a later one adds events, and the
    // switch's topology nodes and the operator hear of them.
    void AnalysisAlarmEvent(DeviceIteminfo *device, const QJsonObject &report);
    // Every stored event and port state of the device goes (it is being deleted).
    void removeDeviceEvents(DeviceIteminfo *device);

    QList<SwitchEventRecord> events(DeviceIteminfo *device) const { return m_events.value(device); }
    QMap<int, SwitchPortState> portStates(DeviceIteminfo *device) const { return m_portStates.value(device); }

private:
    QMap<DeviceIteminfo *, QList<SwitchEventRecord>> m_events;
    QMap<DeviceIteminfo *, QMap<int, SwitchPortState>> m_portStates;
};
