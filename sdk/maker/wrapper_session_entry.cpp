// The wrapper's session entries: the creators, instance release and
// deletion.

#include "sdk/wrapper_api.h"

#include "sdk/maker/async_param_json.h"
#include "sdk/maker/base_instance.h"
#include "sdk/maker/convert_file_type.h"
#include "sdk/maker/human_face_alarm_report.h"
#include "sdk/maker/human_face_remote_param.h"
#include "sdk/maker/preview.h"
#include "sdk/maker/ptz_control.h"
#include "sdk/maker/talk.h"
#include "sdk/maker/upgrade.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_json.h"

#include <mutex>

namespace wrappersessionentry {

base_instance *sessionObject(void *session)
{
    return static_cast<base_instance *>(session);
}

int32_t refusedOnSession(void *session)
{
    return session ? -1 : -5;
}

int32_t stopAndDelete(base_instance *instance)
{
    const int32_t result = instance->stop();
    delete instance;
    return result;
}

} // namespace wrappersessionentry

extern "C" {

void *wrapperOpenPreview(const PreviewOpenRecord *record)
{
    if (!record || !record->connection)
        return nullptr;
    auto *instance = new preview(static_cast<wrapper_connection *>(record->connection));
    return enterStartedInstance(instance, instance->start(*record));
}

int32_t wrapperReleaseInstance(void *connectionHandle, void *session)
{
    base_instance *instance = wrappersessionentry::sessionObject(session);
    auto *connection = static_cast<wrapper_connection *>(connectionHandle);
    if (!instance || !connection)
        return 0;
    bool found = false;
    {
        // The pointer is compared with the set's members only: an instance
        // that is not found is never touched.
        const std::lock_guard<std::recursive_mutex> guard(connection->lock);
        found = connection->instances.erase(instance) > 0;
    }
    if (!found)
        return 0;
    if (instance->syncPlay()) {
        instance->clearRunning();
        instance->forgetOwner();    // synchronised members: the group may outlive this connection
    } else {
        wrappersessionentry::stopAndDelete(instance);
    }
    return 0;
}

int32_t wrapperCloseSyncMember(void *session, void *)
{
    base_instance *instance = wrappersessionentry::sessionObject(session);
    if (!instance || instance->syncPlay())
        return -5;
    return wrappersessionentry::stopAndDelete(instance);
}

int32_t wrapperDeleteInstance(void *session)
{
    base_instance *instance = wrappersessionentry::sessionObject(session);
    if (!instance)
        return -5;
    return wrappersessionentry::stopAndDelete(instance);
}

int32_t wrapperStopInstance(void *session)
{
    return wrapperDeleteInstance(session);
}

int32_t wrapperGetPlayVolume(void *session)
{
    // The player offers no volume reading.
    return wrappersessionentry::refusedOnSession(session);
}

int32_t wrapperPtzControl(void *connection, const char *json)
{
    if (!connection)
        return -4;
    return ptz_control()(json, *static_cast<wrapper_connection *>(connection));
}

int32_t wrapperAsyncQueryParamJson(void *connection, const AsyncJsonParamRequest *request)
{
    if (!connection || !request)
        return 0;
    return asyncparamjson::query(*static_cast<wrapper_connection *>(connection), *request);
}

int32_t wrapperAsyncSetParamJson(void *connection, const AsyncJsonParamRequest *request)
{
    if (!connection || !request)
        return 0;
    return asyncparamjson::set(*static_cast<wrapper_connection *>(connection), *request);
}

int32_t wrapperStopAsyncParamJson(void *connection, int32_t handle)
{
    if (!connection || handle == 0)
        return -5;
    return asyncparamjson::stop(*static_cast<wrapper_connection *>(connection), handle);
}

void *wrapperStartTalk(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    if (!connection)
        return nullptr;
    auto *instance = new talk(static_cast<wrapper_connection *>(connection));
    return enterStartedInstance(instance, instance->start(json, callback, user));
}

void *wrapperStartUpgrade(void *connection, const char *json, WrapperProgressCallback callback, void *user)
{
    return upgrade::create(static_cast<wrapper_connection *>(connection), json, callback, user);
}

void *wrapperConvertFileType(const char *json, WrapperConvertCallback callback, void *user)
{
    return convert_file_type::create(json, callback, user);
}

void *wrapperStartFaceAlarmReport(const FaceSessionRecord *record)
{
    if (!record || !record->connection)
        return nullptr;
    auto *connection = static_cast<wrapper_connection *>(record->connection);
    // A connection holds at most one face alarm report: a second start gives
    // null without reaching the device.
    if (human_face_alarm_report::heldBy(connection))
        return nullptr;
    auto *instance = new human_face_alarm_report(connection);
    if (instance->start(*record) != 0) {
        wrappersessionentry::stopAndDelete(instance);
        return nullptr;
    }
    {
        // The look and the entry are one step: of two starts that ran at
        // once, only the first to get here keeps its report.
        const std::lock_guard<std::recursive_mutex> guard(connection->lock);
        if (!human_face_alarm_report::heldBy(connection)) {
            connection->instances.insert(instance);
            return instance;
        }
    }
    wrappersessionentry::stopAndDelete(instance);
    return nullptr;
}

void *wrapperStartFaceParamSession(const FaceSessionRecord *record)
{
    if (!record || !record->connection)
        return nullptr;
    auto *instance = new human_face_remote_param(static_cast<wrapper_connection *>(record->connection));
    if (instance->start(*record) != 0) {
        wrappersessionentry::stopAndDelete(instance);
        return nullptr;
    }
    return enterStartedInstance(instance, 0);
}

// The tunnel, the LAN search and the network change: p2p_tunnel.cpp and
// lan_search.cpp.

} // extern "C"
