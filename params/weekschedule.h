#pragma once

// The weekly schedules of the schedule pages: a week is a JSON array of 7 day
// objects (day 0 first); a day's 48 half-hour slots are a low word (bit s is
// slot s, slots 0 to 31) and a high word (bit s is slot 32 + s) under the
// page's own keys. Here a day is a 48-bit mask, bit s for slot s.

#include <json/value.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace weekschedule {

using Week = std::array<uint64_t, 7>;

constexpr uint64_t daySlots = (uint64_t(1) << 48) - 1;

Json::Value dayToJson(uint64_t mask, const char *lowKey, const char *highKey);
// The low word keeps its low 32 bits, the high word's whole part moves up by
// 32 bits; slots above 47 are ignored. Missing or malformed words read 0.
uint64_t dayFromJson(const Json::Value &day, const char *lowKey, const char *highKey);

Json::Value weekToJson(const Week &week, const char *lowKey, const char *highKey);
// Days beyond the array read as empty; days beyond 7 are ignored.
Week weekFromJson(const Json::Value &week, const char *lowKey, const char *highKey);

// Records that keep one byte per slot (7 days x 48 slots, day after day) and
// one bit per schedule in it: the week of bit `bit`, and writing it back.
Week weekFromSlotBytes(const uint8_t *slotBytes, int bit);
void weekToSlotBytes(const Week &week, uint8_t *slotBytes, int bit);
// The same for records that keep one 32-bit word per slot.
Week weekFromSlotWords(const uint32_t *slotWords, int bit);
void weekToSlotWords(const Week &week, uint32_t *slotWords, int bit);

// The slot bytes of a week: 7 days x 48 slots.
constexpr std::size_t weekSlotBytes = 7 * 48;

// The week under `key` of a set element, read strictly: an absent or null
// schedule, day or word reads as empty, but a schedule that is not an array,
// a day that is not an object or a word that is not a number is refused
// (false). Words follow dayFromJson.
bool readWeek(const Json::Value &element, const char *key, const char *lowKey, const char *highKey, Week *week);

// A schedule kept as one bit of the slot bytes, under its JSON keys.
struct SlotSchedule
{
    const char *key;
    int bit;
    const char *lowKey;
    const char *highKey;
};

// Adds the week of each schedule, read from the slot bytes, to the object.
void slotSchedulesToJson(const uint8_t *slotBytes, const SlotSchedule *schedules, std::size_t count,
                         Json::Value *object);
// Rebuilds every slot byte from the element's schedules: a bit no schedule
// owns, and a schedule or day the element lacks, ends up 0. False, with the
// slot bytes untouched, when the element is not an object or holds a value
// of the wrong kind.
bool slotSchedulesFromJson(const Json::Value &element, const SlotSchedule *schedules, std::size_t count,
                           uint8_t *slotBytes);

} // namespace weekschedule
