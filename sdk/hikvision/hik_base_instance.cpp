#include "sdk/hikvision/hik_base_instance.h"

#include "sdk/hikvision/hik_library.h"

hik_base_instance::hik_base_instance(adapter_connection *owner)
    : m_owner(owner)
{
}

hik_base_instance::~hik_base_instance() = default;

int32_t hikStopRecord(int32_t handle, bool &recording)
{
    if (handle < 0 || !recording)
        return -1;
    recording = false;
    return NET_DVR_StopSaveRealData(handle) ? 0 : -1;
}
