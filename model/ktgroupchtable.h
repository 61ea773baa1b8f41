#pragma once

#include "storage/qdatabaseevent.h"

#include <QList>
#include <QMap>
#include <QObject>

class ktChannelData;
class ktDataBase;

// Access to TGroupChannel, the channels placed under the nodes of the device
// tree. Made on the caller's stack for one call; the work runs on "base".
class ktgroupChTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int EventType = QDataBaseEvent::GroupChannelTable;

    explicit ktgroupChTable(QObject *parent = nullptr);

    // Blocking: true when the insert gave the channel its new id.
    bool insertChannel(ktChannelData *channel);
    // Inside a running task of "base".
    bool insertChannel(ktChannelData *channel, ktDataBase *db);
    // Inside the device table's task: the channels of one new device.
    bool insertChannels(qulonglong deviceId, qulonglong groupId, ktDataBase *db,
                        QList<ktChannelData *> channels);
    // Queued, one transaction: event 1032 kind 4 with the first GroupID as text.
    void addChannels(QList<ktChannelData *> channels, QObject *receiver);
    // Blocking: 1 on success, 0 on failure.
    int updateChannel(ktChannelData *channel);
    // Queued, one transaction: event 1032 kind 1.
    void updateChannels(QList<ktChannelData *> channels, QObject *receiver);
    // Queued; always true.
    bool deleteChannel(qulonglong id);
    // Queued: event 1032 kind 2.
    void deleteChannels(QList<qulonglong> ids, QObject *receiver);
    // Inside a running task: true when every delete succeeded.
    bool deleteChannels(QList<qulonglong> ids, ktDataBase *db);
    // Queued: fills the map with new channels (moved to the receiver's thread)
    // and posts event 1032 kind 3.
    void loadChannels(QMap<qulonglong, ktChannelData *> *channels, QObject *receiver);
};
