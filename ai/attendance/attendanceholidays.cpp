#include "ai/attendance/attendanceholidays.h"

namespace AttendanceHolidays {

// The first day of the holiday's span that can hold the day, null when none.
QDate spanStart(const HolidayRecord &holiday, const QDate &day)
{
    if (!holiday.date.isValid())
        return QDate();
    if (!holiday.annualCycle || day.year() < holiday.date.year())
        return holiday.date;
    const int year = day.year();
    // Every day of the span must exist in the day's year (no 29 February in a
    // common year), else the holiday does not fall in that year at all.
    for (int k = 0; k < holiday.days; ++k) {
        const QDate d = holiday.date.addDays(k);
        if (!QDate::isValid(year, d.month(), d.day()))
            return QDate();
    }
    return QDate(year, holiday.date.month(), holiday.date.day());
}

} // namespace AttendanceHolidays

QList<HolidayRecord> holidaysOnDate(const QList<HolidayRecord> &holidays, const QDate &day)
{
    QList<HolidayRecord> covering;
    for (const HolidayRecord &holiday : holidays) {
        if (holiday.days <= 0)
            continue;
        const QDate first = AttendanceHolidays::spanStart(holiday, day);
        if (!first.isValid())
            continue;
        const qint64 offset = first.daysTo(day);
        if (offset >= 0 && offset < holiday.days)
            covering.append(holiday);
    }
    return covering;
}

HolidayRecord firstHolidayOnDate(const QList<HolidayRecord> &holidays, const QDate &day)
{
    for (const HolidayRecord &holiday : holidays) {
        if (holiday.days <= 0)
            continue;
        const QDate first = AttendanceHolidays::spanStart(holiday, day);
        if (!first.isValid())
            continue;
        const qint64 offset = first.daysTo(day);
        if (offset >= 0 && offset < holiday.days)
            return holiday;
    }
    return HolidayRecord();
}
