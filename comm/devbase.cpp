/*
 * Holds the login target that callbacks read and the fallback answers of the optional operations,
 * which touch no device.
 */
#include "comm/devbase.h"

devBase::devBase(int vendorType, QObject *parent)
    : QObject(parent), m_vendorType(vendorType)
{
}

devBase::~devBase() = default;

void devBase::forgetReceiver(QObject *receiver)
{
    // The exchange overwrites its expected value on a mismatch, hence the copy. A target set
    // meanwhile for another receiver stays.
    QObject *expected = receiver;
    m_receiver.compare_exchange_strong(expected, nullptr);
}

void devBase::setLoginTarget(QObject *receiver, void *user)
{
    // User first: a thread that loads the new receiver then finds its user.
    m_user.store(user);
    m_receiver.store(receiver);
}

int devBase::resetConnection()
{
    return 0;
}

int devBase::stopLocalRecordEx(void *, RecordInfo *)
{
    return -1;
}

bool devBase::getDeviceInfoText(char *, int)
{
    return false;
}

RemoteTestContext *devBase::remoteTest(RemoteTestRequest *)
{
    return nullptr;
}

void devBase::releaseRemoteTest(RemoteTestContext *)
{
}

UpgradeContext *devBase::startUpgrade(UpgradeRequest *)
{
    return nullptr;
}

void devBase::stopUpgrade(UpgradeContext *)
{
}

void devBase::webSetParam(QString, QString, int, QObject *)
{
}

void devBase::webGetParam(QString, int, QObject *)
{
}
