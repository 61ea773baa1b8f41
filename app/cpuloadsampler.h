#pragma once

#include <QString>
#include <QtGlobal>

// The processor times of the whole machine, read from the first "cpu" line of
// /proc/stat and expressed like the Windows system times: idle, kernel (which
// includes idle) and user, in clock ticks.
struct CpuTimes
{
    quint64 idle = 0;
    quint64 kernel = 0;
    quint64 user = 0;
    bool valid = false;
};

class CpuLoadSampler
{
public:
    explicit CpuLoadSampler(const QString &statPath = QStringLiteral("/proc/stat"));

    static CpuTimes parseStatLine(const QByteArray &line);
    CpuTimes read() const;

    // Busy share in percent between two samples; false when neither the kernel
    // nor the user time advanced (nothing to draw, the old sample stays).
    static bool usageBetween(const CpuTimes &previous, const CpuTimes &current, quint64 *usage);

    QString statPath() const { return m_statPath; }

private:
    QString m_statPath;
};
