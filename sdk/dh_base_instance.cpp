#include "sdk/dh_base_instance.h"

dh_base_instance::dh_base_instance(adapter_connection *owner)
    : m_loginConnection(owner)
{
}

dh_base_instance::~dh_base_instance() = default;

int32_t dh_base_instance::stop()
{
    return 0;
}
