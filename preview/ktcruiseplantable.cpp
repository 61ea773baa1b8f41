/*
 * Reads and writes plan records in the TCruisePlan table through a shared database worker. Each
 * operation hands the worker a lambda that runs one prepared statement; select, insert and rename
 * use sendSql and read the captured results right after it, while delete uses postSql and reports
 * nothing back. Plan objects are touched outside the lambdas, which see plain values only.
 * upgradeSchema instead runs on a query supplied by its caller.
 */
#include "preview/ktcruiseplantable.h"

#include "preview/ktcruiseplan.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *plansWorker()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

// Prepares and runs a statement; a failure is logged with the database's
// text only, never with the bound values.
bool runPlanStatement(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql)) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    // Values are bound by position, so their order must follow the placeholders in the SQL: Name
    // before ID for the rename.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    qWarning() << "sql errno:" << query.lastError().text();
    return false;
}

struct StoredPlanRow
{
    qint64 id = 0;
    QString name;
    bool isDefault = false;
};

} // namespace

KTCruisePlanTable::KTCruisePlanTable(QObject *parent) : QObject(parent) {}

void KTCruisePlanTable::selectPlans(QList<KTCruisePlan *> &plans)
{
    // Rows are added to whatever plans already holds; a failed query adds none.
    QList<StoredPlanRow> rows;
    plansWorker()->sendSql([&rows](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.setForwardOnly(true);
        if (!runPlanStatement(query, QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"), {}))
            return;
        while (query.next())
            rows.append(StoredPlanRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toBool()});
    });
    // Made here, not on the worker, so the records belong to the caller's thread.
    for (const StoredPlanRow &row : qAsConst(rows)) {
        auto *plan = new KTCruisePlan;
        plan->ID = row.id;
        plan->Name = row.name;
        plan->bDefault = row.isDefault;
        plans.append(plan);
    }
}

bool KTCruisePlanTable::insertPlan(KTCruisePlan *plan)
{
    if (plan == nullptr)
        return false;
    const QVariantList values{plan->Name, plan->bDefault};
    qint64 newId = 0;
    plansWorker()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (runPlanStatement(query, QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(:Name, :bDefault)"),
                      values))
            newId = query.lastInsertId().toLongLong();
    });
    // AUTOINCREMENT ids start at 1, so 0 can stand for a failed insert, and plan->ID is then left
    // as it was.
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
    plansWorker()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        ok = runPlanStatement(query, QStringLiteral("UPDATE TCruisePlan SET Name = :Name WHERE ID = :ID"), values);
    });
    return ok;
}

void KTCruisePlanTable::deletePlan(qint64 planId)
{
    // planId is captured by value because the lambda may run after this method has returned.
    plansWorker()->postSql([planId](ktDataBase *db) {
        QSqlQuery query(db->db);
        runPlanStatement(query, QStringLiteral("DELETE FROM TCruisePlan WHERE ID = :ID"), {planId});
    });
}

void KTCruisePlanTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    // IF NOT EXISTS lets this run repeatedly; a table already there keeps its columns and rows.
    if (!query->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TCruisePlan (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "Name TEXT, bDefault BOOLEAN DEFAULT 0)")))
        qWarning() << "sql errno:" << query->lastError().text();
}
