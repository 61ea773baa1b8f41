#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>

// Parameter page of the wireless settings (message and parameter 717): the
// wireless channel and region, and the version of the wireless module, which
// a set never changes. One JSON object.
class Brand006Wifi : public DeviceRecordPage<Brand006WifiRecord, Brand006Wifi>
{
public:
    static constexpr int32_t paramId = 717;

    Brand006Wifi();
    ~Brand006Wifi() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const Brand006WifiRecord &record);
    static bool writeRecord(const Json::Value &object, Brand006WifiRecord *record);
};
