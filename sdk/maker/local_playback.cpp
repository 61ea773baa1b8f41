#include "sdk/maker/local_playback.h"

#include "sdk/date_time_text.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktplay/ktplay.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace localplayback {

local_playback *instanceOf(void *user)
{
    return static_cast<local_playback *>(user);
}

// A "begin time" or "end time" of the file list: an unsigned 64-bit number
// passed on unchanged; anything else is 0.
uint64_t unsignedTime(const Json::Value &object, const char *key)
{
    const Json::Value &value = wrapperjson::member(object, key);
    if (value.isUInt64())
        return value.asUInt64();
    if (value.isInt64())
        return uint64_t(value.asInt64());
    return 0;
}

// Copies at most width - 1 bytes of text and leaves the rest of the field
// zero, so the field always ends in a NUL.
void copyCut(char *field, std::size_t width, const std::string &text)
{
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

KTPlayFileRecord fileRecord(const std::string &path, uint64_t begin, uint64_t end, const std::string &password)
{
    KTPlayFileRecord record;
    std::memset(&record, 0, sizeof record);
    copyCut(record.Path, sizeof record.Path, path);
    record.BeginTime = KTPlayTime(begin);
    record.EndTime = KTPlayTime(end);
    copyCut(record.Password, sizeof record.Password, password);
    return record;
}

} // namespace localplayback

local_playback::local_playback()
    : base_instance(nullptr, InstanceLocalPlayback, instanceKindName(InstanceLocalPlayback))
{
}

local_playback::~local_playback()
{
    endSession();
}

int32_t local_playback::operationCode(const std::string &text)
{
    static const struct
    {
        const char *text;
        int32_t code;
    } codes[] = {
        {"normal", KTPLAY_MODE_NORMAL},
        {"pause", KTPLAY_MODE_PAUSE},
        {"single frame", KTPLAY_MODE_SINGLE_FRAME},
        {"16 times slower", KTPLAY_MODE_SLOW_16},
        {"8 times slower", KTPLAY_MODE_SLOW_8},
        {"4 times slower", KTPLAY_MODE_SLOW_4},
        {"2 times slower", KTPLAY_MODE_SLOW_2},
        {"2 times faster", KTPLAY_MODE_FAST_2},
        {"4 times faster", KTPLAY_MODE_FAST_4},
        {"8 times faster", KTPLAY_MODE_FAST_8},
        {"16 times faster", KTPLAY_MODE_FAST_16},
    };
    for (const auto &entry : codes) {
        if (text == entry.text)
            return entry.code;
    }
    return -1;
}

int32_t local_playback::applyOperation(KTPlayHandle play, const char *json)
{
    if (!play)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const int32_t code = operationCode(wrapperjson::stringMember(request, "operation type"));
    if (code < 0)
        return -1;
    KTPlaySetPlayMode(play, code, 0);
    return 0;
}

int32_t local_playback::startResultOf(int32_t libraryResult, const char **logWord)
{
    const char *word = "kt_unknown_error";
    int32_t result = -2;
    switch (libraryResult) {
    case KTPLAY_OPEN_NOT_FOUND:
        word = "kt_file_not_found";
        result = -8;
        break;
    case KTPLAY_OPEN_NO_ACCESS:
        word = "kt_file_access_error";
        result = -9;
        break;
    case KTPLAY_OPEN_PASSWORD_NEEDED:
        word = "kt_need_input_password";
        result = -10;
        break;
    case KTPLAY_OPEN_FOREIGN_MP4:
        word = "kt_hk_mp4_file";
        result = -15;
        break;
    case KTPLAY_OPEN_OTHER_MP4:
        word = "kt_unknown_mp4_file";
        result = -16;
        break;
    default:
        break;
    }
    if (logWord)
        *logWord = word;
    return result;
}

std::vector<KTPlayFileRecord> local_playback::fileRecords(const Json::Value &request)
{
    std::vector<KTPlayFileRecord> records;
    const std::string password = wrapperjson::stringMember(request, "password");
    const std::string fileName = wrapperjson::stringMember(request, "file name");
    if (!fileName.empty()) {
        records.push_back(localplayback::fileRecord(fileName, 0, 0, password));
        return records;
    }
    const Json::Value &list = wrapperjson::member(request, "file list");
    if (!list.isArray())
        return records;
    records.reserve(list.size());
    for (const Json::Value &file : list) {
        records.push_back(localplayback::fileRecord(wrapperjson::stringMember(file, "path"),
                                                    localplayback::unsignedTime(file, "begin time"),
                                                    localplayback::unsignedTime(file, "end time"), password));
    }
    return records;
}

