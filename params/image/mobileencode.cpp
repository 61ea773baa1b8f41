#include "params/image/mobileencode.h"


MobileEncode::MobileEncode() = default;

MobileEncode::~MobileEncode() = default;

std::string MobileEncode::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    DeviceRecords &state = m_records.of(connection);
    state.mode = (connection->PageControl() >> 4) & 1;
    const int tvSystem = connection->VideoFormat();

    Json::Value array;
    if (state.mode == 1) {
        const QueryResult result = queryChannelRecords(areaParamId, false, &state.areas);
        if (result != QueryDone)
            return failureText(result);
        array = encoderecords::readMobileAreas(state.areas);
    } else {
        const QueryResult result = queryChannelRecords(streamParamId, useDefault, &state.streams);
        if (result != QueryDone)
            return failureText(result);
        array = encoderecords::readStreams(state.streams, encoderecords::mobileStreamKeys());
    }
    for (Json::Value &object : array)
        object["TvSystem"] = tvSystem;
    return reply(array);
}

int MobileEncode::setParam(std::string json)
{
    Json::Value array;
    if (!parseSetArray(json, &array))
        return 0;
    // Only records read from this device go back to it, in the kind read.
    DeviceRecords *state = m_records.find(connection);
    if (!state)
        return 0;
    if (state->mode == 1) {
        if (state->areas.empty() || !encoderecords::writeMobileAreas(array, &state->areas))
            return 0;
        return setChannelRecords(areaParamId, &state->areas);
    }
    if (state->streams.empty()
        || !encoderecords::writeStreams(array, encoderecords::mobileStreamKeys(), &state->streams))
        return 0;
    return setChannelRecords(streamParamId, &state->streams);
}
