#pragma once

#include <QList>
#include <QObject>

class KTEmap;

// Access object of the map table TEmap in the "base" database. Inserts and
// updates run blocking on the database thread; removes and selects are
// queued. Stateless: made on the stack for each operation.
class KTEmapTable : public QObject
{
    Q_OBJECT
public:
    explicit KTEmapTable(QObject *parent = nullptr);
    ~KTEmapTable() override;

    // Inserts Name and Path and gives the map the new row's ID. False for a
    // null map or a failed statement; the map then keeps its ID.
    bool insert(KTEmap *map);
    // Queues the deletion of the row with this ID.
    void remove(qulonglong id);
    // Queues the read of every map; the receiver gets a KTEmapSelectEvent of
    // type 1049 that carries the records.
    void selectAll(QObject *receiver);
    // Queues the read of every map other than mapId that mapId does not yet
    // lead to by a hot region; the receiver gets a KTEmapSelectEvent of type
    // 1049 that carries the records.
    void selectUnlinked(qulonglong mapId, QObject *receiver);
    // Writes every column of the map's row; false when the statement failed.
    bool update(KTEmap *map);
};
