#include "ai/attendance/ktpersonelfillchecktable.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace FillCheckTableSql {

DataBaseWrap *base()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

} // namespace FillCheckTableSql

ktPersonelFillCheckTable::ktPersonelFillCheckTable(QObject *parent)
    : QObject(parent)
{
}

ktPersonelFillCheckTable::~ktPersonelFillCheckTable() = default;

void ktPersonelFillCheckTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS TAttendanceFillCheck (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "personID INTEGER DEFAULT 0, StartTime TEXT, EndTime TEXT, MainType TEXT, SubType TEXT, "
                       "Remark TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TAttendanceFillCheck_personID ON TAttendanceFillCheck(personID)"),
    };
    for (const QString &sql : statements) {
        if (!query->exec(sql))
            qWarning() << "sql errno:" << query->lastError().text();
    }
}

void ktPersonelFillCheckTable::getFillCheckInfos(QList<FillCheckRecord *> *entries, int personId)
{
    if (entries == nullptr)
        return;
    FillCheckTableSql::base()->sendSql([entries, personId](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("SELECT ID, personID, StartTime, EndTime, MainType, SubType, Remark FROM "
                                     "TAttendanceFillCheck WHERE personID = :personID;"));
        query.addBindValue(personId);
        if (!db->exec(query))
            return;
        while (query.next()) {
            auto *entry = new FillCheckRecord;
            entry->id = query.value(0).toInt();
            entry->personId = query.value(1).toInt();
            entry->startTime = query.value(2).toString();
            entry->endTime = query.value(3).toString();
            entry->mainType = query.value(4).toString();
            entry->subType = query.value(5).toString();
            entry->remark = query.value(6).toString();
            entries->append(entry);
        }
    });
}

void ktPersonelFillCheckTable::addFillCheckInfos(FillCheckRecord *entry)
{
    if (entry == nullptr)
        return;
    FillCheckTableSql::base()->sendSql([entry](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("INSERT INTO TAttendanceFillCheck(personID,StartTime,EndTime,MainType,SubType,"
                                     "Remark) VALUES(:personID,:StartTime,:EndTime,:MainType,:SubType,:Remark)"));
        query.addBindValue(entry->personId);
        query.addBindValue(entry->startTime);
        query.addBindValue(entry->endTime);
        query.addBindValue(entry->mainType);
        query.addBindValue(entry->subType);
        query.addBindValue(entry->remark);
        if (!query.exec()) {
            qWarning() << "addFillCheckInfos sql errno:" << query.lastError().text();
            return;
        }
        entry->id = query.lastInsertId().toInt();
    });
}

void ktPersonelFillCheckTable::modifyFillCheckInfo(const QList<FillCheckRecord *> &entries)
{
    // The task runs later: it works on copies, never on the caller's entries.
    QList<FillCheckRecord> copies;
    for (const FillCheckRecord *entry : entries) {
        if (entry != nullptr)
            copies.append(*entry);
    }
    if (copies.isEmpty())
        return;
    FillCheckTableSql::base()->postSql([copies](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery *shared = db->query();
        const bool begun = shared->exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun)
            qWarning() << "modifyFillCheckInfo sql errno:" << shared->lastError().text();
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("UPDATE TAttendanceFillCheck set personID = :personID,StartTime =:StartTime,"
                                     "EndTime =:EndTime,MainType =:MainType,SubType =:SubType,Remark =:Remark WHERE "
                                     "ID =:ID"));
        for (const FillCheckRecord &entry : copies) {
            query.addBindValue(entry.personId);
            query.addBindValue(entry.startTime);
            query.addBindValue(entry.endTime);
            query.addBindValue(entry.mainType);
            query.addBindValue(entry.subType);
            query.addBindValue(entry.remark);
            query.addBindValue(entry.id);
            if (!query.exec())
                qWarning() << "modifyFillCheckInfo sql errno:" << query.lastError().text();
        }
        if (begun && !shared->exec(QStringLiteral("COMMIT")))
            qWarning() << "modifyFillCheckInfo sql errno:" << shared->lastError().text();
    });
}

void ktPersonelFillCheckTable::deleteFillCheckInfos(const QList<FillCheckRecord *> &entries)
{
    QList<int> ids;
    for (const FillCheckRecord *entry : entries) {
        if (entry != nullptr)
            ids.append(entry->id);
    }
    if (ids.isEmpty())
        return;
    FillCheckTableSql::base()->postSql([ids](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("DELETE FROM TAttendanceFillCheck WHERE ID =:ID"));
        for (int id : ids) {
            query.addBindValue(id);
            if (!query.exec())
                qWarning() << "sql errno:" << query.lastError().text();
        }
    });
}
