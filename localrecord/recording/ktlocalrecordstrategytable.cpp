/*
 * Keeps the weekly strategies in TLocalRecordStrategy of the "Local" database. The public entry
 * points only choose how to reach the database thread: load and delete are posted, insert and
 * update wait for their result. The SQL itself sits in the methods ending in In, which run inside
 * such a task. Select, insert, update and planValues share one column order, so a new column has
 * to go into all of them at the same place.
 */
#include "localrecord/recording/ktlocalrecordstrategytable.h"

#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlstatement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace LocalRecordStrategyTableDetail {

DataBaseWrap *localDatabase()
{
    return DataBaseWrap::instance(QStringLiteral("Local"));
}

// The values of insert and update in the order of their placeholders, the
// ID (update only) last.
QVariantList planValues(const KTLocalRecordStrategy *s)
{
    // Yields twelve values: four settings, seven day rows and the switch time. The ID is not among
    // them; updateStrategyIn adds it.
    QVariantList values;
    values << s->Name << s->LocalRecordStreamType << s->RecordType << s->TemplateType;
    // Day 0 is Sunday and starts at byte 0, day 6 is Saturday and starts at byte 288, matching the
    // column order of the statements.
    for (int day = 0; day < KTLocalRecordStrategy::Days; ++day)
        values << KTLocalRecordStrategy::planRowText(s->plans + day * KTLocalRecordStrategy::CellsPerDay);
    values << s->switchFileTime;
    return values;
}

} // namespace LocalRecordStrategyTableDetail

KTLocalRecordStrategyTable::KTLocalRecordStrategyTable(QObject *parent)
    : QObject(parent)
{
}

void KTLocalRecordStrategyTable::loadStrategies(QList<KTLocalRecordStrategy *> *out)
{
    if (out == nullptr)
        return;
    // The call returns before the list is filled, so out must stay alive until the task has run.
    // New strategies are appended and entries already there remain.
    LocalRecordStrategyTableDetail::localDatabase()->postSql(
        [out](ktDataBase *db) { out->append(loadStrategiesIn(db)); });
}

bool KTLocalRecordStrategyTable::insertStrategy(KTLocalRecordStrategy *s)
{
    if (s == nullptr)
        return false;
    // Stays false unless the task sets it. The reference to this local is valid because sendSql
    // waits for the task; s is likewise read, and given its ID, on the database thread meanwhile.
    bool ok = false;
    LocalRecordStrategyTableDetail::localDatabase()->sendSql(
        [s, &ok](ktDataBase *db) { ok = insertStrategyIn(db, s); });
    return ok;
}

bool KTLocalRecordStrategyTable::updateStrategy(KTLocalRecordStrategy *s)
{
    if (s == nullptr)
        return false;
    bool ok = false;
    LocalRecordStrategyTableDetail::localDatabase()->sendSql(
        [s, &ok](ktDataBase *db) { ok = updateStrategyIn(db, s); });
    return ok;
}

void KTLocalRecordStrategyTable::deleteStrategy(qulonglong id)
{
    // The id is captured by value, as the task can run after this call has returned. The outcome
    // of the delete is not passed on.
    LocalRecordStrategyTableDetail::localDatabase()->postSql([id](ktDataBase *db) { deleteStrategyIn(db, id); });
}

