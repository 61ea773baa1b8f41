#include "params/image/analogch.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <algorithm>

AnalogCh::AnalogCh() = default;

AnalogCh::~AnalogCh() = default;

std::string AnalogCh::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    const QueryResult result = queryChannelRecords(paramId, useDefault, &state.records);
    if (result != QueryDone) {
        state.records.clear();
        return failureText(result);
    }
    state.analogCount = connection->AnalogChNum();
    Json::Value array(Json::arrayValue);
    const std::size_t shown = std::min(state.analogCount, state.records.size());
    for (std::size_t n = 0; n < shown; ++n)
        array.append(recordToJson(state.records[n], int(n)));
    return reply(array);
}

int AnalogCh::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements))
        return 0;
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state || state->records.empty())
        return 0;
    std::vector<AnalogChRecord> records = state->records;
    const std::size_t count = std::min({std::size_t(elements.size()), state->analogCount, records.size()});
    for (std::size_t j = 0; j < count; ++j) {
        if (!writeRecord(elements[Json::ArrayIndex(j)], &records[j]))
            return 0;
    }
    state->records = records;
    return setChannelRecords(paramId, &state->records);
}

Json::Value AnalogCh::recordToJson(const AnalogChRecord &record, int ch)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["NewNameFlag"] = int(record.NewNameFlag);
    out["ChnName"] = paramjson::fieldText(record.ChnName, sizeof record.ChnName);
    out["ExtendChnNameMask"] = paramjson::fieldText(record.ExtendChnNameMask, sizeof record.ExtendChnNameMask);
    out["Status"] = int(record.Status);
    return out;
}

bool AnalogCh::writeRecord(const Json::Value &element, AnalogChRecord *record)
{
    AlarmRecordWriter writer(element, AlarmRecordWriter::Texts::WholeCharacters);
    uint8_t status = 0;
    writer.byte("Status", &status);
    if (!writer.ok())
        return false;
    record->Status = status;
    return true;
}
