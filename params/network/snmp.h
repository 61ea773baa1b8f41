#pragma once

#include "params/devicerecordpage.h"
#include "params/network/securityrecords.h"

#include <json/value.h>

#include <string>

// The SNMP agent (message and parameter 825): switch, ports, versions, MAC
// address, communities, trap target and the two SNMPv3 users. Default gets
// read the factory values. A set without "SnmpEnable" keeps the switch.
class SNMP : public DeviceRecordPage<SnmpRecord, SNMP>
{
public:
    SNMP();
    ~SNMP() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SnmpRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, SnmpRecord *record);

private:
    static constexpr int32_t paramId = 825;
};
