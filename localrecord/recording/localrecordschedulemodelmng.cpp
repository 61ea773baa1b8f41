#include "localrecord/recording/localrecordschedulemodelmng.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include <QPointer>

localrecordscheduleModelMng::localrecordscheduleModelMng(QObject *parent)
    : QObject(parent)
{
}

localrecordscheduleModelMng::~localrecordscheduleModelMng() = default;

void localrecordscheduleModelMng::loadAll(QObject *receiver)
{
    QPointer<QObject> target(receiver);
    DataBaseWrap::instance(QStringLiteral("Local"))->postSql([target](ktDataBase *) {
        postDataBaseEvent(1046, 3, 1, target);
    });
}
