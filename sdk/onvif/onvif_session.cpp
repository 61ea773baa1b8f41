#include "sdk/onvif/onvif_session.h"

#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Session -> its library connection handle: exactly the sessions that are
// connected or connecting. Read and changed under onvif_lock only.
std::map<onvif_session *, uint64_t> &onvif_sessions()
{
    // Never destroyed: a library thread may still look at it during exit.
    static auto *sessions = new std::map<onvif_session *, uint64_t>;
    return *sessions;
}

bool isRegistered(onvif_session *session)
{
    return onvif_sessions().count(session) > 0;
}

// Type words the rest of the system reads in place of the library's own:
// a one-channel camera and a camera of several channels.
constexpr uint32_t singleChannelLowType = 0x00010100;
constexpr uint32_t singleChannelHighType = 0x4B480401;
constexpr uint32_t multiChannelLowType = 0x00120105;
constexpr uint32_t multiChannelHighType = 0x4B540305;

// Bytes 120 to 159 of the device information: the user-right words and
// bytes, all rights on the first four channels until the library says more.
constexpr std::size_t rightsBegin = 120;
constexpr std::size_t rightsEnd = 160;
constexpr uint8_t allRightsFirstChannels = 0x0F;

// The library's message texts are JSON of a few channels; anything longer
// is not one of them.
constexpr uint32_t maxMessageText = 1024 * 1024;

struct SessionStatusText
{
    int32_t code;
    const char *text;
};

constexpr SessionStatusText sessionStatusTexts[] = {
    {0, "connecting"},
    {2, "close"},
    {3, "close"},
    {4, "close"},
    {101, "success"},
    {102, "user logined"},
    {103, "user or password error"},
    {104, "user or password error"},
    {106, "user no right"},
    {107, "ip filter"},
    {108, "max user"},
    {110, "user disabled"},
    {111, "force change password"},
    {112, "force close brower"},
    {113, "forbidden ip"},
    {121, "p2p mode"},
    {122, "relay mode"},
};

std::string statusJson(const char *text)
{
    Json::Value status(Json::objectValue);
    status["status"] = text;
    return wrapperjson::write(status);
}

void onvif_status_callback(int32_t code, void *user)
{
    auto *session = static_cast<onvif_session *>(user);
    const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
    if (session && isRegistered(session))
        session->report_status(code);
}

void onvif_message_callback(uint16_t type, const void *bytes, uint32_t length, void *user)
{
    auto *session = static_cast<onvif_session *>(user);
    const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
    if (!session || !isRegistered(session))
        return;
    const auto *data = static_cast<const uint8_t *>(bytes);
    session->report_motion_alarm(type, data, data ? length : 0);
    session->report_channel_status(type, data, data ? length : 0);
}

} // namespace

std::recursive_mutex &onvif_lock()
{
    static auto *lock = new std::recursive_mutex;
    return *lock;
}

onvif_session::onvif_session()
{
    std::memset(&m_deviceInfo, 0, sizeof m_deviceInfo);
}

onvif_session::~onvif_session()
{
    disconnect();
}

std::size_t onvif_session::registeredSessions()
{
    const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
    return onvif_sessions().size();
}

