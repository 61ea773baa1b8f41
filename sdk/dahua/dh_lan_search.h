#pragma once

// The process-wide LAN search for Dahua devices (one search at a time): each
// device found is reported once per search as one JSON object.

#include <cstdint>

// The library's search callback: a device record of at least 800 bytes, or
// null when the search ends.
void dh_device_search_callback(const uint8_t *record);
