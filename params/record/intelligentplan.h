#pragma once

#include "params/record/recordplanrecords.h"
#include "params/weekschedule.h"

#include <json/value.h>

#include <array>
#include <string>

// The weekly schedule of intelligent-event recording per channel (message
// 522), kept in the record plan (parameter 520): "Intelligent" and, on
// devices other than cameras, the AI schedules "AI_FD" (face detection),
// "AI_PD" (pedestrian detection) and "aiIntelligent", each a week of day
// masks {"<key>Low", "<key>Hi"}. A set changes only these bits of the
// records the device holds at the time of the set; the other schedules are
// the record plan pages'.
class IntelligentPlan : public RecordPlanRecords
{
public:
    IntelligentPlan();
    ~IntelligentPlan() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    // Where a device keeps the bits: the intelligent bit in the slot bytes
    // (bit 3) or in the slot cells (bit 0); the AI bits are always cells
    // (bits 1 to 3) and only devices other than cameras have them.
    struct Layout
    {
        bool intelligentInSlotBytes = false;
        bool aiSchedules = true;
    };
    static Layout layoutOf(int deviceClass, int uiType);

    // The page's weeks of one element of a set text.
    struct Weeks
    {
        weekschedule::Week intelligent{};
        // "AI_FD", "AI_PD" and "aiIntelligent": cell bits 1, 2 and 3.
        std::array<weekschedule::Week, 3> ai{};
    };

    static Json::Value recordToJson(const RecPlanRecord &record, int ch, const Layout &layout);
    // False when the element holds a value of the wrong kind. Schedules the
    // layout has no place for are not read.
    static bool readWeeks(const Json::Value &element, const Layout &layout, Weeks *weeks);
    // Writes the weeks' bits into the record, leaving every other bit.
    static void writeWeeks(const Weeks &weeks, const Layout &layout, RecPlanRecord *record);

private:
    Layout currentLayout();
};
