#include "params/image/ptzschedule.h"

#include "params/alarmrecordwriter.h"
#include "params/weekschedule.h"

#include <cstring>
#include <string>

namespace {

constexpr int kPtzSchedules = 8;
constexpr const char *kPtzLowKey = "PTZLo";
constexpr const char *kPtzHighKey = "PTZHi";

std::string ptzScheduleKey(int k)
{
    return "PTZ" + std::to_string(k);
}

} // namespace

PtzSchedule::PtzSchedule() = default;

PtzSchedule::~PtzSchedule() = default;

std::string PtzSchedule::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int PtzSchedule::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value PtzSchedule::recordToJson(const PtzScheduleRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    for (int k = 0; k < kPtzSchedules; ++k) {
        json[ptzScheduleKey(k)] =
            weekschedule::weekToJson(weekschedule::weekFromSlotWords(&record.slotWords[0][0], k), kPtzLowKey,
                                     kPtzHighKey);
    }
    json["Recovertime"] = Json::UInt(uint32_t(record.Recovertime));
    json["CruiseSwhich"] = int(record.CruiseSwhich);
    return json;
}

bool PtzSchedule::writeRecord(const Json::Value &element, int, PtzScheduleRecord *record)
{
    AlarmRecordWriter writer(element);
    if (!writer.ok())
        return false;
    weekschedule::Week weeks[kPtzSchedules];
    for (int k = 0; k < kPtzSchedules; ++k) {
        if (!weekschedule::readWeek(element, ptzScheduleKey(k).c_str(), kPtzLowKey, kPtzHighKey, &weeks[k]))
            return false;
    }
    writer.integer32("Recovertime", &record->Recovertime);
    writer.byte("CruiseSwhich", &record->CruiseSwhich);
    if (!writer.ok())
        return false;
    // The day rows hold the eight schedules' bits and nothing else.
    std::memset(record->slotWords, 0, 7 * sizeof record->slotWords[0]);
    for (int k = 0; k < kPtzSchedules; ++k)
        weekschedule::weekToSlotWords(weeks[k], &record->slotWords[0][0], k);
    return true;
}
