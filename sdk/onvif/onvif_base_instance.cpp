#include "sdk/onvif/onvif_base_instance.h"

onvif_base_instance::onvif_base_instance(adapter_connection *owner)
    : m_owner(owner)
{
}

onvif_base_instance::~onvif_base_instance() = default;

int32_t onvif_base_instance::stop()
{
    return 0;
}
