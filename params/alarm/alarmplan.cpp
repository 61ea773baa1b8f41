#include "params/alarm/alarmplan.h"

#include "params/weekschedule.h"

#include <array>

namespace {

// "Alarm1" to "Alarm8": alarm type t is bit t - 1 of the slot bytes.
const std::array<weekschedule::SlotSchedule, 8> alarmSchedules{{
    {"Alarm1", 0, "AlarmLo", "AlarmHi"},
    {"Alarm2", 1, "AlarmLo", "AlarmHi"},
    {"Alarm3", 2, "AlarmLo", "AlarmHi"},
    {"Alarm4", 3, "AlarmLo", "AlarmHi"},
    {"Alarm5", 4, "AlarmLo", "AlarmHi"},
    {"Alarm6", 5, "AlarmLo", "AlarmHi"},
    {"Alarm7", 6, "AlarmLo", "AlarmHi"},
    {"Alarm8", 7, "AlarmLo", "AlarmHi"},
}};

} // namespace

AlarmPlan::AlarmPlan() = default;

AlarmPlan::~AlarmPlan() = default;

std::string AlarmPlan::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int AlarmPlan::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value AlarmPlan::recordToJson(const AlarmPlanRecord &record, int ch, int)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    weekschedule::slotSchedulesToJson(record.slotBytes, alarmSchedules.data(), alarmSchedules.size(), &out);
    return out;
}

bool AlarmPlan::writeRecord(const Json::Value &element, int, AlarmPlanRecord *record)
{
    return weekschedule::slotSchedulesFromJson(element, alarmSchedules.data(), alarmSchedules.size(),
                                               record->slotBytes);
}
