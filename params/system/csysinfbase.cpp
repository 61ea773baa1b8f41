#include "params/system/csysinfbase.h"

#include "params/alarmrecordwriter.h"

#include <cstdio>
#include <cstring>
#include <memory>

CSysInfBase::CSysInfBase() = default;

CSysInfBase::~CSysInfBase() = default;

namespace {

// "bQuerySecondParam": a non-zero number or true; absent or null is false.
// Any other kind fails the read.
bool wantsSecondRecord(const Json::Value &request, bool *wanted)
{
    const Json::Value &value = paramjson::member(request, "bQuerySecondParam");
    if (value.isNull() || value.isBool() || value.isNumeric()) {
        *wanted = value.isBool() ? value.asBool() : value.isNumeric() && value.asDouble() != 0.0;
        return true;
    }
    return false;
}

bool allowedInP2pId(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string CSysInfBase::queryWithArg(std::string arg)
{
    if (!connection)
        return errText;
    Json::Value request;
    bool second = false;
    if (!paramjson::parse(arg, &request) || !(request.isObject() || request.isNull())
        || !wantsSecondRecord(request, &second))
        return errText;
    State &state = m_state.of(connection);
    const auto read = std::make_unique<State>();
    if (queryDeviceBuffer(infoParamId, false, &read->info, true) != QueryDone) {
        state.infoValid = false;
        state.p2pValid = false;
        return errText;
    }
    read->infoValid = true;
    Json::Value out = infoToJson(read->info);
    // A device without the P2P record answers the information alone.
    if (second && queryDeviceBuffer(p2pParamId, false, &read->p2p, true) == QueryDone) {
        read->p2pValid = true;
        addP2pKeys(read->p2p, &out);
    }
    // The reply shows the id as read; a later rename sends the checked one.
    checkP2pId(&read->info);
    state = *read;
    return reply(out);
}

int CSysInfBase::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    State *held = connection ? m_state.find(connection) : nullptr;
    if (!held || !held->infoValid)
        return 0;
    const auto info = std::make_unique<SysInfoRecord>(held->info);
    bool infoChanged = false;
    if (!writeInfo(object, info.get(), &infoChanged))
        return 0;
    AlarmRecordWriter p2pWriter(object);
    P2pInfoRecord p2p = held->p2p;
    p2pWriter.optionalByte("P2PSwitch", &p2p.P2PSwitch);
    if (!p2pWriter.ok())
        return 0;
    const bool p2pPresent = !paramjson::member(object, "P2PSwitch").isNull();

    int result = 1;
    if (infoChanged) {
        held->info = *info;
        result = setDeviceRecord(infoParamId, &held->info);
        if (result == 2)
            return 2;
    }
    // The P2P record goes out only when this connection's last read got it.
    if (p2pPresent && held->p2pValid) {
        held->p2p = p2p;
        const int p2pResult = setDeviceRecord(p2pParamId, &held->p2p);
        if (p2pResult == 2)
            return 2;
        if (p2pResult == 0)
            result = 0;
    }
    return result;
}

Json::Value CSysInfBase::infoToJson(const SysInfoRecord &record)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["StructSize"] = Json::UInt(record.StructSize);
    out["DeviceName"] = fieldText(record.DeviceName, sizeof record.DeviceName);
    out["DeviceID"] = Json::UInt(record.DeviceID);
    out["TvSystem"] = int(record.TvSystem);
    out["DeviceType"] = fieldText(record.DeviceType, sizeof record.DeviceType);
    out["MacAddr"] = fieldText(record.MacAddr, sizeof record.MacAddr);
    out["SoftwareVer"] = fieldText(record.SoftwareVer, sizeof record.SoftwareVer);
    out["HardwareVer"] = fieldText(record.HardwareVer, sizeof record.HardwareVer);
    out["IEVer"] = fieldText(record.IEVer, sizeof record.IEVer);
    out["IpAddr"] = fieldText(record.IpAddr, sizeof record.IpAddr);
    out["MobilePort"] = Json::UInt(record.MobilePort);
    out["Port"] = Json::UInt(record.Port);
    out["WebPort"] = Json::UInt(record.WebPort);
    out["DdnsHostStatus"] = fieldText(record.DdnsHostStatus, sizeof record.DdnsHostStatus);
    out["DdnsHostStatusFirst"] = int(uint8_t(record.DdnsHostStatus[0]));
    out["IsBRAND_232DDNS"] = record.IsBRAND_232DDNS == 0xAA;
    out["HddStatus"] = fieldText(record.HddStatus, sizeof record.HddStatus);
    out["P2pKeyID"] = fieldText(record.P2pKeyID, sizeof record.P2pKeyID);
    out["P2pUID"] = fieldText(record.P2pUID, sizeof record.P2pUID);
    out["AgentVer"] = fieldText(record.AgentVer, sizeof record.AgentVer);
    out["DongleVer"] = fieldText(record.DongleVer, sizeof record.DongleVer);
    out["SerialNumber"] = fieldText(record.SerialNumber, sizeof record.SerialNumber);
    out["DdnsEnabled"] = int(record.DdnsEnabled);
    out["DhcpEnabled"] = int(record.DhcpEnabled);
    out["UpnpEnabled"] = int(record.UpnpEnabled);
    out["WifiIPAddr"] = fieldText(record.WifiIPAddr, sizeof record.WifiIPAddr);
    out["EnableWifi"] = int(record.EnableWifi);
    out["UseIPV6"] = int(record.UseIPV6);
    out["P2PSwitchFlag"] = int(record.P2PSwitchFlag);
    out["DrivesNumber"] = int(record.DrivesNumber);
    out["DomainName"] = fieldText(record.DomainName, sizeof record.DomainName);
    out["AgentType"] = fieldText(record.AgentType, sizeof record.AgentType);
    out["SerialNumberEX"] = fieldText(record.SerialNumberEX, sizeof record.SerialNumberEX);
    out["WifiVer"] = fieldText(record.WifiVer, sizeof record.WifiVer);
    out["NetMask"] = fieldText(record.NetMask, sizeof record.NetMask);
    char gateway[16];
    std::snprintf(gateway, sizeof gateway, "%03d.%03d.%03d.%03d", record.GateWay[0], record.GateWay[1],
                  record.GateWay[2], record.GateWay[3]);
    out["GateWay"] = gateway;
    out["IPv6Addr"] = fieldText(record.IPv6Addr, sizeof record.IPv6Addr);
    out["ClientExtPort"] = Json::UInt(record.ClientExtPort);
    out["WebExtPort"] = Json::UInt(record.WebExtPort);
    out["MobileExtPort"] = Json::UInt(record.MobileExtPort);
    out["PageBit"] = int(record.PageBit);
    out["UseUPNP"] = fieldText(record.UseUPNP, sizeof record.UseUPNP);
    out["HttpsIntPort"] = Json::UInt(record.HttpsIntPort);
    out["HttpsExtPort"] = Json::UInt(record.HttpsExtPort);
    return out;
}

