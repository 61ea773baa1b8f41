#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>
#include <vector>

// Single-address filter (message and parameter 547): the filter switch in
// the device record and one entry per listed address (four address bytes
// and an enable flag). The list shown ends at the first empty entry (first
// address byte 0). Reads take an optional {"ch"}: 0 (or none) asks for the
// entries of the first 16 places, anything else for all; gets always read
// the current values.
//
// A set changes as many entries as the last read on the connection
// delivered, never more: entries the text does not reach are emptied and
// go back as empty, elements beyond the held entries are ignored.
class IPFilter : public CParamBase
{
public:
    IPFilter();
    ~IPFilter() override;

    std::string queryWithArg(std::string arg) override;
    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordsToJson(const IPFilterHeader &header, const std::vector<IPFilterEntry> &entries);
    // False when the object holds a value of the wrong kind.
    static bool writeRecords(const Json::Value &object, IPFilterHeader *header, std::vector<IPFilterEntry> *entries);

private:
    static constexpr int32_t paramId = 547;

    struct State
    {
        bool valid = false;
        IPFilterHeader header{};
        std::vector<IPFilterEntry> entries;
    };

    std::string query(bool firstSixteen);

    ConnectionState<State> m_state{this};
};
