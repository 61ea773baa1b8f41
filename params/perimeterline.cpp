#include "params/perimeterline.h"

#include "params/analysisjson.h"

#include <cstring>

namespace {

// The extra record channels and output groups sit apart in this record: they
// go through the shared JSON of the analysis outputs by way of a copy.
AlarmDetectOutputs perimeterOutputs(const PerimeterRuleRecord &record)
{
    AlarmDetectOutputs outputs;
    std::memcpy(outputs.RecordChannel_EX, record.RecordChannel_EX, sizeof outputs.RecordChannel_EX);
    std::memcpy(outputs.AlarmOutManagerEx, record.AlarmOutManagerEx, sizeof outputs.AlarmOutManagerEx);
    return outputs;
}

} // namespace

PerimeterLine::PerimeterLine() = default;

PerimeterLine::~PerimeterLine() = default;

std::string PerimeterLine::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int PerimeterLine::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value PerimeterLine::recordToJson(const PerimeterRuleRecord &record, int ch, int)
{
    using analysisjson::integer;
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    analysisjson::linkageToJson(record.linkage, &json);
    json["RuleSwitch"] = integer(record.RuleSwitch);
    json["RuleType"] = integer(record.RuleType);
    json["LineTwoWay"] = integer(record.LineTwoWay);
    json["RuleScene"] = integer(record.RuleScene);
    json["Sensitive"] = integer(record.Sensitive);
    json["NewRuleType"] = integer(record.NewRuleType);
    json["AIChannel"] = integer(record.AIChannel);
    json["RuleLine"] = analysisjson::rectsToJson(record.RuleLine, 32, analysisjson::NegativeCorner::ZeroesTheRect);
    analysisjson::outputsToJson(perimeterOutputs(record), &json);
    json["DrawLineEnable"] = integer(record.DrawLineEnable);
    json["FtpLink"] = integer(record.FtpLink);
    json["sendToFTP"] = integer(record.sendToFTP);
    json["IVALines"] = integer(record.IVALines);
    json["PushSwitch"] = integer(record.PushSwitch);
    json["FtpVideoLink"] = integer(record.FtpVideoLink);
    json["CloudPicUpload"] = integer(record.CloudPicUpload);
    json["CloudVideoUpload"] = integer(record.CloudVideoUpload);
    return json;
}

bool PerimeterLine::writeRecord(const Json::Value &element, int, PerimeterRuleRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeLinkage(&writer, &record->linkage);
    writer.byte("RuleSwitch", &record->RuleSwitch);
    writer.byte("RuleType", &record->RuleType);
    writer.byte("LineTwoWay", &record->LineTwoWay);
    writer.byte("RuleScene", &record->RuleScene);
    writer.byte("Sensitive", &record->Sensitive);
    writer.byte("NewRuleType", &record->NewRuleType);
    uint8_t aiChannel = 0;
    writer.byte("AIChannel", &aiChannel);
    record->AIChannel = static_cast<int8_t>(aiChannel);
    analysisjson::writeRects(&writer, "RuleLine", record->RuleLine, 32);
    AlarmDetectOutputs outputs = perimeterOutputs(*record);
    analysisjson::writeOutputs(&writer, &outputs);
    std::memcpy(record->RecordChannel_EX, outputs.RecordChannel_EX, sizeof outputs.RecordChannel_EX);
    std::memcpy(record->AlarmOutManagerEx, outputs.AlarmOutManagerEx, sizeof outputs.AlarmOutManagerEx);
    writer.byte("DrawLineEnable", &record->DrawLineEnable);
    writer.byte("FtpLink", &record->FtpLink);
    writer.byte("sendToFTP", &record->sendToFTP);
    writer.byte("IVALines", &record->IVALines);
    writer.byte("PushSwitch", &record->PushSwitch);
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    return writer.ok();
}
