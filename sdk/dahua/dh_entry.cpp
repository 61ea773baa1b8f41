#include "sdk/dahua/dh_api.h"

#include "sdk/adapter_call_gate.h"
#include "sdk/dahua/dh_connection.h"
#include "sdk/dahua/dh_library.h"
#include "sdk/dahua/dh_local_playback.h"
#include "sdk/sdklogging.h"
#include "sdk/wrapper_json.h"

#include <cstring>

namespace dhentry {

dh_connection *connectionObject(void *handle)
{
    return static_cast<dh_connection *>(handle);
}

// The network library runs from program load to exit; the login registry is
// made before it starts, so that its callbacks always find it.
struct LibraryLifetime
{
    LibraryLifetime()
    {
        dh_login_registry::lock();
        started = dhlib::startNetwork();
        if (!started)
            qCWarning(lcSdk) << "The Dahua network library did not start";
    }
    ~LibraryLifetime()
    {
        if (started)
            dhlib::endNetwork();
    }
    bool started = false;
};

const LibraryLifetime libraryLifetime;

int32_t copyText(const std::string &text, char *buffer, int32_t size)
{
    if (!buffer || text.empty() || int64_t(text.size()) >= int64_t(size))
        return -6;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

} // namespace dhentry

extern "C" {

void *dhCreateConnection(void)
{
    auto *connection = new dh_connection;
    adaptergate::enter(connection);
    return connection;
}

int32_t dhDestroyConnection(void *connection)
{
    dh_connection *object = dhentry::connectionObject(connection);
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

int32_t dhLogin(const LoginCallRecord *call)
{
    dh_connection *connection = call ? dhentry::connectionObject(call->connection) : nullptr;
    if (!connection)
        return -4;
    return connection->login(*call);
}

int32_t dhLogout(void *connection)
{
    dh_connection *object = dhentry::connectionObject(connection);
    return object ? object->logout() : -4;
}

int32_t dhPtzControl(void *connection, const char *json)
{
    dh_connection *object = dhentry::connectionObject(connection);
    if (!object)
        return -4;
    // Called from the live page's PTZ queue, off the GUI thread.
    return adaptergate::run(object, [object, json] { return object->ptz_control(json); });
}

int32_t dhGetDeviceInfo(void *connection, char *buffer, int32_t size)
{
    dh_connection *object = dhentry::connectionObject(connection);
    if (!object)
        return -4;
    return dhentry::copyText(object->device_info_json(), buffer, size);
}

int32_t dhGetDeviceInfoField(void *connection)
{
    dh_connection *object = dhentry::connectionObject(connection);
    return object ? object->session.deviceKind() : -1;
}

int32_t dhGetAbilityByte2(void *connection)
{
    dh_connection *object = dhentry::connectionObject(connection);
    return object ? object->session.channelCount() : -1;
}

void *dhSearchRecordByDay(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    dh_connection *object = dhentry::connectionObject(connection);
    return object ? object->create_search_by_day(json, callback, user) : nullptr;
}

void *dhSearchRecordByMonth(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    dh_connection *object = dhentry::connectionObject(connection);
    return object ? object->create_search_by_month(json, callback, user) : nullptr;
}

void *dhDownloadByFile(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    dh_connection *object = dhentry::connectionObject(connection);
    return object ? object->create_download_by_file(json, callback, user) : nullptr;
}

void *dhDownloadByTime(void *connection, const char *json, WrapperStatusCallback callback, void *user)
{
    dh_connection *object = dhentry::connectionObject(connection);
    return object ? object->create_download_by_time(json, callback, user) : nullptr;
}

void *dhOpenPreview(const PreviewOpenRecord *record)
{
    dh_connection *object = record ? dhentry::connectionObject(record->connection) : nullptr;
    return object ? object->create_preview(*record) : nullptr;
}

void *dhOpenRemotePlayback(const PlaybackOpenRecord *record)
{
    dh_connection *object = record ? dhentry::connectionObject(record->connection) : nullptr;
    return object ? object->create_remote_playback(*record) : nullptr;
}

void *dh_local_playback_create(const LocalPlaybackRecord *record)
{
    if (!record)
        return nullptr;
    auto *playback = new dh_local_playback;
    if (playback->open(*record) != 0) {
        delete playback;
        return nullptr;
    }
    return static_cast<dh_base_instance *>(playback);
}

bool dhLocalPlayNotify(void *session)
{
    return session ? static_cast<dh_base_instance *>(session)->play_next_file() : false;
}

int32_t dhGetFileTimeRange(const char *path, char *out, int32_t size)
{
    int32_t port = -1;
    if (!path || !dhlib::freePort(&port))
        return -1;
    if (!dhlib::openFile(port, path) || !dhlib::play(port, nullptr)) {
        dhlib::closeFile(port);
        dhlib::releasePort(port);
        return -1;
    }
    dhpause::wait(100);
    uint32_t length = 0;
    int triesLeft = DhFileLengthTries;
    while (triesLeft > 0) {
        length = dhlib::fileMilliseconds(port);
        --triesLeft;
        if (length != 0 || triesLeft == 0)
            break;
        dhpause::wait(50);
    }
    qCDebug(lcSdk) << "Dahua file length after" << DhFileLengthTries - triesLeft << "tries:" << length;
    dhlib::closeFile(port);
    dhlib::stop(port);
    dhlib::releasePort(port);
    Json::Value range(Json::objectValue);
    range["begin time millisecond"] = 0;
    range["end time millisecond"] = Json::UInt(length);
    const std::string text = wrapperjson::write(range);
    if (!out || int64_t(text.size()) >= int64_t(size))
        return -1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

} // extern "C"
