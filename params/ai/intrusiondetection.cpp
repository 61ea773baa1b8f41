#include "params/ai/intrusiondetection.h"

#include "params/ai/analysisjson.h"
#include "params/roundtodigits.h"

#include <algorithm>

namespace {

// Floats of the record are shown to this many decimals.
constexpr int kIntrusionDecimals = 4;

int intrusionPointCount(int32_t totalPoints)
{
    return std::clamp<int32_t>(totalPoints, 0, IntrusionDetectionRecord::maxPoints);
}

Json::Value intrusionRatio(float value)
{
    return Json::Value(roundToDigits(double(value), kIntrusionDecimals));
}

} // namespace

IntrusionDetection::IntrusionDetection() = default;

IntrusionDetection::~IntrusionDetection() = default;

std::string IntrusionDetection::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int IntrusionDetection::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value IntrusionDetection::recordToJson(const IntrusionDetectionRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    const int count = intrusionPointCount(record.totalPoints);
    json["totalPoints"] = count;
    if (count > 0) {
        Json::Value points(Json::arrayValue);
        for (int k = 0; k < count; ++k) {
            Json::Value point(Json::objectValue);
            point["x"] = record.points[k].x;
            point["y"] = record.points[k].y;
            points.append(point);
        }
        json["points"] = points;
    }
    json["imgResizeFactor"] = intrusionRatio(record.imgResizeFactor);
    json["minPersonConf"] = intrusionRatio(record.minPersonConf);
    json["skipFrameNum"] = record.skipFrameNum;
    json["bgsUpdataFactor"] = Json::Value(Json::UInt(record.bgsUpdataFactor));
    json["BBSInRoiThr"] = record.BBSInRoiThr;
    json["fgInRoiThr"] = record.fgInRoiThr;
    json["fgPesBBThr"] = record.fgPesBBThr;
    json["minOverlapRatio"] = intrusionRatio(record.minOverlapRatio);
    json["pesRectRatio"] = intrusionRatio(record.pesRectRatio);
    json["pesRectMaxRatio"] = intrusionRatio(record.pesRectMaxRatio);
    json["footRectRatioFrom"] = intrusionRatio(record.footRectRatioFrom);
    json["footRectRatioTo"] = intrusionRatio(record.footRectRatioTo);
    json["Enable"] = int(record.Enable);
    return json;
}

bool IntrusionDetection::writeRecord(const Json::Value &element, int, IntrusionDetectionRecord *record)
{
    AlarmRecordWriter writer(element);
    int32_t totalPoints = 0;
    writer.integer32("totalPoints", &totalPoints);
    const int count = intrusionPointCount(totalPoints);
    record->totalPoints = count;
    // Points the text lacks are stored as (0, 0); those past the count keep theirs.
    const Json::Value &points = writer.arrayMember("points");
    for (int k = 0; k < count; ++k) {
        AlarmRecordWriter point(k < int(points.size()) ? points[k] : Json::Value::nullSingleton());
        uint32_t x = 0;
        uint32_t y = 0;
        point.word("x", &x);
        point.word("y", &y);
        record->points[k].x = static_cast<int32_t>(x);
        record->points[k].y = static_cast<int32_t>(y);
        writer.take(point);
    }
    writer.real("imgResizeFactor", &record->imgResizeFactor);
    writer.real("minPersonConf", &record->minPersonConf);
    writer.integer32("skipFrameNum", &record->skipFrameNum);
    writer.word("bgsUpdataFactor", &record->bgsUpdataFactor);
    writer.integer32("BBSInRoiThr", &record->BBSInRoiThr);
    writer.integer32("fgInRoiThr", &record->fgInRoiThr);
    writer.integer32("fgPesBBThr", &record->fgPesBBThr);
    writer.real("minOverlapRatio", &record->minOverlapRatio);
    writer.real("pesRectRatio", &record->pesRectRatio);
    writer.real("pesRectMaxRatio", &record->pesRectMaxRatio);
    writer.real("footRectRatioFrom", &record->footRectRatioFrom);
    writer.real("footRectRatioTo", &record->footRectRatioTo);
    writer.integer8("Enable", &record->Enable);
    record->StructSize = sizeof(IntrusionDetectionRecord);
    return writer.ok();
}
