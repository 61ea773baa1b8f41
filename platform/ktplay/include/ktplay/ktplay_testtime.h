#pragma once

// For tests of the library and of its users: the play clocks (speeds, pause,
// single frames, synchronised groups) run on a manual time that moves only
// when advanced, so a test checks what is shown after a given play time
// however busy the machine is. Not part of the maker's interface.

#include <ktplay/ktplay.h>

extern "C" {

// on != 0: from now on the clocks follow the manual time, which starts at
// the present; 0: back to the steady clock. Always 0.
KTPLAY_API int32_t KTPlayTestUseManualTime(int32_t on);
// Moves the manual time on by the microseconds and wakes every instance
// that waits for a picture's time; -1 when the time is not manual or the
// step is negative.
KTPLAY_API int32_t KTPlayTestAdvanceTime(int64_t microseconds);

} // extern "C"
