#pragma once

#include "statuslog.h"

#include <ktnet/ktnet.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

// Collects the statuses a login reports on the library's threads, for a test
// to wait on.
class StatusRecorder : public StatusLog
{
public:
    StatusRecorder() = default;
    StatusRecorder(const StatusRecorder &) = delete;
    StatusRecorder &operator=(const StatusRecorder &) = delete;
    // A login given with endsWithRecorder stops when the recorder goes: it
    // never reports into a recorder that is gone (a test's local one, when
    // the test ends before its cleanup stops the logins).
    ~StatusRecorder()
    {
        if (m_login != 0)
            KTNetConnectionStop(&m_login);
    }
    void endsWithRecorder(KTNetHandle login) { m_login = login; }

    // A status with the texts it came with ("null" when a text was null).
    struct Report
    {
        int status = 0;
        std::string deviceInfo;
        std::string channelInfo;
    };

    static void onStatusTexts(int32_t status, const char *deviceInfo, const char *channelInfo, void *user)
    {
        static_cast<StatusRecorder *>(user)->add(status, deviceInfo, channelInfo);
    }

    void add(int status, const char *deviceInfo = nullptr, const char *channelInfo = nullptr)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
        m_reports.push_back(Report{status, deviceInfo ? deviceInfo : "null", channelInfo ? channelInfo : "null"});
        m_changed.notify_all();
    }

    std::vector<Report> reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

    // Waits for the first status that is neither "connecting" nor a close.
    int waitForOutcome(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        int outcome = -1;
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (int status : m_statuses) {
                if (status >= 100) {
                    outcome = status;
                    return true;
                }
            }
            return false;
        });
        return outcome;
    }

    int count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_statuses.size());
    }

private:
    std::vector<Report> m_reports;
    KTNetHandle m_login = 0;
};

// A zero-filled login record for a device on 127.0.0.1.
inline ConnectionStartRecord loginRecord(int port, const char *user, const char *password, StatusRecorder *recorder)
{
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = port;
    start.UserName = user;
    start.Password = password;
    start.User = recorder;
    start.AlarmEnable = 1;
    start.MessageEnable = 1;
    start.StatusTextsCallback = &StatusRecorder::onStatusTexts;
    return start;
}

// Logs in with loginRecord and waits up to timeoutMs for the outcome: the
// login's handle, or 0 unless the device let the user in (the login is then
// stopped: nobody would stop it, and it reports into statuses).
inline KTNetHandle startLoginAndWait(int port, const char *user, const char *password, StatusRecorder &statuses,
                                     int timeoutMs)
{
    const ConnectionStartRecord start = loginRecord(port, user, password, &statuses);
    KTNetHandle handle = KTNetConnectionStartV1(&start);
    if (handle && statuses.waitForOutcome(timeoutMs) != KTNET_STATUS_LOGIN_OK) {
        KTNetConnectionStop(&handle);
        return 0;
    }
    return handle;
}
