#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QMap>

class DeviceIteminfo;
class ktChannelData;
class ktGroupData;
class ktItemData;

// The one model of groups, devices and channels. It keeps the tree of nodes, the
// maps from record ids to group and channel nodes, and the TGroup and
// TGroupChannel records in step with the tree.
class ktTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ktTreeModel(QObject *parent = nullptr);
    ~ktTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Role RemotePlaybackCheckRole: a channel's remote-playback check.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    static constexpr int RemotePlaybackCheckRole = Qt::UserRole + 117;

    // Queues the reads of every group and channel row; the completion events
    // 1031 and 1032 go to receiver, which then calls rebuildGroupMap and
    // recreateChannels.
    void loadFromDatabase(QObject *receiver);
    void rebuildGroupMap(QMap<qulonglong, ktGroupData *> *groups, bool recreate);
    void recreateChannels();
    void attachFixedGroups();
    void attachGroups(QMap<qulonglong, ktGroupData *> &groups, bool importMode);
    void attachGroupChannels(ktGroupData *group, bool importMode);

    bool addGroup(ktGroupData *group, bool insertRecord);
    bool addChannel(ktChannelData *channel, bool insertRecord);
    bool attachChannels(const QList<ktChannelData *> &channels);
    void insertSorted(ktItemData *parent, ktItemData *item);
    void setChildrenOf(const QList<ktItemData *> &items, ktItemData *parent);
    bool saveChannelRecord(ktChannelData *channel);
    bool saveGroupRecord(ktGroupData *group);

    ktChannelData *findChannel(qulonglong id) const;
    ktGroupData *findGroup(qulonglong id) const;
    QList<ktChannelData *> channelsOfDevice(qulonglong deviceId) const;
    void findChannelsOfDevice(qulonglong deviceId, QList<ktChannelData *> &out, int channelNo) const;
    void channelsOfGroup(QList<ktChannelData *> &out, qulonglong groupId) const;
    QList<ktGroupData *> allGroups() const;
    QMap<qulonglong, ktChannelData *> channelMap() const { return m_channelMap; }
    ktGroupData *root() const { return m_root; }
    ktItemData *itemFromIndex(const QModelIndex &index) const;
    int itemTypeOf(const QModelIndex &index) const;
    QModelIndex indexOf(ktItemData *item) const;
    QModelIndex indexForItem(ktItemData *item) const;
    void refreshItem(ktItemData *item);

    // The device's channels follow its state: from each channel's connect
    // status (perChannel) or from the session's connection state; type 0 also
    // moves their preview status.
    void updateChStates(DeviceIteminfo *device, int channelNo, bool perChannel, int type);
    // The online flag and port status flag of the device's channel rows.
    void applySwitchAlarmStates(DeviceIteminfo *device, int channelNo, bool useConnectState);
    // The device's node: online state and face and vehicle capabilities.
    void updateGrpIconStatusForDev(DeviceIteminfo *device);
    // The live cells showing the device's channels after a login.
    void refreshDeviceCells(DeviceIteminfo *device);
    // Removes the device's channels numbered count or above; the numbers of
    // those that remain, each mapped to true.
    QMap<int, bool> pruneDeviceChannels(qulonglong deviceId, int count);
    void notifyItemChanged(ktItemData *item);
    void setItemsDisabled(bool disabled) { m_itemsDisabled = disabled; }
    bool fixedGroupsPending() const { return m_fixedGroupsPending; }

    // The maps the database reads fill; left alone until their events arrive.
    QMap<qulonglong, ktGroupData *> *groupMapForLoad() { return &m_groupMap; }
    QMap<qulonglong, ktChannelData *> *channelMapForLoad() { return &m_channelMap; }

signals:
    void importDBEnd();
    void UpdataConfig();

private:
    bool m_itemsDisabled = false;
    bool m_dropMarkValue = false;
    bool m_hoverMarkValue = true;
    bool m_fixedGroupsPending = true;
    QModelIndex m_dropMarkIndex;
    QModelIndex m_hoverMarkIndex;
    bool m_deviceViewPending = true;
    QMap<qulonglong, ktGroupData *> m_groupMap;
    QMap<qulonglong, ktChannelData *> m_channelMap;
    ktGroupData *m_root = nullptr;
    ktGroupData *m_customGroupRoot = nullptr;
    QHash<qulonglong, QList<ktGroupData *> *> m_childrenHash;
};
