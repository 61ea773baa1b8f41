#include "sdk/hikvision/hik_remote_playback.h"

#include "sdk/date_time_text.h"
#include "sdk/hikvision/hik_connection.h"
#include "sdk/hikvision/hik_library.h"
#include "sdk/hikvision/hik_pause.h"
#include "sdk/hikvision/hik_preview.h"
#include "sdk/sdklogging.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet_records.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr int directionChangePause = 200;

// The playbacks whose ends the library reports, by handle. An instance takes
// its handle out before it stops it, and a report reaches its instance under
// the lock: once the handle is out, no report of it arrives.
// Both outlive the library's threads, which may report during the exit.
std::mutex &watchLock()
{
    static auto *lock = new std::mutex;
    return *lock;
}

std::map<int32_t, hik_remote_playback *> &watched()
{
    static auto *playbacks = new std::map<int32_t, hik_remote_playback *>;
    return *playbacks;
}

void listenForPlaybackEnds()
{
    static std::once_flag once;
    std::call_once(once, [] {
        NET_DVR_SetExceptionCallBack_V30(0, nullptr, &hik_remote_playback::onLibraryException, nullptr);
    });
}

// The time a seek asks for: the page's position request
// {"curDateTime": "yyyy-MM-dd hh:mm:ss", ...}, or that time text alone.
std::string seekTimeText(const char *text)
{
    if (!text)
        return std::string();
    Json::Value request;
    if (wrapperjson::parse(text, &request) && request.isObject())
        return wrapperjson::stringMember(request, "curDateTime");
    return text;
}

} // namespace

void hikTimeText(const HikTime &time, char *buffer, int32_t length)
{
    std::snprintf(buffer, std::size_t(length), "%04d-%02d-%02d %02d:%02d:%02d", int(time.year), int(time.month),
                  int(time.day), int(time.hour), int(time.minute), int(time.second));
}

int32_t hikCaptureJpeg(int32_t port, const char *json)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    std::vector<uint8_t> jpeg(PLAY_JPEG_BUFFER_SIZE, 0);
    uint32_t size = 0;
    if (!PlayM4_GetJPEG(port, jpeg.data(), uint32_t(jpeg.size()), &size))
        return -1;
    // A file that cannot be written is skipped; the picture was taken.
    const std::string path = wrapperjson::stringMember(request, "picture name");
    if (FILE *file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(jpeg.data(), 1, std::min<std::size_t>(size, jpeg.size()), file);
        std::fclose(file);
    }
    return 0;
}

bool hikTimeFromText(const std::string &text, HikTime *out)
{
    TimeRecord time{};
    if (text.empty() || parseDateTimeText(text.c_str(), &time) != 0)
        return false;
    *out = HikTime{time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second};
    return true;
}

bool hikRemoteSpeedStep(const std::string &operation, const std::string &last, uint32_t *code, int *repetitions)
{
    struct Step
    {
        const char *operation;
        uint32_t code;
        int repetitions;    // from another speed; 1 when last went the same way
    };
    static const Step steps[] = {
        {"normal", HIK_PLAY_NORMAL, 1},        {"pause", HIK_PLAY_PAUSE, 1},         {"single frame", HIK_PLAY_FRAME, 1},
        {"2 times slower", HIK_PLAY_SLOW, 1},  {"4 times slower", HIK_PLAY_SLOW, 2}, {"8 times slower", HIK_PLAY_SLOW, 3},
        {"16 times slower", HIK_PLAY_SLOW, 4}, {"2 times faster", HIK_PLAY_FAST, 1}, {"4 times faster", HIK_PLAY_FAST, 2},
        {"8 times faster", HIK_PLAY_FAST, 3},  {"16 times faster", HIK_PLAY_FAST, 4},
    };
    for (const Step &step : steps) {
        if (operation != step.operation)
            continue;
        *code = step.code;
        *repetitions = step.repetitions;
        if ((step.code == HIK_PLAY_SLOW && hikTextHas(last, "slower"))
            || (step.code == HIK_PLAY_FAST && hikTextHas(last, "faster")))
            *repetitions = 1;
        return true;
    }
    return false;
}

hik_remote_playback::hik_remote_playback(hik_connection *connection, int32_t loginId)
    : hik_base_instance(connection)
    , m_connection(connection)
    , m_loginId(loginId)
{
}

hik_remote_playback::~hik_remote_playback()
{
    stop();
}

