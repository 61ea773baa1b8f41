// The exported firmware upgrade functions.
#include "ktremoteupgrade.h"

#include <ktnet/ktnet.h>

extern "C" {

KTNetHandle KTNetStartRemoteUpgradeEx(KTNetHandle login, const RemoteUpgradeRecord *request)
{
    return request ? KtRemoteUpgrade::startUpgrade(login, *request) : 0;
}

int32_t KTNetStopRemoteUpgrade(KTNetHandle *upgrade)
{
    return KtRemoteUpgrade::stopUpgrade(upgrade);
}

} // extern "C"
