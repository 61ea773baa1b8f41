#pragma once

// Download of a found record file of a Hikvision device, whole or as a time
// range, into a local file; a thread of its own reports the progress.

#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/wrapper_api.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class hik_connection;
struct HikFoundFile;

class hik_download_record : public hik_base_instance
{
public:
    hik_download_record(hik_connection *connection, int32_t loginId);
    ~hik_download_record() override;

    // 0 once the download and its progress thread run; -1 when either cannot
    // start, -3 for a request that does not parse.
    int32_t start(const HikFoundFile &file, const char *json, WrapperStatusCallback callback, void *user,
                  bool byTime);

    int32_t stop() override;

    // The least time between two polls of the position (200 ms); tests shorten it.
    static void setPollInterval(int milliseconds);

private:
    void reportProgress();
    void send(int32_t position, const char *status);

    int32_t m_loginId;
    int32_t m_downloadHandle = -1;
    WrapperStatusCallback m_callback = nullptr;
    void *m_user = nullptr;
    std::mutex m_runLock;
    std::condition_variable m_runChanged;
    bool m_running = false;
    std::thread m_progressThread;
};
