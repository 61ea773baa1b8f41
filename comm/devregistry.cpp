#include "comm/devregistry.h"

#include "comm/commlogging.h"
#include "comm/devbase.h"
#include "comm/devdispatch.h"
#include "comm/devmessagequeue.h"
#include "comm/devopcode.h"
#include "comm/devreceiverwatch.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/ktdevsearch.h"
#include "comm/ktdevwrap.h"
#include "comm/qalaramevent.h"
#include "comm/qdevdataevent.h"
#include "core/logmask.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QThread>
#include <QVector>

#include <chrono>
#include <mutex>

namespace devregistry {

enum RemoteTaskKind { RemoteTestTask = 1, UpgradeTask = 2 };

// A device's events on their way to the GUI thread; wakePosted while a
// delivery call is queued there.
struct DeviceMessages
{
    DevMessageQueue queue;
    bool wakePosted = false;
    bool warned = false;
    std::chrono::steady_clock::time_point lastWarning;
};

// At most one warning per device in this time while it floods.
constexpr auto floodWarningInterval = std::chrono::seconds(10);

// The registries live as long as the process; the mutexes are plain (not
// recursive) and no function holds two of them at once.
struct Registries
{
    std::mutex registryMutex;
    QMap<devBase *, int> deviceRegistry;
    QMap<void *, int> remoteTaskMap;
    QMap<DevCallbackContext *, void *> localPlayMap;
    QHash<devBase *, DeviceMessages *> deviceMessages;

    std::mutex contextMutex;
    QMap<DevCallbackContext *, void *> contextMap;
    QObject *p2pProcessReceiver = nullptr;

    std::mutex searchMutex;
    QMap<ktDevSearch *, int> searchRegistry;
};

Registries &registries()
{
    static Registries *instance = new Registries;
    return *instance;
}

void post(QObject *receiver, QEvent *event)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, event);
    else
        delete event;
}

void deliverDeviceEvents(devBase *device);

// Queues one delivery call for the device's waiting events unless one is on its way.
void wakeDelivery(DeviceMessages *messages, devBase *device)
{
    if (messages->wakePosted)
        return;
    messages->wakePosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [device] { deliverDeviceEvents(device); },
                              Qt::QueuedConnection);
}

// Called with the registry mutex held, for a registered device.
void queueDeviceEvent(Registries &r, devBase *device, QEvent *event)
{
    QObject *receiver = device->receiver();
    QCoreApplication *app = QCoreApplication::instance();
    if (!receiver || !app) {
        delete event;
        return;
    }
    DeviceMessages *&messages = r.deviceMessages[device];
    if (!messages)
        messages = new DeviceMessages;
    const DevMessageQueue::Outcome outcome = messages->queue.offer(receiver, event);
    if (outcome == DevMessageQueue::Outcome::Merged || outcome == DevMessageQueue::Outcome::Dropped) {
        const DevMessageQueue::Counters &counters = messages->queue.counters();
        const auto now = std::chrono::steady_clock::now();
        if (!messages->warned || now - messages->lastWarning >= floodWarningInterval) {
            qWarning("a device sends messages faster than they are handled: %llu replaced by newer ones and "
                     "%llu dropped so far (at most %d messages, %lld bytes wait per device)",
                     static_cast<unsigned long long>(counters.merged),
                     static_cast<unsigned long long>(counters.dropped), messages->queue.limits().messages,
                     static_cast<long long>(messages->queue.limits().bytes));
            messages->warned = true;
            messages->lastWarning = now;
        }
    }
    wakeDelivery(messages, device);
}

// On the GUI thread: hands the device's waiting events to their receivers one
// by one, in order, each taken under the mutex and sent outside it (a receiver
// may log the device out or open a dialog). What comes meanwhile waits for
// the next call, so the window keeps drawing and taking input during a flood.
void deliverDeviceEvents(devBase *device)
{
    Registries &r = registries();
    int budget = 0;
    {
        std::unique_lock<std::mutex> lock(r.registryMutex);
        DeviceMessages *messages = r.deviceMessages.value(device);
        if (!messages)
            return;
        messages->wakePosted = false;
        budget = messages->queue.size();
    }
    for (; budget > 0; --budget) {
        QObject *receiver = nullptr;
        QEvent *event = nullptr;
        {
            std::unique_lock<std::mutex> lock(r.registryMutex);
            DeviceMessages *messages = r.deviceMessages.value(device);
            if (!messages || !messages->queue.take(&receiver, &event))
                return;
        }
        if (receiver->thread() == QThread::currentThread()) {
            QCoreApplication::sendEvent(receiver, event);
            delete event;
        } else {
            QCoreApplication::postEvent(receiver, event);
        }
    }
    std::unique_lock<std::mutex> lock(r.registryMutex);
    DeviceMessages *messages = r.deviceMessages.value(device);
    if (messages && messages->queue.size() > 0)
        wakeDelivery(messages, device);
}

