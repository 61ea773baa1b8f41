#pragma once

#include <ktnet/ktnet_records.h>

#include <cstdint>
#include <string>

// Times of record searches and downloads: the device speaks texts
// "YYYY-MM-DD HH:MM:SS" of its own clock, and stamps frames with the same
// clock in microseconds since 1970-01-01 00:00:00 (no time zone).
namespace ktrecordtime {

// A date that exists (years 1970 to 9999) and a time of day.
bool isValid(const TimeRecord &time);
std::string textOf(const TimeRecord &time);
// Reads exactly the form textOf writes; false for anything else or an
// impossible date.
bool parseText(const std::string &text, TimeRecord &time);
std::int64_t microsecondsOf(const TimeRecord &time);
int daysInMonth(int year, int month);

} // namespace ktrecordtime
