#pragma once

// Base of the Hikvision adapter's instances (preview, search, download,
// remote and local playback).

#include "sdk/adapter_instance.h"

class adapter_connection;

class hik_base_instance : public adapter_instance
{
public:
    explicit hik_base_instance(adapter_connection *owner);
    ~hik_base_instance() override;

    // The connection whose set holds the instance; null for a local playback.
    adapter_connection *ownerConnection() const { return m_owner; }

private:
    adapter_connection *m_owner;
};
