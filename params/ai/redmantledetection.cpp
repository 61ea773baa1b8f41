#include "params/ai/redmantledetection.h"

#include "params/alarmrecordwriter.h"
#include "params/roundtodigits.h"

namespace {

constexpr int kRedMantleDecimals = 4;

Json::Value redMantleReal(float value)
{
    return Json::Value(roundToDigits(double(value), kRedMantleDecimals));
}

} // namespace

RedMantleDetection::RedMantleDetection() = default;

RedMantleDetection::~RedMantleDetection() = default;

std::string RedMantleDetection::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int RedMantleDetection::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value RedMantleDetection::recordToJson(const RedMantleRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["fImgResizeFactor"] = redMantleReal(record.fImgResizeFactor);
    json["minCircleConf"] = redMantleReal(record.minCircleConf);
    json["filterSeconds"] = redMantleReal(record.filterSeconds);
    json["minFilterSize"] = record.minFilterSize;
    json["nSkipFrames"] = int32_t(record.nSkipFrames);
    json["bgsUpdateSecondsSlow"] = redMantleReal(record.bgsUpdateSecondsSlow);
    json["bgsUpdateSecondsFast"] = redMantleReal(record.bgsUpdateSecondsFast);
    json["fDetectRatioFixed"] = redMantleReal(record.fDetectRatioFixed);
    json["fDetectRatioLosted"] = redMantleReal(record.fDetectRatioLosted);
    json["fDetectRatioOcclusion"] = redMantleReal(record.fDetectRatioOcclusion);
    json["fDetectRatioNonOcclusion"] = redMantleReal(record.fDetectRatioNonOcclusion);
    json["vanishKeepSeconds"] = redMantleReal(record.vanishKeepSeconds);
    json["toFixKeepSeconds"] = redMantleReal(record.toFixKeepSeconds);
    json["occlusionKeepSeconds"] = redMantleReal(record.occlusionKeepSeconds);
    json["toMonitorWaitSeconds"] = redMantleReal(record.toMonitorWaitSeconds);
    json["reinitWaitSeconds"] = redMantleReal(record.reinitWaitSeconds);
    json["Enable"] = int(record.Enable);
    return json;
}

bool RedMantleDetection::writeRecord(const Json::Value &element, int, RedMantleRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.real("fImgResizeFactor", &record->fImgResizeFactor);
    writer.real("minCircleConf", &record->minCircleConf);
    writer.real("filterSeconds", &record->filterSeconds);
    writer.integer32("minFilterSize", &record->minFilterSize);
    writer.word("nSkipFrames", &record->nSkipFrames);
    writer.real("bgsUpdateSecondsSlow", &record->bgsUpdateSecondsSlow);
    writer.real("bgsUpdateSecondsFast", &record->bgsUpdateSecondsFast);
    writer.real("fDetectRatioFixed", &record->fDetectRatioFixed);
    writer.real("fDetectRatioLosted", &record->fDetectRatioLosted);
    writer.real("fDetectRatioOcclusion", &record->fDetectRatioOcclusion);
    writer.real("fDetectRatioNonOcclusion", &record->fDetectRatioNonOcclusion);
    writer.real("vanishKeepSeconds", &record->vanishKeepSeconds);
    writer.real("toFixKeepSeconds", &record->toFixKeepSeconds);
    writer.real("occlusionKeepSeconds", &record->occlusionKeepSeconds);
    writer.real("toMonitorWaitSeconds", &record->toMonitorWaitSeconds);
    writer.real("reinitWaitSeconds", &record->reinitWaitSeconds);
    writer.integer8("Enable", &record->Enable);
    return writer.ok();
}
