// The flat entry points of the wrapper: initialisation, connections, login,
// device information, simple commands and the device-side snapshot.

#include "sdk/wrapper_api.h"

#include "sdk/maker/device_info_json.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_init.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <algorithm>
#include <cstring>

namespace {

wrapper_connection *handleToObject(void *handle)
{
    return static_cast<wrapper_connection *>(handle);
}

// Copies a text into a fixed field, cut to leave room for the NUL.
template<std::size_t N>
void copyRecordText(char (&field)[N], const std::string &text)
{
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace

int32_t wrapperInitWithFolders(const char *json, const QString &programFolder,
                               const QString &settingsFolder)
{
    Json::Value init;
    if (!wrapperjson::parse(json, &init))
        return -3;

    const std::string p2pDirectory = wrapperjson::stringMember(init, "brand001 p2p directory");
    if (!p2pDirectory.empty())
        KTNetInitBrand001P2PPath(p2pDirectory.c_str());
    if (wrapperjson::hasIntMember(init, "max hardware decode num"))
        KTPlaySetMaxHardwareDecodeNumber(int32_t(wrapperjson::intMember(init, "max hardware decode num")));

    P2PServerRecord servers;
    std::memset(&servers, 0, sizeof servers);
    bool mainServerStored = false;
    const std::string mainAddress = wrapperjson::stringMember(init, "vv main server addr");
    const int64_t mainPort = wrapperjson::intMember(init, "vv main server port");
    if (!mainAddress.empty() && mainPort != 0) {
        copyRecordText(servers.MainServerAddr, mainAddress);
        servers.MainServerPort = uint32_t(mainPort);
        mainServerStored = true;
        const std::string subAddress = wrapperjson::stringMember(init, "vv sub server addr");
        const int64_t subPort = wrapperjson::intMember(init, "vv sub server port");
        if (!subAddress.empty() && subPort != 0) {
            copyRecordText(servers.SubServerAddr, subAddress);
            servers.SubServerPort = uint32_t(subPort);
        }
    }
    const bool brand001 = wrapperjson::stringMember(init, "oem type") == "brand001";
    const bool regionUs = wrapperjson::stringMember(init, "region") == "region_us";
    servers.OemFlag = brand001 ? 9 : 0;
    servers.RegionUs = regionUs ? 1 : 0;
    if (regionUs || mainServerStored || brand001)
        KTNetInitP2PServerInfo(&servers);

    wrapperlog::openFromIni(programFolder, settingsFolder);
    return 0;
}

extern "C" {

int32_t wrapperInit(const char *json)
{
    return wrapperInitWithFolders(json, wrapperlog::programFolder(), wrapperlog::settingsFolder());
}

void *wrapperCreateConnection(void)
{
    return new wrapper_connection;
}

int32_t wrapperDestroyConnection(void *handle)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return 0;
    connection->logoutClearInstances();
    delete connection;
    return 0;
}

int32_t wrapperLogin(const LoginCallRecord *call)
{
    if (!call)
        return -4;
    wrapper_connection *connection = handleToObject(call->connection);
    if (!connection)
        return -4;
    return connection->login(*call);
}

int32_t wrapperLogout(void *handle)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -4;
    return connection->logoutClearInstances();
}

int32_t wrapperResetConnection(void *handle)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -4;
    const KTNetHandle loginHandle = connection->currentHandle();
    if (loginHandle != 0) {
        KTNetResetConnection(loginHandle);
        const std::lock_guard<std::recursive_mutex> guard(connection->stateLock);
        wrapperLogLine("[%s] call <connection reset_connection> result:success\n",
                       connection->logName.c_str());
    }
    return 0;
}

int32_t wrapperGetDeviceInfo(void *handle, char *buffer, int32_t bufferSize)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -4;
    DeviceInfoRecord info;
    QJsonObject lastStatus;
    connection->snapshot(&info, &lastStatus);
    const std::string text = deviceInfoText(info, lastStatus);
    if (text.empty() || !buffer || bufferSize <= 0 || text.size() >= std::size_t(bufferSize))
        return -6;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

int32_t wrapperGetDeviceClass(void *handle)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -1;
    DeviceInfoRecord info;
    connection->snapshot(&info, nullptr);
    return deviceClassOf(info);
}

int32_t wrapperGetAbilityByte(void *handle)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -1;
    DeviceInfoRecord info;
    connection->snapshot(&info, nullptr);
    return info.AnalogChNum;
}

int32_t wrapperGetAbilityByte2(void *handle)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -1;
    DeviceInfoRecord info;
    connection->snapshot(&info, nullptr);
    return info.ChannelNum;
}

int32_t wrapperSimpleCommand(void *handle, const SimpleCommandInput *input)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -4;
    if (!input)
        return 0;
    SimpleCommandRecord record;
    std::memset(&record, 0, sizeof record);
    record.FirstWord = input->firstWord;
    record.Command = input->command;
    record.Param64 = input->param64;
    record.Param = input->param;
    const KTNetHandle loginHandle = connection->currentHandle();
    if (loginHandle != 0)
        KTNetSimpleCmd(loginHandle, &record);
    return 0;
}

int32_t wrapperCaptureFromDevice(void *handle, const char *json)
{
    wrapper_connection *connection = handleToObject(handle);
    if (!connection)
        return -4;
    std::string name;
    {
        const std::lock_guard<std::recursive_mutex> guard(connection->stateLock);
        name = connection->logName;
    }
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <capture_from_device> error:kt_parse_json_error\n", name.c_str());
        return -3;
    }
    const uint32_t channel = uint32_t(wrapperjson::intMember(request, "channel"));
    const KTNetHandle loginHandle = connection->currentHandle();
    if (loginHandle == 0) {
        wrapperLogLine("[%s ch:%d] call <capture_from_device> error:kt_need_login_first\n",
                       name.c_str(), int(channel));
        return -13;
    }
    CaptureRecord capture;
    std::memset(&capture, 0, sizeof capture);
    capture.Channel = channel;
    const std::string path = wrapperjson::stringMember(request, "picture name");
    std::memcpy(capture.FilePath, path.data(), std::min(path.size(), sizeof capture.FilePath));
    capture.FilePath[259] = '\0';
    capture.Mode = 8;
    return KTNetCapture(loginHandle, &capture) == 0 ? -1 : 0;
}

} // extern "C"
