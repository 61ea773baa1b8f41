#include "params/image/videoset.h"

#include "params/alarmrecordwriter.h"

#include <ktplay/ktplay.h>

#include <cstddef>
#include <cstdint>

namespace {

// The channel write's keys that write one byte, with the member they take.
struct KeyField
{
    int key;
    const char *member;
    std::size_t offset;
};

const KeyField keyFields[] = {
    {VideoSet::KeyBrightness, "Brightness", offsetof(VideoSetRecord, Brightness)},
    {VideoSet::KeyContrast, "contrast", offsetof(VideoSetRecord, Contrast)},
    {VideoSet::KeySaturation, "saturation", offsetof(VideoSetRecord, Saturation)},
    {VideoSet::KeyHue, "Chroma", offsetof(VideoSetRecord, Chroma)},
    {VideoSet::KeySharpness, "Sharpness", offsetof(VideoSetRecord, Sharpness)},
    {VideoSet::KeyGamma, "Gamma", offsetof(VideoSetRecord, Gamma)},
    {VideoSet::KeyBrightness2, "ColorBright2", offsetof(VideoSetRecord, Brightness2)},
    {VideoSet::KeyContrast2, "contrast2", offsetof(VideoSetRecord, Contrast2)},
    {VideoSet::KeySaturation2, "saturation2", offsetof(VideoSetRecord, Saturation2)},
    {VideoSet::KeyHue2, "Chroma2", offsetof(VideoSetRecord, Chroma2)},
    {VideoSet::KeySharpness2, "Sharpness2", offsetof(VideoSetRecord, Sharpness2)},
};

} // namespace

VideoSet::VideoSet() = default;

VideoSet::~VideoSet() = default;

Json::Value VideoSet::recordToJson(const VideoSetRecord &record, int, int)
{
    Json::Value json = channelToJson(record);
    // The list shows the second set and the times instead of the colour mode.
    json.removeMember("ColorMode");
    json["Chroma2"] = int(record.Chroma2);
    json["Brightness2"] = int(record.Brightness2);
    json["contrast2"] = int(record.Contrast2);
    json["saturation2"] = int(record.Saturation2);
    json["Sharpness2"] = int(record.Sharpness2);
    json["SunRiseTime"] = paramjson::timeOfDay(record.SunRiseHour, record.SunRiseMinute, record.SunRiseSecond);
    json["SunSetTime"] = paramjson::timeOfDay(record.SunSetHour, record.SunSetMinute, record.SunSetSecond);
    return json;
}

Json::Value VideoSet::channelToJson(const VideoSetRecord &record)
{
    Json::Value json(Json::objectValue);
    json["Chroma"] = int(record.Chroma);
    json["Brightness"] = int(record.Brightness);
    json["contrast"] = int(record.Contrast);
    json["saturation"] = int(record.Saturation);
    json["DisplayRule"] = int((record.display >> 2) & 0x0F);
    json["ShowDefault"] = int((record.display >> 6) & 1);
    json["Sharpness"] = int(record.Sharpness);
    json["ColorMode"] = int(record.display & 3);
    json["Gamma"] = int(record.Gamma);
    return json;
}

bool VideoSet::writeRecord(const Json::Value &element, int, VideoSetRecord *record)
{
    VideoSetRecord changed = *record;
    AlarmRecordWriter writer(element);
    writer.byte("Chroma", &changed.Chroma);
    writer.byte("Brightness", &changed.Brightness);
    writer.byte("contrast", &changed.Contrast);
    writer.byte("saturation", &changed.Saturation);
    writer.byte("Sharpness", &changed.Sharpness);
    writer.byte("Gamma", &changed.Gamma);
    writer.byte("Chroma2", &changed.Chroma2);
    writer.byte("Brightness2", &changed.Brightness2);
    writer.byte("contrast2", &changed.Contrast2);
    writer.byte("saturation2", &changed.Saturation2);
    writer.byte("Sharpness2", &changed.Sharpness2);
    writer.timeOfDay("SunRiseTime", &changed.SunRiseHour, &changed.SunRiseMinute);
    writer.timeOfDay("SunSetTime", &changed.SunSetHour, &changed.SunSetMinute);
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

bool VideoSet::writeChannel(const Json::Value &input, VideoSetRecord *record)
{
    VideoSetRecord changed = *record;
    AlarmRecordWriter writer(input);
    int32_t key = 0;
    writer.integer32("key", &key);
    changed.DefaultRequest = 0;
    // The colour dialog gathers the moves of its four sliders into one write
    // that names the last one moved and carries all four values: each of
    // them given goes in, so that no move is lost.
    if (key >= KeyBrightness && key <= KeyHue) {
        writer.optionalByte("Chroma", &changed.Chroma);
        writer.optionalByte("Brightness", &changed.Brightness);
        writer.optionalByte("contrast", &changed.Contrast);
        writer.optionalByte("saturation", &changed.Saturation);
    }
    auto *bytes = reinterpret_cast<uint8_t *>(&changed);
    for (const KeyField &field : keyFields) {
        if (field.key == key)
            writer.byte(field.member, bytes + field.offset);
    }
    if (key == KeyPlayVolume) {
        // The volume is checked for its kind here and set by the caller.
        uint8_t volume = 0;
        writer.byte("Chroma", &volume);
    } else if (key == KeyFactory) {
        changed.DefaultRequest = 1;
    } else if (key == KeyLoadBalancing) {
        uint8_t balancing = 0;
        writer.byte("LoadBalancing", &balancing);
        changed.loadBalancing = uint8_t((changed.loadBalancing & ~3u) | (balancing & 3u));
    }
    // The channel read does not show the times, so a write that does not
    // name them keeps them rather than setting them to midnight.
    if (!paramjson::member(input, "SunRiseTime").isNull())
        writer.timeOfDay("SunRiseTime", &changed.SunRiseHour, &changed.SunRiseMinute);
    if (!paramjson::member(input, "SunSetTime").isNull())
        writer.timeOfDay("SunSetTime", &changed.SunSetHour, &changed.SunSetMinute);
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

std::string VideoSet::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

std::string VideoSet::getChannelParam(int channel)
{
    return readChannelReply(paramId, channel, [](const VideoSetRecord &record) {
        Json::Value json = channelToJson(record);
        json["sound"] = int(KTPlayGetPlayVolume());
        return json;
    });
}

int VideoSet::setParam(std::string json)
{
    return setRecords(paramId, json);
}

int VideoSet::setChannelParam(int channel, std::string json)
{
    const int result = writeChannelReply(paramId, channel, json, [](const Json::Value &input, VideoSetRecord *record) {
        // A member of the wrong kind refuses the write before the volume changes.
        if (!writeChannel(input, record))
            return false;
        const Json::Value &key = paramjson::member(input, "key");
        const Json::Value &volume = paramjson::member(input, "Chroma");
        // The volume belongs to this computer; the record still goes to the device.
        if (key.isIntegral() && key.asInt64() == KeyPlayVolume && volume.isIntegral())
            KTPlaySetPlayVolume(paramjson::field<int32_t>(input, "Chroma"));
        return true;
    });
    // After a factory colour only the device knows the values: the next write
    // needs a new read.
    const VideoSetRecord *sent = channelRecord(channel);
    if (sent && sent->DefaultRequest == 1)
        dropChannelRecord();
    return result;
}
