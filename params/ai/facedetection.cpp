#include "params/ai/facedetection.h"

#include "params/ai/analysisjson.h"
#include "params/paramjson.h"

FaceDetection::FaceDetection() = default;

FaceDetection::~FaceDetection() = default;

std::string FaceDetection::queryWithArg(std::string arg)
{
    int32_t kind = 0;
    if (!defaultKindOf(arg, &kind))
        return errText;
    return getRecords(kind, true);
}

std::string FaceDetection::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int FaceDetection::setParam(std::string json)
{
    return setRecords(paramId, json);
}

bool FaceDetection::defaultKindOf(const std::string &arg, int32_t *paramId)
{
    Json::Value request;
    if (!paramjson::parse(arg, &request) || !request.isObject())
        return false;
    const Json::Value &kind = paramjson::member(request, "defaultKind");
    if (kind.isNull()) {
        *paramId = 0;
        return true;
    }
    // isUInt also takes a real with a whole value in range; no boolean.
    if (kind.isBool() || !kind.isUInt())
        return false;
    *paramId = static_cast<int32_t>(kind.asUInt());
    return true;
}

Json::Value FaceDetection::recordToJson(const FaceDetectionRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    analysisjson::detectionRecordToJson(record, &json);
    json["FaceType"] = analysisjson::integer(record.FaceType);
    json["RollRange"] = analysisjson::integer(record.RollRange);
    json["PitchRange"] = analysisjson::integer(record.PitchRange);
    json["YawRange"] = analysisjson::integer(record.YawRange);
    json["BlurStage"] = analysisjson::integer(record.BlurStage);
    json["FaceEnhance"] = analysisjson::integer(record.FaceEnhance);
    return json;
}

bool FaceDetection::writeRecord(const Json::Value &element, int, FaceDetectionRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeDetectionRecord(&writer, record);
    writer.byte("FaceType", &record->FaceType);
    writer.byte("RollRange", &record->RollRange);
    writer.byte("PitchRange", &record->PitchRange);
    writer.byte("YawRange", &record->YawRange);
    writer.byte("BlurStage", &record->BlurStage);
    writer.optionalByte("FaceEnhance", &record->FaceEnhance);
    record->StructSize = sizeof(FaceDetectionRecord);
    return writer.ok();
}
