#pragma once

#include "params/record/recordplanrecords.h"
#include "params/weekschedule.h"

#include <json/value.h>

#include <string>

// The reduced recording schedule of each channel (message 160825 on the
// record plan, parameter 520): the weeks "Normal", "Motion", "Alarm", "Pir"
// (slot byte bits 0, 1, 2, 7) and "Sound" (slot cell bit 6). A set takes a
// shape of its own: per element ten arrays of 7 day words ("NormalLo",
// "NormalHi", ... "SoundLo", "SoundHi"), and rewrites days 0 to 6 of both
// slot grids whole, so the other bits there (the intelligent schedule's
// among them) end up cleared. It works on the records the device holds at
// the time of the set.
class RecPlanIPC : public RecordPlanRecords
{
public:
    RecPlanIPC();
    ~RecPlanIPC() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const RecPlanRecord &record, int ch);

    // The weeks of one set element, in the order of the schedules above.
    struct Weeks
    {
        weekschedule::Week normal{};
        weekschedule::Week motion{};
        weekschedule::Week alarm{};
        weekschedule::Week pir{};
        weekschedule::Week sound{};
    };
    // False when the element, an array or a day word is of the wrong kind.
    static bool readWeeks(const Json::Value &element, Weeks *weeks);
    static void writeWeeks(const Weeks &weeks, RecPlanRecord *record);
};
