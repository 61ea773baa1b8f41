#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>

// Parameter page of a recorder's built-in network switch (message and
// parameter 713): its address, subnet mask and gateway, the transmission mode
// of its 16 ports (shown, never written) and the switch mode. One JSON object;
// the get always reads the current values.
class SwitchSet : public DeviceRecordPage<SwitchRecord, SwitchSet>
{
public:
    static constexpr int32_t paramId = 713;

    SwitchSet();
    ~SwitchSet() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SwitchRecord &record);
    static bool writeRecord(const Json::Value &object, SwitchRecord *record);
};
