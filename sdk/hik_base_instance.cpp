#include "sdk/hik_base_instance.h"

hik_base_instance::hik_base_instance(adapter_connection *owner)
    : m_owner(owner)
{
}

hik_base_instance::~hik_base_instance() = default;