const char *onvif_session::statusText(int32_t code)
{
    for (const SessionStatusText &entry : sessionStatusTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

int32_t onvif_session::connect(const LoginCallRecord &call)
{
    disconnect();
    Json::Value request;
    if (!wrapperjson::parse(call.request, &request))
        return -3;
    const std::string address = wrapperjson::stringMember(request, "ip or id");
    const std::string user = wrapperjson::stringMember(request, "user");
    std::string password = wrapperjson::stringMember(request, "password");

    onvif_connect_info info;
    std::memset(&info, 0, sizeof info);
    info.address = address.c_str();
    info.port = int32_t(wrapperjson::intMember(request, "media port"));
    info.user = user.c_str();
    info.password = password.c_str();
    info.userData = this;
    info.messageEnabled = 1;
    info.messageCallback = onvif_message_callback;
    info.statusEnabled = 1;
    info.statusCallback = onvif_status_callback;

    uint64_t handle = 0;
    {
        // Held across the start: the library logs in on a thread of its own
        // and may report before the start returns; its callbacks wait here
        // until the session is registered with its handle, so that the
        // status of a quick login is not lost and the device information is
        // read with the right handle.
        const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
        m_statusCallback = call.statusCallback;
        m_messageCallback = call.messageCallback;
        m_user = call.user;
        std::memset(&m_deviceInfo, 0, sizeof m_deviceInfo);
        // The library copies the texts before it returns.
        handle = KTOnvifConnectionStart(&info);
        m_handle.store(handle);
        onvif_sessions()[this] = handle;
        m_connected = handle != 0;
    }
    std::fill(password.begin(), password.end(), '\0');
    if (handle == 0)
        qCDebug(lcSdk) << "onvif connection refused by the library";
    return handle != 0 ? 0 : -1;
}

int32_t onvif_session::disconnect()
{
    uint64_t handle = 0;
    {
        const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
        onvif_sessions().erase(this);
        m_connected = false;
        handle = m_handle.exchange(0);
        m_statusCallback = nullptr;
        m_user = nullptr;
    }
    // Outside the lock: the stop waits for the library's callbacks, which
    // take the lock. A callback arriving meanwhile finds the session gone.
    if (handle != 0)
        KTOnvifConnectionStop(&handle);
    return 0;
}

int32_t onvif_session::channelCount() const
{
    const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
    return m_deviceInfo.channelNum;
}

int32_t onvif_session::deviceKind() const
{
    const std::lock_guard<std::recursive_mutex> guard(onvif_lock());
    return int32_t((m_deviceInfo.highType >> 8) & 0xF);
}

uint64_t onvif_type_word(int32_t channels)
{
    const bool singleChannel = channels == 1;
    const uint64_t high = singleChannel ? singleChannelHighType : multiChannelHighType;
    return (high << 32) | (singleChannel ? singleChannelLowType : multiChannelLowType);
}

void onvif_session::refresh_device_info()
{
    auto *bytes = reinterpret_cast<uint8_t *>(&m_deviceInfo);
    std::memset(bytes, 0, rightsBegin);
    std::memset(bytes + rightsBegin, allRightsFirstChannels, rightsEnd - rightsBegin);
    std::memset(bytes + rightsEnd, 0, sizeof m_deviceInfo - rightsEnd);
    // The library answers from its cache; it never asks the camera here.
    if (!KTOnvifGetDevInfo(m_handle.load(), &m_deviceInfo, int32_t(sizeof m_deviceInfo)))
        return;
    const uint64_t type = onvif_type_word(m_deviceInfo.channelNum);
    m_deviceInfo.lowType = uint32_t(type);
    m_deviceInfo.highType = uint32_t(type >> 32);
}

void onvif_session::report_status(int32_t code)
{
    if (!m_connected || !m_statusCallback)
        return;
    const char *text = statusText(code);
    if (!text)
        return;
    if (code == KTONVIF_STATUS_LOGGED_IN)
        refresh_device_info();
    m_statusCallback(statusJson(text).c_str(), m_user);
    if (code != KTONVIF_STATUS_LOGGED_IN || !m_messageCallback)
        return;
    Json::Value channels(Json::arrayValue);
    for (int channel = 0; channel < m_deviceInfo.channelNum; ++channel) {
        Json::Value entry(Json::objectValue);
        entry["online"] = true;
        channels.append(entry);
    }
    if (!channels.empty())
        m_messageCallback("KTSDKChannelStatus", wrapperjson::write(channels).c_str(), m_user);
}

void onvif_session::report_motion_alarm(uint16_t type, const uint8_t *bytes, uint32_t length)
{
    if (type != KTONVIF_MSG_MOTION || !m_connected || !m_messageCallback)
        return;
    onvif_motion_alarm alarm;
    std::memset(&alarm, 0, sizeof alarm);
    if (bytes)
        std::memcpy(&alarm, bytes, std::min<std::size_t>(length, sizeof alarm));
    char time[32];
    std::snprintf(time, sizeof time, "%02d-%02d-%04d %02d:%02d:%02d", alarm.month, alarm.day, alarm.year, alarm.hour,
                  alarm.minute, alarm.second);
    Json::Value entry(Json::objectValue);
    entry["Channel"] = 0;
    entry["Status"] = alarm.status;
    entry["AlarmTime"] = time;
    Json::Value alarms(Json::arrayValue);
    alarms.append(entry);
    m_messageCallback("MsgMotionAlarm", wrapperjson::write(alarms).c_str(), m_user);
    qCDebug(lcSdk) << "onvif alarm:" << type << "time:" << time;
}

void onvif_session::report_channel_status(uint16_t type, const uint8_t *bytes, uint32_t length)
{
    refresh_device_info();
    if (type != KTONVIF_MSG_CHANNEL_STATUS || !bytes || length == 0 || length > maxMessageText)
        return;
    Json::Value message;
    if (!wrapperjson::parse(std::string(reinterpret_cast<const char *>(bytes), length), &message))
        return;
    const Json::Value &data = wrapperjson::member(message, "data");
    Json::Value channels(Json::arrayValue);
    for (Json::ArrayIndex channel = 0; channel < m_deviceInfo.channelNum; ++channel) {
        const bool online = data.isArray() && channel < data.size()
                            && wrapperjson::intMember(data[channel], "ChnStatus") == 2;
        Json::Value entry(Json::objectValue);
        entry["online"] = online ? 1 : 0;
        channels.append(entry);
    }
    if (!channels.empty() && m_connected && m_messageCallback)
        m_messageCallback("KTSDKChannelStatusEx", wrapperjson::write(channels).c_str(), m_user);
}
