#include "sdk/hikvision/hik_download_record.h"

#include "sdk/hikvision/hik_connection.h"
#include "sdk/hikvision/hik_library.h"
#include "sdk/hikvision/hik_remote_playback.h"
#include "sdk/hikvision/hik_search_record.h"
#include "sdk/wrapper_json.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <system_error>

namespace {


std::atomic<int> &pollInterval()
{
    static std::atomic<int> milliseconds{200};
    return milliseconds;
}


} // namespace

void hik_download_record::setPollInterval(int milliseconds)
{
    pollInterval() = milliseconds;
}

hik_download_record::hik_download_record(hik_connection *connection, int32_t loginId)
    : hik_base_instance(connection)
    , m_loginId(loginId)
{
}

hik_download_record::~hik_download_record()
{
    stop();
}

int32_t hik_download_record::start(const HikFoundFile &file, const char *json, WrapperStatusCallback callback,
                                   void *user, bool byTime)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    std::string target = wrapperjson::stringMember(request, "file name");
    m_callback = callback;
    m_user = user;

    int32_t handle = -1;
    if (!byTime) {
        // The device's name: up to its NUL, never past its field.
        const char *field = file.record.fileName;
        std::string name(field, strnlen(field, sizeof(file.record.fileName)));
        handle = NET_DVR_GetFileByName(m_loginId, &name[0], &target[0]);
    } else {
        HikDownloadCondition condition;
        std::memset(&condition, 0, sizeof(condition));
        condition.channel = file.channel;
        if (!hikTimeFromText(wrapperjson::stringMember(request, "begin time"), &condition.start)
            || !hikTimeFromText(wrapperjson::stringMember(request, "end time"), &condition.stop))
            return -1;
        handle = NET_DVR_GetFileByTime_V40(m_loginId, &target[0], &condition);
    }
    if (handle == -1)
        return -1;
    m_downloadHandle = int32_t(handle);
    if (!NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr)) {
        stop();
        return -1;
    }
    {
        const std::lock_guard<std::mutex> guard(m_runLock);
        m_running = true;
    }
    try {
        m_progressThread = std::thread([this] { reportProgress(); });
    } catch (const std::system_error &) {
        stop();
        return -1;
    }
    return 0;
}

void hik_download_record::send(int32_t position, const char *status)
{
    if (!m_callback)
        return;
    Json::Value progress(Json::objectValue);
    progress["percent"] = position;
    progress["status"] = status;
    m_callback(wrapperjson::write(progress).c_str(), m_user);
}

// Reports changes of the position only, at most once per poll interval; a
// failed position (negative or above 100) is a network error and ends it.
void hik_download_record::reportProgress()
{
    // stop() joins this thread, so no text goes out once it returned; the
    // lock is not held while the library or the callback runs.
    int32_t lastSent = -2;
    for (;;) {
        {
            const std::lock_guard<std::mutex> guard(m_runLock);
            if (!m_running)
                break;
        }
        const int32_t position = int32_t(NET_DVR_GetDownloadPos(m_downloadHandle));
        {
            const std::lock_guard<std::mutex> guard(m_runLock);
            if (!m_running)
                break;
        }
        if (position < 0 || position > 100) {
            send(position, "net error");
            break;
        }
        if (position == 100) {
            send(position, "download ok");
            send(position, "download close");
            break;
        }
        if (position != lastSent) {
            send(position, "download percent");
            lastSent = position;
        }
        std::unique_lock<std::mutex> guard(m_runLock);
        m_runChanged.wait_for(guard, std::chrono::milliseconds(pollInterval().load()),
                              [this] { return !m_running; });
    }
    const std::lock_guard<std::mutex> guard(m_runLock);
    m_running = false;
}

int32_t hik_download_record::stop()
{
    {
        const std::lock_guard<std::mutex> guard(m_runLock);
        m_running = false;
    }
    m_runChanged.notify_all();
    if (m_progressThread.joinable())
        m_progressThread.join();
    int32_t result = -1;
    if (m_downloadHandle != -1) {
        result = NET_DVR_StopGetFile(m_downloadHandle) ? 0 : -1;
        m_downloadHandle = -1;
    }
    m_callback = nullptr;
    m_user = nullptr;
    return result;
}

hik_base_instance *hik_connection::create_download(const char *json, WrapperStatusCallback callback, void *user,
                                                   bool byTime)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return nullptr;
    int index = 0;
    if (!wrapperjson::readIntMember(request, "index", &index))
        return nullptr;
    HikFoundFile file;
    bool found = false;
    {
        const std::lock_guard<std::recursive_mutex> guard(lock);
        for (adapter_instance *instance : instances) {
            if (instance->found_file_at(index, &file)) {
                found = true;
                break;
            }
        }
    }
    if (!found)
        return nullptr;
    auto *download = new hik_download_record(this, session.loginId());
    return registerStarted(download, download->start(file, json, callback, user, byTime));
}

hik_base_instance *hik_connection::create_download_by_file(const char *json, WrapperStatusCallback callback,
                                                           void *user)
{
    return create_download(json, callback, user, false);
}

hik_base_instance *hik_connection::create_download_by_time(const char *json, WrapperStatusCallback callback,
                                                           void *user)
{
    return create_download(json, callback, user, true);
}
