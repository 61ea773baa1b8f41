#include "params/alarmpir.h"

#include "params/alarmmotion.h"
#include "params/alarmrecordwriter.h"

#include <algorithm>

AlarmPIR::AlarmPIR() = default;

AlarmPIR::~AlarmPIR() = default;

std::string AlarmPIR::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    const QueryResult result = queryChannelRecords(paramId, useDefault, &state.records);
    if (result != QueryDone)
        return failureText(result);
    state.alarmOutCount = connection->AlarmOutNum();
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < state.records.size(); ++i)
        array.append(recordToJson(state.records[i], int(i), state.alarmOutCount));
    return reply(array);
}

std::string AlarmPIR::getChannelParam(int channel)
{
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state)
        return errText;
    const QueryResult result = refreshChannelRecord(paramId, channel, &state->records);
    if (result != QueryDone)
        return failureText(result);
    state->alarmOutCount = connection->AlarmOutNum();
    return reply(recordToJson(state->records[std::size_t(channel)], channel, state->alarmOutCount));
}

int AlarmPIR::setParam(std::string json)
{
    Json::Value elements;
    if (!parseSetArray(json, &elements))
        return 0;
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state || state->records.empty())
        return 0;
    // As the motion page: extra elements are ignored, a wrong kind refuses the text.
    std::vector<PirRecord> records = state->records;
    const std::size_t count = std::min<std::size_t>(elements.size(), records.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (!writeRecord(elements[Json::ArrayIndex(j)], state->alarmOutCount, &records[j]))
            return 0;
    }
    state->records = records;
    return setChannelRecords(paramId, &state->records);
}

Json::Value AlarmPIR::recordToJson(const PirRecord &record, int ch, int alarmOutCount)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    AlarmMotion::linkageToJson(record.linkage, alarmOutCount, &json);
    json["PIRFlag"] = int(record.PIRFlag);
    json["LightLinkage"] = int(record.LightLinkage);
    json["LoudSpeaker"] = int(record.LoudSpeaker);
    json["FtpVideoLink"] = int(record.FtpVideoLink);
    json["CloudPicUpload"] = int(record.CloudPicUpload);
    json["CloudVideoUpload"] = int(record.CloudVideoUpload);
    json["sendToFTP"] = int(record.sendToFTP);
    json["Snapshot"] = int(record.Snapshot);
    AlarmMotion::outputsToJson(record.outputs, &json);
    Json::Value area(Json::arrayValue);
    for (const auto &point : record.DetectArea) {
        Json::Value xy(Json::objectValue);
        xy["x"] = int(point[0]);
        xy["y"] = int(point[1]);
        area.append(xy);
    }
    json["DetectArea"] = area;
    return json;
}

bool AlarmPIR::writeRecord(const Json::Value &element, int alarmOutCount, PirRecord *record)
{
    AlarmRecordWriter writer(element);
    AlarmMotion::writeLinkage(&writer, alarmOutCount, &record->linkage);
    writer.byte("LightLinkage", &record->LightLinkage);
    writer.byte("LoudSpeaker", &record->LoudSpeaker);
    writer.byte("FtpVideoLink", &record->FtpVideoLink);
    writer.byte("CloudPicUpload", &record->CloudPicUpload);
    writer.byte("CloudVideoUpload", &record->CloudVideoUpload);
    writer.optionalByte("sendToFTP", &record->sendToFTP);
    writer.optionalByte("Snapshot", &record->Snapshot);
    AlarmMotion::writeOutputs(&writer, &record->outputs);
    const Json::Value &area = writer.arrayMember("DetectArea");
    const int points = std::min(int(area.size()), 8);
    for (int k = 0; k < points; ++k) {
        AlarmRecordWriter point(area[k]);
        point.unsigned16("x", &record->DetectArea[k][0]);
        point.unsigned16("y", &record->DetectArea[k][1]);
        writer.take(point);
    }
    record->linkage.StructSize = sizeof(PirRecord);
    return writer.ok();
}
