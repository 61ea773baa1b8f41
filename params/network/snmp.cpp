#include "params/network/snmp.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

namespace {

Json::Value snmpUserToJson(const SnmpUser &user)
{
    Json::Value out(Json::objectValue);
    out["Authentication"] = int(user.Authentication);
    out["EncryptedType"] = int(user.EncryptedType);
    out["Username"] = paramjson::fieldText(user.Username, sizeof user.Username);
    out["AuthenticationPassword"] =
        paramjson::fieldText(user.AuthenticationPassword, sizeof user.AuthenticationPassword);
    out["EncryptedPassword"] = paramjson::fieldText(user.EncryptedPassword, sizeof user.EncryptedPassword);
    return out;
}

// An absent or null user writes zero methods and empty texts.
void writeSnmpUser(AlarmRecordWriter &parent, const char *key, SnmpUser *user)
{
    AlarmRecordWriter write(parent.objectMember(key));
    write.byte("Authentication", &user->Authentication);
    write.byte("EncryptedType", &user->EncryptedType);
    write.text("Username", user->Username, sizeof user->Username);
    write.text("AuthenticationPassword", user->AuthenticationPassword, sizeof user->AuthenticationPassword);
    write.text("EncryptedPassword", user->EncryptedPassword, sizeof user->EncryptedPassword);
    parent.take(write);
}

} // namespace

SNMP::SNMP() = default;

SNMP::~SNMP() = default;

std::string SNMP::getParam(bool useDefault)
{
    return getRecord(paramId, Delivery::Callback, useDefault);
}

int SNMP::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value SNMP::recordToJson(const SnmpRecord &record)
{
    Json::Value out(Json::objectValue);
    out["SnmpEnable"] = int(record.SnmpEnable);
    out["SnmpPort"] = Json::UInt(record.SnmpPort);
    out["Trapport"] = Json::UInt(record.Trapport);
    out["SnmpVersions"] = int(record.SnmpVersions);
    Json::Value mac(Json::arrayValue);
    for (uint8_t octet : record.Mac)
        mac.append(int(octet));
    out["Mac"] = mac;
    out["readcommunity"] = paramjson::fieldText(record.readcommunity, sizeof record.readcommunity);
    out["writecommunity"] = paramjson::fieldText(record.writecommunity, sizeof record.writecommunity);
    out["TrapIPAddr"] = paramjson::fieldText(record.TrapIPAddr, sizeof record.TrapIPAddr);
    out["IpcIp"] = paramjson::fieldText(record.IpcIp, sizeof record.IpcIp);
    out["UserR"] = snmpUserToJson(record.UserR);
    out["UserRW"] = snmpUserToJson(record.UserRW);
    return out;
}

bool SNMP::writeRecord(const Json::Value &object, SnmpRecord *record)
{
    AlarmRecordWriter write(object);
    write.optionalByte("SnmpEnable", &record->SnmpEnable);
    write.word("SnmpPort", &record->SnmpPort);
    write.word("Trapport", &record->Trapport);
    write.byte("SnmpVersions", &record->SnmpVersions);
    write.bytesBelow("Mac", record->Mac, int(sizeof record->Mac));
    write.text("readcommunity", record->readcommunity, sizeof record->readcommunity);
    write.text("writecommunity", record->writecommunity, sizeof record->writecommunity);
    write.text("TrapIPAddr", record->TrapIPAddr, sizeof record->TrapIPAddr);
    write.text("IpcIp", record->IpcIp, sizeof record->IpcIp);
    writeSnmpUser(write, "UserR", &record->UserR);
    writeSnmpUser(write, "UserRW", &record->UserRW);
    return write.ok();
}
