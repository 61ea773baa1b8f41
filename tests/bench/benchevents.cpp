#include "benchevents.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace bench {

bool runEventsUntil(const std::function<bool()> &done, int limitMs, int intervalMs)
{
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    if (intervalMs < 10)
        poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.hasExpired(limitMs))
            loop.quit();
    });
    poll.start(intervalMs);
    loop.exec();
    return done();
}

} // namespace bench
