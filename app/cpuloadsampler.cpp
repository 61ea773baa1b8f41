/*
 * Turns the first line of the stat file into idle, kernel and user totals, and two such samples
 * into a load percentage. A file or line that cannot be used gives a sample with valid false;
 * usageBetween does not test that flag, so its callers must.
 */
#include "app/cpuloadsampler.h"

#include <QByteArray>
#include <QFile>
#include <QList>

CpuLoadSampler::CpuLoadSampler(const QString &statPath)
    : m_statPath(statPath)
{
}

CpuTimes CpuLoadSampler::parseStatLine(const QByteArray &line)
{
    CpuTimes times;
    const QList<QByteArray> fields = line.simplified().split(' ');
    // Needs the label and at least four times; the exact match also rejects per-core lines such as
    // cpu0. Later columns that are missing count as 0.
    if (fields.size() < 5 || fields.first() != "cpu")
        return times;
    // user nice system idle iowait irq softirq steal
    quint64 values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8 && i + 1 < fields.size(); ++i) {
        bool ok = false;
        values[i] = fields.at(i + 1).toULongLong(&ok);
        if (!ok)
            return times;
    }
    const quint64 idle = values[3] + values[4];
    times.idle = idle;
    times.kernel = values[2] + values[5] + values[6] + values[7] + idle;
    times.user = values[0] + values[1];
    times.valid = true;
    return times;
}

CpuTimes CpuLoadSampler::read() const
{
    QFile file(m_statPath);
    if (!file.open(QIODevice::ReadOnly))
        return CpuTimes();
    // Only the first line matters; bound the read so a strange file costs nothing.
    return parseStatLine(file.readLine(4096));
}

bool CpuLoadSampler::usageBetween(const CpuTimes &previous, const CpuTimes &current,
                                  quint64 *usage)
{
    const quint64 idle = current.idle - previous.idle;
    const quint64 kernel = current.kernel - previous.kernel;
    const quint64 user = current.user - previous.user;
    if (kernel == 0 && user == 0)
        return false;
    // Kernel 80 with idle 60 in it and user 20 give a total of 100 and a usage of 40.
    const quint64 total = kernel + user;
    *usage = ((total - idle) * 100) / total;
    return true;
}
