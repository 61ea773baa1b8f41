#include "alarms/ktlog.h"

#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariantList>

namespace {

// System log kinds of the entries written here.
constexpr int systemLogLogout = 2;
constexpr int systemLogScreenLocked = 3;
// Operation log: main type of group-channel entries and their sub types.
constexpr int operationLogChannel = 3;
constexpr int operationLogModify = 2;

DataBaseWrap *alarmDataBase()
{
    return DataBaseWrap::instance(QStringLiteral("Alarm"));
}

// "gen/logkeepingtime" 0, 1 and 2 keep the rows of the last 6, 14 or 29 days
// before today; anything else is read as 0.
int logKeepingDays(int keepingTime)
{
    switch (keepingTime) {
    case 1:
        return 14;
    case 2:
        return 29;
    default:
        return 6;
    }
}

void postLogRemoval(const QString &sql, const QString &cutOff)
{
    alarmDataBase()->postSql([sql, cutOff](ktDataBase *db) {
        if (!db || !db->isOpen()) {
            qWarning() << "sql errno:" << "database not open" << sql;
            return;
        }
        QSqlQuery query(db->db);
        if (!query.prepare(sql)) {
            qWarning() << "sql errno:" << query.lastError().text();
            return;
        }
        query.bindValue(QStringLiteral(":HappenTime"), cutOff);
        if (!query.exec())
            qWarning() << "sql errno:" << query.lastError().text();
    });
}

} // namespace

KTLog *KTLog::instance()
{
    static KTLog log;
    return &log;
}

QString KTLog::timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void KTLog::addSystemLog(int kind, QString content)
{
    if (deviceLoginMode == 1)
        return;
    // An entry belongs to an account; with nobody logged in there is no one to log.
    const KTUser *user = Model_ServiceLocator::getCurrentUser();
    if (!user)
        return;

    // Comment is stored as text, empty rather than NULL when there is none.
    const QString comment = content.isEmpty() ? QStringLiteral("") : content;
    alarmDataBase()->queueSql(
        QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)"
                       "VALUES(?, ?, ?, ?, ?)"),
        QVariantList{user->ID, timeText(QDateTime::currentDateTime()), kind, kind, comment});
}

void KTLog::logLogout()
{
    addSystemLog(systemLogLogout, QString());
}

void KTLog::logScreenLocked()
{
    addSystemLog(systemLogScreenLocked, QString());
}

void KTLog::logChannelModified(ktChannelData *channel)
{
    if (deviceLoginMode == 1 || channel == nullptr)
        return;
    const KTUser *user = Model_ServiceLocator::getCurrentUser();
    if (!user)
        return;

    QString groupName;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        if (const ktGroupData *group = tree->findGroup(channel->groupId()))
            groupName = group->name();
    }
    const QString empty = QStringLiteral("");
    alarmDataBase()->queueSql(
        QStringLiteral("INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, "
                       "Content, Comment, UserName, GroupName, ChannelName, DeviceName)"
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList{user->ID, qint64(channel->groupId()), qint64(channel->id()),
                     timeText(QDateTime::currentDateTime()), operationLogChannel, operationLogModify,
                     empty, user->Name, groupName, channel->name(), empty});
}

void KTLog::deleteExpiredLogs()
{
    const int days = logKeepingDays(getSettingInt(LocalConfig::instance()->logKeepingTime));
    const QString cutOff = timeText(QDateTime(QDate::currentDate().addDays(-days), QTime(0, 0)));

    // One task per table; the worker runs them in this order.
    postLogRemoval(QStringLiteral("DELETE FROM TAlarmLog WHERE HappenTime <= :HappenTime"), cutOff);
    postLogRemoval(QStringLiteral("DELETE FROM TOperationLog WHERE HappenTime <= :HappenTime"), cutOff);
    postLogRemoval(QStringLiteral("DELETE FROM TSystemLog WHERE HappenTime <= :HappenTime"), cutOff);
}
