#include "params/ai/humandetection.h"

#include "params/ai/analysisjson.h"

HumanDetection::HumanDetection() = default;

HumanDetection::~HumanDetection() = default;

std::string HumanDetection::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int HumanDetection::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value HumanDetection::recordToJson(const HumanDetectionRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    analysisjson::detectionRecordToJson(record, &json);
    json["DetectType"] = analysisjson::integer(record.DetectType);
    return json;
}

bool HumanDetection::writeRecord(const Json::Value &element, int, HumanDetectionRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeDetectionRecord(&writer, record);
    writer.byte("DetectType", &record->DetectType);
    record->StructSize = sizeof(HumanDetectionRecord);
    return writer.ok();
}
