#pragma once

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

// Readers of device JSON that never throw: a member of the wrong type reads
// as absent.
bool ktParseJsonObject(const std::string &text, Json::Value &out);
bool ktJsonUnsigned(const Json::Value &value, std::uint64_t &out);
std::int64_t ktJsonInt(const Json::Value &object, const char *key, std::int64_t fallback);
std::string ktJsonString(const Json::Value &object, const char *key);
// The JSON text of a request, on one line as requests travel.
std::string ktJsonText(const Json::Value &value);
