#include "params/platform/platformset.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

PlatformSet::PlatformSet() = default;

PlatformSet::~PlatformSet() = default;

std::string PlatformSet::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int PlatformSet::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value PlatformSet::recordToJson(const PlatformSetRecord &record)
{
    Json::Value out(Json::objectValue);
    out["PlatEnable"] = int(record.PlatEnable);
    out["PlatAddr"] = paramjson::fieldText(record.PlatAddr, sizeof record.PlatAddr);
    out["PlatPort"] = Json::UInt(record.PlatPort);
    out["PlatSelect"] = int(record.PlatSelect);
    out["PlatProtocol"] = int(record.PlatProtocol);
    out["PlatPuid"] = paramjson::fieldText(record.PlatPuid, sizeof record.PlatPuid);
    return out;
}

bool PlatformSet::writeRecord(const Json::Value &object, PlatformSetRecord *record)
{
    AlarmRecordWriter write(object);
    write.text("PlatPuid", record->PlatPuid, sizeof record->PlatPuid);
    write.text("PlatAddr", record->PlatAddr, sizeof record->PlatAddr);
    write.byte("PlatEnable", &record->PlatEnable);
    write.word("PlatPort", &record->PlatPort);
    write.byte("PlatSelect", &record->PlatSelect);
    write.byte("PlatProtocol", &record->PlatProtocol);
    return write.ok();
}
