#pragma once

// The steps shared by the alarm pages that hold one record per channel or
// input (motion, PIR, alarm inputs): a get of every record, the refresh of one
// channel and the set. What a get on a connection left (its records and the
// device's alarm-output count at that time) stays with that connection for
// the next set on it. Page gives the record's JSON both ways as
//
//     static Json::Value recordToJson(const Record &, int ch, int alarmOutCount);
//     static bool writeRecord(const Json::Value &element, int alarmOutCount, Record *);
//
// where writeRecord answers false for a member of the wrong kind, and may
// hide refuseSet (below).

#include "params/cparambase.h"

#include <json/value.h>

#include <algorithm>
#include <string>
#include <vector>

template <typename Record, typename Page>
class AlarmRecordPage : public CParamBase
{
protected:
    std::string getRecords(int32_t paramId, bool useDefault)
    {
        if (!connection)
            return errText;
        State &state = m_state.of(connection);
        Json::Value array;
        const QueryResult result =
            finishRead(&state, queryChannelRecords(paramId, useDefault, &state.records), &array);
        return result == QueryDone ? reply(array) : failureText(result);
    }

    // The same with the page's device-level record read in the same query:
    // the reply is Page::replyWithDevice(device, records' array), the device
    // record is not kept.
    template <typename Device>
    std::string getRecordsWithDevice(int32_t paramId, bool useDefault, Device *device)
    {
        if (!connection)
            return errText;
        State &state = m_state.of(connection);
        Json::Value array;
        const QueryResult result =
            finishRead(&state, queryRecords(paramId, useDefault, device, &state.records), &array);
        return result == QueryDone ? reply(Page::replyWithDevice(*device, array)) : failureText(result);
    }

    // Only after a get on the same connection, for a channel it holds.
    std::string getOneRecord(int32_t paramId, int channel)
    {
        State *state = connection ? m_state.find(connection) : nullptr;
        if (!state)
            return errText;
        const QueryResult result = refreshChannelRecord(paramId, channel, &state->records);
        if (result != QueryDone)
            return failureText(result);
        state->alarmOutCount = connection->AlarmOutNum();
        return reply(Page::recordToJson(state->records[std::size_t(channel)], channel, state->alarmOutCount));
    }

    // Elements beyond the records held are ignored; a member of the wrong
    // kind refuses the whole text and leaves the held records as they were.
    // Without records read on this connection nothing is sent.
    int setRecords(int32_t paramId, const std::string &json)
    {
        Json::Value elements;
        if (!parseSetArray(json, &elements))
            return 0;
        State *state = connection ? m_state.find(connection) : nullptr;
        if (!state || state->records.empty())
            return 0;
        std::vector<Record> records = state->records;
        const std::size_t count = std::min<std::size_t>(elements.size(), records.size());
        for (std::size_t j = 0; j < count; ++j) {
            if (!Page::writeRecord(elements[Json::ArrayIndex(j)], state->alarmOutCount, &records[j]))
                return 0;
        }
        if (const int refused = Page::refuseSet(*connection, records))
            return refused;
        state->records = records;
        return setChannelRecords(paramId, &state->records);
    }

    // A page may refuse written records before they go out: a non-zero
    // result is the set's answer, nothing is sent and the held records stay
    // as they were.
    static int refuseSet(ParamConnection &, const std::vector<Record> &) { return 0; }

private:
    struct State
    {
        std::vector<Record> records;
        int alarmOutCount = 0;
    };

    QueryResult finishRead(State *state, QueryResult result, Json::Value *array)
    {
        if (result != QueryDone) {
            // What a failed query delivered is no read to write back.
            state->records.clear();
            return result;
        }
        state->alarmOutCount = connection->AlarmOutNum();
        *array = Json::Value(Json::arrayValue);
        for (std::size_t i = 0; i < state->records.size(); ++i)
            array->append(Page::recordToJson(state->records[i], int(i), state->alarmOutCount));
        return result;
    }

    ConnectionState<State> m_state{this};
};
