/*
 * Plays a channel's recordings: a record play of the network library delivers frames to onFrame,
 * which feeds them to a play instance. Speed, seek and stream changes either just set the player's
 * mode or stop the record play and open it again from a new begin time. Where both locks are
 * taken, the operation lock comes before the play lock; the library callbacks do not take the
 * operation lock. endSession clears the running flag, ends both library sessions and only then
 * forgets the caller's callbacks.
 */
#include "sdk/maker/remote_playback.h"

#include "sdk/date_time_text.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <cstring>

namespace remoteplayback {

remote_playback *playbackOf(void *user)
{
    return static_cast<remote_playback *>(user);
}

// Relies on the reverse codes forming one unbroken range with no other code in between;
// applyPlayMode uses the distance from the first one as an array index.
bool isReverse(int32_t code)
{
    return code >= remote_playback::OperationReverse1 && code <= remote_playback::OperationReverse16;
}

// "2 times faster" belongs here and not to the fast group, so going between it and normal speed
// does not cross a group border in needsRestart.
bool isForward(int32_t code)
{
    switch (code) {
    case remote_playback::OperationSlow16:
    case remote_playback::OperationSlow8:
    case remote_playback::OperationSlow4:
    case remote_playback::OperationSlow2:
    case remote_playback::OperationNormal:
    case remote_playback::OperationFast2:
        return true;
    default:
        return false;
    }
}

bool isFast(int32_t code)
{
    return code == remote_playback::OperationFast4 || code == remote_playback::OperationFast8
           || code == remote_playback::OperationFast16;
}

// The group of a code: 1 reverse, 2 forward, 3 fast, 0 none (pause, single
// frame).
int groupOf(int32_t code)
{
    if (isReverse(code))
        return 1;
    if (isForward(code))
        return 2;
    if (isFast(code))
        return 3;
    return 0;
}

} // namespace remoteplayback

remote_playback::remote_playback(wrapper_connection *owner)
    : base_instance(owner, InstanceRemotePlayback, instanceKindName(InstanceRemotePlayback))
{
    std::memset(&m_request, 0, sizeof m_request);
    std::memset(&m_firstBegin, 0, sizeof m_firstBegin);
    std::memset(&m_firstEnd, 0, sizeof m_firstEnd);
    // The login handle is read once; the record plays of this instance all go through it.
    if (owner)
        m_loginHandle = owner->currentHandle();
}

remote_playback::~remote_playback()
{
    // Ends a session the caller left open. After an earlier stop there is no record play or play
    // instance left to end.
    endSession();
}

// Exact comparison. Null and unknown texts both give OperationNone, which setOperation refuses
// with -1.
int32_t remote_playback::operationCode(const char *text)
{
    static const struct
    {
        const char *text;
        int32_t code;
    } codes[] = {
        {"normal", OperationNormal},
        {"pause", OperationPause},
        {"single frame", OperationSingleFrame},
        {"16 times slower", OperationSlow16},
        {"8 times slower", OperationSlow8},
        {"4 times slower", OperationSlow4},
        {"2 times slower", OperationSlow2},
        {"2 times faster", OperationFast2},
        {"4 times faster", OperationFast4},
        {"8 times faster", OperationFast8},
        {"16 times faster", OperationFast16},
        {"1 times reverse", OperationReverse1},
        {"2 times reverse", OperationReverse2},
        {"4 times reverse", OperationReverse4},
        {"8 times reverse", OperationReverse8},
        {"16 times reverse", OperationReverse16},
    };
    if (!text)
        return OperationNone;
    for (const auto &entry : codes) {
        if (std::strcmp(text, entry.text) == 0)
            return entry.code;
    }
    return OperationNone;
}

uint8_t remote_playback::streamTypeCode(const char *text)
{
    if (!text)
        return 0;
    if (std::strcmp(text, "sub stream") == 0)
        return 1;
    if (std::strcmp(text, "mobile stream") == 0)
        return 2;
    return 0;
}

