#pragma once

// Base of every device parameter page. A page converts one group of device
// settings, which the network library reads and writes as fixed-layout
// records, to JSON text with the device's key names and back. The parameter
// entries of the SDK wrapper hold one object of each page, set `connection`
// to the caller's device immediately before each operation and run it under
// the page's lock (pageLock), so one page object serves every device, one
// call at a time.
//
// The protected helpers are the steps every page shares: the queries of all
// channels or of those a mask names (callback kind) or into the page's own
// buffers (buffer kind), the refresh of one channel, the set, and the result
// texts. A page keeps its records per connection (ConnectionState) and does
// only the record <-> JSON conversion itself.

#include "params/connectionstate.h"
#include "params/paramconnection.h"
#include "params/paramjson.h"

#include <ktnet/ktnet_records.h>

#include <json/value.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class CParamBase
{
public:
    CParamBase();
    virtual ~CParamBase();

    CParamBase(const CParamBase &) = delete;
    CParamBase &operator=(const CParamBase &) = delete;

    // Gets answer the page's JSON, "err" or "no_right"; sets answer 1 (done),
    // 2 (refused for want of rights) or 0 (failure). What a page does not
    // offer answers "err" or 0: nothing reports success without the device.
    virtual std::string queryWithArg(std::string arg);
    virtual std::string getParam(bool useDefault);
    virtual std::string getParamEx();
    virtual std::string getChannelParam(int channel);
    virtual std::string getParamByType(int type);
    virtual std::string getTemporaryParam();
    virtual int setParam(std::string json);
    virtual int setChannelParam(int channel, std::string json);
    virtual int setParamEx(std::string json);
    virtual int setParamEx2(std::string json);

    // Serialises the page's operations: the entries hold it across setting
    // `connection` and running one operation, and while a connection's state
    // is dropped.
    std::mutex &pageLock() { return m_pageLock; }

    // The connection is going away: drops everything the page holds for it.
    // Called with pageLock held.
    void forgetConnection(ParamConnection *gone);
    // The connection's login ended, so nothing started on it will complete.
    // Called without pageLock (an operation may hold it while it waits for
    // the login's thread); a page touches only state under its own small lock.
    virtual void loginEnded(ParamConnection *ended);

    // The device of the current call; set by the entries, not owned.
    ParamConnection *connection = nullptr;
    // Scratch value of the reply being built.
    Json::Value json;

    // Result texts, compared and produced exactly.
    static constexpr const char *errText = "err";
    static constexpr const char *noRightText = "no_right";
    static constexpr const char *nullText = "null";

    // Outcome of a device query; the values are the library's results.
    enum QueryResult { QueryFailed = 0, QueryDone = 1, QueryRefused = 2 };

    // "err" for a failure, "no_right" for a refusal.
    static std::string failureText(QueryResult result);

    // The word by which a per-channel record names its channel: the
    // channel's bit below 32, from 32 on 0xFFFF0000 plus the channel.
    static uint32_t channelSelector(int channel);

protected:
    // Callback-kind get of every channel (all 256 channel bits): the cache is
    // emptied, then holds the device's records in the order delivered (at
    // most 256). Current values: 2 is a refusal; defaults: 2 counts as done.
    template <typename Record>
    QueryResult queryChannelRecords(int32_t paramId, bool useDefault, std::vector<Record> *records);
    // The same with a device-level record in the same query.
    template <typename Device, typename Record>
    QueryResult queryRecords(int32_t paramId, bool useDefault, Device *device, std::vector<Record> *records);
    // Both forms for the channels (or list places) `mask` names only.
    template <typename Record>
    QueryResult queryMaskedRecords(int32_t paramId, bool useDefault, const ChannelMask &mask,
                                   std::vector<Record> *records);
    template <typename Device, typename Record>
    QueryResult queryMaskedRecords(int32_t paramId, bool useDefault, const ChannelMask &mask, Device *device,
                                   std::vector<Record> *records);
    // A device-level record only.
    template <typename Device>
    QueryResult queryDeviceRecord(int32_t paramId, bool useDefault, Device *device);

    // Single-channel refresh: queries only `channel` and replaces the cached
    // record at that position with the device's record for it (one whose
    // channel word names the channel). Fails without asking the device when
    // the cache holds no record at that position.
    template <typename Record>
    QueryResult refreshChannelRecord(int32_t paramId, int channel, std::vector<Record> *records);

    // Buffer-kind gets: the record (or array) is zeroed, optionally stamped
    // with its size, then filled by the library. No refusal here.
    template <typename Record>
    QueryResult queryDeviceBuffer(int32_t paramId, bool useDefault, Record *record, bool stampSize = false);
    template <typename Record>
    QueryResult queryChannelBuffer(int32_t paramId, bool useDefault, Record *records, uint32_t count,
                                   bool stampSize = false);

    // Set texts: "null", a text that does not parse and (for the array form)
    // anything but an array fail the set.
    static bool parseSetText(const std::string &text, Json::Value *value);
    static bool parseSetArray(const std::string &text, Json::Value *array);

    // Writes the records with their StructSize stamped: 1 done, 2 refused,
    // 0 failure; also 0 without records to send (none read on this
    // connection) and without a login.
    template <typename Record>
    int setChannelRecords(int32_t paramId, std::vector<Record> *records);
    template <typename Record>
    int setChannelArray(int32_t paramId, Record *records, uint32_t count);
    template <typename Device>
    int setDeviceRecord(int32_t paramId, Device *record);
    // A device-level record and the channel records in one set.
    template <typename Device, typename Record>
    int setDeviceAndChannelRecords(int32_t paramId, Device *device, std::vector<Record> *records);

    // The 32-bit word after StructSize: a bit per channel the record applies to.
    static uint32_t channelWord(const void *record);
    template <typename Record>
    static void stampStructSize(Record *record)
    {
        const uint32_t size = sizeof(Record);
        std::memcpy(record, &size, sizeof size);
    }

    // The mask naming channels 0 .. count - 1 (all 256 from 256 on).
    static ChannelMask channelsBelow(int count);
    static ChannelMask allChannels();

    // The login of the current call, 0 without a connection.
    KTNetHandle loginHandle() const;

    // Set once by a page whose default-value gets report a refusal (2) as
    // "no_right" too, as its current-value gets do.
    bool defaultRefusalIsRefusal = false;

    // The reply text of a value (compact, ending in a line feed).
    static std::string reply(const Json::Value &value) { return paramjson::write(value); }

private:
    friend class ConnectionStateBase;
    void addConnectionState(ConnectionStateBase *state);
    void removeConnectionState(ConnectionStateBase *state);

    // Where the copy callbacks of one query put their records.
    struct RecordCollector
    {
        void *device = nullptr;
        void *channels = nullptr;
        int channel = -1;
    };

    template <typename Record>
    static void appendChannelRecord(const void *record, void *user);
    template <typename Record>
    static void replaceChannelRecord(const void *record, void *user);
    template <typename Device>
    static void copyDeviceRecord(const void *record, void *user);

    QueryResult runQuery(int32_t paramId, bool useDefault, const ChannelMask &mask, uint32_t deviceSize,
                         RecordCopyCallback onDevice, uint32_t channelSize, RecordCopyCallback onChannel,
                         RecordCollector *collector);
    QueryResult runQueryEx(ParamQueryExHeader *header, bool useDefault);
    int runSet(int32_t paramId, const void *device, const void *channels, uint32_t count);

    static ChannelMask oneChannel(int channel);

    std::mutex m_pageLock;
    std::vector<ConnectionStateBase *> m_states;
};

