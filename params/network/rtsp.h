#pragma once

#include "params/devicerecordpage.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>

// RTSP service settings (message and parameter 548): port, authentication
// mode, switch, user and password, anonymous login. The external RTSP port
// is not shown and goes back as the device holds it.
class RTSP : public DeviceRecordPage<RtspRecord, RTSP>
{
public:
    RTSP();
    ~RTSP() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const RtspRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, RtspRecord *record);

private:
    static constexpr int32_t paramId = 548;
};
