#pragma once

#include "params/devicerecordpage.h"
#include "params/network/securityrecords.h"

#include <json/value.h>

#include <string>

// The HTTPS service (message and parameter 822): switch, type and port. Gets
// always read the current values.
class SSL : public DeviceRecordPage<SslRecord, SSL>
{
public:
    SSL();
    ~SSL() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SslRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, SslRecord *record);

private:
    static constexpr int32_t paramId = 822;
};
