#pragma once

#include "core/noticekind.h"

#include "model/kttreemodelservices.h"

#include <QHash>
#include <QPointer>

class KTEquipmentModel;

// Carries out for the device tree what belongs to the layers above it: the
// device list, the account rights, the notices, the operation log, the live
// cells, the local recorder, the alarm list and the deleted-device trees.
class TreeModelServices : public ktTreeModelServices
{
public:
    // Registers the one process-wide instance with the tree.
    static void install();

    DeviceIteminfo *findDeviceByRecord(qulonglong groupId) override;
    bool canRemoteRecord(ktChannelData *channel) override;
    void showMessage(const QString &text, NoticeKind kind) override;
    void logGroupAdded(ktGroupData *group) override;
    void logGroupDeleted(ktGroupData *group) override;
    void logGroupModified(ktGroupData *group) override;
    void logChannelAdded(ktChannelData *channel) override;
    void logChannelDeleted(ktChannelData *channel) override;
    bool hasLiveCells(ktChannelData *channel) override;
    void reopenLiveCells(ktChannelData *channel) override;
    void addRecordChannel(ktChannelData *channel, int state) override;
    void removeRecordChannel(ktChannelData *channel) override;
    void rebuildRecordModels() override;
    void underRecordLock(const std::function<void()> &change) override;
    void detachChannelAlarms(ktChannelData *channel) override;
    void removeKeptChannelRecord(qulonglong channelId) override;
    void refreshDeletedChannelModels() override;
    QList<DeviceIteminfo *> configuredDevices() override;
    void addImportedDevice(DeviceIteminfo *device, bool loginNow) override;
    void startLoginQueue() override;
    bool grantFullRightsForChannel(ktChannelData *channel, ktDataBase *db) override;
    bool grantFullRightsForChannels(const QList<ktChannelData *> &channels, ktDataBase *db) override;
    void insertAlarmDefaults(ktDataBase *db, const QList<qulonglong> &channelIds) override;

private:
    // Device group id to its device, null for a group without device: every
    // node of a tree search asks, so the device list is read again only when
    // its rows changed, an id is new or an entry no longer answers. Sessions
    // live until exit, so an entry never points at a freed one.
    QHash<qulonglong, DeviceIteminfo *> m_byGroup;
    QPointer<KTEquipmentModel> m_listedFrom;
    bool m_mapFilled = false;
};
