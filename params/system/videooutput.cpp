#include "params/system/videooutput.h"

#include "params/alarmrecordwriter.h"

#include <cstring>

namespace {

template <typename Field, std::size_t N>
Json::Value arrayOf(const Field (&fields)[N])
{
    Json::Value json(Json::arrayValue);
    for (const Field &field : fields)
        json.append(Json::UInt(field));
    return json;
}

// Every entry of a word array: those the input lacks are 0, and an entry
// that is not a number fails the writer.
template <std::size_t N>
void allWords(AlarmRecordWriter &writer, const char *key, uint32_t (&fields)[N])
{
    std::memset(fields, 0, sizeof fields);
    writer.heldWords(key, fields, int(N), AlarmRecordWriter::Words::Numbers);
}

} // namespace

VideoOutput::VideoOutput() = default;

VideoOutput::~VideoOutput() = default;

Json::Value VideoOutput::recordToJson(const VideoOutputRecord &record)
{
    Json::Value json(Json::objectValue);
    json["UseMask"] = arrayOf(record.UseMask);
    json["ResolutionMask"] = arrayOf(record.ResolutionMask);
    json["SplitModeMask"] = arrayOf(record.SplitModeMask);
    json["OutputDevFlag"] = Json::UInt(record.OutputDevFlag);
    json["AutoSEQTime"] = arrayOf(record.AutoSEQTime);
    json["SeqSplitMode"] = arrayOf(record.SeqSplitMode);
    json["resolution"] = arrayOf(record.Resolution);
    json["transparency"] = arrayOf(record.Transparency);
    json["HDMIOverscan"] = int(record.HDMIOverscan);
    json["HideNCD"] = int(record.HideNCD);
    json["SpotOutSplitModeMode"] = arrayOf(record.SpotOutSplitModeMode);
    json["IsStaticMode"] = arrayOf(record.IsStaticMode);
    json["IsEnFullScreen"] = arrayOf(record.IsEnFullScreen);
    json["SpotPollFlag"] = arrayOf(record.SpotPollFlag);
    Json::Value lists(Json::arrayValue);
    for (const auto &list : record.VideoIndex)
        lists.append(arrayOf(list));
    json["VideoIndex"] = lists;
    json["SpotOutSplitModeMask"] = arrayOf(record.SpotOutSplitModeMask);
    json["IsSpot"] = int(record.IsSpot);
    return json;
}

bool VideoOutput::writeRecord(const Json::Value &object, VideoOutputRecord *record)
{
    VideoOutputRecord changed = *record;
    AlarmRecordWriter writer(object);
    writer.byte("HDMIOverscan", &changed.HDMIOverscan);
    writer.optionalByte("HideNCD", &changed.HideNCD);
    allWords(writer, "SpotOutSplitModeMask", changed.SpotOutSplitModeMask);
    writer.bytesBelow("SpotOutSplitModeMode", changed.SpotOutSplitModeMode, 2);
    allWords(writer, "AutoSEQTime", changed.AutoSEQTime);
    writer.bytesBelow("SeqSplitMode", changed.SeqSplitMode, 4);
    writer.bytesBelow("resolution", changed.Resolution, 4);
    writer.bytesBelow("transparency", changed.Transparency, 4);
    writer.bytesBelow("IsStaticMode", changed.IsStaticMode, 4);
    writer.bytesBelow("IsEnFullScreen", changed.IsEnFullScreen, 4);
    std::memset(changed.VideoIndex, 0, sizeof changed.VideoIndex);
    writer.byteGroups("VideoIndex", &changed.VideoIndex[0][0], 4, 256);
    allWords(writer, "SpotPollFlag", changed.SpotPollFlag);
    writer.optionalByte("IsSpot", &changed.IsSpot);
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

std::string VideoOutput::getParam(bool)
{
    return getRecord(paramId, Delivery::Callback, false);
}

int VideoOutput::setParam(std::string json)
{
    return setRecord(paramId, json);
}
