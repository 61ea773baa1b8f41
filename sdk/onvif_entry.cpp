#include "sdk/onvif_api.h"

#include "sdk/adapter_connection.h"

namespace onvifentry {

adapter_connection *connectionObject(void *handle)
{
    return static_cast<adapter_connection *>(handle);
}

} // namespace onvifentry

extern "C" {

void *onvifCreateConnection(void)
{
    return new adapter_connection;
}

int32_t onvifDestroyConnection(void *connection)
{
    // The ONVIF connection stops its sessions itself and logs out; the other
    // adapters' sessions were stopped by the device object's logout.
    delete onvifentry::connectionObject(connection);
    return 0;
}

int32_t onvifLogin(const LoginCallRecord *call)
{
    adapter_connection *connection = call ? onvifentry::connectionObject(call->connection) : nullptr;
    if (!connection)
        return -4;
    connection->stopAllInstances();
    return -1;
}

int32_t onvifLogout(void *connection)
{
    adapter_connection *object = onvifentry::connectionObject(connection);
    if (!object)
        return -4;
    object->stopAllInstances();
    return 0;
}

int32_t onvifPtzControl(void *connection, const char *)
{
    return connection ? -1 : -4;
}

int32_t onvifGetDeviceInfo(void *connection, char *, int32_t)
{
    return connection ? -1 : -4;
}

int32_t onvifCapturePicture(void *connection, const char *)
{
    return connection ? -1 : -4;
}

int32_t onvifGetDeviceInfoField(void *)
{
    return -1;
}

int32_t onvifGetAbilityByte2(void *)
{
    return -1;
}

int32_t onvifQueryParam(void *connection, const char *, char *, int32_t)
{
    return connection ? -1 : -4;
}

int32_t onvifSetParam(void *connection, const char *, const char *)
{
    return connection ? -1 : -4;
}

int32_t onvifGetCapabilities(void *connection, char *, int32_t)
{
    return connection ? -1 : -4;
}

void *onvifOpenPreview(const PreviewOpenRecord *)
{
    return nullptr;
}

int32_t onvif_search_start(WrapperSearchCallback, void *)
{
    return -1;
}

int32_t onvif_search_stop(void)
{
    return -1;
}

} // extern "C"
