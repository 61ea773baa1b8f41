#include "sdk/onvif/onvif_connection.h"

#include "sdk/onvif/onvif_device_control.h"
#include "sdk/onvif/onvif_preview.h"

onvif_connection::~onvif_connection()
{
    logout();
}

int32_t onvif_connection::login(const LoginCallRecord &call)
{
    logout();
    return session.connect(call);
}

int32_t onvif_connection::logout()
{
    // The instances go first, outside onvif_lock: their stops wait for the
    // library's stream callbacks.
    stopAllInstances();
    return session.disconnect();
}

int32_t onvif_connection::destroy_instance(onvif_base_instance *instance)
{
    return ::destroy_instance(this, instance);
}

onvif_base_instance *onvif_connection::create_preview(const PreviewOpenRecord &record)
{
    auto *preview = new onvif_preview(this, session.connectionHandle());
    if (preview->start(record) != 0) {
        delete preview;
        return nullptr;
    }
    addInstance(preview);
    return preview;
}

int32_t onvif_connection::ptz_control(const char *json)
{
    return onvif_ptz_control(json, session.connectionHandle());
}

int32_t onvif_connection::capture_picture(const char *json)
{
    int32_t handle = 0;
    const int32_t result = onvif_async_capture(json, session.connectionHandle(), &handle);
    if (result != -3 && result != -13)
        m_captureHandle.store(handle);
    return result;
}
