#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/platformrecords.h"

#include <json/value.h>

#include <string>

// The device's registration with a GB/T 28181 video platform (message and
// parameter 722): the platform server's address, port and id, the device's
// id, one id per channel for 64 channels, the access password, the alarm id,
// the enable flag and the transport protocol. A set's "channel_nvr_id" covers
// all 64 channels: missing entries clear their id.
class GB28181 : public DeviceRecordPage<Gb28181Record, GB28181>
{
public:
    GB28181();
    ~GB28181() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const Gb28181Record &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, Gb28181Record *record);

private:
    static constexpr int32_t paramId = 722;
};
