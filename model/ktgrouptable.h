#pragma once

#include "storage/qdatabaseevent.h"

#include <QList>
#include <QMap>
#include <QObject>

class QSqlQuery;
class ktDataBase;
class ktGroupData;

// Access to TGroup, the inner nodes of the device tree (groups and one node per
// device). Made on the caller's stack for one call; the work runs on "base".
class ktgroupTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int EventType = QDataBaseEvent::GroupTable;

    explicit ktgroupTable(QObject *parent = nullptr);

    // Blocking: true when the insert gave the group its new id.
    bool insertGroup(ktGroupData *group);
    // Inside a running task of "base", with that task's context.
    bool insertGroup(ktGroupData *group, ktDataBase *db);
    // Blocking: 1 on success, 0 on failure.
    int updateGroup(ktGroupData *group);
    // Queued; always true.
    bool deleteGroup(qulonglong id);
    // Inside a running task: true when every delete succeeded.
    bool deleteGroups(const QList<qulonglong> &ids, ktDataBase *db);
    // Queued: fills the map with new nodes (moved to the receiver's thread) and
    // posts event 1031, kind 3 to the receiver.
    void loadGroups(QMap<qulonglong, ktGroupData *> *groups, QObject *receiver);

    // Start-up upgrade: adds GroupType when missing and makes sure the default
    // custom group is row 2. Safe to run at every start.
    static void repairGrpObjTable(QSqlQuery *query);
};
