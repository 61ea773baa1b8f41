#pragma once

#include "params/cparambase.h"
#include "params/image/channelrecords.h"

#include <json/value.h>

#include <string>

// A read-only summary of every channel (message and parameter 701): name,
// state, the three streams as "width x height,fpsFps,kbpsKbps" texts, and
// whether motion detection and the privacy zone are in use. A default get
// reads the current values too; there is no set.
class ChnInfo : public CParamBase
{
public:
    static constexpr int32_t paramId = 701;

    ChnInfo();
    ~ChnInfo() override;

    std::string getParam(bool useDefault) override;

    static Json::Value recordToJson(const ChnInfoRecord &record, int ch);
    // "%d x %d,%dFps,%dKbps" of stream s (0 main, 1 sub, 2 mobile).
    static std::string streamText(const ChnInfoRecord &record, int s);
};
