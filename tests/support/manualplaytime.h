#pragma once

#include "support/testtimescale.h"

#include <ktplay/ktplay_testtime.h>

#include <QDeadlineTimer>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <functional>

// The play library's clocks on a manual time while the object lives: a
// picture is due only when the test has advanced the time far enough, so
// what a speed, a pause or a group shows after a given play time is exact,
// however long the machine takes to decode and paint it.
class ManualPlayTime
{
public:
    // One picture interval of the test streams (25 pictures per second).
    static constexpr int64_t kStepUs = 40000;

    ManualPlayTime() { KTPlayTestUseManualTime(1); }
    ~ManualPlayTime() { KTPlayTestUseManualTime(0); }
    ManualPlayTime(const ManualPlayTime &) = delete;
    ManualPlayTime &operator=(const ManualPlayTime &) = delete;

    int64_t elapsedUs() const { return m_elapsedUs; }

    // Advances the time by totalUs in steps of at most stepUs. After each
    // step it waits until shown(elapsedUs) holds, elapsedUs being the time
    // advanced since this object was made: the pictures due by then are on
    // screen before the time moves on, so none is ever late. The wait is a
    // safety net only; false when a step's pictures never come.
    bool advance(int64_t totalUs, const std::function<bool(int64_t)> &shown, int64_t stepUs = kStepUs)
    {
        for (int64_t done = 0; done < totalUs;) {
            const int64_t step = std::min(stepUs, totalUs - done);
            if (KTPlayTestAdvanceTime(step) != 0)
                return false;
            done += step;
            m_elapsedUs += step;
            const int64_t at = m_elapsedUs;
            if (!QTest::qWaitFor([&] { return shown(at); }, TestTimeScale::ms(30000)))
                return false;
        }
        return true;
    }

    // Advances step by step until done() holds, by at most totalUs: for
    // plays whose pictures are not known in advance. Between steps the
    // instances get a moment to take the step; past totalUs it only waits
    // (the deadline is a safety net only).
    bool advanceUntil(const std::function<bool()> &done, int64_t totalUs, int64_t stepUs = kStepUs)
    {
        int64_t advanced = 0;
        QDeadlineTimer deadline(TestTimeScale::ms(30000));
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            if (advanced < totalUs) {
                if (KTPlayTestAdvanceTime(stepUs) != 0)
                    return false;
                advanced += stepUs;
                m_elapsedUs += stepUs;
            }
            QTest::qWait(5);
        }
        return true;
    }

    // The time stamp of the picture a clock started at firstUs shows after
    // elapsedUs at the given speed (negative: backwards), with pictures
    // every kStepUs and none beyond lastUs (or before it, backwards).
    static int64_t pictureDue(int64_t firstUs, double rate, int64_t elapsedUs, int64_t lastUs)
    {
        const int64_t pictures = int64_t(double(elapsedUs) * (rate < 0 ? -rate : rate)) / kStepUs;
        const int64_t due = firstUs + (rate < 0 ? -pictures : pictures) * kStepUs;
        return rate < 0 ? std::max(due, lastUs) : std::min(due, lastUs);
    }

private:
    int64_t m_elapsedUs = 0;
};
