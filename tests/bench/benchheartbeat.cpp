#include "benchheartbeat.h"

#include <algorithm>

namespace bench {

Heartbeat::Heartbeat(int intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    });
}

void Heartbeat::start()
{
    m_longest = 0;
    m_clock.start();
    m_last = 0;
    m_timer.start();
}

double Heartbeat::stop()
{
    m_timer.stop();
    // The gap that is still open counts too.
    m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
    return double(m_longest) / 1e6;
}

} // namespace bench
