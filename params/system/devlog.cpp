#include "params/system/devlog.h"

#include "params/paramjson.h"

#include <ktnet/ktnet.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace devlogdetail {

constexpr int MaxEntryBytes = 64;
constexpr int MinEntryBytes = 16;

// The blocks the library hands over, copied in delivery order.
struct BlockCollector
{
    std::vector<std::vector<uint8_t>> blocks;
};

void onBlock(const void *block, int32_t length, void *userData)
{
    if (!block || !userData || length <= 0)
        return;
    auto *collector = static_cast<BlockCollector *>(userData);
    const auto *first = static_cast<const uint8_t *>(block);
    collector->blocks.emplace_back(first, first + length);
}

void putTime(uint8_t *record, const Json::Value &request, const char *suffix)
{
    const auto key = [suffix](const char *name) { return std::string(name) + suffix; };
    record[0] = 0;
    record[1] = paramjson::field<uint8_t>(request, key("second").c_str());
    record[2] = paramjson::field<uint8_t>(request, key("minute").c_str());
    record[3] = paramjson::field<uint8_t>(request, key("hour").c_str());
    record[4] = paramjson::field<uint8_t>(request, key("day").c_str());
    record[5] = paramjson::field<uint8_t>(request, key("month").c_str());
    const uint16_t year = paramjson::field<uint16_t>(request, key("year").c_str());
    record[6] = uint8_t(year & 0xff);
    record[7] = uint8_t(year >> 8);
}

std::string timeText(const uint8_t *time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time[6] | (time[7] << 8), time[5], time[4],
                  time[3], time[2], time[1]);
    return text;
}

uint32_t le32(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The request's keys are numbers; any other kind (a text, an array, an
// object) refuses the search rather than reading as 0.
bool requestHoldsNumbers(const Json::Value &request)
{
    static const char *const keys[] = {"year1", "month1", "day1", "hour1", "minute1", "second1",
                                       "year2", "month2", "day2", "hour2", "minute2", "second2",
                                       "MainType", "SubType"};
    for (const char *key : keys) {
        const Json::Value &value = paramjson::member(request, key);
        if (!value.isNull() && !value.isNumeric() && !value.isBool())
            return false;
    }
    return true;
}

// A text field of `width` bytes: it ends at its first NUL or at its width,
// so a name filled to the brim does not run into the next field.
std::string textAt(const uint8_t *entry, int offset, int width)
{
    return paramjson::fieldText(reinterpret_cast<const char *>(entry + offset), size_t(width));
}

} // namespace devlogdetail

Devlog::Devlog() = default;

Devlog::~Devlog() = default;

Json::Value Devlog::entryJson(const uint8_t *source, int size)
{
    using namespace devlogdetail;
    // Read from a zeroed copy of the largest entry: every offset is in range.
    uint8_t entry[MaxEntryBytes] = {};
    std::memcpy(entry, source, size_t(std::min(size, MaxEntryBytes)));
    Json::Value row(Json::objectValue);
    row["time"] = timeText(entry);
    row["Operation"] = Json::UInt(entry[12] | (entry[13] << 8));
    row["MainType"] = Json::UInt(entry[9]);
    row["Level"] = Json::UInt(entry[8]);
    Json::Value info(Json::objectValue);
    switch (entry[9]) {
    case 0:
        info["UserName"] = textAt(entry, 16, 12);
        info["IPaddr"] = textAt(entry, 44, 20);
        info["TimeSrc"] = timeText(entry + 28);
        info["TimeDst"] = timeText(entry + 36);
        break;
    case 1:
        info["UserName"] = textAt(entry, 16, 16);
        info["IPaddr"] = textAt(entry, 32, 32);
        break;
    case 2:
        info["ChnID"] = Json::UInt(le32(entry + 16));
        info["Record"] = Json::UInt(entry[20]);
        break;
    case 3:
        info["UserName"] = textAt(entry, 16, 12);
        info["DstUser"] = textAt(entry, 28, 12);
        info["IPaddr"] = textAt(entry, 40, 24);
        break;
    case 4:
        info["UserName"] = textAt(entry, 16, 16);
        info["StartTime"] = timeText(entry + 32);
        info["EndTime"] = timeText(entry + 40);
        info["IPaddr"] = textAt(entry, 48, 16);
        break;
    case 5:
        info["UserName"] = textAt(entry, 16, 12);
        info["HddID"] = Json::UInt(le32(entry + 28));
        info["SeriorNo"] = textAt(entry, 32, 15);
        info["Result"] = Json::Int(int8_t(entry[47]));
        info["IPaddr"] = textAt(entry, 48, 16);
        break;
    case 6:
        info["UserName"] = textAt(entry, 16, 16);
        info["Record"] = Json::UInt(entry[32]);
        info["IPaddr"] = textAt(entry, 48, 16);
        break;
    default:
        break;
    }
    info["MaxSize"] = textAt(entry, 16, 48);
    row["LogInfo"] = info;
    return row;
}

bool Devlog::appendEntries(const uint8_t *block, std::size_t length, Json::Value *entries)
{
    using namespace devlogdetail;
    if (!block || length < 8)
        return false;
    const int64_t count = int32_t(le32(block));
    const int64_t size = int32_t(le32(block + 4));
    if (count < 0 || size < MinEntryBytes || size > MaxEntryBytes || 8 + count * size > int64_t(length))
        return false;
    for (int64_t i = 0; i < count; ++i)
        entries->append(entryJson(block + 8 + i * size, int(size)));
    return true;
}

std::string Devlog::queryWithArg(std::string arg)
{
    using namespace devlogdetail;
    Json::Value request;
    if (!paramjson::parse(arg, &request) || !request.isObject() || !requestHoldsNumbers(request))
        return errText;
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return errText;
    LogQueryRecord query;
    std::memset(&query, 0, sizeof query);
    putTime(query.startTime, request, "1");
    putTime(query.endTime, request, "2");
    query.mainType = int32_t(paramjson::field<uint32_t>(request, "MainType"));
    query.subType = paramjson::field<uint16_t>(request, "SubType");
    BlockCollector collector;
    LogQueryHeader header{&query, &collector, &onBlock};
    if (KTNetQueryLog(login, &header) == 0)
        return errText;
    // Every block the search delivered, in order; one that does not hold
    // what its head says fails the whole search.
    Json::Value entries(Json::arrayValue);
    for (const std::vector<uint8_t> &block : collector.blocks) {
        if (!appendEntries(block.data(), block.size(), &entries))
            return errText;
    }
    if (entries.empty())
        return "suc";
    Json::Value reply(Json::objectValue);
    reply["logArr"] = entries;
    return paramjson::write(reply);
}
