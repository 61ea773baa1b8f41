#include "ktparamcalls.h"

#include "ktconnection.h"
#include "ktnetlog.h"

#include <messages.h>
#include <paramwire.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a JSON set completes with when the device gave no answer.
const char kJsonNoReply[] = "{\"data\":{\"result\":-1},\"reason\":\"no reply from the device\"}";
const char kJsonRefused[] = "{\"data\":{\"result\":-1},\"reason\":\"refused by the device\"}";

std::uint32_t paramLe32(const void *at)
{
    const auto *u = static_cast<const unsigned char *>(at);
    return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16)
        | (std::uint32_t(u[3]) << 24);
}

// The channels a query names: the mask's bits, or every channel when there is
// no mask or the header points at something other than a mask (a page's own
// record), whose leading size word is not a mask's.
void fillChannelWords(const ChannelMask *mask, devsim::ParamQueryMessage &message)
{
    const bool isMask = mask && paramLe32(&mask->size) == sizeof(ChannelMask);
    for (std::uint32_t word = 0; word < devsim::kParamChannelWords; ++word)
        message.channelWords[word] = isMask ? mask->bits[word] : 0xffffffffu;
}

// The device's records for a query; false when it did not answer or its
// answer does not read.
bool fetchRecords(KtConnection &connection, const devsim::ParamQueryMessage &query,
                  devsim::ParamRecordsMessage &reply)
{
    devsim::Frame frame;
    if (!connection.exchange(devsim::MsgParamQuery, devsim::MsgParamQueryReply, devsim::encodeParamQuery(query),
                             frame)
        || frame.isError())
        return false;
    if (!devsim::decodeParamRecords(frame.payload, reply)) {
        ktnetLog("page %d: the device's answer does not read", int(query.paramId));
        return false;
    }
    return true;
}

// The device's records that the query asked for, in the device's order: only
// channels the mask names, each once, never more than it names.
std::vector<const std::string *> askedRecords(const devsim::ParamQueryMessage &query,
                                              const devsim::ParamRecordsMessage &reply)
{
    std::vector<const std::string *> records;
    bool seen[devsim::kParamChannels] = {};
    for (const devsim::ParamChannelRecord &record : reply.channelRecords) {
        if (!query.names(record.channel) || seen[record.channel])
            continue;
        seen[record.channel] = true;
        records.push_back(&record.bytes);
    }
    return records;
}

// Copies a record into a slot of exactly size bytes: zero-padded, or cut.
void copyRecord(const std::string &record, void *slot, std::size_t size)
{
    const std::size_t taken = record.size() < size ? record.size() : size;
    std::memcpy(slot, record.data(), taken);
    std::memset(static_cast<char *>(slot) + taken, 0, size - taken);
}

// A record the caller hands over: its leading StructSize says how long it is.
bool takeSizedRecord(const unsigned char *at, std::string &record)
{
    const std::uint32_t size = paramLe32(at);
    if (size < 4 || size > devsim::kMaxParamRecordSize)
        return false;
    record.assign(reinterpret_cast<const char *>(at), size);
    return true;
}

std::string jsonText(const char *text, std::uint32_t length)
{
    return text ? std::string(text, length) : std::string();
}

int32_t resultOf(std::uint32_t deviceResult)
{
    return deviceResult == devsim::ParamRefused ? 2 : deviceResult == devsim::ParamFailed ? 0 : 1;
}

} // namespace

