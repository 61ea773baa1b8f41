#include "localrecord/recording/ktlocalrecordfileinfotable.h"

#include "comm/qlocalpbdataevent.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/recordindexdb.h"
#include "localrecord/recording/recordindexlogging.h"
#include "storage/databasewrap.h"
#include "storage/devtime.h"
#include "storage/ktdatabase.h"

#include <zelvoos/diskvolumes.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <memory>

namespace ktrecordindexdetail {

const char kTimeFormat[] = "yyyyMMdd hh:mm:ss";
const char kPrefix[] = "TLocalRecordFileInfo";
const char kAlarmPrefix[] = "TLocalAlarmRecordFileInfo";
const char kCreate[] = "CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, "
                       "ChannelId INTEGER, filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, "
                       "Factory INTEGER, SaveStartTime TEXT)";
const char kInsert[] = "INSERT INTO %1 (GroupDevId, ChannelId, filePath ,SaveTime,StartTime,EndTime,Factory,"
                       "SaveStartTime) VALUES(:GroupDevId,:ChannelId,:filePath,:SaveTime,:StartTime,:EndTime,"
                       ":Factory,:SaveStartTime)";
const char kUpdate[] = "UPDATE %1 set StartTime = :StartTime,EndTime = :EndTime,SaveTime = :SaveTime WHERE ID = :ID;";
const char kColumns[] = "SELECT ID, GroupDevId, ChannelId, filePath ,SaveTime, StartTime, EndTime, Factory,"
                        "SaveStartTime FROM %1";
// Far below the variable limit of the oldest SQLite the driver may carry.
const int kIdsPerDelete = 500;
const qint64 kUnfinishedMinBytes = 102400;

struct ClockStore
{
    QMutex mutex;
    std::function<QDateTime()> clock;
};

ClockStore &clockStore()
{
    static ClockStore store;
    return store;
}


using namespace recordindexdb;

DayTableMaker dayTableMaker(kCreate, "day table created");

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QLatin1String(kTimeFormat)) : QString();
}

QDateTime timeFromValue(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    return QDateTime::fromString(value.toString(), QLatin1String(kTimeFormat));
}

// Reads a row of kColumns; the record moves to the thread that asked.
KTLocalRecordFileInfo *recordFromRow(const QSqlQuery &query, QThread *owner)
{
    auto *record = new KTLocalRecordFileInfo;
    record->ID = query.value(0).toLongLong();
    record->GroupDevId = KTLocalRecordFileInfoTable::idFromValue(query.value(1));
    record->ChannelId = KTLocalRecordFileInfoTable::idFromValue(query.value(2));
    record->filePath = query.value(3).toString();
    record->SaveTime = timeFromValue(query.value(4));
    record->StartTime = timeFromValue(query.value(5));
    record->EndTime = timeFromValue(query.value(6));
    record->Factory = query.value(7).toInt();
    record->SaveStartTime = timeFromValue(query.value(8));
    record->complete = record->StartTime.isValid() && record->EndTime.isValid();
    if (owner != nullptr)
        record->moveToThread(owner);
    return record;
}

void logFailure(const QSqlQuery &query)
{
    qCWarning(lcRecordIndex) << "sql errno:" << query.lastError().text();
}