int32_t local_playback::start(const LocalPlaybackRecord &record)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    stop();

    Json::Value request;
    if (!wrapperjson::parse(record.request, &request)) {
        wrapperLogLine("[:] call <local_playback start> error:kt_parse_json_error\n");
        return -3;
    }
    m_disableHardwareDecode = wrapperjson::boolMember(request, "disable hardware decode");
    m_syncPlay = wrapperjson::boolMember(request, "sync play");

    m_play = createPlay(KTPLAY_KIND_LOCAL);
    if (!m_play) {
        wrapperLogLine("[:] call <local_playback start> result:fail\n");
        return -1;
    }
    setStatusTarget(record.statusCallback, record.user);
    setPlayWindow(m_play, reinterpret_cast<uintptr_t>(record.window), m_disableHardwareDecode);

    std::vector<KTPlayFileRecord> files;
    try {
        files = fileRecords(request);
    } catch (const std::bad_alloc &) {
        wrapperLogLine("[:] call <local_playback start> result:new failed\n");
        return -1;
    }
    if (files.empty()) {
        wrapperLogLine("[:] call <local_playback start> result:\"file list\" is empty\n");
        return -1;
    }
    KTPlayFileListRecord list;
    std::memset(&list, 0, sizeof list);
    list.Files = files.data();
    list.Count = uint32_t(files.size());
    const int32_t opened = KTPlayNewOpenPlayFileListExV1(m_play, &list);
    // The records carry the password: wipe them before they are freed.
    std::memset(static_cast<void *>(files.data()), 0, files.size() * sizeof(KTPlayFileRecord));
    files.clear();

    if (opened != 0) {
        const char *word = nullptr;
        const int32_t result = startResultOf(opened, &word);
        wrapperLogLine("[:] call <local_playback start> error:%s\n", word);
        return result;
    }

    KTPlaySetCallbackMessageEx(m_play, onPlayMessage, this);
    registerDrawAndZoom(m_play, record.drawCallback, record.user,
                        reinterpret_cast<WrapperStatusCallback>(record.zoomTarget));
    registerMoreCallbacks(m_play, record.user, record.moreCallbacks);
    if (!m_syncPlay)
        KTPlayStartPlay(m_play);
    setRunning();
    wrapperLogLine("[:] call <local_playback start> result:success\n");
    return 0;
}

int32_t local_playback::stop()
{
    endSession();
    return 0;
}

void local_playback::endSession()
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!isRunning() && !m_play)
        return;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    releasePlay(&m_play);
    forgetCallerCallbacks();
    m_syncPlay = false;
    m_messages.clear([] { wrapperLogLine("[:] call <local_playback stop> result:success\n"); });
}

int32_t local_playback::seekTime(const char *text)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!m_play)
        return -1;
    // Counted in 64 bits: times after 2038-01-19 03:14:07 stay valid. A text
    // that does not read as a date and time seeks nowhere.
    bool ok = false;
    const int64_t microseconds = dateTimeTextToMicroseconds(text, &ok);
    if (!ok)
        return -1;
    return KTPlaySetCurPlayedTimeEX(m_play, microseconds) == 0 ? 0 : -1;
}

int32_t local_playback::setOperation(const char *json)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    return applyOperation(m_play, json);
}

int32_t local_playback::seekKeyFrame(int32_t index)
{
    const std::lock_guard<std::recursive_mutex> operation(m_operationLock);
    if (!m_play)
        return -1;
    return KTPlaySeekByKeyFrameIndex(m_play, index) == 0 ? 0 : -1;
}

bool local_playback::syncPlay() const
{
    return m_syncPlay;
}

void local_playback::setSyncPlay(bool syncPlay)
{
    m_syncPlay = syncPlay;
}

void local_playback::onPlayMessage(int32_t code, void *user, int64_t, int64_t)
{
    if (local_playback *instance = localplayback::instanceOf(user))
        instance->reportStatusWord(sessionreports::localMessageText(code));
}

