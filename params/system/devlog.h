#pragma once

#include "params/cparambase.h"

#include <cstddef>
#include <cstdint>

// Device log search (message 160608, request type 900): the argument names a
// time range ("year1" .. "second1", "year2" .. "second2"), "MainType" and
// "SubType" (255: all); the network library's log search answers with blocks
// of fixed-layout entries, which come back as {"logArr": [{"time",
// "Operation", "MainType", "Level", "LogInfo"}, ...]} in the device's order,
// every block's entries kept. "err" for an argument that does not parse, a
// failed search or a block that does not hold what its head says; "suc" when
// nothing was found. The page has no write.
class Devlog : public CParamBase
{
public:
    Devlog();
    ~Devlog() override;

    std::string queryWithArg(std::string arg) override;

    // One entry (entry-size bytes, at most 64) as its JSON object.
    static Json::Value entryJson(const uint8_t *entry, int size);
    // Appends the entries of one delivered block (int32 count, int32 entry
    // size, the entries); false, appending nothing, unless the size is 16 to
    // 64 bytes and the entries fit the block's length.
    static bool appendEntries(const uint8_t *block, std::size_t length, Json::Value *entries);
};
