#pragma once

// The steps shared by the pages whose parameter is one device-level record
// (platform access, 802.1X, GB/T 28181, HTTP alarm, sensor names, automatic
// upgrade, report server): the get
// of the record and the set of the JSON object written into it. The record a
// successful get delivered stays with that connection for the next set on it;
// a failed get leaves nothing to write back, and a set on a connection without
// a successful get sends nothing. Page gives the record's JSON both ways as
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
    // How the library delivers the record: through the copy callback of a
    // query of all channels, or into a buffer (stamped with its size first).
    enum class Delivery { Callback, Buffer };

    std::string getRecord(int32_t paramId, Delivery delivery, bool useDefault)
    {
        if (!connection)
            return errText;
        Held &held = m_state.of(connection);
        Record read;
        const QueryResult result = delivery == Delivery::Callback
                                       ? queryDeviceRecord(paramId, useDefault, &read)
                                       : queryDeviceBuffer(paramId, useDefault, &read, true);
        if (result != QueryDone) {
            held.valid = false;
            return failureText(result);
        }
        held.record = read;
        held.valid = true;
        return reply(Page::recordToJson(read));
    }

    // A member of the wrong kind refuses the whole text and leaves the held
    // record as it was.
    int setRecord(int32_t paramId, const std::string &json)
    {
        Json::Value object;
        if (!parseSetText(json, &object) || !object.isObject())
            return 0;
        Held *held = connection ? m_state.find(connection) : nullptr;
        if (!held || !held->valid)
            return 0;
        Record record = held->record;
        if (!Page::writeRecord(object, &record))
            return 0;
        held->record = record;
        return setDeviceRecord(paramId, &held->record);
    }

    // The record this connection's last get delivered; null without one.
    Record *heldRecord()
    {
        Held *held = connection ? m_state.find(connection) : nullptr;
        return held && held->valid ? &held->record : nullptr;
    }

private:
    struct Held
    {
        bool valid = false;
        Record record{};
    };
    ConnectionState<Held> m_state{this};
};
