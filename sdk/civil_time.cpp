#include "sdk/civil_time.h"

int64_t utcSecondsFromCivil(int year, int month, int day, int hour, int minute, int second)
{
    // Days from civil (proleptic Gregorian), with March as the first month of
    // the computational year so February's leap day comes last.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = era * 146097 + dayOfEra - 719468;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

uint32_t utcSecondsFromCivil32(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<uint32_t>(utcSecondsFromCivil(year, month, day, hour, minute, second));
}
