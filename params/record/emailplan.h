#pragma once

#include "params/devicechannelrecordpage.h"
#include "params/schedulerecords.h"

#include <json/value.h>

#include <string>

// The e-mail schedule of each channel and the device-wide event schedule
// (message and parameter 578). Every channel object carries the device's
// "Event" week; a set takes it from the first element only. Bit 5 of the
// slot bytes reads as "Pir" and as "BRAND_232Alarm2" and is written from
// "Pir" alone.
class EmailPlan : public DeviceChannelRecordPage<EmailPlanDeviceRecord, EmailPlanRecord, EmailPlan>
{
public:
    EmailPlan();
    ~EmailPlan() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const EmailPlanDeviceRecord &device, const EmailPlanRecord &record, int ch);
    // False when the element holds a value of the wrong kind (record untouched).
    static bool writeRecord(const Json::Value &element, EmailPlanRecord *record);
    // The device-wide event schedule from the first element's "Event"; false
    // for a value of the wrong kind (record untouched).
    static bool writeEvent(const Json::Value &first, EmailPlanDeviceRecord *device);
    // The same from the set's elements.
    static bool writeDevice(const Json::Value &elements, EmailPlanDeviceRecord *device);

private:
    static constexpr int32_t paramId = 578;
};
