/*
 * Moves a picture colour record between its binary form and JSON, and carries the play library's
 * volume along in the channel calls. The two JSON writers, writeRecord and writeChannel, edit a
 * copy and hand it back only after the writer reports ok. A channel write starts from the record
 * that channelRecord holds, so getChannelParam has to come before setChannelParam. The calls
 * without a channel go to getRecords and setRecords with the same parameter number.
 */
#include "params/videoset.h"

#include "params/alarmrecordwriter.h"

#include <ktplay/ktplay.h>

namespace {

Json::Value timeOfDay(uint8_t hour, uint8_t minute, uint8_t second)
{
    Json::Value time(Json::objectValue);
    time["Hour"] = int(hour);
    time["Minute"] = int(minute);
    time["Second"] = int(second);
    return time;
}

// The hour and minute of `key`'s time object; the seconds stay as read.
void writeTimeOfDay(AlarmRecordWriter &writer, const char *key, uint8_t *hour, uint8_t *minute)
{
    // The nested object gets its own writer, which take hands back to the outer one before the
    // caller asks for ok().
    AlarmRecordWriter time(writer.objectMember(key));
    time.byte("Hour", hour);
    time.byte("Minute", minute);
    writer.take(time);
}

} // namespace

VideoSet::VideoSet() = default;

VideoSet::~VideoSet() = default;

Json::Value VideoSet::recordToJson(const VideoSetRecord &record, int, int)
{
    Json::Value json(Json::objectValue);
    json["Chroma"] = int(record.Chroma);
    json["Brightness"] = int(record.Brightness);
    json["contrast"] = int(record.Contrast);
    json["saturation"] = int(record.Saturation);
    // display packs several fields: bits 2 to 5 are DisplayRule and bit 6 is ShowDefault. A byte
    // of 0x4D gives DisplayRule 3 and ShowDefault 1.
    json["DisplayRule"] = int((record.display >> 2) & 0x0F);
    json["ShowDefault"] = int((record.display >> 6) & 1);
    json["Sharpness"] = int(record.Sharpness);
    json["Gamma"] = int(record.Gamma);
    json["Chroma2"] = int(record.Chroma2);
    json["Brightness2"] = int(record.Brightness2);
    json["contrast2"] = int(record.Contrast2);
    json["saturation2"] = int(record.Saturation2);
    json["Sharpness2"] = int(record.Sharpness2);
    json["SunRiseTime"] = timeOfDay(record.SunRiseHour, record.SunRiseMinute, record.SunRiseSecond);
    json["SunSetTime"] = timeOfDay(record.SunSetHour, record.SunSetMinute, record.SunSetSecond);
    return json;
}

// The form of a single channel: it leaves out the second set of values and the sun times, and adds
// ColorMode.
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
    // The lowest two bits of display, below DisplayRule: 0x4D gives ColorMode 1.
    json["ColorMode"] = int(record.display & 3);
    json["Gamma"] = int(record.Gamma);
    return json;
}

// A refused element leaves the record as it was, since the copy is assigned last. display is not
// written here, so DisplayRule and ShowDefault keep their held values.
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
    // Both times are written without asking whether the element names them, whereas writeChannel
    // checks first.
    writeTimeOfDay(writer, "SunRiseTime", &changed.SunRiseHour, &changed.SunRiseMinute);
    writeTimeOfDay(writer, "SunSetTime", &changed.SunSetHour, &changed.SunSetMinute);
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

