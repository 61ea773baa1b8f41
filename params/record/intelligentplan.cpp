#include "params/record/intelligentplan.h"

#include "params/paramjson.h"

#include <algorithm>
#include <vector>

namespace intelligentplandetail {

// The intelligent bit in either place.
constexpr int slotByteBit = 3;
constexpr int cellBit = 0;

// The AI schedules, each a bit of the cells (the order of Weeks::ai).
const weekschedule::SlotSchedule aiSchedules[3] = {
    {"AI_FD", 1, "AI_FDLow", "AI_FDHi"},
    {"AI_PD", 2, "AI_PDLow", "AI_PDHi"},
    {"aiIntelligent", 3, "aiIntelligentLow", "aiIntelligentHi"},
};

// Hybrid recorders with these "UiType" values ('2' and '4') keep the
// intelligent bit in the cells like every other device.
bool intelligentInCells(int uiType)
{
    return uiType == 0x32 || uiType == 0x34;
}

} // namespace intelligentplandetail

IntelligentPlan::IntelligentPlan() = default;

IntelligentPlan::~IntelligentPlan() = default;

IntelligentPlan::Layout IntelligentPlan::layoutOf(int deviceClass, int uiType)
{
    Layout layout;
    layout.intelligentInSlotBytes = deviceClass == 6 && !intelligentplandetail::intelligentInCells(uiType);
    layout.aiSchedules = deviceClass != 4;
    return layout;
}

IntelligentPlan::Layout IntelligentPlan::currentLayout()
{
    return connection ? layoutOf(connection->deviceClass(), connection->UiType()) : Layout();
}

std::string IntelligentPlan::getParam(bool useDefault)
{
    const Layout layout = currentLayout();
    return getRecordPlans(useDefault, [&layout](const RecPlanRecord &record, int ch) {
        return recordToJson(record, ch, layout);
    });
}

int IntelligentPlan::setParam(std::string json)
{
    const Layout layout = currentLayout();
    return setRecordPlans<Weeks>(
        json, [&layout](const Json::Value &element, Weeks *weeks) { return readWeeks(element, layout, weeks); },
        [&layout](const Weeks &weeks, RecPlanRecord *record) { writeWeeks(weeks, layout, record); });
}

Json::Value IntelligentPlan::recordToJson(const RecPlanRecord &record, int ch, const Layout &layout)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    const weekschedule::Week intelligent = layout.intelligentInSlotBytes
        ? weekschedule::weekFromSlotBytes(record.slotBytes, intelligentplandetail::slotByteBit)
        : weekschedule::weekFromSlotWords(record.slotCells, intelligentplandetail::cellBit);
    json["Intelligent"] = weekschedule::weekToJson(intelligent, "IntelligentLow", "IntelligentHi");
    // Always present; a camera has no AI schedules and reads them empty.
    for (const weekschedule::SlotSchedule &schedule : intelligentplandetail::aiSchedules) {
        const weekschedule::Week week = layout.aiSchedules
            ? weekschedule::weekFromSlotWords(record.slotCells, schedule.bit)
            : weekschedule::Week{};
        json[schedule.key] = weekschedule::weekToJson(week, schedule.lowKey, schedule.highKey);
    }
    return json;
}

bool IntelligentPlan::readWeeks(const Json::Value &element, const Layout &layout, Weeks *weeks)
{
    if (!element.isNull() && !element.isObject())
        return false;
    Weeks read;
    if (!weekschedule::readWeek(element, "Intelligent", "IntelligentLow", "IntelligentHi", &read.intelligent))
        return false;
    for (std::size_t i = 0; layout.aiSchedules && i < read.ai.size(); ++i) {
        const weekschedule::SlotSchedule &schedule = intelligentplandetail::aiSchedules[i];
        if (!weekschedule::readWeek(element, schedule.key, schedule.lowKey, schedule.highKey, &read.ai[i]))
            return false;
    }
    *weeks = read;
    return true;
}

void IntelligentPlan::writeWeeks(const Weeks &weeks, const Layout &layout, RecPlanRecord *record)
{
    if (layout.intelligentInSlotBytes)
        weekschedule::weekToSlotBytes(weeks.intelligent, record->slotBytes, intelligentplandetail::slotByteBit);
    else
        weekschedule::weekToSlotWords(weeks.intelligent, record->slotCells, intelligentplandetail::cellBit);
    for (std::size_t i = 0; layout.aiSchedules && i < weeks.ai.size(); ++i)
        weekschedule::weekToSlotWords(weeks.ai[i], record->slotCells, intelligentplandetail::aiSchedules[i].bit);
}
