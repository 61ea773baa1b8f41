#pragma once

// What the vendors' network and play libraries of ours share when they drive
// this library: the play modes of their speed steps and a play painting into
// a window. Header only; not part of the maker's interface.

#include <ktplay/ktplay.h>

#include <cstdint>

// Speed steps from 1/16 (-4) through normal (0) to 16 times (4).
constexpr int kKtPlaySlowestStep = -4;
constexpr int kKtPlayFastestStep = 4;

// The play mode of a speed step, or of a pause.
inline int32_t ktplayModeOfStep(int step, bool paused)
{
    static const int32_t modes[9] = {KTPLAY_MODE_SLOW_16, KTPLAY_MODE_SLOW_8, KTPLAY_MODE_SLOW_4,
                                     KTPLAY_MODE_SLOW_2,  KTPLAY_MODE_NORMAL, KTPLAY_MODE_FAST_2,
                                     KTPLAY_MODE_FAST_4,  KTPLAY_MODE_FAST_8, KTPLAY_MODE_FAST_16};
    if (paused)
        return KTPLAY_MODE_PAUSE;
    const int index = step < kKtPlaySlowestStep ? 0 : step > kKtPlayFastestStep ? 8 : step - kKtPlaySlowestStep;
    return modes[index];
}

// A started play of the kind that paints into window (none when 0) and
// reports to callback; a live preview keeps a short queue. Null when no
// instance could be made.
inline KTPlayHandle ktplayStartWindowPlay(int32_t kind, void *window, KTPlayMessageCallback callback, void *user)
{
    const KTPlayHandle play = KTPlayCreatePlayInstance(kind);
    if (!play)
        return play;
    if (window)
        KTPlaySetPlayWnd(play, reinterpret_cast<uintptr_t>(window));
    KTPlaySetCallbackMessageEx(play, callback, user);
    if (kind == KTPLAY_KIND_PREVIEW)
        KTPlaySetCushionRange(play, 1, 200);
    KTPlayStartPlay(play);
    return play;
}
