#include "params/goodslostlegacy.h"

#include "params/analysisjson.h"

GoodsLostLegacy::GoodsLostLegacy() = default;

GoodsLostLegacy::~GoodsLostLegacy() = default;

std::string GoodsLostLegacy::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int GoodsLostLegacy::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value GoodsLostLegacy::recordToJson(const GoodsLostRecord &record, int ch, int)
{
    using analysisjson::integer;
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    analysisjson::linkageToJson(record.linkage, &json);
    json["RuleSwitch"] = integer(record.RuleSwitch);
    json["RuleType"] = integer(record.RuleType);
    json["RuleScene"] = integer(record.RuleScene);
    json["Sensitive"] = integer(record.Sensitive);
    json["NewRuleType"] = integer(record.NewRuleType);
    json["AIChannel"] = integer(record.AIChannel);
    json["DrawLineEnable"] = integer(record.DrawLineEnable);
    Json::Value enables(Json::arrayValue);
    for (uint8_t value : record.RuleRectEnable)
        enables.append(integer(value));
    json["RuleRectEnable"] = enables;
    json["RuleRect"] = analysisjson::rectsToJson(record.RuleRect, 32, analysisjson::NegativeCorner::ZeroesTheValue);
    analysisjson::outputsToJson(record.outputs, &json);
    json["FtpLink"] = integer(record.FtpLink);
    json["sendToFTP"] = integer(record.sendToFTP);
    json["IVALines"] = integer(record.IVALines);
    json["PushSwitch"] = integer(record.PushSwitch);
    json["DetonateTime"] = integer(record.DetonateTime);
    json["FtpVideoLink"] = integer(record.FtpVideoLink);
    json["CloudPicUpload"] = integer(record.CloudPicUpload);
    json["CloudVideoUpload"] = integer(record.CloudVideoUpload);
    return json;
}

bool GoodsLostLegacy::writeRecord(const Json::Value &element, int, GoodsLostRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeLinkage(&writer, &record->linkage);
    writer.byte("RuleSwitch", &record->RuleSwitch);
    writer.byte("RuleType", &record->RuleType);
    writer.byte("RuleScene", &record->RuleScene);
    writer.byte("Sensitive", &record->Sensitive);
    writer.byte("NewRuleType", &record->NewRuleType);
    uint8_t aiChannel = 0;
    writer.byte("AIChannel", &aiChannel);
    record->AIChannel = static_cast<int8_t>(aiChannel);
    writer.byte("DrawLineEnable", &record->DrawLineEnable);
    writer.bytes("RuleRectEnable", record->RuleRectEnable, int(sizeof record->RuleRectEnable));
    analysisjson::writeRects(&writer, "RuleRect", record->RuleRect, 32);
    analysisjson::writeOutputs(&writer, &record->outputs);
    writer.byte("FtpLink", &record->FtpLink);
    writer.byte("sendToFTP", &record->sendToFTP);
    writer.byte("IVALines", &record->IVALines);
    writer.byte("PushSwitch", &record->PushSwitch);
    writer.byte("DetonateTime", &record->DetonateTime);
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    record->StructSize = sizeof(GoodsLostRecord);
    return writer.ok();
}
