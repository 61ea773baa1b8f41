#pragma once

#include "params/alarmrecordwriter.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>

// AlarmRecordWriter with the texts and 32-bit numbers of the channel pages.
// Texts are written into their fixed-width field: zeroed, then at most the
// field's width of the text, cut on a whole UTF-8 character (a text as wide
// as the field leaves no NUL). A
// member of the wrong kind (a number where a text is read, a text where a
// number is read) marks the writer failed, as for the numbers.
class ChannelRecordWriter : public AlarmRecordWriter
{
public:
    explicit ChannelRecordWriter(const Json::Value &element);

    bool ok() const { return m_ok && AlarmRecordWriter::ok(); }

    // Absent or null: an empty text.
    void text(const char *key, char *field, std::size_t width);
    // Written only when the key is present and not null.
    void optionalText(const char *key, char *field, std::size_t width);
    // An array of `lines` texts of `width` bytes each, one after the other;
    // lines the array lacks are empty, lines beyond `lines` are ignored.
    void texts(const char *key, char *field, std::size_t width, int lines);

    // The whole number's low 32 bits; absent or null reads 0.
    void unsigned32(const char *key, uint32_t *field);
    // Written only when the key is present and not null.
    void optionalUnsigned16(const char *key, uint16_t *field);
    void optionalUnsigned32(const char *key, uint32_t *field);

private:
    void writeText(const Json::Value &value, char *field, std::size_t width);

    const Json::Value &m_element;
    bool m_ok = true;
};
