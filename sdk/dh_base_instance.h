#pragma once

// Base of the Dahua adapter's session instances.

#include "sdk/adapter_instance.h"

class adapter_connection;

class dh_base_instance : public adapter_instance
{
public:
    explicit dh_base_instance(adapter_connection *owner);
    ~dh_base_instance() override;

    int32_t stop() override;

    // A Dahua session keeps its connection with its login state rather than
    // in the common base; null for a session without one.
    adapter_connection *loginConnection() const { return m_loginConnection; }

private:
    adapter_connection *m_loginConnection;
};
