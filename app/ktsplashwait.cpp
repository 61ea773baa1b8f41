/*
 * Holds the caller in a loop that keeps the event queue moving until a condition and a time limit
 * let it go. Clock and limits sit in one function-local static shared by all waits.
 */
#include "app/ktsplashwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

struct SplashWaitLimits
{
    int minimumMs = KtSplashWait::defaultMinimumMs;
    int maximumMs = KtSplashWait::defaultMaximumMs;
    KtSplashWait::Clock clock;
};

SplashWaitLimits &splashWaitLimits()
{
    static SplashWaitLimits limits;
    return limits;
}

} // namespace

void KtSplashWait::setClock(Clock clock)
{
    splashWaitLimits().clock = std::move(clock);
}

void KtSplashWait::setLimits(int minimumMs, int maximumMs)
{
    splashWaitLimits().minimumMs = minimumMs;
    splashWaitLimits().maximumMs = maximumMs;
}

int KtSplashWait::minimumMs()
{
    return splashWaitLimits().minimumMs;
}

int KtSplashWait::maximumMs()
{
    return splashWaitLimits().maximumMs;
}

bool KtSplashWait::wait(const std::function<bool()> &ready)
{
    return wait(ready, minimumMs(), maximumMs());
}

// With the default limits, services ready after 1 s end the wait just past 4 s; services never
// ready end it at 600 s with false. The condition is asked on every round, even before the
// minimum, so it should be cheap and repeatable.
bool KtSplashWait::wait(const std::function<bool()> &ready, int minimum, int maximum)
{
    QElapsedTimer monotonic;
    monotonic.start();
    // The clock is copied at the start, so a later setClock does not disturb a running wait.
    const Clock now = splashWaitLimits().clock ? splashWaitLimits().clock : Clock([&monotonic] {
        return monotonic.elapsed();
    });
    const qint64 start = now();
    for (;;) {
        const qint64 elapsed = now() - start;
        if (ready() && elapsed > minimum)
            return true;
        if (elapsed >= maximum)
            return ready();
        QCoreApplication::processEvents(QEventLoop::AllEvents, stepMs);
        // processEvents returns at once when nothing is pending; do not spin.
        QThread::msleep(1);
    }
}
