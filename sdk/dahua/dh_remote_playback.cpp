#include "sdk/dahua/dh_remote_playback.h"

#include "sdk/dahua/dh_connection.h"
#include "sdk/date_time_text.h"
#include "sdk/sdklogging.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet_records.h>

#include <cstdio>
#include <cstring>

namespace {

// A date and time text into the library's time record; false when it is malformed.
bool parseTime(const std::string &text, dh_time *out)
{
    TimeRecord parsed{};
    if (text.empty() || parseDateTimeText(text.c_str(), &parsed) != 0)
        return false;
    *out = dh_time{parsed.Year, parsed.Month, parsed.Day, parsed.Hour, parsed.Minute, parsed.Second};
    return true;
}

} // namespace

dh_remote_playback::dh_remote_playback(dh_connection *owner, int64_t loginHandle)
    : dh_base_instance(owner)
    , m_loginHandle(loginHandle)
{
}

dh_remote_playback::~dh_remote_playback()
{
    stop();
}

int32_t dh_remote_playback::start(const PlaybackOpenRecord &record, const dh_found_file &file)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(record.request, &request))
        return -3;
    int channel = 0;
    wrapperjson::readIntMember(request, "channel", &channel);
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_channel = channel;
        m_statusCallback = record.statusCallback;
        m_user = record.user;
    }
    m_window = record.window;
    if (!wrapperjson::stringMember(request, "record name").empty()) {
        // Seeks count from the file's own begin.
        std::memcpy(&m_beginTime, file.file + dh_found_file::BeginOffset, sizeof m_beginTime);
        m_playback = dhlib::playFile(m_loginHandle, file, m_window, this);
    } else {
        dh_time end{};
        if (!parseTime(wrapperjson::stringMember(request, "begin time"), &m_beginTime)
            || !parseTime(wrapperjson::stringMember(request, "end time"), &end))
            return -1;
        m_playback = dhlib::playTimeSpan(m_loginHandle, m_channel, m_beginTime, end, m_window, this);
    }
    if (m_playback == 0)
        return -1;
    m_started = true;
    return 0;
}

void dh_remote_playback::on_position(int32_t total, int32_t position)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (total == m_lastTotal && position == m_lastPosition)
        return;
    m_lastTotal = total;
    m_lastPosition = position;
    qCDebug(lcSdk) << "Dahua playback position" << total << ":" << position;
    if (position == -1 && m_statusCallback)
        m_statusCallback(sessionreports::statusReport("file play end").c_str(), m_user);
}

int32_t dh_remote_playback::stop()
{
    m_started = false;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_statusCallback = nullptr;
    }
    if (m_playback == 0)
        return -1;
    if (!dhlib::stopPlayback(m_playback))
        return -1;
    m_playback = 0;
    return 0;
}

int32_t dh_remote_playback::seek_time(const char *text)
{
    if (!m_started || m_loginHandle == 0 || m_playback == 0)
        return -1;
    dh_time at{};
    parseTime(text ? text : "", &at);
    const int32_t offset = ((at.hour - m_beginTime.hour) * 60 + at.minute - m_beginTime.minute) * 60 + at.second
                           - m_beginTime.second;
    if (offset < 0)
        return -1;
    return dhlib::seekPlayback(m_playback, uint32_t(offset)) ? 0 : -1;
}

int32_t dh_remote_playback::runSpeed(const std::string &operation)
{
    const dh_speed_operation speed = dhSpeedOperation(operation);
    switch (speed.kind) {
    case dh_speed_operation::Normal:
        return dhlib::normalSpeed(m_playback) ? 0 : -1;
    case dh_speed_operation::Pause:
        return dhlib::pausePlayback(m_playback) ? 0 : -1;
    case dh_speed_operation::SingleFrame:
        return -1;
    case dh_speed_operation::Slower:
    case dh_speed_operation::Faster:
        return dhStepSpeed(
                   speed, [this] { return dhlib::normalSpeed(m_playback); },
                   [this] { return dhlib::fasterPlayback(m_playback); },
                   [this] { return dhlib::slowerPlayback(m_playback); })
            ? 0
            : -1;
    case dh_speed_operation::Unknown:
        break;
    }
    return -19;
}

int32_t dh_remote_playback::set_speed(const char *json)
{
    if (m_playback == 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string operation = wrapperjson::stringMember(request, "operation type");
    if (operation == m_speedOperation)
        return 0;
    m_speedOperation = operation;
    return runSpeed(operation);
}

int32_t dh_remote_playback::open_sound()
{
    return switchSound(true, m_playback != 0, [this] { return dhlib::openSound(m_playback); });
}

int32_t dh_remote_playback::close_sound()
{
    return switchSound(false, m_playback != 0, [this] { return dhlib::closeSound(); });
}

int32_t dh_remote_playback::set_volume(int32_t volume)
{
    if (!m_started || !m_soundOn || m_playback == 0)
        return -1;
    return dhlib::setPlaybackVolume(m_playback, volume) ? 0 : -1;
}

int32_t dh_remote_playback::start_record(const char *json)
{
    if (m_playback == 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string name = wrapperjson::stringMember(request, "file name");
    if (!dhlib::startSaving(m_playback, name.c_str()))
        return -1;
    m_recording = true;
    return 0;
}

int32_t dh_remote_playback::stop_record()
{
    return dhStopRecord(m_playback, m_recording);
}

int32_t dh_remote_playback::capture_picture(const char *json)
{
    return dhCapturePicture(m_playback, json);
}

int32_t dh_remote_playback::play_time_text(char *buffer, int32_t size)
{
    if (m_playback == 0 || !buffer || size <= 0)
        return -1;
    dh_time current{};
    if (!dhlib::playbackTime(m_playback, &current))
        return -1;
    // Written within the caller's buffer; a text that does not fit is no answer.
    const int written = std::snprintf(buffer, size_t(size), "%04d-%02d-%02d %02d:%02d:%02d", current.year,
                                      current.month, current.day, current.hour, current.minute, current.second);
    if (written < 0 || written >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return 0;
}

int32_t dh_remote_playback::play_time_value()
{
    if (m_playback == 0 || !m_recording)
        return 0;
    dh_time current{};
    if (!dhlib::playbackTime(m_playback, &current))
        return 0;
    return int32_t(utcSecondsFromCivil(current.year, current.month, current.day, current.hour, current.minute,
                                       current.second));
}
