#include "sdk/hikvision/hik_api.h"

#include "sdk/adapter_call_gate.h"
#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/hikvision/hik_connection.h"

#include <cstring>
#include <string>

namespace hikentry {

hik_connection *connectionObject(void *handle)
{
    return static_cast<hik_connection *>(handle);
}

constexpr uint32_t channelOnlineCommand = 611;

} // namespace hikentry

extern "C" {

void *hikCreateConnection(void)
{
    auto *connection = new hik_connection;
    adaptergate::enter(connection);
    return connection;
}

int32_t hikDestroyConnection(void *connection)
{
    hik_connection *object = hikentry::connectionObject(connection);
    if (!object)
        return 0;
    // A PTZ command of the live page's queue may be running on its thread:
    // the logout ends its wait for the device, and the gate waits for it to
    // return before the connection goes.
    object->logout();
    adaptergate::leave(object);
    delete object;
    return 0;
}

int32_t hikLogin(const LoginCallRecord *call)
{
    hik_connection *connection = call ? hikentry::connectionObject(call->connection) : nullptr;
    if (!connection)
        return -4;
    return connection->login(call);
}

int32_t hikLogout(void *connection)
{
    hik_connection *object = hikentry::connectionObject(connection);
    if (!object)
        return -4;
    return object->logout();
}

int32_t hikPtzControl(void *connection, const char *json)
{
    hik_connection *object = hikentry::connectionObject(connection);
    if (!object)
        return -4;
    // Called from the live page's PTZ queue, off the GUI thread.
    return adaptergate::run(object, [object, json] { return object->ptz_control(json); });
}

int32_t hikGetDeviceInfo(void *connection, char *buffer, int32_t size)
{
    hik_connection *object = hikentry::connectionObject(connection);
    if (!object)
        return -4;
    const std::string text = object->session.deviceInfoJson();
    if (!buffer || text.empty() || size <= 0 || text.size() >= std::size_t(size))
        return -6;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

int32_t hikGetDeviceKind(void *connection)
{
    hik_connection *object = hikentry::connectionObject(connection);
    return object ? object->session.deviceKind() : -1;
}

int32_t hikGetAbilityByte(void *connection)
{
    hik_connection *object = hikentry::connectionObject(connection);
    return object ? object->session.deviceInfo().analogCount() : -1;
}

int32_t hikGetAbilityByte2(void *connection)
{
    hik_connection *object = hikentry::connectionObject(connection);
    if (!object)
        return -1;
    const HikSessionInfo info = object->session.deviceInfo();
    return int32_t(info.analogCount()) + info.ipCount();
}

int32_t hikSendSimpleCommand(void *connection, const SimpleCommandInput *command)
{
    hik_connection *object = hikentry::connectionObject(connection);
    if (!object || !command || command->command != hikentry::channelOnlineCommand)
        return -1;
    return object->session.report_channel_online();
}

void *hikSearchRecordByDay(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    hik_connection *object = hikentry::connectionObject(connection);
    return object ? object->create_search_by_day(json, callback, user) : nullptr;
}

void *hikSearchRecordByMonth(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    hik_connection *object = hikentry::connectionObject(connection);
    return object ? object->create_search_by_month(json, callback, user) : nullptr;
}

void *hikDownloadByFile(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    hik_connection *object = hikentry::connectionObject(connection);
    return object ? object->create_download_by_file(json, callback, user) : nullptr;
}

void *hikDownloadByTime(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    hik_connection *object = hikentry::connectionObject(connection);
    return object ? object->create_download_by_time(json, callback, user) : nullptr;
}

void *hikOpenPreview(const PreviewOpenRecord *record)
{
    hik_connection *object = record ? hikentry::connectionObject(record->connection) : nullptr;
    return object ? object->create_preview(record) : nullptr;
}

void *hikOpenRemotePlayback(const PlaybackOpenRecord *record)
{
    hik_connection *object = record ? hikentry::connectionObject(record->connection) : nullptr;
    return object ? object->create_remote_playback(record) : nullptr;
}

} // extern "C"
