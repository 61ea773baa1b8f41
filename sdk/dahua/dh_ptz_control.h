#pragma once

// PTZ of a Dahua device: {"channel", "ptz type" ("normal" or "preset"),
// "operation", "flag" ("start" or "stop"), "speed" (0 to 100), "index" (the
// preset's row, preset 1 at 0)}. 0 when the library took the command, -1
// when it refused, -12 for a control the adapter does not carry, -3 for a
// request that does not parse.

#include <cstdint>

int32_t dh_ptz_control(const char *json, int64_t loginHandle);