QList<KTLocalRecordStrategy *> KTLocalRecordStrategyTable::loadStrategiesIn(ktDataBase *db)
{
    // An empty result stands for an empty table as well as for a closed database or a failed
    // select; only the failed select is logged here.
    QList<KTLocalRecordStrategy *> loaded;
    if (db == nullptr || !db->isOpen())
        return loaded;
    QSqlQuery query(db->db);
    if (!query.exec(QStringLiteral("SELECT ID, Name ,LocalRecordStreamType,RecordType,TemplateType,SundayPlan,"
                                   "MondayPlan,TuesdayPlan,WednesdayPlan,ThursdayPlan,FridayPlan,SaturdayPlan,"
                                   "switchFileTime FROM TLocalRecordStrategy "))) {
        qWarning() << "sql errno:" << query.lastError().text();
        return loaded;
    }
    // Made on the database thread, used on the application's.
    QThread *home = QCoreApplication::instance() != nullptr ? QCoreApplication::instance()->thread() : nullptr;
    while (query.next()) {
        // Made without a parent, since Qt refuses to move an object that has one to another
        // thread. Whoever receives the list owns the strategies.
        auto *s = new KTLocalRecordStrategy;
        s->ID = query.value(0).toULongLong();
        // The stored name as it stands; the manager shows it in the current language.
        s->Name = query.value(1).toString();
        s->LocalRecordStreamType = query.value(2).toInt();
        s->RecordType = query.value(3).toInt();
        s->TemplateType = query.value(4).toInt();
        // Columns 5 to 11 hold the days: Wednesday, day 3, comes from column 8 and fills bytes 144
        // to 191. The switch time follows in column 12.
        for (int day = 0; day < KTLocalRecordStrategy::Days; ++day)
            KTLocalRecordStrategy::readPlanRow(query.value(5 + day).toString(),
                                               s->plans + day * KTLocalRecordStrategy::CellsPerDay);
        s->switchFileTime = query.value(12).toInt();
        // Done last, once all fields are set, because from here on the object belongs to the
        // application's thread.
        if (home != nullptr)
            s->moveToThread(home);
        loaded.append(s);
    }
    return loaded;
}

bool KTLocalRecordStrategyTable::insertStrategyIn(ktDataBase *db, KTLocalRecordStrategy *s)
{
    if (db == nullptr || !db->isOpen() || s == nullptr)
        return false;
    QSqlQuery query(db->db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO TLocalRecordStrategy( Name ,LocalRecordStreamType,RecordType,TemplateType,SundayPlan,"
            "MondayPlan,TuesdayPlan,WednesdayPlan,ThursdayPlan,FridayPlan,SaturdayPlan,switchFileTime) VALUES "
            "(:Name,:LocalRecordStreamType,:RecordType,:TemplateType,:SundayPlan,:MondayPlan,:TuesdayPlan,"
            ":WednesdayPlan,:ThursdayPlan,:FridayPlan,:SaturdayPlan,:switchFileTime)"))) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    // Values are bound by position, not by placeholder name, so the order in planValues must match
    // the order in the statement.
    for (const QVariant &value : LocalRecordStrategyTableDetail::planValues(s))
        query.addBindValue(value);
    if (!db->exec(query))
        return false;
    // Read from the query that did the insert, then written back into the caller's strategy, so
    // that a later update or delete finds the row.
    s->ID = query.lastInsertId().toULongLong();
    // An ID of 0 counts as failure; it is also what a missing insert id converts to.
    return s->ID != 0;
}

bool KTLocalRecordStrategyTable::updateStrategyIn(ktDataBase *db, const KTLocalRecordStrategy *s)
{
    if (db == nullptr || !db->isOpen() || s == nullptr)
        return false;
    QSqlQuery query(db->db);
    if (!query.prepare(QStringLiteral(
            "UPDATE  TLocalRecordStrategy SET Name = :Name, LocalRecordStreamType = :LocalRecordStreamType, "
            "RecordType = :RecordType,TemplateType = :TemplateType,SundayPlan = :SundayPlan,MondayPlan = "
            ":MondayPlan, TuesdayPlan = :TuesdayPlan,WednesdayPlan = :WednesdayPlan,ThursdayPlan = :ThursdayPlan,"
            "FridayPlan = :FridayPlan,SaturdayPlan = :SaturdayPlan,switchFileTime = :switchFileTime where ID = "
            ":ID"))) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    for (const QVariant &value : LocalRecordStrategyTableDetail::planValues(s))
        query.addBindValue(value);
    // The where clause stands last in the statement, so the ID has to be bound as the thirteenth
    // value.
    query.addBindValue(s->ID);
    // An ID that matches no row is no error in SQL, so the result does not tell whether a row
    // changed.
    return db->exec(query);
}

bool KTLocalRecordStrategyTable::deleteStrategyIn(ktDataBase *db, qulonglong id)
{
    if (db == nullptr || !db->isOpen())
        return false;
    // The statement names this table only; schedule rows that refer to the strategy are not
    // touched by it.
    return db->exec(SqlStatement{QStringLiteral("DELETE FROM TLocalRecordStrategy where ID = :ID"), {id}});
}
