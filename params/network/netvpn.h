#pragma once

#include "params/devicerecordpage.h"
#include "params/network/securityrecords.h"

#include <json/value.h>

#include <string>

// The VPN client (message and parameter 872): switches, network device,
// protocol, server and port, account, cipher, further options and
// compression. Gets always read the current values.
class NetVPN : public DeviceRecordPage<NetVpnRecord, NetVPN>
{
public:
    NetVPN();
    ~NetVPN() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const NetVpnRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, NetVpnRecord *record);

private:
    static constexpr int32_t paramId = 872;
};
