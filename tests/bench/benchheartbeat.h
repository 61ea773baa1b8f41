#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace bench {

// The largest gap between the ticks of a precise timer on the calling
// thread while it runs: how long that thread's event loop stood still.
class Heartbeat
{
public:
    explicit Heartbeat(int intervalMs);

    void start();
    // Stops the ticks; the longest gap since start() in milliseconds.
    double stop();

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace bench
