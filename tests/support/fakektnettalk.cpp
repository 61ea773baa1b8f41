// The talk calls of the network library's stand-in (see fakektnet.h).
#include "fakektnet.h"

#include "callbackthread.h"

#include <ktnet/ktnet.h>

#include <map>
#include <mutex>

namespace {

// Talks by handle, with the log and the scripts, all under dataMutex. Deliveries run on the worker
// thread with deliveryMutex held, and call out only after dataMutex is released.
class FakeTalkState : public CallbackThread
{
public:
    // Ends the thread while the members its tasks use still exist.
    ~FakeTalkState() { stop(); }

    struct Talk
    {
        DualtalkRecord request{};
        bool stopped = false;
    };

    std::mutex dataMutex; // below
    QVector<fakektnet::Call> calls;
    std::map<KTNetHandle, Talk> talks;
    KTNetHandle nextTalk = 4001;
    KTNetHandle scripted = -1; // -1: none scripted
    KTNetHandle last = 0;
    QByteArray audioDuringStart;
    // Kept apart from the frame, because an empty frame is delivered too.
    bool audioDuringStartSet = false;

    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

FakeTalkState &talkFake()
{
    static FakeTalkState state;
    return state;
}

void recordTalkCall(const char *function, KTNetHandle handle, const void *record, std::size_t size, int64_t value)
{
    const fakektnet::Call call = fakektnet::makeCall(function, handle, record, size, value);
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    talkFake().calls.append(call);
}

// Runs a callback of a talk on the fake's thread unless the talk is stopped,
// and waits for it.
void deliverToTalk(KTNetHandle handle, const std::function<void(const DualtalkRecord &)> &callback)
{
    FakeTalkState &state = talkFake();
    // The callback is captured by value, since a call made on the worker returns before the task
    // runs.
    state.post([handle, callback] {
        FakeTalkState &fake = talkFake();
        const std::lock_guard<std::mutex> delivery(fake.deliveryMutex);
        DualtalkRecord request{};
        {
            const std::lock_guard<std::mutex> guard(fake.dataMutex);
            // Handle 0 is resolved to the last started talk only when the task runs.
            const auto found = fake.talks.find(handle ? handle : fake.last);
            if (found == fake.talks.end() || found->second.stopped)
                return;
            request = found->second.request;
        }
        callback(request);
    });
    // Waiting on the worker would wait for the very task that is asking, so a delivery made from
    // inside a callback is only queued and runs after it.
    if (!state.onWorker())
        state.waitIdle();
}

} // namespace

namespace fakektnet {

void resetTalks()
{
    // Waits unlocked, because pending tasks need dataMutex.
    talkFake().waitIdle();
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    talkFake().calls.clear();
    talkFake().talks.clear();
    talkFake().nextTalk = 4001;
    talkFake().scripted = -1;
    talkFake().last = 0;
    talkFake().audioDuringStart.clear();
    talkFake().audioDuringStartSet = false;
}

QVector<Call> talkCalls()
{
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    return talkFake().calls;
}

void setTalkStartResult(KTNetHandle talk)
{
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    talkFake().scripted = talk;
}

KTNetHandle lastTalkHandle()
{
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    return talkFake().last;
}

DualtalkRecord lastTalk()
{
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    const auto found = talkFake().talks.find(talkFake().last);
    // Gives a default record until a talk has started.
    return found == talkFake().talks.end() ? DualtalkRecord{} : found->second.request;
}

bool talkStopped(KTNetHandle talk)
{
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    const auto found = talkFake().talks.find(talk);
    return found == talkFake().talks.end() || found->second.stopped;
}

void deliverTalkStatus(int32_t code, KTNetHandle talk)
{
    deliverToTalk(talk, [code](const DualtalkRecord &request) {
        if (request.StatusCallback)
            request.StatusCallback(code, request.User);
    });
}

void deliverTalkAudio(const QByteArray &frame, KTNetHandle talk)
{
    deliverToTalk(talk, [frame](const DualtalkRecord &request) {
        if (request.AudioCallback)
            request.AudioCallback(reinterpret_cast<const uint8_t *>(frame.constData()), uint32_t(frame.size()),
                                  request.User);
    });
}

void deliverTalkText(const char *text, KTNetHandle talk)
{
    const QByteArray copy = text ? QByteArray(text) : QByteArray();
    // The flag is needed because constData() of a null QByteArray is not null.
    const bool null = !text;
    deliverToTalk(talk, [copy, null](const DualtalkRecord &request) {
        if (request.TextCallback)
            request.TextCallback(null ? nullptr : copy.constData(), request.User);
    });
}

void deliverAudioDuringNextStart(const QByteArray &frame)
{
    const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
    // Used by the next start that succeeds with a request; a start scripted to fail leaves it
    // waiting.
    talkFake().audioDuringStart = frame;
    talkFake().audioDuringStartSet = true;
}

} // namespace fakektnet

extern "C" {

KTNetHandle KTNetStartDualtalk(KTNetHandle login, const DualtalkRecord *request)
{
    KTNetHandle talk = 0;
    bool speakFirst = false;
    QByteArray firstAudio;
    {
        FakeTalkState &fake = talkFake();
        const std::lock_guard<std::mutex> guard(fake.dataMutex);
        if (fake.scripted >= 0) {
            talk = fake.scripted;
            fake.scripted = -1;
        } else {
            talk = fake.nextTalk++;
        }
        // A scripted handle is used up even when the request is null, but the talk is stored only
        // with a request and a non-zero handle.
        if (talk != 0 && request) {
            fake.talks[talk] = FakeTalkState::Talk{*request, false};
            fake.last = talk;
            speakFirst = fake.audioDuringStartSet;
            firstAudio = fake.audioDuringStart;
            fake.audioDuringStartSet = false;
        }
    }
    // Logged before the audio, so calls that the audio callback makes come later in the log.
    recordTalkCall("KTNetStartDualtalk", login, request, request ? sizeof *request : 0, talk);
    // Off the worker thread, the frame reaches the callback before this call returns, that is,
    // before the caller has the handle. dataMutex must be released by now, as the delivery locks
    // it.
    if (speakFirst && talk != 0 && request)
        fakektnet::deliverTalkAudio(firstAudio, talk);
    return request ? talk : 0;
}

int32_t KTNetStopDualtalk(KTNetHandle *talk)
{
    // A null pointer is treated as handle 0, which has no entry, so the call is logged and returns
    // -1.
    const KTNetHandle stopping = talk ? *talk : 0;
    recordTalkCall("KTNetStopDualtalk", 0, nullptr, 0, stopping);
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(talkFake().dataMutex);
        const auto found = talkFake().talks.find(stopping);
        if (found != talkFake().talks.end() && !found->second.stopped) {
            found->second.stopped = true;
            known = true;
        }
    }
    // A callback running now ends before the stop returns.
    if (!talkFake().onWorker()) {
        // A callback that stops its own talk skips this, as its thread already holds the mutex.
        const std::lock_guard<std::mutex> delivery(talkFake().deliveryMutex);
    }
    if (talk)
        *talk = 0;
    return known ? 0 : -1;
}

int32_t KTNetSendDualtalkData(KTNetHandle talk, const uint8_t *data, uint32_t length, uint32_t length2)
{
    // The value logged is length2; the size is length, or 0 for null data.
    recordTalkCall("KTNetSendDualtalkData", talk, data, data ? length : 0, length2);
    // Sending to a stopped or unknown talk gives -1.
    return fakektnet::talkStopped(talk) ? -1 : 0;
}

} // extern "C"
