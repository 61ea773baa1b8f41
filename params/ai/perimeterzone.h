#pragma once

#include "params/ai/perimeterline.h"

// The zone rule page (message and parameter 703): the line-crossing page's
// record and JSON on its own parameter.
class PerimeterZone : public AlarmRecordPage<PerimeterRuleRecord, PerimeterLine>
{
public:
    PerimeterZone();
    ~PerimeterZone() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

private:
    static constexpr int32_t paramId = 703;
};
