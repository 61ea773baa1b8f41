#include "model/ktgroupchtable.h"

#include "model/ktchanneldata.h"
#include "model/treelogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqltransactionguard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

void bindChannelValues(QSqlQuery &query, const ktChannelData *channel)
{
    query.bindValue(QStringLiteral(":Name"), channel->name());
    query.bindValue(QStringLiteral(":GroupID"), channel->m_groupId);
    query.bindValue(QStringLiteral(":DeviceID"), channel->m_deviceId);
    query.bindValue(QStringLiteral(":NO"), channel->m_channelNo);
    query.bindValue(QStringLiteral(":StreamType"), channel->m_streamType);
    query.bindValue(QStringLiteral(":Reserve2"), channel->m_domeFlag);
}

bool insertChannelRow(ktChannelData *channel, ktDataBase *db)
{
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral(
        "INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) "
        "VALUES(:Name,:GroupID,:DeviceID,:NO,:StreamType,:Reserve2)"));
    bindChannelValues(query, channel);
    if (!db->exec(query))
        return false;
    channel->m_id = query.lastInsertId().toULongLong();
    return true;
}

bool updateChannelRow(const ktChannelData *channel, ktDataBase *db)
{
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral(
        "UPDATE TGroupChannel SET Name = :Name, GroupID = :GroupID, DeviceID = :DeviceID,NO = :NO, "
        "StreamType = :StreamType, Reserve2 = :Reserve2 WHERE ID = :ID"));
    bindChannelValues(query, channel);
    query.bindValue(QStringLiteral(":ID"), channel->m_id);
    return db->exec(query);
}

bool deleteChannelRow(qulonglong id, ktDataBase *db)
{
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral("DELETE FROM TGroupChannel WHERE ID = :ID"));
    query.bindValue(QStringLiteral(":ID"), id);
    return db->exec(query);
}

QByteArray firstGroupIdText(const QList<ktChannelData *> &channels)
{
    if (channels.isEmpty() || channels.first() == nullptr)
        return QByteArray();
    return QByteArray::number(channels.first()->m_groupId);
}

} // namespace

ktgroupChTable::ktgroupChTable(QObject *parent)
    : QObject(parent)
{
}

bool ktgroupChTable::insertChannel(ktChannelData *channel)
{
    if (channel == nullptr)
        return false;
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([channel, &ok](ktDataBase *db) {
        ok = insertChannelRow(channel, db);
    });
    return ok && channel->m_id != 0;
}

bool ktgroupChTable::insertChannel(ktChannelData *channel, ktDataBase *db)
{
    if (channel == nullptr || db == nullptr)
        return false;
    return insertChannelRow(channel, db);
}

bool ktgroupChTable::insertChannels(qulonglong deviceId, qulonglong groupId, ktDataBase *db,
                                    QList<ktChannelData *> channels)
{
    bool ok = true;
    for (ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        channel->m_groupId = groupId;
        channel->m_deviceId = deviceId;
        if (db == nullptr || !insertChannelRow(channel, db))
            ok = false;
    }
    return ok;
}

void ktgroupChTable::addChannels(QList<ktChannelData *> channels, QObject *receiver)
{
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([channels, notify](ktDataBase *db) {
        int ok = 1;
        {
            SqlTransactionGuard guard(db);
            for (ktChannelData *channel : channels) {
                if (channel == nullptr || !insertChannelRow(channel, db))
                    ok = 0;
            }
            // A commit that fails undoes every row: report it, not the row results.
            if (guard.begun() && !guard.commit()) {
                ok = 0;
                // No row was kept, so no node keeps an id: a node with an id is a stored one.
                for (ktChannelData *channel : channels) {
                    if (channel != nullptr)
                        channel->m_id = 0;
                }
            }
        }
        const QByteArray text = firstGroupIdText(channels);
        postDataBaseEvent(EventType, 4, ok, notify, text.isEmpty() ? nullptr : text.constData());
    });
}

int ktgroupChTable::updateChannel(ktChannelData *channel)
{
    if (channel == nullptr)
        return 0;
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([channel, &ok](ktDataBase *db) {
        ok = updateChannelRow(channel, db);
    });
    return ok ? 1 : 0;
}

void ktgroupChTable::updateChannels(QList<ktChannelData *> channels, QObject *receiver)
{
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([channels, notify](ktDataBase *db) {
        int ok = 1;
        {
            SqlTransactionGuard guard(db);
            for (ktChannelData *channel : channels) {
                if (channel == nullptr || !updateChannelRow(channel, db))
                    ok = 0;
            }
            if (guard.begun() && !guard.commit())
                ok = 0;
        }
        const QByteArray text = firstGroupIdText(channels);
        postDataBaseEvent(EventType, 1, ok, notify, text.isEmpty() ? nullptr : text.constData());
    });
}

bool ktgroupChTable::deleteChannel(qulonglong id)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([id](ktDataBase *db) {
        deleteChannelRow(id, db);
    });
    return true;
}

void ktgroupChTable::deleteChannels(QList<qulonglong> ids, QObject *receiver)
{
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([ids, notify](ktDataBase *db) {
        qCDebug(lcTree) << "del Chn size =" << ids.size();
        int ok = 1;
        for (qulonglong id : ids) {
            if (!deleteChannelRow(id, db))
                ok = 0;
        }
        postDataBaseEvent(EventType, 2, ok, notify);
    });
}

bool ktgroupChTable::deleteChannels(QList<qulonglong> ids, ktDataBase *db)
{
    if (db == nullptr)
        return ids.isEmpty();
    bool ok = true;
    for (qulonglong id : ids) {
        if (!deleteChannelRow(id, db))
            ok = false;
    }
    return ok;
}

void ktgroupChTable::loadChannels(QMap<qulonglong, ktChannelData *> *channels, QObject *receiver)
{
    if (channels == nullptr)
        return;
    QThread *target = receiver != nullptr ? receiver->thread() : QCoreApplication::instance()->thread();
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([channels, notify, target](ktDataBase *db) {
        const bool ok = db->exec(
            QStringLiteral("SELECT ID,Name,GroupID,DeviceID,NO,StreamType,Reserve2 FROM TGroupChannel"));
        if (ok) {
            QSqlQuery *query = db->query();
            while (query->next()) {
                auto *channel = new ktChannelData(nullptr);
                channel->m_id = query->value(0).toULongLong();
                channel->setName(query->value(1).toString());
                channel->m_groupId = query->value(2).toULongLong();
                channel->m_deviceId = query->value(3).toULongLong();
                channel->m_channelNo = query->value(4).toULongLong();
                channel->m_streamType = query->value(5).toULongLong();
                channel->m_domeFlag = query->value(6).toInt();
                channel->moveToThread(target);
                channels->insert(channel->m_id, channel);
            }
        }
        postDataBaseEvent(EventType, 3, ok ? 1 : 0, notify);
    });
}
