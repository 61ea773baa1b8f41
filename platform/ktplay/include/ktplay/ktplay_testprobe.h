#pragma once

// For tests of the library's bounds: how much it held at most while playing
// what a test fed it. Not part of the maker's interface.

#include <ktplay/ktplay.h>

extern "C" {

// Most bytes of coded frames that reverse play of record files has held at
// once since the last call (a group of pictures being read backwards).
KTPLAY_API int64_t KTPlayTestTakeReversePeakBytes(void);

// The fisheye controls the instances accepted since the last call, oldest
// first (the newest 64 are kept): copies up to max of them into records,
// forgets them all and returns how many it copied.
KTPLAY_API int32_t KTPlayTestTakeFishControls(KTPlayFishControlRecord *records, int32_t max);

// The fisheye mode an instance accepted last; -1 before any.
KTPLAY_API int32_t KTPlayTestLastFishMode(void);

// The volume an instance's sound plays at; -1 for a handle of no instance.
KTPLAY_API int32_t KTPlayTestSoundVolume(KTPlayHandle play);

// Pictures shown so far by the instance that paints into window (a native
// window id), counted from when it was given that window; -1 when no
// instance paints into it. For measures of plays that other libraries open.
KTPLAY_API int64_t KTPlayTestShownPictures(uintptr_t window);

// on != 0: the pictures handed to windows are painted only at
// KTPlayTestRefresh(), which stands for the screen's refresh, so a test sees
// what one refresh paints; 0: at the screen's own refresh again. Always 0.
KTPLAY_API int32_t KTPlayTestUseManualRefresh(int32_t on);
// Paints every picture waiting, in one pass of the GUI thread (asked for
// from any thread, run by the GUI thread's event loop). Always 0.
KTPLAY_API int32_t KTPlayTestRefresh(void);

} // extern "C"
