#pragma once

// The JSON of what the intelligent analysis pages share: the alarm linkage,
// the rule rectangles and lines, the extra record channels and output groups,
// and the face and human detection records' common rule and snapshot fields.
// Reads report every field as a JSON integer (record channel masks unsigned);
// writes go through AlarmRecordWriter, which refuses values of the wrong
// kind and never writes past a field.

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordwriter.h"

#include <json/value.h>

#include <cstdint>

namespace analysisjson {

// What a read reports of a negative rectangle or line corner.
enum class NegativeCorner {
    ZeroesTheRect,  // a negative x1 reports the whole rectangle as zeros
    ZeroesTheValue, // each negative value reports as 0
};

// Bytes 8 to 23: "ChnSwitch" to "FullScreen".
void linkageToJson(const AnalysisLinkage &linkage, Json::Value *out);
void writeLinkage(AlarmRecordWriter *writer, AnalysisLinkage *linkage);

// An array of rectangle objects {"x1", "y1", "x2", "y2"}.
Json::Value rectsToJson(const AnalysisRect *rects, int count, NegativeCorner rule);
// Rectangles {"x1", "y1", "x2", "y2"} (16-bit each), as many as the array
// holds, at most `capacity`; the rectangles beyond keep their values.
void writeRects(AlarmRecordWriter *writer, const char *key, AnalysisRect *rects, int capacity);

// "RecordChannel_EX" (entries the text holds, at most 8) and
// "AlarmOutManagerEx" (all 3 x 32 bytes, absent ones 0).
void outputsToJson(const AlarmDetectOutputs &outputs, Json::Value *out);
void writeOutputs(AlarmRecordWriter *writer, AlarmDetectOutputs *outputs);

inline Json::Value integer(int value)
{
    return Json::Value(value);
}

// The alarm linkage and the rule and upload switches that every analysis
// rule record (face, human and goods-lost detection, people counting, the
// perimeter rules) holds under the same names, wherever its table places them.
template <typename Record>
void ruleToJson(const Record &record, Json::Value *json)
{
    Json::Value &out = *json;
    linkageToJson(record.linkage, json);
    out["RuleSwitch"] = integer(record.RuleSwitch);
    out["RuleScene"] = integer(record.RuleScene);
    out["Sensitive"] = integer(record.Sensitive);
    out["RuleType"] = integer(record.RuleType);
    out["DrawLineEnable"] = integer(record.DrawLineEnable);
    out["sendToFTP"] = integer(record.sendToFTP);
    out["FtpLink"] = integer(record.FtpLink);
    out["IVALines"] = integer(record.IVALines);
    out["PushSwitch"] = integer(record.PushSwitch);
    out["FtpVideoLink"] = integer(record.FtpVideoLink);
    out["CloudPicUpload"] = integer(record.CloudPicUpload);
    out["CloudVideoUpload"] = integer(record.CloudVideoUpload);
}

template <typename Record>
void writeRule(AlarmRecordWriter *writer, Record *record)
{
    writeLinkage(writer, &record->linkage);
    writer->byte("RuleSwitch", &record->RuleSwitch);
    writer->byte("RuleScene", &record->RuleScene);
    writer->byte("Sensitive", &record->Sensitive);
    writer->byte("RuleType", &record->RuleType);
    writer->byte("DrawLineEnable", &record->DrawLineEnable);
    writer->byte("sendToFTP", &record->sendToFTP);
    writer->byte("FtpLink", &record->FtpLink);
    writer->byte("IVALines", &record->IVALines);
    writer->byte("PushSwitch", &record->PushSwitch);
    writer->byte("FtpVideoLink", &record->FtpVideoLink);
    writer->byte("CloudPicUpload", &record->CloudPicUpload);
    writer->byte("CloudVideoUpload", &record->CloudVideoUpload);
}

// The fields the face and human detection records hold at the same places:
// the rule with its 16 rectangles and 16 lines, the outputs and the snapshot
// settings shared by both.
template <typename Record>
void detectionRecordToJson(const Record &record, Json::Value *json)
{
    Json::Value &out = *json;
    ruleToJson(record, json);
    out["RuleTypeAdd"] = integer(record.RuleTypeAdd);
    out["RuleRect"] = rectsToJson(record.RuleRect, 16, NegativeCorner::ZeroesTheRect);
    out["RuleLine"] = rectsToJson(record.RuleLine, 16, NegativeCorner::ZeroesTheRect);
    outputsToJson(record.outputs, json);
    out["SnapInterval"] = integer(record.SnapInterval);
    out["SnapModel"] = integer(record.SnapModel);
    out["MinPixel"] = integer(record.MinPixel);
    out["RuleKind"] = integer(record.RuleKind);
    out["SnapNum"] = integer(record.SnapNum);
    out["MotionDet"] = integer(record.MotionDet);
}

template <typename Record>
void writeDetectionRecord(AlarmRecordWriter *writer, Record *record)
{
    writeRule(writer, record);
    writer->byte("RuleTypeAdd", &record->RuleTypeAdd);
    writeRects(writer, "RuleRect", record->RuleRect, 16);
    writeRects(writer, "RuleLine", record->RuleLine, 16);
    writeOutputs(writer, &record->outputs);
    writer->byte("SnapInterval", &record->SnapInterval);
    writer->byte("SnapModel", &record->SnapModel);
    writer->unsigned16("MinPixel", &record->MinPixel);
    writer->byte("RuleKind", &record->RuleKind);
    writer->byte("SnapNum", &record->SnapNum);
    writer->byte("MotionDet", &record->MotionDet);
}

} // namespace analysisjson
