#pragma once

// An ONVIF camera's connection: the common lock and instance set first, then
// the login session. Its operations create the live previews of the camera
// and enter them in the set, and pass parameter, PTZ and snapshot requests
// to the ONVIF library with the session's connection handle.

#include "sdk/adapter_connection.h"
#include "sdk/onvif/onvif_session.h"
#include "sdk/wrapper_api.h"

#include <atomic>
#include <cstdint>
#include <string>

class onvif_base_instance;

class onvif_connection : public adapter_connection
{
public:
    onvif_connection() = default;
    // Logs out first: every instance is stopped and deleted and the
    // library's connection ended, so no callback finds the session later.
    ~onvif_connection();

    int32_t login(const LoginCallRecord &call);
    int32_t logout();
    int32_t destroy_instance(onvif_base_instance *instance);

    std::string device_info_json() const { return session.device_info_json(); }
    int32_t capabilities_json(char *out, int32_t size) const { return session.capabilities_json(out, size); }
    int32_t query_param(const char *json, char *out, int32_t size) const
    {
        return session.query_param(json, out, size);
    }
    int32_t set_param(const char *json) const { return session.set_param(json); }

    // The new preview entered in the set, or null when it did not start.
    onvif_base_instance *create_preview(const PreviewOpenRecord &record);
    int32_t ptz_control(const char *json);
    int32_t capture_picture(const char *json);

    // The last answer of the library's device snapshot.
    int32_t captureHandle() const { return m_captureHandle.load(); }

    onvif_session session;

private:
    std::atomic<int32_t> m_captureHandle{0};
};
