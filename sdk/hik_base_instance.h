#pragma once

// Base of the Hikvision adapter's session instances.

#include "sdk/adapter_instance.h"

class adapter_connection;

class hik_base_instance : public adapter_instance
{
public:
    explicit hik_base_instance(adapter_connection *owner);
    ~hik_base_instance() override;

    int32_t stop() override;

    // The connection whose set holds the session; null for one without.
    adapter_connection *ownerConnection() const { return m_owner; }

private:
    adapter_connection *m_owner;
};
