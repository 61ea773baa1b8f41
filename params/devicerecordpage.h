#pragma once

// The steps shared by the pages whose parameter is one device-level record,
// read into the page's buffer and answered as one JSON object: the get, and
// the set that writes the text's keys over what the last get on the same
// connection read. Page gives the record's JSON both ways as
//
//     static Json::Value recordToJson(const Record &);
//     static bool writeRecord(const Json::Value &object, Record *);
//
// where writeRecord answers false for a member of the wrong kind.

#include "params/cparambase.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

template <typename Record, typename Page>
class DeviceRecordPage : public CParamBase
{
protected:
    std::string getRecord(int32_t paramId, bool useDefault)
    {
        if (!connection)
            return errText;
        State &state = m_state.of(connection);
        // What a failed query delivered is no read to write back.
        state.read = false;
        if (queryDeviceBuffer(paramId, useDefault, &state.record, true) != QueryDone)
            return errText;
        state.read = true;
        return reply(Page::recordToJson(state.record));
    }

    // Only after a successful get on the same connection; a member of the
    // wrong kind refuses the whole text and leaves the held record as it was.
    int setRecord(int32_t paramId, const std::string &json)
    {
        Json::Value object;
        if (!parseSetText(json, &object) || !object.isObject())
            return 0;
        State *state = connection ? m_state.find(connection) : nullptr;
        if (!state || !state->read)
            return 0;
        Record record = state->record;
        if (!Page::writeRecord(object, &record))
            return 0;
        state->record = record;
        return setDeviceRecord(paramId, &state->record);
    }

private:
    struct State
    {
        bool read = false;
        Record record{};
    };
    ConnectionState<State> m_state{this};
};

namespace devicerecord {

// A text member into a fixed-width field: zeroed, then at most `width`
// bytes of the text (a text of the full width fills it without a NUL).
// Absent or null writes an empty text; any other kind than a text is refused
// (false) and leaves the field.
bool writeText(const Json::Value &object, const char *key, char *field, std::size_t width);
// An unsigned 32-bit member by the low-32-bit rule; absent or null writes 0,
// a text, array or object is refused (false) and leaves the field.
bool writeWord(const Json::Value &object, const char *key, uint32_t *field);

} // namespace devicerecord
