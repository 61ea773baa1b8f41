/*
 * Turns lamp and siren JSON into plain structs and back, keeping no state between calls. The HTTP
 * road carries its switches as JSON booleans inside "data", the parameter road as the numbers 0
 * and 1 at the top level, so each road has its own readers and writers. The writers change a copy
 * of an earlier reply, so fields unknown here go back as they came. readGetReply and
 * readPushedAlarm return the struct's defaults when the input does not count, so valid has to be
 * tested before the other fields.
 */
#include "preview/ptz/floodlightrules.h"

#include <QJsonArray>

namespace FloodlightRules {

const char *const floodlightSwitchKey = "floodlight_switch";
const char *const sirenSwitchKey = "audioAlarm_switch";
const char *const redBlueSwitchKey = "redBlueLight_switch";
const char *const floodlightValueKey = "floodlight_value";
const char *const sirenValueKey = "audioAlarm_value";

namespace {

bool isSuccess(const QJsonObject &object)
{
    // A missing or non-string result does not equal the word and so counts as failure.
    return object.value(QLatin1String("result")).toString() == QLatin1String("success");
}

void readRange(const QJsonObject &data, const char *key, int *minimum, int *maximum)
{
    // A missing range object, or one without numbers, ends as 0 to 0.
    const QJsonObject range = data.value(QLatin1String(key)).toObject();
    *minimum = range.value(QLatin1String("min")).toInt();
    *maximum = range.value(QLatin1String("max")).toInt();
}

bool isOne(const QJsonObject &state, const char *key)
{
    // toInt gives 0 for a JSON true, so only the number 1 counts as on; the boolean switches of
    // "data" must be read with toBool instead.
    return state.value(QLatin1String(key)).toInt() == 1;
}

} // namespace

LightState readGetReply(const QJsonObject &reply, int error)
{
    LightState state;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (error != 0 || !isSuccess(reply) || data.isEmpty())
        return state;
    state.valid = true;
    const QJsonValue floodlightValue = data.value(QLatin1String(floodlightValueKey));
    const QJsonValue sirenValue = data.value(QLatin1String(sirenValueKey));
    // A missing key is undefined and an explicit null is null; both mean not adjustable. A value
    // of 0 is adjustable, a difference that the toInt below loses, since it gives 0 in all three
    // cases.
    state.floodlightAdjustable = !floodlightValue.isUndefined() && !floodlightValue.isNull();
    state.sirenAdjustable = !sirenValue.isUndefined() && !sirenValue.isNull();
    state.floodlightOn = data.value(QLatin1String(floodlightSwitchKey)).toBool();
    state.sirenOn = data.value(QLatin1String(sirenSwitchKey)).toBool();
    state.redBlueOn = data.value(QLatin1String(redBlueSwitchKey)).toBool();
    state.floodlightValue = floodlightValue.toInt();
    state.sirenValue = sirenValue.toInt();
    readRange(data, "floodlight_value_range", &state.floodlightMin, &state.floodlightMax);
    readRange(data, "audioAlarm_value_range", &state.sirenMin, &state.sirenMax);
    return state;
}

QJsonObject withDataValue(const QJsonObject &cached, const QString &key, const QJsonValue &value,
                          const QString &operation)
{
    QJsonObject body = cached;
    QJsonObject data = body.value(QLatin1String("data")).toObject();
    data.insert(key, value);
    if (!operation.isEmpty())
        data.insert(QStringLiteral("operation_type"), operation);
    // The object taken out of body is a copy, so the change is lost unless it is put back.
    body.insert(QStringLiteral("data"), data);
    return body;
}

bool dataSwitch(const QJsonObject &cached, const QString &key)
{
    return cached.value(QLatin1String("data")).toObject().value(key).toBool();
}

QJsonObject parameterSet(QJsonObject reply, bool floodlight, bool siren, bool redBlue)
{
    reply.insert(QStringLiteral("FloodLightMode"), floodlight ? 1 : 0);
    reply.insert(QStringLiteral("AudioAlarmSwitch"), siren ? 1 : 0);
    if (floodlight || redBlue)
        reply.insert(QStringLiteral("OperBtn"), 2);
    // Comes after the lights so that it overwrites their 2: floodlight and siren together end with
    // "OperBtn" 1.
    if (siren)
        reply.insert(QStringLiteral("OperBtn"), 1);
    reply.insert(QStringLiteral("RedBlueLightSwitch"), redBlue ? 1 : 0);
    return reply;
}

ParameterSwitches parameterSwitches(const QJsonObject &state)
{
    ParameterSwitches switches;
    switches.floodlight = isOne(state, "FloodLightMode");
    switches.siren = isOne(state, "AudioAlarmSwitch");
    switches.redBlue = isOne(state, "RedBlueLightSwitch");
    return switches;
}

int trailingNumber(const QString &name)
{
    // Walks back over the digits: for "CH12" start goes from 4 to 2 and "12" remains. With at most
    // nine digits the number fits an int.
    int start = name.size();
    while (start > 0 && name.at(start - 1).isDigit())
        --start;
    // Ten digits and more are no channel of any device.
    if (start == name.size() || name.size() - start > 9)
        return -1;
    return name.mid(start).toInt();
}

PushedLight readPushedAlarm(const QJsonObject &info)
{
    PushedLight pushed;
    if (!isSuccess(info))
        return pushed;
    const QJsonArray alarms = info.value(QLatin1String("data")).toObject().value(QLatin1String("alarm_list")).toArray();
    if (alarms.isEmpty())
        return pushed;
    const QJsonArray channels = alarms.first().toObject().value(QLatin1String("channel_alarm")).toArray();
    if (channels.isEmpty())
        return pushed;
    const QJsonObject entry = channels.first().toObject();
    const int number = trailingNumber(entry.value(QLatin1String("channel")).toString());
    const QJsonObject light = entry.value(QLatin1String("Floodlight_AudioAlarm")).toObject();
    // Refuses a name without digits (-1) as well as number 0, which would give channel index -1
    // below; "CH12" becomes 11.
    if (number < 1 || light.isEmpty())
        return pushed;
    pushed.valid = true;
    pushed.channelNumber = number - 1;
    pushed.floodlightOn = light.value(QLatin1String(floodlightSwitchKey)).toBool();
    pushed.sirenOn = light.value(QLatin1String(sirenSwitchKey)).toBool();
    pushed.redBlueOn = light.value(QLatin1String(redBlueSwitchKey)).toBool();
    pushed.floodlightValue = light.value(QLatin1String(floodlightValueKey)).toInt();
    pushed.sirenValue = light.value(QLatin1String(sirenValueKey)).toInt();
    return pushed;
}

} // namespace FloodlightRules
