#include "params/alarm/alarmregion.h"

#include "params/alarmrecordwriter.h"

#include <algorithm>
#include <cstring>

namespace alarmregion {

namespace {

int16_t regionInt16(const uint8_t *area, int offset)
{
    int16_t value;
    std::memcpy(&value, area + offset, sizeof value);
    return value;
}

} // namespace

bool isRectForm(uint8_t mbRow)
{
    return mbRow >= 200 && mbRow <= 202;
}

void toJson(const uint8_t *area, Json::Value *object)
{
    Json::Value block(Json::arrayValue);
    for (int k = 0; k < areaSize; ++k)
        block.append(int(area[k]));
    (*object)["BlockRegion"] = block;
    Json::Value motionNum(Json::arrayValue);
    Json::Value rects(Json::arrayValue);
    Json::Value sensitivities(Json::arrayValue);
    for (int k = 0; k < rectCount; ++k) {
        motionNum.append(int(area[motionNumAt + k]));
        const int at = rectsAt + rectSize * k;
        Json::Value rect(Json::objectValue);
        rect["x"] = int(regionInt16(area, at));
        rect["y"] = int(regionInt16(area, at + 2));
        rect["w"] = int(regionInt16(area, at + 4));
        rect["h"] = int(regionInt16(area, at + 6));
        rects.append(rect);
        sensitivities.append(int(area[sensitivitiesAt + k]));
    }
    Json::Value rectRegion(Json::objectValue);
    rectRegion["MotionNum"] = motionNum;
    rectRegion["Rect"] = rects;
    rectRegion["Sensitivities"] = sensitivities;
    (*object)["RectRegion"] = rectRegion;
}

void write(AlarmRecordWriter *writer, uint8_t mbRow, uint8_t *area, AbsentRect absent)
{
    if (!isRectForm(mbRow)) {
        writer->bytes("BlockRegion", area, areaSize);
        return;
    }
    AlarmRecordWriter region(writer->objectMember("RectRegion"));
    // Written into a copy, so that a refused text leaves the area as it was.
    uint8_t view[rectViewSize];
    if (absent == AbsentRect::StoresZero)
        std::memset(view, 0, sizeof view);
    else
        std::memcpy(view, area, sizeof view);
    region.bytes("MotionNum", view + motionNumAt, rectCount);
    region.bytes("Sensitivities", view + sensitivitiesAt, rectCount);
    const Json::Value &rects = region.arrayMember("Rect");
    const int count = std::min(int(rects.size()), rectCount);
    for (int k = 0; k < count; ++k) {
        AlarmRecordWriter rect(rects[k]);
        int16_t values[4];
        rect.integer16("x", &values[0]);
        rect.integer16("y", &values[1]);
        rect.integer16("w", &values[2]);
        rect.integer16("h", &values[3]);
        std::memcpy(view + rectsAt + rectSize * k, values, sizeof values);
        region.take(rect);
    }
    writer->take(region);
    if (region.ok())
        std::memcpy(area, view, sizeof view);
}

} // namespace alarmregion
