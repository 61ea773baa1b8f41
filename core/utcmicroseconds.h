#pragma once

// Record file times as the local record lists keep them: microseconds since
// the epoch of a date and time read as UTC.

#include <QDateTime>
#include <QtGlobal>

// The date and time fields taken as UTC (not converted), in microseconds since
// the epoch, half a second early so that the way back rounds to the second.
quint64 dateTimeToUtcMicroseconds(const QDateTime &time);
// Rounds to the nearest second; the result is in UTC.
QDateTime utcMicrosecondsToDateTime(quint64 microseconds);
