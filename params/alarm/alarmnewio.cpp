#include "params/alarm/alarmnewio.h"

#include "params/alarmrecordwriter.h"

namespace {

Json::Value alarmNewIoBytes(const uint8_t *bytes, int count)
{
    Json::Value array(Json::arrayValue);
    for (int k = 0; k < count; ++k)
        array.append(int(bytes[k]));
    return array;
}

} // namespace

AlarmNewIO::AlarmNewIO() = default;

AlarmNewIO::~AlarmNewIO() = default;

std::string AlarmNewIO::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    std::vector<NewIoRecord> &records = m_records.of(connection);
    const QueryResult result = queryChannelRecords(paramId, useDefault, &records);
    if (result != QueryDone)
        return failureText(result);
    return reply(recordsToJson(records));
}

int AlarmNewIO::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements))
        return 0;
    std::vector<NewIoRecord> *held = connection ? m_records.find(connection) : nullptr;
    if (!held || held->empty())
        return 0;
    // A member of the wrong kind refuses the whole text and leaves the held records as they were.
    std::vector<NewIoRecord> records = *held;
    if (!writeRecords(elements, &records))
        return 0;
    *held = records;
    return setChannelRecords(paramId, held);
}

Json::Value AlarmNewIO::recordsToJson(const std::vector<NewIoRecord> &records)
{
    Json::Value reply(Json::arrayValue);
    const size_t n = records.size();
    for (size_t i = 0; i < NewIoRecord::inputCount * n; ++i) {
        const NewIoRecord &record = records[i % n];
        const size_t b = i / n;
        const NewIoInput &input = record.inputs[b];
        Json::Value json(Json::objectValue);
        json["IoAlarmSet"] = int(input.IoAlarmSet);
        json["AlarmOutTime"] = int(input.AlarmOutTime);
        json["BuzzerMooTime"] = int(input.BuzzerMooTime);
        json["RecordDelayTime"] = int(input.RecordDelayTime);
        json["Record"] = int(input.Record);
        json["LinkFlag"] = int(input.LinkFlag);
        json["RecordChannel"] = alarmNewIoBytes(input.RecordChannel, 32);
        Json::Value manager(Json::arrayValue);
        for (const auto &group : input.AlarmOutManager)
            manager.append(alarmNewIoBytes(group, 32));
        json["AlarmOutManager"] = manager;
        json["AlarmOut"] = int(input.AlarmOut);
        json["AlarmLinkPtzEnable"] = alarmNewIoBytes(record.AlarmLinkPtzEnable[b], 32);
        json["LinkagePtzPresetIndex"] = alarmNewIoBytes(record.LinkagePtzPresetIndex[b], 256);
        json["LinkagePtzPatrolIndex"] = alarmNewIoBytes(record.LinkagePtzPatrolIndex[b], 256);
        json["LinkagePtzPatternIndex"] = alarmNewIoBytes(record.LinkagePtzPatternIndex[b], 256);
        json["LinkagePtzMode"] = alarmNewIoBytes(record.LinkagePtzMode[b], 256);
        reply.append(json);
    }
    return reply;
}

bool AlarmNewIO::writeRecords(const Json::Value &elements, std::vector<NewIoRecord> *records)
{
    const size_t n = records->size();
    if (n == 0 || !elements.isArray())
        return false;
    const size_t blocks = NewIoRecord::inputCount * n;
    for (Json::ArrayIndex i = 0; i < elements.size() && i < blocks; ++i) {
        NewIoRecord &record = (*records)[i % n];
        const size_t b = i / n;
        NewIoInput &input = record.inputs[b];
        AlarmRecordWriter writer(elements[i]);
        writer.byte("IoAlarmSet", &input.IoAlarmSet);
        writer.byte("AlarmOutTime", &input.AlarmOutTime);
        writer.byte("BuzzerMooTime", &input.BuzzerMooTime);
        writer.byte("RecordDelayTime", &input.RecordDelayTime);
        writer.byte("Record", &input.Record);
        writer.byte("LinkFlag", &input.LinkFlag);
        writer.bytes("RecordChannel", input.RecordChannel, 32);
        writer.byteGroups("AlarmOutManager", &input.AlarmOutManager[0][0], 3, 32);
        writer.byte("AlarmOut", &input.AlarmOut);
        writer.bytes("AlarmLinkPtzEnable", record.AlarmLinkPtzEnable[b], 32);
        writer.bytes("LinkagePtzPresetIndex", record.LinkagePtzPresetIndex[b], 256);
        writer.bytes("LinkagePtzPatrolIndex", record.LinkagePtzPatrolIndex[b], 256);
        writer.bytes("LinkagePtzPatternIndex", record.LinkagePtzPatternIndex[b], 256);
        writer.bytes("LinkagePtzMode", record.LinkagePtzMode[b], 256);
        record.StructSize = sizeof(NewIoRecord);
        if (!writer.ok())
            return false;
    }
    return true;
}
