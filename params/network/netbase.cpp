#include "params/network/netbase.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

namespace {

// An address as four objects {"item": byte}, first byte first.
Json::Value itemArray(const uint8_t (&address)[4])
{
    Json::Value out(Json::arrayValue);
    for (uint8_t byte : address) {
        Json::Value item(Json::objectValue);
        item["item"] = int(byte);
        out.append(item);
    }
    return out;
}

template <int N>
Json::Value plainArray(const uint8_t (&bytes)[N])
{
    Json::Value out(Json::arrayValue);
    for (uint8_t byte : bytes)
        out.append(int(byte));
    return out;
}

// The four "item" members of an address array; missing elements write 0.
void writeItems(AlarmRecordWriter &write, const char *key, uint8_t (&address)[4])
{
    const Json::Value &array = write.arrayMember(key);
    for (std::size_t j = 0; j < 4; ++j) {
        AlarmRecordWriter item(paramjson::element(array, j));
        item.byte("item", &address[j]);
        write.take(item);
    }
}

bool present(const Json::Value &object, const char *key)
{
    return !paramjson::member(object, key).isNull();
}

// The dial-up credentials a set takes: the mode decides, "curPage" only where
// the mode test before it fails.
enum class Credentials { None, PPPoE, Mobile, Wireless };

Credentials credentialsOf(uint8_t mode, int32_t page)
{
    if (mode == 1 || page == 1)
        return Credentials::PPPoE;
    if (mode == 3 || page == 2)
        return Credentials::Mobile;
    if (mode == 4 || page == 3)
        return Credentials::Wireless;
    return Credentials::None;
}

} // namespace

NetBase::NetBase() = default;

NetBase::~NetBase() = default;

std::string NetBase::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &held = m_state.of(connection);
    State read;
    const QueryResult result = queryDeviceBuffer(paramId, useDefault, &read.base, true);
    if (result == QueryFailed) {
        held.valid = false;
        return errText;
    }
    // The IPv6 and RTSP records are read with their current values also when
    // the defaults were asked for.
    read.ipv6Read = queryDeviceBuffer(ipv6ParamId, false, &read.ipv6, true) != QueryFailed;
    read.rtspRead = queryDeviceBuffer(rtspParamId, false, &read.rtsp, true) != QueryFailed;
    read.valid = true;
    held = read;
    return reply(recordToJson(held.base, held.ipv6Read ? &held.ipv6 : nullptr, held.rtspRead ? &held.rtsp : nullptr));
}

int NetBase::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    State *held = connection ? m_state.find(connection) : nullptr;
    if (!held || !held->valid)
        return 0;
    State state = *held;
    // The device's IPv6 switch as last read; "UseIPV6" in the text is never read.
    const bool ipv6On = state.base.UseIPV6 != 0;
    const bool writeIpv6 = ipv6On && state.ipv6Read;
    if (!writeRecord(object, &state.base, writeIpv6 ? &state.ipv6 : nullptr, state.rtspRead ? &state.rtsp : nullptr))
        return 0;
    *held = state;

    int rtspResult = 0;
    if (held->rtspRead) {
        rtspResult = setDeviceRecord(rtspParamId, &held->rtsp);
        if (rtspResult == 2)
            return 2;
    }
    const int baseResult = setDeviceRecord(paramId, &held->base);
    int ipv6Result = 0;
    if (writeIpv6)
        ipv6Result = setDeviceRecord(ipv6ParamId, &held->ipv6);
    // A refused page is reported as refused, not as written.
    if (baseResult == 2 || ipv6Result == 2)
        return 2;
    if (baseResult == 0)
        return 0;
    if (writeIpv6)
        return ipv6Result != 0 ? 1 : 0;
    if (held->rtspRead)
        return rtspResult != 0 ? 1 : 0;
    return 1;
}

