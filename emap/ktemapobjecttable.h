#pragma once

#include <QList>
#include <QObject>

class KTEmapObject;
class QSqlQuery;

// Access object of the e-map object table TEmapObject in the "base" database.
// Inserts, updates and the per-map read run blocking on the database thread;
// removes and the start-up read are queued. A channel object's row has no
// LinkMapID and a hot region's row no ChannelID, so the start-up read of the
// rows with a ChannelID finds channel objects only. Stateless: made on the
// stack for each operation.
class KTEmapObjectTable : public QObject
{
    Q_OBJECT
public:
    explicit KTEmapObjectTable(QObject *parent = nullptr);
    ~KTEmapObjectTable() override;

    // Inserts the object with the statement of its Type (0 channel object,
    // 1 hot region) and gives it the new row's ID; false for any other Type
    // or a failed statement, the object then keeps its ID.
    bool insert(KTEmapObject *object);
    // Writes the object's row with the statement of its Type; false when the
    // statement failed (always for a Type other than 0 and 1).
    bool update(KTEmapObject *object);
    // Queues the deletion of the row with this ID.
    void remove(qulonglong id);
    // Queues the deletion of every object on the map and of every hot region
    // that leads to it.
    void removeMapObjects(qulonglong mapId);
    // Queues the deletion of every object of the channel, on every map.
    void removeChannelObjects(qulonglong channelId);
    // Queues the read of every channel object; the receiver gets a
    // KTEmapSelectEvent of type 1050 that carries the records.
    void loadChannelObjects(QObject *receiver);
    // Appends a new record for every object on the map (channel objects and
    // hot regions) to list; blocking.
    void selectByMap(qulonglong mapId, QList<KTEmapObject *> *list);

    // Adds the picture-type column to an old table; runs inside the caller's
    // task on the "base" connection. Nothing when query is null.
    static void upgradeSchema(QSqlQuery *query);
};
