#pragma once

// What a test of a hostile file measures while the client reads it: the
// process's peak resident memory, and how long the GUI thread went without
// turning its event loop because it was busy itself.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <time.h>

namespace HostileFileMeters {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when absent.
inline qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// The peak resident size restarts at the current one.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// From construction on: the peak resident size above the resident size then.
class ResidentGrowth
{
public:
    ResidentGrowth()
    {
        resetPeakResident();
        m_start = statusBytes("VmRSS");
    }
    qint64 bytes() const { return statusBytes("VmHWM") - m_start; }

private:
    qint64 m_start = 0;
};

inline qint64 threadCpuNs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A timer on the GUI thread ticking every 10 ms. Between two ticks it takes
// the CPU time the GUI thread spent: work done on that thread (a parse that
// should run on a worker) shows there, a machine too busy to schedule the
// thread does not. The wall-clock gaps are kept beside it, for the message.
class GuiThreadStall
{
public:
    GuiThreadStall()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_lastCpu = threadCpuNs();
        m_wall.start();
        m_timer.start();
    }
    // The most CPU time of the GUI thread between two ticks, in ms.
    qint64 longestBusyMs() const { return m_longestBusyNs / 1000000; }
    qint64 longestWallGapMs() const { return m_longestWallMs; }
    int ticks() const { return m_ticks; }

private:
    void tick()
    {
        const qint64 cpu = threadCpuNs();
        m_longestBusyNs = qMax(m_longestBusyNs, cpu - m_lastCpu);
        m_lastCpu = cpu;
        m_longestWallMs = qMax(m_longestWallMs, m_wall.restart());
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_wall;
    qint64 m_lastCpu = 0;
    qint64 m_longestBusyNs = 0;
    qint64 m_longestWallMs = 0;
    int m_ticks = 0;
};

} // namespace HostileFileMeters
