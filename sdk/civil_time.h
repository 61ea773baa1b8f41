#pragma once

// Calendar arithmetic without any library: what the readers of device
// reports need, so that they build on their own.

#include <cstdint>

// Seconds since 1970-01-01 00:00:00 of a civil time read as UTC, proleptic
// Gregorian calendar; the 32-bit form keeps the low 32 bits.
int64_t utcSecondsFromCivil(int year, int month, int day, int hour, int minute, int second);
uint32_t utcSecondsFromCivil32(int year, int month, int day, int hour, int minute, int second);
