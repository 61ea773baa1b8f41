#pragma once

// Conversions between the wrapper's "YYYY-MM-DD HH:MM:SS" texts and what the
// libraries take. No time zone is applied anywhere.

#include <cstdint>
#include <string>

struct TimeRecord;

// Fills year, month and day, then the time of day. 0 on success, -1 when a
// separator is missing (the date stays stored when only the time is bad).
int32_t parseDateTimeText(const char *text, TimeRecord *out);

// Reads a text as "%d-%d-%d %d:%d:%d" into a time record (the network
// library's searches and downloads); fields that do not read are 0.
void scanDateTimeText(const char *text, TimeRecord *out);

// Microseconds since 1970-01-01 00:00:00 of a text read as "%d-%d-%d %d:%d:%d".
// A text with missing fields or a month outside 1..12 gives 0 and *ok false.
// Years before 1970 count no year days, as the play library expects.
int64_t dateTimeTextToMicroseconds(const char *text, bool *ok = nullptr);

// Seconds since 1970-01-01 00:00:00 of a civil time read as UTC, proleptic
// Gregorian calendar; the 32-bit form keeps the low 32 bits.
int64_t utcSecondsFromCivil(int year, int month, int day, int hour, int minute, int second);
uint32_t utcSecondsFromCivil32(int year, int month, int day, int hour, int minute, int second);

// The UTC date and time of a played time (microseconds since 1970), rounded
// to the second: into a time record, or as "YYYY-MM-DD HH:MM:SS". False, or
// an empty text, when the time has no calendar date.
bool playedTimeToTimeRecord(int64_t microseconds, TimeRecord *out);
std::string playedTimeText(int64_t microseconds);
