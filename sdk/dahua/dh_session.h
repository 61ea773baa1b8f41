#pragma once

// The login state of one Dahua device: login on a thread of its own, the
// status texts of a login, logout, the device information the login returned
// and the channel alarm table of the device's reports. The network library's
// callbacks find a session through the process-wide login registry only.

#include "sdk/dahua/dh_library.h"
#include "sdk/wrapper_api.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class dh_session;

// Login handle -> session of every logged-in Dahua device, and the lock under
// which the library's callbacks run their reports.
class dh_login_registry
{
public:
    static std::recursive_mutex &lock();
    // With the lock held: the session of a login handle, null when none.
    static dh_session *find(int64_t loginHandle);
    static void insert(int64_t loginHandle, dh_session *session);
    static void remove(int64_t loginHandle, const dh_session *session);
    // Entries of the registry (for tests).
    static size_t size();
};

class dh_session
{
public:
    enum : int { AlarmChannels = 64, AlarmFlags = 11 };
    enum AlarmFlag : int { FlagIo = 2, FlagMotion = 3, FlagVideoLoss = 10 };

    dh_session();
    ~dh_session();

    dh_session(const dh_session &) = delete;
    dh_session &operator=(const dh_session &) = delete;

    // -3 for a request that does not parse (logged out by then), else 0: the
    // result arrives through the status callback.
    int32_t login(const LoginCallRecord &call);
    // 0 once the library logged the device out; -1 without a login or when a
    // library call failed. Waits for the login thread.
    int32_t logout();

    int64_t loginHandle() const { return m_loginHandle.load(); }
    std::string device_info_json() const;
    int32_t channelCount() const;
    int32_t deviceKind() const;

    // Reports, run with the registry lock held (dh_reports.cpp).
    void report_status(int32_t code);
    void on_alarm(int32_t command, const uint8_t *buffer, uint32_t length);
    void report_channel_online();

    static const char *statusText(int32_t code);

private:
    void login_thread();
    int32_t deviceInfoField(int offset) const;
    int32_t alarmChannels() const;
    void reportAlarmTable();
    void sendAlarm(const char *type, const std::string &json);

    std::atomic<int64_t> m_loginHandle{0};
    // The members below up to the alarm table are guarded by the registry lock.
    bool m_active = false;
    void *m_user = nullptr;
    uint8_t m_deviceInfo[dhlib::DeviceInfoSize] = {};
    WrapperStatusCallback m_statusCallback = nullptr;
    WrapperMessageCallback m_alarmCallback = nullptr;
    uint8_t m_alarmTable[AlarmChannels][AlarmFlags] = {};
    // Read by the login thread only while no other caller changes them.
    std::string m_address;
    uint16_t m_port = 0;
    std::string m_userName;
    std::string m_password;
    std::thread m_loginThread;
    std::atomic<bool> m_loginRunning{false};
    // A logout's cancel of the running login: the login thread reads it before
    // it enters the library and reports through m_loginDone when it is back.
    std::mutex m_loginStateLock;
    std::condition_variable m_loginDone;
    bool m_loginCancelled = false; // under m_loginStateLock
    // Filled by the library's login on the login thread; its address names
    // the running login when a logout ends it.
    alignas(4) uint8_t m_loginInfo[dhlib::DeviceInfoSize] = {};
};
