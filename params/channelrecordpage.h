#pragma once

// The one-channel form of a per-channel page (colour, focus, live-view
// controls, PTZ cruise tours): a read of one channel keeps, for its
// connection, the record the device delivered for that channel, and a write of
// the channel sends that record back with the write's changes. A write of a
// channel this connection has not read, or whose read delivered no record,
// sends nothing: the fields it does not name would be another channel's or
// another device's, or zeros. Base is CParamBase or a page template derived
// from it.

#include "params/connectionstate.h"
#include "params/cparambase.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <typename Base, typename Record>
class ChannelRecordPage : public Base
{
protected:
    // Reads `channel` into the connection's held record. A device that
    // answers without a record of the channel fails the read (QueryFailed),
    // and so does any failure; either way no write of the channel follows.
    CParamBase::QueryResult readChannelRecord(int32_t paramId, int channel)
    {
        if (!this->connection || channel < 0 || channel > 254)
            return CParamBase::QueryFailed;
        Held &held = m_held.of(this->connection);
        held.channel = -1;
        std::vector<Record> records(std::size_t(channel) + 1, Record{});
        const CParamBase::QueryResult result = this->refreshChannelRecord(paramId, channel, &records);
        if (result != CParamBase::QueryDone)
            return result;
        // The copy callback takes only a record naming the channel.
        if (CParamBase::channelWord(&records.back()) == 0)
            return CParamBase::QueryFailed;
        held.record = records.back();
        held.channel = channel;
        return result;
    }

    // A channel read answered with toJson(record) of the record delivered,
    // or the failure text.
    template <typename ToJson>
    std::string readChannelReply(int32_t paramId, int channel, ToJson toJson)
    {
        const CParamBase::QueryResult result = readChannelRecord(paramId, channel);
        if (result != CParamBase::QueryDone)
            return CParamBase::failureText(result);
        return CParamBase::reply(toJson(*channelRecord(channel)));
    }

    // A channel write: the object `json` into a copy of the channel's record
    // through write(input, &record), which answers false for a member of the
    // wrong kind, then sent. 0 without the read of the channel, for "null",
    // text that does not parse, a root that is no object or a refused member.
    template <typename Write>
    int writeChannelReply(int32_t paramId, int channel, const std::string &json, Write write)
    {
        Json::Value input;
        if (!CParamBase::parseSetText(json, &input) || !input.isObject())
            return 0;
        const Record *held = channelRecord(channel);
        if (!held)
            return 0;
        Record record = *held;
        if (!write(input, &record))
            return 0;
        return sendChannelRecord(paramId, channel, record);
    }

    // The record the last read of `channel` on this connection left (with
    // the changes of the writes since), or null.
    Record *channelRecord(int channel)
    {
        Held *held = this->connection ? m_held.find(this->connection) : nullptr;
        return held && held->channel == channel ? &held->record : nullptr;
    }

    // Sends `record` as the one record of `channel` (size and selector
    // stamped) and keeps it as the channel's record, also when the device
    // fails it. The caller got `record` from channelRecord(channel).
    int sendChannelRecord(int32_t paramId, int channel, const Record &record)
    {
        Record *held = channelRecord(channel);
        if (!held)
            return 0;
        *held = record;
        const uint32_t selector = CParamBase::channelSelector(channel);
        std::memcpy(reinterpret_cast<uint8_t *>(held) + 4, &selector, sizeof selector);
        return this->setChannelArray(paramId, held, 1);
    }

    // Forgets the channel's record: the next write of it needs a new read.
    void dropChannelRecord()
    {
        if (Held *held = this->connection ? m_held.find(this->connection) : nullptr)
            held->channel = -1;
    }

private:
    struct Held
    {
        // The channel the record was read from; -1 before a read that delivered.
        int channel = -1;
        Record record{};
    };
    ConnectionState<Held> m_held{this};
};