// A face session's context is entered before its start (the library may
// report the session's status from its own thread before the start returns):
// it takes its own kind's callbacks from then on. A context still waiting for
// a session of another kind takes none.
bool faceContextLive(const Registries &r, DevCallbackContext *context, int kind)
{
    if (!context || !r.contextMap.contains(context) || !context->device)
        return false;
    return context->opCode == kind || r.contextMap.value(context) != nullptr;
}

} // namespace devregistry

bool deviceMessageStats(devBase *device, DeviceMessageStats *stats)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    const devregistry::DeviceMessages *messages = r.deviceMessages.value(device);
    if (!messages || !stats)
        return false;
    stats->waiting = messages->queue.size();
    stats->waitingBytes = messages->queue.bytes();
    stats->counters = messages->queue.counters();
    stats->limits = messages->queue.limits();
    return true;
}

ktDev *createDevice(int vendorType)
{
    ktDev *device = new ktDev(vendorType);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    r.deviceRegistry.insert(device, 1);
    return device;
}

void destroyDevice(ktDev **slot)
{
    if (!slot || !*slot)
        return;
    ktDev *device = *slot;
    devregistry::Registries &r = devregistry::registries();
    {
        // Waits for a login-status, message or alarm callback that is posting;
        // what the device sent and is still waiting goes with it.
        std::unique_lock<std::mutex> lock(r.registryMutex);
        r.deviceRegistry.remove(device);
        delete r.deviceMessages.take(device);
    }
    // Queued parameter requests are dropped; a running one is waited for, so
    // the connection is not freed under it.
    if (ktDevWrap *wrap = ktDevWrap::existingInstance())
        wrap->unregisterDevice(device->connection());
    device->logout();
    // The logout stopped the device's sessions; their contexts go with it so a
    // later call with one of their handles is refused.
    sweepDeviceContexts(device);
    *slot = nullptr;
    delete device;
}

bool isDeviceRegistered(devBase *device)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    return r.deviceRegistry.contains(device);
}

void hasOpenStreams(devBase *device, bool *inUse)
{
    if (!inUse || *inUse || !device || !device->connection())
        return;
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    for (auto it = r.contextMap.cbegin(); it != r.contextMap.cend(); ++it) {
        const DevCallbackContext *context = it.key();
        if (context->connection == device->connection()
            && (context->opCode == DevOpCode::Preview || context->opCode == DevOpCode::RemotePlayback)) {
            *inUse = true;
            return;
        }
    }
}

void *openStream(devBase *device, int code, StreamOpenRequest *request)
{
    if (!device || !request)
        return nullptr;
    auto *context = new DevCallbackContext{request->receiver, request->user, device, code, device->connection()};
    // Registered before the start, as a task is: the library answers on its
    // own threads from the moment the stream runs, which is before the
    // vendor call returns here. A stream's first statuses ("open stream
    // success", "network frame arrieved") come once only; dropped for a
    // context not yet registered, the cell would wait for its first picture
    // for ever.
    registerContext(context, nullptr);
    void *instance = nullptr;
    if (code == DevOpCode::Preview) {
        PreviewOpenRecord record{};
        record.connection = device->connection();
        record.request = request->options;
        record.window = request->window;
        record.statusCallback = onStatusText;
        record.user = context;
        record.drawCallback = request->drawCallback;
        record.frameCallback = request->frameCallback;
        record.pictureCallback = request->pictureCallback;
        record.pictureParam = request->pictureParam;
        instance = devOpenPreview(device->vendorType(), &record);
    } else if (code == DevOpCode::RemotePlayback) {
        PlaybackOpenRecord record{};
        record.connection = device->connection();
        record.request = request->options;
        record.window = request->window;
        record.statusCallback = onStatusText;
        record.user = context;
        record.drawCallback = request->drawCallback;
        instance = devOpenRemotePlayback(device->vendorType(), &record);
    }
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (!instance) {
        r.contextMap.remove(context);
        lock.unlock();
        delete context;
        return nullptr;
    }
    r.contextMap.insert(context, instance);
    return instance;
}