void hik_remote_playback::onLibraryException(uint32_t type, int32_t, int32_t handle, void *)
{
    const char *status = type == HIK_PLAYBACK_END         ? "file play end"
                         : type == HIK_EXCEPTION_PLAYBACK ? "preivew closed"
                                                          : nullptr;
    if (!status)
        return;
    const std::lock_guard<std::mutex> guard(watchLock());
    const auto found = watched().find(handle);
    if (found == watched().end() || !found->second->m_statusCallback)
        return;
    qCDebug(lcSdk) << "Hikvision playback ended:" << status;
    found->second->m_statusCallback(sessionreports::statusReport(status).c_str(), found->second->m_user);
}

void hik_remote_playback::watchHandle()
{
    const std::lock_guard<std::mutex> guard(watchLock());
    watched()[m_playbackHandle] = this;
}

void hik_remote_playback::forgetHandle()
{
    const std::lock_guard<std::mutex> guard(watchLock());
    watched().erase(m_playbackHandle);
}

bool hik_remote_playback::restoreSpeedAndSound(const std::string &operation, bool sound)
{
    uint32_t code = 0;
    int repetitions = 0;
    if (operation != "normal" && hikRemoteSpeedStep(operation, std::string(), &code, &repetitions)) {
        for (int i = 0; i < repetitions; ++i) {
            if (!NET_DVR_PlayBackControl_V40(m_playbackHandle, code, nullptr, 0, nullptr, nullptr))
                return false;
        }
    }
    return !sound || open_sound() == 0;
}

int32_t hik_remote_playback::startControl()
{
    if (!NET_DVR_PlayBackControl_V40(m_playbackHandle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr)) {
        stop();
        return -1;
    }
    m_playing = true;
    return 0;
}

int32_t hik_remote_playback::playRange()
{
    HikPlaybackRecord record;
    std::memset(&record, 0, sizeof(record));
    record.size = sizeof(record);
    record.stream.size = sizeof(record.stream);
    record.stream.channel = m_deviceChannel;
    record.start = m_startTime;
    record.stop = m_endTime;
    record.window = m_window;
    record.streamType = m_streamType;
    const int32_t handle = NET_DVR_PlayBackByTime_V40(m_loginId, &record);
    if (handle < 0) {
        stop();
        return -1;
    }
    m_playbackHandle = int32_t(handle);
    watchHandle();
    return startControl();
}

int32_t hik_remote_playback::open(const PlaybackOpenRecord *record)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(record->request, &request))
        return -3;
    int channel = 0;
    wrapperjson::readIntMember(request, "channel", &channel);
    m_deviceChannel = m_connection->session.deviceChannel(channel);
    m_window = record->window;
    m_statusCallback = record->statusCallback;
    m_user = record->user;
    listenForPlaybackEnds();
    std::string name = wrapperjson::stringMember(request, "record name");
    if (!name.empty()) {
        m_byName = true;
        const int32_t handle = NET_DVR_PlayBackByName(m_loginId, &name[0], m_window);
        if (handle < 0)
            return -1;
        m_playbackHandle = int32_t(handle);
        watchHandle();
        return startControl();
    }
    m_byName = false;
    m_streamType = uint8_t(hikStreamType(wrapperjson::stringMember(request, "stream type")));
    if (!hikTimeFromText(wrapperjson::stringMember(request, "begin time"), &m_startTime)
        || !hikTimeFromText(wrapperjson::stringMember(request, "end time"), &m_endTime))
        return -1;
    return playRange();
}

int32_t hik_remote_playback::stop()
{
    m_playing = false;
    int32_t result = -1;
    if (m_playbackHandle >= 0) {
        forgetHandle();
        result = NET_DVR_StopPlayBack(m_playbackHandle) ? 0 : -1;
        m_playbackHandle = -1;
    }
    m_recording = false;
    m_sound = false;
    return result;
}

int32_t hik_remote_playback::reopenRange(const std::string &operation, bool sound)
{
    if (playRange() != 0)
        return -1;
    if (!restoreSpeedAndSound(operation, sound)) {
        stop();
        return -1;
    }
    return 0;
}

