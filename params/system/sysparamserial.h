#pragma once

#include "params/devicerecordpage.h"
#include "params/system/systemrecords.h"

// The serial port (message and parameter 504): protocol, baud rate, data and
// stop bits, parity, keyboard and flow control, each as the device's code.
// One JSON object; a set writes all seven (a missing one as 0).
class SysParamSerial : public DeviceRecordPage<SerialRecord, SysParamSerial>
{
public:
    static constexpr int32_t paramId = 504;

    SysParamSerial();
    ~SysParamSerial() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SerialRecord &record);
    static bool writeRecord(const Json::Value &object, SerialRecord *record);
};
