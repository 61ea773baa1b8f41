#include "sdk/maker/wrapper_connection.h"

#include "sdk/maker/async_param_json.h"

#include "sdk/maker/base_instance.h"
#include "sdk/maker/device_info_json.h"
#include "sdk/maker/device_messages.h"
#include "sdk/maker/param_registry.h"
#include "sdk/maker/remote_test.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/maker/wrapper_notify.h"
#include "sdk/record_text.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <QJsonDocument>

#include <cstring>

namespace {

// JSON messages of the device-message handling: the device summary and the
// channel parameters an HTTP login brings.
constexpr uint16_t kDeviceSummaryMessage = 65500;
constexpr uint16_t kChannelParamMessage = 65501;

wrapper_connection *connectionOfUser(void *user)
{
    return static_cast<wrapper_connection *>(user);
}

void onStatusTexts(int32_t status, const char *deviceInfoText, const char *channelInfoText, void *user)
{
    if (wrapper_connection *connection = connectionOfUser(user))
        connection->onConnectionStatus(status, deviceInfoText, channelInfoText, nullptr);
}

void onStatusRecord(int32_t status, const ConnectionStatusRecord *record, void *user)
{
    if (wrapper_connection *connection = connectionOfUser(user))
        connection->onConnectionStatus(status, nullptr, nullptr, record);
}

void onConnectionAlarmMessage(uint16_t code, const uint8_t *data, uint32_t length, void *user)
{
    if (wrapper_connection *connection = connectionOfUser(user))
        connection->onAlarmMessage(code, data, length);
}

Json::Value httpLoginInfo(const HttpDeviceInfoRecord &http)
{
    Json::Value info(Json::objectValue);
    info["real_ip_or_id"] = recordText(http.RealIpOrId);
    info["ip"] = recordText(http.Ip);
    info["port"] = http.Port;
    info["token"] = recordText(http.Token);
    info["cookie"] = recordText(http.Cookie);
    info["is_https"] = int(http.IsHttps);
    info["password_enc"] = int(http.PasswordEnc);
    const std::string userName = recordText(http.UserName);
    if (!userName.empty())
        info["username"] = userName;
    info["support_recover_password"] = int(http.SupportRecoverPassword);
    info["use_recover_password"] = int(http.UseRecoverPassword);
    return info;
}

QJsonObject parsedReport(const std::string &text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

} // namespace

const char *connectionStatusText(int32_t status)
{
    switch (status) {
    case 0: return "connecting";
    case 2: case 3: case 4: return "close";
    case 101: return "success";
    case 102: return "user logined";
    case 103: case 104: return "user or password error";
    case 106: return "user no right";
    case 107: return "ip filter";
    case 108: return "max user";
    case 110: return "user disabled";
    case 111: return "force change password";
    case 112: return "force close brower";
    case 113: return "forbidden ip";
    case 151: case 152: return "success";
    case 153: return "login_failed_or_block";
    case 154: return "first_login_flag";
    case 155: return "illegal_param";
    default: return "";
    }
}

uint32_t p2pTypeCode(const std::string &text)
{
    static const struct { const char *text; uint32_t code; } codes[] = {
        {"ip", 0}, {"id", 1}, {"tutk", 2}, {"brand001", 4}, {"vv", 5}, {"ktvv", 7},
        {"shangyun v2", 9}, {"brand081", 10}, {"brand003 ur", 11}, {"brand148", 12},
        {"brand011", 21}, {"ddns", 23}, {"kt", 24},
    };
    for (const auto &entry : codes) {
        if (text == entry.text)
            return entry.code;
    }
    return 0;
}

uint8_t oemTypeCode(const std::string &text)
{
    static const char *const names[] = {"default", "brand901", "brand232", "brand080", "brand124",
                                        "brand072", "brand127", "brand902", "brand242"};
    for (uint8_t code = 0; code < sizeof names / sizeof names[0]; ++code) {
        if (text == names[code])
            return code;
    }
    return 0;
}

int32_t deviceClassOf(const DeviceInfoRecord &info)
{
    return int32_t((info.DevType >> 40) & 0xF);
}

wrapper_connection::wrapper_connection()
{
    std::memset(&deviceInfo, 0, sizeof deviceInfo);
    std::memset(&httpDeviceInfo, 0, sizeof httpDeviceInfo);
    allStatusRecord.fill(0);
    customReportRecord.fill(0);
    for (auto &channel : channelAbilities)
        channel.fill(0);
    deviceAbilities.fill(0);
    remoteTest.reset(new CParamRemoteTest(this));
}

wrapper_connection::~wrapper_connection()
{
    ParamRegistry::connectionDestroyed(this);
}

void wrapper_connection::clearLoginTables()
{
    channelStatus.clearOnlineTables();
    channelStatus.clearAlarmTable();
    for (auto &channel : channelAbilities)
        channel.fill(0);
    deviceAbilities.fill(0);
    std::memset(&deviceInfo, 0, sizeof deviceInfo);
    std::memset(&httpDeviceInfo, 0, sizeof httpDeviceInfo);
}

int32_t wrapper_connection::login(const LoginCallRecord &call)
{
    logoutClearInstances();

    int32_t result = -3;
    Json::Value request;
    if (!wrapperjson::parse(call.request, &request)) {
        std::string previousName;
        {
            const std::lock_guard<std::recursive_mutex> guard(stateLock);
            previousName = logName;
        }
        wrapperLogLine("[%s] call <connection login> error:kt_parse_json_error\n", previousName.c_str());
    } else {
        const std::lock_guard<std::recursive_mutex> guard(stateLock);
        disableAutoSendMsg = wrapperjson::boolMember(request, "disable auto send msg");
        statusCallback = call.statusCallback;
        messageCallback = call.messageCallback;
        rawAlarmCallback = call.rawAlarmCallback;
        user = call.user;
        address = wrapperjson::stringMember(request, "ip or id");
        mediaPort = int32_t(wrapperjson::intMember(request, "media port"));
        logName = address;
        clearLoginTables();

        const std::string userName = wrapperjson::stringMember(request, "user");
        password = wrapperjson::stringMember(request, "password");
        const std::string ddnsServer = wrapperjson::stringMember(request, "ddns id server addr");

        ConnectionStartRecord start;
        std::memset(&start, 0, sizeof start);
        start.Address = address.c_str();
        start.MediaPort = mediaPort;
        start.UserName = userName.c_str();
        start.Password = password.c_str();
        start.User = this;
        start.AlarmEnable = 1;
        start.AlarmCallback = onConnectionAlarmMessage;
        start.MessageEnable = 1;
        start.P2PType = p2pTypeCode(wrapperjson::stringMember(request, "p2p type"));
        start.DdnsServerAddr = ddnsServer.empty() ? nullptr : ddnsServer.c_str();
        start.EnableHttpCheck = wrapperjson::boolMember(request, "enable_http_check") ? 1 : 0;
        start.OemType = oemTypeCode(wrapperjson::stringMember(request, "oem type"));
        start.StatusTextsCallback = onStatusTexts;
        start.StatusRecordCallback = onStatusRecord;

        // Held across the start: a status of the new login waits until its
        // handle is known (the library's start never waits for a callback).
        loginHandle = KTNetConnectionStartV1(&start);
        connected = loginHandle != 0;
        wrapperLogLine("[%s] call <connection login> result:%s\n", logName.c_str(),
                       connected ? "success" : "fail");
        result = connected ? 0 : -1;
    }

    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    passwordCopy = password;
    addressCopy = address;
    mediaPortCopy = mediaPort;
    return result;
}

int32_t wrapper_connection::logoutClearInstances()
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    std::string name;
    {
        const std::lock_guard<std::recursive_mutex> state(stateLock);
        name = logName;
    }
    for (base_instance *instance : instances) {
        wrapperLogLine("[%s] call <logout_clear_instance> name:%s\n", name.c_str(),
                       instance->kindName().c_str());
        // synchronised members
        if (instance->syncPlay()) {
            // A playback its group still lists: its record play stops and it
            // leaves the set, as a release does; the group stops and deletes
            // it. It forgets this connection, which may be destroyed first.
            instance->stopPlay();
            instance->clearRunning();
            instance->forgetOwner();
            continue;
        }
        // end of synchronised members
        instance->stop();
        delete instance;
    }
    instances.clear();
    // record file store: indexes found on this login name nothing any more.
    recordFiles.clearAll();