void *startTask(devBase *device, int code, const char *requestJson, QObject *receiver, void *user)
{
    if (!device)
        return nullptr;
    auto *context = new DevCallbackContext{receiver, user, device, code, device->connection()};
    // Registered before the start so that status texts sent during it arrive.
    registerContext(context, nullptr);
    const int vendor = device->vendorType();
    void *connection = device->connection();
    void *instance = nullptr;
    switch (code) {
    case DevOpCode::RecordSearchByDay:
        instance = devSearchRecordByDay(vendor, connection, requestJson, onStatusText, context);
        break;
    case DevOpCode::RecordSearchByMonth:
        instance = devSearchRecordByMonth(vendor, connection, requestJson, onStatusText, context);
        break;
    case DevOpCode::DownloadByFile:
        instance = devDownloadByFile(vendor, connection, requestJson, onStatusText, context);
        break;
    case DevOpCode::DownloadByTime:
        instance = devDownloadByTime(vendor, connection, requestJson, onStatusText, context);
        break;
    case DevOpCode::Talk:
    case DevOpCode::TalkAlt:
        instance = devStartTalk(vendor, connection, requestJson, onStatusText, context);
        break;
    default:
        break;
    }
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (!instance) {
        r.contextMap.remove(context);
        lock.unlock();
        delete context;
        return nullptr;
    }
    qCDebug(lcComm) << "type:" << code << "preview:" << static_cast<void *>(context) << "r:" << instance;
    r.contextMap.insert(context, instance);
    return instance;
}

void unregisterContext(DevCallbackContext *context)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    r.contextMap.remove(context);
}

void registerContext(DevCallbackContext *context, void *instance)
{
    if (!context)
        return;
    watchReceiver(context->receiver);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    r.contextMap.insert(context, instance);
}

bool withStreamContext(void *user, const std::function<void(DevCallbackContext *)> &action)
{
    auto *context = static_cast<DevCallbackContext *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (!context || !r.contextMap.contains(context) || !context->device || !context->receiver)
        return false;
    if (action)
        action(context);
    return true;
}

bool isSessionRegistered(devBase *, void *handle)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    for (auto it = r.contextMap.cbegin(); it != r.contextMap.cend(); ++it) {
        if (handle && it.value() == handle)
            return true;
    }
    qCDebug(lcComm) << "ssid not exist:" << handle;
    return false;
}

DevCallbackContext *takeContext(devBase *, void *handle)
{
    if (!handle)
        return nullptr;
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    for (auto it = r.contextMap.begin(); it != r.contextMap.end(); ++it) {
        if (it.value() == handle) {
            DevCallbackContext *context = it.key();
            r.contextMap.erase(it);
            qCDebug(lcComm) << "session destroy:" << handle;
            return context;
        }
    }
    return nullptr;
}

void sweepDeviceContexts(devBase *device)
{
    QVector<DevCallbackContext *> swept;
    {
        devregistry::Registries &r = devregistry::registries();
        std::unique_lock<std::mutex> lock(r.contextMutex);
        for (auto it = r.contextMap.begin(); it != r.contextMap.end();) {
            if (it.key()->device == device) {
                swept.append(it.key());
                it = r.contextMap.erase(it);
            } else {
                ++it;
            }
        }
    }
    qDeleteAll(swept);
}

void registerRemoteTask(RemoteTestContext *context)
{
    if (!context)
        return;
    watchReceiver(context->receiver);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    r.remoteTaskMap.insert(context, devregistry::RemoteTestTask);
}

void registerRemoteTask(UpgradeContext *context)
{
    if (!context)
        return;
    watchReceiver(context->receiver);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    r.remoteTaskMap.insert(context, devregistry::UpgradeTask);
}

bool unregisterRemoteTask(void *context)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    return r.remoteTaskMap.remove(context) > 0;
}

void registerLocalPlay(DevCallbackContext *context, void *session)
{
    if (!context)
        return;
    watchReceiver(context->receiver);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    r.localPlayMap.insert(context, session);
}

bool isLocalPlayRegistered(void *session)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    for (auto it = r.localPlayMap.cbegin(); it != r.localPlayMap.cend(); ++it) {
        if (session && it.value() == session)
            return true;
    }
    qCDebug(lcComm) << "local ssid not exist:" << session;
    return false;
}

bool releaseLocalPlay(void *session)
{
    if (!session)
        return false;
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    for (auto it = r.localPlayMap.begin(); it != r.localPlayMap.end(); ++it) {
        if (it.value() == session) {
            // Freed under the mutex: a status callback that found it registered
            // has finished posting, and none finds it from now on.
            DevCallbackContext *context = it.key();
            r.localPlayMap.erase(it);
            delete context;
            return true;
        }
    }
    return false;
}