template <typename Record>
void CParamBase::appendChannelRecord(const void *record, void *user)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are copied as bytes");
    auto *collector = static_cast<RecordCollector *>(user);
    auto *records = static_cast<std::vector<Record> *>(collector ? collector->channels : nullptr);
    if (!record || !records || records->size() >= 256)
        return;
    records->emplace_back();
    std::memcpy(&records->back(), record, sizeof(Record));
}

template <typename Record>
void CParamBase::replaceChannelRecord(const void *record, void *user)
{
    auto *collector = static_cast<RecordCollector *>(user);
    auto *records = static_cast<std::vector<Record> *>(collector ? collector->channels : nullptr);
    if (!record || !records)
        return;
    const int channel = collector->channel;
    if (channel < 0 || std::size_t(channel) >= records->size())
        return;
    // Devices name a channel from 32 on either by its bit in the word or by
    // the selector form.
    const uint32_t word = channelWord(record);
    if (!((word >> (channel % 32)) & 1) && word != channelSelector(channel))
        return;
    std::memcpy(&(*records)[std::size_t(channel)], record, sizeof(Record));
}

template <typename Device>
void CParamBase::copyDeviceRecord(const void *record, void *user)
{
    static_assert(std::is_trivially_copyable<Device>::value, "records are copied as bytes");
    auto *collector = static_cast<RecordCollector *>(user);
    if (!record || !collector || !collector->device)
        return;
    std::memcpy(collector->device, record, sizeof(Device));
}

template <typename Record>
CParamBase::QueryResult CParamBase::queryChannelRecords(int32_t paramId, bool useDefault,
                                                        std::vector<Record> *records)
{
    return queryMaskedRecords(paramId, useDefault, allChannels(), records);
}

