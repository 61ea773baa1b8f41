#include "emap/ktemapsmodel.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include <QPointer>

KTEMapsModel::KTEMapsModel(QObject *parent)
    : QObject(parent)
{
}

KTEMapsModel::~KTEMapsModel() = default;

void KTEMapsModel::loadAll(QObject *receiver)
{
    QPointer<QObject> target(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([target](ktDataBase *) {
        postDataBaseEvent(1049, 3, 1, target);
        postDataBaseEvent(1050, 3, 1, target);
    });
}

void KTEMapsModel::copyMaps()
{
}

void KTEMapsModel::copyObjects()
{
}