Json::Value NetBase::recordToJson(const NetBaseRecord &base, const NetIpv6Record *ipv6, const RtspRecord *rtsp)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["IPAddr"] = itemArray(base.IPAddr);
    out["NetMask"] = itemArray(base.NetMask);
    out["GateWay"] = itemArray(base.GateWay);
    out["Port"] = Json::UInt(base.Port);
    out["WebPort"] = Json::UInt(base.WebPort);
    out["NetworkMode"] = int(base.NetworkMode);
    out["UseUPNP"] = int(base.UseUPNP);
    out["MobilePort"] = int(base.MobilePort);
    out["dns1"] = itemArray(base.dns1);
    out["dns2"] = itemArray(base.dns2);
    out["PPPOEuser"] = fieldText(base.PPPOEuser, sizeof base.PPPOEuser);
    out["Password"] = fieldText(base.Password, sizeof base.Password);
    out["APN"] = fieldText(base.APN, sizeof base.APN);
    out["DialCode"] = fieldText(base.DialCode, sizeof base.DialCode);
    out["WirelessUser"] = fieldText(base.WirelessUser, sizeof base.WirelessUser);
    out["WirelessPwd"] = fieldText(base.WirelessPwd, sizeof base.WirelessPwd);
    out["EncodeFlag"] = int(base.EncodeFlag);
    out["PPPoEState"] = int(base.PPPoEState);
    out["PPPoEIPaddr"] = itemArray(base.PPPoEIPaddr);
    out["BandWidth"] = int(base.BandWidth);
    out["IpKBPort"] = int(base.IpKBPort);
    out["UseIPV6"] = int(base.UseIPV6);
    out["EnablePPPOE"] = int(base.EnablePPPOE);
    out["Enable3G"] = int(base.Enable3G);
    out["EnableDHCP"] = int(base.EnableDHCP);
    out["DownloadSpeed"] = int(base.DownloadSpeed);
    out["P2Pswitch"] = int(base.P2Pswitch);
    out["Connect_Procotol"] = int(base.Connect_Procotol);
    out["WifiStation"] = int(base.WifiStation);
    out["EnableWifi"] = int(base.EnableWifi);
    out["WifiIPAdrr"] = itemArray(base.WifiIPAdrr);
    out["DnsType"] = int(base.DnsType);
    out["User3G"] = fieldText(base.User3G, sizeof base.User3G);
    out["Pwd3G"] = fieldText(base.Pwd3G, sizeof base.Pwd3G);
    out["switchIPAddr"] = plainArray(base.switchIPAddr);
    out["switchNetMask"] = plainArray(base.switchNetMask);
    out["switchGateWay"] = plainArray(base.switchGateWay);
    out["ClientAutoExtPort"] = int(base.ClientAutoExtPort);
    out["WebAutoExtPort"] = int(base.WebAutoExtPort);
    out["TransmissionMode"] = plainArray(base.TransmissionMode);
    out["SwitchMode"] = int(base.SwitchMode);
    out["TOEFlag"] = int(base.TOEFlag);
    out["UpnpMapingStrategy"] = plainArray(base.UpnpMapingStrategy);
    out["HttpsAutoExtPort"] = int(base.HttpsAutoExtPort);
    out["RtspAutoExtPort"] = int(base.RtspAutoExtPort);
    out["ExternIP"] = fieldText(base.ExternIP, sizeof base.ExternIP);
    out["ExternPortStatus"] = int(base.ExternPortStatus);
    out["ExternWebPortStatus"] = int(base.ExternWebPortStatus);
    out["ExternMobilePortStatus"] = int(base.ExternMobilePortStatus);
    out["ExternRtspPortStatus"] = int(base.ExternRtspPortStatus);
    out["ExternHttpsPortStatus"] = int(base.ExternHttpsPortStatus);
    out["useUPnPStrategy"] = int(base.useUPnPStrategy);
    out["UPnPAutoSwitch"] = int(base.UPnPAutoSwitch);
    out["ClientExtPort"] = Json::UInt(base.ClientExtPort);
    out["WebExtPort"] = Json::UInt(base.WebExtPort);
    out["MobileExtPort"] = Json::UInt(base.MobileExtPort);
    out["UseUPNPsingle"] = plainArray(base.UseUPNPsingle);
    out["HttpsIntPort"] = Json::UInt(base.HttpsIntPort);
    out["HttpsExtPort"] = Json::UInt(base.HttpsExtPort);
    if (ipv6) {
        out["prefixlen"] = int(ipv6->prefixlen);
        out["Local_ipv6_addr"] = fieldText(ipv6->Local_ipv6_addr, sizeof ipv6->Local_ipv6_addr);
        out["Global_ipv6_addr"] = fieldText(ipv6->Global_ipv6_addr, sizeof ipv6->Global_ipv6_addr);
        out["ipv6_dns_addr"] = fieldText(ipv6->ipv6_dns_addr, sizeof ipv6->ipv6_dns_addr);
    }
    if (rtsp) {
        out["IpEyeEnable"] = int(rtsp->IpEyeEnable);
        out["RtspPort"] = Json::UInt(rtsp->RtspPort);
        out["RtspExtPort"] = Json::UInt(rtsp->RtspExtPort);
    }
    return out;
}

