#include "params/alarmrecordwriter.h"

#include "params/paramjson.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

AlarmRecordWriter::AlarmRecordWriter(const Json::Value &element, Texts rule)
    : m_element(element)
    , m_texts(rule)
{
    if (!element.isNull() && !element.isObject())
        m_ok = false;
}

bool AlarmRecordWriter::readNumber(const Json::Value &value, double *out)
{
    *out = 0;
    switch (value.type()) {
    case Json::nullValue:
        return true;
    case Json::booleanValue:
        *out = value.asBool() ? 1 : 0;
        return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        *out = value.asDouble();
        return true;
    default:
        m_ok = false;
        return false;
    }
}

bool AlarmRecordWriter::readInteger(const Json::Value &value, int64_t *out)
{
    *out = 0;
    double number = 0;
    if (!readNumber(value, &number))
        return false;
    switch (value.type()) {
    case Json::intValue:
        *out = value.asInt64();
        return true;
    case Json::uintValue:
        *out = static_cast<int64_t>(value.asUInt64());
        return true;
    case Json::realValue:
        // A real is taken by its integer part only within the 32-bit range.
        if (!std::isfinite(number) || number <= -2147483649.0 || number >= 4294967296.0) {
            m_ok = false;
            return false;
        }
        *out = static_cast<int64_t>(number);
        return true;
    default: // null or a boolean
        *out = static_cast<int64_t>(number);
        return true;
    }
}

uint32_t AlarmRecordWriter::wordOf(const Json::Value &value, Words kind)
{
    if (kind == Words::Flags)
        return paramjson::lowWord(value);
    double ignored;
    // Integers keep their low 32 bits exactly, reals by their whole part.
    return readNumber(value, &ignored) ? paramjson::lowWord(value) : 0;
}

void AlarmRecordWriter::byte(const char *key, uint8_t *field)
{
    int64_t value = 0;
    readInteger(paramjson::member(m_element, key), &value);
    *field = static_cast<uint8_t>(value);
}

void AlarmRecordWriter::integer8(const char *key, int8_t *field)
{
    int64_t value = 0;
    readInteger(paramjson::member(m_element, key), &value);
    *field = static_cast<int8_t>(static_cast<uint8_t>(value));
}

void AlarmRecordWriter::integer16(const char *key, int16_t *field)
{
    int64_t value = 0;
    readInteger(paramjson::member(m_element, key), &value);
    *field = static_cast<int16_t>(static_cast<uint16_t>(value));
}

void AlarmRecordWriter::unsigned16(const char *key, uint16_t *field)
{
    int64_t value = 0;
    readInteger(paramjson::member(m_element, key), &value);
    *field = static_cast<uint16_t>(value);
}


void AlarmRecordWriter::optionalByte(const char *key, uint8_t *field)
{
    if (paramjson::member(m_element, key).isNull())
        return;
    byte(key, field);
}

void AlarmRecordWriter::optionalUnsigned16(const char *key, uint16_t *field)
{
    if (!paramjson::member(m_element, key).isNull())
        unsigned16(key, field);
}

void AlarmRecordWriter::word(const char *key, uint32_t *field, Words kind)
{
    *field = wordOf(paramjson::member(m_element, key), kind);
}

void AlarmRecordWriter::integer32(const char *key, int32_t *field)
{
    *field = static_cast<int32_t>(wordOf(paramjson::member(m_element, key), Words::Numbers));
}

void AlarmRecordWriter::optionalWord(const char *key, uint32_t *field)
{
    if (!paramjson::member(m_element, key).isNull())
        word(key, field);
}

void AlarmRecordWriter::real(const char *key, float *field)
{
    double number = 0;
    readNumber(paramjson::member(m_element, key), &number);
    *field = std::isfinite(number) && std::fabs(number) <= double(FLT_MAX) ? static_cast<float>(number) : 0.0f;
}

