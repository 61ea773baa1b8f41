#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"

#include "core/model_servicelocator.h"

#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/recordindexdb.h"
#include "localrecord/recording/recordindexlogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <memory>

namespace ktalarmrecorddetail {

const char kCreate[] = "CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, "
                       "ChannelId INTEGER, filePath TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER,"
                       "AlarmType INTEGER)";
const char kInsert[] = "INSERT INTO %1 (GroupDevId, ChannelId, filePath ,StartTime,EndTime,Factory,AlarmType) "
                       "VALUES(:GroupDevId,:ChannelId,:filePath,:StartTime,:EndTime,:Factory,:AlarmType)";


using namespace recordindexdb;

// Apart from the recorder's: the alarm tables are named otherwise.
DayTableMaker dayTableMaker(kCreate, "alarm day table created");

// Makes the day tables not yet made, each once; runs on the caller's thread.
void ensureTables(const QStringList &tables)
{
    for (const QString &table : tables)
        dayTableMaker.ensure(table);
}

// Runs on the database thread; the record's ID is set from the new row.
void insertRow(ktDataBase *db, const QString &table, KTLocalRecordFileInfo *record)
{
    QSqlQuery query(*db->database());
    query.prepare(QString::fromLatin1(kInsert).arg(table));
    query.addBindValue(KTLocalRecordFileInfoTable::idValue(record->GroupDevId));
    query.addBindValue(KTLocalRecordFileInfoTable::idValue(record->ChannelId));
    query.addBindValue(record->filePath);
    query.addBindValue(timeValue(record->StartTime));
    query.addBindValue(timeValue(record->EndTime));
    query.addBindValue(record->Factory);
    query.addBindValue(record->AlarmType);
    if (query.exec())
        record->ID = query.lastInsertId().toLongLong();
    else
        qCWarning(lcRecordIndex) << "sql errno:" << query.lastError().text();
}

} // namespace ktalarmrecorddetail

KTLocalAlarmRecordFileInfoTable::KTLocalAlarmRecordFileInfoTable()
    : QObject(nullptr), m_prefix(QStringLiteral("TLocalAlarmRecordFileInfo"))
{
}

KTLocalAlarmRecordFileInfoTable::~KTLocalAlarmRecordFileInfoTable()
{
    qDeleteAll(m_openRecords);
}

void KTLocalAlarmRecordFileInfoTable::beginRecord(KTLocalRecordFileInfo *record)
{
    if (record == nullptr)
        return;
    m_openRecords.insert(record->ChannelId, record);
}

void KTLocalAlarmRecordFileInfoTable::endRecord(qulonglong channelId)
{
    KTLocalRecordFileInfo *record = m_openRecords.value(channelId);
    if (record == nullptr)
        return;
    if (record->EndTime.isNull())
        record->EndTime = KTLocalRecordFileInfoTable::now();
    finish(channelId);
}

bool KTLocalAlarmRecordFileInfoTable::applyDeviceTime(qulonglong channelId, const QDateTime &time)
{
    KTLocalRecordFileInfo *record = m_openRecords.value(channelId);
    if (record == nullptr || !recordindexdb::fillDeviceTime(*record, time))
        return false;
    finish(channelId);
    return true;
}

void KTLocalAlarmRecordFileInfoTable::finish(qulonglong channelId)
{
    std::unique_ptr<KTLocalRecordFileInfo> record(m_openRecords.take(channelId));
    if (!record)
        return;
    noteChannel(channelId);
    insertRecord(record.get());
}

void KTLocalAlarmRecordFileInfoTable::noteChannel(qulonglong channelId)
{
    // None in direct device-login mode.
    if (localrecordscheduleModelMng *schedules = Model_ServiceLocator::getLocalRecordScheduleMng())
        schedules->registerAlarmManualChannel(channelId, true);
}

QString KTLocalAlarmRecordFileInfoTable::dayTableName(const QString &filePath) const
{
    return KTLocalRecordFileInfoTable::dayTableFor(m_prefix, filePath);
}

bool KTLocalAlarmRecordFileInfoTable::insertRecord(KTLocalRecordFileInfo *record)
{
    using namespace ktalarmrecorddetail;
    const QString table = dayTableMaker.ensureFor(m_prefix, record, "an alarm record file outside a day folder gets no index row");
    if (table.isEmpty())
        return false;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (usable(db))
            insertRow(db, table, record);
    });
    return record->ID != 0;
}

