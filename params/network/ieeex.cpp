#include "params/network/ieeex.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

IEEEX::IEEEX() = default;

IEEEX::~IEEEX() = default;

std::string IEEEX::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int IEEEX::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value IEEEX::recordToJson(const IeeexRecord &record)
{
    Json::Value out(Json::objectValue);
    out["Ieee8021xSwitch"] = int(record.Ieee8021xSwitch);
    out["EapolVersion"] = Json::UInt(record.EapolVersion);
    out["EapId"] = paramjson::fieldText(record.EapId, sizeof record.EapId);
    out["Password"] = paramjson::fieldText(record.Password, sizeof record.Password);
    return out;
}

bool IEEEX::writeRecord(const Json::Value &object, IeeexRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("Ieee8021xSwitch", &record->Ieee8021xSwitch);
    write.word("EapolVersion", &record->EapolVersion);
    write.text("EapId", record->EapId, sizeof record->EapId);
    write.text("Password", record->Password, sizeof record->Password);
    return write.ok();
}
