#pragma once

#include "params/alarm/alarmrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <vector>

// PIR sensor of every channel (message and parameter 723): the motion page's
// grid, regions and linkage, its own flags and an eight-point detection area.
class AlarmPIR : public AlarmRecordPage<PirRecord, AlarmPIR>
{
public:
    AlarmPIR();
    ~AlarmPIR() override;

    std::string getParam(bool useDefault) override;
    std::string getChannelParam(int channel) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const PirRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, PirRecord *record);

private:
    static constexpr int32_t paramId = 723;
};
