#include "services/ktlog.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktalarmlogtable.h"
#include "services/ktlogrecords.h"
#include "services/ktlogtimer.h"
#include "services/ktlogtypeinfo.h"
#include "services/ktoperationlogtable.h"
#include "services/ktsystemlogtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QTime>

namespace {

// System log kinds.
constexpr int systemLogLogin = 1;
constexpr int systemLogLogout = 2;
constexpr int systemLogScreenLocked = 3;
constexpr int systemLogScreenUnlocked = 4;
constexpr int systemLogSearch = 5;
constexpr int systemLogBackup = 6;
constexpr int systemLogAccount = 7;
// Operation log main types.
constexpr int operationLogDevice = 1;
constexpr int operationLogGroup = 2;
constexpr int operationLogChannel = 3;
constexpr int operationLogRemoteConfig = 4;
constexpr int operationLogPreview = 5;
constexpr int operationLogPtz = 6;
constexpr int operationLogVideoSetting = 7;
constexpr int operationLogPlayback = 8;
constexpr int operationLogLocalPlayback = 9;
// Operation log sub types.
constexpr int operationLogAdd = 0;
constexpr int operationLogDelete = 1;
constexpr int operationLogModify = 2;
constexpr int operationLogStart = 3;
constexpr int operationLogStop = 4;
constexpr int operationLogControl = 5;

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

// The account entries are written for; null in device-login mode or while
// nobody is logged in.
const KTUser *loggingUser()
{
    if (deviceLoginMode == 1)
        return nullptr;
    return Model_ServiceLocator::getCurrentUser();
}

QString treeGroupName(qulonglong groupId)
{
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        if (const ktGroupData *group = tree->findGroup(groupId))
            return group->name();
    }
    return QString();
}

void writeOperationLog(KTOperationLog &log, const KTUser *user, int mainType, int subType)
{
    log.userId = user->ID;
    log.userName = user->Name;
    log.happenTime = KTLog::timeText(QDateTime::currentDateTime());
    log.logType = quint8(mainType);
    log.content = quint32(subType);
    KTOperationLogTable().insert(&log);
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
    const KTUser *user = loggingUser();
    if (!user)
        return;
    KTSystemLog log;
    log.userId = user->ID;
    log.happenTime = timeText(QDateTime::currentDateTime());
    log.logType = quint8(kind);
    log.content = quint32(kind);
    log.comment = content;
    KTSystemLogTable().insert(&log);
}

void KTLog::logLogin()
{
    addSystemLog(systemLogLogin, QString());
}

void KTLog::logLogout()
{
    addSystemLog(systemLogLogout, QString());
}

void KTLog::logScreenLocked()
{
    addSystemLog(systemLogScreenLocked, QString());
}

void KTLog::logScreenUnlocked()
{
    addSystemLog(systemLogScreenUnlocked, QString());
}

bool KTLog::logLogSearch()
{
    addSystemLog(systemLogSearch, QString());
    return true;
}

void KTLog::logLogBackup()
{
    addSystemLog(systemLogBackup, QString());
}

void KTLog::logUserAdded(const QString &name)
{
    addSystemLog(systemLogAccount, LanguageTable::text(710) + QStringLiteral(": ") + name);
}

void KTLog::logUserModified(const QString &name)
{
    addSystemLog(systemLogAccount, LanguageTable::text(712) + QStringLiteral(": ") + name);
}

void KTLog::logUserDeleted(const QString &name)
{
    addSystemLog(systemLogAccount, LanguageTable::text(711) + QStringLiteral(": ") + name);
}

void KTLog::addChannelOperationLog(ktChannelData *channel, int mainType, int subType)
{
    const KTUser *user = loggingUser();
    if (!user || !channel)
        return;
    KTOperationLog log;
    log.groupId = qint64(channel->groupId());
    log.groupName = treeGroupName(channel->groupId());
    // A kept channel of a deleted device names the group it belonged to.
    if (log.groupName.isEmpty())
        log.groupName = channel->m_groupName;
    log.groupDeviceId = qint64(channel->deviceId());
    log.groupChannelId = qint64(channel->id());
    log.channelName = channel->name();
    writeOperationLog(log, user, mainType, subType);
}

