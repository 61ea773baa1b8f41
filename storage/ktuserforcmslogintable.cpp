#include "storage/ktuserforcmslogintable.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QSqlQuery>
#include <QVariant>

KTUserForCMSLoginTable::KTUserForCMSLoginTable(QObject *parent)
    : QObject(parent)
{
}

void KTUserForCMSLoginTable::deleteUserByName(const QString &name)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([name](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TUserForCMSLogin WHERE Name = :Name"));
        query.bindValue(QStringLiteral(":Name"), name, QSql::In);
        db->exec(query);
    });
}