// A playback opened by file name has no range to restart: seeking and
// switching the stream answer -1 and leave it playing. The page asks with
// its position request; a bare time text is taken too.
int32_t hik_remote_playback::seek_time(const char *text)
{
    if (!m_playing || m_playbackHandle < 0) {
        stop();
        return -1;
    }
    if (m_byName)
        return -1;
    const std::string operation = m_lastOperation;
    const bool sound = m_sound;
    stop();
    HikTime start{};
    if (!hikTimeFromText(seekTimeText(text), &start))
        return -1;
    m_startTime = start;
    return reopenRange(operation, sound);
}

int32_t hik_remote_playback::set_speed(const char *json)
{
    if (m_playbackHandle < 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string operation = wrapperjson::stringMember(request, "operation type");
    if (operation.empty())
        return 0;
    uint32_t code = 0;
    int repetitions = 0;
    if (!hikRemoteSpeedStep(operation, m_lastOperation, &code, &repetitions))
        return -1;
    qCDebug(lcSdk) << "play_mode:" << code << "lastplay:" << m_lastOperation.c_str() << "times:" << repetitions;
    if ((code == HIK_PLAY_SLOW && hikTextHas(m_lastOperation, "faster"))
        || (code == HIK_PLAY_FAST && hikTextHas(m_lastOperation, "slower"))) {
        NET_DVR_PlayBackControl_V40(m_playbackHandle, HIK_PLAY_NORMAL, nullptr, 0, nullptr, nullptr);
        hikpause::pause(hikpause::Kind::PlayRetry, directionChangePause);
    }
    for (int i = 0; i < repetitions; ++i) {
        if (!NET_DVR_PlayBackControl_V40(m_playbackHandle, code, nullptr, 0, nullptr, nullptr))
            return -1;
    }
    m_lastOperation = operation;
    return 0;
}

int32_t hik_remote_playback::open_sound()
{
    if (!m_playing || m_playbackHandle < 0)
        return -1;
    if (m_sound)
        return 0;
    if (!NET_DVR_PlayBackControl_V40(m_playbackHandle, HIK_PLAY_SOUND_ON, nullptr, 0, nullptr, nullptr))
        return -1;
    m_sound = true;
    return 0;
}

int32_t hik_remote_playback::close_sound()
{
    if (!m_playing || m_playbackHandle < 0)
        return -1;
    if (!m_sound)
        return 0;
    if (!NET_DVR_PlayBackControl_V40(m_playbackHandle, HIK_PLAY_SOUND_OFF, nullptr, 0, nullptr, nullptr))
        return -1;
    m_sound = false;
    return 0;
}

int32_t hik_remote_playback::set_volume(int32_t volume)
{
    if (!m_playing || !m_sound)
        return -1;
    const int64_t clamped = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    const uint32_t value = uint32_t(clamped * 65535 / 100);
    return NET_DVR_PlayBackControl(m_playbackHandle, HIK_PLAY_SET_VOLUME, value, nullptr) ? 0 : -1;
}

int32_t hik_remote_playback::start_stream(const char *json)
{
    if (m_playbackHandle < 0)
        return -1;
    if (m_byName)
        return -1;
    const std::string operation = m_lastOperation;
    const bool sound = m_sound;
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    m_streamType = uint8_t(hikStreamType(wrapperjson::stringMember(request, "stream type")));
    return reopenRange(operation, sound);
}

int32_t hik_remote_playback::start_record(const char *json)
{
    if (m_playbackHandle < 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    m_recordFile = wrapperjson::stringMember(request, "file name");
    if (!NET_DVR_SaveRealData(m_playbackHandle, const_cast<char *>(m_recordFile.c_str())))
        return -1;
    m_recording = true;
    return 0;
}

int32_t hik_remote_playback::stop_record()
{
    return hikStopRecord(m_playbackHandle, m_recording);
}

int32_t hik_remote_playback::capture_picture(const char *json)
{
    if (m_playbackHandle < 0)
        return -1;
    return hikCaptureJpeg(m_playbackHandle, json);
}

int32_t hik_remote_playback::play_time_text(char *buffer, int32_t length)
{
    if (m_playbackHandle < 0 || !buffer || length <= 0)
        return -1;
    HikTime time;
    std::memset(&time, 0, sizeof(time));
    if (!NET_DVR_GetPlayBackOsdTime(m_playbackHandle, &time))
        return -1;
    hikTimeText(time, buffer, length);
    return 0;
}

hik_base_instance *hik_connection::create_remote_playback(const PlaybackOpenRecord *record)
{
    auto *playback = new hik_remote_playback(this, session.loginId());
    return registerStarted(playback, playback->open(record));
}
