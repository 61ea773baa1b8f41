#pragma once

// Parameter page of the alarm (event) stream encoder of every channel, shown
// with the main stream: each channel's object holds the main-stream keys
// (parameter 570) and, under "AlarmStream", those of the alarm stream
// (parameter 815). Records are paired by position up to the shorter list.

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/image/encoderecords.h"

#include <string>
#include <vector>

class AlarmEncode : public CParamBase
{
public:
    static constexpr int32_t alarmParamId = 815;
    static constexpr int32_t mainParamId = 570;

    AlarmEncode();
    ~AlarmEncode() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

private:
    struct DeviceRecords
    {
        std::vector<StreamEncodeRecord> alarmStreams;
        std::vector<StreamEncodeRecord> mainStreams;
    };

    ConnectionState<DeviceRecords> m_records{this};
};
