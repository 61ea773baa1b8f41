#include "sdk/maker/talk.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/sdklogging.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QDebug>

#include <cstring>

namespace {

talk *talkOf(void *user)
{
    return static_cast<talk *>(user);
}

constexpr uint32_t kDefaultSampleRate = 8000;
constexpr uint32_t kBitsPerSample = 16;

} // namespace

talk::talk(wrapper_connection *owner)
    : base_instance(owner, InstanceTalk, instanceKindName(InstanceTalk))
{
    std::memset(&m_request, 0, sizeof m_request);
    std::memset(&m_playRequest, 0, sizeof m_playRequest);
    if (owner)
        m_loginHandle = owner->currentHandle();
}

talk::~talk()
{
    endSession();
}

talk::ModeBytes talk::modeBytes(const std::string &mode, bool echoCancellation)
{
    const uint32_t playFlag = echoCancellation ? 0 : 1;
    if (mode == "full duplex")
        return ModeBytes{1, 1, 0, playFlag};
    if (mode == "old mode")
        return ModeBytes{0, 0, 0, playFlag};
    if (mode == "analogue audio")
        return ModeBytes{0, 0, 1, playFlag};
    // "half duplex" and anything else
    return ModeBytes{1, 0, 0, 1};
}

uint32_t talk::audioFormatCode(const std::string &format)
{
    if (format == "aac lc")
        return 10;
    if (format == "g726 asf")
        return 38;
    return 1;
}

int32_t talk::start(const char *json, WrapperStatusCallback callback, void *user)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    stop();

    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <talk start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    m_play = createPlay(KTPLAY_KIND_TALK);
    if (!m_play)
        return -1;
    setStatusTarget(callback, user);

    const bool echoCancellation = wrapperjson::boolMember(request, "enable aec");
    const ModeBytes mode = modeBytes(wrapperjson::stringMember(request, "talk mode"), echoCancellation);
    m_enableDb = wrapperjson::boolMember(request, "enable db");

    std::memset(&m_request, 0, sizeof m_request);
    m_request.AudioCallback = onAudio;
    m_request.User = this;
    m_request.ModeA = mode.modeA;
    m_request.FullDuplex = mode.fullDuplex;
    m_request.AnalogueAudio = mode.analogueAudio;
    m_request.Channel = uint32_t(wrapperjson::intMember(request, "channel"));
    m_request.StatusCallback = onStatusCode;
    m_request.TextCallback = onText;

    const int64_t sampleRate = wrapperjson::intMember(request, "sample rate");
    std::memset(&m_playRequest, 0, sizeof m_playRequest);
    m_playRequest.SampleRate = sampleRate == 0 ? kDefaultSampleRate : uint32_t(sampleRate);
    m_playRequest.BitsPerSample = kBitsPerSample;
    m_playRequest.AudioFormat = audioFormatCode(wrapperjson::stringMember(request, "audio format"));
    m_playRequest.PlayFlag = mode.playFlag;

    // Running before the start: the device's audio may come before it returns.
    setRunning();
    const KTNetHandle handle = KTNetStartDualtalk(m_loginHandle, &m_request);
    m_talkHandle = handle;
    if (handle == 0) {
        clearRunningFlag();
        wrapperLogLine("[%s] call <talk start> result:fail\n", m_nameText.c_str());
        return -1;
    }
    KTPlayRegisterSetDualCallback(m_play, onMicrophone, this);
    KTPlayRegisterSetAudioDbCallback(m_play, onAudioLevel, this);
    if (KTPlayStartDualTalk(m_play, &m_playRequest) != 0)
        qCDebug(lcSdk, "talk: the play library refused format %u at %u Hz; the talk runs without sound",
                m_playRequest.AudioFormat, m_playRequest.SampleRate);
    wrapperLogLine("[%s] call <talk start> result:success\n", m_nameText.c_str());
    return 0;
}

int32_t talk::stop()
{
    endSession();
    return 0;
}

void talk::endSession()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!isRunning() && m_talkHandle == 0 && !m_play)
        return;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    // Both stops are synchronous: after them no callback of either library runs.
    KTNetHandle handle = m_talkHandle.exchange(0);
    if (handle != 0)
        KTNetStopDualtalk(&handle);
    if (KTPlayHandle play = m_play) {
        m_play = nullptr;
        setPlayHandle(nullptr);
        KTPlayStopDualTalk(play);
        KTPlayDestroyPlayInstance(play);
    }
    forgetCallerCallbacks();
    m_enableDb = false;
    wrapperLogLine("[%s] call <talk stop> result:success\n", m_nameText.c_str());
}

void talk::onAudio(const uint8_t *data, uint32_t length, void *user)
{
    talk *instance = talkOf(user);
    if (!instance || !instance->isRunning())
        return;
    // A play handle destroyed meanwhile is refused by the play library.
    if (void *play = instance->playHandle())
        KTPlayInputNetFrame(play, data, length);
}

int32_t talk::onMicrophone(int32_t length, const uint8_t *data, void *user)
{
    talk *instance = talkOf(user);
    if (!instance || !instance->isRunning() || length <= 0 || !data)
        return 0;
    const KTNetHandle handle = instance->m_talkHandle;
    if (handle != 0)
        KTNetSendDualtalkData(handle, data, uint32_t(length), uint32_t(length));
    return 0;
}

void talk::onStatusCode(int32_t code, void *user)
{
    if (talk *instance = talkOf(user))
        instance->reportStatusWord(sessionreports::talkStatusText(code));
}

void talk::onText(const char *text, void *user)
{
    if (talk *instance = talkOf(user))
        instance->reportToCaller(text);
}

void talk::onAudioLevel(int32_t recordDb, int32_t playDb, void *user)
{
    talk *instance = talkOf(user);
    if (!instance || !instance->m_enableDb)
        return;
    const std::string text = sessionreports::audioLevelText(recordDb, playDb);
    instance->reportWhileRunning([&] {
        if (instance->m_enableDb)
            instance->reportToCaller(text.c_str());
    });
}
