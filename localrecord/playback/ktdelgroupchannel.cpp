/*
 * Works on the TDelGroupChannel table of the "base" database. load and removeChannel pass their
 * jobs to the database wrapper, while upgradeSchema runs directly on the query its caller
 * supplies. SQL errors are logged and not returned.
 */
#include "localrecord/playback/ktdelgroupchannel.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

KTDelGroupChannel::KTDelGroupChannel(QObject *parent)
    : QObject(parent)
{
}

KTDelGroupChannel::~KTDelGroupChannel() = default;

void KTDelGroupChannel::load(QList<ktChannelData *> *target, QObject *receiver, int mode,
                             qulonglong id)
{
    Q_UNUSED(target)
    Q_UNUSED(mode)
    Q_UNUSED(id)
    QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([notify](ktDataBase *) {
        postDataBaseEvent(1052, 5, 1, notify);
    });
}

void KTDelGroupChannel::removeChannel(qulonglong groupChannelId)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([groupChannelId](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TDelGroupChannel WHERE GroupChID = :GroupChID"));
        query.bindValue(QStringLiteral(":GroupChID"), groupChannelId);
        // An id without a row is no error; it deletes nothing.
        if (!query.exec())
            qWarning() << "sql errno:" << query.lastError().text();
    });
}

void KTDelGroupChannel::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    // IF NOT EXISTS makes repeated runs harmless, but a table already there keeps its old columns.
    // GroupChID has no unique constraint, so one removeChannel call may delete several rows.
    if (!query->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS TDelGroupChannel (GroupChID INTEGER, Name TEXT, GroupID INTEGER DEFAULT 0, "
            "DeviceID INTEGER DEFAULT 0, NO INTEGER DEFAULT 0, StreamType INTEGER DEFAULT 0, "
            "Reserve2 INTEGER DEFAULT 0, GroupName TEXT, DeviceName TEXT)")))
        qWarning() << "sql errno:" << query->lastError().text();
}