// The valid day tables of a prefix, oldest first.
QStringList dayTables(ktDataBase *db, const char *prefix, bool newestFirst = false)
{
    QStringList names;
    QSqlQuery query(*db->database());
    query.prepare(QStringLiteral("select name from sqlite_master where type='table' and name like ? ORDER BY name %1")
                      .arg(newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    query.addBindValue(QString::fromLatin1(prefix) + QStringLiteral("_%"));
    if (!query.exec()) {
        logFailure(query);
        return names;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (KTLocalRecordFileInfoTable::isDayTable(name, QString::fromLatin1(prefix)))
            names.append(name);
    }
    return names;
}

bool bindAndRunUpdate(ktDataBase *db, const KTRecordTimeUpdate &update)
{
    QSqlQuery query(*db->database());
    query.prepare(QString::fromLatin1(kUpdate).arg(update.table));
    query.addBindValue(timeValue(update.StartTime));
    query.addBindValue(timeValue(update.EndTime));
    query.addBindValue(timeValue(update.SaveTime));
    query.addBindValue(update.id);
    if (!query.exec()) {
        logFailure(query);
        return false;
    }
    return true;
}

// Appends the table's rows (being written first); keep decides per row.
void readDayTable(ktDataBase *db, const QString &table, QThread *owner, QList<KTLocalRecordFileInfo *> &records,
                  const std::function<bool(const KTLocalRecordFileInfo &)> &keep = {})
{
    QSqlQuery query(*db->database());
    if (!query.exec(QString::fromLatin1(kColumns).arg(table) + QStringLiteral(" ORDER BY SaveTime ASC"))) {
        logFailure(query);
        return;
    }
    while (query.next()) {
        std::unique_ptr<KTLocalRecordFileInfo> record(recordFromRow(query, nullptr));
        if (keep && !keep(*record))
            continue;
        if (owner != nullptr)
            record->moveToThread(owner);
        records.append(record.release());
    }
}

QDate tableDate(const QString &table)
{
    return QDate::fromString(table.mid(table.indexOf(QLatin1Char('_')) + 1), QStringLiteral("yyyyMMdd"));
}

// A table is old enough when today is on or after its date plus days.
bool oldEnough(const QDate &date, const QDate &today, int days)
{
    if (!date.isValid() || days < 0)
        return false;
    return days == 0 || today >= date.addDays(days);
}

} // namespace ktrecordindexdetail

KTLocalRecordFileInfoTable::KTLocalRecordFileInfoTable(QObject *parent)
    : QObject(parent), m_prefix(QString::fromLatin1(ktrecordindexdetail::kPrefix))
{
}

KTLocalRecordFileInfoTable::~KTLocalRecordFileInfoTable() = default;

void KTLocalRecordFileInfoTable::setClock(std::function<QDateTime()> clock)
{
    ktrecordindexdetail::ClockStore &store = ktrecordindexdetail::clockStore();
    QMutexLocker lock(&store.mutex);
    store.clock = std::move(clock);
}

QDateTime KTLocalRecordFileInfoTable::now()
{
    ktrecordindexdetail::ClockStore &store = ktrecordindexdetail::clockStore();
    std::function<QDateTime()> clock;
    {
        QMutexLocker lock(&store.mutex);
        clock = store.clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

QString KTLocalRecordFileInfoTable::timeText(const QDateTime &time)
{
    return ktrecordindexdetail::timeText(time);
}

QDateTime KTLocalRecordFileInfoTable::timeFromText(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    return QDateTime::fromString(text, QLatin1String(ktrecordindexdetail::kTimeFormat));
}

qulonglong KTLocalRecordFileInfoTable::idFromValue(const QVariant &value)
{
    return qulonglong(value.toLongLong());
}

bool KTLocalRecordFileInfoTable::isDayTable(const QString &name, const QString &prefix)
{
    if (prefix.isEmpty() || name.size() != prefix.size() + 9 || !name.startsWith(prefix)
        || name.at(prefix.size()) != QLatin1Char('_'))
        return false;
    const QString day = name.mid(prefix.size() + 1);
    for (const QChar c : day) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid();
}

QString KTLocalRecordFileInfoTable::dayTableFor(const QString &prefix, const QString &filePath)
{
    QString path = filePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return QString();
    const QString name = prefix + QLatin1Char('_') + parts.at(parts.size() - 2);
    return isDayTable(name, prefix) ? name : QString();
}

void KTLocalRecordFileInfoTable::postResult(int type, qint64 value1, qint64 value2, const QPointer<QObject> &receiver)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (receiver.isNull() || application == nullptr)
        return;
    auto event = std::make_unique<QLocalPbDataEvent>(type, value1, value2, receiver.data());
    // Only the application's thread can tell whether the receiver still lives.
    QMetaObject::invokeMethod(
        application,
        [receiver, event = std::move(event)]() mutable {
            if (receiver)
                QCoreApplication::postEvent(receiver.data(), event.release());
        },
        Qt::QueuedConnection);
}

QString KTLocalRecordFileInfoTable::dayTableName(const QString &filePath) const
{
    return dayTableFor(m_prefix, filePath);
}

bool KTLocalRecordFileInfoTable::insertRecordFile(KTLocalRecordFileInfo *record)
{
    using namespace ktrecordindexdetail;
    const QString table = dayTableMaker.ensureFor(m_prefix, record, "a record file outside a day folder gets no index row");
    if (table.isEmpty())
        return false;
    qint64 id = 0;
    const qulonglong device = record->GroupDevId;
    const qulonglong channel = record->ChannelId;
    const QString path = record->filePath;
    const QDateTime saveTime = record->SaveTime, startTime = record->StartTime, endTime = record->EndTime,
                    saveStart = record->SaveStartTime;
    const int factory = record->Factory;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (!usable(db))
            return;
        QSqlQuery query(*db->database());
        query.prepare(QString::fromLatin1(kInsert).arg(table));
        query.addBindValue(KTLocalRecordFileInfoTable::idValue(device));
        query.addBindValue(KTLocalRecordFileInfoTable::idValue(channel));
        query.addBindValue(path);
        query.addBindValue(timeValue(saveTime));
        query.addBindValue(timeValue(startTime));
        query.addBindValue(timeValue(endTime));
        query.addBindValue(factory);
        query.addBindValue(timeValue(saveStart));
        if (query.exec())
            id = query.lastInsertId().toLongLong();
        else
            logFailure(query);
    });
    record->ID = id;
    return record->ID != 0;
}

