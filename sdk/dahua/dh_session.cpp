#include "sdk/dahua/dh_session.h"

#include "sdk/sdklogging.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <chrono>
#include <cstring>
#include <system_error>

namespace {

std::map<int64_t, dh_session *> &registryMap()
{
    static std::map<int64_t, dh_session *> map;
    return map;
}

int32_t readInt32(const uint8_t *record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

enum : int {
    AlarmInputsOffset = 48,
    AlarmOutputsOffset = 52,
    TypeCodeOffset = 60,
    ChannelsOffset = 64
};

} // namespace

std::recursive_mutex &dh_login_registry::lock()
{
    static std::recursive_mutex mutex;
    return mutex;
}

dh_session *dh_login_registry::find(int64_t loginHandle)
{
    const auto found = registryMap().find(loginHandle);
    return found == registryMap().end() ? nullptr : found->second;
}

void dh_login_registry::insert(int64_t loginHandle, dh_session *session)
{
    registryMap().emplace(loginHandle, session);
}

void dh_login_registry::remove(int64_t loginHandle, const dh_session *session)
{
    const auto found = registryMap().find(loginHandle);
    if (found != registryMap().end() && found->second == session)
        registryMap().erase(found);
}

size_t dh_login_registry::size()
{
    const std::lock_guard<std::recursive_mutex> guard(lock());
    return registryMap().size();
}

dh_session::dh_session() = default;

dh_session::~dh_session()
{
    logout();
}

int32_t dh_session::login(const LoginCallRecord &call)
{
    logout();
    Json::Value request;
    if (!wrapperjson::parse(call.request, &request))
        return -3;
    {
        const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
        m_statusCallback = call.statusCallback;
        m_alarmCallback = call.messageCallback;
        m_user = call.user;
        m_active = true;
    }
    m_address = wrapperjson::stringMember(request, "ip or id");
    m_port = uint16_t(wrapperjson::intMember(request, "media port"));
    m_userName = wrapperjson::stringMember(request, "user");
    m_password = wrapperjson::stringMember(request, "password");
    {
        const std::lock_guard<std::mutex> state(m_loginStateLock);
        m_loginCancelled = false;
        m_loginRunning.store(true);
    }
    try {
        m_loginThread = std::thread([this] { login_thread(); });
    } catch (const std::system_error &) {
        m_loginRunning.store(false);
        qCWarning(lcSdk) << "Dahua login thread could not start";
    }
    return 0;
}

void dh_session::login_thread()
{
    std::memset(m_loginInfo, 0, sizeof m_loginInfo);
    int32_t error = 0;
    bool cancelled = false;
    {
        const std::lock_guard<std::mutex> state(m_loginStateLock);
        cancelled = m_loginCancelled;
    }
    const int64_t handle = cancelled ? 0
                                     : dhlib::login(m_address.c_str(), m_port, m_userName.c_str(),
                                                    m_password.c_str(), m_loginInfo, &error);
    {
        const std::lock_guard<std::mutex> state(m_loginStateLock);
        m_loginRunning.store(false);
    }
    m_loginDone.notify_all();
    bool loggedIn = false;
    {
        const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
        // Kept even when a logout came first: that logout closes it after
        // waiting for this thread.
        m_loginHandle.store(handle);
        if (!m_active) {
            qCDebug(lcSdk) << "Dahua login result after logout, handle" << handle;
            return;
        }
        if (handle != 0) {
            std::memcpy(m_deviceInfo, m_loginInfo, sizeof m_deviceInfo);
            dh_login_registry::insert(handle, this);
            report_status(0);
            loggedIn = true;
        } else {
            qCDebug(lcSdk) << "Dahua login failed, code" << error;
            report_status(error);
        }
    }
    if (loggedIn) {
        dhlib::startAlarmMessages(handle);
        report_channel_online();
    }
}

int32_t dh_session::logout()
{
    {
        const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
        dh_login_registry::remove(m_loginHandle.load(), this);
        m_active = false;
        m_statusCallback = nullptr;
        m_user = nullptr;
        m_alarmCallback = nullptr;
    }
    if (m_loginThread.joinable()) {
        // A login still inside the library is ended there, not waited for. One
        // about to enter it does not; one that has just entered may not be
        // known to the library yet: the cancel is repeated until it is back.
        std::unique_lock<std::mutex> state(m_loginStateLock);
        m_loginCancelled = true;
        while (m_loginRunning.load()) {
            state.unlock();
            dhlib::cancelLogin(m_loginInfo);
            state.lock();
            m_loginDone.wait_for(state, std::chrono::milliseconds(50), [this] { return !m_loginRunning.load(); });
        }
        state.unlock();
        m_loginThread.join();
    }
    int32_t result = -1;
    const int64_t handle = m_loginHandle.load();
    if (handle != 0) {
        // The login is closed even when its alarm messages were never started
        // or do not stop: a handle left open would stay logged in on the device.
        const bool stopped = dhlib::stopAlarmMessages(handle);
        if (dhlib::logout(handle)) {
            m_loginHandle.store(0);
            if (stopped)
                result = 0;
        }
    }
    const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
    std::memset(m_alarmTable, 0, sizeof m_alarmTable);
    return result;
}

int32_t dh_session::deviceInfoField(int offset) const
{
    const std::lock_guard<std::recursive_mutex> guard(dh_login_registry::lock());
    return readInt32(m_deviceInfo, offset);
}

int32_t dh_session::channelCount() const
{
    return deviceInfoField(ChannelsOffset);
}

int32_t dh_session::deviceKind() const
{
    switch (deviceInfoField(TypeCodeOffset)) {
    case 20: return 4;
    case 28: return 6;
    case 46: return 3;
    default: return 0;
    }
}

std::string dh_session::device_info_json() const
{
    const char *type = "DVR";
    switch (deviceInfoField(TypeCodeOffset)) {
    case 46: type = "NVR"; break;
    case 20: type = "IPC"; break;
    case 28: type = "HYDVR"; break;
    default: break;
    }
    Json::Value object(Json::objectValue);
    object["AlarmInNum"] = deviceInfoField(AlarmInputsOffset);
    object["AlarmOutNum"] = deviceInfoField(AlarmOutputsOffset);
    object["ChannelNum"] = channelCount();
    object["device type"] = type;
    return wrapperjson::write(object);
}

const char *dh_session::statusText(int32_t code)
{
    switch (code) {
    case 0: return "success";
    case 1:
    case 2: return "user or password error";
    case 3: return "connect fail";
    case 6: return "user disabled";
    case 10: return "max user";
    case 13: return "user no right";
    default: return "unknown error";
    }
}

void dh_session::report_status(int32_t code)
{
    if (!m_statusCallback || !m_active)
        return;
    const std::string text = sessionreports::statusReport(statusText(code));
    m_statusCallback(text.c_str(), m_user);
}
