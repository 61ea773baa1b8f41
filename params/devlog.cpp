#include "params/devlog.h"

#include "params/paramjson.h"

#include <ktnet/ktnet.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace devlogdetail {

constexpr int MaxEntryBytes = 64;

// The block the library hands over, copied.
struct BlockCollector
{
    std::vector<uint8_t> bytes;
};

void onBlock(const void *block, int32_t length, void *userData)
{
    if (!block || !userData || length <= 0)
        return;
    auto *collector = static_cast<BlockCollector *>(userData);
    const auto *first = static_cast<const uint8_t *>(block);
    collector->bytes.assign(first, first + length);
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

std::string textAt(const uint8_t *entry, int offset)
{
    return paramjson::fieldText(reinterpret_cast<const char *>(entry + offset), size_t(MaxEntryBytes - offset));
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
        info["UserName"] = textAt(entry, 16);
        info["IPaddr"] = textAt(entry, 44);
        info["TimeSrc"] = timeText(entry + 28);
        info["TimeDst"] = timeText(entry + 36);
        break;
    case 1:
        info["UserName"] = textAt(entry, 16);
        info["IPaddr"] = textAt(entry, 32);
        break;
    case 2:
        info["ChnID"] = Json::UInt(le32(entry + 16));
        info["Record"] = Json::UInt(entry[20]);
        break;
    case 3:
        info["UserName"] = textAt(entry, 16);
        info["DstUser"] = textAt(entry, 28);
        info["IPaddr"] = textAt(entry, 40);
        break;
    case 4:
        info["UserName"] = textAt(entry, 16);
        info["StartTime"] = timeText(entry + 32);
        info["EndTime"] = textAt(entry, 40);
        info["IPaddr"] = textAt(entry, 48);
        break;
    case 5:
        info["UserName"] = textAt(entry, 16);
        info["HddID"] = Json::UInt(le32(entry + 28));
        info["SeriorNo"] = textAt(entry, 32);
        info["Result"] = Json::Int(int8_t(entry[47]));
        info["IPaddr"] = textAt(entry, 48);
        break;
    case 6:
        info["UserName"] = textAt(entry, 16);
        info["Record"] = Json::UInt(entry[32]);
        info["IPaddr"] = textAt(entry, 48);
        break;
    default:
        break;
    }
    info["MaxSize"] = textAt(entry, 16);
    row["LogInfo"] = info;
    return row;
}

std::string Devlog::queryWithArg(std::string arg)
{
    using namespace devlogdetail;
    Json::Value request;
    if (!paramjson::parse(arg, &request) || !request.isObject())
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
    if (collector.bytes.size() < 8)
        return "suc";
    const int count = int(le32(collector.bytes.data()));
    const int size = int(le32(collector.bytes.data() + 4));
    if (count < 0 || size <= 0 || size > MaxEntryBytes
        || collector.bytes.size() < 8 + size_t(count) * size_t(size))
        return errText;
    Json::Value reply(Json::objectValue);
    Json::Value &entries = reply["logArr"];
    entries = Json::Value(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        entries.append(entryJson(collector.bytes.data() + 8 + size_t(i) * size_t(size), size));
    return paramjson::write(reply);
}