void KTLog::addDeviceOperationLog(DeviceIteminfo *device, int mainType, int subType)
{
    const KTUser *user = loggingUser();
    if (!user || !device)
        return;
    KTOperationLog log;
    log.groupId = device->GroupID;
    log.groupName = treeGroupName(qulonglong(device->GroupID));
    log.deviceName = device->Name;
    writeOperationLog(log, user, mainType, subType);
}

void KTLog::addGroupOperationLog(ktGroupData *group, int mainType, int subType)
{
    const KTUser *user = loggingUser();
    if (!user || !group)
        return;
    KTOperationLog log;
    log.groupId = qint64(group->id());
    log.groupName = group->name();
    writeOperationLog(log, user, mainType, subType);
}

void KTLog::logChannelModified(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogChannel, operationLogModify);
}

void KTLog::logChannelAdded(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogChannel, operationLogAdd);
}

void KTLog::logChannelDeleted(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogChannel, operationLogDelete);
}

void KTLog::logGroupAdded(ktGroupData *group)
{
    addGroupOperationLog(group, operationLogGroup, operationLogAdd);
}

void KTLog::logGroupDeleted(ktGroupData *group)
{
    addGroupOperationLog(group, operationLogGroup, operationLogDelete);
}

void KTLog::logGroupModified(ktGroupData *group)
{
    addGroupOperationLog(group, operationLogGroup, operationLogModify);
}

void KTLog::logDeviceAdded(DeviceIteminfo *device)
{
    addDeviceOperationLog(device, operationLogDevice, operationLogAdd);
}

void KTLog::logDeviceDeleted(DeviceIteminfo *device)
{
    addDeviceOperationLog(device, operationLogDevice, operationLogDelete);
}

void KTLog::logDeviceModified(DeviceIteminfo *device)
{
    addDeviceOperationLog(device, operationLogDevice, operationLogModify);
}

void KTLog::logRemoteConfig(DeviceIteminfo *device)
{
    addDeviceOperationLog(device, operationLogRemoteConfig, operationLogControl);
}

void KTLog::logPreviewStarted(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogPreview, operationLogStart);
}

void KTLog::logPreviewStopped(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogPreview, operationLogStop);
}

void KTLog::logPtzControl(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogPtz, operationLogControl);
}

void KTLog::logVideoSetting(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogVideoSetting, operationLogControl);
}

void KTLog::logPlaybackStarted(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogPlayback, operationLogStart);
}

void KTLog::logPlaybackStopped(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogPlayback, operationLogStop);
}

void KTLog::logLocalPlaybackStarted(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogLocalPlayback, operationLogStart);
}

void KTLog::logLocalPlaybackStopped(ktChannelData *channel)
{
    addChannelOperationLog(channel, operationLogLocalPlayback, operationLogStop);
}

int KTLog::alarmLogType(uint rowType)
{
    // Alarm-list row types 3, 4 and 15 and above have no alarm log type.
    static const int logTypes[] = {3, 5, 4, -1, -1, 8, 9, 10, 11, 4, 12, 13, 14, 7, 6};
    return rowType < sizeof(logTypes) / sizeof(logTypes[0]) ? logTypes[rowType] : -1;
}

SqlStatement KTLog::addAlarmRowLog(uint rowType, ktChannelData *channel, const QDateTime &time)
{
    const int logType = alarmLogType(rowType);
    if (logType < 0 || channel == nullptr || deviceLoginMode == 1)
        return SqlStatement();
    const KTUser *user = Model_ServiceLocator::getCurrentUser();
    KTAlarmLog log;
    log.level = 5;
    log.userId = user != nullptr ? user->ID : -1;
    log.groupId = qint64(channel->groupId());
    log.groupDeviceId = qint64(channel->deviceId());
    log.groupChannelId = qint64(channel->id());
    log.happenTime = timeText(time);
    log.logType = quint8(logType);
    log.content = quint32(logType);
    return KTAlarmLogTable::insertStatement(&log);
}

