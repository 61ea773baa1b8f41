/*
 * Each operation hands a lambda with one statement to the database worker. Reads, inserts and
 * renames use sendSql and take their result from locals the lambda fills, while deletion is posted
 * and reports nothing back. Values are copied out of a record beforehand and new IDs are written
 * back afterwards, so the lambdas never touch a record.
 */
#include "preview/views/ktcruiseplantable.h"

#include "preview/views/ktcruiseplan.h"
#include "preview/views/viewstoresql.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>


KTCruisePlanTable::KTCruisePlanTable(QObject *parent) : QObject(parent) {}

// When the query fails, no rows are collected and the caller's list stays as it was.
void KTCruisePlanTable::selectPlans(QList<KTCruisePlan *> &plans)
{
    QList<ViewStorePlanRow> rows;
    viewStoreWorker()->sendSql([&rows](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.setForwardOnly(true);
        if (!viewStoreRun(query, QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"), {}))
            return;
        while (query.next())
            rows.append(ViewStorePlanRow::read(query));
    });
    // Made here, not on the worker, so the records belong to the caller's thread.
    for (const ViewStorePlanRow &row : qAsConst(rows))
        plans.append(row.makePlan());
}

bool KTCruisePlanTable::insertPlan(KTCruisePlan *plan)
{
    if (plan == nullptr)
        return false;
    // Listed in the order of the statement's placeholders.
    const QVariantList values{plan->Name, plan->bDefault};
    qint64 newId = 0;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (viewStoreRun(query, QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(:Name, :bDefault)"),
                         values))
            newId = query.lastInsertId().toLongLong();
    });
    // A failed statement leaves 0 here, and an ID the driver cannot supply also converts to 0. The
    // record's ID is then left unchanged.
    if (newId <= 0)
        return false;
    plan->ID = newId;
    return true;
}

bool KTCruisePlanTable::updatePlanName(KTCruisePlan *plan)
{
    if (plan == nullptr)
        return false;
    const QVariantList values{plan->Name, plan->ID};
    bool ok = false;
    viewStoreWorker()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        ok = viewStoreRun(query, QStringLiteral("UPDATE TCruisePlan SET Name = :Name WHERE ID = :ID"), values);
    });
    return ok;
}

void KTCruisePlanTable::deletePlan(qint64 planId)
{
    // planId is captured by value because the lambda may run after this call has returned.
    viewStoreWorker()->postSql([planId](ktDataBase *db) {
        QSqlQuery query(db->db);
        viewStoreRun(query, QStringLiteral("DELETE FROM TCruisePlan WHERE ID = :ID"), {planId});
    });
}

void KTCruisePlanTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    // Does nothing when the table exists. AUTOINCREMENT keeps SQLite from giving a deleted plan's
    // ID to a later plan.
    if (!query->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TCruisePlan (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "Name TEXT, bDefault BOOLEAN DEFAULT 0)")))
        qWarning() << "sql errno:" << query->lastError().text();
}
