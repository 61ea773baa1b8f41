#include "sdk/onvif/onvif_api.h"

#include "sdk/onvif/onvif_connection.h"
#include "sdk/onvif/onvif_params.h"

namespace onvifentry {

// Every handle is the address of the object it names; null is the only
// handle refused.
onvif_connection *connectionObject(void *handle)
{
    return static_cast<onvif_connection *>(handle);
}

} // namespace onvifentry

extern "C" {

void *onvifCreateConnection(void)
{
    return new onvif_connection;
}

int32_t onvifDestroyConnection(void *connection)
{
    // The destructor logs out: instances stopped and deleted, the library's
    // connection ended.
    delete onvifentry::connectionObject(connection);
    return 0;
}

int32_t onvifLogin(const LoginCallRecord *call)
{
    onvif_connection *connection = call ? onvifentry::connectionObject(call->connection) : nullptr;
    return connection ? connection->login(*call) : -4;
}

int32_t onvifLogout(void *connection)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->logout() : -4;
}

int32_t onvifPtzControl(void *connection, const char *json)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->ptz_control(json) : -4;
}

int32_t onvifGetDeviceInfo(void *connection, char *buffer, int32_t size)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? onvif_copy_reply(object->device_info_json(), buffer, size) : -4;
}

int32_t onvifCapturePicture(void *connection, const char *json)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->capture_picture(json) : -4;
}

int32_t onvifGetDeviceInfoField(void *connection)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->session.deviceKind() : -1;
}

int32_t onvifGetAbilityByte2(void *connection)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->session.channelCount() : -1;
}

int32_t onvifQueryParam(void *connection, const char *request, char *out, int32_t size)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->query_param(request, out, size) : -4;
}

int32_t onvifSetParam(void *connection, const char *request, const char *)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->set_param(request) : -4;
}

int32_t onvifGetCapabilities(void *connection, char *out, int32_t size)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    return object ? object->capabilities_json(out, size) : -4;
}

void *onvifOpenPreview(const PreviewOpenRecord *record)
{
    onvif_connection *object = record ? onvifentry::connectionObject(record->connection) : nullptr;
    return object ? object->create_preview(*record) : nullptr;
}

} // extern "C"
