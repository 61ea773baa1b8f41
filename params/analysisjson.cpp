#include "params/analysisjson.h"

#include "params/alarmmotion.h"
#include "params/paramjson.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

AnalysisRecordWriter::AnalysisRecordWriter(const Json::Value &element)
    : AlarmRecordWriter(element)
    , m_fields(element)
{
}

bool AnalysisRecordWriter::readNumber(const Json::Value &value, double *out)
{
    *out = 0;
    switch (value.type()) {
    case Json::nullValue:
        return true;
    case Json::booleanValue:
        *out = value.asBool() ? 1 : 0;
        return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        *out = value.asDouble();
        return true;
    default:
        m_numbersOk = false;
        return false;
    }
}

uint32_t AnalysisRecordWriter::lowWordOf(const Json::Value &value)
{
    double ignored;
    // Integers keep their low 32 bits exactly, reals by their whole part.
    return readNumber(value, &ignored) ? paramjson::lowWord(value) : 0;
}

void AnalysisRecordWriter::word32(const char *key, uint32_t *field)
{
    *field = lowWordOf(paramjson::member(m_fields, key));
}

void AnalysisRecordWriter::integer32(const char *key, int32_t *field)
{
    *field = static_cast<int32_t>(lowWordOf(paramjson::member(m_fields, key)));
}

void AnalysisRecordWriter::real(const char *key, float *field)
{
    double number = 0;
    readNumber(paramjson::member(m_fields, key), &number);
    *field = std::isfinite(number) && std::fabs(number) <= double(FLT_MAX) ? static_cast<float>(number) : 0.0f;
}

void AnalysisRecordWriter::heldWords32(const char *key, uint32_t *fields, int capacity)
{
    const Json::Value &array = arrayMember(key);
    const int count = std::min(int(array.size()), capacity);
    for (int k = 0; k < count; ++k)
        fields[k] = lowWordOf(array[k]);
}

void AnalysisRecordWriter::heldFlagWords(const char *key, uint32_t *fields, int capacity)
{
    const Json::Value &array = arrayMember(key);
    const int count = std::min(int(array.size()), capacity);
    for (int k = 0; k < count; ++k)
        fields[k] = paramjson::lowWord(array[k]);
}

void AnalysisRecordWriter::rects(const char *key, AnalysisRect *rects, int capacity)
{
    const Json::Value &array = arrayMember(key);
    const int count = std::min(int(array.size()), capacity);
    for (int k = 0; k < count; ++k) {
        AnalysisRecordWriter rect(array[k]);
        rect.integer16("x1", &rects[k].x1);
        rect.integer16("y1", &rects[k].y1);
        rect.integer16("x2", &rects[k].x2);
        rect.integer16("y2", &rects[k].y2);
        take(rect);
    }
}

void AnalysisRecordWriter::take(const AnalysisRecordWriter &nested)
{
    if (!nested.ok())
        m_numbersOk = false;
}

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

void writeLinkage(AnalysisRecordWriter *writer, AnalysisLinkage *linkage)
{
    writer->byte("ChnSwitch", &linkage->ChnSwitch);
    writer->byte("BuzzerMooTime", &linkage->BuzzerMooTime);
    writer->byte("AlarmOutTime", &linkage->AlarmOutTime);
    writer->byte("RecordDelayTime", &linkage->RecordDelayTime);
    writer->bytes("AlarmOutManager", linkage->AlarmOutManager, int(sizeof linkage->AlarmOutManager));
    writer->word("RecordChannel", &linkage->RecordChannel);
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

void outputsToJson(const AlarmDetectOutputs &outputs, Json::Value *out)
{
    AlarmMotion::outputsToJson(outputs, out);
}

void writeOutputs(AnalysisRecordWriter *writer, AlarmDetectOutputs *outputs)
{
    writer->heldFlagWords("RecordChannel_EX", outputs->RecordChannel_EX, 8);
    std::memset(outputs->AlarmOutManagerEx, 0, sizeof outputs->AlarmOutManagerEx);
    writer->byteGroups("AlarmOutManagerEx", &outputs->AlarmOutManagerEx[0][0], 3, 32);
}

} // namespace analysisjson
