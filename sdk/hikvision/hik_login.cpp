#include "sdk/hikvision/hik_login.h"

#include "sdk/hikvision/hik_library.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hik_login_registry {

std::recursive_mutex &lock()
{
    // Never destroyed: library callbacks may still look sessions up while
    // the program exits.
    static auto *registryLock = new std::recursive_mutex;
    return *registryLock;
}

std::map<hik_session *, int32_t> &entries()
{
    static auto *registry = new std::map<hik_session *, int32_t>;
    return *registry;
}

} // namespace hik_login_registry

namespace {

// Starts the network library when the program loads and cleans it up at exit.
struct HikLibraryStart
{
    HikLibraryStart()
    {
        NET_DVR_Init();
        qCDebug(lcSdk) << "hik play version:" << unsigned(PlayM4_GetSdkVersion());
        qCDebug(lcSdk) << "hik net version:" << unsigned(NET_DVR_GetSDKVersion());
        std::atexit([] { NET_DVR_Cleanup(); });
    }
};
const HikLibraryStart hikLibraryStart;

void loginResultCallback(int32_t loginId, uint32_t result, HikDeviceInfo * deviceInfo, void *user)
{
    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    auto *session = static_cast<hik_session *>(user);
    if (hik_login_registry::entries().count(session) == 0)
        return;
    session->on_login_result(int32_t(loginId), uint32_t(result), deviceInfo,
                             deviceInfo ? int32_t(sizeof(*deviceInfo)) : 0);
}

// Copies text into a fixed field, cut to fit with its NUL.
void copyField(char *field, std::size_t width, const std::string &text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

} // namespace

int32_t HikSessionInfo::deviceChannel(int32_t index) const
{
    const int32_t analog = analogCount();
    const int32_t ip = ipCount();
    if (ip != 0 && analog == 0)
        return firstDigital() + index;
    if (ip == 0 && analog != 0)
        return firstAnalog() + index;
    return index < analog ? firstAnalog() + index : firstDigital() + index - analog;
}

int32_t HikSessionInfo::reportChannel(int32_t flagIndex) const
{
    const int32_t analog = analogCount();
    return flagIndex < analog ? flagIndex : analog - firstDigital() + 1 + flagIndex;
}

const char *hikLoginFailureText(uint32_t lastError)
{
    switch (lastError) {
    case 1: return "password error";
    case 2: return "login no right";
    case 5: return "over max user";
    case 6: return "not support login type";
    case 7:
    case 8: return "connect fail";
    case 250: return "need active the device";
    default: return "connect closed";
    }
}

hik_session::hik_session()
{
    const int32_t registered = NET_DVR_SetDVRMessageCallBack_V30(hik_message_callback, this);
    qCDebug(lcSdk) << "regist alaram:" << int(registered);
}

hik_session::~hik_session()
{
    logout();
}

HikSessionInfo hik_session::deviceInfo() const
{
    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    return m_deviceInfo;
}

int32_t hik_session::deviceChannel(int32_t index) const
{
    return deviceInfo().deviceChannel(index);
}

uint8_t hik_session::deviceKind() const
{
    return deviceInfo().kind();
}

void hik_session::unregisterAndClear()
{
    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    hik_login_registry::entries().erase(this);
    m_active = false;
    m_statusCallback = nullptr;
    m_messageCallback = nullptr;
    m_user = nullptr;
}

void hik_session::endLibraryLogin()
{
    // Unregistered by now: no callback of the library reaches these members.
    const int32_t loginId = m_loginId.load();
    if (loginId != 0) {
        if (m_alarmHandle != -1) {
            NET_DVR_CloseAlarmChan_V30(m_alarmHandle);
            m_alarmHandle = -1;
        }
        NET_DVR_Logout(loginId);
        m_loginId = 0;
    } else if (m_pendingLoginId > 0) {
        NET_DVR_Logout(m_pendingLoginId);
    }
    m_pendingLoginId = -1;
}

int32_t hik_session::logout()
{
    unregisterAndClear();
    endLibraryLogin();
    return 0;
}

int32_t hik_session::login(const LoginCallRecord *call)
{
    logout();

    Json::Value request;
    if (!wrapperjson::parse(call->request, &request))
        return -3;
    const std::string address = wrapperjson::stringMember(request, "ip or id");
    const auto port = static_cast<uint16_t>(wrapperjson::intMember(request, "media port"));
    const std::string user = wrapperjson::stringMember(request, "user");
    const std::string password = wrapperjson::stringMember(request, "password");

    HikLoginBlock block;
    std::memset(&block, 0, sizeof(block));
    copyField(block.deviceAddress, sizeof(block.deviceAddress), address);
    block.port = port;
    copyField(block.userName, sizeof(block.userName), user);
    copyField(block.password, sizeof(block.password), password);
    block.resultCallback = loginResultCallback;
    block.resultUser = this;
    block.asynchronous = 1;

    {
        // Registered before the library call: a result that arrives before
        // the call returns still finds its session.
        const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
        m_deviceInfo = HikSessionInfo();
        m_statusCallback = call->statusCallback;
        m_messageCallback = call->messageCallback;
        m_user = call->user;
        m_loginSettled = false;
        hik_login_registry::entries()[this] = -1;
    }
    HikLoginOutput output;
    std::memset(&output, 0, sizeof(output));
    const int32_t pending = NET_DVR_Login_V40(&block, &output);
    std::memset(&block, 0, sizeof(block));
    {
        const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
        // An asynchronous login that has an id already can be ended by it.
        if (!m_loginSettled && pending > 0)
            m_pendingLoginId = pending;
    }
    return 0;
}

void hik_session::on_login_result(int32_t loginId, uint32_t result, const void *deviceInfo, int32_t infoSize)
{
    m_loginSettled = true;
    // A failed login stays with the library until it is logged out: the
    // next logout or login ends it (not from inside its own callback).
    m_pendingLoginId = result == 1 ? -1 : loginId;
    if (result == 1) {
        hik_login_registry::entries()[this] = loginId;
        m_loginId = loginId;
        m_deviceInfo = HikSessionInfo();
        if (deviceInfo && infoSize > 0)
            std::memcpy(m_deviceInfo.bytes.data(), deviceInfo,
                        std::min<std::size_t>(std::size_t(infoSize), m_deviceInfo.bytes.size()));
        m_active = true;
        qCDebug(lcSdk) << "hik dev angnum:" << m_deviceInfo.analogCount() << "dig num:" << m_deviceInfo.ipCount()
                       << "angstart:" << m_deviceInfo.firstAnalog() << "dig start:" << m_deviceInfo.firstDigital();
        if (m_alarmHandle == -1) {
            HikAlarmSetup setup;
            std::memset(&setup, 0, sizeof(setup));
            setup.size = sizeof(setup);
            m_alarmHandle = NET_DVR_SetupAlarmChan_V41(loginId, &setup);
            if (m_alarmHandle < 0)
                qCWarning(lcSdk, "NET_DVR_SetupAlarmChan_V41 error, %d", int(NET_DVR_GetLastError()));
        }
        qCDebug(lcSdk) << "set alaram :set_login_rsp";
        sendStatus("success");
        return;
    }
    sendStatus(hikLoginFailureText(uint32_t(NET_DVR_GetLastError())));
}

void hik_session::sendStatus(const char *text)
{
    if (!m_statusCallback)
        return;
    Json::Value status(Json::objectValue);
    status["status"] = text;
    m_statusCallback(wrapperjson::write(status).c_str(), m_user);
}

std::string hik_session::deviceInfoJson()
{
    const std::lock_guard<std::recursive_mutex> guard(hik_login_registry::lock());
    const int32_t analog = m_deviceInfo.analogCount();
    const int32_t total = analog + m_deviceInfo.ipCount();
    Json::Value info(Json::objectValue);
    info["AlarmInNum"] = int(m_deviceInfo.alarmInCount());
    info["AlarmOutNum"] = int(m_deviceInfo.alarmOutCount());
    info["AnalogChNum"] = analog;
    info["AudioNum"] = int(m_deviceInfo.audioCount());
    info["ChannelNum"] = total;
    uint8_t kind = 0;
    if (analog == 0 && total != 0) {
        info["device type"] = "NVR";
        kind = 3;
    } else if (total == 1) {
        info["device type"] = "IPC";
        kind = 4;
    } else if (m_deviceInfo.ipCount() != 0) {
        info["device type"] = "HYDVR";
        kind = 6;
    } else {
        info["device type"] = "DVR";
    }
    m_deviceInfo.bytes[51] = kind;
    return wrapperjson::write(info);
}
