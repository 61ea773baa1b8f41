#pragma once

// The JSON of what the intelligent analysis pages share: the alarm linkage,
// the rule rectangles and lines, the extra record channels and output groups,
// and the face and human detection records' common rule and snapshot fields.
// Reads report every field as a JSON integer (record channel masks unsigned);
// writes go through AnalysisRecordWriter, which refuses values of the wrong
// kind and never writes past a field.

#include "params/alarmrecordwriter.h"
#include "params/analysisrecords.h"

#include <json/value.h>

#include <cstdint>

// AlarmRecordWriter with the fields it lacks: 32-bit words and integers,
// floats, rule rectangles, and arrays written only as far as the text holds
// them. A member of the wrong kind (a text or an object where a number is
// read) marks the writer failed. Use it as itself: its ok() and take() also
// count the failures of the fields added here.
class AnalysisRecordWriter : public AlarmRecordWriter
{
public:
    // `element` must be an object (or null, which writes every plain key as 0).
    explicit AnalysisRecordWriter(const Json::Value &element);

    bool ok() const { return AlarmRecordWriter::ok() && m_numbersOk; }

    // A number's whole part cut to the field's 32 bits; absent or null reads 0.
    void word32(const char *key, uint32_t *field);
    void integer32(const char *key, int32_t *field);
    // A number narrowed to a float; absent, null or beyond the float range reads 0.
    void real(const char *key, float *field);
    // Entries 0 .. n - 1 of an array of n, at most `capacity`; the fields
    // beyond keep their values.
    void heldWords32(const char *key, uint32_t *fields, int capacity);
    // The same for flag words by the low-32-bit rule: anything but a number reads 0.
    void heldFlagWords(const char *key, uint32_t *fields, int capacity);
    // Rectangles {"x1", "y1", "x2", "y2"} (16-bit each), as many as the array
    // holds, at most `capacity`.
    void rects(const char *key, AnalysisRect *rects, int capacity);

    // Adopts the failure of a writer used for a nested object.
    void take(const AnalysisRecordWriter &nested);

private:
    // A number as a double (null 0, booleans 0 or 1); false, and the writer
    // failed, for another kind.
    bool readNumber(const Json::Value &value, double *out);
    uint32_t lowWordOf(const Json::Value &value);

    const Json::Value &m_fields;
    bool m_numbersOk = true;
};

namespace analysisjson {

// What a read reports of a negative rectangle or line corner.
enum class NegativeCorner {
    ZeroesTheRect,  // a negative x1 reports the whole rectangle as zeros
    ZeroesTheValue, // each negative value reports as 0
};

// Bytes 8 to 23: "ChnSwitch" to "FullScreen".
void linkageToJson(const AnalysisLinkage &linkage, Json::Value *out);
void writeLinkage(AnalysisRecordWriter *writer, AnalysisLinkage *linkage);

// An array of rectangle objects {"x1", "y1", "x2", "y2"}.
Json::Value rectsToJson(const AnalysisRect *rects, int count, NegativeCorner rule);

// "RecordChannel_EX" (entries the text holds, at most 8) and
// "AlarmOutManagerEx" (all 3 x 32 bytes, absent ones 0).
void outputsToJson(const AlarmDetectOutputs &outputs, Json::Value *out);
void writeOutputs(AnalysisRecordWriter *writer, AlarmDetectOutputs *outputs);

inline Json::Value integer(int value)
{
    return Json::Value(value);
}

// The fields the face and human detection records hold at the same places:
// the linkage, the rule with its 16 rectangles and 16 lines, the outputs and
// the snapshot settings shared by both.
template <typename Record>
void detectionRecordToJson(const Record &record, Json::Value *json)
{
    Json::Value &out = *json;
    linkageToJson(record.linkage, json);
    out["RuleSwitch"] = integer(record.RuleSwitch);
    out["RuleScene"] = integer(record.RuleScene);
    out["Sensitive"] = integer(record.Sensitive);
    out["RuleType"] = integer(record.RuleType);
    out["RuleTypeAdd"] = integer(record.RuleTypeAdd);
    out["DrawLineEnable"] = integer(record.DrawLineEnable);
    out["sendToFTP"] = integer(record.sendToFTP);
    out["FtpLink"] = integer(record.FtpLink);
    out["RuleRect"] = rectsToJson(record.RuleRect, 16, NegativeCorner::ZeroesTheRect);
    out["RuleLine"] = rectsToJson(record.RuleLine, 16, NegativeCorner::ZeroesTheRect);
    outputsToJson(record.outputs, json);
    out["IVALines"] = integer(record.IVALines);
    out["PushSwitch"] = integer(record.PushSwitch);
    out["FtpVideoLink"] = integer(record.FtpVideoLink);
    out["SnapInterval"] = integer(record.SnapInterval);
    out["CloudPicUpload"] = integer(record.CloudPicUpload);
    out["CloudVideoUpload"] = integer(record.CloudVideoUpload);
    out["SnapModel"] = integer(record.SnapModel);
    out["MinPixel"] = integer(record.MinPixel);
    out["RuleKind"] = integer(record.RuleKind);
    out["SnapNum"] = integer(record.SnapNum);
    out["MotionDet"] = integer(record.MotionDet);
}

template <typename Record>
void writeDetectionRecord(AnalysisRecordWriter *writer, Record *record)
{
    writeLinkage(writer, &record->linkage);
    writer->byte("RuleSwitch", &record->RuleSwitch);
    writer->byte("RuleScene", &record->RuleScene);
    writer->byte("Sensitive", &record->Sensitive);
    writer->byte("RuleType", &record->RuleType);
    writer->byte("RuleTypeAdd", &record->RuleTypeAdd);
    writer->byte("DrawLineEnable", &record->DrawLineEnable);
    writer->byte("sendToFTP", &record->sendToFTP);
    writer->byte("FtpLink", &record->FtpLink);
    writer->rects("RuleRect", record->RuleRect, 16);
    writer->rects("RuleLine", record->RuleLine, 16);
    writeOutputs(writer, &record->outputs);
    writer->byte("IVALines", &record->IVALines);
    writer->byte("PushSwitch", &record->PushSwitch);
    writer->byte("FtpVideoLink", &record->FtpVideoLink);
    writer->byte("SnapInterval", &record->SnapInterval);
    writer->byte("CloudPicUpload", &record->CloudPicUpload);
    writer->byte("CloudVideoUpload", &record->CloudVideoUpload);
    writer->byte("SnapModel", &record->SnapModel);
    writer->unsigned16("MinPixel", &record->MinPixel);
    writer->byte("RuleKind", &record->RuleKind);
    writer->byte("SnapNum", &record->SnapNum);
    writer->byte("MotionDet", &record->MotionDet);
}

} // namespace analysisjson
