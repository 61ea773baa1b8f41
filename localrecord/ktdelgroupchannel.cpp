#include "localrecord/ktdelgroupchannel.h"

#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include <QPointer>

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
        postDataBaseEvent(1052, 5, 1, notify.data());
    });
}
