#include "params/system/autoupgrade.h"

#include "params/alarmrecordwriter.h"

AutoUpgrade::AutoUpgrade() = default;

AutoUpgrade::~AutoUpgrade() = default;

std::string AutoUpgrade::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int AutoUpgrade::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value AutoUpgrade::recordToJson(const AutoUpgradeRecord &record)
{
    Json::Value out(Json::objectValue);
    out["AutoUpgradeEnable"] = int(record.AutoUpgradeEnable);
    out["AutoUpgradePrompt"] = int(record.AutoUpgradePrompt);
    out["DeviceType"] = paramjson::fieldText(record.DeviceType, sizeof record.DeviceType);
    out["SoftwareVer"] = paramjson::fieldText(record.SoftwareVer, sizeof record.SoftwareVer);
    return out;
}

bool AutoUpgrade::writeRecord(const Json::Value &object, AutoUpgradeRecord *record)
{
    AlarmRecordWriter writer(object);
    AutoUpgradeRecord written = *record;
    writer.byte("AutoUpgradeEnable", &written.AutoUpgradeEnable);
    writer.byte("AutoUpgradePrompt", &written.AutoUpgradePrompt);
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
