#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"

#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ktlocalmanualrecorddetail {

const char kInsert[] = "INSERT INTO TLocalManualRecordFileInfo (GroupDevId, ChannelId, filePath ,StartTime,EndTime,"
                       "Factory)values(:GroupDevId,:ChannelId,:filePath,:StartTime,:EndTime,:Factory)";

DataBaseWrap *localDatabase()
{
    return DataBaseWrap::instance(QStringLiteral("Local"));
}

// Runs on the "Local" database thread: every value is bound.
void insertRow(ktDataBase *db, const KTLocalRecordFileInfo &record)
{
    if (db == nullptr || !db->isOpen())
        return;
    QSqlQuery query(*db->database());
    query.prepare(QString::fromLatin1(kInsert));
    query.bindValue(QStringLiteral(":GroupDevId"), record.GroupDevId);
    query.bindValue(QStringLiteral(":ChannelId"), record.ChannelId);
    query.bindValue(QStringLiteral(":filePath"), record.filePath);
    query.bindValue(QStringLiteral(":StartTime"), KTLocalManualRecordFileInfoTable::timeText(record.StartTime));
    query.bindValue(QStringLiteral(":EndTime"), KTLocalManualRecordFileInfoTable::timeText(record.EndTime));
    query.bindValue(QStringLiteral(":Factory"), record.Factory);
    if (!query.exec()) {
        qWarning() << "sql :" << query.lastQuery();
        qWarning() << "sql errno:" << query.lastError().text();
    }
}

} // namespace ktlocalmanualrecorddetail

KTLocalManualRecordFileInfoTable::KTLocalManualRecordFileInfoTable()
    : QObject(nullptr)
{
}

KTLocalManualRecordFileInfoTable::~KTLocalManualRecordFileInfoTable()
{
    qDeleteAll(m_openRecords);
}

QString KTLocalManualRecordFileInfoTable::timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyyMMdd hh:mm:ss")) : QString();
}

void KTLocalManualRecordFileInfoTable::beginRecord(KTLocalRecordFileInfo *record)
{
    if (record == nullptr)
        return;
    m_openRecords.insert(record->ChannelId, record);
}

void KTLocalManualRecordFileInfoTable::endRecord(qulonglong channelId, const QDateTime &end)
{
    KTLocalRecordFileInfo *record = m_openRecords.value(channelId);
    if (record == nullptr)
        return;
    if (record->EndTime.isNull())
        record->EndTime = end;
    finish(channelId);
}

bool KTLocalManualRecordFileInfoTable::applyDeviceTime(qulonglong channelId, const QDateTime &time)
{
    KTLocalRecordFileInfo *record = m_openRecords.value(channelId);
    if (record == nullptr)
        return false;
    if (record->StartTime.isNull())
        record->StartTime = time;
    else if (record->EndTime.isNull())
        record->EndTime = time;
    if (record->StartTime.isNull() || record->EndTime.isNull())
        return false;
    finish(channelId);
    return true;
}

void KTLocalManualRecordFileInfoTable::discardRecord(qulonglong channelId)
{
    delete m_openRecords.take(channelId);
}

void KTLocalManualRecordFileInfoTable::finish(qulonglong channelId)
{
    KTLocalRecordFileInfo *record = m_openRecords.take(channelId);
    insertRecord(record);
    delete record;
}

void KTLocalManualRecordFileInfoTable::insertRecord(KTLocalRecordFileInfo *record)
{
    if (record == nullptr)
        return;
    const KTLocalRecordFileInfo *row = record;
    ktlocalmanualrecorddetail::localDatabase()->sendSql(
        [row](ktDataBase *db) { ktlocalmanualrecorddetail::insertRow(db, *row); });
}

void KTLocalManualRecordFileInfoTable::flushAll()
{
    if (m_openRecords.isEmpty())
        return;
    const QList<KTLocalRecordFileInfo *> records = m_openRecords.values();
    m_openRecords.clear();
    const QDateTime now = QDateTime::currentDateTime();
    ktlocalmanualrecorddetail::localDatabase()->sendSql([records, now](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        const bool began = db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (KTLocalRecordFileInfo *record : records) {
            if (record == nullptr)
                continue;
            if (record->EndTime.isNull())
                record->EndTime = now;
            ktlocalmanualrecorddetail::insertRow(db, *record);
        }
        if (began)
            db->exec(QStringLiteral("COMMIT"));
    });
    qDeleteAll(records);
}

bool KTLocalManualRecordFileInfoTable::searchDay(QList<KTLocalRecordFileInfo *> *, qulonglong, const QDateTime &,
                                                 const QDateTime &, QObject *)
{
    return true;
}

void KTLocalManualRecordFileInfoTable::searchRange(QList<KTLocalRecordFileInfo *> &, qulonglong, const QDate &,
                                                   const QDate &)
{
}

void KTLocalManualRecordFileInfoTable::upgradeSchema(QSqlQuery *)
{
}
