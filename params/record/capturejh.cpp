#include "params/record/capturejh.h"

#include "params/weekschedule.h"

#include <array>

namespace {

const std::array<weekschedule::SlotSchedule, 5> captureSchedules{{
    {"Normal", 0, "NormalLo", "NormalHi"},
    {"Motion", 1, "MotionLo", "MotionHi"},
    {"Alarm", 2, "AlarmLo", "AlarmHi"},
    {"Intelligent", 3, "IntelligentLo", "IntelligentHi"},
    {"Pir", 7, "PirLo", "PirHi"},
}};

} // namespace

CaptureJh::CaptureJh() = default;

CaptureJh::~CaptureJh() = default;

std::string CaptureJh::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int CaptureJh::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value CaptureJh::recordToJson(const CaptureJhRecord &record, int ch, int)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["PageBit"] = int(record.PageBit);
    weekschedule::slotSchedulesToJson(record.slotBytes, captureSchedules.data(), captureSchedules.size(), &out);
    return out;
}

bool CaptureJh::writeRecord(const Json::Value &element, int, CaptureJhRecord *record)
{
    return weekschedule::slotSchedulesFromJson(element, captureSchedules.data(), captureSchedules.size(),
                                               record->slotBytes);
}
