#include "app/ktsplashwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

struct SplashWaitLimits
{
    int minimumMs = KtSplashWait::defaultMinimumMs;
    int maximumMs = KtSplashWait::defaultMaximumMs;
};

SplashWaitLimits &splashWaitLimits()
{
    static SplashWaitLimits limits;
    return limits;
}

} // namespace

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

bool KtSplashWait::wait(const std::function<bool()> &ready, int minimum, int maximum)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 elapsed = clock.elapsed();
        if (ready() && elapsed > minimum)
            return true;
        if (elapsed >= maximum)
            return ready();
        QCoreApplication::processEvents(QEventLoop::AllEvents, stepMs);
        // processEvents returns at once when nothing is pending; do not spin.
        QThread::msleep(1);
    }
}
