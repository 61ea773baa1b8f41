#include "sdk/hik_api.h"

#include "sdk/adapter_connection.h"

namespace hikentry {

adapter_connection *connectionObject(void *handle)
{
    return static_cast<adapter_connection *>(handle);
}

} // namespace hikentry

extern "C" {

void *hikCreateConnection(void)
{
    return new adapter_connection;
}

int32_t hikDestroyConnection(void *connection)
{
    delete hikentry::connectionObject(connection);
    return 0;
}

int32_t hikLogin(const LoginCallRecord *call)
{
    adapter_connection *connection = call ? hikentry::connectionObject(call->connection) : nullptr;
    if (!connection)
        return -4;
    connection->stopAllInstances();
    return -1;
}

int32_t hikLogout(void *connection)
{
    adapter_connection *object = hikentry::connectionObject(connection);
    if (!object)
        return -4;
    object->stopAllInstances();
    return 0;
}

int32_t hikPtzControl(void *connection, const char *)
{
    return connection ? -1 : -4;
}

int32_t hikGetDeviceInfo(void *connection, char *, int32_t)
{
    return connection ? -1 : -4;
}

int32_t hikGetDeviceKind(void *)
{
    return -1;
}

int32_t hikGetAbilityByte(void *)
{
    return -1;
}

int32_t hikGetAbilityByte2(void *)
{
    return -1;
}

int32_t hikSendSimpleCommand(void *, const SimpleCommandInput *)
{
    return -1;
}

void *hikSearchRecordByDay(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *hikSearchRecordByMonth(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *hikDownloadByFile(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *hikDownloadByTime(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *hikOpenPreview(const PreviewOpenRecord *)
{
    return nullptr;
}

void *hikOpenRemotePlayback(const PlaybackOpenRecord *)
{
    return nullptr;
}

void *hik_local_playback_create(const LocalPlaybackRecord *)
{
    return nullptr;
}

int32_t hikGetFileTimeRange(const char *, char *, int32_t)
{
    return -1;
}

} // extern "C"
