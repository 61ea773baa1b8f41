#include "services/dev_info_s.h"

#include "sdk/wrapper_json.h"

#include <limits>

namespace {

QString foundDeviceText(const Json::Value &object, const char *key)
{
    return QString::fromStdString(wrapperjson::stringMember(object, key));
}

// An integral number within [low, high]; anything else is 0.
qint64 foundDeviceNumber(const Json::Value &object, const char *key, qint64 low, qint64 high)
{
    const Json::Value &value = wrapperjson::member(object, key);
    if (!value.isInt64())
        return 0;
    const qint64 number = value.asInt64();
    return number >= low && number <= high ? number : 0;
}

// The whole 64-bit word: a double would lose the digits above 2^53.
quint64 foundDeviceTypeWord(const Json::Value &object)
{
    const Json::Value &value = wrapperjson::member(object, "device type ull");
    if (value.isUInt64())
        return value.asUInt64();
    if (!value.isString())
        return 0;
    const std::string digits = value.asString();
    if (digits.empty() || digits.size() > 20)
        return 0;
    quint64 word = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        const quint64 digit = quint64(c - '0');
        if (word > (std::numeric_limits<quint64>::max() - digit) / 10)
            return 0;
        word = word * 10 + digit;
    }
    return word;
}

} // namespace

bool readSdkSearchResult(const QByteArray &text, DEV_INFO_S *record)
{
    if (record == nullptr)
        return false;
    Json::Value found;
    if (!wrapperjson::parse(text.toStdString(), &found) || !found.isObject() || found.empty())
        return false;
    const qint64 portMax = std::numeric_limits<quint16>::max();
    const qint64 countMax = std::numeric_limits<qint32>::max();
    record->media_port = static_cast<quint16>(foundDeviceNumber(found, "media port", 0, portMax));
    record->web_port = static_cast<quint16>(foundDeviceNumber(found, "web port", 0, portMax));
    record->channel_num = static_cast<qint32>(foundDeviceNumber(found, "channel number", 0, countMax));
    record->analog_channel_num = static_cast<qint32>(foundDeviceNumber(found, "analogy channel number", 0, countMax));
    record->ip = foundDeviceText(found, "ip");
    record->p2p_id = foundDeviceText(found, "p2p id");
    record->dns1 = foundDeviceText(found, "dns1");
    record->dns2 = foundDeviceText(found, "dns2");
    record->mac = foundDeviceText(found, "mac addr");
    record->name = foundDeviceText(found, "device name");
    record->version = foundDeviceText(found, "device version");
    record->gateway = foundDeviceText(found, "gateway");
    record->netmask = foundDeviceText(found, "netmask");
    record->network_mode = foundDeviceText(found, "network mode");
    record->dev_type_ull = foundDeviceTypeWord(found);
    return true;
}
