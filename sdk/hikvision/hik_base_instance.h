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

// Ends the save of a live stream or remote playback (handle, negative: none)
// that records: 0, -1 without a handle or a save, or when the library failed.
int32_t hikStopRecord(int32_t handle, bool &recording);
