#include "params/image/videoroi.h"

#include "params/alarmrecordwriter.h"

#include <algorithm>

namespace {

Json::Value roiAreaToJson(const RoiArea &area)
{
    Json::Value json(Json::objectValue);
    json["RoiIndex"] = int(area.RoiIndex);
    json["RoiSwitch"] = int(area.RoiSwitch);
    json["IsAbsQp"] = int(area.IsAbsQp);
    json["ROILevel"] = int(area.ROILevel);
    json["ROIBgFrameRate"] = int(area.ROIBgFrameRate);
    json["Rect_x"] = area.Rect_x;
    json["Rect_y"] = area.Rect_y;
    json["Rect_w"] = area.Rect_w;
    json["Rect_h"] = area.Rect_h;
    return json;
}

} // namespace

VideoRoi::VideoRoi() = default;

VideoRoi::~VideoRoi() = default;

Json::Value VideoRoi::recordToJson(const VideoRoiRecord &record)
{
    Json::Value json(Json::objectValue);
    Json::Value areas(Json::arrayValue);
    for (const RoiArea &area : record.Areas)
        areas.append(roiAreaToJson(area));
    json["roi"] = areas;
    json["StreamType"] = record.StreamType;
    json["Maxfps"] = int(record.Maxfps);
    return json;
}

Json::Value VideoRoi::recordsToJson(const std::vector<VideoRoiRecord> &records)
{
    Json::Value data(Json::arrayValue);
    for (const VideoRoiRecord &record : records)
        data.append(recordToJson(record));
    Json::Value json(Json::objectValue);
    json["data"] = data;
    return json;
}

bool VideoRoi::writeRecord(const Json::Value &element, VideoRoiRecord *record)
{
    VideoRoiRecord changed = *record;
    AlarmRecordWriter writer(element);
    const Json::Value &areas = writer.arrayMember("roi");
    for (int k = 0; k < areaCount; ++k) {
        RoiArea &area = changed.Areas[k];
        const bool given = Json::ArrayIndex(k) < areas.size();
        AlarmRecordWriter item(given ? areas[Json::ArrayIndex(k)] : Json::Value::nullSingleton());
        area.RoiIndex = uint8_t(k);
        item.byte("RoiSwitch", &area.RoiSwitch);
        item.byte("IsAbsQp", &area.IsAbsQp);
        item.byte("ROILevel", &area.ROILevel);
        item.byte("ROIBgFrameRate", &area.ROIBgFrameRate);
        item.word("Rect_x", &area.Rect_x);
        item.word("Rect_y", &area.Rect_y);
        item.word("Rect_w", &area.Rect_w);
        item.word("Rect_h", &area.Rect_h);
        writer.take(item);
    }
    writer.word("StreamType", &changed.StreamType);
    writer.byte("Maxfps", &changed.Maxfps);
    if (!writer.ok())
        return false;
    *record = changed;
    return true;
}

bool VideoRoi::writeRecords(const Json::Value &object, std::vector<VideoRoiRecord> *records)
{
    if (!object.isObject())
        return false;
    AlarmRecordWriter writer(object);
    const Json::Value &data = writer.arrayMember("data");
    if (!writer.ok())
        return false;
    std::vector<VideoRoiRecord> changed = *records;
    const std::size_t count = std::min<std::size_t>(data.size(), changed.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!writeRecord(data[Json::ArrayIndex(i)], &changed[i]))
            return false;
    }
    *records = changed;
    return true;
}

std::string VideoRoi::getParam(bool)
{
    if (!connection)
        return errText;
    std::vector<VideoRoiRecord> &held = m_records.of(connection);
    const QueryResult result = queryMaskedRecords(paramId, false, channelsBelow(entryCount), &held);
    if (result != QueryDone) {
        // What a failed query delivered is no read to write back.
        held.clear();
        return failureText(result);
    }
    if (held.empty())
        return errText;
    return reply(recordsToJson(held));
}

int VideoRoi::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object))
        return 0;
    std::vector<VideoRoiRecord> *held = connection ? m_records.find(connection) : nullptr;
    if (!held || held->empty() || !writeRecords(object, held))
        return 0;
    return setChannelRecords(paramId, held);
}
