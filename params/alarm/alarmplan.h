#pragma once

#include "params/alarmrecordpage.h"
#include "params/schedulerecords.h"

#include <json/value.h>

#include <string>

// The weekly arming schedule of eight alarm types per channel (message and
// parameter 716): "Alarm1" to "Alarm8", each a week of day masks
// {"AlarmLo", "AlarmHi"}. A set rewrites the whole schedule of every channel
// it names: a type or day the text lacks becomes unarmed.
class AlarmPlan : public AlarmRecordPage<AlarmPlanRecord, AlarmPlan>
{
public:
    AlarmPlan();
    ~AlarmPlan() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const AlarmPlanRecord &record, int ch, int alarmOutCount);
    // False when the element holds a value of the wrong kind (record untouched).
    static bool writeRecord(const Json::Value &element, int alarmOutCount, AlarmPlanRecord *record);

private:
    static constexpr int32_t paramId = 716;
};
