#include "params/useraf.h"

#include "params/liveparam.h"

#include <cstring>

UserAF::UserAF() = default;

UserAF::~UserAF() = default;

Json::Value UserAF::recordToJson(const UserAFRecord &record, int channel)
{
    Json::Value json(Json::objectValue);
    if (channel >= 0)
        json["chn"] = channel;
    json["AFMode"] = int(record.AFMode);
    json["PowerMode"] = int(record.PowerMode);
    json["TDNAFSwitch"] = int(record.TDNAFSwitch);
    return json;
}

void UserAF::writeRecord(const Json::Value &input, UserAFRecord *record)
{
    record->AFMode = paramjson::field<uint8_t>(input, "AFMode");
    record->PowerMode = paramjson::field<uint8_t>(input, "PowerMode");
    record->TDNAFSwitch = paramjson::field<uint8_t>(input, "TDNAFSwitch");
}

std::string UserAF::getParam(bool)
{
    if (!connection)
        return errText;
    std::vector<UserAFRecord> &records = m_state.of(connection).records;
    const QueryResult result = queryChannelRecords(paramId, false, &records);
    if (result != QueryDone)
        return failureText(result);
    Json::Value list(Json::arrayValue);
    for (const UserAFRecord &record : records)
        list.append(recordToJson(record));
    return reply(list);
}

std::string UserAF::getChannelParam(int channel)
{
    if (!connection || channel < 0 || channel > 254)
        return errText;
    // The refresh fills the slot at the channel's position, zeroed first.
    std::vector<UserAFRecord> records(std::size_t(channel) + 1);
    std::memset(static_cast<void *>(records.data()), 0, records.size() * sizeof(UserAFRecord));
    const QueryResult result = refreshChannelRecord(paramId, channel, &records);
    UserAFRecord &held = m_state.of(connection).channelRecord;
    held = records[std::size_t(channel)];
    if (result != QueryDone)
        return failureText(result);
    return reply(recordToJson(held, channel));
}

int UserAF::setParam(std::string json)
{
    Json::Value elements;
    if (!connection || !parseSetArray(json, &elements))
        return 0;
    std::vector<UserAFRecord> &held = m_state.of(connection).records;
    for (Json::ArrayIndex j = 0; j < elements.size() && j < held.size(); ++j)
        writeRecord(elements[j], &held[j]);
    return setChannelRecords(paramId, &held);
}

int UserAF::setChannelParam(int channel, std::string json)
{
    Json::Value input;
    if (!connection || channel < 0 || channel > 254 || !parseSetText(json, &input))
        return 0;
    UserAFRecord &held = m_state.of(connection).channelRecord;
    writeRecord(input, &held);
    held.ChannelMask = LiveParam::channelSelector(channel);
    return setChannelArray(paramId, &held, 1);
}
