#pragma once

// The steps shared by the pages whose parameter is a device-level record and
// one record per channel, read and written together (recording settings,
// e-mail schedules): the get of both as a list of channel objects, each of
// which also shows the device's values, and the set of such a list. What a
// successful get delivered stays with that connection for the next set on
// it; a failed get leaves nothing to write back, and a set on a connection
// without a successful get sends nothing. Page gives the JSON both ways as
//
//     static Json::Value recordToJson(const Device &, const Record &, int ch);
//     static bool writeRecord(const Json::Value &element, Record *);
//     static bool writeDevice(const Json::Value &elements, Device *);
//
// where the writers answer false for a member of the wrong kind, and
// writeDevice takes the device's values from the elements as the page's
// rule says.

#include "params/connectionstate.h"
#include "params/cparambase.h"

#include <json/value.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

template <typename Device, typename Record, typename Page>
class DeviceChannelRecordPage : public CParamBase
{
protected:
    std::string getRecords(int32_t paramId, bool useDefault)
    {
        if (!connection)
            return errText;
        State &state = m_state.of(connection);
        State read;
        const QueryResult result = queryRecords(paramId, useDefault, &read.device, &read.records);
        if (result != QueryDone) {
            state.records.clear();
            return failureText(result);
        }
        state = read;
        Json::Value array(Json::arrayValue);
        for (std::size_t i = 0; i < state.records.size(); ++i)
            array.append(Page::recordToJson(state.device, state.records[i], int(i)));
        return reply(array);
    }

    // Elements beyond the records held are ignored; a member of the wrong
    // kind refuses the whole text and leaves the held records as they were.
    int setRecords(int32_t paramId, const std::string &json)
    {
        Json::Value elements;
        if (!parseSetArray(json, &elements))
            return 0;
        State *held = connection ? m_state.find(connection) : nullptr;
        if (!held || held->records.empty())
            return 0;
        State state = *held;
        const std::size_t count = std::min<std::size_t>(elements.size(), state.records.size());
        for (std::size_t j = 0; j < count; ++j) {
            if (!Page::writeRecord(elements[Json::ArrayIndex(j)], &state.records[j]))
                return 0;
        }
        if (!Page::writeDevice(elements, &state.device))
            return 0;
        *held = state;
        return setDeviceAndChannelRecords(paramId, &held->device, &held->records);
    }

private:
    struct State
    {
        Device device{};
        std::vector<Record> records;
    };
    ConnectionState<State> m_state{this};
};
