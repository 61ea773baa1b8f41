#pragma once

// PTZ and the device snapshot of an ONVIF camera: JSON requests into the
// ONVIF library's records, on the caller's thread.

#include <cstdint>

// {"ptz type": "normal" | "preset" | "cruise", "operation", "flag", "channel",
// "speed", "index", "time"}: 0 when the camera took the command, -1 when it
// refused it, -3 for a request that does not parse, -12 for one that cannot
// be sent (unknown type or operation, negative channel, no connection).
int32_t onvif_ptz_control(const char *json, uint64_t connection);

// {"channel", "picture name"}: the camera's picture written to the file on
// the library's thread. 0 when queued, -1 when the library refused, -3 for a
// request that does not parse, -13 without a connection. *captureHandle gets
// the library's answer whenever the library was asked.
int32_t onvif_async_capture(const char *json, uint64_t connection, int32_t *captureHandle);
