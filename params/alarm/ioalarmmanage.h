#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/platformrecords.h"

#include <json/value.h>

#include <string>

// The 16 alarm sensors of the I/O alarm page (message and parameter 818):
// the dispatched-flag word, one change flag and one name per sensor. Gets
// always read the current values; a set's arrays cover all 16 sensors
// (missing entries cleared, surplus ignored).
class IOAlarmManage : public DeviceRecordPage<IoAlarmManageRecord, IOAlarmManage>
{
public:
    IOAlarmManage();
    ~IOAlarmManage() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const IoAlarmManageRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, IoAlarmManageRecord *record);

private:
    static constexpr int32_t paramId = 818;
};
