#pragma once

// Base of the ONVIF adapter's live instances. The device layer reaches them
// through the common instance operations; an operation the instance kind
// does not offer answers -1.

#include "sdk/adapter_instance.h"

class adapter_connection;

class onvif_base_instance : public adapter_instance
{
public:
    explicit onvif_base_instance(adapter_connection *owner);
    ~onvif_base_instance() override;

    int32_t stop() override;

    // The connection whose set holds the instance; null for one without.
    adapter_connection *ownerConnection() const { return m_owner; }

private:
    adapter_connection *m_owner;
};
