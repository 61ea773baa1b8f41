#pragma once

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstdint>
#include <string>

// Intrusion detection of every channel (message and parameter 725): the
// region as a polygon of up to 16 points ("totalPoints" is held to 0..16 both
// ways), the detector's thresholds, its ratios as floats shown to 4 decimals,
// and the enable flag.
class IntrusionDetection : public AlarmRecordPage<IntrusionDetectionRecord, IntrusionDetection>
{
public:
    IntrusionDetection();
    ~IntrusionDetection() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const IntrusionDetectionRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind; the record is
    // then partly written and must be dropped.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, IntrusionDetectionRecord *record);

private:
    static constexpr int32_t paramId = 725;
};
