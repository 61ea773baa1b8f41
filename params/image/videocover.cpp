#include "params/image/videocover.h"

#include "params/alarmrecordwriter.h"

#include <algorithm>

namespace {

enum CoverMode { AreaMode = 0, GridMode = 1 };

int coverMode(const VideoCoverRecord &record)
{
    return (record.SwitchAndMode >> 2) & 0x3;
}

const uint8_t *gridOf(const VideoCoverRecord &record)
{
    return reinterpret_cast<const uint8_t *>(record.Areas);
}

Json::Value areaToJson(const CoverArea &area)
{
    Json::Value json(Json::objectValue);
    json["CoverSwitch"] = area.CoverSwitch;
    json["x"] = area.x;
    json["y"] = area.y;
    json["w"] = area.w;
    json["h"] = area.h;
    return json;
}

Json::Value areasToJson(const CoverArea *areas, int count)
{
    Json::Value json(Json::arrayValue);
    for (int k = 0; k < count; ++k)
        json.append(areaToJson(areas[k]));
    return json;
}

// Elements 0 .. n - 1 of the member's array into the first areas, at most
// `capacity`; the areas beyond keep their values.
void writeAreas(AlarmRecordWriter &writer, const char *key, CoverArea *areas, int capacity)
{
    const Json::Value &array = writer.arrayMember(key);
    const int count = std::min(int(array.size()), capacity);
    for (int k = 0; k < count; ++k) {
        AlarmRecordWriter area(array[Json::ArrayIndex(k)]);
        area.integer32("CoverSwitch", &areas[k].CoverSwitch);
        area.integer32("x", &areas[k].x);
        area.integer32("y", &areas[k].y);
        area.integer32("w", &areas[k].w);
        area.integer32("h", &areas[k].h);
        writer.take(area);
    }
}

} // namespace

VideoCover::VideoCover() = default;

VideoCover::~VideoCover() = default;

Json::Value VideoCover::recordToJson(const VideoCoverRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["VideoCoverSwitch"] = record.SwitchAndMode & 0x3;
    json["ShelterMode"] = coverMode(record);
    json["VideoCoverNum"] = int(record.VideoCoverNum);
    const int mode = coverMode(record);
    if (mode == AreaMode || mode == GridMode) {
        static const CoverArea noAreas[8] = {};
        json["VideoCoverArea"] = areasToJson(mode == AreaMode ? record.Areas : noAreas, 8);
        Json::Value grid(Json::arrayValue);
        for (int k = 0; k < gridBytes; ++k)
            grid.append(mode == GridMode ? int(gridOf(record)[k]) : 0);
        json["regionSonix"] = grid;
    }
    json["VideoCoverArea2"] = areasToJson(record.Areas2, 4);
    json["resWidth"] = record.ResWidth;
    json["resHeight"] = record.ResHeight;
    json["mosaicLevel"] = int(record.MosaicLevel);
    return json;
}

bool VideoCover::writeRecord(const Json::Value &element, int, VideoCoverRecord *record)
{
    VideoCoverRecord changed = *record;
    AlarmRecordWriter writer(element);
    uint32_t coverSwitch = 0;
    writer.word("VideoCoverSwitch", &coverSwitch);
    changed.SwitchAndMode = uint8_t((changed.SwitchAndMode & ~0x3u) | (coverSwitch & 0x3u));
    const int mode = coverMode(changed);
    if (mode == AreaMode)
        writeAreas(writer, "VideoCoverArea", changed.Areas, 8);
    else if (mode == GridMode)
        writer.bytesBelow("regionSonix", reinterpret_cast<uint8_t *>(changed.Areas), gridBytes);
    if (!paramjson::member(element, "VideoCoverArea2").isNull())
        writeAreas(writer, "VideoCoverArea2", changed.Areas2, 4);
    writer.optionalByte("mosaicLevel", &changed.MosaicLevel);
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

std::string VideoCover::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

std::string VideoCover::getChannelParam(int channel)
{
    return getOneRecord(paramId, channel);
}

int VideoCover::setParam(std::string json)
{
    return setRecords(paramId, json);
}
