#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>
#include <vector>

// Parameter page of brand 006's cloud storage (message and parameter 805): a
// common block (cloud type, access token, switches, video type, interval,
// channel record switches) and one record per channel (channel bits, folder
// name, the recording triggers that upload). A JSON array with one object per
// channel record, each carrying "ch" and the common block's keys. A set writes
// each element onto the held record of the same position and the common keys
// from the element its first element's "curCh" names; a "curCh" naming no
// element (or an empty array) fails the set rather than clearing the account.
class Brand006CloSto : public CParamBase
{
public:
    static constexpr int32_t paramId = 805;

    Brand006CloSto();
    ~Brand006CloSto() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordsToJson(const Brand006CloudCommonRecord &common,
                                     const std::vector<Brand006CloudChannelRecord> &channels);
    static bool writeChannel(const Json::Value &element, Brand006CloudChannelRecord *record);
    static bool writeCommon(const Json::Value &element, Brand006CloudCommonRecord *common);

private:
    struct State
    {
        bool valid = false;
        Brand006CloudCommonRecord common{};
        std::vector<Brand006CloudChannelRecord> channels;
    };
    ConnectionState<State> m_state{this};
};
