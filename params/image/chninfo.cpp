#include "params/image/chninfo.h"

#include "params/paramjson.h"

#include <string>
#include <vector>

ChnInfo::ChnInfo() = default;

ChnInfo::~ChnInfo() = default;

std::string ChnInfo::getParam(bool)
{
    if (!connection)
        return errText;
    std::vector<ChnInfoRecord> records;
    const QueryResult result = queryChannelRecords(paramId, false, &records);
    if (result != QueryDone)
        return failureText(result);
    Json::Value array(Json::arrayValue);
    for (std::size_t n = 0; n < records.size(); ++n)
        array.append(recordToJson(records[n], int(n)));
    return reply(array);
}

std::string ChnInfo::streamText(const ChnInfoRecord &record, int s)
{
    return std::to_string(record.width[s]) + " x " + std::to_string(record.height[s]) + ","
        + std::to_string(record.frameRate[s]) + "Fps," + std::to_string(record.bitRate[s]) + "Kbps";
}

Json::Value ChnInfo::recordToJson(const ChnInfoRecord &record, int ch)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    if (record.channelWord == 0)
        return out;
    out["ChnNo"] = ch;
    out["NewChnAliasFlag"] = int(record.NewChnAliasFlag);
    out["ChnAlias"] = paramjson::fieldText(record.ChnAlias, sizeof record.ChnAlias);
    out["ExtendChnAliasMask"] = paramjson::fieldText(record.ExtendChnAliasMask, sizeof record.ExtendChnAliasMask);
    out["ChnStatus"] = int(record.ChnStatus);
    static const char *const streamKeys[3] = {"Mainstream", "Substream", "Mobilestream"};
    for (int s = 0; s < 3; ++s)
        out[streamKeys[s]] = (record.streams >> s) & 1 ? Json::Value(streamText(record, s)) : Json::Value(0);
    out["MotionDetection"] = int(record.detection & 1);
    out["PrivacyZone"] = int((record.detection >> 1) & 1);
    return out;
}