bool KTLocalRecordFileInfoTable::updateRecordTime(const KTRecordTimeUpdate &update)
{
    using namespace ktrecordindexdetail;
    if (!isDayTable(update.table, m_prefix))
        return false;
    bool ok = true;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (usable(db))
            ok = bindAndRunUpdate(db, update);
    });
    return ok;
}

void KTLocalRecordFileInfoTable::updateRecordTimes(QList<KTRecordTimeUpdate> updates)
{
    using namespace ktrecordindexdetail;
    const QString prefix = m_prefix;
    localDatabase()->sendSql([&updates, prefix](ktDataBase *db) {
        if (!usable(db) || updates.isEmpty())
            return;
        QSqlQuery transaction(*db->database());
        const bool began = transaction.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!began)
            qCWarning(lcRecordIndex) << transaction.lastError().text();
        for (const KTRecordTimeUpdate &update : qAsConst(updates)) {
            if (isDayTable(update.table, prefix))
                bindAndRunUpdate(db, update);
        }
        if (began && !transaction.exec(QStringLiteral("COMMIT")))
            qCWarning(lcRecordIndex) << transaction.lastError().text();
    });
}

bool KTLocalRecordFileInfoTable::tableExists(const QString &table)
{
    using namespace ktrecordindexdetail;
    if (!isDayTable(table, m_prefix))
        return false;
    bool exists = false;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (usable(db))
            exists = tableExistsIn(db, table);
    });
    return exists;
}

bool KTLocalRecordFileInfoTable::isDayTableOlderThan(QDate &date, const QString &table, int days)
{
    if (table.isEmpty())
        return false;
    date = ktrecordindexdetail::tableDate(table);
    return ktrecordindexdetail::oldEnough(date, now().date(), days);
}

