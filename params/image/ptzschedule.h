#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The PTZ task schedules of a channel (parameter 868, 1560 bytes): a word
// per half hour (8 rows of 48, rows 0 to 6 the days), bit k for PTZ task
// schedule k; the recovery time and the cruise switch.
struct PtzScheduleRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint32_t slotWords[8][48];
    int32_t Recovertime;
    uint8_t CruiseSwhich;
    uint8_t reserved1549[11];
};
static_assert(sizeof(PtzScheduleRecord) == 1560, "PtzScheduleRecord size");
static_assert(offsetof(PtzScheduleRecord, slotWords) == 8, "PtzScheduleRecord layout");
static_assert(offsetof(PtzScheduleRecord, Recovertime) == 1544, "PtzScheduleRecord layout");
static_assert(offsetof(PtzScheduleRecord, CruiseSwhich) == 1548, "PtzScheduleRecord layout");

// The PTZ schedule page (message and parameter 868): every channel's eight
// weekly schedules ("PTZ0" to "PTZ7", days of "PTZLo" and "PTZHi"), read
// (current or default values) and written as a list. A set rebuilds the
// seven day rows from its schedules alone.
class PtzSchedule : public AlarmRecordPage<PtzScheduleRecord, PtzSchedule>
{
public:
    PtzSchedule();
    ~PtzSchedule() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const PtzScheduleRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, PtzScheduleRecord *record);

private:
    static constexpr int32_t paramId = 868;
};
