#pragma once

#include "params/devicerecordpage.h"
#include "params/system/systemrecords.h"

// Automatic maintenance (message and parameter 525): the maintenance times
// and period, the default user, the IR LED, and for reading only the time
// format and the device's user names. One JSON object; a set writes the
// eight settings (a missing one as 0) and sends the rest as read.
class CSysMaintain : public DeviceRecordPage<SysMaintainRecord, CSysMaintain>
{
public:
    static constexpr int32_t paramId = 525;

    CSysMaintain();
    ~CSysMaintain() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SysMaintainRecord &record);
    static bool writeRecord(const Json::Value &object, SysMaintainRecord *record);
};