int32_t KtParamCalls::query(KtConnection &connection, const ParamQueryHeader &header, bool defaults)
{
    const bool wantsDevice = header.deviceRecordSize > 0 && header.onDeviceRecord;
    const bool wantsChannels = header.channelRecordSize > 0 && header.onChannelRecord;
    if (header.deviceRecordSize > devsim::kMaxParamRecordSize || header.channelRecordSize > devsim::kMaxParamRecordSize)
        return 0;
    devsim::ParamQueryMessage query;
    query.paramId = header.paramId;
    query.flags = defaults ? std::uint32_t(devsim::ParamQueryDefaults) : 0u;
    query.deviceRecordSize = wantsDevice ? header.deviceRecordSize : 0;
    query.channelRecordSize = wantsChannels ? header.channelRecordSize : 0;
    fillChannelWords(header.channelMask, query);
    devsim::ParamRecordsMessage reply;
    if (!fetchRecords(connection, query, reply))
        return 0;
    if (reply.head != devsim::ParamDone)
        return resultOf(reply.head);
    if (wantsDevice && !reply.deviceRecord.empty()) {
        std::vector<unsigned char> slot(header.deviceRecordSize);
        copyRecord(reply.deviceRecord, slot.data(), slot.size());
        header.onDeviceRecord(slot.data(), header.userData);
    }
    if (wantsChannels) {
        std::vector<unsigned char> slot(header.channelRecordSize);
        for (const std::string *record : askedRecords(query, reply)) {
            copyRecord(*record, slot.data(), slot.size());
            header.onChannelRecord(slot.data(), header.userData);
        }
    }
    return 1;
}

int32_t KtParamCalls::queryTemporary(KtConnection &connection, const TemporaryQueryHeader &header)
{
    // The list travels as the page's per-item records; the condition (the
    // login's user key) only names the asker, whom the link already knows.
    ParamQueryHeader query;
    std::memset(&query, 0, sizeof query);
    query.paramId = header.paramId;
    query.channelRecordSize = header.recordSize;
    query.onChannelRecord = header.onRecord;
    query.userData = header.userData;
    return KtParamCalls::query(connection, query, false) == 1 ? 1 : 0;
}

int32_t KtParamCalls::queryEx(KtConnection &connection, const ParamQueryExHeader &header, bool defaults)
{
    const bool wantsDevice = header.deviceBuffer && header.deviceBufferSize > 0;
    const bool wantsChannels = header.channelBuffer && header.channelRecordSize > 0 && header.channelCount > 0;
    if (header.deviceBufferSize > devsim::kMaxParamRecordSize || header.channelRecordSize > devsim::kMaxParamRecordSize)
        return 0;
    devsim::ParamQueryMessage query;
    query.paramId = header.paramId;
    query.flags = defaults ? std::uint32_t(devsim::ParamQueryDefaults) : 0u;
    query.deviceRecordSize = wantsDevice ? header.deviceBufferSize : 0;
    query.channelRecordSize = wantsChannels ? header.channelRecordSize : 0;
    fillChannelWords(header.channelMask, query);
    devsim::ParamRecordsMessage reply;
    // No refusal here: the caller's buffers unfilled are a failure.
    if (!fetchRecords(connection, query, reply) || reply.head != devsim::ParamDone)
        return 0;
    if (wantsDevice && !reply.deviceRecord.empty())
        copyRecord(reply.deviceRecord, header.deviceBuffer, header.deviceBufferSize);
    if (wantsChannels) {
        std::uint32_t slot = 0;
        for (const std::string *record : askedRecords(query, reply)) {
            if (slot == header.channelCount)
                break;
            copyRecord(*record, static_cast<char *>(header.channelBuffer) + std::size_t(slot) * header.channelRecordSize,
                       header.channelRecordSize);
            ++slot;
        }
    }
    return 1;
}

