#include "sdk/hikvision/hik_local_playback.h"

#include "core/utcmicroseconds.h"
#include "sdk/hikvision/hik_api.h"
#include "sdk/hikvision/hik_library.h"
#include "sdk/hikvision/hik_pause.h"
#include "sdk/hikvision/hik_remote_playback.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int seekTries = 21;
constexpr int seekRetryPause = 50;
constexpr int nextFilePause = 200;
constexpr int fileTimePause = 50;

void fileEndHandler(int32_t, void *user)
{
    static_cast<hik_local_playback *>(user)->on_file_end();
}

} // namespace

bool hikLocalSpeedCalls(const std::string &operation, bool oneStep, int *calls)
{
    static const std::pair<const char *, int> counts[] = {
        {"normal", 1},         {"pause", 1},          {"single frame", 1},   {"2 times slower", 1},
        {"4 times slower", 2}, {"8 times slower", 4}, {"16 times slower", 8}, {"2 times faster", 1},
        {"4 times faster", 2}, {"8 times faster", 4}, {"16 times faster", 8},
    };
    for (const auto &count : counts) {
        if (operation == count.first) {
            const bool stepped = hikTextHas(operation, "faster") || hikTextHas(operation, "slower");
            *calls = stepped && oneStep ? 1 : count.second;
            return true;
        }
    }
    return false;
}

hik_local_playback::hik_local_playback()
    : hik_base_instance(nullptr)
{
}

hik_local_playback::~hik_local_playback()
{
    stop();
}

void hik_local_playback::closePort()
{
    if (m_port < 0)
        return;
    PlayM4_Stop(m_port);
    PlayM4_CloseFile(m_port);
    PlayM4_FreePort(m_port);
    m_port = -1;
}

bool hik_local_playback::openAndPlay(const std::string &path)
{
    std::string name = path;
    return PlayM4_OpenFile(m_port, &name[0]) && PlayM4_Play(m_port, m_window);
}

int32_t hik_local_playback::open(const LocalPlaybackRecord *record)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(record->request, &request))
        return -3;
    int32_t port = -1;
    if (!PlayM4_GetPort(&port))
        return -1;
    m_port = int32_t(port);
    m_window = record->window;
    {
        const std::lock_guard<std::mutex> guard(m_stateLock);
        m_user = record->user;
        m_statusCallback = record->statusCallback;
    }
    PlayM4_SetFileEndCallback(m_port, fileEndHandler, this);

    const std::string fileName = wrapperjson::stringMember(request, "file name");
    if (!fileName.empty()) {
        if (openAndPlay(fileName)) {
            m_opened = true;
            return 0;
        }
        stop();
        return -1;
    }
    const Json::Value &list = wrapperjson::member(request, "file list");
    std::vector<FileEntry> files;
    if (list.isArray()) {
        for (const Json::Value &element : list) {
            FileEntry entry;
            entry.path = wrapperjson::stringMember(element, "path");
            entry.begin = uint64_t(wrapperjson::intMember(element, "begin time"));
            entry.end = uint64_t(wrapperjson::intMember(element, "end time"));
            files.push_back(entry);
        }
    }
    {
        const std::lock_guard<std::mutex> guard(m_stateLock);
        m_files.insert(m_files.end(), files.begin(), files.end());
    }
    for (std::size_t i = 0; i < files.size() && !m_opened; ++i) {
        {
            const std::lock_guard<std::mutex> guard(m_stateLock);
            m_current = int32_t(i);
        }
        m_opened = openAndPlay(files[i].path);
    }
    // A list of which no file opens gives no instance.
    if (!m_opened) {
        stop();
        return -1;
    }
    return 0;
}

void hik_local_playback::on_file_end()
{
    const std::lock_guard<std::mutex> guard(m_stateLock);
    if (!m_statusCallback)
        return;
    const bool more = !m_files.empty() && m_current < int32_t(m_files.size()) - 1;
    Json::Value status(Json::objectValue);
    status["status"] = more ? "file play next" : "file play end";
    m_statusCallback(wrapperjson::write(status).c_str(), m_user);
}

