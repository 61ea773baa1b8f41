#include "params/ai/goodslostlegacy.h"

#include "params/ai/analysisjson.h"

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
    analysisjson::ruleToJson(record, &json);
    json["NewRuleType"] = integer(record.NewRuleType);
    json["AIChannel"] = integer(record.AIChannel);
    Json::Value enables(Json::arrayValue);
    for (uint8_t value : record.RuleRectEnable)
        enables.append(integer(value));
    json["RuleRectEnable"] = enables;
    json["RuleRect"] = analysisjson::rectsToJson(record.RuleRect, 32, analysisjson::NegativeCorner::ZeroesTheValue);
    analysisjson::outputsToJson(record.outputs, &json);
    json["DetonateTime"] = integer(record.DetonateTime);
    return json;
}

bool GoodsLostLegacy::writeRecord(const Json::Value &element, int, GoodsLostRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeRule(&writer, record);
    writer.byte("NewRuleType", &record->NewRuleType);
    writer.integer8("AIChannel", &record->AIChannel);
    writer.bytes("RuleRectEnable", record->RuleRectEnable, int(sizeof record->RuleRectEnable));
    analysisjson::writeRects(&writer, "RuleRect", record->RuleRect, 32);
    analysisjson::writeOutputs(&writer, &record->outputs);
    writer.byte("DetonateTime", &record->DetonateTime);
    record->StructSize = sizeof(GoodsLostRecord);
    return writer.ok();
}
