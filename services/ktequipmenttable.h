#pragma once

#include "storage/qdatabaseevent.h"

#include <QList>
#include <QMap>
#include <QObject>

class DeviceIteminfo;
class QSqlQuery;
class ktChannelData;
class ktGroupData;

// One device waiting to be stored: its session, the tree node that stands for
// it and its channel records.
struct PendingDevice
{
    DeviceIteminfo *device = nullptr;
    ktGroupData *group = nullptr;
    QList<ktChannelData *> channels;
};

// Access to TDevice, the configured devices. Made on the caller's stack for one
// call; the work runs on "base". Device user names and passwords are stored
// scrambled and are plain in the session.
class KTEquipmentTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int EventType = QDataBaseEvent::DeviceTable;

    explicit KTEquipmentTable(QObject *parent = nullptr);

    // Queued: appends one new session per row (moved to the receiver's thread),
    // then event 1030 kind 3.
    void loadDevices(QList<DeviceIteminfo *> &devices, QObject *receiver);
    // Queued: each entry's node, device row, channels and channel rights are
    // written together or not at all; event 1030 kind 4, ok 1 when every entry
    // was stored.
    void addDevices(QMap<int, PendingDevice> &pending, QObject *receiver);
    // Queued: event 1030 kind 2, ok 1 only when every statement succeeded.
    // The rows of keptChannels (copies of the deleted channels, read now) are
    // written in the same transaction, ahead of the deletions: when they
    // cannot be written, nothing is deleted.
    void deleteDevice(qulonglong deviceId, QList<qulonglong> &groupIds, QList<qulonglong> &channelIds,
                      QObject *receiver, const QList<ktChannelData *> &keptChannels = {});
    void deleteDevices(QList<qulonglong> &groupIds, QList<qulonglong> &deviceIds,
                       QList<qulonglong> &channelIds, QObject *receiver,
                       const QList<ktChannelData *> &keptChannels = {});
    // Queued: event 1030 kind 1 with the real outcome when a receiver is given.
    void updateDeviceAsync(DeviceIteminfo *device, QObject *receiver = nullptr);
    // Blocking: 1 on success, 0 when the row could not be written.
    int updateDevice(DeviceIteminfo *device);

    // Column migrations, inside the start-up upgrade task.
    static void upgradeSchema(QSqlQuery *query);
    // Display text of a vendor type.
    static QString vendorText(int factoryType);
};