    KTNetHandle handle = 0;
    {
        const std::lock_guard<std::recursive_mutex> state(stateLock);
        addressCopy.clear();
        passwordCopy.clear();
        mediaPortCopy = 0;
        if (!connected && loginHandle == 0)
            return 0;
        // From here on no status report starts, and none is running.
        connected = false;
        handle = loginHandle;
    }
    // Synchronous: once it returns no callback of this login runs. stateLock is
    // not held, so a callback waiting for it can finish.
    if (handle != 0)
        KTNetConnectionStop(&handle);
    // Nothing the parameter pages started on this login completes any more.
    ParamRegistry::loginEnded(this);
    asyncparamjson::loginEnded(this); // asynchronous JSON sets left open
    {
        const std::lock_guard<std::recursive_mutex> state(stateLock);
        loginHandle = 0;
        channelStatusEntries.clear();
        channelStatusEntries.shrink_to_fit();
        channelStatus.changed = 0;
        statusCallback = nullptr;
        messageCallback = nullptr;
        rawAlarmCallback = nullptr;
        user = nullptr;
    }
    wrapperLogLine("[%s] call <connection logout> result:success\n", name.c_str());
    return 0;
}

void wrapper_connection::sendStartupCommand(uint32_t command)
{
    SimpleCommandRecord record;
    std::memset(&record, 0, sizeof record);
    record.FirstWord = 890;
    record.Command = command;
    KTNetSimpleCmd(loginHandle, &record);
}

