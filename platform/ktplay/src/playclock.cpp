/*
 * Turns picture time stamps into a decision to show now, wait until a wall time or hold. An anchor
 * pair, m_wall and m_timestampUs, ties one stamp to one moment, and schedule() measures other
 * stamps from it at the current rate and direction. While m_set is false the next scheduled
 * picture becomes the anchor. A mode change clears the anchor and then wakes the listening
 * instances, whose threads schedule their waiting picture again.
 */
#include "playclock.h"

#include "playinstance.h"
#include "playtime.h"

#include <ktplay/ktplay.h>

#include <algorithm>
#include <cmath>

int PlayClock::setMode(int mode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        switch (mode) {
        case KTPLAY_MODE_NORMAL: m_rate = 1.0; m_paused = false; break;
        case KTPLAY_MODE_SLOW_2: m_rate = 1.0 / 2; m_paused = false; break;
        case KTPLAY_MODE_SLOW_4: m_rate = 1.0 / 4; m_paused = false; break;
        case KTPLAY_MODE_SLOW_8: m_rate = 1.0 / 8; m_paused = false; break;
        case KTPLAY_MODE_SLOW_16: m_rate = 1.0 / 16; m_paused = false; break;
        case KTPLAY_MODE_FAST_2: m_rate = 2.0; m_paused = false; break;
        case KTPLAY_MODE_FAST_4: m_rate = 4.0; m_paused = false; break;
        case KTPLAY_MODE_FAST_8: m_rate = 8.0; m_paused = false; break;
        case KTPLAY_MODE_FAST_16: m_rate = 16.0; m_paused = false; break;
        // Pausing keeps the rate. The speed modes above end a pause; the two direction modes below
        // leave both pause and rate as they are.
        case KTPLAY_MODE_PAUSE: m_paused = true; break;
        case KTPLAY_MODE_SINGLE_FRAME: m_paused = true; ++m_steps; break;
        case KTPLAY_MODE_REVERSE: m_reverse = true; break;
        case KTPLAY_MODE_FORWARD_AFTER_REVERSE: m_reverse = false; break;
        default: return -1;
        }
        // The speed or direction changes from the next picture on.
        m_set = false;
    }
    // Called once the lock is released, since changed() locks the same non-recursive mutex.
    changed();
    return 0;
}

bool PlayClock::reverse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reverse;
}

bool PlayClock::paused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

double PlayClock::rate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rate;
}

std::uint64_t PlayClock::steps() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_steps;
}

void PlayClock::requestRebase()
{
    // Nobody waits on this: the next picture scheduled starts the clock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

void PlayClock::rebase(std::int64_t timestampUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
    m_wall = PlayTime::now();
    m_timestampUs = timestampUs;
}

bool PlayClock::closeEnough(std::int64_t timestampUs, Clock::time_point now) const
{
    // Stamps a device sends may lie anywhere in the 64-bit range: the distance
    // is reckoned in a wider type first, and a picture that cannot be due
    // near now (a jump) starts the clock again before any due time is computed.
    const long double distanceUs = m_reverse ? (long double)m_timestampUs - timestampUs
                                             : (long double)timestampUs - m_timestampUs;
    const long double runUs = std::chrono::duration<long double, std::micro>(now - m_wall).count();
    const long double farUs = std::chrono::duration<long double, std::micro>(kJumpBound).count();
    // At rate 2 a stamp 4 s past the anchor is due 2 s after it; when 1.5 s have run, the gap is
    // 0.5 s, well inside the bound.
    return std::fabs(distanceUs / m_rate - runUs) <= farUs;
}

PlayClock::Decision PlayClock::schedule(std::int64_t timestampUs, std::uint64_t *stepSeen)
{
    Decision decision;
    const Clock::time_point now = PlayTime::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_paused) {
        if (*stepSeen >= m_steps) {
            *stepSeen = m_steps;
            decision.kind = Decision::Hold;
            return decision;
        }
        *stepSeen = m_steps;
        // With the anchor cleared, a stepped picture goes straight to the end of the method and is
        // shown now, without a wait.
        m_set = false;
    }
    if (m_set && closeEnough(timestampUs, now)) {
        const std::int64_t distance = m_reverse ? m_timestampUs - timestampUs : timestampUs - m_timestampUs;
        const auto due = m_wall + std::chrono::microseconds(std::int64_t(double(distance) / m_rate));
        // A picture 0.3 s overdue is shown now with late set to 0.3 s. One 1.5 s overdue, or due 3
        // s ahead, falls out of this window and becomes the new anchor, shown at once with no
        // lateness.
        if (due - now <= kJumpAhead && due >= now - kStallBehind) {
            if (due > now) {
                decision.kind = Decision::WaitUntil;
                decision.due = due;
            } else {
                decision.late = now - due;
            }
            return decision;
        }
    }
    // A step taken in pause sets no anchor, so the first picture after the pause starts the clock
    // instead of being measured from a moment before it.
    m_set = !m_paused;
    m_wall = now;
    m_timestampUs = timestampUs;
    return decision;
}

void PlayClock::addListener(const std::shared_ptr<PlayInstance> &instance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.push_back(instance);
}

void PlayClock::removeListener(const PlayInstance *instance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [instance](const std::weak_ptr<PlayInstance> &listener) {
                                         const std::shared_ptr<PlayInstance> held = listener.lock();
                                         // Entries whose instance is already gone are cleared out
                                         // along the way.
                                         return !held || held.get() == instance;
                                     }),
                      m_listeners.end());
}

void PlayClock::changed()
{
    // The count moves before anyone is woken, so a woken thread finds the generation changed.
    ++m_generation;
    std::vector<std::weak_ptr<PlayInstance>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listeners = m_listeners;
    }
    // wakeForClock() locks the instance, and an instance calls schedule() with its own lock held.
    // Waking from a copy, without m_mutex, keeps the two locks from being taken in opposite
    // orders.
    for (const std::weak_ptr<PlayInstance> &listener : listeners) {
        if (const std::shared_ptr<PlayInstance> instance = listener.lock())
            instance->wakeForClock();
    }
}
