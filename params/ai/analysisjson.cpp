#include "params/ai/analysisjson.h"

#include "params/alarm/alarmmotion.h"
#include "params/paramjson.h"

#include <algorithm>
#include <cstring>

namespace analysisjson {

void linkageToJson(const AnalysisLinkage &linkage, Json::Value *json)
{
    Json::Value &out = *json;
    out["ChnSwitch"] = integer(linkage.ChnSwitch);
    out["BuzzerMooTime"] = integer(linkage.BuzzerMooTime);
    out["AlarmOutTime"] = integer(linkage.AlarmOutTime);
    out["RecordDelayTime"] = integer(linkage.RecordDelayTime);
    Json::Value manager(Json::arrayValue);
    for (uint8_t value : linkage.AlarmOutManager)
        manager.append(integer(value));
    out["AlarmOutManager"] = manager;
    out["RecordChannel"] = Json::Value(Json::UInt(linkage.RecordChannel));
    out["Record"] = integer(linkage.Record);
    out["ShowMessage"] = integer(linkage.ShowMessage);
    out["SendEmail"] = integer(linkage.SendEmail);
    out["FullScreen"] = integer(linkage.FullScreen);
}

void writeLinkage(AlarmRecordWriter *writer, AnalysisLinkage *linkage)
{
    writer->byte("ChnSwitch", &linkage->ChnSwitch);
    writer->byte("BuzzerMooTime", &linkage->BuzzerMooTime);
    writer->byte("AlarmOutTime", &linkage->AlarmOutTime);
    writer->byte("RecordDelayTime", &linkage->RecordDelayTime);
    writer->bytes("AlarmOutManager", linkage->AlarmOutManager, int(sizeof linkage->AlarmOutManager));
    writer->word("RecordChannel", &linkage->RecordChannel, AlarmRecordWriter::Words::Flags);
    writer->byte("Record", &linkage->Record);
    writer->byte("ShowMessage", &linkage->ShowMessage);
    writer->byte("SendEmail", &linkage->SendEmail);
    writer->byte("FullScreen", &linkage->FullScreen);
}

Json::Value rectsToJson(const AnalysisRect *rects, int count, NegativeCorner rule)
{
    Json::Value array(Json::arrayValue);
    for (int k = 0; k < count; ++k) {
        AnalysisRect shown = rects[k];
        if (rule == NegativeCorner::ZeroesTheRect && shown.x1 < 0) {
            shown = AnalysisRect{0, 0, 0, 0};
        } else if (rule == NegativeCorner::ZeroesTheValue) {
            for (int16_t *value : {&shown.x1, &shown.y1, &shown.x2, &shown.y2})
                *value = std::max<int16_t>(*value, 0);
        }
        Json::Value rect(Json::objectValue);
        rect["x1"] = integer(shown.x1);
        rect["y1"] = integer(shown.y1);
        rect["x2"] = integer(shown.x2);
        rect["y2"] = integer(shown.y2);
        array.append(rect);
    }
    return array;
}

void writeRects(AlarmRecordWriter *writer, const char *key, AnalysisRect *rects, int capacity)
{
    const Json::Value &array = writer->arrayMember(key);
    const int count = std::min(int(array.size()), capacity);
    for (int k = 0; k < count; ++k) {
        AlarmRecordWriter rect(array[k]);
        rect.integer16("x1", &rects[k].x1);
        rect.integer16("y1", &rects[k].y1);
        rect.integer16("x2", &rects[k].x2);
        rect.integer16("y2", &rects[k].y2);
        writer->take(rect);
    }
}

void outputsToJson(const AlarmDetectOutputs &outputs, Json::Value *out)
{
    AlarmMotion::outputsToJson(outputs, out);
}

void writeOutputs(AlarmRecordWriter *writer, AlarmDetectOutputs *outputs)
{
    writer->heldWords("RecordChannel_EX", outputs->RecordChannel_EX, 8, AlarmRecordWriter::Words::Flags);
    std::memset(outputs->AlarmOutManagerEx, 0, sizeof outputs->AlarmOutManagerEx);
    writer->byteGroups("AlarmOutManagerEx", &outputs->AlarmOutManagerEx[0][0], 3, 32);
}

} // namespace analysisjson
