#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PlayInstance;

// The presentation clock of a play instance or of a synchronised group: maps
// picture time stamps to wall time at the mode's speed and direction, holds
// in pause and lets single frames through one at a time. A group's members
// share the group's clock, so one mode and one time line drive them all.
// It runs on PlayTime (the steady clock unless a test drives it).
class PlayClock
{
public:
    using Clock = std::chrono::steady_clock;

    // A picture this far from the clock is taken as a jump in the stream.
    static constexpr std::chrono::seconds kJumpAhead{2};
    // A picture this far behind the clock (a stall) starts the clock again.
    static constexpr std::chrono::seconds kStallBehind{1};
    // Beyond this from its due time no picture is scheduled: far past both
    // bounds above, and far inside the clocks' range.
    static constexpr std::chrono::hours kJumpBound{1};

    struct Decision
    {
        enum Kind { ShowNow, WaitUntil, Hold } kind = ShowNow;
        Clock::time_point due;
        // How late a picture shown now is (zero when on time or rebased).
        Clock::duration late{0};
    };

    // 0 for a mode of KTPlayMode, -1 for any other.
    int setMode(int mode);
    bool reverse() const;
    bool paused() const;
    // Speed factor: 0.0625 to 16.
    double rate() const;
    // The next picture shown starts the clock. Wakes nobody, so a caller may
    // hold an instance's lock.
    void requestRebase();
    // Starts the clock at timestampUs now.
    void rebase(std::int64_t timestampUs);

    // When the picture stamped timestampUs is due. stepSeen is the caller's
    // count of single frames taken; a paused clock lets one picture through
    // for each single frame asked since.
    Decision schedule(std::int64_t timestampUs, std::uint64_t *stepSeen);
    // Changes whenever a waiting picture must be scheduled again.
    std::uint64_t generation() const { return m_generation.load(); }
    std::uint64_t steps() const;

    // Instances woken on every change.
    void addListener(const std::shared_ptr<PlayInstance> &instance);
    void removeListener(const PlayInstance *instance);

private:
    // Whether a picture stamped timestampUs may be due near now on the
    // clock as set; under the lock.
    bool closeEnough(std::int64_t timestampUs, Clock::time_point now) const;
    void changed();

    mutable std::mutex m_mutex;
    bool m_reverse = false;
    bool m_paused = false;
    double m_rate = 1.0;
    std::uint64_t m_steps = 0;
    bool m_set = false;
    Clock::time_point m_wall;
    std::int64_t m_timestampUs = 0;
    std::atomic<std::uint64_t> m_generation{0};
    std::vector<std::weak_ptr<PlayInstance>> m_listeners;
};
