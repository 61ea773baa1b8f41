#include "params/network/ssl.h"

#include "params/alarmrecordwriter.h"

SSL::SSL() = default;

SSL::~SSL() = default;

std::string SSL::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int SSL::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value SSL::recordToJson(const SslRecord &record)
{
    Json::Value out(Json::objectValue);
    out["HttpsType"] = Json::UInt(record.HttpsType);
    out["HttpsSwitch"] = int(record.HttpsSwitch);
    out["HttpsPort"] = Json::UInt(record.HttpsPort);
    return out;
}

bool SSL::writeRecord(const Json::Value &object, SslRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("HttpsSwitch", &record->HttpsSwitch);
    write.word("HttpsType", &record->HttpsType);
    write.word("HttpsPort", &record->HttpsPort);
    return write.ok();
}