template <typename Device, typename Record>
CParamBase::QueryResult CParamBase::queryRecords(int32_t paramId, bool useDefault, Device *device,
                                                 std::vector<Record> *records)
{
    return queryMaskedRecords(paramId, useDefault, allChannels(), device, records);
}

template <typename Record>
CParamBase::QueryResult CParamBase::queryMaskedRecords(int32_t paramId, bool useDefault, const ChannelMask &mask,
                                                       std::vector<Record> *records)
{
    records->clear();
    RecordCollector collector;
    collector.channels = records;
    return runQuery(paramId, useDefault, mask, 0, nullptr, sizeof(Record), &appendChannelRecord<Record>,
                    &collector);
}

template <typename Device, typename Record>
CParamBase::QueryResult CParamBase::queryMaskedRecords(int32_t paramId, bool useDefault, const ChannelMask &mask,
                                                       Device *device, std::vector<Record> *records)
{
    records->clear();
    std::memset(static_cast<void *>(device), 0, sizeof(Device));
    RecordCollector collector;
    collector.device = device;
    collector.channels = records;
    return runQuery(paramId, useDefault, mask, sizeof(Device), &copyDeviceRecord<Device>, sizeof(Record),
                    &appendChannelRecord<Record>, &collector);
}

template <typename Device>
CParamBase::QueryResult CParamBase::queryDeviceRecord(int32_t paramId, bool useDefault, Device *device)
{
    std::memset(static_cast<void *>(device), 0, sizeof(Device));
    RecordCollector collector;
    collector.device = device;
    return runQuery(paramId, useDefault, allChannels(), sizeof(Device), &copyDeviceRecord<Device>, 0,
                    nullptr, &collector);
}

template <typename Record>
CParamBase::QueryResult CParamBase::refreshChannelRecord(int32_t paramId, int channel,
                                                         std::vector<Record> *records)
{
    if (!records || channel < 0 || channel > 255 || std::size_t(channel) >= records->size())
        return QueryFailed;
    RecordCollector collector;
    collector.channels = records;
    collector.channel = channel;
    return runQuery(paramId, false, oneChannel(channel), 0, nullptr, sizeof(Record),
                    &replaceChannelRecord<Record>, &collector);
}

template <typename Record>
CParamBase::QueryResult CParamBase::queryDeviceBuffer(int32_t paramId, bool useDefault, Record *record,
                                                      bool stampSize)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are filled as bytes");
    std::memset(static_cast<void *>(record), 0, sizeof(Record));
    if (stampSize)
        stampStructSize(record);
    ParamQueryExHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = paramId;
    header.deviceBuffer = record;
    header.deviceBufferSize = sizeof(Record);
    return runQueryEx(&header, useDefault);
}

template <typename Record>
CParamBase::QueryResult CParamBase::queryChannelBuffer(int32_t paramId, bool useDefault, Record *records,
                                                       uint32_t count, bool stampSize)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are filled as bytes");
    std::memset(static_cast<void *>(records), 0, sizeof(Record) * count);
    for (uint32_t i = 0; stampSize && i < count; ++i)
        stampStructSize(&records[i]);
    ParamQueryExHeader header;
    std::memset(&header, 0, sizeof header);
    header.paramId = paramId;
    header.channelBuffer = records;
    header.channelRecordSize = sizeof(Record);
    header.channelCount = count;
    return runQueryEx(&header, useDefault);
}

template <typename Record>
int CParamBase::setChannelRecords(int32_t paramId, std::vector<Record> *records)
{
    if (!records || records->empty())
        return 0;
    return setChannelArray(paramId, records->data(), uint32_t(records->size()));
}

template <typename Record>
int CParamBase::setChannelArray(int32_t paramId, Record *records, uint32_t count)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are sent as bytes");
    if (!records || count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        stampStructSize(&records[i]);
    return runSet(paramId, nullptr, records, count);
}

template <typename Device>
int CParamBase::setDeviceRecord(int32_t paramId, Device *record)
{
    static_assert(std::is_trivially_copyable<Device>::value, "records are sent as bytes");
    if (!record)
        return 0;
    stampStructSize(record);
    return runSet(paramId, record, nullptr, 0);
}

template <typename Device, typename Record>
int CParamBase::setDeviceAndChannelRecords(int32_t paramId, Device *device, std::vector<Record> *records)
{
    static_assert(std::is_trivially_copyable<Device>::value, "records are sent as bytes");
    static_assert(std::is_trivially_copyable<Record>::value, "records are sent as bytes");
    if (!device || !records || records->empty())
        return 0;
    stampStructSize(device);
    for (Record &record : *records)
        stampStructSize(&record);
    return runSet(paramId, device, records->data(), uint32_t(records->size()));
}