// The class of stream to request for an operation. Pause and single frame keep the class of the
// last record play, as they do not ask for other data. Speed kind 1 knows just fast (1) and the
// rest (0); kind 2 has a class per speed, so "8 times faster" gives 4 and both slow reverse speeds
// give 20. With any other kind the class is 0.
uint8_t remote_playback::streamClass(int32_t code, int32_t speedKind, uint8_t lastClass)
{
    if (code == OperationSingleFrame || code == OperationPause)
        return lastClass;
    if (speedKind == 1)
        return remoteplayback::isFast(code) ? 1 : 0;
    if (speedKind == 2) {
        switch (code) {
        case OperationFast4: return 2;
        case OperationFast8: return 4;
        case OperationFast16: return 5;
        case OperationReverse1:
        case OperationReverse2: return 20;
        case OperationReverse4: return 21;
        case OperationReverse8: return 22;
        case OperationReverse16: return 23;
        default: return 0;
        }
    }
    return 0;
}

// Tells whether the player alone can carry out the change or the device has to send a different
// stream.
bool remote_playback::needsRestart(int32_t current, int32_t requested, int32_t speedKind, uint8_t lastClass)
{
    if (requested == current)
        return false;
    // Both speeds use class 20, so the stream can stay and the player changes its pace.
    if ((requested == OperationReverse1 && current == OperationReverse2)
        || (requested == OperationReverse2 && current == OperationReverse1))
        return false;
    const int currentGroup = remoteplayback::groupOf(current);
    const int requestedGroup = remoteplayback::groupOf(requested);
    // Going from normal to "4 times faster" crosses from forward to fast and restarts for kinds 1
    // and 2. Pause and single frame have group 0 and are left to the class comparison at the end.
    if (speedKind > 0 && currentGroup != 0 && requestedGroup != 0 && currentGroup != requestedGroup)
        return true;
    // With kind 2 a change of speed within reverse or fast also needs a new stream, for example
    // from 4 to 8 times faster. With kind 1 both have class 1 and playing goes on.
    if (speedKind == 2 && currentGroup == requestedGroup && (currentGroup == 1 || currentGroup == 3))
        return true;
    // Pausing during 4 times faster with kind 2 compares the last class 2 with 2, so the stream
    // stays open.
    return streamClass(requested, speedKind, lastClass) != streamClass(current, speedKind, lastClass);
}

