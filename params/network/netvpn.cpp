#include "params/network/netvpn.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

NetVPN::NetVPN() = default;

NetVPN::~NetVPN() = default;

std::string NetVPN::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int NetVPN::setParam(std::string json)
{
    return setRecord(paramId, json);
}

Json::Value NetVPN::recordToJson(const NetVpnRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["VpnSwitch"] = int(record.VpnSwitch);
    out["VpnTlsKeySwitch"] = int(record.VpnTlsKeySwitch);
    out["VpnNetDev"] = int(record.VpnNetDev);
    out["VpnProtocol"] = int(record.VpnProtocol);
    out["VpnPort"] = Json::UInt(record.VpnPort);
    out["VpnServerIP"] = fieldText(record.VpnServerIP, sizeof record.VpnServerIP);
    out["VpnUserName"] = fieldText(record.VpnUserName, sizeof record.VpnUserName);
    out["VpnPassword"] = fieldText(record.VpnPassword, sizeof record.VpnPassword);
    out["VpnCipher"] = fieldText(record.VpnCipher, sizeof record.VpnCipher);
    out["VpnAddOptions"] = fieldText(record.VpnAddOptions, sizeof record.VpnAddOptions);
    out["VpnCompLzo"] = int(record.VpnCompLzo);
    return out;
}

bool NetVPN::writeRecord(const Json::Value &object, NetVpnRecord *record)
{
    AlarmRecordWriter write(object);
    write.byte("VpnSwitch", &record->VpnSwitch);
    write.byte("VpnTlsKeySwitch", &record->VpnTlsKeySwitch);
    write.byte("VpnNetDev", &record->VpnNetDev);
    write.byte("VpnProtocol", &record->VpnProtocol);
    write.word("VpnPort", &record->VpnPort);
    write.text("VpnServerIP", record->VpnServerIP, sizeof record->VpnServerIP);
    write.text("VpnUserName", record->VpnUserName, sizeof record->VpnUserName);
    write.text("VpnPassword", record->VpnPassword, sizeof record->VpnPassword);
    write.text("VpnCipher", record->VpnCipher, sizeof record->VpnCipher);
    write.text("VpnAddOptions", record->VpnAddOptions, sizeof record->VpnAddOptions);
    write.byte("VpnCompLzo", &record->VpnCompLzo);
    return write.ok();
}
