#include "params/system/csystemid.h"

#include "params/alarmrecordwriter.h"

CSystemID::CSystemID() = default;

CSystemID::~CSystemID() = default;

std::string CSystemID::getParam(bool)
{
    return getRecord(paramId, Delivery::Buffer, false);
}

int CSystemID::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value CSystemID::recordToJson(const SystemIdRecord &record)
{
    Json::Value out(Json::objectValue);
    out["systemID"] = Json::UInt(record.systemID);
    return out;
}

bool CSystemID::writeRecord(const Json::Value &object, SystemIdRecord *record)
{
    AlarmRecordWriter writer(object);
    SystemIdRecord written = *record;
    writer.word("systemID", &written.systemID);
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
