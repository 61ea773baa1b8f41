#pragma once

// PTZ of a Dahua device: {"channel", "ptz type" ("normal" or "preset"),
// "operation", "flag" ("start" or "stop"), "speed", "index"}. 0 when the
// library took the command, -1 when it refused or the request names no
// command, -3 for a request that does not parse.

#include <cstdint>

int32_t dh_ptz_control(const char *json, int64_t loginHandle);
