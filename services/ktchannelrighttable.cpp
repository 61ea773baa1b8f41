#include "services/ktchannelrighttable.h"

#include "model/ktchanneldata.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/sqltransactionguard.h"

#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <QVariant>

namespace {

void bindRights(QSqlQuery &query, const KTChannelRight *row)
{
    query.bindValue(QStringLiteral(":LiveView"), row->LiveView);
    query.bindValue(QStringLiteral(":PTZControl"), row->PTZControl);
    query.bindValue(QStringLiteral(":Capture"), row->Capture);
    query.bindValue(QStringLiteral(":Record"), row->Record);
    query.bindValue(QStringLiteral(":Playback"), row->Playback);
    query.bindValue(QStringLiteral(":DownloadRecord"), row->DownloadRecord);
    query.bindValue(QStringLiteral(":RemoteRecord"), row->RemoteRecord);
    query.bindValue(QStringLiteral(":LocalPlayBack"), row->LocalPlayBack);
}

// Ids of every client account. The grant covers all of TUser rather than the
// accounts the account model lists at that moment: while an ordinary account
// is logged in the model lists only that account, and the others would never
// gain rows for the new channels.
QList<qint64> accountIds(ktDataBase *db)
{
    QList<qint64> ids;
    QSqlQuery query(db->db);
    if (!query.exec(QStringLiteral("SELECT ID FROM TUser ORDER BY ID")))
        return ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

bool grantChannels(const QList<qulonglong> &channelIds, ktDataBase *db)
{
    const QList<qint64> users = accountIds(db);
    bool ok = true;
    // Prepared once for every row of the call.
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral(
        "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, "
        "Playback, DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(:UserID, :GroupChannelID, "
        ":LiveView, :PTZControl,:Capture, :Record, :Playback, :DownloadRecord, :RemoteRecord , "
        ":LocalPlayBack)"));
    for (qint64 userId : users) {
        for (qulonglong channelId : channelIds) {
            query.bindValue(QStringLiteral(":UserID"), userId);
            query.bindValue(QStringLiteral(":GroupChannelID"), static_cast<qint64>(channelId));
            KTChannelRight full;
            bindRights(query, &full);
            if (!db->exec(query)) {
                ok = false;
                continue;
            }
            KTCurUserRight::cacheGrantedRight(userId, static_cast<qint64>(channelId));
        }
    }
    return ok;
}

// A row as the queued tasks keep it: values, not the caller's objects.
struct ChannelRightRow
{
    qint64 userId = -1;
    qint64 channelId = -1;
    bool rights[8] = {};
};

QList<ChannelRightRow> copyRows(const KTChannelRightMap &map)
{
    QList<ChannelRightRow> rows;
    for (const KTChannelRight *right : map) {
        if (right == nullptr)
            continue;
        ChannelRightRow row;
        row.userId = right->UserID;
        row.channelId = right->GroupChannelID;
        const bool values[8] = {right->LiveView, right->PTZControl, right->Capture, right->Record,
                                right->Playback, right->DownloadRecord, right->RemoteRecord,
                                right->LocalPlayBack};
        std::copy(values, values + 8, row.rights);
        rows.append(row);
    }
    return rows;
}

void bindRowRights(QSqlQuery &query, const ChannelRightRow &row)
{
    static const char *const names[8] = {":LiveView", ":PTZControl", ":Capture", ":Record",
                                         ":Playback", ":DownloadRecord", ":RemoteRecord",
                                         ":LocalPlayBack"};
    for (int i = 0; i < 8; ++i)
        query.bindValue(QLatin1String(names[i]), row.rights[i]);
}

const char *const channelRightInsertSql =
    "INSERT INTO TChannelRight(UserID,GroupChannelID,LiveView,PTZControl,Capture,Record,Playback,"
    "DownloadRecord,RemoteRecord,LocalPlayBack)values(:UserID,:GroupChannelID,:LiveView,"
    ":PTZControl,:Capture,:Record,:Playback,:DownloadRecord,:RemoteRecord,:LocalPlayBack)";

void bindChannelRightRow(QSqlQuery &query, const ChannelRightRow &row)
{
    query.bindValue(QStringLiteral(":UserID"), row.userId);
    query.bindValue(QStringLiteral(":GroupChannelID"), row.channelId);
    bindRowRights(query, row);
}

// Runs one statement per row in one transaction on the "base" worker; the
// statement names the account, the channel and the eight rights.
void postChannelRightRows(const QString &sql, const QList<ChannelRightRow> &rows)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([sql, rows](ktDataBase *db) {
        SqlTransactionGuard guard(db);
        for (const ChannelRightRow &row : rows) {
            QSqlQuery query(db->db);
            query.prepare(sql);
            bindChannelRightRow(query, row);
            db->exec(query);
        }
    });
}

