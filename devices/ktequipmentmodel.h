#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QStringList>

class DeviceIteminfo;
class QTcpSocket;
class QTimer;
class ktDevSearch;
struct DEV_INFO_S;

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
    // Starts the liveness check of ONVIF devices, once: every 30 s the LAN
    // is searched for ONVIF devices; configured ones that answer and are
    // offline log in, online ones that do not answer are probed by a TCP
    // connection to their port, and a probe not connected by the next round
    // logs its device out and in again.
    void armOnvifCheck();
    bool isOnvifCheckArmed() const { return m_onvifArmed; }
    void startOnvifSearch();
    // The LAN search page runs its own search: the check waits for it.
    void stopOnvifSearch();
    void resumeOnvifCheck();
    // A found device that is not one of the current search's results yet.
    bool isNewFoundDevice(DEV_INFO_S *record);
    void compareFoundOnvifDevices();
    // Interval of the check's rounds (30000 ms); tests shorten it.
    void setOnvifCheckInterval(int ms);
    QList<DeviceIteminfo *> onvifProbes() const { return m_onvifProbes.keys(); }
    bool onvifProbesPending() const { return m_onvifProbesPending; }
    bool isOnvifSearchDone() const { return m_onvifSearchDone; }
    int foundDeviceCount() const { return m_foundDevices.size(); }

    DeviceIteminfo *findDeviceById(qulonglong id) const;
    QList<DeviceIteminfo *> devices() const { return m_devices.values(); }

signals:
    void devConnectStatusChange(qulonglong id);
    // A device parameter request finished (outside device-login mode): work
    // postponed while a device was busy may resume.
    void CompleteQueryDevInfo();
    // The check's ONVIF search has ended.
    void sendTimeout();

public slots:
    // A session's channel count or device type came in at login; update:
    // its stored row changed.
    void UpdateNumAndDevTypeRes(DeviceIteminfo *resdev, bool update);
    void loginDevice();
    void OnlineOnvifDev();

protected:
    // The ONVIF search's results (event 1001).
    void customEvent(QEvent *event) override;

private:
    void clearFoundDevices();
    void evaluateOnvifProbes();
    void relogin(DeviceIteminfo *device);

    // Filled on the database thread; read only after event 1030.
    QList<DeviceIteminfo *> m_listParam;
    QMap<qulonglong, DeviceIteminfo *> m_devices;
    QList<DeviceIteminfo *> m_rows;
    QTimer *m_loginTimer = nullptr;
    QTimer *m_onvifTimer = nullptr;
    bool m_onvifArmed = false;
    ktDevSearch *m_onvifSearch = nullptr;
    bool m_onvifSearchDone = true;
    QStringList m_oemTypes;
    int m_oemTypeIndex = 0;
    QList<DEV_INFO_S *> m_foundDevices;
    QMap<DeviceIteminfo *, QTcpSocket *> m_onvifProbes;
    bool m_onvifProbesPending = false;
    int m_DevCount = 0;
};
