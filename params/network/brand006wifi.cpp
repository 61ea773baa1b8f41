#include "params/network/brand006wifi.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

Brand006Wifi::Brand006Wifi() = default;

Brand006Wifi::~Brand006Wifi() = default;

std::string Brand006Wifi::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int Brand006Wifi::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value Brand006Wifi::recordToJson(const Brand006WifiRecord &record)
{
    Json::Value out(Json::objectValue);
    out["channel"] = Json::UInt(record.channel);
    out["region"] = int(record.region);
    out["wifiVersion"] = paramjson::fieldText(record.wifiVersion, sizeof record.wifiVersion);
    return out;
}

bool Brand006Wifi::writeRecord(const Json::Value &object, Brand006WifiRecord *record)
{
    AlarmRecordWriter write(object);
    Brand006WifiRecord written = *record;
    write.word("channel", &written.channel);
    write.byte("region", &written.region);
    if (!write.ok())
        return false;
    *record = written;
    return true;
}
