#include "params/platform/cloudpagejson.h"

#include <algorithm>
#include <cstring>

namespace cloudpagejson {

Json::Value unsignedBytes(const uint8_t *bytes, int count)
{
    Json::Value out(Json::arrayValue);
    for (int k = 0; k < count; ++k)
        out.append(int(bytes[k]));
    return out;
}

Json::Value unsignedWords(const uint32_t *words, int count)
{
    Json::Value out(Json::arrayValue);
    for (int k = 0; k < count; ++k)
        out.append(Json::UInt(words[k]));
    return out;
}

Json::Value signedWords(const int32_t *words, int count)
{
    Json::Value out(Json::arrayValue);
    for (int k = 0; k < count; ++k)
        out.append(Json::Int(words[k]));
    return out;
}

void writeWords(AlarmRecordWriter *write, const char *key, uint32_t *words, int count)
{
    std::fill(words, words + count, 0u);
    write->heldWords(key, words, count, AlarmRecordWriter::Words::Numbers);
}

void writeWords(AlarmRecordWriter *write, const char *key, int32_t *words, int count)
{
    uint32_t low[8] = {};
    const int n = std::min(count, 8);
    write->heldWords(key, low, n, AlarmRecordWriter::Words::Numbers);
    std::memcpy(words, low, sizeof(uint32_t) * std::size_t(n));
}

} // namespace cloudpagejson
