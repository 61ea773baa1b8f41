#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

class DeviceIteminfo;
class QTimer;

// The model of all configured device sessions, one row per device. It logs
// the devices in at start-up: all at once for up to 30 devices, otherwise
// through a queue that looks at five devices every 500 ms.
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
    // Logs in the devices that have no device object yet; more than 30 go
    // through the login queue.
    void startLogins();
    void startLoginQueue();
    bool isLoginQueueRunning() const;
    // Logs out the sessions that have a device object, keeping their login state.
    void logoutAll();
    // Asks every session that logs in by P2P id to reset its connection.
    void resetP2pConnections();
    // The table's rows become the device list from index from on.
    void refreshRows(int from);
    // Starts the liveness check of ONVIF devices, once.
    void armOnvifCheck();
    bool isOnvifCheckArmed() const { return m_onvifArmed; }

    DeviceIteminfo *findDeviceById(qulonglong id) const;
    QList<DeviceIteminfo *> devices() const { return m_devices.values(); }

signals:
    void devConnectStatusChange(qulonglong id);
    // A device parameter request finished (outside device-login mode): work
    // postponed while a device was busy may resume.
    void CompleteQueryDevInfo();

public slots:
    // A session's channel count or device type came in at login; update:
    // its stored row changed.
    void UpdateNumAndDevTypeRes(DeviceIteminfo *resdev, bool update);
    void loginDevice();
    void OnlineOnvifDev();

private:
    // Filled on the database thread; read only after event 1030.
    QList<DeviceIteminfo *> m_listParam;
    QMap<qulonglong, DeviceIteminfo *> m_devices;
    QList<DeviceIteminfo *> m_rows;
    QTimer *m_loginTimer = nullptr;
    QTimer *m_onvifTimer = nullptr;
    bool m_onvifArmed = false;
    int m_DevCount = 0;
};
