#pragma once

// A Dahua device connection: the common lock and instance set first, then
// the device's login session. Its operations create the live instances of
// the device and enter them in the set once they started.

#include "sdk/adapter_connection.h"
#include "sdk/dahua/dh_session.h"
#include "sdk/wrapper_api.h"

struct dh_found_file;
class dh_base_instance;

class dh_connection : public adapter_connection
{
public:
    dh_connection() = default;
    // Logs out first: ends every instance and waits for the login thread, so
    // no library callback finds the session afterwards.
    ~dh_connection();

    int32_t login(const LoginCallRecord &call);
    int32_t logout();
    int32_t ptz_control(const char *json);
    // {"AlarmInNum", "AlarmOutNum", "ChannelNum", "device type"} of the last login.
    std::string device_info_json() const { return session.device_info_json(); }

    dh_base_instance *create_preview(const PreviewOpenRecord &record);
    dh_base_instance *create_search_by_month(const char *json, WrapperStatusCallback callback, void *user);
    dh_base_instance *create_search_by_day(const char *json, WrapperStatusCallback callback, void *user);
    dh_base_instance *create_download_by_file(const char *json, WrapperStatusCallback callback, void *user);
    dh_base_instance *create_download_by_time(const char *json, WrapperStatusCallback callback, void *user);
    dh_base_instance *create_remote_playback(const PlaybackOpenRecord &record);

    // The file a day search of this connection found under the index.
    bool find_file(int32_t index, dh_found_file *out);

    dh_session session;

private:
    // Enters a started instance in the set; deletes one whose start failed.
    dh_base_instance *registerStarted(dh_base_instance *instance, int32_t startResult);
};