int32_t remote_playback::start(const PlaybackOpenRecord &record)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    // Runs before the request is parsed, so a start that fails has still ended the previous
    // session. The operation lock is recursive, which lets the stop take it again.
    stop();

    Json::Value request;
    if (!wrapperjson::parse(record.request, &request)) {
        wrapperLogLine("[%s] call <remote_playback start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    m_disableHardwareDecode = wrapperjson::boolMember(request, "disable hardware decode");
    m_syncPlay = wrapperjson::boolMember(request, "sync play");
    setStatusTarget(record.statusCallback, record.user);

    KTPlayHandle play = createPlay(KTPLAY_KIND_REMOTE);
    if (!play)
        return -1;
    {
        // Callbacks on library threads read m_play under this lock.
        const std::lock_guard<std::recursive_mutex> guard(m_playLock);
        m_play = play;
    }
    m_channel = uint32_t(wrapperjson::intMember(request, "channel"));

    // Registered before the player starts, so that its first messages already find a receiver.
    KTPlaySetCallbackMessageEx(play, onPlayMessage, this);
    setPlayWindow(play, reinterpret_cast<uintptr_t>(record.window), m_disableHardwareDecode);
    registerDrawAndZoom(play, record.drawCallback, record.user,
                        reinterpret_cast<WrapperStatusCallback>(record.zoomTarget));
    registerMoreCallbacks(play, record.user, record.moreCallbacks);
    // In sync play neither the player nor a record play is started here. The request is just
    // prepared, and restartPlay can open it later.
    if (!m_syncPlay)
        KTPlayStartPlay(play);

    const uint8_t streamType = streamTypeCode(wrapperjson::stringMember(request, "stream type").c_str());
    std::memset(&m_request, 0, sizeof m_request);
    std::memset(&m_firstBegin, 0, sizeof m_firstBegin);
    std::memset(&m_firstEnd, 0, sizeof m_firstEnd);
    const std::string beginText = wrapperjson::stringMember(request, "begin time");
    const std::string endText = wrapperjson::stringMember(request, "end time");
    // If either text is missing, both times stay zero and the start goes on.
    if (!beginText.empty() && !endText.empty()) {
        TimeRecord begin, end;
        std::memset(&begin, 0, sizeof begin);
        std::memset(&end, 0, sizeof end);
        if (parseDateTimeText(beginText.c_str(), &begin) != 0 || parseDateTimeText(endText.c_str(), &end) != 0)
            return -1;
        // BeginTime in the request moves with later seeks and restarts, while the m_first fields
        // keep the range as it was opened.
        m_request.BeginTime = m_firstBegin = begin;
        m_request.EndTime = m_firstEnd = end;
    }

    m_request.Channel = m_channel;
    m_request.RecordType = uint32_t(wrapperjson::intMember(request, "record type"));
    m_request.FrameCallback = onFrame;
    m_request.StatusCallback = onStatusCode;
    // The library calls back with this pointer, so the record play has to be stopped before the
    // instance goes away; the destructor sees to that.
    m_request.User = this;
    m_request.MessageCallback = onDeviceText;
    m_request.StreamType = streamType;

    // The instance counts as running from here on, although no record play is open yet.
    if (m_syncPlay) {
        setRunning();
        wrapperLogLine("[%s ch:%d] call <remote_playback start> result:success\n", m_nameText.c_str(),
                       int(m_channel));
        return 0;
    }

    bool started = false;
    {
        // The reports of the new play wait until the running flag says
        // whether they count.
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        const std::lock_guard<std::recursive_mutex> playGuard(m_playLock);
        started = sendRecordPlay(m_request);
        // If the open fails, the running flag stays off and onFrame refuses whatever may still
        // arrive.
        if (started)
            setRunning();
    }
    wrapperLogLine("[%s ch:%d] call <remote_playback start> result:%s\n", m_nameText.c_str(), int(m_channel),
                   started ? "success" : "fail");
    return started ? 0 : -1;
}

int32_t remote_playback::speedKind(bool brand102)
{
    // Kind 0 switches off both group rules in needsRestart.
    if (brand102 || !m_owner)
        return 0;
    DeviceInfoRecord info;
    m_owner->snapshot(&info, nullptr);
    return info.PlaybackSpeedKind;
}

bool remote_playback::deviceHasReversePlay()
{
    if (!m_owner)
        return false;
    DeviceInfoRecord info;
    m_owner->snapshot(&info, nullptr);
    // Bit 1 decides: a value of 2 or 3 allows reverse play, 1 does not.
    return (info.ControlBit2 >> 1) & 1;
}

// Replaces the stored handle without closing it, so callers stop the previous record play first. A
// failed open stores 0, which the other methods read as "nothing playing".
bool remote_playback::sendRecordPlay(const RecordPlayRecord &request)
{
    const KTNetHandle handle = KTNetStartRecordPlayEx(m_loginHandle, &request);
    // Atomic, because onPlayMessage needs the handle without taking the play lock.
    m_recordPlay.store(handle, std::memory_order_release);
    m_lastClass = request.StreamClass;
    return handle != 0;
}

bool remote_playback::openRecordPlay(int32_t code, int32_t speedKind, uint8_t speedChange, uint8_t seek)
{
    m_request.StreamClass = streamClass(code, speedKind, m_lastClass);
    // The two flags are set on a copy. The class stays in m_request, but a later switchStream or
    // restartPlay must not repeat a seek or speed change.
    RecordPlayRecord request = m_request;
    request.SpeedChange = speedChange;
    request.Seek = seek;
    return sendRecordPlay(request);
}

// Called with the play lock held. Returns 0 when the request can be carried out, so callers pass
// any other value straight on. A sync play whose record play is not open yet is refused with -1.
int32_t remote_playback::playingRequest(const char *json, Json::Value *request)
{
    if (recordPlayHandle() == 0 || !m_play)
        return -1;
    return wrapperjson::parse(json, request) ? 0 : -3;
}

// Needs a play instance and the play lock. The record play ends first, so no frame of the old
// position arrives after the buffer was emptied.
void remote_playback::stopForRestart()
{
    KTNetHandle handle = m_recordPlay.load(std::memory_order_acquire);
    if (handle != 0)
        KTNetStopRecordPlay(&handle);
    m_recordPlay.store(0, std::memory_order_release);
    KTPlayClearFrameBuffer(m_play);
    KTPlayClearFlagEx(m_play, 1);
}

void remote_playback::stopAtPlayedTime()
{
    stopForRestart();
    const KTPlayTime played = KTPlayGetCurPlayedTime(m_play);
    // Playing resumes where the viewer was: a range begun at 08:00:00 and played to 08:10:05 opens
    // again from 08:10:05. A played time of 0 keeps the previous begin time.
    if (played != 0)
        playedTimeToTimeRecord(played, &m_request.BeginTime);
}

void remote_playback::applyPlayMode(int32_t code, bool brand102)
{
    // Codes outside the reverse range go to the play library as they are, so their values have to
    // be its play modes.
    int32_t mode = code;
    if (remoteplayback::isReverse(code)) {
        // The player is switched to reverse once; further reverse speeds just change the pace.
        if (!m_reverse) {
            KTPlaySetPlayMode(m_play, KTPLAY_MODE_REVERSE, 0);
            m_reverse = true;
        }
        static const int32_t forwardOfReverse[] = {KTPLAY_MODE_NORMAL, KTPLAY_MODE_FAST_2, KTPLAY_MODE_FAST_4,
                                                   KTPLAY_MODE_FAST_8, KTPLAY_MODE_FAST_16};
        // "4 times reverse" is the third reverse code, index 2, and becomes KTPLAY_MODE_FAST_4
        // within reverse mode. The order of the array must follow the order of the codes.
        mode = forwardOfReverse[code - OperationReverse1];
    } else if (code != OperationPause && m_reverse) {
        // Any other operation leaves reverse mode first. Pause does not, so reverse playing can go
        // on after it.
        KTPlaySetPlayMode(m_play, KTPLAY_MODE_FORWARD_AFTER_REVERSE, 0);
        m_reverse = false;
    }
    if (brand102)
        KTPlaySetPlayModeEx(m_play, mode, 1);
    else
        KTPlaySetPlayMode(m_play, mode, 0);
}

int32_t remote_playback::setOperation(const char *json)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    const std::lock_guard<std::recursive_mutex> playGuard(m_playLock);
    if (!m_play)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const int32_t code = operationCode(wrapperjson::stringMember(request, "operation type").c_str());
    if (code == OperationNone)
        return -1;
    // Refused before any state changes, so the current playing continues undisturbed.
    if (remoteplayback::isReverse(code) && !deviceHasReversePlay())
        return -19;
    const bool brand102 = wrapperjson::boolMember(request, "isBrand102");
    const int32_t kind = speedKind(brand102);

    if (!needsRestart(m_operation, code, kind, m_lastClass)) {
        // A pause is not remembered as the operation. Resuming at the speed played before the
        // pause then equals m_operation and needs no restart, just the play mode.
        if (code != OperationPause)
            m_operation = code;
        applyPlayMode(code, brand102);
        return 0;
    }
    if (code != OperationPause)
        m_operation = code;
    // The old stream is closed and the mode set before the new one opens, so its first frames
    // already meet the right mode.
    stopAtPlayedTime();
    applyPlayMode(code, brand102);
    return openRecordPlay(code, kind, 1, 0) ? 0 : -1;
}

