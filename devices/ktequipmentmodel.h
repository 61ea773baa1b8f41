#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

class DeviceIteminfo;

// The model of all configured device sessions, one row per device.
class KTEquipmentModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTEquipmentModel(QObject *parent = nullptr);
    ~KTEquipmentModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Has every TDevice row read into the row list; completion event 1030 goes
    // to the receiver, which then calls adoptLoadedDevices.
    void loadDevices(QObject *receiver);
    // Takes the sessions read by loadDevices into the model.
    void adoptLoadedDevices();
    // Logs in the devices that have no device object yet.
    void startLogins();
    // Logs out, keeping their login state, the sessions without a device object.
    void logoutAll();
    // Asks every session that logs in by P2P id to reset its connection.
    void resetP2pConnections();

    DeviceIteminfo *findDeviceById(qulonglong id) const;
    QList<DeviceIteminfo *> devices() const { return m_devices.values(); }

signals:
    // A device parameter request finished (outside device-login mode): work
    // postponed while a device was busy may resume.
    void CompleteQueryDevInfo();

private:
    // Filled on the database thread; read only after event 1030.
    QList<DeviceIteminfo *> m_listParam;
    QMap<qulonglong, DeviceIteminfo *> m_devices;
};