bool NetBase::writeRecord(const Json::Value &object, NetBaseRecord *base, NetIpv6Record *ipv6, RtspRecord *rtsp)
{
    AlarmRecordWriter write(object);
    writeItems(write, "dns1", base->dns1);
    writeItems(write, "dns2", base->dns2);
    writeItems(write, "GateWay", base->GateWay);
    writeItems(write, "IPAddr", base->IPAddr);
    writeItems(write, "NetMask", base->NetMask);
    writeItems(write, "WifiIPAdrr", base->WifiIPAdrr);
    write.bytesBelow("UseUPNPsingle", base->UseUPNPsingle, 16);

    write.byte("NetworkMode", &base->NetworkMode);
    int32_t page = 0;
    write.integer32("curPage", &page);
    switch (credentialsOf(base->NetworkMode, page)) {
    case Credentials::PPPoE:
        write.text("Password", base->Password, sizeof base->Password);
        write.text("PPPOEuser", base->PPPOEuser, sizeof base->PPPOEuser);
        break;
    case Credentials::Mobile:
        write.text("APN", base->APN, sizeof base->APN);
        write.text("DialCode", base->DialCode, sizeof base->DialCode);
        write.text("WirelessUser", base->WirelessUser, sizeof base->WirelessUser);
        write.text("WirelessPwd", base->WirelessPwd, sizeof base->WirelessPwd);
        write.text("User3G", base->User3G, sizeof base->User3G);
        write.text("Pwd3G", base->Pwd3G, sizeof base->Pwd3G);
        break;
    case Credentials::Wireless:
        write.text("WirelessUser", base->WirelessUser, sizeof base->WirelessUser);
        write.text("WirelessPwd", base->WirelessPwd, sizeof base->WirelessPwd);
        break;
    case Credentials::None:
        break;
    }

    write.word("Port", &base->Port);
    write.word("WebPort", &base->WebPort);
    write.byte("UseUPNP", &base->UseUPNP);
    write.unsigned16("MobilePort", &base->MobilePort);
    write.byte("EncodeFlag", &base->EncodeFlag);
    write.byte("BandWidth", &base->BandWidth);
    write.unsigned16("IpKBPort", &base->IpKBPort);
    write.byte("EnablePPPOE", &base->EnablePPPOE);
    write.byte("Enable3G", &base->Enable3G);
    write.byte("EnableDHCP", &base->EnableDHCP);
    write.byte("DownloadSpeed", &base->DownloadSpeed);
    write.byte("Connect_Procotol", &base->Connect_Procotol);
    write.byte("EnableWifi", &base->EnableWifi);
    write.unsigned16("ClientAutoExtPort", &base->ClientAutoExtPort);
    write.unsigned16("WebAutoExtPort", &base->WebAutoExtPort);
    write.byte("SwitchMode", &base->SwitchMode);
    write.byte("UPnPAutoSwitch", &base->UPnPAutoSwitch);
    write.word("ClientExtPort", &base->ClientExtPort);
    write.word("WebExtPort", &base->WebExtPort);
    write.word("MobileExtPort", &base->MobileExtPort);
    write.word("HttpsIntPort", &base->HttpsIntPort);
    write.word("HttpsExtPort", &base->HttpsExtPort);

    write.optionalByte("P2Pswitch", &base->P2Pswitch);
    write.optionalByte("DnsType", &base->DnsType);
    if (present(object, "switchIPAddr")) {
        write.bytesBelow("switchIPAddr", base->switchIPAddr, 4);
        write.bytesBelow("switchNetMask", base->switchNetMask, 4);
        write.bytesBelow("switchGateWay", base->switchGateWay, 4);
    }
    write.optionalByte("TOEFlag", &base->TOEFlag);
    if (present(object, "UpnpMapingStrategy"))
        write.bytesBelow("UpnpMapingStrategy", base->UpnpMapingStrategy, 2);
    write.optionalUnsigned16("HttpsAutoExtPort", &base->HttpsAutoExtPort);
    write.optionalUnsigned16("RtspAutoExtPort", &base->RtspAutoExtPort);

    if (ipv6) {
        write.text("Local_ipv6_addr", ipv6->Local_ipv6_addr, sizeof ipv6->Local_ipv6_addr);
        write.text("Global_ipv6_addr", ipv6->Global_ipv6_addr, sizeof ipv6->Global_ipv6_addr);
        write.text("ipv6_dns_addr", ipv6->ipv6_dns_addr, sizeof ipv6->ipv6_dns_addr);
        write.integer32("prefixlen", &ipv6->prefixlen);
    }
    if (rtsp) {
        write.byte("IpEyeEnable", &rtsp->IpEyeEnable);
        write.word("RtspPort", &rtsp->RtspPort);
        write.word("RtspExtPort", &rtsp->RtspExtPort);
    }
    return write.ok();
}
