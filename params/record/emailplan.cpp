#include "params/record/emailplan.h"

#include "params/paramjson.h"
#include "params/weekschedule.h"

#include <array>

namespace {

using weekschedule::SlotSchedule;

// What a set writes, "Motion" first.
const std::array<SlotSchedule, 7> writtenSchedules{{
    {"Motion", 0, "MotionLo", "MotionHi"},
    {"Alarm", 1, "AlarmLo", "AlarmHi"},
    {"BRAND_232Event", 2, "EventLo", "EventHi"},
    {"Intelli", 3, "IntelliLo", "IntelliHi"},
    {"BRAND_232Alarm1", 4, "AlarmLo", "AlarmHi"},
    {"BRAND_232Alarm3", 6, "AlarmLo", "AlarmHi"},
    {"Pir", 5, "PirLo", "PirHi"},
}};

// Read only: bit 5 again, under the name of the second alarm kind.
const SlotSchedule secondAlarmKind{"BRAND_232Alarm2", 5, "AlarmLo", "AlarmHi"};

const SlotSchedule deviceEvent{"Event", 0, "EventLo", "EventHi"};

} // namespace

EmailPlan::EmailPlan() = default;

EmailPlan::~EmailPlan() = default;

std::string EmailPlan::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int EmailPlan::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value EmailPlan::recordToJson(const EmailPlanDeviceRecord &device, const EmailPlanRecord &record, int ch)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    weekschedule::slotSchedulesToJson(record.slotBytes, writtenSchedules.data(), writtenSchedules.size(), &out);
    weekschedule::slotSchedulesToJson(record.slotBytes, &secondAlarmKind, 1, &out);
    weekschedule::slotSchedulesToJson(device.eventSlots, &deviceEvent, 1, &out);
    return out;
}

bool EmailPlan::writeRecord(const Json::Value &element, EmailPlanRecord *record)
{
    return weekschedule::slotSchedulesFromJson(element, writtenSchedules.data(), writtenSchedules.size(),
                                               record->slotBytes);
}

bool EmailPlan::writeEvent(const Json::Value &first, EmailPlanDeviceRecord *device)
{
    // One byte per slot, 0 or 1: the schedule as bit 0 of otherwise empty bytes.
    return weekschedule::slotSchedulesFromJson(first, &deviceEvent, 1, device->eventSlots);
}

bool EmailPlan::writeDevice(const Json::Value &elements, EmailPlanDeviceRecord *device)
{
    return writeEvent(paramjson::element(elements, 0), device);
}
