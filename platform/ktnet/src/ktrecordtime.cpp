#include "ktrecordtime.h"

#include <cstdio>

namespace ktrecordtime {

int daysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isValid(const TimeRecord &time)
{
    return time.Year >= 1970 && time.Year <= 9999 && time.Month >= 1 && time.Month <= 12 && time.Day >= 1
           && time.Day <= daysInMonth(time.Year, time.Month) && time.Hour < 24 && time.Minute < 60
           && time.Second < 60;
}

std::string textOf(const TimeRecord &time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(time.Year), unsigned(time.Month),
                  unsigned(time.Day), unsigned(time.Hour), unsigned(time.Minute), unsigned(time.Second));
    return text;
}

bool parseText(const std::string &text, TimeRecord &time)
{
    if (text.size() != 19)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (separator ? c != (i == 10 ? ' ' : (i < 10 ? '-' : ':')) : (c < '0' || c > '9'))
            return false;
    }
    const auto number = [&text](std::size_t at, std::size_t width) {
        int value = 0;
        for (std::size_t i = at; i < at + width; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    TimeRecord read{};
    read.Year = std::uint16_t(number(0, 4));
    read.Month = std::uint8_t(number(5, 2));
    read.Day = std::uint8_t(number(8, 2));
    read.Hour = std::uint8_t(number(11, 2));
    read.Minute = std::uint8_t(number(14, 2));
    read.Second = std::uint8_t(number(17, 2));
    if (!isValid(read))
        return false;
    time = read;
    return true;
}

std::int64_t microsecondsOf(const TimeRecord &time)
{
    // Days from the civil date (proleptic Gregorian calendar).
    std::int64_t year = time.Year;
    const int month = time.Month;
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = unsigned(year - era * 400);
    const unsigned dayOfYear = unsigned((153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + time.Day - 1);
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + std::int64_t(dayOfEra) - 719468;
    const std::int64_t seconds = days * 86400 + time.Hour * 3600 + time.Minute * 60 + time.Second;
    return seconds * 1000000;
}

} // namespace ktrecordtime