// Applies the change that "key" selects, plus any sun time the input names, to a copy of the
// record.
bool VideoSet::writeChannel(const Json::Value &input, VideoSetRecord *record)
{
    VideoSetRecord changed = *record;
    AlarmRecordWriter writer(input);
    int32_t key = 0;
    writer.integer32("key", &key);
    // The held record may still carry a 1; clearing it keeps an ordinary write from asking for the
    // factory colour again.
    changed.DefaultRequest = 0;
    // The colour dialog gathers the moves of its four sliders into one write
    // that names the last one moved and carries all four values: each of
    // them given goes in, so that no move is lost.
    if (key >= KeyBrightness && key <= KeyHue) {
        // The range test catches exactly the slider keys because they are numbered in a row, 1 to
        // 4.
        writer.optionalByte("Chroma", &changed.Chroma);
        writer.optionalByte("Brightness", &changed.Brightness);
        writer.optionalByte("contrast", &changed.Contrast);
        writer.optionalByte("saturation", &changed.Saturation);
    }
    // A slider key writes its own value again, this time through byte instead of optionalByte.
    switch (key) {
    case KeyBrightness:
        writer.byte("Brightness", &changed.Brightness);
        break;
    case KeyContrast:
        writer.byte("contrast", &changed.Contrast);
        break;
    case KeySaturation:
        writer.byte("saturation", &changed.Saturation);
        break;
    case KeyHue:
        writer.byte("Chroma", &changed.Chroma);
        break;
    case KeyPlayVolume: {
        // The volume is checked for its kind here and set by the caller.
        uint8_t volume = 0;
        // Under this key "Chroma" is a volume, so it goes into a local: a volume of 80 must not
        // become a hue of 80.
        writer.byte("Chroma", &volume);
        break;
    }
    case KeyFactory:
        // Only the request flag changes; the colour values beside it stay as held.
        changed.DefaultRequest = 1;
        break;
    case KeySharpness:
        writer.byte("Sharpness", &changed.Sharpness);
        break;
    case KeyLoadBalancing: {
        uint8_t balancing = 0;
        writer.byte("LoadBalancing", &balancing);
        // Replaces the low two bits and keeps the other six: a held 0xA5 with an input of 2
        // becomes 0xA6. Input bits above the second are dropped.
        changed.loadBalancing = uint8_t((changed.loadBalancing & ~3u) | (balancing & 3u));
        break;
    }
    case KeyGamma:
        writer.byte("Gamma", &changed.Gamma);
        break;
    case KeyBrightness2:
        // The channel write names this value "ColorBright2", while recordToJson and writeRecord
        // use "Brightness2".
        writer.byte("ColorBright2", &changed.Brightness2);
        break;
    case KeyContrast2:
        writer.byte("contrast2", &changed.Contrast2);
        break;
    case KeySaturation2:
        writer.byte("saturation2", &changed.Saturation2);
        break;
    case KeyHue2:
        writer.byte("Chroma2", &changed.Chroma2);
        break;
    case KeySharpness2:
        writer.byte("Sharpness2", &changed.Sharpness2);
        break;
    // An unknown key is not refused: no value is changed here, but the times below still apply.
    default:
        break;
    }
    // The channel read does not show the times, so a write that does not
    // name them keeps them rather than setting them to midnight.
    if (!paramjson::member(input, "SunRiseTime").isNull())
        writeTimeOfDay(writer, "SunRiseTime", &changed.SunRiseHour, &changed.SunRiseMinute);
    if (!paramjson::member(input, "SunSetTime").isNull())
        writeTimeOfDay(writer, "SunSetTime", &changed.SunSetHour, &changed.SunSetMinute);
    // One check at the end covers the key, the values and the times together, so a bad time also
    // discards a good colour value.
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
    const QueryResult result = readChannelRecord(paramId, channel);
    if (result != QueryDone)
        return failureText(result);
    // Relies on QueryDone meaning that this channel's record is now held. The same held record is
    // the base of a later setChannelParam.
    Json::Value json = channelToJson(*channelRecord(channel));
    // The volume comes from the play library, not from the record just read.
    json["sound"] = int(KTPlayGetPlayVolume());
    return reply(json);
}

int VideoSet::setParam(std::string json)
{
    return setRecords(paramId, json);
}

// Answers 0 without sending anything when the text does not parse to an object, no record is held
// for the channel, or a member is refused. Otherwise the answer is that of the send.
int VideoSet::setChannelParam(int channel, std::string json)
{
    Json::Value input;
    if (!parseSetText(json, &input) || !input.isObject())
        return 0;
    const VideoSetRecord *held = channelRecord(channel);
    if (!held)
        return 0;
    // A member of the wrong kind refuses the write before the volume changes.
    VideoSetRecord record = *held;
    // Works on the local copy, so a refusal leaves the held record unchanged.
    if (!writeChannel(input, &record))
        return 0;
    const Json::Value &key = paramjson::member(input, "key");
    const Json::Value &volume = paramjson::member(input, "Chroma");
    // The volume belongs to this computer; the record still goes to the device.
    if (key.isIntegral() && key.asInt64() == KeyPlayVolume && volume.isIntegral())
        KTPlaySetPlayVolume(paramjson::field<int32_t>(input, "Chroma"));
    // The result is kept because the held record may have to be dropped before returning; that
    // happens whatever the send answered.
    const int result = sendChannelRecord(paramId, channel, record);
    // After a factory colour only the device knows the values: the next write
    // needs a new read.
    if (record.DefaultRequest == 1)
        dropChannelRecord();
    return result;
}
