#pragma once

#include "params/cparambase.h"

// Device log search (message 160608, request type 900): the argument names a
// time range ("year1" .. "second1", "year2" .. "second2"), "MainType" and
// "SubType" (255: all); the network library's log search answers with
// fixed-layout entries, which come back as {"logArr": [{"time", "Operation",
// "MainType", "Level", "LogInfo"}, ...]} in the device's order. "err" for an
// argument that does not parse or a failed search, "suc" when nothing was
// found. The page has no write.
class Devlog : public CParamBase
{
public:
    Devlog();
    ~Devlog() override;

    std::string queryWithArg(std::string arg) override;

    // One entry (entry-size bytes, at most 64) as its JSON object.
    static Json::Value entryJson(const uint8_t *entry, int size);
};