void wrapper_connection::readHttpDeviceInfo()
{
    // A device that gave no HTTP information has no HTTP interface: the
    // session then reaches it through the SDK alone ("is_https" 2).
    if (KTNetGetHttpDevInfo(loginHandle, &httpDeviceInfo) == 0) {
        std::memset(&httpDeviceInfo, 0, sizeof httpDeviceInfo);
        httpDeviceInfo.IsHttps = 2;
    }
}

void wrapper_connection::readDeviceInfoAfterLogin(bool direct)
{
    clearLoginTables();
    allStatusRecord.fill(0);
    if (KTNetGetDevInfo(loginHandle, &deviceInfo) == 0) {
        std::memset(&deviceInfo, 0, sizeof deviceInfo);
        return;
    }
    channelStatus.clearAlarmTable();
    if (!direct) {
        readHttpDeviceInfo();
        return;
    }
    if (disableAutoSendMsg)
        return;
    const int32_t deviceClass = deviceClassOf(deviceInfo);
    if (deviceClass == 3 || deviceClass == 6) {
        sendStartupCommand(611);
        sendStartupCommand(610);
    } else if (deviceClass == 4) {
        sendStartupCommand(610);
    }
    const bool intelligentAnalysis = (deviceInfo.FlagsE4[2] >> 6) & 1;
    if (intelligentAnalysis) {
        sendStartupCommand(612);
        sendStartupCommand(613);
    }
}

void wrapper_connection::reportChannelsOnline()
{
    const int channels = deviceInfo.ChannelNum;
    Json::Value online(Json::arrayValue);
    for (int channel = 0; channel < channels; ++channel) {
        channelStatus.onlineFlags[std::size_t(channel)] = 1;
        Json::Value entry(Json::objectValue);
        entry["online"] = true;
        online.append(entry);
    }
    if (!online.empty())
        messageCallback("KTSDKChannelStatus", wrapperjson::write(online).c_str(), user);

    Json::Value onlineEx(Json::arrayValue);
    std::string states = "{";
    for (int channel = 0; channel < channels; ++channel) {
        channelStatus.learnOnlineCode(channel, 1);
        Json::Value entry(Json::objectValue);
        entry["online"] = 1;
        onlineEx.append(entry);
        states += '1';
    }
    states += '}';
    wrapperLogLine("[%s] ===channel_status:%s\n", logName.c_str(), states.c_str());
    if (!onlineEx.empty())
        messageCallback("KTSDKChannelStatusEx", wrapperjson::write(onlineEx).c_str(), user);
}

