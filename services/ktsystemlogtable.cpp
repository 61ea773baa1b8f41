#include "services/ktsystemlogtable.h"

#include "services/ktlogrecords.h"
#include "services/ktlogsearch.h"
#include "services/ktlogtypeinfo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QSqlQuery>

KTSystemLogTable::KTSystemLogTable(QObject *parent)
    : QObject(parent)
{
}

SqlStatement KTSystemLogTable::insertStatement(const KTSystemLog *log)
{
    if (log == nullptr)
        return SqlStatement();
    return SqlStatement{QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)"
                                       "VALUES(?, ?, ?, ?, ?)"),
                        {log->userId, log->happenTime, int(log->logType), log->content,
                         log->comment.isNull() ? QStringLiteral("") : log->comment}};
}

void KTSystemLogTable::insert(const KTSystemLog *log)
{
    if (deviceLoginMode == 1 || log == nullptr)
        return;
    const SqlStatement statement = insertStatement(log);
    DataBaseWrap::instance(QStringLiteral("Alarm"))->queueSql(statement.text, statement.values);
}

SqlStatement KTSystemLogTable::searchStatement(qint64 userId, int kind, const QDateTime &start, const QDateTime &end)
{
    return LogSearch::selectStatement(QStringLiteral("ID, UserID, HappenTime, LogType, Content, Comment"),
                                      QStringLiteral("TSystemLog"), userId, QString(), QVariantList(),
                                      kind == KTLogTypeInfo::allSystemTypes ? -1 : kind, start, end);
}

void KTSystemLogTable::search(KTUser *user, int kind, const QDateTime &start, const QDateTime &end, QObject *receiver)
{
    const SqlStatement statement = searchStatement(LogSearch::searchedUserId(user), kind, start, end);
    const QHash<qint64, QString> names = LogSearch::accountNames();
    const KTLogTypeInfo *info = KTLogTypeInfo::instance();
    const QPointer<QObject> target(receiver);

    LogSearch::postSearch(statement, target, [names, info](const LogSearch::RowCursor &rows) {
        auto *log = new KTSystemLog;
        log->userId = rows.integer(1);
        log->happenTime = rows.text(2);
        log->logType = quint8(rows.integer(3));
        log->content = quint32(rows.integer(4));
        log->comment = rows.text(5);
        log->userName = names.value(log->userId);
        log->typeName = info->systemTypeText(log->logType);
        log->description = info->systemDescription(log->logType, log->userName, log->comment);
        return log;
    });
}

SqlStatement KTSystemLogTable::removeLogsBeforeStatement(const QDateTime &time)
{
    return SqlStatement{QStringLiteral("DELETE FROM TSystemLog WHERE HappenTime <= ?"),
                        {time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}};
}

void KTSystemLogTable::removeLogsBefore(const QDateTime &time)
{
    LogSearch::postStatement(removeLogsBeforeStatement(time));
}

SqlStatement KTSystemLogTable::removeUserLogsStatement(qint64 userId)
{
    return SqlStatement{QStringLiteral("DELETE FROM TSystemLog WHERE UserID = ?"), {userId}};
}