int32_t KtParamCalls::set(KtConnection &connection, const ParamSetHeader &header)
{
    if (header.channelCount > devsim::kMaxParamRecords || (header.channelCount > 0 && !header.channelRecords)
        || (!header.deviceRecord && header.channelCount == 0))
        return 0;
    devsim::ParamRecordsMessage message;
    message.head = std::uint32_t(header.paramId);
    message.timeOut = header.timeOut;
    if (header.deviceRecord && !takeSizedRecord(static_cast<const unsigned char *>(header.deviceRecord),
                                                message.deviceRecord)) {
        ktnetLog("page %d: the device-level record has no usable size", int(header.paramId));
        return 0;
    }
    std::size_t total = message.deviceRecord.size();
    const auto *at = static_cast<const unsigned char *>(header.channelRecords);
    for (std::uint32_t i = 0; i < header.channelCount; ++i) {
        devsim::ParamChannelRecord record;
        record.channel = i;
        // A size of 0 would step nowhere, a huge one past the caller's records.
        if (!takeSizedRecord(at, record.bytes) || (total += record.bytes.size()) > devsim::kMaxPayload / 2) {
            ktnetLog("page %d: record %u has no usable size", int(header.paramId), unsigned(i));
            return 0;
        }
        at += record.bytes.size();
        message.channelRecords.push_back(std::move(record));
    }
    const std::string payload = devsim::encodeParamRecords(message);
    devsim::Frame frame;
    std::uint32_t result = devsim::ParamFailed;
    if (payload.empty()
        || !connection.exchange(devsim::MsgParamSet, devsim::MsgParamSetReply, payload, frame) || frame.isError()
        || !devsim::decodeParamResult(frame.payload, result))
        return 0;
    return resultOf(result);
}

int32_t KtParamCalls::exportBackup(KtConnection &connection, const BackupExportRequest &request)
{
    devsim::Frame frame;
    devsim::ParamRecordsMessage reply;
    if (!connection.exchange(devsim::MsgBackupExport, devsim::MsgBackupExportReply, std::string(), frame)
        || frame.isError() || !devsim::decodeParamRecords(frame.payload, reply) || reply.head != devsim::ParamDone
        || reply.deviceRecord.size() > std::size_t(ParamBackupBlock::maxPayload))
        return 0;
    if (request.onData) {
        // 384 KiB: on the heap, zeroed.
        const auto block = std::make_unique<ParamBackupBlock>();
        block->payloadLength = int32_t(reply.deviceRecord.size());
        block->blockSize = uint32_t(block->payloadLength) + offsetof(ParamBackupBlock, payload);
        std::memcpy(block->payload, reply.deviceRecord.data(), reply.deviceRecord.size());
        request.onData(block.get(), block->blockSize, request.user);
    }
    return 1;
}

int32_t KtParamCalls::importBackup(KtConnection &connection, const ParamBackupBlock &block)
{
    if (block.payloadLength < 0 || block.payloadLength > ParamBackupBlock::maxPayload)
        return 0;
    devsim::ParamRecordsMessage message;
    message.deviceRecord.assign(reinterpret_cast<const char *>(block.payload), std::size_t(block.payloadLength));
    const std::string payload = devsim::encodeParamRecords(message);
    devsim::Frame frame;
    std::uint32_t result = devsim::ParamFailed;
    if (payload.empty()
        || !connection.exchange(devsim::MsgBackupImport, devsim::MsgBackupImportReply, payload, frame)
        || frame.isError() || !devsim::decodeParamResult(frame.payload, result))
        return 0;
    return result == devsim::ParamDone ? 1 : 0;
}

int32_t KtParamCalls::queryJson(KtConnection &connection, const JsonQueryRecord &query)
{
    if ((!query.text && query.textLength > 0) || query.textLength > devsim::kMaxJsonParamText)
        return 0;
    devsim::JsonParamMessage request;
    request.head = std::uint32_t(query.paramId);
    request.text = jsonText(query.text, query.textLength);
    devsim::Frame frame;
    devsim::JsonParamMessage reply;
    if (!connection.exchange(devsim::MsgJsonQuery, devsim::MsgJsonQueryReply, devsim::encodeJsonParam(request), frame)
        || frame.isError() || !devsim::decodeJsonParam(frame.payload, reply) || reply.head != devsim::ParamDone)
        return 0;
    // std::string keeps its text NUL-terminated.
    if (query.onReply)
        query.onReply(reply.text.c_str(), std::uint32_t(reply.text.size()), query.userData);
    return 1;
}

