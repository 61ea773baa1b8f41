/*
 * Tracks the manual recordings in progress, one entry per channel, and stores them as rows of the
 * single table TLocalManualRecordFileInfo when they end. An entry comes in through beginRecord and
 * leaves through finish, which writes its row and deletes it, through flushAll, which does so for
 * all at once, or through discardRecord, which writes nothing. The searches read the rows back.
 * SQL runs in jobs handed to the local database: sendSql where the caller goes on to use or free
 * the data, postSql where an event reports the end.
 */
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"

#include "core/model_servicelocator.h"

#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/recordindexdb.h"
#include "localrecord/recording/recordindexlogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace ktlocalmanualrecorddetail {

const char kInsert[] = "INSERT INTO TLocalManualRecordFileInfo (GroupDevId, ChannelId, filePath ,StartTime,EndTime,"
                       "Factory)values(:GroupDevId,:ChannelId,:filePath,:StartTime,:EndTime,:Factory)";

using recordindexdb::localDatabase;

// The schedule manager learns the channels with manual recordings; there is
// none in direct device-login mode.
void noteChannel(qulonglong channelId)
{
    if (localrecordscheduleModelMng *schedules = Model_ServiceLocator::getLocalRecordScheduleMng())
        schedules->registerAlarmManualChannel(channelId, true);
}

// Runs on the "Local" database thread: every value is bound.
void insertRow(ktDataBase *db, const KTLocalRecordFileInfo &record)
{
    if (db == nullptr || !db->isOpen())
        return;
    QSqlQuery query(*db->database());
    query.prepare(QString::fromLatin1(kInsert));
    query.bindValue(QStringLiteral(":GroupDevId"), KTLocalRecordFileInfoTable::idValue(record.GroupDevId));
    query.bindValue(QStringLiteral(":ChannelId"), KTLocalRecordFileInfoTable::idValue(record.ChannelId));
    query.bindValue(QStringLiteral(":filePath"), record.filePath);
    query.bindValue(QStringLiteral(":StartTime"), KTLocalManualRecordFileInfoTable::timeText(record.StartTime));
    query.bindValue(QStringLiteral(":EndTime"), KTLocalManualRecordFileInfoTable::timeText(record.EndTime));
    query.bindValue(QStringLiteral(":Factory"), record.Factory);
    // A failed insert is logged and not reported to the caller, so in flushAll the remaining rows
    // are still tried.
    if (!query.exec()) {
        qCWarning(lcRecordIndex) << "sql :" << query.lastQuery();
        qCWarning(lcRecordIndex) << "sql errno:" << query.lastError().text();
    }
}

// StartTime is compared as text, which needs bounds in the stored year-first, fixed-width layout,
// such as the yyyyMMdd 00:00:00 form of searchRange. Only the start counts: with bounds 10:00 to
// 11:00, a clip from 09:59 to 10:05 is not found, one from 10:59 to 11:05 is.
const char kSelect[] = "SELECT ID, GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory FROM "
                       "TLocalManualRecordFileInfo WHERE ChannelId = ? AND StartTime >= ? AND StartTime <= ?";

// Runs on the "Local" database thread; the records move to owner.
void selectRows(ktDataBase *db, qulonglong channelId, const QString &from, const QString &to, int alarmType,
                QThread *owner, QList<KTLocalRecordFileInfo *> *records)
{
    if (db == nullptr || !db->isOpen() || records == nullptr)
        return;
    QSqlQuery query(*db->database());
    query.prepare(QString::fromLatin1(kSelect));
    query.addBindValue(KTLocalRecordFileInfoTable::idValue(channelId));
    query.addBindValue(from);
    query.addBindValue(to);
    if (!query.exec()) {
        qCWarning(lcRecordIndex) << "sql errno:" << query.lastError().text();
        return;
    }
    while (query.next()) {
        auto *record = new KTLocalRecordFileInfo;
        record->ID = query.value(0).toLongLong();
        record->GroupDevId = KTLocalRecordFileInfoTable::idFromValue(query.value(1));
        record->ChannelId = KTLocalRecordFileInfoTable::idFromValue(query.value(2));
        record->filePath = query.value(3).toString();
        record->StartTime = KTLocalRecordFileInfoTable::timeFromText(query.value(4).toString());
        record->EndTime = KTLocalRecordFileInfoTable::timeFromText(query.value(5).toString());
        record->Factory = query.value(6).toInt();
        // A row without a valid start or end is still returned, only marked as not complete.
        record->complete = record->StartTime.isValid() && record->EndTime.isValid();
        // The type is not read from the row; the caller's marker is set instead: -2 from
        // searchDay, -1 from searchRange.
        record->AlarmType = alarmType;
        // A QObject can be moved only from the thread it lives in, so the hand-over has to happen
        // here, on the thread that made the record.
        if (owner != nullptr)
            record->moveToThread(owner);
        records->append(record);
    }
}

} // namespace ktlocalmanualrecorddetail

