#include "params/ai/perimeterline.h"

#include "params/ai/analysisjson.h"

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
    analysisjson::ruleToJson(record, &json);
    json["LineTwoWay"] = integer(record.LineTwoWay);
    json["NewRuleType"] = integer(record.NewRuleType);
    json["AIChannel"] = integer(record.AIChannel);
    json["RuleLine"] = analysisjson::rectsToJson(record.RuleLine, 32, analysisjson::NegativeCorner::ZeroesTheRect);
    analysisjson::outputsToJson(perimeterOutputs(record), &json);
    return json;
}

bool PerimeterLine::writeRecord(const Json::Value &element, int, PerimeterRuleRecord *record)
{
    AlarmRecordWriter writer(element);
    analysisjson::writeRule(&writer, record);
    writer.byte("LineTwoWay", &record->LineTwoWay);
    writer.byte("NewRuleType", &record->NewRuleType);
    writer.integer8("AIChannel", &record->AIChannel);
    analysisjson::writeRects(&writer, "RuleLine", record->RuleLine, 32);
    AlarmDetectOutputs outputs = perimeterOutputs(*record);
    analysisjson::writeOutputs(&writer, &outputs);
    std::memcpy(record->RecordChannel_EX, outputs.RecordChannel_EX, sizeof outputs.RecordChannel_EX);
    std::memcpy(record->AlarmOutManagerEx, outputs.AlarmOutManagerEx, sizeof outputs.AlarmOutManagerEx);
    return writer.ok();
}
