#include "sdk/dahua/dh_download_record.h"

#include "sdk/dahua/dh_connection.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

dh_download_record::dh_download_record(dh_connection *owner, int64_t loginHandle)
    : dh_base_instance(owner)
    , m_loginHandle(loginHandle)
{
}

dh_download_record::~dh_download_record()
{
    stop();
}

int32_t dh_download_record::start(const dh_found_file &file, const char *json, WrapperStatusCallback callback,
                                  void *user)
{
    stop();
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_callback = callback;
        m_user = user;
    }
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const std::string target = wrapperjson::stringMember(request, "file name");
    if (target.empty())
        return -1;
    m_download = dhlib::downloadFile(m_loginHandle, file, target.c_str(), this);
    m_started = true;
    return m_download != 0 ? 0 : -1;
}

void dh_download_record::on_progress(uint32_t total, uint32_t done)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (!m_callback || m_failed)
        return;
    if (done == dhlib::DownloadFailed) {
        // The transfer broke off: a failure, never a finished file.
        m_failed = true;
        const uint32_t percent = m_lastPercent == INT32_MAX ? 0 : uint32_t(m_lastPercent);
        m_callback(sessionreports::downloadReport("net error", percent).c_str(), m_user);
        m_callback(sessionreports::downloadReport("download close", percent).c_str(), m_user);
        return;
    }
    // Nothing known of the total yet: 0 %.
    const uint64_t percent = total == 0 ? 0 : uint64_t(done) * 100u / total;
    if (percent < 100) {
        if (int32_t(percent) == m_lastPercent)
            return;
        m_lastPercent = int32_t(percent);
        m_callback(sessionreports::downloadReport("download percent", uint32_t(percent)).c_str(), m_user);
        return;
    }
    m_callback(sessionreports::downloadReport("download ok", 100).c_str(), m_user);
    m_callback(sessionreports::downloadReport("download close", 100).c_str(), m_user);
}

int32_t dh_download_record::stop()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_started = false;
        m_callback = nullptr;
        m_user = nullptr;
    }
    // Outside the lock: the library's end waits for its progress callback.
    if (m_download != 0) {
        if (!dhlib::stopDownload(m_download))
            return -1;
        m_download = 0;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    m_lastPercent = INT32_MAX;
    m_failed = false;
    return 0;
}