void AlarmRecordWriter::writeText(const Json::Value &value, char *field, std::size_t width)
{
    switch (value.type()) {
    case Json::nullValue:
        paramjson::copyText(field, width, std::string());
        return;
    case Json::stringValue:
        break;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        if (m_texts == Texts::Scalars)
            break;
        m_ok = false;
        return;
    default:
        m_ok = false;
        return;
    }
    std::string text = value.asString();
    if (m_texts == Texts::WholeCharacters && text.size() > width) {
        std::size_t length = width;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
        text.resize(length);
    }
    paramjson::copyText(field, width, text);
}

void AlarmRecordWriter::text(const char *key, char *field, std::size_t width)
{
    writeText(paramjson::member(m_element, key), field, width);
}

void AlarmRecordWriter::optionalText(const char *key, char *field, std::size_t width)
{
    const Json::Value &value = paramjson::member(m_element, key);
    if (!value.isNull())
        writeText(value, field, width);
}

void AlarmRecordWriter::texts(const char *key, char *field, int count, std::size_t width)
{
    static const Json::Value null;
    const Json::Value &array = arrayMember(key);
    for (int k = 0; k < count; ++k)
        writeText(k < int(array.size()) ? array[k] : null, field + std::size_t(k) * width, width);
}

void AlarmRecordWriter::words(const char *key, uint32_t *fields, int count)
{
    const Json::Value &array = arrayMember(key);
    for (int k = 0; k < count; ++k)
        fields[k] = k < int(array.size()) ? paramjson::lowWord(array[k]) : 0;
}

void AlarmRecordWriter::heldWords(const char *key, uint32_t *fields, int capacity, Words kind)
{
    const Json::Value &array = arrayMember(key);
    const int count = std::min(int(array.size()), capacity);
    for (int k = 0; k < count; ++k)
        fields[k] = wordOf(array[k], kind);
}

void AlarmRecordWriter::bytesBelow(const char *key, uint8_t *field, int count)
{
    const Json::Value &array = arrayMember(key);
    for (int k = 0; k < count; ++k) {
        int64_t value = 0;
        if (k < int(array.size()))
            readInteger(array[k], &value);
        field[k] = static_cast<uint8_t>(value);
    }
}

void AlarmRecordWriter::bytes(const char *key, uint8_t *field, int width)
{
    const Json::Value &array = arrayMember(key);
    const int count = std::min(int(array.size()), width);
    for (int k = 0; k < count; ++k) {
        int64_t value = 0;
        readInteger(array[k], &value);
        field[k] = static_cast<uint8_t>(value);
    }
}

void AlarmRecordWriter::byteGroups(const char *key, uint8_t *field, int groups, int width)
{
    const Json::Value &array = arrayMember(key);
    const int groupCount = std::min(int(array.size()), groups);
    for (int g = 0; g < groupCount; ++g) {
        const Json::Value &group = array[g];
        if (group.isNull())
            continue;
        if (!group.isArray()) {
            m_ok = false;
            return;
        }
        const int count = std::min(int(group.size()), width);
        for (int k = 0; k < count; ++k) {
            int64_t value = 0;
            readInteger(group[k], &value);
            field[g * width + k] = static_cast<uint8_t>(value);
        }
    }
}

const Json::Value &AlarmRecordWriter::arrayMember(const char *key)
{
    static const Json::Value empty(Json::arrayValue);
    const Json::Value &value = paramjson::member(m_element, key);
    if (value.isArray())
        return value;
    if (!value.isNull())
        m_ok = false;
    return empty;
}

const Json::Value &AlarmRecordWriter::objectMember(const char *key)
{
    static const Json::Value null;
    const Json::Value &value = paramjson::member(m_element, key);
    if (!value.isNull() && !value.isObject())
        m_ok = false;
    return value.isObject() ? value : null;
}

void AlarmRecordWriter::timeOfDay(const char *key, uint8_t *hour, uint8_t *minute, uint8_t *second)
{
    AlarmRecordWriter time(objectMember(key));
    time.byte("Hour", hour);
    time.byte("Minute", minute);
    if (second)
        time.byte("Second", second);
    take(time);
}

void AlarmRecordWriter::take(const AlarmRecordWriter &nested)
{
    if (!nested.ok())
        m_ok = false;
}
