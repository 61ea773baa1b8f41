#include "params/paramjson.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace paramjson {

uint32_t lowWordOfNumber(double number)
{
    if (!std::isfinite(number) || number <= -9.2e18 || number >= 9.2e18)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(number)) & 0xFFFFFFFFu);
}

uint32_t lowWord(const Json::Value &value)
{
    switch (value.type()) {
    case Json::intValue:
        return static_cast<uint32_t>(static_cast<uint64_t>(value.asLargestInt()) & 0xFFFFFFFFu);
    case Json::uintValue:
        return static_cast<uint32_t>(value.asLargestUInt() & 0xFFFFFFFFu);
    case Json::realValue:
        return lowWordOfNumber(value.asDouble());
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    default:
        return 0;
    }
}

const Json::Value &member(const Json::Value &object, const char *key)
{
    static const Json::Value null;
    if (!object.isObject())
        return null;
    const Json::Value *found = object.find(key, key + std::strlen(key));
    return found ? *found : null;
}

const Json::Value &element(const Json::Value &array, std::size_t index)
{
    static const Json::Value null;
    if (!array.isArray() || index >= array.size())
        return null;
    return array[Json::ArrayIndex(index)];
}

std::size_t arraySize(const Json::Value &value)
{
    return value.isArray() ? value.size() : 0;
}

std::string text(const Json::Value &object, const char *key)
{
    const Json::Value &value = member(object, key);
    return value.isString() ? value.asString() : std::string();
}

void copyText(char *field, std::size_t width, const std::string &text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

std::string fieldText(const char *field, std::size_t width)
{
    const void *end = std::memchr(field, 0, width);
    return std::string(field, end ? static_cast<const char *>(end) - field : width);
}

bool parse(const std::string &text, Json::Value *out)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    std::string errors;
    Json::Value value;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
            return false;
    } catch (...) {
        return false;
    }
    *out = std::move(value);
    return true;
}

std::string write(const Json::Value &value)
{
    Json::FastWriter writer;
    try {
        return writer.write(value);
    } catch (...) {
        return std::string();
    }
}

Json::Value timeOfDay(uint8_t hour, uint8_t minute, uint8_t second)
{
    Json::Value time(Json::objectValue);
    time["Hour"] = int(hour);
    time["Minute"] = int(minute);
    time["Second"] = int(second);
    return time;
}

} // namespace paramjson
