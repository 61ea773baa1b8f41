#pragma once

#include "params/connectionstate.h"
#include "params/record/recordplanrecords.h"

#include <json/value.h>

#include <string>

// The recording schedule of each channel (message 520 on the record plan,
// parameter 520): the schedule mode, the smart fields, the sub-stream hours
// and the weeks "Normal", "Motion", "Alarm", "Pir" (slot byte bits 0, 1, 2
// and 7) and "Intelligent" (slot cell bit 0). Whether the smart fields are
// written follows the last read on the same connection: it is on when one of
// the records read had "SmartScheduleEnable" set. A set changes only these
// fields of the records the device holds at the time of the set, so a change
// the intelligent schedule page made since is kept.
class RecPlan : public RecordPlanRecords
{
public:
    RecPlan();
    ~RecPlan() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const RecPlanRecord &record, int ch);
    // Writes one set element into the record; `smart` is the connection's
    // smart flag. The "Intelligent" week is the intelligent schedule page's
    // too: with `asRead` (the record as this page read it) a day the element
    // leaves as read keeps the record's bits, so that page's change since
    // stays. False, with the record untouched, when the element holds a
    // value of the wrong kind.
    static bool writeRecord(const Json::Value &element, bool smart, const RecPlanRecord *asRead,
                            RecPlanRecord *record);

private:
    ConnectionState<bool> m_smart{this};
};
