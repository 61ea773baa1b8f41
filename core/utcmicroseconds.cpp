#include "core/utcmicroseconds.h"

quint64 dateTimeToUtcMicroseconds(const QDateTime &time)
{
    const QDateTime fields(time.date(), time.time(), Qt::UTC);
    return quint64(fields.toSecsSinceEpoch() * 1000000 - 500000);
}

QDateTime utcMicrosecondsToDateTime(quint64 microseconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64((microseconds + 500000) / 1000000), Qt::UTC);
}