void CSysInfBase::addP2pKeys(const P2pInfoRecord &record, Json::Value *out)
{
    using paramjson::fieldText;
    (*out)["DeviceIDEx"] = fieldText(record.DeviceIDEx, sizeof record.DeviceIDEx);
    (*out)["AFVersion"] = fieldText(record.AFVersion, sizeof record.AFVersion);
    (*out)["P2PSwitch"] = int(record.P2PSwitch);
    (*out)["c0Model"] = fieldText(record.c0Model, sizeof record.c0Model);
    (*out)["NVRVersion"] = fieldText(record.NVRVersion, sizeof record.NVRVersion);
    (*out)["INTModelVersion"] = fieldText(record.INTModelVersion, sizeof record.INTModelVersion);
}

void CSysInfBase::checkP2pId(SysInfoRecord *record)
{
    for (std::size_t i = 0; i < kP2pUidCheckedBytes && record->P2pUID[i] != '\0'; ++i) {
        if (!allowedInP2pId(record->P2pUID[i])) {
            std::memset(record->P2pUID, 0, kP2pUidCheckedBytes);
            return;
        }
    }
}

bool CSysInfBase::writeInfo(const Json::Value &object, SysInfoRecord *record, bool *changed)
{
    AlarmRecordWriter writer(object, AlarmRecordWriter::Texts::WholeCharacters);
    SysInfoRecord written = *record;
    writer.optionalWord("DeviceID", &written.DeviceID);
    writer.optionalText("DeviceName", written.DeviceName, sizeof written.DeviceName);
    if (!writer.ok())
        return false;
    *changed = !paramjson::member(object, "DeviceID").isNull() || !paramjson::member(object, "DeviceName").isNull();
    *record = written;
    return true;
}
