#include "comm/devreceiverwatch.h"

#include "comm/devregistry.h"

DevReceiverWatch *DevReceiverWatch::instance()
{
    // Never deleted: receivers may be destroyed during static destruction.
    static DevReceiverWatch *watch = new DevReceiverWatch;
    return watch;
}

void DevReceiverWatch::watch(QObject *receiver)
{
    if (!receiver)
        return;
    connect(receiver, &QObject::destroyed, this, &DevReceiverWatch::receiverDestroyed,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void DevReceiverWatch::receiverDestroyed(QObject *receiver)
{
    forgetReceiver(receiver);
}