bool withLocalPlayContext(void *user, const std::function<void(DevCallbackContext *, void *)> &action)
{
    auto *context = static_cast<DevCallbackContext *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    const auto found = r.localPlayMap.constFind(context);
    if (!context || found == r.localPlayMap.constEnd() || !found.value())
        return false;
    if (action)
        action(context, found.value());
    return true;
}

void watchReceiver(QObject *receiver)
{
    DevReceiverWatch::instance()->watch(receiver);
}

void forgetReceiver(QObject *receiver)
{
    if (!receiver)
        return;
    devregistry::Registries &r = devregistry::registries();
    {
        std::unique_lock<std::mutex> lock(r.contextMutex);
        for (auto it = r.contextMap.begin(); it != r.contextMap.end(); ++it) {
            DevCallbackContext *context = it.key();
            if (context->receiver == receiver)
                context->receiver = nullptr;
            // Face-parameter status texts go to the object given as user.
            if (context->opCode == DevOpCode::FaceParamSession && context->user == receiver)
                context->user = nullptr;
        }
        if (r.p2pProcessReceiver == receiver)
            r.p2pProcessReceiver = nullptr;
    }
    {
        std::unique_lock<std::mutex> lock(r.registryMutex);
        for (auto it = r.deviceRegistry.cbegin(); it != r.deviceRegistry.cend(); ++it) {
            it.key()->forgetReceiver(receiver);
        }
        for (devregistry::DeviceMessages *messages : qAsConst(r.deviceMessages))
            messages->queue.forgetReceiver(receiver);
        for (auto it = r.localPlayMap.cbegin(); it != r.localPlayMap.cend(); ++it) {
            if (it.key()->receiver == receiver)
                it.key()->receiver = nullptr;
        }
        for (auto it = r.remoteTaskMap.cbegin(); it != r.remoteTaskMap.cend(); ++it) {
            if (it.value() == devregistry::RemoteTestTask) {
                auto *task = static_cast<RemoteTestContext *>(it.key());
                if (task->receiver == receiver)
                    task->receiver = nullptr;
            } else {
                auto *task = static_cast<UpgradeContext *>(it.key());
                if (task->receiver == receiver)
                    task->receiver = nullptr;
            }
        }
    }
    {
        std::unique_lock<std::mutex> lock(r.searchMutex);
        for (auto it = r.searchRegistry.cbegin(); it != r.searchRegistry.cend(); ++it)
            it.key()->forgetReceiver(receiver);
    }
    if (ktDevWrap *wrap = ktDevWrap::existingInstance())
        wrap->unregisterReceiver(receiver);
}

ktDevSearch *createDevSearch(SearchStartRecord *request)
{
    if (!request)
        return nullptr;
    auto *search = new ktDevSearch(*request);
    watchReceiver(request->receiver);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.searchMutex);
    r.searchRegistry.insert(search, 1);
    search->search(request->requestJson);
    return search;
}

void destroyDevSearch(ktDevSearch **slot)
{
    if (!slot || !*slot)
        return;
    ktDevSearch *search = *slot;
    {
        // Waits for a result callback that is posting; none finds it after.
        devregistry::Registries &r = devregistry::registries();
        std::unique_lock<std::mutex> lock(r.searchMutex);
        r.searchRegistry.remove(search);
    }
    // Stopped outside the mutex: a synchronous stop waits for the search's
    // callbacks, which take the mutex.
    search->stopSearch();
    *slot = nullptr;
    delete search;
}

int devSearchModifyCallback(void *, ktDevSearch *search, const char *json)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.searchMutex);
    if (r.searchRegistry.value(search) != 1)
        return -1;
    return search->modifyDevice(json);
}

void onDevSearchResult(const char *json, void *token)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.searchMutex);
    // By token, not by address: a destroyed search's address may already
    // belong to a new one.
    for (auto it = r.searchRegistry.cbegin(); token && it != r.searchRegistry.cend(); ++it) {
        if (it.key()->callbackToken() == token) {
            it.key()->postResult(json);
            return;
        }
    }
}

void setP2pProcessReceiver(QObject *receiver)
{
    watchReceiver(receiver);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    r.p2pProcessReceiver = receiver;
}

void onP2pProcessMessage(const char *text, void *)
{
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (r.p2pProcessReceiver)
        QCoreApplication::postEvent(r.p2pProcessReceiver,
                                    new QDevDataEvent(DevOpCode::P2pProcessMessage, text, nullptr, nullptr));
}

