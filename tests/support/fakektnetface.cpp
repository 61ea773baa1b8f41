// The face channels of the network library's fake (fakektnet.h).
#include "support/fakektnet.h"

#include "support/callbackthread.h"

#include <ktnet/ktnet.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace {

class FakeFaceState : public CallbackThread
{
public:
    ~FakeFaceState() { stop(); }

    std::mutex dataMutex;
    QVector<fakektnet::Call> calls;
    struct Channel
    {
        KTNetHandle login = 0;
        bool reports = true;
        AlarmSessionRecord request{};
        bool stopped = false;
    };
    std::map<KTNetHandle, Channel> channels;
    KTNetHandle nextChannel = 4001;
    KTNetHandle scriptedChannel = -1; // -1: none scripted
    KTNetHandle lastChannel = 0;
    void (*startHook)(void *) = nullptr;
    void *startHookUser = nullptr;
    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

FakeFaceState &faceFake()
{
    static FakeFaceState state;
    return state;
}

void recordFaceCall(const char *function, KTNetHandle handle, const void *record, std::size_t size, int64_t value,
                    const QByteArrayList &texts = {})
{
    const fakektnet::Call call = fakektnet::makeCall(function, handle, record, size, value, texts);
    const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
    faceFake().calls.append(call);
}

KTNetHandle startChannel(const char *function, KTNetHandle login, const AlarmSessionRecord *request, bool reports)
{
    void (*hook)(void *) = nullptr;
    void *hookUser = nullptr;
    {
        const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
        hook = faceFake().startHook;
        hookUser = faceFake().startHookUser;
    }
    if (hook)
        hook(hookUser);
    KTNetHandle handle = 0;
    {
        const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
        FakeFaceState &state = faceFake();
        if (state.scriptedChannel >= 0) {
            handle = state.scriptedChannel;
            state.scriptedChannel = -1;
        } else {
            handle = state.nextChannel++;
        }
        if (handle != 0 && request) {
            FakeFaceState::Channel &entry = state.channels[handle];
            entry.login = login;
            entry.reports = reports;
            entry.request = *request;
            entry.stopped = false;
            state.lastChannel = handle;
        }
    }
    recordFaceCall(function, login, request, request ? sizeof *request : 0, request ? handle : 0);
    return request ? handle : 0;
}

int32_t stopChannel(const char *function, KTNetHandle *session, bool reports)
{
    const KTNetHandle stopping = session ? *session : 0;
    recordFaceCall(function, 0, nullptr, 0, stopping);
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
        const auto found = faceFake().channels.find(stopping);
        if (found != faceFake().channels.end() && !found->second.stopped && found->second.reports == reports) {
            found->second.stopped = true;
            known = true;
        }
    }
    // Synchronous, like the library: wait for a callback that is running.
    if (!faceFake().onWorker()) {
        const std::lock_guard<std::mutex> delivery(faceFake().deliveryMutex);
    }
    if (session)
        *session = 0;
    return known ? 0 : -1;
}

// Runs one callback of a channel (0: the last) unless it was stopped.
void deliverToChannel(KTNetHandle channel, const std::function<void(const AlarmSessionRecord &)> &callback)
{
    FakeFaceState &state = faceFake();
    const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
    AlarmSessionRecord request;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        const auto found = state.channels.find(channel ? channel : state.lastChannel);
        if (found == state.channels.end() || found->second.stopped)
            return;
        request = found->second.request;
    }
    callback(request);
}

void runOnFakeThread(const std::function<void()> &task, bool wait)
{
    faceFake().post(task);
    if (wait)
        faceFake().waitIdle();
}

} // namespace

namespace fakektnet {

void resetFaceChannels()
{
    faceFake().waitIdle();
    const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
    faceFake().calls.clear();
    faceFake().channels.clear();
    faceFake().nextChannel = 4001;
    faceFake().scriptedChannel = -1;
    faceFake().lastChannel = 0;
    faceFake().startHook = nullptr;
    faceFake().startHookUser = nullptr;
}

void setFaceChannelStartHook(void (*hook)(void *user), void *user)
{
    const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
    faceFake().startHook = hook;
    faceFake().startHookUser = user;
}

QVector<Call> faceCalls()
{
    const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
    return faceFake().calls;
}

void setFaceChannelStartResult(KTNetHandle channel)
{
    const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
    faceFake().scriptedChannel = channel;
}

KTNetHandle lastFaceChannelHandle()
{
    const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
    return faceFake().lastChannel;
}

bool faceChannelStopped(KTNetHandle channel)
{
    const std::lock_guard<std::mutex> guard(faceFake().dataMutex);
    const auto found = faceFake().channels.find(channel);
    return found == faceFake().channels.end() || found->second.stopped;
}

void postFaceReport(const QByteArray &data, uint8_t kind, uint8_t version, KTNetHandle channel)
{
    runOnFakeThread(
        [data, kind, version, channel] {
            deliverToChannel(channel, [&](const AlarmSessionRecord &request) {
                const uint8_t head[2] = {kind, version};
                if (request.ReportCallback)
                    request.ReportCallback(reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(data.size()),
                                           head, request.User);
            });
        },
        false);
}

void deliverFaceReport(const QByteArray &data, uint8_t kind, uint8_t version, KTNetHandle channel)
{
    postFaceReport(data, kind, version, channel);
    faceFake().waitIdle();
}

void deliverFaceParamData(const QByteArray &data, KTNetHandle channel)
{
    runOnFakeThread(
        [data, channel] {
            deliverToChannel(channel, [&](const AlarmSessionRecord &request) {
                if (request.DataCallback)
                    request.DataCallback(reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(data.size()),
                                         request.User, 1);
            });
        },
        true);
}

void deliverFaceStatus(int32_t code, KTNetHandle channel)
{
    runOnFakeThread(
        [code, channel] {
            deliverToChannel(channel, [&](const AlarmSessionRecord &request) {
                if (request.StatusCallback)
                    request.StatusCallback(code, request.User);
            });
        },
        true);
}

void waitFaceIdle()
{
    faceFake().waitIdle();
}

} // namespace fakektnet

extern "C" {

KTNetHandle KTNetStartAlarmRequestInfo(KTNetHandle login, const AlarmSessionRecord *request)
{
    return startChannel("KTNetStartAlarmRequestInfo", login, request, true);
}

int32_t KTNetStopAlarmRequestInfo(KTNetHandle *session)
{
    return stopChannel("KTNetStopAlarmRequestInfo", session, true);
}

KTNetHandle KTNetStartAlarmParamInfo(KTNetHandle login, const AlarmSessionRecord *request)
{
    return startChannel("KTNetStartAlarmParamInfo", login, request, false);
}

int32_t KTNetStopAlarmParamInfo(KTNetHandle *session)
{
    return stopChannel("KTNetStopAlarmParamInfo", session, false);
}

int32_t KTNetSendAlarmParamJson(KTNetHandle session, const AlarmParamMessageRecord *message)
{
    QByteArrayList texts;
    if (message && message->Json)
        texts.append(QByteArray(message->Json, int(message->Length)));
    recordFaceCall("KTNetSendAlarmParamJson", session, message, message ? sizeof *message : 0, 0, texts);
    return message ? 0 : -1;
}

} // extern "C"