int32_t hik_local_playback::stop()
{
    m_opened = false;
    closePort();
    const std::lock_guard<std::mutex> guard(m_stateLock);
    m_current = 0;
    m_statusCallback = nullptr;
    m_user = nullptr;
    return 0;
}

bool hik_local_playback::reopenCurrent()
{
    m_opened = false;
    closePort();
    int32_t port = -1;
    if (!PlayM4_GetPort(&port))
        return false;
    m_port = int32_t(port);
    std::string path;
    {
        const std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_current < 0 || m_current >= int32_t(m_files.size()))
            return false;
        path = m_files[std::size_t(m_current)].path;
    }
    if (!PlayM4_SetFileEndCallback(m_port, fileEndHandler, this))
        return false;
    m_opened = openAndPlay(path);
    return m_opened;
}

void hik_local_playback::reapplyAfterSwitch()
{
    if (!m_lastOperation.empty() && m_lastOperation != "normal")
        speedOperation(m_lastOperation, false);
    if (m_sound)
        PlayM4_PlaySoundShare(m_port);
}

bool hik_local_playback::play_next_file()
{
    {
        const std::lock_guard<std::mutex> guard(m_stateLock);
        ++m_current;
    }
    if (reopenCurrent()) {
        hikpause::pause(hikpause::Kind::PlayRetry, nextFilePause);
        reapplyAfterSwitch();
    }
    return false;
}

int32_t hik_local_playback::seek_time(const char *text)
{
    if (!m_opened || m_port < 0 || !text)
        return -1;
    const std::string seek(text);
    if (seek.find('-') == std::string::npos) {
        const long seconds = std::strtol(text, nullptr, 10);
        if (seconds < 0)
            return -1;
        return PlayM4_SetPlayedTimeEx(m_port, uint32_t(int64_t(seconds) * 1000)) ? 0 : -1;
    }
    const QDateTime time = QDateTime::fromString(QString::fromStdString(seek), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!time.isValid())
        return -1;
    const uint64_t at = dateTimeToUtcMicroseconds(time);
    int32_t target = -1;
    uint64_t begin = 0;
    int32_t current = 0;
    {
        const std::lock_guard<std::mutex> guard(m_stateLock);
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            if (m_files[i].begin <= at && at <= m_files[i].end) {
                target = int32_t(i);
                begin = m_files[i].begin;
                break;
            }
        }
        current = m_current;
    }
    if (target < 0)
        return -1;
    const uint32_t offset = uint32_t((at - begin) / 1000);
    if (target == current)
        return PlayM4_SetPlayedTimeEx(m_port, offset) == 1 ? 0 : -1;
    {
        const std::lock_guard<std::mutex> guard(m_stateLock);
        m_current = target;
    }
    if (!reopenCurrent())
        return -1;
    bool placed = false;
    for (int i = 0; i < seekTries && !placed; ++i) {
        hikpause::pause(hikpause::Kind::PlayRetry, seekRetryPause);
        placed = PlayM4_SetPlayedTimeEx(m_port, offset);
    }
    if (!placed)
        return -1;
    reapplyAfterSwitch();
    return 0;
}

int32_t hik_local_playback::speedOperation(const std::string &operation, bool oneStep)
{
    int calls = 0;
    if (!hikLocalSpeedCalls(operation, oneStep, &calls))
        return -1;
    if (operation == "normal") {
        PlayM4_Play(m_port, m_window);
    } else if (operation == "pause") {
        PlayM4_Pause(m_port, 1);
    } else if (operation == "single frame") {
        PlayM4_OneByOne(m_port);
    } else {
        const bool faster = hikTextHas(operation, "faster");
        for (int i = 0; i < calls; ++i) {
            if (!(faster ? PlayM4_Fast(m_port) : PlayM4_Slow(m_port)))
                return -1;
        }
    }
    m_lastOperation = operation;
    return 0;
}

