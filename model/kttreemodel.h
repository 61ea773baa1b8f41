#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QMap>

class DeviceIteminfo;
class KTLocalRecordPlan;
class ktChannelData;
class ktDataBase;
class ktGroupData;
class ktItemData;

// The one model of groups, devices and channels. It keeps the tree of nodes, the
// maps from record ids to group and channel nodes, one check selection per page
// that shows the tree with check boxes, and the TGroup and TGroupChannel records
// in step with the tree.
class ktTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Item-data roles beyond Qt's own: the marks of the tree views, one check
    // role per page and the icon variants.
    enum Role {
        ChannelDropRole = 357,
        HoverRole = 358,
        RemotePlaybackCheckRole = 359,
        LiveIconRole = 360,
        FaceDeviceCheckRole = 361,
        AccountRightCheckRole = 362,
        AlarmConfigCheckRole = 363,
        GroupOnlineIconRole = 364,
        RecordStrategyCheckRole = 365,
        LocalPlaybackCheckRole = 366,
        LocalRecordIconRole = 367,
        MapIconRole = 368,
        PicturePlaybackCheckRole = 369,
        HumanVehicleCheckRole = 370,
        LogPageCheckRole = 371,
        AttendanceCheckRole = 372,
        SilentPlaybackCheckRole = 373,
        RepeatVisitorsCheckRole = 374,
        HeatMapCheckRole = 375,
        FaceStatisticsCheckRole = 376,
        CrossLineCheckRole = 377,
        TagPlaybackCheckRole = 378,
        GroupOfflineIconRole = 379,
        CustomGroupAlarmCheckRole = 380,
        PreviewDropRole = 381
    };

    explicit ktTreeModel(QObject *parent = nullptr);
    ~ktTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The answer of a check role for a node that shows no check box of that page.
    static QString unShowCheckBox() { return QStringLiteral("UnShowCheckBox"); }

    // Loading, in the order the service locator drives it: the reads of every
    // group and channel row go into maps of their own; their completion events
    // (1031, 1032) go to receiver, which then calls rebuildGroupMap
    // (groupMapForLoad(), true) and recreateChannels; attachFixedGroups
    // places everything once the start-up reads are done.
    void loadFromDatabase(QObject *receiver);
    void rebuildGroupMap(QMap<qulonglong, ktGroupData *> *groups, bool recreate);
    void recreateChannels();
    void attachFixedGroups();
    void attachGroups(QMap<qulonglong, ktGroupData *> &groups, bool importMode);
    void attachGroupChannels(ktGroupData *group, bool importMode);
    // The maps the database reads fill; the GUI thread takes them only in
    // rebuildGroupMap and recreateChannels.
    QMap<qulonglong, ktGroupData *> *groupMapForLoad() { return &m_loadedGroups; }
    QMap<qulonglong, ktChannelData *> *channelMapForLoad() { return &m_loadedChannels; }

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
    // Every channel below the node whose group and device exist, with their
    // names filled in.
    QList<ktChannelData *> channelsUnder(ktItemData *item);
    QList<ktGroupData *> allGroups() const;
    QMap<qulonglong, ktChannelData *> channelMap() const { return m_channelMap; }
    ktGroupData *root() const { return m_root; }
    ktGroupData *customGroupRoot() const { return m_customGroupRoot; }
    ktItemData *itemFromIndex(const QModelIndex &index) const;
    int itemTypeOf(const QModelIndex &index) const;
    QModelIndex indexOf(ktItemData *item) const;
    QModelIndex indexForItem(ktItemData *item) const;
    // Whether a channel below the node belongs to a device that streams now;
    // the channels found are the channels-in-use list.
    bool hasChannelsInUse(ktItemData *item);
    void collectChannelsInUse(ktItemData *item);
    QList<ktChannelData *> channelsInUse() const { return m_channelsInUse; }
    void refreshItem(ktItemData *item);
    void notifyItemChanged(ktItemData *item);
    void markChannelsOnMap(const QList<qulonglong> &channelIds);
    // After a login: every live cell of the device's channels opens its stream again.
    void reopenLiveCells(DeviceIteminfo *device);
    void setItemsDisabled(bool disabled) { m_itemsDisabled = disabled; }
    bool fixedGroupsPending() const { return m_fixedGroupsPending; }
    bool deviceViewPending() const { return m_deviceViewPending; }
    // A group node goes away: its map entry goes with it.
    void forgetGroupNode(ktGroupData *group);

    // Channel and device state.
    void updateChStates(DeviceIteminfo *device, int channelNo, bool perChannel, int type);
    void applySwitchAlarmStates(DeviceIteminfo *device, int channelNo, bool useConnectState);
    void updateGrpIconStatusForDev(DeviceIteminfo *device);

    // The selections of the pages.
    QList<ktChannelData *> playbackChannels() const { return m_playbackList; }
    QList<ktChannelData *> localPlaybackChannels() const { return m_localPlaybackList; }
    QList<ktChannelData *> faceDeviceChannels() const { return m_faceDeviceList; }
    QList<ktChannelData *> attendanceChannels() const { return m_attendanceList; }
    QList<ktChannelData *> repeatVisitorChannels() const { return m_repeatVisitorsList; }
    QList<ktChannelData *> faceStatisticsChannels() const { return m_faceStatisticsList; }
    QList<ktChannelData *> humanVehicleChannels() const { return m_humanVehicleList; }
    QList<ktChannelData *> logPageChannels() const { return m_logPageList; }
    void pictureChannels(QList<ktChannelData *> &out) const;
    DeviceIteminfo *firstCheckedPictureDevice() const;
    DeviceIteminfo *firstCheckedTagDevice() const;
    void tagChannelNumbers(QList<int> &out) const;
    // Channels whose tag playback check is fully set.
    QList<ktChannelData *> tagChannels() const;
    void clearPlaybackChecks();
    // Unticks every channel ticked for local playback and empties that list.
    void clearLocalPlaybackTicks();
    void clearPicturePlaybackChecks();
    void clearTagPlaybackChecks();
    void clearFaceAnalysisChecks();
    void clearRepeatVisitorChecks();
    void clearLogPageChecks();
    void clearHeatMapCheck(ktChannelData *channel);
    void clearCrossLineCheck(ktChannelData *channel);
    void removeDeviceFromRepeatVisitorChannels(qulonglong deviceId);
    void clearFaceDeviceChecks(bool faceRole);
    void clearFaceDeviceChecksUnder(ktItemData *item, bool faceRole);
    void clearAlarmConfigChecks();
    void checkAllChannelsForAccount();
    // Local recording. Strategy ids are the channels' int ids widened with
    // their sign (-1: none). The strategy editor shows its current strategy:
    // the record-strategy check of the channels that have it.
    void showStrategyChannels(qulonglong strategyId);
    // The editor's save: every checked channel takes the current strategy
    // (changed gets those that had one, channels every checked one) and, when
    // the account may record it, goes to the recorder; a channel that had the
    // current strategy and is no longer checked loses it (into changed) and
    // leaves the recorder.
    void assignStrategyToChecked(QList<qulonglong> &changed, QMap<qulonglong, ktChannelData *> &channels);
    // Every channel of the strategy loses it and leaves the recorder.
    void clearStrategy(qulonglong strategyId);
    // After the account changed: the record-strategy checks again, and every
    // channel with a strategy that the account may record goes to the
    // recorder, every other leaves it.
    void refreshLocalRecordRights();
    // Start-up: the schedule rows give the channels their strategy, check and
    // switched-on flag (both only where the account may record), then the
    // recording models refill; the alarm and manual rows mark their channels.
    void applySchedules(const QList<KTLocalRecordPlan *> &rows);
    void applyAlarmManualSchedules(const QList<KTLocalRecordPlan *> &rows);
    // A stopped remote playback window's channel leaves the remote playback
    // list: every entry of that device and channel number (-1: every channel).
    void removePlaybackChannel(qulonglong deviceId, int channelNo);
    bool singleChannelPlayback() const { return m_singleChannelPlayback; }
    void setSingleChannelPlayback(bool on) { m_singleChannelPlayback = on; }
    qlonglong currentStrategyId() const { return m_currentStrategyId; }

    // Removals: the device deletion sequence runs, in this order,
    // groupIdSet().clear(), collectSubGroups, forgetItem, removeDeviceChannels,
    // removeChannelsOfGroups (with the ids of the group-id set),
    // removeDeviceNodes and deleteGroup for every id of the set.
    void removeItem(ktItemData *item, bool destroy);
    void deleteChannel(qulonglong id);
    void deleteChannels(const QList<qulonglong> &ids, QObject *receiver);
    void deleteGroup(qulonglong id);
    void deleteGroupWithRecord(qulonglong id);
    void collectSubGroups(qulonglong id);
    QMap<qulonglong, qulonglong> &groupIdSet() { return m_groupIdSet; }
    void forgetItem(qulonglong deviceId);
    // The device's channels leave the tree; each leaves a copy in the
    // process-wide kept list, also appended to keptCopies: the caller stores
    // their rows in the task that deletes the channel rows.
    void removeDeviceChannels(qulonglong deviceId, QList<qulonglong> &removedIds,
                              QList<ktChannelData *> *keptCopies = nullptr);
    void removeChannelsOfGroups(QList<qulonglong> &removedIds, const QList<qulonglong> &groupIds);
    void removeDeviceNodes(qulonglong deviceId);
    // Import of a device list file: the reader fills the three import maps
    // (keyed by the file's ids; parent, group and device ids are file ids),
    // then importDeviceList stores everything on the "base" worker with new
    // ids and attaches it in impModelData. One import at a time.
    QMap<qulonglong, ktGroupData *> &importedGroups() { return m_importedGroups; }
    QMap<qulonglong, ktChannelData *> &importedChannels() { return m_importedChannels; }
    QMap<qulonglong, DeviceIteminfo *> &importedDevices() { return m_importedDevices; }
    void importDeviceList();
    // From importDeviceList until importFinished: the import maps are the
    // import's, and a second import must wait.
    bool isImporting() const { return m_importRunning; }
    // Type of the import's database events (kind 5: rows stored, 6: alarm
    // defaults stored).
    static constexpr int ImportEvent = 1054;

    // The device view of the channel-add dialog: one row per configured
    // device (item type 8) with one row per channel number (item type 7),
    // directly under the root. Later calls add only devices that came since.
    void buildDeviceView();
    QList<ktChannelData *> deviceViewChannels() const { return m_deviceViewChannels; }

    // The face-picture rows of the face-picture dialogs: per face-capable
    // device a row (item type 6) with "Snapped faces" and one row per face
    // group (item type 5). Removed when the dialog goes.
    void addFacePictureItems();
    void removeFacePictureItems();
    QList<ktChannelData *> facePictureRows() const { return m_faceRows; }

    // The device now has count channels: those numbered count or above are
    // deleted; the numbers of those that remain, each mapped to true.
    QMap<int, bool> trimDeviceChannels(qulonglong deviceId, int count);

    // Marks of the tree views (an invalid index means nothing to draw).
    QModelIndex previewDropIndex;
    bool previewDropAbove = false;
    QModelIndex channelDropIndex;
    bool channelDropAbove = false;
    QModelIndex hoverIndex;
    bool hoverFlag = true;

