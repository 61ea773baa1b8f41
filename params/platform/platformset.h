#pragma once

#include "params/devicerecordpage.h"
#include "params/network/securityrecords.h"

#include <json/value.h>

#include <string>

// Access to a management platform (message and parameter 529): the switch,
// the platform's address and port, the platform choice, the protocol and the
// device's id on the platform. Read into a buffer; gets always read the
// current values.
class PlatformSet : public DeviceRecordPage<PlatformSetRecord, PlatformSet>
{
public:
    PlatformSet();
    ~PlatformSet() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const PlatformSetRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, PlatformSetRecord *record);

private:
    static constexpr int32_t paramId = 529;
};
