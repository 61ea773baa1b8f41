#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>

// Writes the members of one JSON set element into the fields of a parameter
// page's record (the alarm, analysis, platform and FTP pages). The text comes
// from outside: a member of the wrong kind (a text or an object where a number
// is read, a number where an array is read, an array or object where a text
// is read) marks the writer failed instead of throwing, and the page then
// refuses the whole set.
// Arrays are written as far as the text holds them and never past their field.
class AlarmRecordWriter
{
public:
    // `element` must be an object (or null, which writes every plain key as 0).
    explicit AlarmRecordWriter(const Json::Value &element);

    bool ok() const { return m_ok; }

    // An integer cut to the field's width; absent or null reads 0.
    void byte(const char *key, uint8_t *field);
    void integer16(const char *key, int16_t *field);
    void unsigned16(const char *key, uint16_t *field);
    void integer32(const char *key, int32_t *field);
    // Written only when the key is present and not null.
    void optionalByte(const char *key, uint8_t *field);
    // A flag word by the low-32-bit rule: the whole number's low 32 bits.
    void word(const char *key, uint32_t *field);

    // A fixed-width text field: cleared, then at most `width` bytes of the
    // text (a full-width text keeps no NUL). A number or a boolean is written
    // as its JSON text; absent or null clears the field.
    void text(const char *key, char *field, std::size_t width);
    // Written only when the key is present and not null.
    void optionalText(const char *key, char *field, std::size_t width);
    // `count` texts of `width` bytes from an array; missing elements clear
    // their field, elements beyond `count` are ignored.
    void texts(const char *key, char *field, int count, std::size_t width);

    // `count` words from an array; missing elements read 0.
    void words(const char *key, uint32_t *fields, int count);
    // Positions below `count` from an array; missing elements read 0.
    void bytesBelow(const char *key, uint8_t *field, int count);
    // As many bytes as the array holds, at most `width`.
    void bytes(const char *key, uint8_t *field, int width);
    // An array of up to `groups` arrays of up to `width` bytes each.
    void byteGroups(const char *key, uint8_t *field, int groups, int width);

    // The member `key` when it is an array (empty when absent or null);
    // anything else fails the writer.
    const Json::Value &arrayMember(const char *key);
    // The member `key` when it is an object (null when absent or null).
    const Json::Value &objectMember(const char *key);

    // Adopts the failure of a writer used for a nested object.
    void take(const AlarmRecordWriter &nested);

private:
    bool readInteger(const Json::Value &value, int64_t *out);
    void writeText(const Json::Value &value, char *field, std::size_t width);

    const Json::Value &m_element;
    bool m_ok = true;
};