signals:
    void importDBEnd();
    void SendCkBoxChangeToPB(ktChannelData *channel);
    void UpdataImagePlayView();
    void UpdataTagPlayView();
    void UpdataConfig();
    void localPbMonthSearchReq(ktChannelData *channel, bool on);
    void deleteItemForhotSpotDeleted(int type, int chID);
    void createFaceDevBtnReq(bool face);
    void createHVObjDevBtnReq(bool face);
    void delDevByIDSig(qulonglong deviceId);
    void updataHeatMap(ktChannelData *channel, bool on);
    void updataCross(ktChannelData *channel, bool on);
    void UpdataAttendance(DeviceIteminfo *device);
    void UpdataRepeatVisitors(DeviceIteminfo *device);
    void UpdataFaceStatistics(DeviceIteminfo *device);
    void removeFaceList(DeviceIteminfo *device);
    // An import is attached: storedDevices joined the device list,
    // notStoredDevices could not be stored and were dropped.
    void importFinished(int storedDevices, int notStoredDevices);

public slots:
    // Moves within the tree and the destination tree of the channel-add dialog.
    void dragInModRes(const QModelIndex &source, const QModelIndex &target);
    void dragItemRes(const QModelIndex &source, const QModelIndex &target);
    // The GUI-thread end of a device list import.
    void impModelData();