int32_t hik_local_playback::set_speed(const char *json)
{
    if (!m_opened || m_port < 0)
        return -1;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string operation = wrapperjson::stringMember(request, "operation type");
    if (operation == m_lastOperation)
        return 0;
    const bool turns = (hikTextHas(operation, "faster") && hikTextHas(m_lastOperation, "slower"))
        || (hikTextHas(operation, "slower") && hikTextHas(m_lastOperation, "faster"));
    if (turns) {
        PlayM4_Play(m_port, m_window);
        return speedOperation(operation, false);
    }
    const bool oneStep = (hikTextHas(operation, "faster") && hikTextHas(m_lastOperation, "faster"))
        || (hikTextHas(operation, "slower") && hikTextHas(m_lastOperation, "slower"));
    return speedOperation(operation, oneStep);
}

int32_t hik_local_playback::open_sound()
{
    if (!m_opened || m_port < 0)
        return -1;
    if (m_sound)
        return 0;
    if (!PlayM4_PlaySoundShare(m_port))
        return -1;
    m_sound = true;
    return 0;
}

int32_t hik_local_playback::close_sound()
{
    if (!m_opened || m_port < 0)
        return -1;
    if (!m_sound)
        return 0;
    if (!PlayM4_StopSoundShare(m_port))
        return -1;
    m_sound = false;
    return 0;
}

int32_t hik_local_playback::capture_picture(const char *json)
{
    if (m_port < 0)
        return -1;
    return hikCaptureJpeg(m_port, json);
}

int32_t hik_local_playback::play_time_text(char *buffer, int32_t length)
{
    if (m_port < 0 || !buffer || length <= 0)
        return -1;
    bool list = false;
    {
        const std::lock_guard<std::mutex> guard(m_stateLock);
        list = !m_files.empty();
    }
    if (!list) {
        const uint32_t milliseconds = PlayM4_GetPlayedTimeEx(m_port);
        if (milliseconds == 0)
            return -1;
        std::memset(buffer, 0, std::size_t(length));
        std::snprintf(buffer, std::size_t(length), "%u", unsigned(milliseconds / 1000));
        return 0;
    }
    PlayTime time;
    std::memset(&time, 0, sizeof(time));
    if (!PlayM4_GetSystemTime(m_port, &time))
        return -1;
    hikTimeText(HikTime{time.year, time.month, time.day, time.hour, time.minute, time.second}, buffer, length);
    qCDebug(lcSdk) << "play localtime:" << buffer;
    return 0;
}

extern "C" {

void *hik_local_playback_create(const LocalPlaybackRecord *record)
{
    if (!record)
        return nullptr;
    auto *playback = new hik_local_playback;
    if (playback->open(record) != 0) {
        delete playback;
        return nullptr;
    }
    return static_cast<hik_base_instance *>(playback);
}

bool hikLocalPlayNotify(void *instance)
{
    if (!instance)
        return false;
    return static_cast<hik_base_instance *>(instance)->play_next_file();
}

int32_t hikGetFileTimeRange(const char *path, char *out, int32_t size)
{
    if (!path || !out || size <= 0)
        return -1;
    int32_t port = -1;
    if (!PlayM4_GetPort(&port))
        return -1;
    std::string name(path);
    if (!PlayM4_OpenFile(port, &name[0]) || !PlayM4_Play(port, nullptr)) {
        PlayM4_CloseFile(port);
        PlayM4_FreePort(port);
        return -1;
    }
    hikpause::pause(hikpause::Kind::PlayRetry, fileTimePause);
    const uint32_t fileTime = PlayM4_GetFileTime(port);
    PlayM4_Stop(port);
    PlayM4_CloseFile(port);
    PlayM4_FreePort(port);
    Json::Value range(Json::objectValue);
    range["begin time millisecond"] = 0;
    range["end time millisecond"] = Json::UInt(fileTime);
    const std::string text = wrapperjson::write(range);
    if (text.empty() || text.size() >= std::size_t(size))
        return -1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

} // extern "C"
