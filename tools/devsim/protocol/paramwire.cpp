#include "paramwire.h"

namespace devsim {

namespace {

void paramPutLe32(std::string &out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((v >> shift) & 0xff));
}

// Reads the payload front to back; every read fails once the payload is short.
class ParamPayloadReader
{
public:
    explicit ParamPayloadReader(const std::string &payload)
        : m_payload(payload)
    {
    }

    bool word(std::uint32_t &value)
    {
        if (m_payload.size() - m_at < 4)
            return false;
        const auto *u = reinterpret_cast<const unsigned char *>(m_payload.data() + m_at);
        value = std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16)
            | (std::uint32_t(u[3]) << 24);
        m_at += 4;
        return true;
    }

    bool bytes(std::uint32_t length, std::string &out)
    {
        if (m_payload.size() - m_at < length)
            return false;
        out.assign(m_payload, m_at, length);
        m_at += length;
        return true;
    }

    std::string rest()
    {
        std::string out = m_payload.substr(m_at);
        m_at = m_payload.size();
        return out;
    }

    bool atEnd() const { return m_at == m_payload.size(); }

private:
    const std::string &m_payload;
    std::size_t m_at = 0;
};

} // namespace

std::string encodeParamQuery(const ParamQueryMessage &message)
{
    std::string out;
    out.reserve(kParamQuerySize);
    paramPutLe32(out, std::uint32_t(message.paramId));
    paramPutLe32(out, message.flags);
    paramPutLe32(out, message.deviceRecordSize);
    paramPutLe32(out, message.channelRecordSize);
    for (std::uint32_t word : message.channelWords)
        paramPutLe32(out, word);
    return out;
}

bool decodeParamQuery(const std::string &payload, ParamQueryMessage &message)
{
    if (payload.size() != kParamQuerySize)
        return false;
    ParamPayloadReader reader(payload);
    std::uint32_t id = 0;
    reader.word(id);
    message.paramId = std::int32_t(id);
    reader.word(message.flags);
    reader.word(message.deviceRecordSize);
    reader.word(message.channelRecordSize);
    for (std::uint32_t &word : message.channelWords)
        reader.word(word);
    return true;
}

std::string encodeParamRecords(const ParamRecordsMessage &message)
{
    if (message.deviceRecord.size() > kMaxParamRecordSize || message.channelRecords.size() > kMaxParamRecords)
        return {};
    std::string out;
    paramPutLe32(out, message.head);
    paramPutLe32(out, std::uint32_t(message.deviceRecord.size()));
    out += message.deviceRecord;
    paramPutLe32(out, std::uint32_t(message.channelRecords.size()));
    for (const ParamChannelRecord &record : message.channelRecords) {
        if (record.bytes.size() > kMaxParamRecordSize)
            return {};
        paramPutLe32(out, record.channel);
        paramPutLe32(out, std::uint32_t(record.bytes.size()));
        out += record.bytes;
    }
    if (message.timeOut != 0)
        paramPutLe32(out, message.timeOut);
    return out;
}

bool decodeParamRecords(const std::string &payload, ParamRecordsMessage &message)
{
    ParamPayloadReader reader(payload);
    std::uint32_t length = 0;
    std::uint32_t count = 0;
    if (!reader.word(message.head) || !reader.word(length) || length > kMaxParamRecordSize
        || !reader.bytes(length, message.deviceRecord) || !reader.word(count) || count > kMaxParamRecords)
        return false;
    message.channelRecords.clear();
    message.channelRecords.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ParamChannelRecord record;
        if (!reader.word(record.channel) || !reader.word(length) || length > kMaxParamRecordSize
            || !reader.bytes(length, record.bytes))
            return false;
        message.channelRecords.push_back(std::move(record));
    }
    message.timeOut = 0;
    if (!reader.atEnd() && !reader.word(message.timeOut))
        return false;
    return reader.atEnd();
}

std::string encodeParamResult(std::uint32_t result)
{
    std::string out;
    paramPutLe32(out, result);
    return out;
}

bool decodeParamResult(const std::string &payload, std::uint32_t &result)
{
    ParamPayloadReader reader(payload);
    return payload.size() == 4 && reader.word(result);
}

std::string encodeJsonParam(const JsonParamMessage &message)
{
    if (message.text.size() > kMaxJsonParamText)
        return {};
    std::string out;
    paramPutLe32(out, message.head);
    paramPutLe32(out, message.flags);
    out += message.text;
    return out;
}

bool decodeJsonParam(const std::string &payload, JsonParamMessage &message)
{
    ParamPayloadReader reader(payload);
    if (!reader.word(message.head) || !reader.word(message.flags))
        return false;
    message.text = reader.rest();
    return message.text.size() <= kMaxJsonParamText;
}

} // namespace devsim
