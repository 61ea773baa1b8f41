#pragma once

// Download of one record file that a day search found, reported as
// {"percent", "status"} texts from the network library's thread.

#include "sdk/dahua/dh_base_instance.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_api.h"

#include <mutex>

class dh_connection;

class dh_download_record : public dh_base_instance
{
public:
    dh_download_record(dh_connection *owner, int64_t loginHandle);
    ~dh_download_record() override;

    // 0 once the library started the download; -1 refused or no "file
    // name", -3 a request that does not parse.
    int32_t start(const dh_found_file &file, const char *json, WrapperStatusCallback callback, void *user);
    int32_t stop() override;

    // The library's progress (total and downloaded size), on its thread; a
    // transfer that broke off is reported as "net error" and closed.
    void on_progress(uint32_t total, uint32_t done);

private:
    // Guards the callback, the user and the last percent against a stop.
    std::mutex m_lock;
    int64_t m_loginHandle;
    int64_t m_download = 0;
    WrapperStatusCallback m_callback = nullptr;
    void *m_user = nullptr;
    int32_t m_lastPercent = INT32_MAX;
    bool m_failed = false;
};
