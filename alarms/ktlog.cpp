/*
 * Turns events of the client into rows of the system and operation log tables and removes rows
 * past their keeping time. The public log methods choose the type numbers and describe the object
 * in an OperationTarget; addSystemLog and addOperationLog add the account and the time and queue
 * the insert. Both skip the entry in device login mode or when nobody is logged in. Everything
 * goes through the "Alarm" database wrapper, so a failing statement is not reported back to the
 * caller.
 */
#include "alarms/ktlog.h"

#include "comm/deviceiteminfo.h"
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
// These numbers are stored in the tables, so changing one would give existing rows another
// meaning.
constexpr int systemLogScreenLocked = 3;
// Operation log: main type of group-channel entries and their sub types.
constexpr int operationLogDevice = 1;
// Main types go to the LogType column and sub types to Content. The two ranges are separate, which
// is why a main and a sub type may share a number.
constexpr int operationLogGroup = 2;
constexpr int operationLogChannel = 3;
constexpr int operationLogRemoteConfig = 4;
constexpr int operationLogAdd = 0;
constexpr int operationLogDelete = 1;
constexpr int operationLogModify = 2;
// The same number as the main type operationLogPreview below, without a clash, since this one is a
// sub type.
constexpr int operationLogRemoteSetting = 5;
// Operation log: live view entries, a channel's live stream started or stopped.
constexpr int operationLogPreview = 5;
constexpr int operationLogPreviewStart = 3;
constexpr int operationLogPreviewStop = 4;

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
    // The task runs on the database worker, so the statement and the cut-off are captured by value
    // and do not depend on the caller's variables.
    alarmDataBase()->postSql([sql, cutOff](ktDataBase *db) {
        // The database is checked inside the task, where its state counts; when it is not open the
        // rows stay until a later removal.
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
    // Created on the first call and shared from then on.
    static KTLog log;
    return &log;
}

QString KTLog::timeText(const QDateTime &time)
{
    // Fixed width, zero-padded and with the largest unit first, so comparing two of these texts as
    // strings gives their order in time. The removal of expired rows relies on this.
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
    // Values are bound by position and must follow the column list. The kind is passed twice, once
    // for LogType and once for Content.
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

void KTLog::addOperationLog(int mainType, int subType, const OperationTarget &target)
{
    if (deviceLoginMode == 1)
        return;
    const KTUser *user = Model_ServiceLocator::getCurrentUser();
    if (!user)
        return;
    // An empty text rather than a null one, so Comment is not stored as NULL.
    const QString empty = QStringLiteral("");
    // Eleven values for eleven columns, matched by position alone: a new column needs its name,
    // its question mark and its value at the same place. The names of user, group, channel and
    // device are stored beside the ids, so an entry still reads well after the object is renamed
    // or deleted.
    alarmDataBase()->queueSql(
        QStringLiteral("INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, "
                       "Content, Comment, UserName, GroupName, ChannelName, DeviceName)"
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList{user->ID, target.groupId, target.channelId, timeText(QDateTime::currentDateTime()),
                     mainType, subType, empty, user->Name, target.groupName, target.channelName,
                     target.deviceName});
}

KTLog::OperationTarget KTLog::channelTarget(ktChannelData *channel)
{
    OperationTarget target;
    // The ids are converted to the signed 64-bit type that the target and the bound values use.
    target.groupId = qint64(channel->groupId());
    target.channelId = qint64(channel->id());
    target.channelName = channel->name();
    // The channel knows only the id of its group, so the name comes from the tree. Without a tree
    // or a matching group the entry is still written, just without a group name.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        if (const ktGroupData *group = tree->findGroup(channel->groupId()))
            target.groupName = group->name();
    }
    return target;
}

KTLog::OperationTarget KTLog::groupTarget(ktGroupData *group)
{
    OperationTarget target;
    target.groupId = qint64(group->id());
    target.groupName = group->name();
    return target;
}

KTLog::OperationTarget KTLog::deviceTarget(DeviceIteminfo *device)
{
    OperationTarget target;
    // A device entry names the group the device belongs to and the device itself; the channel
    // fields keep their defaults.
    target.groupId = device->GroupID;
    target.deviceName = device->Name;
    return target;
}

void KTLog::logChannelModified(ktChannelData *channel)
{
    if (channel != nullptr)
        addOperationLog(operationLogChannel, operationLogModify, channelTarget(channel));
}

void KTLog::logChannelAdded(ktChannelData *channel)
{
    if (channel != nullptr)
        addOperationLog(operationLogChannel, operationLogAdd, channelTarget(channel));
}

// The target copies name and ids out of the channel during this call, so the channel has to be
// alive here but not when the row is written.
void KTLog::logChannelDeleted(ktChannelData *channel)
{
    if (channel != nullptr)
        addOperationLog(operationLogChannel, operationLogDelete, channelTarget(channel));
}

void KTLog::logGroupAdded(ktGroupData *group)
{
    if (group != nullptr)
        addOperationLog(operationLogGroup, operationLogAdd, groupTarget(group));
}

void KTLog::logGroupDeleted(ktGroupData *group)
{
    if (group != nullptr)
        addOperationLog(operationLogGroup, operationLogDelete, groupTarget(group));
}

void KTLog::logGroupModified(ktGroupData *group)
{
    if (group != nullptr)
        addOperationLog(operationLogGroup, operationLogModify, groupTarget(group));
}

void KTLog::logDeviceAdded(DeviceIteminfo *device)
{
    if (device != nullptr)
        addOperationLog(operationLogDevice, operationLogAdd, deviceTarget(device));
}

void KTLog::logDeviceDeleted(DeviceIteminfo *device)
{
    if (device != nullptr)
        addOperationLog(operationLogDevice, operationLogDelete, deviceTarget(device));
}

void KTLog::logDeviceModified(DeviceIteminfo *device)
{
    if (device != nullptr)
        addOperationLog(operationLogDevice, operationLogModify, deviceTarget(device));
}

// Remote configuration has its own main type, with 5 as its sub type, and is logged against the
// device as a whole.
void KTLog::logRemoteConfig(DeviceIteminfo *device)
{
    if (device != nullptr)
        addOperationLog(operationLogRemoteConfig, operationLogRemoteSetting, deviceTarget(device));
}

void KTLog::logPreviewStarted(ktChannelData *channel)
{
    if (channel != nullptr)
        addOperationLog(operationLogPreview, operationLogPreviewStart, channelTarget(channel));
}

void KTLog::logPreviewStopped(ktChannelData *channel)
{
    if (channel != nullptr)
        addOperationLog(operationLogPreview, operationLogPreviewStop, channelTarget(channel));
}

void KTLog::deleteExpiredLogs()
{
    const int days = logKeepingDays(getSettingInt(LocalConfig::instance()->logKeepingTime));
    // The cut-off is midnight at the start of a day. With setting 1, on the 20th, it is the 6th at
    // 00:00:00: a row of the 5th at 23:59:59 goes, one of the 6th at 00:00:01 stays. The
    // comparison includes equality, so a row stamped exactly at the cut-off goes too.
    const QString cutOff = timeText(QDateTime(QDate::currentDate().addDays(-days), QTime(0, 0)));

    // One task per table; the worker runs them in this order.
    postLogRemoval(QStringLiteral("DELETE FROM TAlarmLog WHERE HappenTime <= :HappenTime"), cutOff);
    postLogRemoval(QStringLiteral("DELETE FROM TOperationLog WHERE HappenTime <= :HappenTime"), cutOff);
    postLogRemoval(QStringLiteral("DELETE FROM TSystemLog WHERE HappenTime <= :HappenTime"), cutOff);
}

// [log-writer stubs] replaced by the log writer's work
void KTLog::logLogin() {}
void KTLog::logScreenUnlocked() {}
bool KTLog::logLogSearch() { return true; }
void KTLog::logLogBackup() {}
void KTLog::logUserAdded(const QString &) {}
void KTLog::logUserModified(const QString &) {}
void KTLog::logUserDeleted(const QString &) {}
void KTLog::addChannelOperationLog(ktChannelData *, int, int) {}
void KTLog::addDeviceOperationLog(DeviceIteminfo *, int, int) {}
void KTLog::addGroupOperationLog(ktGroupData *, int, int) {}
void KTLog::logPtzControl(ktChannelData *) {}
void KTLog::logVideoSetting(ktChannelData *) {}
void KTLog::logPlaybackStarted(ktChannelData *) {}
void KTLog::logPlaybackStopped(ktChannelData *) {}
void KTLog::logLocalPlaybackStarted(ktChannelData *) {}
void KTLog::logLocalPlaybackStopped(ktChannelData *) {}
SqlStatement KTLog::addAlarmRowLog(uint, ktChannelData *, const QDateTime &) { return SqlStatement(); }
QStringList KTLog::typeNames(int) { return QStringList(); }
void KTLog::search(KTUser *, const QList<ktChannelData *> &, bool, int, const QDateTime &, const QDateTime &, int,
                   QObject *)
{
}
// (end of log-writer stubs)
