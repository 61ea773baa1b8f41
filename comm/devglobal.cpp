#include "comm/devglobal.h"

#include "comm/devdispatch.h"
#include "comm/devregistry.h"

#include <ktnet/ktnet.h>

#include <atomic>

bool faceAlarmReportStarted = false;

int devInitSdk(const char *json)
{
    return devInit(0, json);
}

void devRegisterP2pProcessCallback(QObject *receiver)
{
    setP2pProcessReceiver(receiver);
    // The library keeps its callback once registered; a null receiver only
    // stops the events.
    static std::atomic<bool> libraryCallbackSet{false};
    if (receiver && !libraryCallbackSet.exchange(true))
        KTNetRegisterP2PProcessCallback(&onP2pProcessMessage, receiver);
}
