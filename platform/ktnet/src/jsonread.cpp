#include "jsonread.h"

#include <json/json.h>

#include <cmath>
#include <memory>

bool ktParseJsonObject(const std::string &text, Json::Value &out)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value value;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    if (!value.isObject())
        return false;
    out.swap(value);
    return true;
}

bool ktJsonUnsigned(const Json::Value &value, std::uint64_t &out)
{
    if (value.isBool()) {
        out = value.asBool() ? 1 : 0;
        return true;
    }
    if (value.isUInt64()) {
        out = value.asUInt64();
        return true;
    }
    if (value.isInt64()) {
        out = std::uint64_t(value.asInt64());
        return true;
    }
    if (value.isDouble()) {
        const double d = value.asDouble();
        if (std::isfinite(d) && d >= 0 && d < 18446744073709551616.0) {
            out = std::uint64_t(d);
            return true;
        }
    }
    return false;
}

std::int64_t ktJsonInt(const Json::Value &object, const char *key, std::int64_t fallback)
{
    if (!object.isObject())
        return fallback;
    const Json::Value &value = object[key];
    if (value.isInt64())
        return value.asInt64();
    return fallback;
}

std::string ktJsonString(const Json::Value &object, const char *key)
{
    if (!object.isObject())
        return {};
    const Json::Value &value = object[key];
    return value.isString() ? value.asString() : std::string();
}

std::string ktJsonText(const Json::Value &value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}
