#include "alarms/ktremotelogobj.h"

// [remote-log stubs] replaced by the remote log's work
KTRemoteLogObj::KTRemoteLogObj(QObject *page)
    : QObject(page)
{
}

KTRemoteLogObj::~KTRemoteLogObj() = default;

bool KTRemoteLogObj::search(const QDateTime &, const QDateTime &, int, DeviceIteminfo *, int)
{
    return false;
}
// (end of remote-log stubs)
