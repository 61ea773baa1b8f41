#pragma once

#include <QJsonObject>
#include <QString>

// The floodlight, siren and red-blue light bodies of the live page, as plain
// values: what a Get reply or a pushed alarm tells, and the bodies the page
// sends back over the device's HTTP JSON interface or as parameter 715.
namespace FloodlightRules {

// Keys of the HTTP road's "data" object.
extern const char *const floodlightSwitchKey;
extern const char *const sirenSwitchKey;
extern const char *const redBlueSwitchKey;
extern const char *const floodlightValueKey;
extern const char *const sirenValueKey;

// What a Get reply (request index 123) tells; valid false when the reply does
// not count (transport error, "result" not "success", no or empty "data").
struct LightState
{
    bool valid = false;
    bool floodlightOn = false;
    bool sirenOn = false;
    bool redBlueOn = false;
    // A non-null value: the device lets the user set it from a pop-up.
    bool floodlightAdjustable = false;
    bool sirenAdjustable = false;
    int floodlightValue = 0;
    int floodlightMin = 0;
    int floodlightMax = 0;
    int sirenValue = 0;
    int sirenMin = 0;
    int sirenMax = 0;
};
LightState readGetReply(const QJsonObject &reply, int error);

// The cached reply with "data"."key" set to value and, unless operation is
// empty, "data"."operation_type" set to it; the rest of the reply stays.
QJsonObject withDataValue(const QJsonObject &cached, const QString &key, const QJsonValue &value,
                          const QString &operation);
// The "data" switch of the cached reply (false when absent).
bool dataSwitch(const QJsonObject &cached, const QString &key);

// Parameter road: the 715 reply changed into the set the buttons ask for.
// "OperBtn" is 2 for the floodlight or red-blue light, 1 for the siren (which
// wins), and keeps the reply's value when no button is checked.
QJsonObject parameterSet(QJsonObject reply, bool floodlight, bool siren, bool redBlue);
// The three switches of a 715 reply or a device status message.
struct ParameterSwitches
{
    bool floodlight = false;
    bool siren = false;
    bool redBlue = false;
};
ParameterSwitches parameterSwitches(const QJsonObject &state);

// The number at the end of a device-API channel name ("CH12" → 12), or -1.
int trailingNumber(const QString &name);

// A pushed alarm information of the floodlight, for its first channel entry;
// valid false when it carries none. channelNumber counts from 0.
struct PushedLight
{
    bool valid = false;
    int channelNumber = -1;
    bool floodlightOn = false;
    bool sirenOn = false;
    bool redBlueOn = false;
    int floodlightValue = 0;
    int sirenValue = 0;
};
PushedLight readPushedAlarm(const QJsonObject &info);

} // namespace FloodlightRules