int32_t remote_playback::seekTime(const char *json)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    const std::lock_guard<std::recursive_mutex> playGuard(m_playLock);
    Json::Value request;
    if (const int32_t refused = playingRequest(json, &request))
        return refused;
    TimeRecord target;
    std::memset(&target, 0, sizeof target);
    // An unreadable time returns before anything is touched, and playing goes on.
    if (parseDateTimeText(wrapperjson::stringMember(request, "curDateTime").c_str(), &target) != 0)
        return -1;
    m_request.BeginTime = target;
    // Just the time of day changes: after a seek the range runs to the end of its last day, even
    // when the start asked for less.
    m_request.EndTime.Hour = 23;
    m_request.EndTime.Minute = 59;
    m_request.EndTime.Second = 59;

    // Not stopAtPlayedTime, which would overwrite the target with the time played so far.
    stopForRestart();
    KTPlayClearTime(m_play);
    const int32_t kind = speedKind(wrapperjson::boolMember(request, "isBrand102"));
    // The operation stays, so a seek during fast playing continues at that speed.
    return openRecordPlay(m_operation, kind, 0, 1) ? 0 : -1;
}

int32_t remote_playback::switchStream(const char *json)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    const std::lock_guard<std::recursive_mutex> playGuard(m_playLock);
    Json::Value request;
    if (const int32_t refused = playingRequest(json, &request))
        return refused;
    const uint8_t code = streamTypeCode(wrapperjson::stringMember(request, "stream type").c_str());
    // Asking for the current type does not interrupt playing. Texts streamTypeCode does not know
    // count as type 0.
    if (code == m_request.StreamType)
        return 0;
    m_request.StreamType = code;
    stopAtPlayedTime();
    // Sends the request as it stands, so the class of the current speed is kept.
    return sendRecordPlay(m_request) ? 0 : -1;
}

