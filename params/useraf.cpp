#include "params/useraf.h"

#include "params/alarmrecordwriter.h"

UserAF::UserAF() = default;

UserAF::~UserAF() = default;

Json::Value UserAF::recordToJson(const UserAFRecord &record, int, int)
{
    Json::Value json(Json::objectValue);
    json["AFMode"] = int(record.AFMode);
    json["PowerMode"] = int(record.PowerMode);
    json["TDNAFSwitch"] = int(record.TDNAFSwitch);
    return json;
}

bool UserAF::writeRecord(const Json::Value &input, int, UserAFRecord *record)
{
    AlarmRecordWriter writer(input);
    writer.byte("AFMode", &record->AFMode);
    writer.byte("PowerMode", &record->PowerMode);
    writer.byte("TDNAFSwitch", &record->TDNAFSwitch);
    return writer.ok();
}

std::string UserAF::getParam(bool)
{
    return getRecords(paramId, false);
}

std::string UserAF::getChannelParam(int channel)
{
    const QueryResult result = readChannelRecord(paramId, channel);
    if (result != QueryDone)
        return failureText(result);
    Json::Value json = recordToJson(*channelRecord(channel), channel, 0);
    json["chn"] = channel;
    return reply(json);
}

int UserAF::setParam(std::string json)
{
    return setRecords(paramId, json);
}

int UserAF::setChannelParam(int channel, std::string json)
{
    Json::Value input;
    if (!parseSetText(json, &input) || !input.isObject())
        return 0;
    const UserAFRecord *held = channelRecord(channel);
    if (!held)
        return 0;
    UserAFRecord record = *held;
    if (!writeRecord(input, 0, &record))
        return 0;
    return sendChannelRecord(paramId, channel, record);
}
