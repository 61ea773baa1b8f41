#include "comm/devglobal.h"

#include "comm/qdevdataevent.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {

const int kP2pProcessMessageEvent = 1051;

struct P2pProcessBridge
{
    QMutex mutex;
    QObject *receiver = nullptr;
    bool libraryCallbackSet = false;
};

P2pProcessBridge &p2pProcessBridge()
{
    static P2pProcessBridge bridge;
    return bridge;
}

// Called on a thread of the network library.
void onP2pProcessMessage(const char *text, void *)
{
    P2pProcessBridge &bridge = p2pProcessBridge();
    QMutexLocker lock(&bridge.mutex);
    if (bridge.receiver)
        QCoreApplication::postEvent(bridge.receiver,
                                    new QDevDataEvent(kP2pProcessMessageEvent, text, nullptr, nullptr));
}

} // namespace

int devInitSdk(const char *json)
{
    return wrapperInit(json);
}

void devRegisterP2pProcessCallback(QObject *receiver)
{
    P2pProcessBridge &bridge = p2pProcessBridge();
    QMutexLocker lock(&bridge.mutex);
    bridge.receiver = receiver;
    if (receiver && !bridge.libraryCallbackSet) {
        KTNetRegisterP2PProcessCallback(&onP2pProcessMessage, nullptr);
        bridge.libraryCallbackSet = true;
    }
}