int32_t remote_playback::restartPlay()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    const std::lock_guard<std::recursive_mutex> playGuard(m_playLock);
    // A stopped instance has no player to feed.
    if (!m_play)
        return -1;
    // A record play still open would never be stopped once its handle is
    // replaced, and would feed the player twice.
    KTNetHandle previous = m_recordPlay.load(std::memory_order_acquire);
    if (previous != 0)
        KTNetStopRecordPlay(&previous);
    // Opens from the request's begin time and not from the time played so far.
    return sendRecordPlay(m_request) ? 0 : -1;
}

// Closes the stream but keeps the player and the request, so restartPlay can open it again. The
// lock is recursive because endPlay calls this while holding it.
int32_t remote_playback::stopPlay()
{
    const std::lock_guard<std::recursive_mutex> playGuard(m_playLock);
    KTNetHandle handle = m_recordPlay.load(std::memory_order_acquire);
    if (handle != 0) {
        KTNetStopRecordPlay(&handle);
        m_recordPlay.store(0, std::memory_order_release);
    }
    return 0;
}

// Reached from endSession and from the player's release message. The first to come takes m_play
// out; a second one finds null and destroys nothing.
void remote_playback::endPlay()
{
    KTPlayHandle play = nullptr;
    {
        // One hold of the lock: no operation opens a record play between the
        // stop of the last one and the play instance's release.
        const std::lock_guard<std::recursive_mutex> playGuard(m_playLock);
        stopPlay();
        play = m_play;
        m_play = nullptr;
        setPlayHandle(nullptr);
    }
    // Outside the lock: the play library's stop waits for a message callback
    // that may be waiting for the lock. Whoever took the play instance out
    // stops and destroys it.
    if (play)
        stopAndDestroyPlay(play);
}

int32_t remote_playback::stop()
{
    endSession();
    return 0;
}

