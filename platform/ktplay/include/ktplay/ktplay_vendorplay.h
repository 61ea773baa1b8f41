#pragma once

// What the vendors' network and play libraries of ours share when they drive
// this library: the play modes of their speed steps and a play painting into
// a window. Header only; not part of the maker's interface.

#include <ktplay/ktplay.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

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

// Moves speed one step (direction 1 faster, -1 slower, 0 back to normal) and
// ends a pause; false, nothing changed, past the fastest or slowest step.
inline bool ktplayStepSpeed(int &speed, bool &paused, int direction)
{
    const int next = direction == 0 ? 0 : speed + direction;
    if (next < kKtPlaySlowestStep || next > kKtPlayFastestStep)
        return false;
    speed = next;
    paused = false;
    return true;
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

// Stops and destroys a window play; null afterwards.
inline void ktplayStopWindowPlay(KTPlayHandle &play)
{
    if (!play)
        return;
    KTPlayStopPlay(play);
    KTPlayDestroyPlayInstance(play);
    play = nullptr;
}

// Hands a media frame from the device to a play. A record play's frames
// (wait) wait while the play's queue is full, until stopping.
inline void ktplayInputFrame(KTPlayHandle play, const std::string &bytes, bool wait, const std::atomic<bool> &stopping)
{
    while (KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(bytes.data()), uint32_t(bytes.size()))
               == KTPLAY_E_OUTOFMEMORY
           && wait && !stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
