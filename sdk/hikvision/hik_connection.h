#pragma once

// One Hikvision device: the connection's lock and instance set (shared with
// the other vendors, so one destroy_instance serves all), and its login.

#include "sdk/adapter_connection.h"
#include "sdk/hikvision/hik_login.h"
#include "sdk/wrapper_api.h"

class hik_base_instance;

class hik_connection : public adapter_connection
{
public:
    hik_connection() = default;
    // Logs out and ends every instance first: no library callback finds the
    // session once it is gone.
    ~hik_connection();

    // Ends every instance, logs out, then starts the login (0 or -3).
    int32_t login(const LoginCallRecord *call);
    // Ends every instance and logs out. 0.
    int32_t logout();

    int32_t ptz_control(const char *json);

    hik_base_instance *create_preview(const PreviewOpenRecord *record);
    hik_base_instance *create_search_by_day(const char *json, WrapperStatusCallback callback, void *user);
    hik_base_instance *create_search_by_month(const char *json, WrapperStatusCallback callback, void *user);
    hik_base_instance *create_download_by_file(const char *json, WrapperStatusCallback callback, void *user);
    hik_base_instance *create_download_by_time(const char *json, WrapperStatusCallback callback, void *user);
    hik_base_instance *create_remote_playback(const PlaybackOpenRecord *record);

    hik_session session;

private:
    hik_base_instance *create_download(const char *json, WrapperStatusCallback callback, void *user, bool byTime);
    // Enters a started instance into the set; deletes it and answers null
    // when its start failed.
    hik_base_instance *registerStarted(hik_base_instance *instance, int32_t startResult);
};
