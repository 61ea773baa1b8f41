// The wrapper's session entries: the creators, instance release and
// deletion, and the entries whose sessions are not built yet, which answer as a failed start
// (null) or a refused operation (-1; -4 for a null connection, -5 for a null
// session).

#include "sdk/wrapper_api.h"

#include "sdk/base_instance.h"
#include "sdk/convert_file_type.h" // firmware from a file and record file conversion
#include "sdk/preview.h"
#include "sdk/upgrade.h" // firmware from a file and record file conversion
#include "sdk/wrapper_connection.h"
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

int32_t refusedOnConnection(void *connection)
{
    return connection ? -1 : -4;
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

// [ptz]
int32_t wrapperPtzControl(void *connection, const char *)
{
    return wrappersessionentry::refusedOnConnection(connection);
}

int32_t wrapperAsyncQueryParamJson(void *, const AsyncJsonParamRequest *)
{
    return 0;
}

int32_t wrapperAsyncSetParamJson(void *, const AsyncJsonParamRequest *)
{
    return 0;
}

int32_t wrapperStopAsyncParamJson(void *connection, int32_t handle)
{
    if (!connection || handle == 0)
        return -5;
    return -1;
}

// (end of ptz)

// [talk]
void *wrapperStartTalk(void *, const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

// (end of talk)

// [upgrade]
void *wrapperStartUpgrade(void *connection, const char *json, WrapperProgressCallback callback, void *user)
{
    return upgrade::create(static_cast<wrapper_connection *>(connection), json, callback, user);
}

void *wrapperConvertFileType(const char *json, WrapperConvertCallback callback, void *user)
{
    return convert_file_type::create(json, callback, user);
}

// (end of upgrade)

// [face]
void *wrapperStartFaceAlarmReport(const FaceSessionRecord *)
{
    return nullptr;
}

void *wrapperStartFaceParamSession(const FaceSessionRecord *)
{
    return nullptr;
}

// (end of face)

// [rtest]
int32_t wrapperRemoteTest(void *connection, int32_t, const char *, WrapperRemoteTestCallback, void *)
{
    return wrappersessionentry::refusedOnConnection(connection);
}

// (end of rtest)

// [lan]
void *wrapperStartP2pTunnel(const char *, WrapperStatusCallback, void *)
{
    return nullptr;
}

int32_t wrapperSearchDevice(const char *, WrapperSearchCallback, void *)
{
    return -1;
}

int32_t wrapperModifyDevice(const char *)
{
    return -1;
}

// (end of lan)

} // extern "C"
