#include "services/ktalarmlogtable.h"

#include "services/alarmslogging.h"
#include "services/ktlogrecords.h"
#include "services/ktlogtypeinfo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString alarmLogColumns =
    QStringLiteral("ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment");

// Device log alarm types: written per device, found by group.
bool isDeviceAlarmType(int logType)
{
    return logType >= 15 && logType <= 19;
}

} // namespace

KTAlarmLogTable::KTAlarmLogTable(QObject *parent)
    : QObject(parent)
{
}

QString KTAlarmLogTable::deviceAlarmInsertText()
{
    return QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, HappenTime, LogType, Content, Comment) "
                          "VALUES(?, ?, ?, ?, ?, ?)");
}

SqlStatement KTAlarmLogTable::insertStatement(const KTAlarmLog *log)
{
    if (log == nullptr)
        return SqlStatement();
    // Comment is stored as text, empty rather than NULL.
    const QString comment = log->comment.isNull() ? QStringLiteral("") : log->comment;
    if (log->level == 2) {
        return SqlStatement{deviceAlarmInsertText(),
                            {log->userId, log->groupId, log->happenTime, int(log->logType), log->content, comment}};
    }
    if (log->level == 5) {
        return SqlStatement{QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, "
                                           "HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
                            {log->userId, log->groupId, log->groupDeviceId, log->groupChannelId, log->happenTime,
                             int(log->logType), log->content, comment}};
    }
    return SqlStatement();
}

void KTAlarmLogTable::insert(const KTAlarmLog *log)
{
    if (deviceLoginMode == 1)
        return;
    const SqlStatement statement = insertStatement(log);
    if (!statement.text.isEmpty())
        DataBaseWrap::instance(QStringLiteral("Alarm"))->queueSql(statement.text, statement.values);
}

void KTAlarmLogTable::queueStatements(const QVector<SqlStatement> &statements)
{
    if (deviceLoginMode == 1)
        return;
    QVector<SqlStatement> ready;
    ready.reserve(statements.size());
    for (const SqlStatement &statement : statements) {
        if (!statement.text.isEmpty())
            ready.append(statement);
    }
    if (!ready.isEmpty())
        DataBaseWrap::instance(QStringLiteral("Alarm"))->queueSqlList(ready);
}

SqlStatement KTAlarmLogTable::searchStatement(qint64 userId, const QVector<LogChannelEntry> &entries, int logType,
                                              const QDateTime &start, const QDateTime &end)
{
    QString condition;
    QVariantList values;
    if (!entries.isEmpty()) {
        if (isDeviceAlarmType(logType)) {
            condition = LogSearch::groupPart(entries, values);
        } else if (logType == KTLogTypeInfo::allAlarmTypes) {
            const QString channels = LogSearch::channelPart(entries, values);
            condition = QStringLiteral("(") + channels + QStringLiteral(" AND ") + LogSearch::groupPart(entries, values)
                        + QStringLiteral(")");
        } else {
            condition = LogSearch::channelPart(entries, values);
        }
    }
    return LogSearch::selectStatement(alarmLogColumns, QStringLiteral("TAlarmLog"), userId, condition, values,
                                      logType == KTLogTypeInfo::allAlarmTypes ? -1 : logType, start, end);
}

void KTAlarmLogTable::search(KTUser *user, const QList<ktChannelData *> &channels, bool deletedDevices, int logType,
                             const QDateTime &start, const QDateTime &end, QObject *receiver)
{
    const QVector<LogChannelEntry> entries = LogSearch::channelEntries(channels, deletedDevices);
    const SqlStatement statement = searchStatement(LogSearch::searchedUserId(user), entries, logType, start, end);
    qCDebug(lcAlarms) << "sql:" << statement.text;
    const QHash<qint64, QString> names = LogSearch::accountNames();
    const KTLogTypeInfo *info = KTLogTypeInfo::instance();
    const QPointer<QObject> target(receiver);

    // The channel entry of each (group, channel) pair; the last one listed wins.
    QHash<QPair<qint64, qint64>, int> entryOf;
    for (int i = 0; i < entries.size(); ++i)
        entryOf.insert(qMakePair(entries.at(i).groupId, entries.at(i).channelId), i);

    LogSearch::postSearch(statement, target, [entries, entryOf, names, info](const LogSearch::RowCursor &rows) {
        auto *log = new KTAlarmLog;
        log->userId = rows.integer(1);
        log->groupId = rows.integer(2);
        log->groupChannelId = rows.isNull(3) ? -1 : rows.integer(3);
        log->happenTime = rows.text(4);
        log->logType = quint8(rows.integer(5));
        log->content = quint32(rows.integer(6));
        log->comment = rows.text(7);
        log->typeName = info->alarmTypeText(log->logType);
        log->description = info->alarmDescription(log->logType, log->comment);
        const auto found = entryOf.isEmpty() ? entryOf.constEnd()
                                             : entryOf.constFind(qMakePair(log->groupId, log->groupChannelId));
        if (found != entryOf.constEnd()) {
            const LogChannelEntry &entry = entries.at(*found);
            log->groupName = entry.groupName;
            log->channelName = entry.channelName;
            log->userName = names.value(log->userId);
        }
        return log;
    });
}

SqlStatement KTAlarmLogTable::removeLogsBeforeStatement(const QDateTime &time)
{
    return SqlStatement{QStringLiteral("DELETE FROM TAlarmLog WHERE HappenTime <= ?"),
                        {time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}};
}

void KTAlarmLogTable::removeLogsBefore(const QDateTime &time)
{
    LogSearch::postStatement(removeLogsBeforeStatement(time));
}

SqlStatement KTAlarmLogTable::removeUserLogsStatement(qint64 userId)
{
    return SqlStatement{QStringLiteral("DELETE FROM TAlarmLog WHERE UserID = ?"), {userId}};
}
