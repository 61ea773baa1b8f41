#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/platformrecords.h"

#include <json/value.h>

#include <string>

// The device's registration with an electricity-grid video platform (message
// and parameter 709): its name and password there, the platform's address and
// identifiers, the SIP and RTSP ports, the channel identifiers, the
// registration expiry and a remote port. One object both ways; a key the set
// lacks writes 0 or an empty text.
class EPlatform : public DeviceRecordPage<EPlatformRecord, EPlatform>
{
public:
    EPlatform();
    ~EPlatform() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const EPlatformRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, EPlatformRecord *record);

private:
    static constexpr int32_t paramId = 709;
};
