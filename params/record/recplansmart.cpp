#include "params/record/recplansmart.h"

#include "params/weekschedule.h"

#include <cstring>

namespace recplansmartdetail {

const weekschedule::SlotSchedule smart{"Smart", 0, "SmartLo", "SmartHi"};

// Bits 0 to 5: what a set writes into an "on" slot.
constexpr int writtenBits = 6;

} // namespace recplansmartdetail

RecPlanSmart::RecPlanSmart() = default;

RecPlanSmart::~RecPlanSmart() = default;

std::string RecPlanSmart::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int RecPlanSmart::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value RecPlanSmart::recordToJson(const RecPlanSmartRecord &record, int ch, int)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    weekschedule::slotSchedulesToJson(record.slotBytes, &recplansmartdetail::smart, 1, &out);
    return out;
}

bool RecPlanSmart::writeRecord(const Json::Value &element, int, RecPlanSmartRecord *record)
{
    using recplansmartdetail::smart;
    if (!element.isNull() && !element.isObject())
        return false;
    weekschedule::Week week{};
    if (!weekschedule::readWeek(element, smart.key, smart.lowKey, smart.highKey, &week))
        return false;
    // Days 0 to 6 are rewritten whole; day 7 stays the device's.
    std::memset(record->slotBytes, 0, weekschedule::weekSlotBytes);
    for (int bit = 0; bit < recplansmartdetail::writtenBits; ++bit)
        weekschedule::weekToSlotBytes(week, record->slotBytes, bit);
    return true;
}
