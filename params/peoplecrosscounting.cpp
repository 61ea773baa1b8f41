#include "params/peoplecrosscounting.h"

#include "params/analysisjson.h"

PeopleCrossCounting::PeopleCrossCounting() = default;

PeopleCrossCounting::~PeopleCrossCounting() = default;

std::string PeopleCrossCounting::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int PeopleCrossCounting::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value PeopleCrossCounting::recordToJson(const CrossCountingRecord &record, int ch, int)
{
    using analysisjson::integer;
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    analysisjson::linkageToJson(record.linkage, &json);
    json["RuleSwitch"] = integer(record.RuleSwitch);
    json["RuleScene"] = integer(record.RuleScene);
    json["Sensitive"] = integer(record.Sensitive);
    json["RuleType"] = integer(record.RuleType);
    json["RuleTypeAdd"] = integer(record.RuleTypeAdd);
    json["DrawLineEnable"] = integer(record.DrawLineEnable);
    json["sendToFTP"] = integer(record.sendToFTP);
    json["FtpLink"] = integer(record.FtpLink);
    json["RuleLine"] = analysisjson::rectsToJson(record.RuleLine, 32, analysisjson::NegativeCorner::ZeroesTheRect);
    analysisjson::outputsToJson(record.outputs, &json);
    json["IVALines"] = integer(record.IVALines);
    json["PushSwitch"] = integer(record.PushSwitch);
    json["FtpVideoLink"] = integer(record.FtpVideoLink);
    json["CloudPicUpload"] = integer(record.CloudPicUpload);
    json["CloudVideoUpload"] = integer(record.CloudVideoUpload);
    return json;
}

bool PeopleCrossCounting::writeRecord(const Json::Value &element, int, CrossCountingRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeLinkage(&writer, &record->linkage);
    writer.byte("RuleSwitch", &record->RuleSwitch);
    writer.byte("RuleScene", &record->RuleScene);
    writer.byte("Sensitive", &record->Sensitive);
    writer.byte("RuleType", &record->RuleType);
    writer.byte("RuleTypeAdd", &record->RuleTypeAdd);
    writer.byte("DrawLineEnable", &record->DrawLineEnable);
    writer.byte("sendToFTP", &record->sendToFTP);
    writer.byte("FtpLink", &record->FtpLink);
    analysisjson::writeRects(&writer, "RuleLine", record->RuleLine, 32);
    analysisjson::writeOutputs(&writer, &record->outputs);
    writer.byte("IVALines", &record->IVALines);
    writer.byte("PushSwitch", &record->PushSwitch);
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    return writer.ok();
}
