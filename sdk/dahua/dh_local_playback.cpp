#include "sdk/dahua/dh_local_playback.h"

#include "core/utcmicroseconds.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/sdklogging.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <QDateTime>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t unsignedMember(const Json::Value &object, const char *key)
{
    const int64_t value = wrapperjson::intMember(object, key);
    return value < 0 ? 0 : uint64_t(value);
}

} // namespace

dh_local_playback::dh_local_playback()
    : dh_base_instance(nullptr)
{
}

dh_local_playback::~dh_local_playback()
{
    stop();
}

bool dh_local_playback::openFile(const std::string &path, void *window)
{
    return dhlib::setFileEndCallback(m_port, this) && dhlib::openFile(m_port, path.c_str())
           && dhlib::play(m_port, window);
}

void dh_local_playback::closePlayer()
{
    dhlib::stop(m_port);
    dhlib::closeFile(m_port);
    dhlib::releasePort(m_port);
    m_port = -1;
}

int32_t dh_local_playback::open(const LocalPlaybackRecord &record)
{
    stop();
    if (!dhlib::freePort(&m_port)) {
        m_port = -1;
        return -1;
    }
    Json::Value request;
    if (!wrapperjson::parse(record.request, &request))
        return -3;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_files.clear();
        m_statusCallback = record.statusCallback;
        m_user = record.user;
    }
    const std::string fileName = wrapperjson::stringMember(request, "file name");
    if (!fileName.empty()) {
        if (!openFile(fileName, record.window))
            return -1;
        m_started = true;
        m_window = record.window;
        return 0;
    }
    const Json::Value &list = wrapperjson::member(request, "file list");
    if (!list.isArray() || list.empty())
        return -1;
    std::vector<file_entry> files;
    for (const Json::Value &entry : list)
        files.push_back(file_entry{unsignedMember(entry, "begin time"), unsignedMember(entry, "end time"),
                                   wrapperjson::stringMember(entry, "path")});
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_files = files;
    }
    for (size_t i = 0; i < files.size() && !m_started; ++i) {
        if (!openFile(files[i].path, record.window))
            continue;
        const std::lock_guard<std::mutex> guard(m_lock);
        m_currentFile = int32_t(i);
        m_currentFileBegin = files[i].begin;
        m_started = true;
        m_window = record.window;
    }
    return m_started ? 0 : -1;
}

bool dh_local_playback::open_file_at()
{
    m_started = false;
    if (m_port != -1) {
        if (m_soundOn)
            dhlib::stopSound(m_port);
        closePlayer();
    }
    if (!dhlib::freePort(&m_port)) {
        m_port = -1;
        return false;
    }
    const int32_t current = m_currentFile;
    if (current < 0 || size_t(current) >= m_files.size())
        return false;
    if (!openFile(m_files[size_t(current)].path, m_window))
        return false;
    m_started = true;
    const std::lock_guard<std::mutex> guard(m_lock);
    m_currentFileBegin = m_files[size_t(current)].begin;
    return true;
}

void dh_local_playback::on_file_end()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (!m_statusCallback)
        return;
    const bool last = m_files.empty() || size_t(m_currentFile) + 1 >= m_files.size();
    qCDebug(lcSdk) << "Dahua local file end:" << m_currentFile;
    m_statusCallback(sessionreports::statusReport(last ? "file play end" : "file play next").c_str(), m_user);
}

bool dh_local_playback::play_next_file()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        ++m_currentFile;
    }
    open_file_at();
    dhpause::wait(200);
    if (m_speedOperation != "normal")
        apply_speed(m_speedOperation);
    if (m_soundOn)
        dhlib::playSound(m_port);
    return false;
}

int32_t dh_local_playback::stop()
{
    m_started = false;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_statusCallback = nullptr;
        m_user = nullptr;
        m_currentFile = 0;
        m_currentFileBegin = 0;
    }
    if (m_port == -1)
        return -1;
    closePlayer();
    return 0;
}

