/*
 * Stores, searches and deletes the rows of the operation log in the "Alarm" database. The
 * functions ending in Statement only build SQL with its values, while insert(), search() and
 * removeLogsBefore() pass such statements to the database worker. A search gathers everything it
 * needs from channels and user on the calling thread, then turns each row into a KTOperationLog on
 * the worker and has the list delivered to the receiver.
 */
#include "services/ktoperationlogtable.h"

#include "services/ktlogrecords.h"
#include "services/ktlogtypeinfo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// search() reads these columns by position, so a change of order here must be repeated there. ID
// is column 0 and is not read.
const QString operationLogColumns = QStringLiteral("ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, "
                                                   "Comment, UserName, GroupName, ChannelName, DeviceName");

QString operationStoredText(const QString &text)
{
    // A null QString would be bound as SQL NULL; this turns it into an empty text.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

KTOperationLogTable::KTOperationLogTable(QObject *parent)
    : QObject(parent)
{
}

SqlStatement KTOperationLogTable::insertStatement(const KTOperationLog *log)
{
    if (log == nullptr)
        return SqlStatement();
    // The eleven values follow the order of the column names. groupDeviceId has no column, so a
    // record read back keeps its default of -1.
    return SqlStatement{QStringLiteral("INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, "
                                       "Content, Comment, UserName, GroupName, ChannelName, DeviceName)"
                                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {log->userId, log->groupId, log->groupChannelId, log->happenTime, int(log->logType),
                         log->content, operationStoredText(log->comment), operationStoredText(log->userName),
                         operationStoredText(log->groupName), operationStoredText(log->channelName), operationStoredText(log->deviceName)}};
}

void KTOperationLogTable::insert(const KTOperationLog *log)
{
    // With deviceLoginMode 1 the entry is dropped without a message.
    if (deviceLoginMode == 1 || log == nullptr)
        return;
    // The statement holds its own copies of the fields, so the log stays with the caller and may
    // be freed after the call.
    const SqlStatement statement = insertStatement(log);
    DataBaseWrap::instance(QStringLiteral("Alarm"))->queueSql(statement.text, statement.values);
}

SqlStatement KTOperationLogTable::searchStatement(qint64 userId, const QVector<LogChannelEntry> &entries, int mainType,
                                                  const QDateTime &start, const QDateTime &end)
{
    QString condition;
    QVariantList values;
    // Device and group entries name no channel: ticked channels do not narrow them.
    if (!entries.isEmpty() && mainType != 1 && mainType != 2) {
        if (mainType == 4) {
            condition = LogSearch::groupPart(entries, values);
        } else if (mainType == KTLogTypeInfo::allOperationTypes) {
            // The channel part needs its own statement: C++ does not fix which operand of + is
            // evaluated first, and both calls append to values. Channels 11 and 12 of group 3 give
            // "(GroupChannelID IN(?,?) OR GroupID IN(?))" with 11, 12, 3. The parentheses are
            // needed because AND binds tighter than OR.
            const QString channels = LogSearch::channelPart(entries, values);
            condition = QStringLiteral("(") + channels + QStringLiteral(" OR ") + LogSearch::groupPart(entries, values)
                        + QStringLiteral(")");
        } else {
            condition = LogSearch::channelPart(entries, values);
        }
    }
    // The "all types" code is no stored type, so it becomes -1, which adds no LogType condition.
    return LogSearch::selectStatement(operationLogColumns, QStringLiteral("TOperationLog"), userId, condition, values,
                                      mainType == KTLogTypeInfo::allOperationTypes ? -1 : mainType, start, end);
}

void KTOperationLogTable::search(KTUser *user, const QList<ktChannelData *> &channels, int mainType,
                                 const QDateTime &start, const QDateTime &end, QObject *receiver)
{
    const QVector<LogChannelEntry> entries = LogSearch::channelEntries(channels, false);
    const SqlStatement statement = searchStatement(LogSearch::searchedUserId(user), entries, mainType, start, end);
    // Fetched before posting, so the catalogue is built on the calling thread if it does not exist
    // yet.
    const KTLogTypeInfo *info = KTLogTypeInfo::instance();
    // The QPointer turns null if the receiver is destroyed while the search is running.
    const QPointer<QObject> target(receiver);

    LogSearch::postSearch(statement, target, [info](const LogSearch::RowCursor &rows) {
        auto *log = new KTOperationLog;
        // A NULL id reads as 0, not as the -1 a fresh record starts with.
        log->userId = rows.integer(1);
        log->groupId = rows.integer(2);
        log->groupChannelId = rows.integer(3);
        log->happenTime = rows.text(4);
        log->logType = quint8(rows.integer(5));
        log->content = quint32(rows.integer(6));
        log->comment = rows.text(7);
        log->userName = rows.text(8);
        log->groupName = rows.text(9);
        log->channelName = rows.text(10);
        log->deviceName = rows.text(11);
        // The texts are derived from the fields set above, so they must come last. An unknown
        // combination leaves only the user name and the colon as description.
        log->typeName = info->operationTypeText(log->logType);
        log->description = log->userName + QStringLiteral(": ")
                           + info->operationText(log->logType, int(log->content), log->deviceName);
        return log;
    });
}

SqlStatement KTOperationLogTable::removeLogsBeforeStatement(const QDateTime &time)
{
    // The bound is inclusive: a row stamped exactly with this second is deleted too.
    return SqlStatement{QStringLiteral("DELETE FROM TOperationLog WHERE HappenTime <= ?"),
                        {time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}};
}

void KTOperationLogTable::removeLogsBefore(const QDateTime &time)
{
    LogSearch::postStatement(removeLogsBeforeStatement(time));
}

SqlStatement KTOperationLogTable::removeUserLogsStatement(qint64 userId)
{
    // Here -1 matches only rows stored with -1; it does not mean all accounts as in a search.
    return SqlStatement{QStringLiteral("DELETE FROM TOperationLog WHERE UserID = ?"), {userId}};
}

QString KTOperationLogTable::describe(int mainType, int subType, const QString &deviceName)
{
    // Gives the wording of a search result's description without the user name in front.
    return KTLogTypeInfo::instance()->operationText(mainType, subType, deviceName);
}
