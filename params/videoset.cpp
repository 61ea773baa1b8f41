#include "params/videoset.h"

#include "params/liveparam.h"

#include <cstring>
#include <vector>

VideoSet::VideoSet() = default;

VideoSet::~VideoSet() = default;

Json::Value VideoSet::recordToJson(const VideoSetRecord &record, int channel)
{
    Json::Value json(Json::objectValue);
    json["chn"] = channel;
    json["Chroma"] = int(record.Chroma);
    json["Brightness"] = int(record.Brightness);
    json["contrast"] = int(record.Contrast);
    json["saturation"] = int(record.Saturation);
    json["sharpness"] = int(record.Sharpness);
    json["Denoise"] = int(record.Denoise);
    return json;
}

void VideoSet::writeRecord(const Json::Value &input, VideoSetRecord *record)
{
    const auto optional = [&input](const char *key, uint8_t *field) {
        if (!paramjson::member(input, key).isNull())
            *field = paramjson::field<uint8_t>(input, key);
    };
    optional("Chroma", &record->Chroma);
    optional("Brightness", &record->Brightness);
    optional("contrast", &record->Contrast);
    optional("saturation", &record->Saturation);
    optional("sharpness", &record->Sharpness);
    optional("Denoise", &record->Denoise);
    // A write that names no change leaves the device nothing to act on.
    record->OperKey = paramjson::field<uint8_t>(input, "key");
}

CParamBase::QueryResult VideoSet::readChannel(int channel)
{
    // The refresh fills the slot at the channel's position, zeroed first.
    std::vector<VideoSetRecord> records(std::size_t(channel) + 1);
    std::memset(static_cast<void *>(records.data()), 0, records.size() * sizeof(VideoSetRecord));
    const QueryResult result = refreshChannelRecord(paramId, channel, &records);
    State &state = m_state.of(connection);
    state.channelRecord = records[std::size_t(channel)];
    state.channel = result == QueryDone ? channel : -1;
    return result;
}

std::string VideoSet::getChannelParam(int channel)
{
    if (!connection || channel < 0 || channel > 254)
        return errText;
    const QueryResult result = readChannel(channel);
    if (result != QueryDone)
        return failureText(result);
    return reply(recordToJson(m_state.of(connection).channelRecord, channel));
}

int VideoSet::setChannelParam(int channel, std::string json)
{
    Json::Value input;
    if (!connection || channel < 0 || channel > 254 || !parseSetText(json, &input))
        return 0;
    if (m_state.of(connection).channel != channel) {
        const QueryResult read = readChannel(channel);
        if (read != QueryDone)
            return int(read);
    }
    State &state = m_state.of(connection);
    VideoSetRecord record = state.channelRecord;
    writeRecord(input, &record);
    record.ChannelMask = LiveParam::channelSelector(channel);
    const bool factory = record.OperKey == KeyFactory;
    const int result = setChannelArray(paramId, &record, 1);
    if (result != QueryDone)
        return result;
    // After a factory reset only the device knows the values: the next write
    // reads them first. Otherwise the held record is what the device holds,
    // without the one-off key, so a later write naming no key repeats nothing.
    record.OperKey = 0;
    state.channelRecord = record;
    if (factory)
        state.channel = -1;
    return result;
}
