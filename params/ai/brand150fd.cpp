#include "params/ai/brand150fd.h"

#include "params/alarmrecordwriter.h"

Brand150FD::Brand150FD() = default;

Brand150FD::~Brand150FD() = default;

std::string Brand150FD::getParam(bool)
{
    return getRecords(paramId, false);
}

int Brand150FD::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value Brand150FD::recordToJson(const Brand150FDRecord &record, int, int)
{
    Json::Value json(Json::objectValue);
    json["faceSensitivity"] = Json::UInt(record.faceSensitivity);
    json["faceQualityEnhancement"] = Json::UInt(record.faceQualityEnhancement);
    json["picQuality"] = Json::UInt(record.picQuality);
    json["ploy"] = Json::UInt(record.ploy);
    json["bigSourceImageWidth"] = Json::UInt(record.bigSourceImageWidth);
    json["bigSourceImageHeight"] = Json::UInt(record.bigSourceImageHeight);
    json["smallSourceImageWidth"] = Json::UInt(record.smallSourceImageWidth);
    json["smallSourceImageHeight"] = Json::UInt(record.smallSourceImageHeight);
    json["sceneNumber"] = Json::UInt(record.sceneNumber);
    json["minFaceWidth"] = Json::UInt(record.minFaceWidth);
    json["maxFaceWidth"] = Json::UInt(record.maxFaceWidth);
    json["minFaceHeight"] = Json::UInt(record.minFaceHeight);
    json["maxFaceHeight"] = Json::UInt(record.maxFaceHeight);
    json["isSendFullImage"] = Json::UInt(record.isSendFullImage);
    json["isPreviewFaceInfo"] = Json::UInt(record.isPreviewFaceInfo);
    json["faceImageType"] = record.faceImageType;
    json["fullImageType"] = record.fullImageType;
    json["bigSourceImageType"] = record.bigSourceImageType;
    json["smallSourceImageType"] = record.smallSourceImageType;
    json["SiaIntSwitch"] = int(int8_t(record.SiaIntSwitch));
    return json;
}

bool Brand150FD::writeRecord(const Json::Value &element, int, Brand150FDRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.word("faceSensitivity", &record->faceSensitivity);
    writer.word("faceQualityEnhancement", &record->faceQualityEnhancement);
    writer.word("picQuality", &record->picQuality);
    writer.word("ploy", &record->ploy);
    writer.word("bigSourceImageWidth", &record->bigSourceImageWidth);
    writer.word("bigSourceImageHeight", &record->bigSourceImageHeight);
    writer.word("smallSourceImageWidth", &record->smallSourceImageWidth);
    writer.word("smallSourceImageHeight", &record->smallSourceImageHeight);
    writer.word("sceneNumber", &record->sceneNumber);
    writer.word("minFaceWidth", &record->minFaceWidth);
    writer.word("maxFaceWidth", &record->maxFaceWidth);
    writer.word("minFaceHeight", &record->minFaceHeight);
    writer.word("maxFaceHeight", &record->maxFaceHeight);
    writer.word("isSendFullImage", &record->isSendFullImage);
    writer.word("isPreviewFaceInfo", &record->isPreviewFaceInfo);
    writer.integer32("faceImageType", &record->faceImageType);
    writer.integer32("fullImageType", &record->fullImageType);
    writer.integer32("bigSourceImageType", &record->bigSourceImageType);
    writer.integer32("smallSourceImageType", &record->smallSourceImageType);
    writer.byte("SiaIntSwitch", &record->SiaIntSwitch);
    return writer.ok();
}
