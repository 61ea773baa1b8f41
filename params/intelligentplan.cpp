#include "params/intelligentplan.h"

#include "params/paramjson.h"

#include <algorithm>
#include <vector>

namespace intelligentplandetail {

// The intelligent bit in either place, and the AI bits of the cells.
constexpr int slotByteBit = 3;
constexpr int cellBit = 0;
constexpr int faceDetectionBit = 1;
constexpr int pedestrianDetectionBit = 2;
constexpr int aiIntelligentBit = 3;

// Hybrid recorders with these "UiType" values ('2' and '4') keep the
// intelligent bit in the cells like every other device.
constexpr int uiTypeCells2 = 0x32;
constexpr int uiTypeCells4 = 0x34;

} // namespace intelligentplandetail

IntelligentPlan::IntelligentPlan() = default;

IntelligentPlan::~IntelligentPlan() = default;

IntelligentPlan::Layout IntelligentPlan::layoutOf(int deviceClass, int uiType)
{
    Layout layout;
    layout.intelligentInSlotBytes = deviceClass == 6 && uiType != intelligentplandetail::uiTypeCells2 && uiType != intelligentplandetail::uiTypeCells4;
    layout.aiSchedules = deviceClass != 4;
    return layout;
}

IntelligentPlan::Layout IntelligentPlan::currentLayout()
{
    return connection ? layoutOf(connection->deviceClass(), connection->UiType()) : Layout();
}

std::string IntelligentPlan::getParam(bool useDefault)
{
    const std::vector<RecPlanRecord> *records = nullptr;
    const QueryResult result = readRecordPlans(useDefault, &records);
    if (result != QueryDone || !records)
        return failureText(result);
    const Layout layout = currentLayout();
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records->size(); ++i)
        array.append(recordToJson((*records)[i], int(i), layout));
    return reply(array);
}

int IntelligentPlan::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements))
        return 0;
    const std::size_t held = heldRecordPlanCount();
    if (held == 0)
        return 0;
    // Every element is read before the device is asked: a value of the wrong
    // kind sends nothing. Elements beyond the records held are ignored.
    const Layout layout = currentLayout();
    std::vector<Weeks> weeks(std::min<std::size_t>(elements.size(), held));
    for (std::size_t j = 0; j < weeks.size(); ++j) {
        if (!readWeeks(elements[Json::ArrayIndex(j)], layout, &weeks[j]))
            return 0;
    }
    return writeRecordPlans([&weeks, &layout](std::size_t index, RecPlanRecord *record) {
        if (index < weeks.size())
            writeWeeks(weeks[index], layout, record);
    });
}

Json::Value IntelligentPlan::recordToJson(const RecPlanRecord &record, int ch, const Layout &layout)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    const weekschedule::Week intelligent = layout.intelligentInSlotBytes
        ? weekschedule::weekFromSlotBytes(record.slotBytes, intelligentplandetail::slotByteBit)
        : recordplan::weekFromSlotCells(record.slotCells, intelligentplandetail::cellBit);
    json["Intelligent"] = weekschedule::weekToJson(intelligent, "IntelligentLow", "IntelligentHi");
    // Cameras have no AI schedules: their masks read 0.
    const auto aiWeek = [&](int bit) {
        return layout.aiSchedules ? recordplan::weekFromSlotCells(record.slotCells, bit) : weekschedule::Week{};
    };
    json["AI_FD"] = weekschedule::weekToJson(aiWeek(intelligentplandetail::faceDetectionBit), "AI_FDLow", "AI_FDHi");
    json["AI_PD"] = weekschedule::weekToJson(aiWeek(intelligentplandetail::pedestrianDetectionBit), "AI_PDLow", "AI_PDHi");
    json["aiIntelligent"] = weekschedule::weekToJson(aiWeek(intelligentplandetail::aiIntelligentBit), "aiIntelligentLow", "aiIntelligentHi");
    return json;
}

bool IntelligentPlan::readWeeks(const Json::Value &element, const Layout &layout, Weeks *weeks)
{
    if (!element.isNull() && !element.isObject())
        return false;
    Weeks read;
    if (!weekschedule::readWeek(element, "Intelligent", "IntelligentLow", "IntelligentHi", &read.intelligent))
        return false;
    if (layout.aiSchedules
        && (!weekschedule::readWeek(element, "AI_FD", "AI_FDLow", "AI_FDHi", &read.faceDetection)
            || !weekschedule::readWeek(element, "AI_PD", "AI_PDLow", "AI_PDHi", &read.pedestrianDetection)
            || !weekschedule::readWeek(element, "aiIntelligent", "aiIntelligentLow", "aiIntelligentHi",
                                       &read.aiIntelligent)))
        return false;
    *weeks = read;
    return true;
}

void IntelligentPlan::writeWeeks(const Weeks &weeks, const Layout &layout, RecPlanRecord *record)
{
    if (layout.intelligentInSlotBytes)
        weekschedule::weekToSlotBytes(weeks.intelligent, record->slotBytes, intelligentplandetail::slotByteBit);
    else
        recordplan::weekToSlotCells(weeks.intelligent, record->slotCells, intelligentplandetail::cellBit);
    if (!layout.aiSchedules)
        return;
    recordplan::weekToSlotCells(weeks.faceDetection, record->slotCells, intelligentplandetail::faceDetectionBit);
    recordplan::weekToSlotCells(weeks.pedestrianDetection, record->slotCells, intelligentplandetail::pedestrianDetectionBit);
    recordplan::weekToSlotCells(weeks.aiIntelligent, record->slotCells, intelligentplandetail::aiIntelligentBit);
}
