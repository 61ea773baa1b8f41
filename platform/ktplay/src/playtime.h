#pragma once

#include <chrono>
#include <cstdint>

// The time the play clocks run on: the steady clock, or a manual time that
// moves only when a test advances it (ktplay_testtime.h), so that speeds,
// pauses and single frames are checked picture by picture however busy the
// machine is. Only the clocks' schedule follows it; data requests and
// time-outs keep the steady clock.
class PlayTime
{
public:
    using Clock = std::chrono::steady_clock;

    static Clock::time_point now();
    static bool manual();
    // Changes each time the manual time moves or is switched on or off.
    static std::uint64_t generation();

    // The manual time starts where the steady clock stands.
    static void setManual(bool on);
    // False when the time is not manual or the step is negative.
    static bool advance(std::chrono::microseconds step);
};