void remote_playback::endSession()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    endPlay();
    // Follows the end of both sessions, so the callbacks are dropped when no library session is
    // left to use them.
    forgetCallerCallbacks();
    m_messages.clear([this] {
        // Back to the initial values, so the next start does not measure its first operation
        // against the old session's speed, class or direction.
        m_operation = OperationNormal;
        m_lastClass = 0;
        m_syncPlay = false;
        m_reverse = false;
        wrapperLogLine("[%s ch:%d] call <remote_playback stop> result:success\n", m_nameText.c_str(),
                       int(m_channel));
    });
}

bool remote_playback::syncPlay() const
{
    return m_syncPlay.load();
}

void remote_playback::setSyncPlay(bool syncPlay)
{
    m_syncPlay = syncPlay;
}

void remote_playback::detachFromConnection()
{
    if (!m_owner)
        return;
    const std::lock_guard<std::recursive_mutex> guard(m_owner->lock);
    m_owner->instances.erase(this);
}

// Clears the flag without closing anything; onFrame refuses frames from then on.
int32_t remote_playback::clearRunning()
{
    clearRunningFlag();
    return 0;
}

// Returns a copy, and waits for an operation in progress, so a request changed halfway is not
// seen.
RecordPlayRecord remote_playback::recordPlayRequest()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    return m_request;
}

int32_t remote_playback::currentOperation()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    return m_operation;
}

uint8_t remote_playback::lastStreamClass()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    return m_lastClass;
}

bool remote_playback::reverseMode()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    return m_reverse;
}

void remote_playback::reportStatus(const char *word)
{
    // Codes without a word of their own are not reported.
    if (!word || !*word)
        return;
    reportToCaller(sessionreports::remoteReport(m_channel, word).c_str());
}

int32_t remote_playback::onFrame(const uint8_t *data, uint32_t length, void *user)
{
    remote_playback *instance = remoteplayback::playbackOf(user);
    // Frames that arrive before the start has set the flag, or after a stop has cleared it, are
    // not taken.
    if (!instance || !instance->isRunning())
        return 0;
    // Refused while an operation holds the play lock: the network library
    // offers the frame again, and a stop of the record play never waits for
    // this callback to get the lock.
    std::unique_lock<std::recursive_mutex> playGuard(instance->m_playLock, std::try_to_lock);
    if (!playGuard.owns_lock() || !instance->m_play)
        return 0;
    // 0 asks for the frame again and 1 counts it as taken. A full player buffer gives 0; any other
    // error drops the frame instead of offering it forever.
    return KTPlayInputNetFrame(instance->m_play, data, length) == KTPLAY_E_OUTOFMEMORY ? 0 : 1;
}

void remote_playback::onStatusCode(int32_t code, void *user)
{
    if (remote_playback *instance = remoteplayback::playbackOf(user))
        instance->reportStatus(sessionreports::remoteStatusText(code));
}

// The device's text goes to the caller as it is, whereas codes are first turned into a report with
// the channel.
void remote_playback::onDeviceText(const char *text, void *user)
{
    if (remote_playback *instance = remoteplayback::playbackOf(user))
        instance->reportToCaller(text);
}

void remote_playback::onPlayMessage(int32_t code, void *user, int64_t, int64_t)
{
    remote_playback *instance = remoteplayback::playbackOf(user);
    if (!instance)
        return;
    // The player ran short of data. The handle is read without the play lock, because a thread
    // holding that lock may be in the middle of an operation.
    if (code == KTPLAY_MSG_NEED_DATA) {
        // A stopped handle is refused by the network library.
        if (const KTNetHandle handle = instance->recordPlayHandle())
            KTNetReqRecordData(handle);
        return;
    }
    if (code == KTPLAY_MSG_RELEASE_REQUEST) {
        // Ends the record play and the player but leaves the running flag and the caller's
        // callbacks to a later stop.
        instance->endPlay();
        return;
    }
    instance->reportStatus(sessionreports::remoteMessageText(code));
}