bool KTLocalRecordFileInfoTable::deleteRows(const QString &table, const QList<qint64> &ids)
{
    using namespace ktrecordindexdetail;
    if (ids.isEmpty() || !tableExists(table))
        return false;
    bool ok = true;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (!usable(db))
            return;
        for (int from = 0; from < ids.size(); from += kIdsPerDelete) {
            const QList<qint64> part = ids.mid(from, kIdsPerDelete);
            QStringList marks;
            for (int i = 0; i < part.size(); ++i)
                marks.append(QStringLiteral("?"));
            QSqlQuery query(*db->database());
            query.prepare(QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)").arg(table, marks.join(QLatin1Char(','))));
            for (qint64 id : part)
                query.addBindValue(id);
            if (!query.exec()) {
                logFailure(query);
                ok = false;
            }
        }
    });
    return ok;
}

bool KTLocalRecordFileInfoTable::dropTable(const QString &table)
{
    using namespace ktrecordindexdetail;
    if (!isDayTable(table, m_prefix))
        return false;
    bool ok = false;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (usable(db))
            ok = db->exec(QStringLiteral("DROP TABLE %1").arg(table));
    });
    dayTableMaker.forget(table);
    return ok;
}

QString KTLocalRecordFileInfoTable::oldestDayTable(QList<KTLocalRecordFileInfo *> &records, int minAgeDays)
{
    using namespace ktrecordindexdetail;
    const QDate today = now().date();
    QThread *owner = QThread::currentThread();
    QString oldest;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (!usable(db))
            return;
        const QStringList names = dayTables(db, kPrefix);
        if (names.isEmpty())
            return;
        oldest = names.first();
        if (oldEnough(tableDate(oldest), today, minAgeDays))
            readDayTable(db, oldest, owner, records);
    });
    return oldest;
}

QString KTLocalRecordFileInfoTable::oldestDayTableOnDrives(QList<KTLocalRecordFileInfo *> &records, int minAgeDays,
                                                           const QStringList &drives)
{
    using namespace ktrecordindexdetail;
    // A drive is the volume its text lies on; a text on no listed volume
    // stands for itself.
    QSet<QString> volumes;
    for (const QString &drive : drives) {
        const QString volume = zos::volumeOf(drive);
        volumes.insert(volume.isEmpty() ? drive : volume);
    }
    volumes.remove(QString());
    if (volumes.isEmpty())
        return QString();
    const QDate today = now().date();
    QThread *owner = QThread::currentThread();
    QString found;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (!usable(db))
            return;
        const QStringList names = dayTables(db, kPrefix);
        for (const QString &name : names) {
            if (!oldEnough(tableDate(name), today, minAgeDays))
                continue;
            const int before = records.size();
            readDayTable(db, name, owner, records, [&volumes](const KTLocalRecordFileInfo &record) {
                return volumes.contains(zos::volumeOf(record.filePath));
            });
            if (records.size() > before) {
                found = name;
                return;
            }
        }
    });
    return found;
}

bool KTLocalRecordFileInfoTable::searchDay(qulonglong channelId, const QDateTime &begin, const QDateTime &end,
                                           QObject *receiver, QList<KTLocalRecordFileInfo *> *records)
{
    using namespace ktrecordindexdetail;
    if (!begin.isValid() || records == nullptr)
        return false;
    const QString table = m_prefix + QLatin1Char('_') + begin.date().toString(QStringLiteral("yyyyMMdd"));
    if (!recordindexdb::dayTableExistsThisTurn(table, [&] { return tableExists(table); }))
        return false;
    const QPointer<QObject> target(receiver);
    QThread *owner = receiver != nullptr ? receiver->thread() : QThread::currentThread();
    localDatabase()->postSql([=](ktDataBase *db) {
        if (usable(db)) {
            QSqlQuery query(*db->database());
            query.prepare(QString::fromLatin1(kColumns).arg(table) + QStringLiteral(" WHERE ChannelId = ?"));
            query.addBindValue(KTLocalRecordFileInfoTable::idValue(channelId));
            if (!query.exec())
                logFailure(query);
            while (query.isActive() && query.next()) {
                if (!QFileInfo::exists(query.value(3).toString()))
                    continue;
                std::unique_ptr<KTLocalRecordFileInfo> record(recordFromRow(query, nullptr));
                // A file still being written, or left unfinished by a crash or a
                // lost device, has no times in its row yet: it goes to the
                // caller all the same, whose repair reads the times from the
                // frames the file holds and measures them against the range.
                // A finished one that began the day before or ended after it
                // still shows its part.
                if (record->complete && (record->StartTime > end || record->EndTime < begin))
                    continue;
                record->moveToThread(owner);
                records->append(record.release());
            }
        }
        postResult(1047, qint64(channelId), 0, target);
    });
    return true;
}

