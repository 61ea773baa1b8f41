#pragma once

#include <QtGlobal>

#include <functional>

// The start-up wait behind the splash screen: processes pending events in steps
// of at most 100 ms until the services are ready and the minimum time has
// passed, or until the maximum time has passed. Both limits count from the
// start of the wait on a monotonic clock.
class KtSplashWait
{
public:
    static constexpr int defaultMinimumMs = 4000;
    static constexpr int defaultMaximumMs = 600000;
    static constexpr int stepMs = 100;

    // The clock the limits count on, in milliseconds: the monotonic clock
    // unless a test sets its own (a null clock sets the monotonic one back).
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);

    // The limits every later wait uses; tests shorten them.
    static void setLimits(int minimumMs, int maximumMs);
    static int minimumMs();
    static int maximumMs();

    // Returns ready() as it stood when the wait ended.
    static bool wait(const std::function<bool()> &ready);
    // The same with limits of the caller's own.
    static bool wait(const std::function<bool()> &ready, int minimumMs, int maximumMs);
};
