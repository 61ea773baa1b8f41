#include "params/ai/peoplecrosscounting.h"

#include "params/ai/analysisjson.h"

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
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    analysisjson::ruleToJson(record, &json);
    json["RuleTypeAdd"] = analysisjson::integer(record.RuleTypeAdd);
    json["RuleLine"] = analysisjson::rectsToJson(record.RuleLine, 32, analysisjson::NegativeCorner::ZeroesTheRect);
    analysisjson::outputsToJson(record.outputs, &json);
    return json;
}

bool PeopleCrossCounting::writeRecord(const Json::Value &element, int, CrossCountingRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeRule(&writer, record);
    writer.byte("RuleTypeAdd", &record->RuleTypeAdd);
    analysisjson::writeRects(&writer, "RuleLine", record->RuleLine, 32);
    analysisjson::writeOutputs(&writer, &record->outputs);
    return writer.ok();
}
