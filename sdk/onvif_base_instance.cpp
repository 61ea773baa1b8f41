#include "sdk/onvif_base_instance.h"

#include "sdk/onvif_connection.h"

onvif_base_instance::onvif_base_instance(onvif_connection *owner)
    : m_owner(owner)
{
}

onvif_base_instance::~onvif_base_instance() = default;

int32_t onvif_base_instance::stop()
{
    return 0;
}

adapter_connection *onvif_base_instance::ownerConnection() const
{
    return m_owner;
}
