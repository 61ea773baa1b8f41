/*
 * Moves rows of TLocalRecordSchedule between memory and the "Local" database. Loading is posted
 * and answered by an event, writing states waits, and deletes and inserts run on the database the
 * caller's task hands in. Overloads that take channels first copy them into plain rows, so the SQL
 * works on values only.
 */
#include "localrecord/recording/ktlocalrecordscheduletable.h"

#include "model/ktchanneldata.h"
#include "model/ktlocalrecordplan.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlstatement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

KTLocalRecordScheduleRow KTLocalRecordScheduleRow::of(const ktChannelData *channel)
{
    KTLocalRecordScheduleRow row;
    row.ChannelID = channel->m_id;
    row.StrategyID = channel->m_recordStrategyId;
    // Only state 2 counts as checked; every other state, such as 1, is stored as false.
    row.IsChecked = channel->m_localRecordState == 2;
    row.IsStart = channel->m_localRecordFlag;
    return row;
}

namespace LocalRecordScheduleTableDetail {

QList<KTLocalRecordScheduleRow> rowsOf(const QMap<qulonglong, ktChannelData *> &channels)
{
    QList<KTLocalRecordScheduleRow> rows;
    for (const ktChannelData *channel : channels) {
        // Null entries are skipped, so the result can be shorter than the map.
        if (channel != nullptr)
            rows.append(KTLocalRecordScheduleRow::of(channel));
    }
    return rows;
}

} // namespace LocalRecordScheduleTableDetail

KTLocalRecordScheduleTable::KTLocalRecordScheduleTable(QObject *parent)
    : QObject(parent)
{
}

void KTLocalRecordScheduleTable::loadSchedules(QList<KTLocalRecordPlan *> *out, QObject *receiver)
{
    if (out == nullptr)
        return;
    // The task may run after the receiver is gone; QPointer then reads as null where a raw pointer
    // would dangle.
    QPointer<QObject> target(receiver);
    DataBaseWrap::instance(QStringLiteral("Local"))->postSql([out, target](ktDataBase *db) {
        bool ok = false;
        if (db != nullptr && db->isOpen()) {
            QSqlQuery query(db->db);
            ok = query.exec(QStringLiteral("SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule;"));
            if (!ok)
                qWarning() << "sql errno:" << query.lastError().text();
            QThread *home = QCoreApplication::instance() != nullptr ? QCoreApplication::instance()->thread() : nullptr;
            while (ok && query.next()) {
                auto *plan = new KTLocalRecordPlan;
                plan->ChannelID = query.value(0).toULongLong();
                // A NULL strategy becomes -1, the "none" default of KTLocalRecordScheduleRow;
                // toLongLong alone would give 0, which reads like an id.
                plan->StrategyID = query.value(1).isNull() ? -1 : query.value(1).toLongLong();
                plan->IsChecked = query.value(2).toBool();
                plan->IsStart = query.value(3).toBool();
                // A QObject can only be pushed to another thread from the one it lives in, so the
                // move happens here, before the plan is handed over.
                if (home != nullptr)
                    plan->moveToThread(home);
                out->append(plan);
            }
        }
        // Sent on every path after the last append: a closed database or failed select still
        // answers, with 0.
        postDataBaseEvent(1046, 3, ok ? 1 : 0, target);
    });
}

void KTLocalRecordScheduleTable::writeStates(const QMap<qulonglong, ktChannelData *> &channels)
{
    writeStates(LocalRecordScheduleTableDetail::rowsOf(channels));
}

void KTLocalRecordScheduleTable::writeStates(const QList<KTLocalRecordScheduleRow> &rows)
{
    // Capturing rows by reference relies on sendSql returning only after the task has run.
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&rows](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        // IMMEDIATE takes SQLite's write lock at the start instead of at the first update. If it
        // fails, the updates still run, each on its own, and COMMIT is skipped.
        const bool began = db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const KTLocalRecordScheduleRow &row : rows) {
            // Changes existing rows only and leaves StrategyID alone; a channel without a row gets
            // none.
            db->exec(SqlStatement{QStringLiteral("UPDATE TLocalRecordSchedule SET IsChecked = :IsChecked, "
                                                 "IsStart = :IsStart WHERE ChannelID = :ChannelID"),
                                  {row.IsChecked, row.IsStart, row.ChannelID}});
        }
        if (began)
            db->exec(QStringLiteral("COMMIT"));
    });
}

bool KTLocalRecordScheduleTable::deleteSchedules(const QList<qulonglong> &ids, ktDataBase *db)
{
    // Without an open database the call succeeds only if there was nothing to delete.
    if (db == nullptr || !db->isOpen())
        return ids.isEmpty();
    bool ok = true;
    for (qulonglong id : ids) {
        // The statement stands left of && so that it runs even after a failure: with ids 4, 5, 6
        // and 5 failing, 6 is still deleted and the result is false.
        ok = db->exec(SqlStatement{QStringLiteral("DELETE FROM TLocalRecordSchedule where ChannelID = :ChannelID;"),
                                   {id}})
            && ok;
    }
    return ok;
}

bool KTLocalRecordScheduleTable::insertSchedules(const QList<KTLocalRecordScheduleRow> &rows, ktDataBase *db)
{
    const bool ok = insertScheduleRows(rows, db);
    // Emitted on failure too, and with true for an empty list.
    emit dbSaveNotify(0, ok);
    return ok;
}

bool KTLocalRecordScheduleTable::insertScheduleRows(const QList<KTLocalRecordScheduleRow> &rows, ktDataBase *db)
{
    if (db == nullptr || !db->isOpen())
        return rows.isEmpty();
    bool ok = true;
    for (const KTLocalRecordScheduleRow &row : rows) {
        ok = db->exec(SqlStatement{
                 QStringLiteral("INSERT INTO TLocalRecordSchedule( ChannelID, StrategyID, IsChecked, IsStart) "
                                "VALUES (:ChannelID,:StrategyID,:IsChecked,:IsStart)"),
                 {row.ChannelID, row.StrategyID, row.IsChecked, row.IsStart}})
            && ok;
    }
    return ok;
}

bool KTLocalRecordScheduleTable::insertSchedules(const QMap<qulonglong, ktChannelData *> &channels, ktDataBase *db)
{
    return insertSchedules(LocalRecordScheduleTableDetail::rowsOf(channels), db);
}
