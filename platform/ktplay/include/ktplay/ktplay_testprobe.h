#pragma once

// For tests of the library's bounds: how much it held at most while playing
// what a test fed it. Not part of the maker's interface.

#include <ktplay/ktplay.h>

extern "C" {

// Most bytes of coded frames that reverse play of record files has held at
// once since the last call (a group of pictures being read backwards).
KTPLAY_API int64_t KTPlayTestTakeReversePeakBytes(void);

} // extern "C"
