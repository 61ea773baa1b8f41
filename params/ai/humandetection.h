#pragma once

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstdint>
#include <string>

// Human detection of every channel (message and parameter 705): the alarm
// linkage, the detection rule with 16 rectangles and 16 lines, and the
// snapshot settings.
class HumanDetection : public AlarmRecordPage<HumanDetectionRecord, HumanDetection>
{
public:
    HumanDetection();
    ~HumanDetection() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const HumanDetectionRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind; the record is
    // then partly written and must be dropped.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, HumanDetectionRecord *record);

private:
    static constexpr int32_t paramId = 705;
};