int32_t dh_local_playback::seek_time(const char *text)
{
    if (!m_started || m_port == -1 || !text)
        return -1;
    if (!std::strchr(text, '-')) {
        const long long seconds = std::strtoll(text, nullptr, 10);
        if (seconds < 0 || seconds > INT32_MAX / 1000)
            return -1;
        return dhlib::setPlayedMilliseconds(m_port, uint32_t(seconds * 1000)) != 0 ? 0 : -1;
    }
    const QDateTime at = QDateTime::fromString(QString::fromUtf8(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!at.isValid())
        return -1;
    return seek_absolute(dateTimeToUtcMicroseconds(at)) ? 0 : -1;
}

bool dh_local_playback::seek_absolute(uint64_t microseconds)
{
    size_t target = m_files.size();
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i].begin <= microseconds && microseconds <= m_files[i].end) {
            target = i;
            break;
        }
    }
    if (target == m_files.size())
        return false;
    const uint64_t offset = (microseconds - m_files[target].begin) / 1000;
    if (offset > UINT32_MAX)
        return false;
    if (int32_t(target) == m_currentFile) {
        const int32_t result = dhlib::setPlayedMilliseconds(m_port, uint32_t(offset));
        qCDebug(lcSdk) << "Dahua local seek in the open file:" << result;
        return result == 1;
    }
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_currentFile = int32_t(target);
    }
    if (!open_file_at())
        return false;
    int32_t result = 0;
    for (int attempt = 0; attempt < DhSeekTries && result == 0; ++attempt) {
        dhpause::wait(50);
        result = dhlib::setPlayedMilliseconds(m_port, uint32_t(offset));
    }
    if (result == 0)
        return false;
    qCDebug(lcSdk) << "Dahua local seek into another file:" << result;
    if (m_speedOperation != "normal")
        apply_speed(m_speedOperation);
    if (m_soundOn)
        dhlib::playSound(m_port);
    return true;
}

int32_t dh_local_playback::runSpeed(const std::string &operation)
{
    const dh_speed_operation speed = dhSpeedOperation(operation);
    if (speed.kind == dh_speed_operation::Unknown)
        return -1;
    if (m_speedOperation == "single frame" && !dhlib::play(m_port, m_window))
        return -1;
    switch (speed.kind) {
    case dh_speed_operation::Normal:
        return dhlib::play(m_port, m_window) ? 0 : -1;
    case dh_speed_operation::Pause:
        return dhlib::pause(m_port) ? 0 : -1;
    case dh_speed_operation::SingleFrame:
        return dhlib::oneFrame(m_port) ? 0 : -1;
    case dh_speed_operation::Slower:
    case dh_speed_operation::Faster:
        return dhStepSpeed(
                   speed, [this] { return dhlib::play(m_port, m_window); }, [this] { return dhlib::faster(m_port); },
                   [this] { return dhlib::slower(m_port); })
            ? 0
            : -1;
    case dh_speed_operation::Unknown:
        break;
    }
    return -1;
}

int32_t dh_local_playback::apply_speed(const std::string &operation)
{
    const int32_t result = runSpeed(operation);
    if (result == 0)
        m_speedOperation = operation;
    return result;
}

int32_t dh_local_playback::set_speed(const char *json)
{
    if (!m_started || m_port == -1)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string operation = wrapperjson::stringMember(request, "operation type");
    if (operation == m_speedOperation)
        return 0;
    return apply_speed(operation);
}

int32_t dh_local_playback::open_sound()
{
    return switchSound(true, m_port != -1, [this] { return dhlib::playSound(m_port); });
}

int32_t dh_local_playback::close_sound()
{
    return switchSound(false, m_port != -1, [this] { return dhlib::stopSound(m_port); });
}

int32_t dh_local_playback::set_volume(int32_t volume)
{
    if (!m_started || !m_soundOn || m_port == -1)
        return -1;
    return dhlib::setVolume(m_port, volume) ? 0 : -1;
}

int32_t dh_local_playback::capture_picture(const char *json)
{
    if (m_port == -1)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string name = wrapperjson::stringMember(request, "picture name");
    return dhlib::snapshot(m_port, name.c_str(), dhPictureFormat(name)) ? 0 : -1;
}

int32_t dh_local_playback::play_time_text(char *buffer, int32_t size)
{
    if (m_port == -1 || !buffer || size <= 0)
        return -1;
    const uint32_t played = dhlib::playedMilliseconds(m_port);
    if (played == 0)
        return -1;
    std::memset(buffer, 0, size_t(size));
    if (m_files.empty()) {
        std::snprintf(buffer, size_t(size), "%u", played / 1000);
        return 0;
    }
    const QDateTime at = utcMicrosecondsToDateTime(uint64_t(played) * 1000 + m_currentFileBegin);
    const QByteArray text = at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
    std::snprintf(buffer, size_t(size), "%s", text.constData());
    return 0;
}

int32_t dh_local_playback::play_time_value()
{
    if (m_port == -1)
        return 0;
    return int32_t(dhlib::playedMilliseconds(m_port));
}
