#pragma once

// jsoncpp readers that cannot throw: every request text the wrapper receives
// comes from outside, so a member of the wrong type reads as its default.

#include <json/value.h>

#include <cstdint>
#include <string>

namespace wrapperjson {

// Parses a complete JSON text; false when it does not parse.
bool parse(const char *text, Json::Value *out);
bool parse(const std::string &text, Json::Value *out);

std::string stringMember(const Json::Value &object, const char *key);
bool boolMember(const Json::Value &object, const char *key);
int64_t intMember(const Json::Value &object, const char *key, int64_t fallback = 0);
bool hasIntMember(const Json::Value &object, const char *key);
// A number member that may also come as decimal text ("3"); 0 for any
// other kind, as intMember.
int32_t numberOrTextMember(const Json::Value &object, const char *key);
// An integer member that fits an int into out; false, out untouched, for
// any other kind or range.
bool readIntMember(const Json::Value &object, const char *key, int *out);
const Json::Value &member(const Json::Value &object, const char *key);

// The stream writer in its default settings (tabs, members in key order).
std::string write(const Json::Value &value);

} // namespace wrapperjson
