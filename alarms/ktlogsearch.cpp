#include "alarms/ktlogsearch.h"

#include "accounts/ktaccounttablemodel.h"
#include "alarms/alarmslogging.h"
#include "alarms/ktlogrecords.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace LogSearch {

QVector<LogChannelEntry> channelEntries(const QList<ktChannelData *> &channels, bool deletedDevices)
{
    QVector<LogChannelEntry> entries;
    entries.reserve(channels.size());
    ktTreeModel *tree = deletedDevices ? nullptr : Model_ServiceLocator::getTreeModel();
    for (const ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        LogChannelEntry entry;
        entry.channelId = qint64(channel->id());
        entry.groupId = qint64(channel->groupId());
        entry.channelName = channel->name();
        if (deletedDevices) {
            entry.groupName = channel->m_groupName;
        } else if (tree != nullptr) {
            if (const ktGroupData *group = tree->findGroup(channel->groupId()))
                entry.groupName = group->name();
        }
        entries.append(entry);
    }
    return entries;
}

qint64 searchedUserId(const KTUser *user)
{
    if (user != nullptr)
        return user->ID;
    const KTUser *current = Model_ServiceLocator::getCurrentUser();
    if (current != nullptr && current->Type != 0)
        return current->ID;
    return -1;
}

QHash<qint64, QString> accountNames()
{
    QHash<qint64, QString> names;
    if (const ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel()) {
        for (const KTUser *user : accounts->users())
            names.insert(user->ID, user->Name);
    }
    // An ordinary account lists only itself; the current account is always known.
    if (const KTUser *current = Model_ServiceLocator::getCurrentUser())
        names.insert(current->ID, current->Name);
    return names;
}

namespace {

QString inList(const QString &column, int count)
{
    QString text = column + QStringLiteral(" IN(");
    for (int i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text + QLatin1Char(')');
}

} // namespace

QString channelPart(const QVector<LogChannelEntry> &entries, QVariantList &values)
{
    for (const LogChannelEntry &entry : entries)
        values.append(entry.channelId);
    return inList(QStringLiteral("GroupChannelID"), entries.size());
}

QString groupPart(const QVector<LogChannelEntry> &entries, QVariantList &values)
{
    QVector<qint64> groups;
    for (const LogChannelEntry &entry : entries)
        groups.append(entry.groupId);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (qint64 group : qAsConst(groups))
        values.append(group);
    return inList(QStringLiteral("GroupID"), groups.size());
}

SqlStatement selectStatement(const QString &columns, const QString &table, qint64 userId,
                             const QString &channelCondition, const QVariantList &channelValues, int logType,
                             const QDateTime &start, const QDateTime &end)
{
    QStringList conditions;
    SqlStatement statement;
    if (userId >= 0) {
        conditions << QStringLiteral("UserID = ?");
        statement.values << userId;
    }
    if (!channelCondition.isEmpty()) {
        conditions << channelCondition;
        statement.values << channelValues;
    }
    if (logType >= 0) {
        conditions << QStringLiteral("LogType = ?");
        statement.values << logType;
    }
    conditions << QStringLiteral("HappenTime >= ?") << QStringLiteral("HappenTime <= ?");
    statement.values << start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                     << end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    statement.text = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                     + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY HappenTime DESC LIMIT ")
                     + QString::number(maxRows);
    return statement;
}

QStringList indexStatements()
{
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TAlarmLog_Channel ON TAlarmLog(GroupChannelID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TAlarmLog_Group ON TAlarmLog(GroupID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TAlarmLog_User ON TAlarmLog(UserID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TOperationLog_Channel ON TOperationLog(GroupChannelID, "
                           "HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TOperationLog_User ON TOperationLog(UserID, HappenTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TSystemLog_User ON TSystemLog(UserID, HappenTime)")};
}

bool run(ktDataBase *db, QSqlQuery &query, const SqlStatement &statement)
{
    if (db == nullptr || !db->isOpen())
        return false;
    query.setForwardOnly(true);
    if (!query.prepare(statement.text)) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    return true;
}

void postStatement(const SqlStatement &statement)
{
    DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([statement](ktDataBase *db) {
        if (db == nullptr || !db->isOpen()) {
            qWarning() << "sql errno:" << "database not open";
            return;
        }
        db->exec(statement);
    });
}

void deliver(const QList<KTLogBaseClass *> &records, const QPointer<QObject> &receiver)
{
    std::unique_ptr<QlogEvent> event(new QlogEvent(QlogEventType, records, nullptr));
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    // The receiver is looked at on the application's thread only (where the
    // log page lives); an event not handed over is freed with its records.
    QMetaObject::invokeMethod(
        application,
        [receiver, event = std::move(event)]() mutable {
            if (!receiver)
                return;
            // Already on the receiver's thread: delivered at once, then freed
            // with whatever records it did not take.
            event->sender = receiver.data();
            QCoreApplication::sendEvent(receiver.data(), event.get());
        },
        Qt::QueuedConnection);
}

} // namespace LogSearch
