#pragma once

// jsoncpp readers of the parameter pages that cannot throw. Set texts come
// from the remote configuration pages and device replies; a member of the
// wrong kind reads as 0, an empty text or an empty array, never as an
// exception. Replies are written compact, one line ending in a line feed.

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace paramjson {

// The low 32 bits of a number's whole part. Values that are not finite or
// lie outside the 64-bit range read as 0 instead of reaching an undefined
// conversion (devices send flag words signed, -1 for every bit).
uint32_t lowWordOfNumber(double number);

// The same for a JSON value: integers keep their low 32 bits exactly, reals
// follow lowWordOfNumber, booleans read 0 or 1, anything else 0.
uint32_t lowWord(const Json::Value &value);

// A member cut to an integer field's width (the low bits, as the device's
// records take them); absent or of another kind it reads 0.
template <typename Field>
Field field(const Json::Value &object, const char *key);

// A member, or null when the object is not an object or has no such member.
const Json::Value &member(const Json::Value &object, const char *key);
// An array element, or null when the value is not an array or is too short.
const Json::Value &element(const Json::Value &array, std::size_t index);
// Elements of an array; 0 for anything else.
std::size_t arraySize(const Json::Value &value);
// A string member, or an empty text.
std::string text(const Json::Value &object, const char *key);

// Zeroes a fixed-width text field and copies at most its width of the text.
void copyText(char *field, std::size_t width, const std::string &text);
// The text of a fixed-width field, ending at its first NUL or at its width.
std::string fieldText(const char *field, std::size_t width);

// Parses a whole text (comments allowed); false when it does not parse.
bool parse(const std::string &text, Json::Value *out);

// The reply writer: compact, one line, ending in a line feed.
std::string write(const Json::Value &value);

// A time of day as the pages show it: {"Hour", "Minute", "Second"}.
Json::Value timeOfDay(uint8_t hour, uint8_t minute, uint8_t second);

template <typename Field>
Field field(const Json::Value &object, const char *key)
{
    return static_cast<Field>(lowWord(member(object, key)));
}

} // namespace paramjson