void KTLocalRecordFileInfoTable::searchMonth(qulonglong channelId, const QDate &from, const QDate &to,
                                             QObject *receiver)
{
    using namespace ktrecordindexdetail;
    const QPointer<QObject> target(receiver);
    localDatabase()->postSql([=](ktDataBase *db) {
        quint32 mask = 0;
        if (usable(db)) {
            const QStringList names = dayTables(db, kPrefix) + dayTables(db, kAlarmPrefix);
            for (const QString &name : names) {
                const QDate date = tableDate(name);
                if (!date.isValid() || date < from || date > to)
                    continue;
                QSqlQuery query(*db->database());
                query.prepare(QStringLiteral("select count(*) from %1 where ChannelID = ?").arg(name));
                query.addBindValue(KTLocalRecordFileInfoTable::idValue(channelId));
                if (!query.exec()) {
                    logFailure(query);
                    continue;
                }
                if (query.next() && query.value(0).toLongLong() > 0)
                    mask |= quint32(1) << (date.day() - 1);
            }
        }
        postResult(1048, qint64(channelId), qint64(mask), target);
    });
}

void KTLocalRecordFileInfoTable::findUnfinishedFiles(QObject *receiver, QList<KTLocalRecordFileInfo *> *records,
                                                     QString *table)
{
    using namespace ktrecordindexdetail;
    const QPointer<QObject> target(receiver);
    QThread *owner = receiver != nullptr ? receiver->thread() : QThread::currentThread();
    localDatabase()->postSql([=](ktDataBase *db) {
        // Without a database there is nothing to repair, and the repairer
        // must still hear that the scan is over.
        if (usable(db) && records != nullptr) {
            const QStringList names = dayTables(db, kPrefix, true);
            if (!names.isEmpty()) {
                const QString newest = names.first();
                if (table != nullptr)
                    *table = newest;
                QSqlQuery query(*db->database());
                if (!query.exec(QStringLiteral("SELECT ID, GroupDevId, ChannelId, filePath, StartTime, EndTime, "
                                               "Factory FROM %1")
                                    .arg(newest)))
                    logFailure(query);
                while (query.isActive() && query.next()) {
                    const QString path = query.value(3).toString();
                    const QFileInfo file(path);
                    if (!file.exists() || file.size() <= kUnfinishedMinBytes || getRecordFileFactoryType(path) != 0)
                        continue;
                    if (!query.value(4).toString().isEmpty() && !query.value(5).toString().isEmpty())
                        continue;
                    auto *record = new KTLocalRecordFileInfo;
                    record->ID = query.value(0).toLongLong();
                    record->GroupDevId = KTLocalRecordFileInfoTable::idFromValue(query.value(1));
                    record->ChannelId = KTLocalRecordFileInfoTable::idFromValue(query.value(2));
                    record->filePath = path;
                    record->Factory = query.value(6).toInt();
                    record->complete = false;
                    record->moveToThread(owner);
                    records->append(record);
                }
            }
        }
        postResult(1047, 0, 0, target);
    });
}
