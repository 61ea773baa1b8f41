#include "params/network/netdns.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

NetDNS::NetDNS() = default;

NetDNS::~NetDNS() = default;

std::string NetDNS::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Buffer, useDefault);
}

int NetDNS::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value NetDNS::recordToJson(const NetDnsRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["HostName"] = fieldText(record.HostName, sizeof record.HostName);
    out["UserName"] = fieldText(record.UserName, sizeof record.UserName);
    out["UserPW"] = fieldText(record.UserPW, sizeof record.UserPW);
    out["DDNSUseFlag"] = Json::UInt(record.DDNSUseFlag);
    out["ServerAddr"] = int(record.ServerAddr);
    out["UseDDNS"] = int(record.UseDDNS);
    out["c112UseLoginFlag"] = int(record.c112UseLoginFlag);
    out["DDNSID"] = fieldText(record.DDNSID, sizeof record.DDNSID);
    out["P2pKeyID"] = fieldText(record.P2pKeyID, sizeof record.P2pKeyID);
    out["extendDDNS"] = Json::UInt(record.extendDDNS);
    out["IpType"] = int(record.IpType);
    out["UserUrl"] = fieldText(record.UserUrl, sizeof record.UserUrl);
    return out;
}

bool NetDNS::writeRecord(const Json::Value &object, NetDnsRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("ServerAddr", &record->ServerAddr);
    write.byte("UseDDNS", &record->UseDDNS);
    write.byte("c112UseLoginFlag", &record->c112UseLoginFlag);
    write.optionalByte("IpType", &record->IpType);
    write.text("UserName", record->UserName, sizeof record->UserName);
    write.text("UserPW", record->UserPW, sizeof record->UserPW);
    write.text("DDNSID", record->DDNSID, sizeof record->DDNSID);
    write.text("HostName", record->HostName, sizeof record->HostName);
    write.optionalText("UserUrl", record->UserUrl, sizeof record->UserUrl);
    return write.ok();
}
