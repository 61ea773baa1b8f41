#pragma once

#include "params/devicerecordpage.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>

// Dynamic DNS settings (message and parameter 512): server, host name,
// account, device id and user URL. "DDNSUseFlag", "P2pKeyID" and
// "extendDDNS" are shown only; a set without "IpType" or "UserUrl" keeps
// what the device holds.
class NetDNS : public DeviceRecordPage<NetDnsRecord, NetDNS>
{
public:
    NetDNS();
    ~NetDNS() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const NetDnsRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, NetDnsRecord *record);

private:
    static constexpr int32_t paramId = 512;
};