KTLocalManualRecordFileInfoTable::KTLocalManualRecordFileInfoTable()
    : QObject(nullptr)
{
}

KTLocalManualRecordFileInfoTable::~KTLocalManualRecordFileInfoTable()
{
    // Entries still open are freed without a row; flushAll must run first if they are to be
    // stored.
    qDeleteAll(m_openRecords);
}

QString KTLocalManualRecordFileInfoTable::timeText(const QDateTime &time)
{
    return KTLocalRecordFileInfoTable::timeText(time);
}

// From here on the table owns the record and deletes it when it ends. ChannelId must be set before
// the call, as it is the key that endRecord and applyDeviceTime look up.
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
    // Until fillDeviceTime returns true, the entry stays in the map and waits for the next time.
    if (record == nullptr || !recordindexdb::fillDeviceTime(*record, time))
        return false;
    finish(channelId);
    return true;
}

// A clip that was not stopped and whose file is missing or empty is thrown away: file and picture
// are deleted and the entry goes without a row. Otherwise the row is stored, even for an empty
// file when stopped is true. table may be null, and then only the files are handled.
bool KTLocalManualRecordFileInfoTable::finishClip(KTLocalManualRecordFileInfoTable *table, qulonglong channelId,
                                                  const QDateTime &end, bool stopped, const QString &recordPath,
                                                  const QString &picturePath)
{
    if (!stopped && QFileInfo(recordPath).size() <= 0) {
        QFile::remove(recordPath);
        QFile::remove(picturePath);
        if (table != nullptr)
            table->discardRecord(channelId);
        return false;
    }
    if (table != nullptr)
        table->endRecord(channelId, end);
    return true;
}

void KTLocalManualRecordFileInfoTable::discardRecord(qulonglong channelId)
{
    delete m_openRecords.take(channelId);
}

// The entry leaves the map first, so a second call for the channel finds nothing and no row is
// stored twice.
void KTLocalManualRecordFileInfoTable::finish(qulonglong channelId)
{
    KTLocalRecordFileInfo *record = m_openRecords.take(channelId);
    if (record == nullptr)
        return;
    ktlocalmanualrecorddetail::noteChannel(channelId);
    insertRecord(record);
    delete record;
}

void KTLocalManualRecordFileInfoTable::insertRecord(KTLocalRecordFileInfo *record)
{
    if (record == nullptr)
        return;
    // The job gets the pointer, not a copy, and finish deletes the record right after: this relies
    // on sendSql returning only when the job has run.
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
    for (const KTLocalRecordFileInfo *record : records) {
        if (record != nullptr && record->ChannelId != 0)
            ktlocalmanualrecorddetail::noteChannel(record->ChannelId);
    }
    const QDateTime now = KTLocalRecordFileInfoTable::now();
    ktlocalmanualrecorddetail::localDatabase()->sendSql([records, now](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        // One transaction covers the rows. If it cannot be opened, each insert stands on its own
        // and no COMMIT is sent.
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

// True says only that the job was posted, not that it has run. records must stay alive until event
// 1047 arrives, which is posted even when the query failed and the list is unchanged. The records
// are moved to the receiver's thread, or to the caller's when there is no receiver.
bool KTLocalManualRecordFileInfoTable::searchDay(QList<KTLocalRecordFileInfo *> *records, qulonglong channelId,
                                                 const QDateTime &begin, const QDateTime &end, QObject *receiver)
{
    const QString from = timeText(begin);
    const QString to = timeText(end);
    const QPointer<QObject> target(receiver);
    QThread *owner = receiver != nullptr ? receiver->thread() : QThread::currentThread();
    ktlocalmanualrecorddetail::localDatabase()->postSql([=](ktDataBase *db) {
        ktlocalmanualrecorddetail::selectRows(db, channelId, from, to, -2, owner, records);
        KTLocalRecordFileInfoTable::postResult(1047, qint64(channelId), 0, target);
    });
    return true;
}

void KTLocalManualRecordFileInfoTable::searchRange(QList<KTLocalRecordFileInfo *> &records, qulonglong channelId,
                                                   const QDate &from, const QDate &to)
{
    const QString first = from.toString(QStringLiteral("yyyyMMdd 00:00:00"));
    const QString last = to.toString(QStringLiteral("yyyyMMdd 23:59:59"));
    QThread *owner = QThread::currentThread();
    // The job captures the bounds and the caller's list by reference, so it must have finished
    // before this method returns; postSql would not do here.
    ktlocalmanualrecorddetail::localDatabase()->sendSql([&](ktDataBase *db) {
        ktlocalmanualrecorddetail::selectRows(db, channelId, first, last, -1, owner, &records);
    });
}
