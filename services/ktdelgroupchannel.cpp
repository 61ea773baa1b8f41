#include "services/ktdelgroupchannel.h"

#include "model/ktchanneldata.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <memory>

namespace {

constexpr int deletedChannelsEvent = 1052;
constexpr int deletedChannelsLoadedKind = 5;

// Records the load made and has not handed over yet; whatever is still here
// when the last holder goes (the receiver went, the application ended) was
// never seen by anyone and is freed.
struct LoadedKeptChannels
{
    QList<ktChannelData *> records;
    ~LoadedKeptChannels() { qDeleteAll(records); }
};

ktChannelData *keptChannelFromRow(const QSqlQuery &query, QThread *target)
{
    auto *channel = new ktChannelData(nullptr);
    // Its signals and deletion belong to the thread that keeps the list.
    channel->moveToThread(target);
    channel->m_id = query.value(0).toULongLong();
    channel->m_itemName = query.value(1).toString();
    channel->m_groupId = query.value(2).toULongLong();
    channel->m_keptGroupId = channel->m_groupId;
    channel->m_deviceId = query.value(3).toULongLong();
    channel->m_channelNo = query.value(4).toULongLong();
    channel->m_streamType = query.value(5).toULongLong();
    channel->m_domeFlag = query.value(6).toInt();
    channel->m_groupName = query.value(7).toString();
    channel->m_deviceName = query.value(8).toString();
    return channel;
}

// Hands the loaded records to out on the application's thread; ids out holds
// already (a second load of the same table) are not added twice.
void mergeKeptChannels(QList<ktChannelData *> *out, LoadedKeptChannels *loaded)
{
    QSet<qulonglong> held;
    for (const ktChannelData *channel : qAsConst(*out)) {
        if (channel != nullptr)
            held.insert(channel->m_id);
    }
    QList<ktChannelData *> added;
    for (ktChannelData *channel : qAsConst(loaded->records)) {
        if (held.contains(channel->m_id)) {
            delete channel;
            continue;
        }
        held.insert(channel->m_id);
        added.append(channel);
    }
    loaded->records.clear();
    // Rows of the table are older than channels a deletion added meanwhile.
    *out = added + *out;
}

} // namespace

KTDelGroupChannel::KTDelGroupChannel(QObject *parent)
    : QObject(parent)
{
}

KTDelGroupChannel::~KTDelGroupChannel() = default;

void KTDelGroupChannel::load(QList<ktChannelData *> *out, QObject *receiver, qulonglong groupChannelId,
                             qulonglong deviceId)
{
    QString sql = QStringLiteral("SELECT GroupChID,Name,GroupID,DeviceID,NO,StreamType,Reserve2,GroupName,"
                                 "DeviceName FROM TDelGroupChannel");
    QVariant filter;
    if (deviceId != 0) {
        sql += QStringLiteral(" WHERE DeviceID = ?");
        filter = deviceId;
    } else if (groupChannelId != 0) {
        sql += QStringLiteral(" WHERE GroupChID = ?");
        filter = groupChannelId;
    }
    QThread *target = receiver != nullptr ? receiver->thread() : QCoreApplication::instance()->thread();
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([out, notify, sql, filter, target](ktDataBase *db) {
        auto loaded = std::make_shared<LoadedKeptChannels>();
        bool ok = false;
        if (db != nullptr && db->isOpen()) {
            QSqlQuery query(db->db);
            query.setForwardOnly(true);
            ok = query.prepare(sql);
            if (ok && filter.isValid())
                query.addBindValue(filter);
            ok = ok && query.exec();
            if (!ok)
                qWarning() << "sql errno:" << query.lastError().text();
            while (ok && query.next())
                loaded->records.append(keptChannelFromRow(query, target));
        }
        // The list belongs to the receiver's thread: the records join it there,
        // before the completion event, which goes through the same queue.
        QCoreApplication *application = QCoreApplication::instance();
        if (application != nullptr && out != nullptr) {
            QMetaObject::invokeMethod(
                application,
                [out, notify, loaded] {
                    if (notify)
                        mergeKeptChannels(out, loaded.get());
                },
                Qt::QueuedConnection);
        }
        postDataBaseEvent(deletedChannelsEvent, deletedChannelsLoadedKind, ok ? 1 : 0, notify);
    });
}

bool KTDelGroupChannel::removeChannel(qulonglong groupChannelId)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([groupChannelId](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TDelGroupChannel WHERE GroupChID = :GroupChID"));
        query.bindValue(QStringLiteral(":GroupChID"), groupChannelId);
        if (!query.exec())
            qWarning() << "sql errno:" << query.lastError().text();
    });
    return true;
}

QList<KTDelGroupChannel::Row> KTDelGroupChannel::rowsOf(const QList<ktChannelData *> &channels)
{
    QList<Row> rows;
    for (const ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        Row row;
        row.id = channel->m_id;
        row.name = channel->m_itemName;
        row.groupId = channel->m_groupId;
        row.deviceId = channel->m_deviceId;
        row.channelNo = channel->m_channelNo;
        row.streamType = channel->m_streamType;
        row.domeFlag = channel->m_domeFlag;
        row.groupName = channel->m_groupName;
        row.deviceName = channel->m_deviceName;
        rows.append(row);
    }
    return rows;
}

bool KTDelGroupChannel::insertRows(const QList<Row> &rows, ktDataBase *db)
{
    if (rows.isEmpty())
        return true;
    if (db == nullptr || !db->isOpen())
        return false;
    QSqlQuery query(db->db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO TDelGroupChannel(GroupChID,Name,GroupID,DeviceID,NO,StreamType,Reserve2,GroupName,"
            "DeviceName) VALUES(?,?,?,?,?,?,?,?,?)"))) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    for (const Row &row : rows) {
        query.addBindValue(row.id);
        query.addBindValue(row.name);
        query.addBindValue(row.groupId);
        query.addBindValue(row.deviceId);
        query.addBindValue(row.channelNo);
        query.addBindValue(row.streamType);
        query.addBindValue(row.domeFlag);
        query.addBindValue(row.groupName);
        query.addBindValue(row.deviceName);
        if (!query.exec()) {
            qWarning() << "sql errno:" << query.lastError().text();
            return false;
        }
    }
    return true;
}

void KTDelGroupChannel::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    if (!query->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS TDelGroupChannel (GroupChID INTEGER, Name TEXT, GroupID INTEGER DEFAULT 0, "
            "DeviceID INTEGER DEFAULT 0, NO INTEGER DEFAULT 0, StreamType INTEGER DEFAULT 0, "
            "Reserve2 INTEGER DEFAULT 0, GroupName TEXT, DeviceName TEXT)")))
        qWarning() << "sql errno:" << query->lastError().text();
}
