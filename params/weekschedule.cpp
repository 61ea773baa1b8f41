/*
 * Converts weekly schedules between JSON day objects, 48-bit day masks and record cells that hold
 * one bit per schedule for each slot. Week is the middle form: each direction first builds the
 * masks and then writes the other side. weekFromJson reads leniently, while readWeek checks the
 * kinds first and then uses the same dayFromJson. No state is kept between calls.
 */
#include "params/weekschedule.h"

#include "params/paramjson.h"

#include <cstring>
#include <vector>

namespace weekschedule {

Json::Value dayToJson(uint64_t mask, const char *lowKey, const char *highKey)
{
    Json::Value day(Json::objectValue);
    // Slot 0 and slot 47 together, mask 0x800000000001, give a low word of 1 and a high word of
    // 0x8000. The unsigned type keeps slot 31 from making the low word negative.
    day[lowKey] = Json::UInt(mask & 0xFFFFFFFFu);
    day[highKey] = Json::UInt((mask >> 32) & 0xFFFFu);
    return day;
}

uint64_t dayFromJson(const Json::Value &day, const char *lowKey, const char *highKey)
{
    const uint64_t low = paramjson::lowWord(paramjson::member(day, lowKey));
    const uint64_t high = paramjson::lowWord(paramjson::member(day, highKey));
    // The mask cuts what lies past slot 47: a high word of 0x18000 keeps slot 47 and loses its bit
    // 16.
    return (low | (high << 32)) & daySlots;
}

Json::Value weekToJson(const Week &week, const char *lowKey, const char *highKey)
{
    Json::Value days(Json::arrayValue);
    for (uint64_t mask : week)
        days.append(dayToJson(mask, lowKey, highKey));
    return days;
}

Week weekFromJson(const Json::Value &week, const char *lowKey, const char *highKey)
{
    Week days{};
    for (std::size_t d = 0; d < days.size(); ++d)
        days[d] = dayFromJson(paramjson::element(week, d), lowKey, highKey);
    return days;
}

namespace {

// A week in one bit of per-slot cells (bytes or words), 48 slots a day.
template <typename Cell>
Week weekFromCells(const Cell *cells, int bit)
{
    Week days{};
    for (std::size_t d = 0; d < days.size(); ++d) {
        for (int s = 0; s < 48; ++s) {
            // Cells run day after day, so day 2, slot 5 is cell 101. The bit must lie within the
            // cell's width.
            if ((cells[d * 48 + s] >> bit) & 1u)
                days[d] |= uint64_t(1) << s;
        }
    }
    return days;
}

// Sets or clears one bit and keeps the others, so schedules sharing the cells can be written in
// turn: clearing bit 2 of 0x05 leaves 0x01.
template <typename Cell>
void weekToCells(const Week &week, Cell *cells, int bit)
{
    for (std::size_t d = 0; d < week.size(); ++d) {
        for (int s = 0; s < 48; ++s) {
            Cell &cell = cells[d * 48 + s];
            cell = Cell((cell & ~(Cell(1) << bit)) | (Cell((week[d] >> s) & 1u) << bit));
        }
    }
}

} // namespace

Week weekFromSlotBytes(const uint8_t *slotBytes, int bit)
{
    return weekFromCells(slotBytes, bit);
}

void weekToSlotBytes(const Week &week, uint8_t *slotBytes, int bit)
{
    weekToCells(week, slotBytes, bit);
}

Week weekFromSlotWords(const uint32_t *slotWords, int bit)
{
    return weekFromCells(slotWords, bit);
}

void weekToSlotWords(const Week &week, uint32_t *slotWords, int bit)
{
    weekToCells(week, slotWords, bit);
}

namespace {

// Null counts as a word so that an absent key passes; strings, arrays and objects do not.
bool isWord(const Json::Value &value)
{
    switch (value.type()) {
    case Json::nullValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        return true;
    default:
        return false;
    }
}

} // namespace

bool readWeek(const Json::Value &element, const char *key, const char *lowKey, const char *highKey, Week *week)
{
    *week = Week{};
    const Json::Value &days = paramjson::member(element, key);
    if (days.isNull())
        return true;
    if (!days.isArray())
        return false;
    // Days gather in a local, so a bad day 5 does not leave days 0 to 4 in the caller's week,
    // which stays empty.
    Week read{};
    // Days past the seventh are not looked at, so a malformed one there is not refused.
    for (Json::ArrayIndex d = 0; d < days.size() && d < read.size(); ++d) {
        const Json::Value &day = days[d];
        if (day.isNull())
            continue;
        if (!day.isObject() || !isWord(paramjson::member(day, lowKey)) || !isWord(paramjson::member(day, highKey)))
            return false;
        read[d] = dayFromJson(day, lowKey, highKey);
    }
    *week = read;
    return true;
}

void slotSchedulesToJson(const uint8_t *slotBytes, const SlotSchedule *schedules, std::size_t count,
                         Json::Value *object)
{
    for (std::size_t i = 0; i < count; ++i)
        (*object)[schedules[i].key] = weekToJson(weekFromSlotBytes(slotBytes, schedules[i].bit),
                                                 schedules[i].lowKey, schedules[i].highKey);
}

bool slotSchedulesFromJson(const Json::Value &element, const SlotSchedule *schedules, std::size_t count,
                           uint8_t *slotBytes)
{
    // Null passes as an element without schedules; the header's refusal applies to other
    // non-objects.
    if (!element.isNull() && !element.isObject())
        return false;
    // Every schedule is read before the first byte changes, since a later one may still be
    // refused.
    std::vector<Week> weeks(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!readWeek(element, schedules[i].key, schedules[i].lowKey, schedules[i].highKey, &weeks[i]))
            return false;
    }
    // weekToSlotBytes touches only its own bit, so without this clearing the bits that no schedule
    // owns would survive.
    std::memset(slotBytes, 0, weekSlotBytes);
    for (std::size_t i = 0; i < count; ++i)
        weekToSlotBytes(weeks[i], slotBytes, schedules[i].bit);
    return true;
}

} // namespace weekschedule
