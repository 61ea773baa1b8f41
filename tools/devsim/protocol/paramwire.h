#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Payloads of the parameter and JSON page messages (messages.h), shared by
// devsim and the network library. All words are 32-bit little-endian.
//
//   MsgParamQuery       paramId, flags (ParamQueryDefaults), device record
//                       size, channel record size, 8 channel words (channel c
//                       is bit c % 32 of word c / 32): 48 bytes
//   MsgParamQueryReply  result, then the records (below)
//   MsgParamSet         paramId, then the records
//   MsgParamSetReply    result
//   records             device record length, its bytes, record count, and
//                       per record: channel (or position), length, bytes;
//                       a set with a time-out (the push registration) ends
//                       with that word
//   MsgJsonQuery        paramId, flags (0), the JSON text
//   MsgJsonSet          paramId, flags (JsonSetAsync), the JSON text
//   Json...Reply        result, flags (JsonReplyMore), the device's JSON text
//
// Decoding checks every length against what is left of the payload and the
// limits below; anything else fails the whole payload.
namespace devsim {

constexpr std::uint32_t kMaxParamRecordSize = 1024u * 1024u;
constexpr std::uint32_t kMaxParamRecords = 256;
constexpr std::uint32_t kParamChannelWords = 8;
constexpr std::uint32_t kParamChannels = 32 * kParamChannelWords;
constexpr std::size_t kParamQuerySize = 16 + 4 * kParamChannelWords;
constexpr std::uint32_t kMaxJsonParamText = 1024u * 1024u;

enum ParamQueryFlags : std::uint32_t { ParamQueryDefaults = 1 };
// JsonReplyMore, on a query's reply: further replies to the same query follow.
enum JsonParamFlags : std::uint32_t { JsonSetAsync = 1, JsonReplyMore = 2 };

struct ParamQueryMessage
{
    std::int32_t paramId = 0;
    std::uint32_t flags = 0;
    std::uint32_t deviceRecordSize = 0;  // 0: the client takes no device-level record
    std::uint32_t channelRecordSize = 0; // 0: the client takes no per-channel records
    std::uint32_t channelWords[kParamChannelWords] = {};

    bool names(std::uint32_t channel) const
    {
        return channel < kParamChannels && (channelWords[channel / 32] >> (channel % 32)) & 1u;
    }
};

struct ParamChannelRecord
{
    std::uint32_t channel = 0;
    std::string bytes;
};

// A query reply (head: the result) or a set (head: the parameter id).
struct ParamRecordsMessage
{
    std::uint32_t head = 0;
    std::string deviceRecord;
    std::vector<ParamChannelRecord> channelRecords;
    // A set's time-out word; sent only when not 0.
    std::uint32_t timeOut = 0;
};

// A JSON query or set (head: the parameter id) or their reply (head: the result).
struct JsonParamMessage
{
    std::uint32_t head = 0;
    std::uint32_t flags = 0;
    std::string text;
};

std::string encodeParamQuery(const ParamQueryMessage &message);
bool decodeParamQuery(const std::string &payload, ParamQueryMessage &message);
// Empty when a record or the count is beyond the limits.
std::string encodeParamRecords(const ParamRecordsMessage &message);
bool decodeParamRecords(const std::string &payload, ParamRecordsMessage &message);
std::string encodeParamResult(std::uint32_t result);
bool decodeParamResult(const std::string &payload, std::uint32_t &result);
// Empty when the text is too long.
std::string encodeJsonParam(const JsonParamMessage &message);
bool decodeJsonParam(const std::string &payload, JsonParamMessage &message);

} // namespace devsim
