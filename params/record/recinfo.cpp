#include "params/record/recinfo.h"

#include <string>
#include <vector>

RecInfo::RecInfo() = default;

RecInfo::~RecInfo() = default;

std::string RecInfo::getParam(bool)
{
    if (!connection)
        return errText;
    // Nothing is written back: the records live for this read only.
    std::vector<RecInfoRecord> records;
    const QueryResult result = queryChannelRecords(paramId, false, &records);
    if (result != QueryDone)
        return failureText(result);
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i)
        array.append(recordToJson(records[i], int(i)));
    return reply(array);
}

Json::Value RecInfo::recordToJson(const RecInfoRecord &record, int ch)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    if (record.present == 0)
        return out;
    out["ChnNo"] = ch;
    out["RecStatus"] = int(record.RecStatus);
    out["RecType"] = int(record.RecType);
    out["Fps"] = int(record.Fps);
    out["Bitrate"] = Json::UInt(record.Bitrate);
    out["RecordSwitch"] = int(record.RecordSwitch);
    out["RecStreamMode"] = int(record.RecStreamMode);
    out["Resolution"] = std::to_string(record.width) + " x " + std::to_string(record.height);
    return out;
}
