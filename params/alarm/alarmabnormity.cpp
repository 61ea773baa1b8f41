#include "params/alarm/alarmabnormity.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <algorithm>

namespace {

// The field holds 16 outputs; a device may report more.
int abnormityOutputs(int alarmOutCount)
{
    return std::clamp(alarmOutCount, 0, int(sizeof(AbnormityRecord::AlarmOutManager)));
}

Json::Value abnormityToJson(const AbnormityRecord &record, int ch, int alarmOutCount)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    if (alarmOutCount > 1) {
        Json::Value manager(Json::arrayValue);
        for (int j = 0; j < abnormityOutputs(alarmOutCount); ++j) {
            Json::Value item(Json::objectValue);
            item["item"] = int(record.AlarmOutManager[j]);
            manager.append(item);
        }
        json["AlarmOutManager"] = manager;
    }
    Json::Value groups(Json::arrayValue);
    for (const auto &group : record.AlarmOutManagerEx) {
        Json::Value values(Json::arrayValue);
        for (uint8_t value : group)
            values.append(int(value));
        groups.append(values);
    }
    json["AlarmOutManagerEx"] = groups;
    json["AlarmOut"] = int(record.AlarmOut);
    json["AlarmOutTime"] = int(record.AlarmOutTime);
    json["BuzzerMooTime"] = int(record.BuzzerMooTime);
    json["Enable"] = int(record.Enable);
    json["SendEmail"] = int(record.SendEmail);
    json["ShowMessage"] = int(record.ShowMessage);
    json["StructSize"] = Json::UInt(record.StructSize);
    return json;
}

bool abnormityFromJson(const Json::Value &element, int alarmOutCount, AbnormityRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.byte("AlarmOut", &record->AlarmOut);
    writer.byte("AlarmOutTime", &record->AlarmOutTime);
    writer.byte("BuzzerMooTime", &record->BuzzerMooTime);
    writer.byte("Enable", &record->Enable);
    writer.byte("SendEmail", &record->SendEmail);
    writer.byte("ShowMessage", &record->ShowMessage);
    if (alarmOutCount > 1) {
        // {"item": n} per output, for the outputs the device has.
        const Json::Value &manager = writer.arrayMember("AlarmOutManager");
        for (int j = 0; j < abnormityOutputs(alarmOutCount); ++j) {
            AlarmRecordWriter item(paramjson::element(manager, std::size_t(j)));
            item.byte("item", &record->AlarmOutManager[j]);
            writer.take(item);
        }
    }
    writer.byteGroups("AlarmOutManagerEx", &record->AlarmOutManagerEx[0][0], 3, 32);
    record->StructSize = sizeof(AbnormityRecord);
    return writer.ok();
}

} // namespace

AlarmAbnormity::AlarmAbnormity() = default;

AlarmAbnormity::~AlarmAbnormity() = default;

int AlarmAbnormity::recordOf(int element)
{
    static const int positions[recordCount] = {2, 1, 0, 3, 4, 5};
    return element >= 0 && element < recordCount ? positions[element] : -1;
}

Json::Value AlarmAbnormity::recordsToJson(const Records &records, int alarmOutCount)
{
    Json::Value array(Json::arrayValue);
    for (int i = 0; i < recordCount; ++i)
        array.append(abnormityToJson(records[std::size_t(recordOf(i))], i, alarmOutCount));
    return array;
}

bool AlarmAbnormity::writeRecords(const Json::Value &elements, int alarmOutCount, Records *records)
{
    Records written = *records;
    const int count = std::min(int(paramjson::arraySize(elements)), recordCount);
    for (int i = 0; i < count; ++i) {
        if (!abnormityFromJson(elements[Json::ArrayIndex(i)], alarmOutCount, &written[std::size_t(recordOf(i))]))
            return false;
    }
    *records = written;
    return true;
}

std::string AlarmAbnormity::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    state.held = false;
    const QueryResult result = queryChannelBuffer(paramId, useDefault, state.records.data(), recordCount);
    if (result != QueryDone) {
        // Nothing a failed query delivered is written back by a later set.
        state.records = Records{};
        return failureText(result);
    }
    state.held = true;
    state.alarmOutCount = connection->AlarmOutNum();
    return reply(recordsToJson(state.records, state.alarmOutCount));
}

int AlarmAbnormity::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements))
        return 0;
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state || !state->held)
        return 0;
    // Written with the output count the device has now, as the get showed it.
    state->alarmOutCount = connection->AlarmOutNum();
    if (!writeRecords(elements, state->alarmOutCount, &state->records))
        return 0;
    return setChannelArray(paramId, state->records.data(), recordCount);
}
