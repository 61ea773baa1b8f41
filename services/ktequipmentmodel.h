#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

class DeviceIteminfo;
class QTcpSocket;
class QTimer;
class ktChannelData;
class ktDevSearch;
struct DEV_INFO_S;

// The model of all configured device sessions, one row per device. It logs
// the devices in at start-up: all at once for up to 30 devices, otherwise
// through a queue that looks at five devices every 500 ms. Every role and
// every row operation reads the row list the view shows; operations that
// outlive a dialog take the device's id, never a row number.
class KTEquipmentModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        CheckColumn = 0,
        NumberColumn = 1,
        NameColumn = 2,
        AddressColumn = 3,
        KindColumn = 4,
        VendorColumn = 5,
        StatusColumn = 6,
        PortColumn = 7,
        ChannelColumn = 8,
        P2pIdColumn = 9,
        OperationColumn = 10
    };
    enum Role {
        OnlineRole = 257,
        HasP2pIdRole = 258,
        LoginStateRole = 259,
        UpgradeStateRole = 260,
        VendorTypeRole = 261,
        FirstLoginRole = 262,
        LoginStatusRole = 263,
        RecoveryInUseRole = 264,
        // Why a device is not logged in, in words, when the device refused
        // it ("Locked, 28 s left", "Wrong user name or password"); empty
        // for a device that is online, connecting or simply offline.
        StatusCaptionRole = 265
    };

    explicit KTEquipmentModel(QObject *parent = nullptr);
    ~KTEquipmentModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Columns 2 to 6 only, and only while sorting is enabled.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Has every TDevice row read on the database thread; completion event
    // 1030 goes to the receiver, which then calls adoptLoadedDevices.
    void loadDevices(QObject *receiver);
    // Takes the sessions read by loadDevices into the device list.
    void adoptLoadedDevices();
    // Logs in the devices that have no device object yet; more than 30 go
    // through the login queue.
    void startLogins();
    void startLoginQueue();
    bool isLoginQueueRunning() const;
    // Interval of the login queue (500 ms); tests shorten it or drive
    // loginDevice themselves.
    void setLoginQueueInterval(int ms);
    // Logs out the sessions that have a device object, keeping their login state.
    void logoutAll();
    // Asks every session that logs in by P2P id to reset its connection.
    void resetP2pDevices();

    // Appends a new stored device, indexes it, sorts and announces it.
    void addDevice(DeviceIteminfo *device, bool loginNow);
    // The device with this id takes the edited form (name, address, login,
    // vendor, port, credentials): logged out, changed, logged in again and its
    // row written. When the row cannot be written the device keeps its old
    // values, a failure notice shows and false is returned.
    bool modifyDevice(qulonglong id, const DeviceIteminfo &edited);
    // Removes the device with this id from the tree, the list, the maps and
    // the database (completion to receiver). A device whose parameter
    // requests still run stays: it becomes the blocked device.
    void deleteDevice(qulonglong id, QObject *receiver);
    // Removes every checked device that is not busy; busy ones stay checked.
    void deletepartInfo(QObject *receiver);
    DeviceIteminfo *blockedDevice() const { return m_blockedDevice; }
    QList<qulonglong> deletedIds() const { return m_deldev; }
    // The channels that left the tree with the last deleted devices; filled
    // before the tree announces their removal, so that its listeners read it.
    QList<qulonglong> removedChannelIds() const { return m_removedChannelIds; }
    QList<qulonglong> busyCheckedIds() const { return m_ExecuTaskDev; }

    // The table's rows become the device list from index from on.
    void refreshRows(int from);
    // Sorts again by the current column and order.
    void resort();
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return static_cast<Qt::SortOrder>(m_sortOrder); }
    void setSortEnabled(bool enabled) { m_sortEnabled = enabled; }
    bool isSortEnabled() const { return m_sortEnabled; }
    // The session at a row of the table as the view shows it; null outside.
    DeviceIteminfo *deviceAt(int row) const;
    int tableCheckState(const DeviceIteminfo *device) const;
    void setTableCheckState(DeviceIteminfo *device, int state);

    DeviceIteminfo *findDeviceById(qulonglong id) const;
    // The device whose node in the tree has this group id.
    DeviceIteminfo *findDeviceByRecord(qint64 groupId) const;
    int isNameUsed(const qulonglong *exceptId, const QString &name) const;
    int findAddressPortOwner(const qulonglong *exceptId, const QString &address, int port,
                             QString &ownerName) const;
    int findP2pIdOwner(const qulonglong *exceptId, const QString &p2pId, QString &ownerName) const;
    // Whether a found device is configured already: same P2P id, same address
    // with either port, or same MAC address. Empty ids and MACs match nothing.
    bool isFoundDeviceAdded(const QString &p2pId, const QString &ip, int port1, int port2,
                            const QString &mac) const;
    // The name itself when free, else the first free of base(1), base(2) ...;
    // the name is reserved until its device arrives.
    QString uniqueName(const QString &name, const QString &base);
    bool collectCheckedBusy();
    QList<DeviceIteminfo *> busyDevices() const { return m_busyDevices; }
    QList<DeviceIteminfo *> remoteLogDevices() const;
    // Every device in id order, and in table order.
    QList<DeviceIteminfo *> devices() const { return m_devices.values(); }
    QList<DeviceIteminfo *> deviceList() const { return m_listParam; }

    // Dotted addresses compared part by part as numbers (a part that is not a
    // number counts as 0, at most four parts): negative, 0 or positive.
    static int compareAddressParts(const QString &a, const QString &b);
    // The status caption of a device (StatusCaptionRole).
    static QString statusCaption(const DeviceIteminfo *device);
    // Whether the request thread still has work for the device; tests
    // replace it.
    void setBusyCheck(const std::function<bool(DeviceIteminfo *)> &check) { m_busyCheck = check; }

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

