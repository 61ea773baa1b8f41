#pragma once

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstdint>
#include <string>

// Snapshot tuning of the intelligent analysis for every channel (message and
// parameter 826): delay and miss counts, minimum and maximum sizes, crop and
// frame counts, a detection rectangle, the snapshot mode, two snapshot frames
// and picture saving.
class IntelligentNewUser : public AlarmRecordPage<IntelligentNewUserRecord, IntelligentNewUser>
{
public:
    IntelligentNewUser();
    ~IntelligentNewUser() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const IntelligentNewUserRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind; the record is
    // then partly written and must be dropped.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, IntelligentNewUserRecord *record);

private:
    static constexpr int32_t paramId = 826;
};