QList<qulonglong> idsOf(const QList<ktChannelData *> &channels)
{
    QList<qulonglong> ids;
    for (const ktChannelData *channel : channels) {
        if (channel != nullptr)
            ids.append(channel->m_id);
    }
    return ids;
}

} // namespace

KTChannelRightTable::KTChannelRightTable(QObject *parent)
    : QObject(parent)
{
}

KTChannelRightMap KTChannelRightTable::loadUserRights(KTUser *user)
{
    KTChannelRightMap rights;
    if (user == nullptr)
        return rights;
    const qint64 userId = user->ID;
    QThread *target = thread();
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([userId, &rights, target](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral(
            "SELECT UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
            "DownloadRecord, RemoteRecord ,   LocalPlayBack FROM TChannelRight WHERE UserID = :UserID"));
        query.bindValue(QStringLiteral(":UserID"), userId);
        if (!db->exec(query))
            return;
        while (query.next()) {
            auto *row = new KTChannelRight(nullptr);
            row->UserID = query.value(0).toLongLong();
            row->GroupChannelID = query.value(1).toLongLong();
            row->LiveView = query.value(2).toLongLong() != 0;
            row->PTZControl = query.value(3).toLongLong() != 0;
            row->Capture = query.value(4).toLongLong() != 0;
            row->Record = query.value(5).toLongLong() != 0;
            row->Playback = query.value(6).toLongLong() != 0;
            row->DownloadRecord = query.value(7).toLongLong() != 0;
            row->RemoteRecord = query.value(8).toLongLong() != 0;
            row->LocalPlayBack = query.value(9).toLongLong() != 0;
            // The rows are made here but used by the caller's thread.
            row->moveToThread(target);
            delete rights.value(row->GroupChannelID, nullptr);
            rights.insert(row->GroupChannelID, row);
        }
    });
    return rights;
}

void KTChannelRightTable::updateRights(const KTChannelRightMap &rights)
{
    // The task works on copies, so the caller may free or change its rows at once.
    const QList<ChannelRightRow> rows = copyRows(rights);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([rows](ktDataBase *db) {
        SqlTransactionGuard guard(db);
        QSqlQuery update(db->db);
        update.prepare(QStringLiteral(
            "UPDATE TChannelRight SET LiveView = :LiveView, PTZControl = :PTZControl,Capture = :Capture, "
            "Record = :Record, Playback = :Playback,DownloadRecord = :DownloadRecord, RemoteRecord = "
            ":RemoteRecord, LocalPlayBack = :LocalPlayBack WHERE UserID = :UserID AND GroupChannelID = "
            ":GroupChannelID"));
        QSqlQuery insert(db->db);
        insert.prepare(QLatin1String(channelRightInsertSql));
        for (const ChannelRightRow &row : rows) {
            bindChannelRightRow(update, row);
            if (!db->exec(update) || update.numRowsAffected() > 0)
                continue;
            // The account has no row for the channel yet (rights copied to an
            // account that lacked it, a channel placed while another account
            // was logged in): the rights are added rather than dropped.
            bindChannelRightRow(insert, row);
            db->exec(insert);
        }
    });
}

void KTChannelRightTable::insertRights(const KTChannelRightMap &rights)
{
    postChannelRightRows(QLatin1String(channelRightInsertSql), copyRows(rights));
}

void KTChannelRightTable::deleteUserRights(qint64 userId)
{
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([userId](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TChannelRight WHERE UserID = :UserID"));
        query.bindValue(QStringLiteral(":UserID"), userId);
        db->exec(query);
    });
}

bool KTChannelRightTable::grantFullRights(const QList<ktChannelData *> &channels, ktDataBase *db)
{
    const QList<qulonglong> channelIds = idsOf(channels);
    if (db != nullptr)
        return grantChannels(channelIds, db);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([channelIds](ktDataBase *taskDb) {
        SqlTransactionGuard guard(taskDb);
        grantChannels(channelIds, taskDb);
    });
    return true;
}

bool KTChannelRightTable::grantFullRightsForChannel(ktChannelData *channel, ktDataBase *db)
{
    if (channel == nullptr || db == nullptr)
        return false;
    return grantChannels({channel->m_id}, db);
}
