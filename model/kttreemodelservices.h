#pragma once

#include "core/noticekind.h"

#include <QList>
#include <QString>

#include <functional>

class DeviceIteminfo;
class ktChannelData;
class ktDataBase;
class ktGroupData;

// What the device tree needs from the layers above it: the device list, the
// account rights, the notices, the operation log, the live cells, the local
// recorder, the alarm list and the kept copies of deleted channels. The tree
// calls through the one registered object; the composition root registers it
// at start-up. Without one the tree runs on its own: no device is found, every
// channel may be recorded and the other steps are skipped.
class ktTreeModelServices
{
public:
    virtual ~ktTreeModelServices() = default;

    static void setServices(ktTreeModelServices *services);
    static ktTreeModelServices *services();

    // The configured device whose device group is groupId; null when none.
    virtual DeviceIteminfo *findDeviceByRecord(qulonglong groupId) = 0;
    // The current account may record the channel locally.
    virtual bool canRemoteRecord(ktChannelData *channel) = 0;
    // A 3000 ms notice at the bottom right of the desktop, in the look of its
    // kind.
    virtual void showMessage(const QString &text, NoticeKind kind) = 0;


    // Operation log entries of the current account.
    virtual void logGroupAdded(ktGroupData *group) = 0;
    virtual void logGroupDeleted(ktGroupData *group) = 0;
    virtual void logGroupModified(ktGroupData *group) = 0;
    virtual void logChannelAdded(ktChannelData *channel) = 0;
    virtual void logChannelDeleted(ktChannelData *channel) = 0;

    // A live cell shows the channel now.
    virtual bool hasLiveCells(ktChannelData *channel) = 0;
    // Every live cell showing the channel opens its stream again unless one is open.
    virtual void reopenLiveCells(ktChannelData *channel) = 0;

    // The local recorder records the channel (state 10 from the tree) or lets it go.
    virtual void addRecordChannel(ktChannelData *channel, int state) = 0;
    virtual void removeRecordChannel(ktChannelData *channel) = 0;
    // The local recording models refill themselves from the tree.
    virtual void rebuildRecordModels() = 0;
    // Runs change under the lock of local recording, which guards the
    // channels' strategy ids and recording flags that the recorder's worker
    // reads. Without a recorder there is nothing to guard against.
    virtual void underRecordLock(const std::function<void()> &change) { change(); }

    // Before a channel is deleted: its alarm recordings and downloads end.
    virtual void detachChannelAlarms(ktChannelData *channel) = 0;
    // The kept copy of a deleted device's channel leaves TDelGroupChannel.
    virtual void removeKeptChannelRecord(qulonglong channelId) = 0;
    // The deleted-device trees take the kept-channel list again.
    virtual void refreshDeletedChannelModels() = 0;

    // Every configured device of the device list, ascending id.
    virtual QList<DeviceIteminfo *> configuredDevices() = 0;
    // An imported device joins the device list (logged in at once or later
    // by the login queue).
    virtual void addImportedDevice(DeviceIteminfo *device, bool loginNow) = 0;
    virtual void startLoginQueue() = 0;
    // Inside the caller's task on the "base" database: every account gets all
    // rights on the channel. False when an insert failed.
    virtual bool grantFullRightsForChannel(ktChannelData *channel, ktDataBase *db) = 0;
    // The same for many channels at once; the device list import stores
    // thousands. By default one channel after the other.
    virtual bool grantFullRightsForChannels(const QList<ktChannelData *> &channels, ktDataBase *db)
    {
        bool ok = true;
        for (ktChannelData *channel : channels)
            ok = grantFullRightsForChannel(channel, db) && ok;
        return ok;
    }
    // Inside the caller's task on the "Alarm" database: the default alarm
    // linkage rows of the channels.
    virtual void insertAlarmDefaults(ktDataBase *db, const QList<qulonglong> &channelIds) = 0;
};
