#include "params/videoset.h"

#include "params/alarmrecordwriter.h"
#include "params/liveparam.h"

#include <ktplay/ktplay.h>

#include <cstring>
#include <vector>

namespace {

// Whether a write's "key" names the play volume (5).
bool namesPlayVolume(const Json::Value &input)
{
    const Json::Value &key = paramjson::member(input, "key");
    return key.isIntegral() && paramjson::field<int32_t>(input, "key") == VideoSet::KeyPlayVolume;
}

} // namespace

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

bool VideoSet::writeRecord(const Json::Value &input, VideoSetRecord *record)
{
    VideoSetRecord changed = *record;
    AlarmRecordWriter writer(input);
    uint8_t key = 0;
    writer.byte("key", &key);
    if (namesPlayVolume(input)) {
        // The volume is checked for its kind here and set by the caller.
        uint8_t volume = 0;
        writer.byte("Chroma", &volume);
        changed.OperKey = 0;
    } else {
        writer.optionalByte("Chroma", &changed.Chroma);
        writer.optionalByte("Brightness", &changed.Brightness);
        writer.optionalByte("contrast", &changed.Contrast);
        writer.optionalByte("saturation", &changed.Saturation);
        writer.optionalByte("sharpness", &changed.Sharpness);
        writer.optionalByte("Denoise", &changed.Denoise);
        // A write that names no change leaves the device nothing to act on.
        changed.OperKey = key;
    }
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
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
    Json::Value json = recordToJson(m_state.of(connection).channelRecord, channel);
    json["sound"] = int(KTPlayGetPlayVolume());
    return reply(json);
}

int VideoSet::setChannelParam(int channel, std::string json)
{
    Json::Value input;
    if (!connection || channel < 0 || channel > 254 || !parseSetText(json, &input) || !input.isObject())
        return 0;
    // Only the record of this channel read on this connection goes back; a
    // member of the wrong kind refuses the write before the volume changes.
    State *state = m_state.find(connection);
    if (!state || state->channel != channel)
        return 0;
    VideoSetRecord record = state->channelRecord;
    if (!writeRecord(input, &record))
        return 0;
    // The volume belongs to this computer; the record still goes to the device.
    // A value that is no whole number or lies outside 0 to 100 leaves the
    // volume as it is.
    if (namesPlayVolume(input) && paramjson::member(input, "Chroma").isIntegral())
        KTPlaySetPlayVolume(paramjson::field<int32_t>(input, "Chroma"));
    record.ChannelMask = LiveParam::channelSelector(channel);
    const bool factory = record.OperKey == KeyFactory;
    const int result = setChannelArray(paramId, &record, 1);
    if (result != QueryDone)
        return result;
    // After a factory reset only the device knows the values: the next write
    // needs a new read. Otherwise the held record is what the device holds,
    // without the one-off key, so a later write naming no key repeats nothing.
    record.OperKey = 0;
    state->channelRecord = record;
    if (factory)
        state->channel = -1;
    return result;
}
