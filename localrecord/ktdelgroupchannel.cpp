/*
 * Gives the "base" database wrapper two jobs for the kept group channels: one posts event 1052 to
 * a receiver, the other deletes by group channel id. Neither method returns a result, so a failed
 * delete shows up only in the log.
 */
#include "localrecord/ktdelgroupchannel.h"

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
    // The job holds a QPointer, so a receiver destroyed before the job runs turns into null
    // instead of a dangling pointer.
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([notify](ktDataBase *) {
        postDataBaseEvent(1052, 5, 1, notify.data());
    });
}

void KTDelGroupChannel::removeChannel(qulonglong groupChannelId)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([groupChannelId](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TDelGroupChannel WHERE GroupChID = :GroupChID"));
        query.bindValue(QStringLiteral(":GroupChID"), groupChannelId);
        if (!query.exec())
            qWarning() << "sql errno:" << query.lastError().text();
    });
}
