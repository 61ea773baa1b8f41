#include "params/channelrecordwriter.h"

#include "params/paramjson.h"

#include <string>

ChannelRecordWriter::ChannelRecordWriter(const Json::Value &element)
    : AlarmRecordWriter(element)
    , m_element(element)
{
}

void ChannelRecordWriter::writeText(const Json::Value &value, char *field, std::size_t width)
{
    if (!value.isNull() && !value.isString()) {
        m_ok = false;
        return;
    }
    std::string text = value.isString() ? value.asString() : std::string();
    // A text wider than its field ends on the last whole UTF-8 character
    // that fits, so the device never holds half a character.
    if (text.size() > width) {
        std::size_t length = width;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
        text.resize(length);
    }
    paramjson::copyText(field, width, text);
}

void ChannelRecordWriter::text(const char *key, char *field, std::size_t width)
{
    writeText(paramjson::member(m_element, key), field, width);
}

void ChannelRecordWriter::optionalText(const char *key, char *field, std::size_t width)
{
    const Json::Value &value = paramjson::member(m_element, key);
    if (!value.isNull())
        writeText(value, field, width);
}

void ChannelRecordWriter::texts(const char *key, char *field, std::size_t width, int lines)
{
    const Json::Value &array = arrayMember(key);
    for (int k = 0; k < lines; ++k)
        writeText(paramjson::element(array, std::size_t(k)), field + std::size_t(k) * width, width);
}

void ChannelRecordWriter::unsigned32(const char *key, uint32_t *field)
{
    const Json::Value &value = paramjson::member(m_element, key);
    if (!value.isNull() && !value.isNumeric() && !value.isBool()) {
        m_ok = false;
        return;
    }
    *field = paramjson::lowWord(value);
}

void ChannelRecordWriter::optionalUnsigned16(const char *key, uint16_t *field)
{
    if (!paramjson::member(m_element, key).isNull())
        unsigned16(key, field);
}

void ChannelRecordWriter::optionalUnsigned32(const char *key, uint32_t *field)
{
    if (!paramjson::member(m_element, key).isNull())
        unsigned32(key, field);
}