void KTLocalAlarmRecordFileInfoTable::flushAll()
{
    using namespace ktalarmrecorddetail;
    if (m_openRecords.isEmpty())
        return;
    const QList<KTLocalRecordFileInfo *> records = m_openRecords.values();
    m_openRecords.clear();
    // Each recording goes into the table of its own day folder.
    QStringList tables;
    QList<QString> tableOf;
    for (KTLocalRecordFileInfo *record : records) {
        if (record != nullptr && record->ChannelId != 0)
            noteChannel(record->ChannelId);
        const QString table = record != nullptr ? dayTableName(record->filePath) : QString();
        tableOf.append(table);
        if (!table.isEmpty() && !tables.contains(table))
            tables.append(table);
    }
    ensureTables(tables);
    const QDateTime now = KTLocalRecordFileInfoTable::now();
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (!usable(db))
            return;
        for (int i = 0; i < records.size(); ++i) {
            KTLocalRecordFileInfo *record = records.at(i);
            if (record == nullptr)
                continue;
            if (tableOf.at(i).isEmpty()) {
                qCWarning(lcRecordIndex) << "an alarm record file outside a day folder gets no index row";
                continue;
            }
            if (record->EndTime.isNull())
                record->EndTime = now;
            insertRow(db, tableOf.at(i), record);
        }
    });
    qDeleteAll(records);
}

bool KTLocalAlarmRecordFileInfoTable::tableExists(const QString &table)
{
    using namespace ktalarmrecorddetail;
    if (!KTLocalRecordFileInfoTable::isDayTable(table, m_prefix))
        return false;
    bool exists = false;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (usable(db))
            exists = recordindexdb::tableExistsIn(db, table);
    });
    return exists;
}

bool KTLocalAlarmRecordFileInfoTable::searchDay(const QList<qint64> &alarmTypes, qulonglong channelId,
                                                const QDateTime &begin, const QDateTime &end, QObject *receiver,
                                                QList<KTLocalRecordFileInfo *> *records)
{
    using namespace ktalarmrecorddetail;
    Q_UNUSED(end)
    if (!begin.isValid() || records == nullptr)
        return false;
    const QString table = m_prefix + QLatin1Char('_') + begin.date().toString(QStringLiteral("yyyyMMdd"));
    if (!recordindexdb::dayTableExistsThisTurn(table, [&] { return tableExists(table); }))
        return false;
    const QPointer<QObject> target(receiver);
    QThread *owner = receiver != nullptr ? receiver->thread() : QThread::currentThread();
    localDatabase()->postSql([=](ktDataBase *db) {
        // No type asked for: no row can match, and "IN()" is no statement.
        if (usable(db) && !alarmTypes.isEmpty()) {
            QStringList marks;
            for (int i = 0; i < alarmTypes.size(); ++i)
                marks.append(QStringLiteral("?"));
            QSqlQuery query(*db->database());
            query.prepare(QStringLiteral("select ID, GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory, "
                                         "AlarmType from %1 where ChannelId = ? and AlarmType IN(%2)")
                              .arg(table, marks.join(QLatin1Char(','))));
            query.addBindValue(KTLocalRecordFileInfoTable::idValue(channelId));
            for (qint64 type : alarmTypes)
                query.addBindValue(type);
            if (!query.exec())
                qCWarning(lcRecordIndex) << "sql errno:" << query.lastError().text();
            while (query.isActive() && query.next()) {
                const QString path = query.value(3).toString();
                if (!QFileInfo::exists(path))
                    continue;
                auto *record = new KTLocalRecordFileInfo;
                record->ID = query.value(0).toLongLong();
                record->GroupDevId = KTLocalRecordFileInfoTable::idFromValue(query.value(1));
                record->ChannelId = KTLocalRecordFileInfoTable::idFromValue(query.value(2));
                record->filePath = path;
                record->StartTime = KTLocalRecordFileInfoTable::timeFromText(query.value(4).toString());
                record->EndTime = KTLocalRecordFileInfoTable::timeFromText(query.value(5).toString());
                record->Factory = query.value(6).toInt();
                record->AlarmType = query.value(7).toInt();
                record->complete = record->StartTime.isValid() && record->EndTime.isValid();
                record->moveToThread(owner);
                records->append(record);
            }
        }
        KTLocalRecordFileInfoTable::postResult(1047, qint64(channelId), 0, target);
    });
    return true;
}
