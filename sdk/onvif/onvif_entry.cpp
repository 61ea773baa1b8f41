#include "sdk/onvif/onvif_api.h"

#include "sdk/onvif/onvif_connection.h"
#include "sdk/onvif/onvif_params.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace onvifentry {

// Every handle is the address of the object it names; null is the only
// handle refused.
onvif_connection *connectionObject(void *handle)
{
    return static_cast<onvif_connection *>(handle);
}

// PTZ commands reach a connection from a page's own thread while the device
// may be logged out and freed on the GUI thread. A connection being destroyed
// takes no new command, ends the library's connection (which cuts a running
// exchange at once) and is freed only when its running commands returned.
struct CallGuard
{
    int running = 0;
    bool closing = false;
};
std::mutex g_callsLock;
std::condition_variable g_callsReturned;
std::map<const onvif_connection *, CallGuard> g_calls;

bool enterCall(const onvif_connection *connection)
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    auto it = g_calls.find(connection);
    if (it == g_calls.end() || it->second.closing)
        return false;
    ++it->second.running;
    return true;
}

void leaveCall(const onvif_connection *connection)
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    auto it = g_calls.find(connection);
    if (it != g_calls.end())
        --it->second.running;
    g_callsReturned.notify_all();
}

} // namespace onvifentry

extern "C" {

void *onvifCreateConnection(void)
{
    auto *connection = new onvif_connection;
    std::lock_guard<std::mutex> lock(onvifentry::g_callsLock);
    onvifentry::g_calls[connection] = onvifentry::CallGuard();
    return connection;
}

int32_t onvifDestroyConnection(void *connection)
{
    onvif_connection *object = onvifentry::connectionObject(connection);
    if (object == nullptr)
        return 0;
    {
        std::lock_guard<std::mutex> lock(onvifentry::g_callsLock);
        auto it = onvifentry::g_calls.find(object);
        if (it != onvifentry::g_calls.end())
            it->second.closing = true;
    }
    // The logout ends the library's connection: a command still running
    // returns at its next read.
    object->logout();
    {
        std::unique_lock<std::mutex> lock(onvifentry::g_callsLock);
        onvifentry::g_callsReturned.wait(lock, [object] {
            auto it = onvifentry::g_calls.find(object);
            return it == onvifentry::g_calls.end() || it->second.running == 0;
        });
        onvifentry::g_calls.erase(object);
    }
    // The destructor logs out again: instances stopped and deleted, the
    // library's connection ended.
    delete object;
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
    if (object == nullptr || !onvifentry::enterCall(object))
        return -4;
    const int32_t result = object->ptz_control(json);
    onvifentry::leaveCall(object);
    return result;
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