void onLoginStatus(const char *text, void *user)
{
    auto *device = static_cast<devBase *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    if (!device || !r.deviceRegistry.contains(device))
        return;
    const QJsonObject status = QJsonDocument::fromJson(QByteArray(text ? text : "")).object();
    const auto info = status.constFind(QLatin1String("info"));
    if (info != status.constEnd() && !info->isNull() && !info->isUndefined())
        device->setInfoReceived(true);
    devregistry::queueDeviceEvent(r, device, new QDevDataEvent(DevOpCode::LoginStatus, text, device->user()));
}

void onDeviceMessage(const char *typeName, const char *json, void *user)
{
    auto *device = static_cast<devBase *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    if (!device || !r.deviceRegistry.contains(device))
        return;
    int code = DevOpCode::VendorDeviceMessage;
    if (device->vendorType() == 0) {
        // The maker's devices' messages count only once the login told who the device is.
        if (!device->infoReceived())
            return;
        code = DevOpCode::OwnDeviceMessage;
    }
    devregistry::queueDeviceEvent(r, device, new QDevDataEvent(code, typeName, json, device));
}

void onAlarmData(uint16_t alarmCode, const uint8_t *bytes, uint32_t length, void *user)
{
    auto *device = static_cast<devBase *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    if (!device || !r.deviceRegistry.contains(device))
        return;
    // Lengths beyond the int range are cut; the event keeps at most 4 MiB anyway.
    const int bounded = length > uint32_t(QAlaramEvent::MaxDataBytes) ? QAlaramEvent::MaxDataBytes : int(length);
    devregistry::queueDeviceEvent(r, device,
                                  new QAlaramEvent(DevOpCode::AlarmData, alarmCode, bytes, bounded, device));
}

void onStatusText(const char *text, void *user)
{
    auto *context = static_cast<DevCallbackContext *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (!context || !r.contextMap.contains(context) || !context->device)
        return;
    devregistry::post(context->receiver, new QDevDataEvent(context->opCode, text, context->user));
}

void onFaceReportData(const uint8_t *bytes, int32_t length, const char *text, void *user)
{
    auto *context = static_cast<DevCallbackContext *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (!devregistry::faceContextLive(r, context, DevOpCode::FaceAlarmReport))
        return;
    devregistry::post(context->receiver, new QDevDataEvent(DevOpCode::FaceAlarmReport, text, bytes, length,
                                                           context->receiver));
}

void onFaceReportStatus(const char *json, void *)
{
    // The report's status is read and not acted on.
    const QJsonObject status = QJsonDocument::fromJson(QByteArray(json ? json : "")).object();
    Q_UNUSED(status.value(QLatin1String("status")))
}

void onFaceParamData(const uint8_t *bytes, int32_t length, void *user)
{
    auto *context = static_cast<DevCallbackContext *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (!devregistry::faceContextLive(r, context, DevOpCode::FaceParamSession))
        return;
    devregistry::post(context->receiver,
                      new QDevDataEvent(DevOpCode::FaceParamSession, bytes, length, context->user));
}

void onFaceParamStatus(const char *text, void *user)
{
    auto *context = static_cast<DevCallbackContext *>(user);
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.contextMutex);
    if (!devregistry::faceContextLive(r, context, DevOpCode::FaceParamSession))
        return;
    devregistry::post(static_cast<QObject *>(context->user),
                      new QDevDataEvent(context->opCode, text, context->user));
}

void onRemoteTestResult(int32_t code, const char *text, void *user)
{
    const QString logText = maskSecretsInJson(QString::fromUtf8(text ? text : ""));
    qCDebug(lcComm) << "remote test result:" << code << logText;
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    if (!user || r.remoteTaskMap.value(user) != devregistry::RemoteTestTask)
        return;
    auto *context = static_cast<RemoteTestContext *>(user);
    devregistry::post(context->receiver,
                      new QDevDataEvent(DevOpCode::RemoteTestResult, code, 0, text, nullptr));
}

void onUpgradeProgress(const char *text, int32_t, void *user)
{
    if (!user)
        return;
    devregistry::Registries &r = devregistry::registries();
    std::unique_lock<std::mutex> lock(r.registryMutex);
    if (r.remoteTaskMap.value(user) != devregistry::UpgradeTask)
        return;
    auto *context = static_cast<UpgradeContext *>(user);
    devregistry::post(context->receiver, new QDevDataEvent(DevOpCode::UpgradeProgress, text, context->user));
}
