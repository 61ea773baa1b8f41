#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QMultiMap>
#include <QTime>

// One matched sighting of a person: the time of day (UTC) it began.
struct AttendanceDayRecord
{
    QTime startTime;
};

// Every sighting of one recognised person, filed under the UTC date on which
// it began. Within one date the most recently added entry comes first.
struct AttendancePersonRecord
{
    QMultiMap<QDate, AttendanceDayRecord> days;

    // Files the sighting in front of the entries already under its date.
    void addSighting(const QDate &date, const AttendanceDayRecord &record)
    {
        // QMultiMap puts a new entry before the equal keys already held.
        days.insert(date, record);
    }

    // Files the record's "StartTime" (device seconds read as UTC).
    void addSighting(const QJsonObject &record)
    {
        QDate date;
        AttendanceDayRecord day;
        sightingFromRecord(record, &date, &day);
        addSighting(date, day);
    }

    // The date and time of day (UTC) of a device record's "StartTime".
    static void sightingFromRecord(const QJsonObject &record, QDate *date, AttendanceDayRecord *day)
    {
        const quint32 seconds = static_cast<quint32>(static_cast<qint64>(record.value(QStringLiteral("StartTime")).toDouble()));
        const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        *date = at.date();
        day->startTime = at.time();
    }

    // The earliest time of the earliest date and the latest time of the
    // latest date, whatever order the sightings arrived in; null when empty.
    QTime earliestTime() const
    {
        if (days.isEmpty())
            return QTime();
        const QDate first = days.firstKey();
        QTime best;
        for (auto it = days.constFind(first); it != days.cend() && it.key() == first; ++it) {
            if (!best.isValid() || it.value().startTime < best)
                best = it.value().startTime;
        }
        return best;
    }
    QTime latestTime() const
    {
        if (days.isEmpty())
            return QTime();
        const QDate last = days.lastKey();
        QTime best;
        for (auto it = days.constFind(last); it != days.cend() && it.key() == last; ++it) {
            if (!best.isValid() || best < it.value().startTime)
                best = it.value().startTime;
        }
        return best;
    }
};
