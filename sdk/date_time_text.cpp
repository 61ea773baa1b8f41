#include "sdk/date_time_text.h"

#include <ktnet/ktnet_records.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

// atoi without its undefined behaviour on overflow: blanks, a sign, digits.
long dateTimeNumber(const char *begin, const char *end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    long value = 0;
    for (; begin < end && std::isdigit(static_cast<unsigned char>(*begin)); ++begin) {
        if (value < 100000000L)
            value = value * 10 + (*begin - '0');
    }
    return negative ? -value : value;
}

bool isLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The years a played time's text can show: four digits.
constexpr int kFirstShownYear = 1;
constexpr int kLastShownYear = 9999;

// The calendar fields of a played time, rounded to the second, in UTC.
bool playedTimeParts(int64_t microseconds, struct tm *parts)
{
    const time_t seconds = time_t(roundedQuotient(microseconds, 1000000));
    if (gmtime_r(&seconds, parts) == nullptr)
        return false;
    const int64_t year = int64_t(parts->tm_year) + 1900;
    return year >= kFirstShownYear && year <= kLastShownYear;
}

} // namespace

int32_t parseDateTimeText(const char *text, TimeRecord *out)
{
    if (!text || !out)
        return -1;
    const char *end = text + std::strlen(text);
    const char *dash1 = std::strchr(text, '-');
    const char *dash2 = dash1 ? std::strchr(dash1 + 1, '-') : nullptr;
    const char *blank = dash2 ? std::strchr(dash2 + 1, ' ') : nullptr;
    if (!blank)
        return -1;
    out->Year = static_cast<uint16_t>(dateTimeNumber(text, dash1));
    out->Month = static_cast<uint8_t>(dateTimeNumber(dash1 + 1, dash2));
    out->Day = static_cast<uint8_t>(dateTimeNumber(dash2 + 1, blank));

    const char *colon1 = std::strchr(blank + 1, ':');
    const char *colon2 = colon1 ? std::strchr(colon1 + 1, ':') : nullptr;
    if (!colon2)
        return -1;
    out->Hour = static_cast<uint8_t>(dateTimeNumber(blank + 1, colon1));
    out->Minute = static_cast<uint8_t>(dateTimeNumber(colon1 + 1, colon2));
    out->Second = static_cast<uint8_t>(dateTimeNumber(colon2 + 1, end));
    return 0;
}

void scanDateTimeText(const char *text, TimeRecord *out)
{
    if (!out)
        return;
    int fields[6] = {0, 0, 0, 0, 0, 0};
    if (text)
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                    &fields[5]);
    std::memset(out, 0, sizeof *out);
    out->Year = static_cast<uint16_t>(fields[0]);
    out->Month = static_cast<uint8_t>(fields[1]);
    out->Day = static_cast<uint8_t>(fields[2]);
    out->Hour = static_cast<uint8_t>(fields[3]);
    out->Minute = static_cast<uint8_t>(fields[4]);
    out->Second = static_cast<uint8_t>(fields[5]);
}

int64_t dateTimeTextToMicroseconds(const char *text, bool *ok)
{
    if (ok)
        *ok = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!text || std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return 0;
    if (month < 1 || month > 12)
        return 0;

    static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The days of the whole years since 1970 in closed form (a year field
    // may be any int), then the rest in 128 bits: times after 2038-01-19 must
    // not wrap, and neither must fields far out of range.
    int64_t days = year > 1970 ? utcSecondsFromCivil(year, 1, 1, 0, 0, 0) / 86400 : 0;
    for (int m = 1; m < month; ++m)
        days += (m == 2 && isLeapYear(year)) ? 29 : monthDays[m - 1];
    const __int128 seconds = ((__int128(days) + day - 1) * 24 + hour) * 60 * 60 + __int128(minute) * 60 + second;
    const __int128 microseconds = seconds * 1000000;
    if (ok)
        *ok = true;
    if (microseconds > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (microseconds < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return int64_t(microseconds);
}

int64_t roundedQuotient(int64_t value, int64_t unit)
{
    const int64_t half = unit / 2;
    int64_t sum = 0;
    if (!__builtin_add_overflow(value, half, &sum))
        return sum / unit;
    // Only a value near the largest gets here, and it is positive: the sum's
    // quotient is the value's plus what its remainder and the half carry.
    return value / unit + (value % unit + half) / unit;
}

bool playedTimeToTimeRecord(int64_t microseconds, TimeRecord *out)
{
    struct tm parts;
    if (!playedTimeParts(microseconds, &parts))
        return false;
    out->Year = uint16_t(parts.tm_year + 1900);
    out->Month = uint8_t(parts.tm_mon + 1);
    out->Day = uint8_t(parts.tm_mday);
    out->Hour = uint8_t(parts.tm_hour);
    out->Minute = uint8_t(parts.tm_min);
    out->Second = uint8_t(parts.tm_sec);
    out->Spare = 0;
    return true;
}

std::string playedTimeText(int64_t microseconds)
{
    struct tm parts;
    if (!playedTimeParts(microseconds, &parts))
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}
