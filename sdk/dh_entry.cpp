#include "sdk/dh_api.h"

#include "sdk/adapter_connection.h"

namespace dhentry {

adapter_connection *connectionObject(void *handle)
{
    return static_cast<adapter_connection *>(handle);
}

} // namespace dhentry

extern "C" {

void *dhCreateConnection(void)
{
    return new adapter_connection;
}

int32_t dhDestroyConnection(void *connection)
{
    delete dhentry::connectionObject(connection);
    return 0;
}

int32_t dhLogin(const LoginCallRecord *call)
{
    adapter_connection *connection = call ? dhentry::connectionObject(call->connection) : nullptr;
    if (!connection)
        return -4;
    connection->stopAllInstances();
    return -1;
}

int32_t dhLogout(void *connection)
{
    adapter_connection *object = dhentry::connectionObject(connection);
    if (!object)
        return -4;
    object->stopAllInstances();
    return 0;
}

int32_t dhPtzControl(void *connection, const char *)
{
    return connection ? -1 : -4;
}

int32_t dhGetDeviceInfo(void *connection, char *, int32_t)
{
    return connection ? -1 : -4;
}

int32_t dhGetDeviceInfoField(void *)
{
    return -1;
}

int32_t dhGetAbilityByte2(void *)
{
    return -1;
}

void *dhSearchRecordByDay(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *dhSearchRecordByMonth(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *dhDownloadByFile(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *dhDownloadByTime(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

void *dhOpenPreview(const PreviewOpenRecord *)
{
    return nullptr;
}

void *dhOpenRemotePlayback(const PlaybackOpenRecord *)
{
    return nullptr;
}

void *dh_local_playback_create(const LocalPlaybackRecord *)
{
    return nullptr;
}

int32_t dhGetFileTimeRange(const char *, char *, int32_t)
{
    return -1;
}

int32_t dhStartDeviceSearch(const char *, WrapperSearchCallback, void *)
{
    return -1;
}

int32_t dhStopDeviceSearch(void)
{
    return -1;
}

} // extern "C"
