#include "localrecord/recording/recordindexdb.h"

#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "localrecord/recording/recordindexlogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace recordindexdb {

DataBaseWrap *localDatabase()
{
    return DataBaseWrap::instance(QStringLiteral("Local"));
}

bool usable(ktDataBase *db)
{
    return db != nullptr && db->isOpen();
}

QVariant timeValue(const QDateTime &time)
{
    return time.isValid() ? QVariant(KTLocalRecordFileInfoTable::timeText(time)) : QVariant(QVariant::String);
}

bool tableExistsIn(ktDataBase *db, const QString &table)
{
    QSqlQuery query(*db->database());
    query.prepare(QStringLiteral("select name from sqlite_master where type='table' and name=?"));
    query.addBindValue(table);
    if (!query.exec()) {
        qCWarning(lcRecordIndex) << "sql errno:" << query.lastError().text();
        return false;
    }
    return query.next();
}

namespace {

struct TurnAnswers
{
    QMutex mutex;
    QHash<QString, bool> exists;
    bool clearPosted = false;
};

TurnAnswers &turnAnswers()
{
    static TurnAnswers answers;
    return answers;
}

} // namespace

bool dayTableExistsThisTurn(const QString &table, const std::function<bool()> &ask)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread())
        return ask();
    TurnAnswers &answers = turnAnswers();
    {
        QMutexLocker lock(&answers.mutex);
        const auto known = answers.exists.constFind(table);
        if (known != answers.exists.constEnd())
            return known.value();
    }
    const bool exists = ask();
    QMutexLocker lock(&answers.mutex);
    answers.exists.insert(table, exists);
    if (!answers.clearPosted) {
        answers.clearPosted = true;
        QMetaObject::invokeMethod(
            app,
            [] {
                TurnAnswers &kept = turnAnswers();
                QMutexLocker clearing(&kept.mutex);
                kept.exists.clear();
                kept.clearPosted = false;
            },
            Qt::QueuedConnection);
    }
    return exists;
}

void forgetDayTableAnswer(const QString &table)
{
    TurnAnswers &answers = turnAnswers();
    QMutexLocker lock(&answers.mutex);
    answers.exists.remove(table);
}

QString dayTableOrWarn(const QString &prefix, const QString &filePath, const char *refusal)
{
    const QString table = KTLocalRecordFileInfoTable::dayTableFor(prefix, filePath);
    if (table.isEmpty())
        qCWarning(lcRecordIndex) << refusal;
    return table;
}

bool fillDeviceTime(KTLocalRecordFileInfo &record, const QDateTime &time)
{
    if (record.StartTime.isNull())
        record.StartTime = time;
    else if (record.EndTime.isNull())
        record.EndTime = time;
    return !record.StartTime.isNull() && !record.EndTime.isNull();
}

DayTableMaker::DayTableMaker(const char *createSql, const char *createdText)
    : m_createSql(createSql), m_createdText(createdText)
{
}

void DayTableMaker::ensure(const QString &table)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_last == table)
            return;
    }
    bool ok = false;
    localDatabase()->sendSql([&](ktDataBase *db) {
        if (usable(db))
            ok = db->exec(QString::fromLatin1(m_createSql).arg(table));
    });
    // Remembered only once made, so a failed CREATE is tried again.
    if (ok) {
        forgetDayTableAnswer(table);
        qCDebug(lcRecordIndex) << m_createdText << table;
        QMutexLocker lock(&m_mutex);
        m_last = table;
    }
}

QString DayTableMaker::ensureFor(const QString &prefix, const KTLocalRecordFileInfo *record, const char *refusal)
{
    if (record == nullptr)
        return QString();
    const QString table = dayTableOrWarn(prefix, record->filePath, refusal);
    if (!table.isEmpty())
        ensure(table);
    return table;
}

void DayTableMaker::forget(const QString &table)
{
    forgetDayTableAnswer(table);
    QMutexLocker lock(&m_mutex);
    if (m_last == table)
        m_last.clear();
}

} // namespace recordindexdb
