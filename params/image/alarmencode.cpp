#include "params/image/alarmencode.h"

#include "params/paramjson.h"

#include <algorithm>

AlarmEncode::AlarmEncode() = default;

AlarmEncode::~AlarmEncode() = default;

std::string AlarmEncode::getParam(bool useDefault)
{
    DeviceRecords &state = m_records.of(connection);
    QueryResult result = queryChannelRecords(alarmParamId, useDefault, &state.alarmStreams);
    if (result != QueryDone)
        return failureText(result);
    result = queryChannelRecords(mainParamId, useDefault, &state.mainStreams);
    if (result != QueryDone)
        return failureText(result);

    const EncodeKeys keys = encoderecords::alarmStreamKeys();
    const std::size_t pairs = std::min(state.alarmStreams.size(), state.mainStreams.size());
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < pairs; ++i) {
        Json::Value object(Json::objectValue);
        object["ch"] = int(i);
        encoderecords::readStream(state.mainStreams[i], keys, &object);
        Json::Value alarmStream(Json::objectValue);
        alarmStream["ch"] = int(i);
        encoderecords::readStream(state.alarmStreams[i], keys, &alarmStream);
        object["AlarmStream"] = alarmStream;
        array.append(object);
    }
    return reply(array);
}

int AlarmEncode::setParam(std::string json)
{
    Json::Value array;
    if (!parseSetArray(json, &array))
        return 0;
    // Only records read from this device go back to it.
    DeviceRecords *state = m_records.find(connection);
    if (!state || state->alarmStreams.empty() || state->mainStreams.empty())
        return 0;

    const EncodeKeys keys = encoderecords::alarmStreamKeys();
    std::vector<StreamEncodeRecord> alarmStreams = state->alarmStreams;
    std::vector<StreamEncodeRecord> mainStreams = state->mainStreams;
    const std::size_t count = std::min<std::size_t>(array.size(), std::min(alarmStreams.size(), mainStreams.size()));
    for (std::size_t j = 0; j < count; ++j) {
        const Json::Value &element = array[Json::ArrayIndex(j)];
        if (!encoderecords::writeStream(element, keys, &mainStreams[j]))
            return 0;
        if (!encoderecords::writeStream(paramjson::member(element, "AlarmStream"), keys, &alarmStreams[j]))
            return 0;
    }
    state->alarmStreams = alarmStreams;
    state->mainStreams = mainStreams;

    const int result = setChannelRecords(alarmParamId, &state->alarmStreams);
    if (result != 1)
        return result;
    return setChannelRecords(mainParamId, &state->mainStreams);
}
