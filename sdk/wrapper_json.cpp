/*
 * Reads and writes JSON through jsoncpp and turns its exceptions into return values. The typed
 * readers get their value from member, which answers a missing key or a non-object with a shared
 * null value, and check its type before converting it.
 */
#include "sdk/wrapper_json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace wrapperjson {

bool parse(const char *text, Json::Value *out)
{
    // Checked first because building a std::string from a null pointer is undefined.
    if (!text)
        return false;
    return parse(std::string(text), out);
}

bool parse(const std::string &text, Json::Value *out)
{
    Json::CharReaderBuilder builder;
    std::string errors;
    // Parsed into a local value, so out keeps its old content on failure.
    Json::Value value;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
            return false;
    } catch (...) {
        return false;
    }
    *out = value;
    return true;
}

const Json::Value &member(const Json::Value &object, const char *key)
{
    // Static because a reference to it is returned. A found member is a reference into object and
    // must not outlive it.
    static const Json::Value null;
    if (!object.isObject())
        return null;
    const Json::Value *found = object.find(key, key + std::strlen(key));
    return found ? *found : null;
}

std::string stringMember(const Json::Value &object, const char *key)
{
    const Json::Value &value = member(object, key);
    return value.isString() ? value.asString() : std::string();
}

bool boolMember(const Json::Value &object, const char *key)
{
    const Json::Value &value = member(object, key);
    // Only a JSON boolean counts; the number 1 reads as false.
    return value.isBool() && value.asBool();
}

bool hasIntMember(const Json::Value &object, const char *key)
{
    const Json::Value &value = member(object, key);
    // jsoncpp also accepts whole-valued reals here: 3.0 passes, 3.5 does not.
    return value.isInt64() || value.isUInt64();
}

bool readIntMember(const Json::Value &object, const char *key, int *out)
{
    const Json::Value &value = member(object, key);
    if (!value.isInt())
        return false;
    *out = value.asInt();
    return true;
}

int64_t intMember(const Json::Value &object, const char *key, int64_t fallback)
{
    const Json::Value &value = member(object, key);
    if (value.isInt64())
        return value.asInt64();
    if (value.isUInt64())
        return static_cast<int64_t>(value.asUInt64());
    return fallback;
}

int32_t numberOrTextMember(const Json::Value &object, const char *key)
{
    const Json::Value &value = member(object, key);
    // strtol stops at the first non-digit: "12abc" gives 12 and "abc" gives 0.
    if (value.isString())
        return int32_t(std::strtol(value.asCString(), nullptr, 10));
    return int32_t(intMember(object, key));
}

std::string write(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    try {
        return Json::writeString(builder, value);
    } catch (...) {
        // An empty string marks failure, since written JSON always has some text.
        return std::string();
    }
}

} // namespace wrapperjson
