#include "model/ktgrouptable.h"

#include "model/ktgroupdata.h"
#include "model/treelogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

bool insertGroupRow(ktGroupData *group, ktDataBase *db)
{
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral(
        "INSERT INTO TGroup(Name,parentID,GroupType)values(:Name,:parentID,:GroupType)"));
    query.bindValue(QStringLiteral(":Name"), group->name());
    query.bindValue(QStringLiteral(":parentID"), group->m_parentId);
    query.bindValue(QStringLiteral(":GroupType"), group->m_groupType);
    if (!db->exec(query))
        return false;
    group->m_id = query.lastInsertId().toULongLong();
    return true;
}

bool deleteGroupRow(qulonglong id, ktDataBase *db)
{
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral("DELETE FROM TGroup WHERE ID = :ID"));
    query.bindValue(QStringLiteral(":ID"), id);
    return db->exec(query);
}

} // namespace

ktgroupTable::ktgroupTable(QObject *parent)
    : QObject(parent)
{
}

bool ktgroupTable::insertGroup(ktGroupData *group)
{
    if (group == nullptr)
        return false;
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([group, &ok](ktDataBase *db) {
        ok = insertGroupRow(group, db);
    });
    return ok && group->m_id != 0;
}

bool ktgroupTable::insertGroup(ktGroupData *group, ktDataBase *db)
{
    if (group == nullptr || db == nullptr)
        return false;
    return insertGroupRow(group, db);
}

int ktgroupTable::updateGroup(ktGroupData *group)
{
    if (group == nullptr)
        return 0;
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([group, &ok](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral(
            "UPDATE TGroup SET Name = :Name, parentID = :parentID ,GroupType = :GroupType WHERE ID = :ID"));
        query.bindValue(QStringLiteral(":Name"), group->name());
        query.bindValue(QStringLiteral(":parentID"), group->m_parentId);
        query.bindValue(QStringLiteral(":GroupType"), group->m_groupType);
        query.bindValue(QStringLiteral(":ID"), group->m_id);
        ok = db->exec(query);
    });
    return ok ? 1 : 0;
}

bool ktgroupTable::deleteGroup(qulonglong id)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([id](ktDataBase *db) {
        deleteGroupRow(id, db);
    });
    return true;
}

bool ktgroupTable::deleteGroups(const QList<qulonglong> &ids, ktDataBase *db)
{
    if (db == nullptr)
        return ids.isEmpty();
    bool ok = true;
    for (qulonglong id : ids) {
        if (!deleteGroupRow(id, db))
            ok = false;
    }
    return ok;
}

void ktgroupTable::loadGroups(QMap<qulonglong, ktGroupData *> *groups, QObject *receiver)
{
    if (groups == nullptr)
        return;
    QThread *target = receiver != nullptr ? receiver->thread() : QCoreApplication::instance()->thread();
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([groups, notify, target](ktDataBase *db) {
        if (!db->isOpen())
            return;
        const bool ok = db->exec(QStringLiteral("SELECT ID,Name,parentID,GroupType FROM TGroup"));
        if (ok) {
            QSqlQuery *query = db->query();
            while (query->next()) {
                auto *group = new ktGroupData(nullptr);
                group->m_id = query->value(0).toULongLong();
                group->setName(query->value(1).toString());
                group->m_parentId = query->value(2).toULongLong();
                group->m_groupType = query->value(3).toInt();
                group->moveToThread(target);
                groups->insert(group->m_id, group);
            }
        }
        postDataBaseEvent(ktgroupTable::EventType, 3, ok ? 1 : 0, notify);
    });
}

void ktgroupTable::repairGrpObjTable(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    if (!query->exec(QStringLiteral("SELECT GroupType FROM TGroup"))) {
        if (query->exec(QStringLiteral("ALTER TABLE TGroup ADD GroupType INTEGER")))
            query->exec(QStringLiteral("UPDATE TGroup SET GroupType = 1"));
    }
    if (!query->exec(QStringLiteral("SELECT ID,Name,parentID,GroupType FROM TGroup WHERE ID = 2")))
        return;
    if (query->next())
        return;
    // The default custom group is looked for as row 2, so it is inserted as row 2:
    // left to the database, the id would only be 2 when 2 happened to be next, and
    // every later start would add another "customgroup".
    query->prepare(QStringLiteral("INSERT INTO TGroup(ID,Name,GroupType)values(2,:Name,:GroupType)"));
    query->bindValue(QStringLiteral(":Name"), QStringLiteral("customgroup"));
    query->bindValue(QStringLiteral(":GroupType"), 2);
    if (query->exec())
        qCDebug(lcTree) << "ktgroupTable::repairGrpObjTable" << "mid:" << query->lastInsertId().toULongLong();
    else
        qWarning() << "sql errno:" << query->lastError().text();
}
