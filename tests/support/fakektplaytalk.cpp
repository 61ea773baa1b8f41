// The talk calls of the play library's stand-in (see fakektplay.h).
#include "fakektplay.h"

#include "callbackthread.h"

#include <ktplay/ktplay.h>

#include <map>
#include <mutex>

namespace {

class FakePlayTalkState : public CallbackThread
{
public:
    ~FakePlayTalkState() { stop(); }

    struct Talk
    {
        KTPlayDualCallback microphone = nullptr;
        void *microphoneUser = nullptr;
        KTPlayAudioDbCallback level = nullptr;
        void *levelUser = nullptr;
        bool stopped = false;
    };

    std::mutex dataMutex; // below
    QVector<fakektplay::Call> calls;
    std::map<KTPlayHandle, Talk> talks;
    int32_t startResult = 0;
    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

FakePlayTalkState &playTalkFake()
{
    static FakePlayTalkState state;
    return state;
}

bool liveInstance(KTPlayHandle play)
{
    return play && fakektplay::instances().contains(play) && !fakektplay::isDestroyed(play);
}

int32_t recordPlayTalkCall(const char *function, KTPlayHandle play, const void *record = nullptr,
                           std::size_t size = 0)
{
    const fakektplay::Call call = fakektplay::makeCall(function, play, record, size);
    const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
    playTalkFake().calls.append(call);
    return 0;
}

void deliverToTalk(KTPlayHandle play, const std::function<void(const FakePlayTalkState::Talk &)> &callback)
{
    FakePlayTalkState &state = playTalkFake();
    state.post([play, callback] {
        FakePlayTalkState &fake = playTalkFake();
        const std::lock_guard<std::mutex> delivery(fake.deliveryMutex);
        FakePlayTalkState::Talk talk;
        {
            const std::lock_guard<std::mutex> guard(fake.dataMutex);
            const auto found = fake.talks.find(play);
            if (found == fake.talks.end() || found->second.stopped)
                return;
            talk = found->second;
        }
        if (!liveInstance(play))
            return;
        callback(talk);
    });
    state.waitIdle();
}

} // namespace

namespace fakektplay {

void resetTalk()
{
    playTalkFake().waitIdle();
    const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
    playTalkFake().calls.clear();
    playTalkFake().talks.clear();
    playTalkFake().startResult = 0;
}

QVector<Call> talkCalls()
{
    const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
    return playTalkFake().calls;
}

void setTalkStartResult(int32_t result)
{
    const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
    playTalkFake().startResult = result;
}

void deliverMicrophone(KTPlayHandle play, const QByteArray &data)
{
    deliverToTalk(play, [data](const FakePlayTalkState::Talk &talk) {
        if (talk.microphone)
            talk.microphone(int32_t(data.size()), reinterpret_cast<const uint8_t *>(data.constData()),
                            talk.microphoneUser);
    });
}

void deliverAudioLevels(KTPlayHandle play, int32_t recordDb, int32_t playDb)
{
    deliverToTalk(play, [recordDb, playDb](const FakePlayTalkState::Talk &talk) {
        if (talk.level)
            talk.level(recordDb, playDb, talk.levelUser);
    });
}

} // namespace fakektplay

extern "C" {

int32_t KTPlayRegisterSetDualCallback(KTPlayHandle play, KTPlayDualCallback callback, void *user)
{
    recordPlayTalkCall("KTPlayRegisterSetDualCallback", play);
    if (!liveInstance(play))
        return -1;
    const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
    FakePlayTalkState::Talk &talk = playTalkFake().talks[play];
    talk.microphone = callback;
    talk.microphoneUser = user;
    return 0;
}

int32_t KTPlayRegisterSetAudioDbCallback(KTPlayHandle play, KTPlayAudioDbCallback callback, void *user)
{
    recordPlayTalkCall("KTPlayRegisterSetAudioDbCallback", play);
    if (!liveInstance(play))
        return -1;
    const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
    FakePlayTalkState::Talk &talk = playTalkFake().talks[play];
    talk.level = callback;
    talk.levelUser = user;
    return 0;
}

int32_t KTPlayStartDualTalk(KTPlayHandle play, const KTPlayDualTalkRecord *record)
{
    recordPlayTalkCall("KTPlayStartDualTalk", play, record, record ? sizeof *record : 0);
    if (!liveInstance(play) || !record)
        return -1;
    const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
    playTalkFake().talks[play].stopped = false;
    return playTalkFake().startResult;
}

int32_t KTPlayStopDualTalk(KTPlayHandle play)
{
    recordPlayTalkCall("KTPlayStopDualTalk", play);
    if (!liveInstance(play))
        return -1;
    {
        const std::lock_guard<std::mutex> guard(playTalkFake().dataMutex);
        playTalkFake().talks[play].stopped = true;
    }
    // A callback running now ends before the stop returns.
    if (!playTalkFake().onWorker()) {
        const std::lock_guard<std::mutex> delivery(playTalkFake().deliveryMutex);
    }
    return 0;
}

} // extern "C"
