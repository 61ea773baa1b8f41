#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/system/systemrecords.h"

#include <json/value.h>

#include <string>

// The device's system information (message 502): name, id, model and
// version texts, addresses, ports, DDNS and P2P identity and the disk count,
// read with a query argument whose "bQuerySecondParam" asks for the P2P
// information record (parameter 803) as well. A set renames the device,
// changes its id and switches P2P on or off; everything else is read only.
class CSysInfBase : public CParamBase
{
public:
    static constexpr int32_t infoParamId = 502;
    static constexpr int32_t p2pParamId = 803;

    CSysInfBase();
    ~CSysInfBase() override;

    std::string queryWithArg(std::string arg) override;
    int setParam(std::string json) override;

    static Json::Value infoToJson(const SysInfoRecord &record);
    static void addP2pKeys(const P2pInfoRecord &record, Json::Value *out);
    // The P2P id may hold letters, digits and "-" only; any other byte in its
    // first 40 clears those 40 bytes.
    static void checkP2pId(SysInfoRecord *record);
    // "DeviceID" and "DeviceName" when present; false for a value of the
    // wrong kind. `changed` tells whether either was present.
    static bool writeInfo(const Json::Value &object, SysInfoRecord *record, bool *changed);

private:
    struct State
    {
        bool infoValid = false;
        SysInfoRecord info{};
        // Set when the last read asked for the P2P record and got it.
        bool p2pValid = false;
        P2pInfoRecord p2p{};
    };
    ConnectionState<State> m_state{this};
};