signals:
    void addDev(DeviceIteminfo *device);
    // The device is about to be removed: pages close its streams.
    void delDevForZelvoOpReq(qulonglong id);
    void devConnectStatusChange(qulonglong id);
    // 0 none, 1 some, 2 all rows checked.
    void checkStateToHeaderView(int state);
    // A device parameter request finished (outside device-login mode): work
    // postponed while a device was busy may resume.
    void CompleteQueryDevInfo();
    // The check's ONVIF search has ended.
    void sendTimeout();

public slots:
    void onCheckStateChange(int state);
    // A session's channel count or device type came in at login; update:
    // its stored row changed.
    void UpdateNumAndDevTypeRes(DeviceIteminfo *resdev, bool update);
    void loginDevice();
    void OnlineOnvifDev();

protected:
    // The ONVIF search's results (event 1001).
    void customEvent(QEvent *event) override;

private slots:
    // A session's login status or lock-out changed: its status cell again.
    void deviceLoginStateChanged();
    // A session stored a firmware offer or handled an answer: its upgrade button.
    void deviceUpgradeOfferChanged();

private:
    void followLockout(DeviceIteminfo *device);
    void updateHeaderCheckState();
    bool isBusy(DeviceIteminfo *device) const;
    // Takes the device out of the tree, collecting the channel and group
    // ids whose rows go with it.
    // What else holds the device: alarm recordings (flag as the recordings
    // take it), switch events, cached alarm messages and the face lists.
    void detachDevice(DeviceIteminfo *device, int flag);
    void forgetDeviceEvents(DeviceIteminfo *device, bool hadFaceList);
    void removeFromTree(DeviceIteminfo *device);
    void forgetDevice(DeviceIteminfo *device);
    static bool sortsBefore(const DeviceIteminfo *a, const DeviceIteminfo *b, int column, bool ascending);
    void clearFoundDevices();
    void evaluateOnvifProbes();
    void relogin(DeviceIteminfo *device);

    bool m_sortEnabled = true;
    int m_sortColumn = 2;
    QStringList m_headerLabels;
    QList<DeviceIteminfo *> m_rows;
    QList<qulonglong> m_deldev;
    QList<qulonglong> m_ExecuTaskDev;
    DeviceIteminfo *m_blockedDevice = nullptr;
    QList<qulonglong> m_removedGroupIds;
    QList<qulonglong> m_removedChannelIds;
    // The kept copies of the removed channels (records of the process-wide
    // kept list): their rows are written with the deletion of the channel rows.
    QList<ktChannelData *> m_removedKeptChannels;
    QMap<QString, qulonglong> m_names;
    int m_nameCounter = 0;
    QList<DeviceIteminfo *> m_busyDevices;
    ktDevSearch *m_onvifSearch = nullptr;
    QStringList m_oemTypes;
    int m_oemTypeIndex = 0;
    QList<DEV_INFO_S *> m_foundDevices;
    bool m_onvifSearchDone = true;
    QMap<DeviceIteminfo *, QTcpSocket *> m_onvifProbes;
    bool m_onvifProbesPending = false;
    bool m_onvifArmed = false;
    QMap<qulonglong, DeviceIteminfo *> m_devices;
    // Every configured device in the current sort order.
    QList<DeviceIteminfo *> m_listParam;
    // Filled on the database thread; taken over after event 1030.
    QList<DeviceIteminfo *> m_loaded;
    // Removed sessions: pages may still hold them, so they go at exit.
    QList<DeviceIteminfo *> m_removed;
    QHash<const DeviceIteminfo *, int> m_checkStates;
    QTimer *m_loginTimer = nullptr;
    QTimer *m_onvifTimer = nullptr;
    int m_DevCount = 0;
    int m_sortOrder = 0;
    std::function<bool(DeviceIteminfo *)> m_busyCheck;
};