int32_t KtParamCalls::queryLog(KtConnection &connection, const LogQueryHeader &header)
{
    if (!header.query)
        return 0;
    const std::string request(reinterpret_cast<const char *>(header.query), sizeof *header.query);
    devsim::Frame frame;
    if (!connection.exchange(devsim::MsgLogQuery, devsim::MsgLogQueryReply, request, frame) || frame.isError())
        return 0;
    // The reply is the found entries in blocks back to back, none when
    // nothing matched. Each block must hold exactly what its head says; the
    // whole reply is checked before the first block is handed on.
    const std::string &reply = frame.payload;
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    for (std::size_t at = 0; at < reply.size();) {
        std::int32_t count = 0;
        std::int32_t size = 0;
        if (reply.size() - at < 8)
            return 0;
        std::memcpy(&count, reply.data() + at, 4);
        std::memcpy(&size, reply.data() + at + 4, 4);
        if (count < 0 || size < 16 || size > 64)
            return 0;
        const std::uint64_t length = 8 + std::uint64_t(count) * std::uint64_t(size);
        if (length > reply.size() - at)
            return 0;
        blocks.emplace_back(at, std::size_t(length));
        at += std::size_t(length);
    }
    if (header.onBlock) {
        for (const auto &block : blocks)
            header.onBlock(reply.data() + block.first, std::int32_t(block.second), header.userData);
    }
    return 1;
}

int32_t KtParamCalls::setJson(KtConnection &connection, const JsonSetRecord &set)
{
    std::string replyText = kJsonNoReply;
    std::uint32_t result = devsim::ParamFailed;
    if ((set.text || set.textLength == 0) && set.textLength <= devsim::kMaxJsonParamText) {
        devsim::JsonParamMessage request;
        request.head = std::uint32_t(set.paramId);
        request.text = jsonText(set.text, set.textLength);
        devsim::Frame frame;
        devsim::JsonParamMessage reply;
        if (connection.exchange(devsim::MsgJsonSet, devsim::MsgJsonSetReply, devsim::encodeJsonParam(request), frame)
            && !frame.isError() && devsim::decodeJsonParam(frame.payload, reply)) {
            result = reply.head;
            replyText = reply.head == devsim::ParamRefused && reply.text.empty() ? kJsonRefused : reply.text;
        }
    }
    const int32_t done = result == devsim::ParamDone ? 1 : 0;
    if (set.onDone)
        set.onDone(0, replyText.c_str(), done, set.userData);
    return done;
}

KTNetHandle KtParamCalls::startSetJson(const std::shared_ptr<KtConnection> &connection, const JsonSetRecord &set)
{
    if ((!set.text && set.textLength > 0) || set.textLength > devsim::kMaxJsonParamText)
        return 0;
    devsim::JsonParamMessage request;
    request.head = std::uint32_t(set.paramId);
    request.flags = devsim::JsonSetAsync;
    request.text = jsonText(set.text, set.textLength);
    const JsonDoneCallback onDone = set.onDone;
    void *const user = set.userData;
    const std::uint32_t id = connection->startAsync(
        devsim::MsgJsonSet, devsim::MsgJsonSetReply, devsim::encodeJsonParam(request),
        [onDone, user](std::uint32_t requestId, bool answered, const devsim::Frame &frame) {
            devsim::JsonParamMessage reply;
            std::string text = kJsonNoReply;
            int32_t done = 0;
            if (answered && !frame.isError() && devsim::decodeJsonParam(frame.payload, reply)) {
                done = reply.head == devsim::ParamDone ? 1 : 0;
                text = reply.head == devsim::ParamRefused && reply.text.empty() ? kJsonRefused : reply.text;
            }
            if (onDone)
                onDone(KTNetHandle(requestId), text.c_str(), done, user);
        });
    return KTNetHandle(id);
}
