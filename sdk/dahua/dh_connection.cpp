#include "sdk/dahua/dh_connection.h"

#include "sdk/dahua/dh_download_record.h"
#include "sdk/dahua/dh_preview.h"
#include "sdk/dahua/dh_ptz_control.h"
#include "sdk/dahua/dh_remote_playback.h"
#include "sdk/dahua/dh_search_record.h"
#include "sdk/wrapper_json.h"

dh_connection::~dh_connection()
{
    logout();
}

int32_t dh_connection::login(const LoginCallRecord &call)
{
    logout();
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return session.login(call);
}

int32_t dh_connection::logout()
{
    stopAllInstances();
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return session.logout();
}

int32_t dh_connection::ptz_control(const char *json)
{
    return dh_ptz_control(json, session.loginHandle());
}

dh_base_instance *dh_connection::registerStarted(dh_base_instance *instance, int32_t startResult)
{
    if (startResult != 0) {
        delete instance;
        return nullptr;
    }
    addInstance(instance);
    return instance;
}

dh_base_instance *dh_connection::create_preview(const PreviewOpenRecord &record)
{
    auto *preview = new dh_preview(this);
    return registerStarted(preview, preview->start(record));
}

dh_base_instance *dh_connection::create_search_by_month(const char *json, WrapperStatusCallback callback,
                                                        void *user)
{
    auto *search = new dh_search_record(this, session.loginHandle());
    return registerStarted(search, search->start(json, callback, nullptr, user));
}

dh_base_instance *dh_connection::create_search_by_day(const char *json, WrapperStatusCallback callback, void *user)
{
    auto *search = new dh_search_record(this, session.loginHandle());
    return registerStarted(search, search->start(json, nullptr, callback, user));
}

bool dh_connection::find_file(int32_t index, dh_found_file *out)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    for (adapter_instance *instance : instances) {
        if (instance->found_file_at(index, out))
            return true;
    }
    return false;
}

dh_base_instance *dh_connection::create_download_by_file(const char *json, WrapperStatusCallback callback,
                                                         void *user)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return nullptr;
    int index = 0;
    dh_found_file file{};
    if (!wrapperjson::readIntMember(request, "index", &index) || !find_file(index, &file))
        return nullptr;
    auto *download = new dh_download_record(this, session.loginHandle());
    return registerStarted(download, download->start(file, json, callback, user));
}

dh_base_instance *dh_connection::create_download_by_time(const char *json, WrapperStatusCallback, void *)
{
    // Dahua devices are not offered downloads by time: the request is only read.
    Json::Value request;
    wrapperjson::parse(json, &request);
    return nullptr;
}

dh_base_instance *dh_connection::create_remote_playback(const PlaybackOpenRecord &record)
{
    Json::Value request;
    if (!wrapperjson::parse(record.request, &request))
        return nullptr;
    // A named file must be one that a search of this connection holds: a
    // zeroed record is never played.
    dh_found_file file{};
    const bool byFile = !wrapperjson::stringMember(request, "record name").empty();
    if (byFile) {
        int index = 0;
        if (!wrapperjson::readIntMember(request, "index", &index) || !find_file(index, &file))
            return nullptr;
    }
    auto *playback = new dh_remote_playback(this, session.loginHandle());
    return registerStarted(playback, playback->start(record, file));
}
