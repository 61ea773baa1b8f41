#pragma once

#include "params/devicerecordpage.h"
#include "params/system/systemrecords.h"

// The device's system id number (message and parameter 558): {"systemID"}
// both ways. A default get reads the current id, as the device keeps no
// default for it.
class CSystemID : public DeviceRecordPage<SystemIdRecord, CSystemID>
{
public:
    static constexpr int32_t paramId = 558;

    CSystemID();
    ~CSystemID() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SystemIdRecord &record);
    static bool writeRecord(const Json::Value &object, SystemIdRecord *record);
};