void wrapper_connection::onConnectionStatus(int32_t status, const char *deviceInfoText,
                                            const char *channelInfoText,
                                            const ConnectionStatusRecord *record)
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    if (!connected || !statusCallback)
        return;

    const std::string text = connectionStatusText(status);
    switch (status) {
    case 101:
        loginMode = 3;
        readDeviceInfoAfterLogin(true);
        break;
    case 151:
        loginMode = 2;
        readDeviceInfoAfterLogin(false);
        break;
    case 152:
        loginMode = 1;
        readDeviceInfoAfterLogin(false);
        break;
    case 154:
        readHttpDeviceInfo();
        break;
    case 121:
    case 122:
    case 127:
        connectionModeText = status == 121 ? "p2p mode" : status == 122 ? "relay mode" : "lan mode";
        if (record && (record->Vid || record->Pid || record->Gid)) {
            vid = record->Vid;
            pid = record->Pid;
            gid = record->Gid;
        } else {
            vid = pid = gid = 0;
        }
        return;
    case 156:
    case 157:
        connectionModeText.clear();
        vid = pid = gid = 0;
        break;
    default:
        break;
    }
    if (text.empty())
        return;

    Json::Value report(Json::objectValue);
    report["status"] = text;
    if (status == 151 || status == 152 || status == 154) {
        Json::Value info = httpLoginInfo(httpDeviceInfo);
        if (deviceInfoText)
            info["device_info"] = deviceTextUtf8(deviceInfoText);
        if (channelInfoText)
            info["channel_info"] = deviceTextUtf8(channelInfoText);
        report["info"] = info;
        // The device's own description and channel list feed the channel
        // tables; they are no device messages, so the raw road never sees them.
        if (deviceInfoText && *deviceInfoText)
            handleJsonMessage(*this, kDeviceSummaryMessage, deviceInfoText, uint32_t(std::strlen(deviceInfoText)));
        if (channelInfoText && *channelInfoText)
            handleJsonMessage(*this, kChannelParamMessage, channelInfoText, uint32_t(std::strlen(channelInfoText)));
    }
    const std::string reportText = wrapperjson::write(report);
    lastStatusReport = parsedReport(reportText);
    statusCallback(reportText.c_str(), user);

    if (text == "success" && !connectionModeText.empty()) {
        Json::Value mode(Json::objectValue);
        mode["status"] = connectionModeText;
        if (vid || pid || gid) {
            mode["vid"] = vid;
            mode["pid"] = pid;
            mode["gid"] = gid;
        }
        statusCallback(wrapperjson::write(mode).c_str(), user);
    }

    const int32_t deviceClass = deviceClassOf(deviceInfo);
    if (messageCallback && status == 101 && deviceClass != 3 && deviceClass != 6)
        reportChannelsOnline();
}

void wrapper_connection::onAlarmMessage(uint16_t code, const uint8_t *data, uint32_t length)
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    if (!connected)
        return;
    if (messageCallback)
        handleDeviceMessage(*this, code, data, length);
    // Translated first, then the untouched message on the raw road.
    if (connected && rawAlarmCallback)
        rawAlarmCallback(code, data, length, user);
}

void wrapper_connection::snapshot(DeviceInfoRecord *info, QJsonObject *lastStatus)
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    if (info)
        *info = deviceInfo;
    if (lastStatus)
        *lastStatus = lastStatusReport;
}

KTNetHandle wrapper_connection::currentHandle()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return loginHandle;
}

bool wrapper_connection::isConnected()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return connected;
}

KTNetHandle wrapper_connection::paramLoginHandle()
{
    return currentHandle();
}

uint64_t wrapper_connection::dev_type()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return deviceInfo.DevType;
}

uint8_t wrapper_connection::AlarmOutNum()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return deviceInfo.AlarmOutNum;
}

uint32_t wrapper_connection::PageControl()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return deviceInfo.PageControl;
}

uint8_t wrapper_connection::VideoFormat()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return deviceInfo.VideoFormat;
}

uint8_t wrapper_connection::UiType()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return deviceInfo.UiType;
}

uint8_t wrapper_connection::AnalogChNum()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return deviceInfo.AnalogChNum;
}

uint32_t wrapper_connection::UserKey()
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return deviceInfo.UserKey;
}

bool wrapper_connection::matchesLoginPassword(const std::string &text)
{
    const std::lock_guard<std::recursive_mutex> guard(stateLock);
    return currentHandle() != 0 && std::string(text.c_str()) == passwordCopy;
}

void wrapper_connection::notifyJson(int32_t code, int32_t kind, const Json::Value &value)
{
    wrapperNotifyJson(this, code, kind, value);
}
