#include "params/record/ftpplan.h"

#include "params/weekschedule.h"

#include <array>

namespace ftpplandetail {

const std::array<weekschedule::SlotSchedule, 5> schedules{{
    {"Normal", 0, "NormalLo", "NormalHi"},
    {"Motion", 1, "MotionLo", "MotionHi"},
    {"Alarm", 2, "AlarmLo", "AlarmHi"},
    {"Pir", 3, "PirLo", "PirHi"},
    {"Intelligent", 4, "IntelligentLo", "IntelligentHi"},
}};

} // namespace ftpplandetail

FtpPlan::FtpPlan() = default;

FtpPlan::~FtpPlan() = default;

std::string FtpPlan::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int FtpPlan::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value FtpPlan::recordToJson(const FtpPlanRecord &record, int ch, int)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["PageBit"] = int(record.PageBit);
    weekschedule::slotSchedulesToJson(record.slotBytes, ftpplandetail::schedules.data(),
                                      ftpplandetail::schedules.size(), &out);
    return out;
}

bool FtpPlan::writeRecord(const Json::Value &element, int, FtpPlanRecord *record)
{
    if (!element.isNull() && !element.isObject())
        return false;
    // Each week is read before any is written: a wrong kind leaves the record.
    std::array<weekschedule::Week, ftpplandetail::schedules.size()> weeks{};
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        const weekschedule::SlotSchedule &schedule = ftpplandetail::schedules[i];
        if (!weekschedule::readWeek(element, schedule.key, schedule.lowKey, schedule.highKey, &weeks[i]))
            return false;
    }
    for (std::size_t i = 0; i < weeks.size(); ++i)
        weekschedule::weekToSlotBytes(weeks[i], record->slotBytes, ftpplandetail::schedules[i].bit);
    return true;
}