protected:
    void customEvent(QEvent *event) override;

private:
    void notifyIndex(ktItemData *item);
    void spreadDown(ktItemData *item, int role, bool notify);
    void recomputeUp(ktItemData *item, int role, bool notify, ktItemData *stopAt);
    void recomputeGroup(ktItemData *group, int role);
    bool setRemotePlayback(ktItemData *item, const QModelIndex &index, const QVariant &value, int role);
    bool setLocalPlayback(ktItemData *item, const QModelIndex &index, const QVariant &value);
    bool setOneDevicePlayback(ktItemData *item, const QVariant &value, int role);
    bool setOneDeviceAnalysis(ktItemData *item, const QVariant &value, int role);
    bool setDeviceLimited(ktItemData *item, const QModelIndex &index, const QVariant &value, int role);
    bool setLogPage(ktItemData *item, const QModelIndex &index, const QVariant &value);
    void removeFromPageLists(ktChannelData *channel);
    void removeFirstFromDeviceLists(ktChannelData *channel);
    void removeChannelNode(ktChannelData *channel);
    ktGroupData *deviceRoot() const;
    bool canRecord(ktChannelData *channel) const;
    void showRefusal(int textId) const;
    void moveNode(ktItemData *item, ktItemData *to, int row);
    // Writes the item's new parent (a group's parent id, a channel's group
    // id); on failure the old value is back and false is returned.
    bool saveNewParent(ktItemData *item, qulonglong parentId);
    // The item goes directly after the channel in the channel's parent.
    void placeAfter(ktItemData *item, ktItemData *channel);
    // Writes the item's new parent id, then moves its node to the row of
    // to; nothing moves when the write fails.
    void moveSaved(ktItemData *item, ktItemData *to, qulonglong parentId, int row);
    // The nodes of a drag inside the tree: false unless both are there with a
    // parent and onto lies outside the moved node's subtree.
    bool dragNodes(const QModelIndex &source, const QModelIndex &target, ktItemData **moved,
                   ktItemData **onto) const;
    // What deleting a channel closes before its node goes: its streams, its
    // alarm work, its local recording, its table row, its selections.
    void releaseChannel(ktChannelData *channel);
    // Rows of the device view and of the face pictures go under the root
    // after the fixed groups, ordered by name among their own kind.
    void insertUnderRoot(ktItemData *item);
    // The import's steps: writing on the "base" worker (false when the
    // transaction did not commit), then attaching on this thread in turns.
    bool writeImportedRecords(ktDataBase *db);
    void insertImportedGroups(qulonglong oldParentId, qulonglong newParentId, ktDataBase *db);
    void insertImportedChannels(ktDataBase *db);
    void continueImport();

    // A group below the device root with every stored group and channel under
    // it, attached in one turn.
    struct ImportSlice
    {
        QMap<qulonglong, ktGroupData *> groups;
        QMap<qulonglong, ktChannelData *> channels;
    };

    bool m_itemsDisabled = false;
    bool m_fixedGroupsPending = true;
    bool m_deviceViewPending = true;
    QMap<qulonglong, ktGroupData *> m_groupMap;
    QMap<qulonglong, ktChannelData *> m_channelMap;
    QMap<qulonglong, ktGroupData *> m_deviceViewDevices;
    QList<ktChannelData *> m_deviceViewChannels;
    QMap<qulonglong, qulonglong> m_groupIdSet;
    QMap<qulonglong, ktGroupData *> m_importedGroups;
    QMap<qulonglong, ktChannelData *> m_importedChannels;
    QMap<qulonglong, DeviceIteminfo *> m_importedDevices;
    QMap<qulonglong, QPair<qulonglong, qulonglong>> m_importRemap;
    bool m_importRunning = false;
    QList<ImportSlice> m_importSlices;
    QList<DeviceIteminfo *> m_importHandOver;
    int m_importHandedOver = 0;
    int m_importNotStored = 0;
    QMap<qulonglong, ktGroupData *> m_faceDevices;
    QList<ktChannelData *> m_faceRows;
    qlonglong m_currentStrategyId = -1;
    bool m_singleChannelPlayback = false;
    ktGroupData *m_root = nullptr;
    ktGroupData *m_customGroupRoot = nullptr;
    QHash<qulonglong, QList<ktGroupData *> *> m_childrenHash;
    QList<ktChannelData *> m_playbackList;
    QList<ktChannelData *> m_faceDeviceList;
    QList<ktChannelData *> m_attendanceList;
    QList<ktChannelData *> m_repeatVisitorsList;
    QList<ktChannelData *> m_faceStatisticsList;
    QList<ktChannelData *> m_channelsInUse;
    QList<ktChannelData *> m_localPlaybackList;
    QList<ktChannelData *> m_humanVehicleList;
    QList<ktChannelData *> m_logPageList;
    // Filled by the database reads of loadFromDatabase, taken on their events.
    QMap<qulonglong, ktGroupData *> m_loadedGroups;
    QMap<qulonglong, ktChannelData *> m_loadedChannels;
};
