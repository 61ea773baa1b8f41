#include "params/devicerecordpage.h"

#include "params/paramjson.h"

#include <cstring>

namespace devicerecord {

bool writeText(const Json::Value &object, const char *key, char *field, std::size_t width)
{
    const Json::Value &value = paramjson::member(object, key);
    if (!value.isNull() && !value.isString())
        return false;
    paramjson::copyText(field, width, value.isString() ? value.asString() : std::string());
    return true;
}

bool writeWord(const Json::Value &object, const char *key, uint32_t *field)
{
    const Json::Value &value = paramjson::member(object, key);
    if (!value.isNull() && !value.isNumeric() && !value.isBool())
        return false;
    *field = paramjson::lowWord(value);
    return true;
}

} // namespace devicerecord
