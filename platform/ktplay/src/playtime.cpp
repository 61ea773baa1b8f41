/*
 * Hands out the steady clock's time until manual mode freezes a shared time point that advance()
 * then moves. The mutex guards that point; the atomics let callers check mode and generation
 * without it.
 */
#include "playtime.h"

#include <atomic>
#include <mutex>

namespace {

struct ManualTime
{
    std::mutex mutex;
    bool on = false;
    PlayTime::Clock::time_point now;
    std::atomic<bool> manual{false};
    std::atomic<std::uint64_t> generation{0};
};

ManualTime &manualTime()
{
    // Never deleted, so threads still running during static destruction can use it.
    static ManualTime *time = new ManualTime;
    return *time;
}

} // namespace

PlayTime::Clock::time_point PlayTime::now()
{
    ManualTime &time = manualTime();
    if (!time.manual.load())
        return Clock::now();
    std::lock_guard<std::mutex> lock(time.mutex);
    // Checked again under the lock, as manual mode may have ended since the load above.
    return time.on ? time.now : Clock::now();
}

bool PlayTime::manual()
{
    return manualTime().manual.load();
}

std::uint64_t PlayTime::generation()
{
    return manualTime().generation.load();
}

void PlayTime::setManual(bool on)
{
    ManualTime &time = manualTime();
    {
        std::lock_guard<std::mutex> lock(time.mutex);
        // Switching on twice keeps the time already advanced.
        if (on && !time.on)
            time.now = Clock::now();
        time.on = on;
        time.manual = on;
    }
    ++time.generation;
}

bool PlayTime::advance(std::chrono::microseconds step)
{
    ManualTime &time = manualTime();
    {
        std::lock_guard<std::mutex> lock(time.mutex);
        if (!time.on || step.count() < 0)
            return false;
        time.now += step;
    }
    // Raised after the move, so whoever sees the new number reads the moved time.
    ++time.generation;
    return true;
}
