#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>

// Writes the members of one JSON set element into the fields of a parameter
// page's record (the alarm, analysis, channel, image, platform and FTP pages).
// The text comes from outside: a member of the wrong kind (a text or an object
// where a number is read, a number where an array is read, an array or object
// where a text is read) marks the writer failed instead of throwing, and the
// page then refuses the whole set.
// Arrays are written as far as the text holds them and never past their field.
class AlarmRecordWriter
{
public:
    // How a text field takes its member.
    enum class Texts {
        // A number or a boolean is written as its JSON text; a longer text is
        // cut at the field's width.
        Scalars,
        // Anything but a text fails the writer; a longer text ends on the
        // last whole UTF-8 character that fits, so the device never holds
        // half a character.
        WholeCharacters,
    };

    // How a 32-bit word takes a member of another kind than a number.
    enum class Words {
        // A flag word: a text, array or object reads 0.
        Flags,
        // A text, array or object fails the writer.
        Numbers,
    };

    // `element` must be an object (or null, which writes every plain key as 0).
    explicit AlarmRecordWriter(const Json::Value &element, Texts rule = Texts::Scalars);

    bool ok() const { return m_ok; }

    // An integer cut to the field's width; absent or null reads 0.
    void byte(const char *key, uint8_t *field);
    void integer8(const char *key, int8_t *field);
    void integer16(const char *key, int16_t *field);
    void unsigned16(const char *key, uint16_t *field);
    // Written only when the key is present and not null.
    void optionalByte(const char *key, uint8_t *field);
    void optionalUnsigned16(const char *key, uint16_t *field);

    // A 32-bit field by the low-32-bit rule: the low 32 bits of the number's
    // whole part (booleans 0 or 1); absent or null reads 0.
    void word(const char *key, uint32_t *field, Words kind = Words::Numbers);
    void integer32(const char *key, int32_t *field);
    // Written only when the key is present and not null.
    void optionalWord(const char *key, uint32_t *field);
    // A number narrowed to a float; absent, null or beyond the float range
    // reads 0, another kind fails the writer.
    void real(const char *key, float *field);

    // A fixed-width text field: cleared, then the text as the writer's
    // Texts rule takes it (a full-width text keeps no NUL); absent or null
    // clears the field.
    void text(const char *key, char *field, std::size_t width);
    // Written only when the key is present and not null.
    void optionalText(const char *key, char *field, std::size_t width);
    // `count` texts of `width` bytes from an array; missing elements clear
    // their field, elements beyond `count` are ignored.
    void texts(const char *key, char *field, int count, std::size_t width);

    // `count` flag words from an array; missing elements read 0.
    void words(const char *key, uint32_t *fields, int count);
    // Entries 0 .. n - 1 of an array of n, at most `capacity`; the fields
    // beyond keep their values.
    void heldWords(const char *key, uint32_t *fields, int capacity, Words kind);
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

    // A time of day {"Hour", "Minute", "Second"} (absent or null: zeros):
    // hour and minute, and the seconds when `second` is given.
    void timeOfDay(const char *key, uint8_t *hour, uint8_t *minute, uint8_t *second = nullptr);

    // Adopts the failure of a writer used for a nested object.
    void take(const AlarmRecordWriter &nested);

private:
    bool readInteger(const Json::Value &value, int64_t *out);
    bool readNumber(const Json::Value &value, double *out);
    uint32_t wordOf(const Json::Value &value, Words kind);
    void writeText(const Json::Value &value, char *field, std::size_t width);

    const Json::Value &m_element;
    const Texts m_texts;
    bool m_ok = true;
};
