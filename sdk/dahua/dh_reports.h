#pragma once

// The Dahua network library's callbacks, run on its threads: device messages,
// disconnect and reconnect of a logged-in device. Each finds its session in
// the login registry and reports under the registry lock.

#include <cstdint>

// Device message (command, login handle, buffer, length in bytes); 1 always.
int32_t dh_alarm_message_callback(int32_t command, int64_t loginHandle, const uint8_t *buffer, uint32_t length);
void dh_disconnect_callback(int64_t loginHandle);
void dh_reconnect_callback(int64_t loginHandle);
