#pragma once

// Conversions between the wrapper's "YYYY-MM-DD HH:MM:SS" texts and what the
// libraries take. No time zone is applied anywhere.

#include "sdk/civil_time.h"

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
// Years before 1970 count no year days, as the play library expects; fields
// far out of range give a time held at the 64-bit limits, never a wrapped one.
int64_t dateTimeTextToMicroseconds(const char *text, bool *ok = nullptr);


// (value + unit / 2) / unit, as the wrapper rounds played times to seconds
// and milliseconds, without overflowing near the largest value.
int64_t roundedQuotient(int64_t value, int64_t unit);

// The UTC date and time of a played time (microseconds since 1970), rounded
// to the second: into a time record, or as "YYYY-MM-DD HH:MM:SS". False, or
// an empty text, when the time has no calendar date of a four-digit year
// (1 to 9999): a device's stamps may lie anywhere in the 64-bit range, and a
// date outside those years neither fits the text's form nor reads back as a
// date and time in the client.
bool playedTimeToTimeRecord(int64_t microseconds, TimeRecord *out);
std::string playedTimeText(int64_t microseconds);