QStringList KTLog::typeNames(int logKind)
{
    const KTLogTypeInfo *info = KTLogTypeInfo::instance();
    const QList<LogTypeItem> *items = nullptr;
    switch (logKind) {
    case LogKindAlarm:
        items = &info->alarmTypes;
        break;
    case LogKindOperation:
        items = &info->operationTypes;
        break;
    case LogKindSystem:
        items = &info->systemTypes;
        break;
    default:
        return QStringList();
    }
    QStringList names;
    for (const LogTypeItem &item : *items)
        names << item.text;
    return names;
}

void KTLog::search(KTUser *user, const QList<ktChannelData *> &channels, bool deletedDevices, int typeIndex,
                   const QDateTime &start, const QDateTime &end, int logKind, QObject *receiver)
{
    const KTLogTypeInfo *info = KTLogTypeInfo::instance();
    const auto typeAt = [typeIndex](const QList<LogTypeItem> &items) {
        return typeIndex >= 0 && typeIndex < items.size() ? items.at(typeIndex).type : -1;
    };
    switch (logKind) {
    case LogKindAlarm: {
        const int type = typeAt(info->alarmTypes);
        if (type >= 0)
            KTAlarmLogTable().search(user, channels, deletedDevices, type, start, end, receiver);
        break;
    }
    case LogKindOperation: {
        const int type = typeAt(info->operationTypes);
        if (type >= 0)
            KTOperationLogTable().search(user, channels, type, start, end, receiver);
        break;
    }
    case LogKindSystem: {
        const int type = typeAt(info->systemTypes);
        if (type >= 0)
            KTSystemLogTable().search(user, type, start, end, receiver);
        break;
    }
    default:
        break;
    }
}

QDateTime KTLog::retentionCutOff(const QDateTime &now)
{
    const int days = logKeepingDays(getSettingInt(LocalConfig::instance()->logKeepingTime));
    return QDateTime(now.date().addDays(-days), QTime(0, 0));
}

void KTLog::deleteExpiredLogs()
{
    deleteExpiredLogs(QDateTime::currentDateTime(), Model_ServiceLocator::getLogTimer());
}

qint64 KTLog::deleteExpiredLogs(const QDateTime &now, KTLogTimer *timer)
{
    const QDateTime cutOff = retentionCutOff(now);
    // One task per table; the worker runs them in this order.
    KTAlarmLogTable().removeLogsBefore(cutOff);
    KTOperationLogTable().removeLogsBefore(cutOff);
    KTSystemLogTable().removeLogsBefore(cutOff);

    const qint64 interval = KTLogTimer::intervalToNextMidnight(now);
    if (timer != nullptr)
        timer->arm(interval);
    return interval;
}

void KTLog::removeUserLogs(qint64 userId, QObject *context, std::function<void()> done)
{
    const QVector<SqlStatement> statements{KTAlarmLogTable::removeUserLogsStatement(userId),
                                           KTSystemLogTable::removeUserLogsStatement(userId),
                                           KTOperationLogTable::removeUserLogsStatement(userId)};
    const QPointer<QObject> target(context);
    DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([statements, target, done](ktDataBase *db) {
        if (db != nullptr && db->isOpen()) {
            // One transaction: the three deletions are written to disk once.
            const bool begun = db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const SqlStatement &statement : statements)
                db->exec(statement);
            if (begun)
                db->exec(QStringLiteral("COMMIT"));
        } else {
            qWarning() << "sql errno:" << "database not open";
        }
        if (!done)
            return;
        // The completion runs on the context's thread, and only while it exists.
        QObject *application = QCoreApplication::instance();
        if (application == nullptr)
            return;
        QMetaObject::invokeMethod(
            application,
            [target, done] {
                if (target)
                    QMetaObject::invokeMethod(target.data(), done, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}
