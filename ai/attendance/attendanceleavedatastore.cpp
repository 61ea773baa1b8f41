#include "ai/attendance/attendanceleavedatastore.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqltransactionguard.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace AttendanceLeaveDataStore {

namespace {

bool leaveStoreRun(QSqlQuery &query)
{
    if (query.exec())
        return true;
    // The database's text only: the bound names stay out of the log.
    qWarning() << "sql errno:" << query.lastError().text();
    return false;
}

bool leaveStoreStatements(QSqlQuery &query, const QStringList &leaveTypes,
                          const QMap<QString, QStringList> &subTypes)
{
    if (!query.prepare(QStringLiteral("DELETE FROM TAttendanceType")) || !leaveStoreRun(query))
        return false;
    if (!query.prepare(QStringLiteral("DELETE FROM TAttendanceLeaveSetting")) || !leaveStoreRun(query))
        return false;
    for (const QString &type : leaveTypes) {
        if (!query.prepare(QStringLiteral("INSERT INTO TAttendanceLeaveSetting(Leave_Type) VALUES(:Leave_Type)")))
            return false;
        query.bindValue(QStringLiteral(":Leave_Type"), type);
        if (!leaveStoreRun(query))
            return false;
    }
    for (auto it = subTypes.cbegin(); it != subTypes.cend(); ++it) {
        for (const QString &subType : it.value()) {
            if (!query.prepare(QStringLiteral("INSERT INTO TAttendanceType(L_Type,Type)VALUES(:L_Type, :Type)")))
                return false;
            query.bindValue(QStringLiteral(":L_Type"), it.key());
            query.bindValue(QStringLiteral(":Type"), subType);
            if (!leaveStoreRun(query))
                return false;
        }
    }
    return true;
}

} // namespace

bool replaceLeaveData(const QStringList &leaveTypes, const QMap<QString, QStringList> &subTypes)
{
    bool ok = false;
    const bool ran = DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        SqlTransactionGuard guard(db);
        if (!guard.begun())
            return;
        QSqlQuery query(*db->database());
        if (!leaveStoreStatements(query, leaveTypes, subTypes)) {
            query.finish();
            guard.rollback();
            return;
        }
        query.finish();
        ok = guard.commit();
    });
    return ran && ok;
}

} // namespace AttendanceLeaveDataStore
