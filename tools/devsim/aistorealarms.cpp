// The alarm settings of the AI functions in the AI face store, as the
// client's AI alarm tab reads and writes them over HTTP: per channel what an
// attribute detection, PVD, PID, LCD, cross counting, CD, QD, LPD or RSD
// alarm triggers (buzzer, latch time, recording, messages, uploads, alarm
// outputs), and the face attendance rule. Each function answers a Range
// (the settings each channel offers, with their options), a Get (the values)
// and a Set (values merged into those held, all or nothing).
#include "aistore.h"
#include "aistorecodes.h"

#include "devsimlogging.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace {

// The functions of the linkage settings and their path prefixes; the face
// attendance rule is served beside them.
const QPair<const char *, const char *> kAlarmFunctions[] = {
    {"AttributeDetect", "/API/AI/Alarm/AttributeDetect/"},
    {"PVD", "/API/AI/Setup/PVD/"},
    {"PID", "/API/AI/Setup/PID/"},
    {"LCD", "/API/AI/Setup/LCD/"},
    {"CrossCount", "/API/AI/Setup/CrossCount/"},
    {"CD", "/API/AI/Setup/CD/"},
    {"QD", "/API/AI/Setup/QD/"},
    {"LPD", "/API/AI/Setup/LPD/"},
    {"RSD", "/API/AI/Setup/RSD/"},
};
// Serves both as the function part of the msgType and as the key of the rule's settings under
// "alarm" in the configuration, so the two change together.
const char kAttendance[] = "FDAttendance";
const char kAttendancePrefix[] = "/API/AI/FDAttendance/";
// The last part of a path must equal one of these exactly, case included; alarmMsgTypeOfPath finds
// no msgType for anything else.
const char *const kOperations[] = {"Range", "Get", "Set"};
// msgTypes of these paths: "AI_alarm" + operation + "_" + function.
const char kAlarmMsgTypePrefix[] = "AI_alarm";
// sizeof counts the terminating zero of the literal, hence the minus one: "AI_alarm" gives 8, the
// index where the operation starts in a msgType.
constexpr int kPrefixLength = int(sizeof kAlarmMsgTypePrefix) - 1;
// The "page_type" a linkage request has to carry. The rule set-up is asked on the same paths, so
// the path alone does not tell the two apart.
const char kPageType[] = "AlarmConfig";

// The three tables below decide how a linkage setting is checked, in the configuration as well as
// in a Set. Values here are strings even where they read as numbers: a latch time is "10", not 10.
const char *const kTextSettings[] = {"alarm_type", "buzzer", "latch_time", "post_recording"};
// Switches have no list of options, so the configuration's "items" may not name them, and a Set
// takes nothing but true or false for them.
const char *const kBoolSettings[] = {"record_enable",      "show_message",     "send_email",       "full_screen",
                                     "ftp_picture_upload", "ftp_video_upload", "picture_to_cloud", "video_to_cloud"};
// Values are arrays of strings such as ["CH1"], with no entry twice. An empty array is accepted
// and means that nothing is chosen.
const char *const kListSettings[] = {"record_channel", "alarm_out"};

// The attendance rule keeps its own tables because its settings are checked by other rules than
// the linkage ones. Its one switch, "enable", is in none of them and is tested by name.
const char *const kAttendanceTexts[] = {"mode", "mode_week", "mode_month_day"};
// Times of day as "HH:mm:ss" strings. They are checked by parsing rather than against options, so
// the configuration's "items" may not list them.
const char *const kAttendanceTimes[] = {"send_email", "on_duty_time", "off_duty_time"};
const char *const kAttendanceLists[] = {"working_days", "channel", "group"};
// These codes, with the full stop, are both the options offered and the values stored. Their order
// counts: loadAlarms takes the first five as the default working days.
const char *const kWeekCodes[] = {"Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat.", "Sun."};

// The array is taken by reference so that its length N is deduced; a table can grow without a
// count kept elsewhere. The comparison is exact and case-sensitive.
template<size_t N>
bool oneOf(const QString &key, const char *const (&keys)[N])
{
    for (const char *known : keys) {
        if (key == QLatin1String(known))
            return true;
    }
    return false;
}

// Face attendance is not among these functions, which is why checkAlarms has to test for it before
// asking here.
bool isLinkageFunction(const QString &name)
{
    for (const auto &function : kAlarmFunctions) {
        if (name == QLatin1String(function.first))
            return true;
    }
    return false;
}

bool isLinkageSetting(const QString &key)
{
    return oneOf(key, kTextSettings) || oneOf(key, kBoolSettings) || oneOf(key, kListSettings);
}

bool isAttendanceSetting(const QString &key)
{
    return key == QLatin1String("enable") || oneOf(key, kAttendanceTexts) || oneOf(key, kAttendanceTimes)
        || oneOf(key, kAttendanceLists);
}

// The settings a function offers when the configuration has no "settings" list. Only
// AttributeDetect has an "alarm_type"; the rest is common to all the linkage functions.
QStringList linkageSettingsOf(const QString &function)
{
    QStringList keys;
    if (function == QLatin1String("AttributeDetect"))
        keys.append(QStringLiteral("alarm_type"));
    for (const char *key : {"buzzer", "latch_time", "post_recording"})
        keys.append(QLatin1String(key));
    for (const char *key : kBoolSettings)
        keys.append(QLatin1String(key));
    for (const char *key : kListSettings)
        keys.append(QLatin1String(key));
    return keys;
}

QJsonArray textArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

// Lenient on purpose of use: a value that is no array gives an empty list, and an entry that is no
// string becomes an empty text. Callers that must refuse such input ask allStrings first.
QStringList stringsOf(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &item : value.toArray())
        texts.append(item.toString());
    return texts;
}

// An empty array passes, so an "items" entry may offer nothing and a list setting may be cleared.
bool allStrings(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return false;
    }
    return true;
}

// Channels count from 1 in these keys: 3 channels give "CH1", "CH2", "CH3". Everything else in the
// alarm settings looks channels up by exactly this text.
QStringList channelKeys(int channels)
{
    QStringList keys;
    for (int channel = 1; channel <= channels; ++channel)
        keys.append(QStringLiteral("CH%1").arg(channel));
    return keys;
}

// A setting's description in a Range: a text with its options, a switch, or
// a list whose entries come from the options.
QJsonObject describe(const QString &key, const QStringList &options, bool list)
{
    // A list nests its options one level deeper than a text does: {"type": "array", "items":
    // {"type": "string", "items": [...]}}. optionsOf relies on this difference, so the two
    // functions have to change together.
    if (list) {
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                           {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                                 {QStringLiteral("items"), textArray(options)}}}};
    }
    if (oneOf(key, kBoolSettings) || key == QLatin1String("enable"))
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("bool")}};
    QJsonObject text{{QStringLiteral("type"), QStringLiteral("string")}};
    // A text without options, such as a time, gets no "items" key at all instead of an empty
    // array.
    if (!options.isEmpty())
        text.insert(QStringLiteral("items"), textArray(options));
    return text;
}

// The options a description offers: "items" of a text, "items"/"items" of a
// list.
QStringList optionsOf(const QJsonObject &description)
{
    // An object under "items" marks a list description, an array a text one. A switch, or an empty
    // description for an unknown key, has neither and gives an empty list.
    const QJsonValue items = description.value(QLatin1String("items"));
    return items.isObject() ? stringsOf(items.toObject().value(QLatin1String("items"))) : stringsOf(items);
}

// A list value: texts, each once, each among the options (when the Range
// offers options).
bool listSound(const QJsonValue &value, const QStringList &options, bool described)
{
    // The type check comes first because toString() below would turn a wrong entry into an empty
    // text and hide it.
    if (!allStrings(value))
        return false;
    QSet<QString> seen;
    // With options "CH1" and "CH2", ["CH2", "CH1"] passes, while ["CH1", "CH1"] and ["CH3"] fail.
    // If the Range does not describe the setting, only the type and the duplicates count.
    for (const QJsonValue &item : value.toArray()) {
        if (seen.contains(item.toString()) || (described && !options.contains(item.toString())))
            return false;
        seen.insert(item.toString());
    }
    return true;
}

// Compares JSON types, not contents. It is the fallback for settings found in none of the tables,
// which can enter the held values only through the configuration.
bool sameKind(const QJsonValue &a, const QJsonValue &b)
{
    return a.type() == b.type();
}

// The failure counterpart of aistore::succeeded. The reason travels inside "data", and callers
// return the reply at once, before they store anything.
QJsonObject failed(const QString &reason)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("fail")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("reason"), reason}}}};
}

// Lays the configured values over a channel's (or the rule's) own: null
// removes a key.
void layOver(QJsonObject &values, const QJsonObject &given)
{
    // Keys are replaced whole, nested objects included, and a key the defaults lack is added. With
    // {"buzzer": null, "latch_time": "20"} the buzzer disappears and the latch time becomes "20".
    // A removed key also can no longer be set, since a Set accepts only keys already held.
    for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
        if (it.value().isNull())
            values.remove(it.key());
        else
            values.insert(it.key(), it.value());
    }
}

// Checks one function's settings before loadAlarms reads them, because that function reports no
// errors. On failure the error names the function, and the first problem found ends the check.
bool checkLinkageConfig(const QString &name, const QJsonObject &config, int channels, QString &error)
{
    const QString where = QStringLiteral("\"ai\": \"alarm\": \"%1\": ").arg(name);
    QSet<int> offered;
    for (const QJsonValue &channel : config.value(QLatin1String("channels")).toArray()) {
        // toInt(0) turns anything that is not a whole number into 0, so the lower bound refuses
        // wrong types too. With 4 channels, [1, 4] passes and [0], [5], ["1"] and [2, 2] do not.
        if (channel.toInt(0) < 1 || channel.toInt(0) > channels || offered.contains(channel.toInt())) {
            error = where + QStringLiteral("\"channels\" count from 1 to the device's channels, each once");
            return false;
        }
        offered.insert(channel.toInt());
    }
    for (const QJsonValue &key : config.value(QLatin1String("settings")).toArray()) {
        if (!isLinkageSetting(key.toString())) {
            error = where + QStringLiteral("\"settings\" names an unknown setting");
            return false;
        }
    }
    const QJsonObject items = config.value(QLatin1String("items")).toObject();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        // Switches are linkage settings as well, so they have to be excluded explicitly: they
        // offer no options to replace.
        if (oneOf(it.key(), kBoolSettings) || !isLinkageSetting(it.key()) || !allStrings(it.value())) {
            error = where + QStringLiteral("\"items\" gives texts for the text and list settings");
            return false;
        }
    }
    // Both objects are keyed by channel and differ only in what they hold, so one loop serves
    // them. An absent one reads as an empty object and passes.
    for (const char *perChannel : {"values", "refused"}) {
        const QJsonObject given = config.value(QLatin1String(perChannel)).toObject();
        for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
            // A refusal needs a reason with text in it, as an empty reason stands for "not
            // refused" in refuseCommand. The key pattern below accepts "CH1" and "CH12" but
            // neither "CH0" nor "CH01". The settings inside a channel's "values" are not looked at
            // here.
            const bool shaped = qstrcmp(perChannel, "values") == 0
                ? it.value().isObject()
                : it.value().isString() && !it.value().toString().isEmpty();
            // A channel the function does not offer is ignored, so that a
            // configuration keeps working on a device given fewer channels.
            if (!QRegularExpression(QStringLiteral("^CH[1-9][0-9]*$")).match(it.key()).hasMatch() || !shaped) {
                error = where + QStringLiteral("\"values\" and \"refused\" name channels (\"CH<n>\"), "
                                               "with an object and a reason");
                return false;
            }
        }
    }
    return true;
}

// The rule belongs to the device and not to a channel, so there are no "channels" and no "refused"
// to check, and "values" holds the settings directly.
bool checkAttendanceConfig(const QJsonObject &config, QString &error)
{
    const QString where = QStringLiteral("\"ai\": \"alarm\": \"FDAttendance\": ");
    for (const QJsonValue &key : config.value(QLatin1String("settings")).toArray()) {
        if (!isAttendanceSetting(key.toString())) {
            error = where + QStringLiteral("\"settings\" names an unknown setting");
            return false;
        }
    }
    const QJsonObject items = config.value(QLatin1String("items")).toObject();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        // Only texts and lists choose from options; "enable" is a switch and the times are free,
        // so "items" for either is an error.
        if (!(oneOf(it.key(), kAttendanceTexts) || oneOf(it.key(), kAttendanceLists)) || !allStrings(it.value())) {
            error = where + QStringLiteral("\"items\" gives texts for \"mode\", \"mode_week\", "
                                           "\"mode_month_day\" and the lists");
            return false;
        }
    }
    // An absent "values" is fine, but an explicit null is not: null counts as defined and is no
    // object.
    if (!config.value(QLatin1String("values")).isUndefined() && !config.value(QLatin1String("values")).isObject()) {
        error = where + QStringLiteral("\"values\" is an object");
        return false;
    }
    return true;
}

} // namespace

// Turns an HTTP path into the msgType that alarmReply later takes apart, so both routes end in the
// same dispatch. "/API/AI/Setup/PVD/Get" gives "AI_alarmGet_PVD".
QString AiStore::alarmMsgTypeOfPath(const QString &path)
{
    // What follows the prefix has to be an operation and nothing more: "/API/AI/Setup/PVD/Get/1"
    // leaves "Get/1" and gives an empty text, so the search goes on with the next prefix.
    auto operationOf = [&path](const QString &prefix) {
        if (!path.startsWith(prefix))
            return QString();
        const QString operation = path.mid(prefix.size());
        return oneOf(operation, kOperations) ? operation : QString();
    };
    // A function that also has a rule set-up matches here first. That does no harm to the set-up,
    // since the msgType has the same form either way and alarmReply decides by the request's data.
    for (const auto &function : kAlarmFunctions) {
        const QString operation = operationOf(QLatin1String(function.second));
        if (!operation.isEmpty())
            return QLatin1String(kAlarmMsgTypePrefix) + operation + QLatin1Char('_') + QLatin1String(function.first);
    }
    // The rule set-up answers on these paths too, also for functions without
    // alarm settings (aistoresetup.cpp).
    for (const QString &function : setupFunctionNames()) {
        const QString operation = operationOf(QStringLiteral("/API/AI/Setup/%1/").arg(function));
        if (!operation.isEmpty())
            return QLatin1String(kAlarmMsgTypePrefix) + operation + QLatin1Char('_') + function;
    }
    const QString operation = operationOf(QLatin1String(kAttendancePrefix));
    if (!operation.isEmpty())
        return QLatin1String(kAlarmMsgTypePrefix) + operation + QLatin1Char('_') + QLatin1String(kAttendance);
    // The weekly AI schedule shares their plain replies (aistoreschedule.cpp).
    const QString scheduleOperation = operationOf(QStringLiteral("/API/Schedules/AI/"));
    // The suffix is spelled out here, so "/API/Schedules/AI/Get" becomes "AI_alarmGet_Schedule"
    // and passes isAlarmMsgType like the others.
    if (!scheduleOperation.isEmpty())
        return QLatin1String(kAlarmMsgTypePrefix) + scheduleOperation + QStringLiteral("_Schedule");
    return QString();
}

// The prefix itself contains an underscore, so the search starts behind it. "AI_alarmGet_PVD" has
// the next one at 11, past 8, and matches; "AI_alarm_PVD" has it at 8, which leaves no operation,
// and does not. Neither the operation nor the function is checked here.
bool AiStore::isAlarmMsgType(const QString &msgType)
{
    return msgType.startsWith(QLatin1String(kAlarmMsgTypePrefix))
        && msgType.indexOf(QLatin1Char('_'), kPrefixLength) > kPrefixLength;
}

// Checks the "alarm" object of an "ai" configuration as a whole. Leaving it out is valid, and
// loadAlarms then works from its defaults alone.
bool AiStore::checkAlarms(const QJsonObject &ai, int channels, QString &error)
{
    const QJsonValue alarm = ai.value(QLatin1String("alarm"));
    if (alarm.isUndefined())
        return true;
    if (!alarm.isObject()) {
        error = QStringLiteral("\"ai\": \"alarm\" is an object of functions");
        return false;
    }
    const QJsonObject functions = alarm.toObject();
    for (auto it = functions.constBegin(); it != functions.constEnd(); ++it) {
        if (!it.value().isObject()) {
            error = QStringLiteral("\"ai\": \"alarm\": each function's settings are an object");
            return false;
        }
        // Attendance has to be picked out first: it is no linkage function, and the next branch
        // would report it as unknown.
        if (it.key() == QLatin1String(kAttendance)) {
            if (!checkAttendanceConfig(it.value().toObject(), error))
                return false;
        } else if (!isLinkageFunction(it.key())) {
            error = QStringLiteral("\"ai\": \"alarm\": unknown function \"%1\"").arg(it.key());
            return false;
        } else if (!checkLinkageConfig(it.key(), it.value().toObject(), channels, error)) {
            return false;
        }
    }
    return true;
}

// Builds what each function offers and holds: defaults first, the configuration over them. It
// relies on checkAlarms for the shapes and refuses nothing itself. A function the configuration
// does not name is still built, as its missing object reads as empty.
void AiStore::loadAlarms(const QJsonObject &ai)
{
    const QJsonObject alarm = ai.value(QLatin1String("alarm")).toObject();
    const int channels = device()->config().channels;
    const QStringList allChannels = channelKeys(channels);

    // The outputs a channel's alarm can drive: the local ones, then each IP
    // camera's as "CH<n>-><output>".
    QStringList outputs;
    // The outputs come from the same "AlarmOut" the face groups use, so m_groupAlarmOut has to be
    // filled before this runs. When it is empty the local outputs are numbered from the device's
    // count: 2 outputs give "Local->1" and "Local->2".
    const QJsonObject alarmOut = m_groupAlarmOut;
    if (alarmOut.isEmpty()) {
        for (int output = 1; output <= device()->config().alarmOutputs; ++output)
            outputs.append(QStringLiteral("Local->%1").arg(output));
    }
    outputs += stringsOf(alarmOut.value(QLatin1String("Local")));
    // "Channel" counts from 0 here while the keys count from 1: {"Channel": 2, "AlarmOutCnt": 2}
    // gives "CH3->1" and "CH3->2". A count of 0 adds nothing.
    for (const QJsonValue &camera : alarmOut.value(QLatin1String("Ipc")).toArray()) {
        const QJsonObject entry = camera.toObject();
        for (int output = 1; output <= entry.value(QLatin1String("AlarmOutCnt")).toInt(); ++output)
            outputs.append(
                QStringLiteral("CH%1->%2").arg(entry.value(QLatin1String("Channel")).toInt() + 1).arg(output));
    }

    for (const auto &named : kAlarmFunctions) {
        const QString name = QLatin1String(named.first);
        const QJsonObject config = alarm.value(name).toObject();
        AlarmFunction function;
        // A "channels" list replaces the default of all channels instead of adding to it, so an
        // empty list leaves the function with no channel at all.
        function.channels = allChannels;
        if (config.contains(QLatin1String("channels"))) {
            function.channels.clear();
            for (const QJsonValue &channel : config.value(QLatin1String("channels")).toArray())
                function.channels.append(QStringLiteral("CH%1").arg(channel.toInt()));
        }
        // Likewise a "settings" list replaces the default set. A setting left out is in neither
        // the Range nor the default values, and a Set of it fails unless "values" adds it.
        const QStringList settings = config.contains(QLatin1String("settings"))
            ? stringsOf(config.value(QLatin1String("settings")))
            : linkageSettingsOf(name);
        QHash<QString, QStringList> options{
            {QStringLiteral("alarm_type"),
             {QStringLiteral("Close"), QStringLiteral("NO Mask"), QStringLiteral("Wear Mask")}},
            {QStringLiteral("buzzer"), {"0", "10", "20", "30", "60", "90", "120"}},
            {QStringLiteral("latch_time"), {"0", "5", "10", "20", "30", "60", "90"}},
            {QStringLiteral("post_recording"), {"30", "60", "120", "300", "600"}},
            {QStringLiteral("record_channel"), allChannels},
            {QStringLiteral("alarm_out"), outputs},
        };
        // A configured list of options takes the place of the whole built-in one: "buzzer": ["0",
        // "5"] offers 0 and 5 and no longer 10 to 120.
        const QJsonObject items = config.value(QLatin1String("items")).toObject();
        for (auto it = items.constBegin(); it != items.constEnd(); ++it)
            options.insert(it.key(), stringsOf(it.value()));

        for (const QString &channel : qAsConst(function.channels)) {
            QJsonObject range;
            QJsonObject values;
            for (const QString &key : settings) {
                // Every channel gets the same Range, but its own values: "record_channel" below
                // starts with the channel itself.
                range.insert(key, describe(key, options.value(key), oneOf(key, kListSettings)));
                // A channel sounds no buzzer, records itself and shows a
                // message; the other switches are off.
                if (key == QLatin1String("alarm_type"))
                    values.insert(key, QStringLiteral("Close"));
                else if (key == QLatin1String("buzzer"))
                    values.insert(key, QStringLiteral("0"));
                else if (key == QLatin1String("latch_time"))
                    values.insert(key, QStringLiteral("10"));
                else if (key == QLatin1String("post_recording"))
                    values.insert(key, QStringLiteral("30"));
                else if (key == QLatin1String("record_channel"))
                    values.insert(key, QJsonArray{channel});
                else if (key == QLatin1String("alarm_out"))
                    values.insert(key, QJsonArray());
                else
                    values.insert(key, key == QLatin1String("record_enable") || key == QLatin1String("show_message"));
            }
            // The configured values come last so that they win over the defaults. They do not
            // touch the Range, so a key can be held without being described, or described without
            // being held; the Set treats these two cases differently.
            layOver(values, config.value(QLatin1String("values")).toObject().value(channel).toObject());
            function.range.insert(channel, range);
            function.values.insert(channel, values);
        }
        function.refused = aistore::refusedAmong(config.value(QLatin1String("refused")).toObject(), function.channels);
        // All functions of the table end up in the map, also those without channels, so alarmReply
        // finds each by name and refuseCommand can look them up.
        m_alarmFunctions.insert(name, function);
    }

    // Face attendance: one rule for the device; group "3" is offered beside
    // the others, as devices do.
    const QJsonObject config = alarm.value(QLatin1String(kAttendance)).toObject();
    // Days of the month are strings, "1" to "31", like the other texts, so that a Set can compare
    // them with the options directly.
    QStringList monthDays;
    for (int day = 1; day <= 31; ++day)
        monthDays.append(QString::number(day));
    QStringList week;
    for (const char *code : kWeekCodes)
        week.append(QLatin1String(code));
    QHash<QString, QStringList> options{
        {QStringLiteral("mode"), {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")}},
        {QStringLiteral("mode_week"), week},
        {QStringLiteral("mode_month_day"), monthDays},
        {QStringLiteral("working_days"), week},
        {QStringLiteral("channel"), allChannels},
        {QStringLiteral("group"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
    };
    // As with the linkage functions, each configured list replaces the built-in options of its
    // setting.
    const QJsonObject items = config.value(QLatin1String("items")).toObject();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        options.insert(it.key(), stringsOf(it.value()));
    QStringList settings{QStringLiteral("enable")};
    for (const char *key : kAttendanceTexts)
        settings.append(QLatin1String(key));
    for (const char *key : kAttendanceTimes)
        settings.append(QLatin1String(key));
    for (const char *key : kAttendanceLists)
        settings.append(QLatin1String(key));
    // The configured list replaces the full set gathered above. checkAttendanceConfig has let only
    // known names through, and each of those has an entry in the defaults below.
    if (config.contains(QLatin1String("settings")))
        settings = stringsOf(config.value(QLatin1String("settings")));
    // A rule that is off, by day, with Monday to Friday as working days, the first channel and
    // group "1". On a device without channels the "channel" list is empty.
    const QJsonObject defaults{
        {QStringLiteral("enable"), false},
        {QStringLiteral("mode"), QStringLiteral("Day")},
        {QStringLiteral("mode_week"), QStringLiteral("Mon.")},
        {QStringLiteral("mode_month_day"), QStringLiteral("1")},
        {QStringLiteral("send_email"), QStringLiteral("18:30:00")},
        {QStringLiteral("on_duty_time"), QStringLiteral("09:00:00")},
        {QStringLiteral("off_duty_time"), QStringLiteral("18:00:00")},
        {QStringLiteral("working_days"), textArray(week.mid(0, 5))},
        {QStringLiteral("channel"), textArray(allChannels.mid(0, 1))},
        {QStringLiteral("group"), QJsonArray{QStringLiteral("1")}},
    };
    for (const QString &key : qAsConst(settings)) {
        m_attendanceRange.insert(key, describe(key, options.value(key), oneOf(key, kAttendanceLists)));
        m_attendanceValues.insert(key, defaults.value(key));
    }
    // There is one rule, so the values are laid over directly, without a channel level in between.
    layOver(m_attendanceValues, config.value(QLatin1String("values")).toObject());
}

// Takes the msgType apart and hands the request on. For "AI_alarmGet_PVD" the split is at 11, the
// operation is the 3 characters from 8, "Get", and the name is "PVD". The msgType should have
// passed isAlarmMsgType, as without the second underscore there is no split.
QJsonObject AiStore::alarmReply(const QString &msgType, const QJsonObject &data)
{
    const int split = msgType.indexOf(QLatin1Char('_'), kPrefixLength);
    const QString operation = msgType.mid(kPrefixLength, split - kPrefixLength);
    const QString name = msgType.mid(split + 1);
    if (name == QLatin1String(kAttendance))
        return attendanceReply(operation, data);
    if (isScheduleMsgType(msgType))
        return scheduleReply(operation, data);
    // This has to come before the lookup: some functions have a rule set-up but no alarm settings,
    // and for the others alarmFunctionReply would refuse the set-up's page type.
    if (isSetupRequest(data))
        return setupReply(operation, name, data);
    const auto function = m_alarmFunctions.find(name);
    if (function == m_alarmFunctions.end())
        return failed(QStringLiteral("unknown function"));
    return alarmFunctionReply(*function, operation, data);
}

// Answers one linkage function for all its channels at once. An operation that is neither Range
// nor Get is handled as a Set, the only branch that changes the function passed in.
QJsonObject AiStore::alarmFunctionReply(AlarmFunction &function, const QString &operation, const QJsonObject &data)
{
    if (data.value(QLatin1String("page_type")).toString() != QLatin1String(kPageType))
        return failed(QStringLiteral("\"page_type\" is not served"));
    const QJsonObject pageType{{QStringLiteral("page_type"), QLatin1String(kPageType)}};
    if (operation == QLatin1String("Range")) {
        // The Range wraps twice: "channel_info" holds "items" by channel, and each channel again
        // holds "items" by setting. The Get below gives the channels and their settings without
        // these layers.
        QJsonObject channels;
        for (const QString &channel : qAsConst(function.channels))
            channels.insert(channel, QJsonObject{{QStringLiteral("items"), function.range.value(channel)}});
        QJsonObject answer = pageType;
        answer.insert(QStringLiteral("channel_info"), QJsonObject{{QStringLiteral("items"), channels}});
        return aistore::succeeded(answer);
    }
    if (operation == QLatin1String("Get")) {
        // A refused channel still names its values, with the reason beside
        // them: the client must leave it alone.
        QJsonObject channels;
        for (const QString &channel : qAsConst(function.channels)) {
            QJsonObject values = function.values.value(channel);
            // The reason goes into the copy made for this reply only. The held values stay as they
            // are, so they show unchanged once the refusal is lifted.
            if (function.refused.contains(channel))
                values.insert(QStringLiteral("reason"), function.refused.value(channel));
            channels.insert(channel, values);
        }
        QJsonObject answer = pageType;
        answer.insert(QStringLiteral("channel_info"), channels);
        return aistore::succeeded(answer);
    }

    // Set: every channel and every value must be sound, or nothing changes.
    const QJsonValue info = data.value(QLatin1String("channel_info"));
    if (!info.isObject())
        return failed(QStringLiteral("no \"channel_info\""));
    // All changes go into this copy, and each failure below returns without storing it. If CH1
    // sends a buzzer of "10" and CH2 one of "15", which is not offered by default, CH1 keeps its
    // old value too.
    QMap<QString, QJsonObject> merged = function.values;
    const QJsonObject channels = info.toObject();
    // Channels not sent keep their values, and an empty "channel_info" succeeds without changing
    // anything.
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        const QString &channel = it.key();
        if (!function.channels.contains(channel))
            return failed(QStringLiteral("an unknown channel"));
        // One refused channel fails the whole request, so a client has to leave such channels out
        // instead of sending back all that the Get gave it.
        if (function.refused.contains(channel))
            return failed(QStringLiteral("a refused channel"));
        if (!it.value().isObject())
            return failed(QStringLiteral("a channel's settings are no object"));
        const QJsonObject sent = it.value().toObject();
        const QJsonObject range = function.range.value(channel);
        // A reference into the copy: what is inserted here is seen by the checks of later keys but
        // not yet by the function.
        QJsonObject &values = merged[channel];
        for (auto value = sent.constBegin(); value != sent.constEnd(); ++value) {
            const QString &key = value.key();
            // "chn_index" may come along with the settings. It is checked to be one of the
            // function's channels and then skipped, because it is no setting and must not end up
            // among the values.
            if (key == QLatin1String("chn_index")) {
                if (!function.channels.contains(value.value().toString()))
                    return failed(QStringLiteral("\"chn_index\" names no channel"));
                continue;
            }
            // A Set changes settings but never adds any, so the set of keys stays the one
            // loadAlarms built.
            if (!values.contains(key))
                return failed(QStringLiteral("a setting the channel does not hold"));
            // False for a setting that only the configured values brought in. There are no options
            // to compare with then, so its type alone decides.
            const bool described = range.contains(key);
            const QStringList options = optionsOf(range.value(key).toObject());
            // The type comparison holds only for keys in none of the three tables; for the others
            // the branches below replace the result with their own check.
            bool sound = sameKind(value.value(), values.value(key));
            if (oneOf(key, kBoolSettings))
                sound = value.value().isBool();
            else if (oneOf(key, kTextSettings))
                sound = value.value().isString() && (!described || options.contains(value.value().toString()));
            else if (oneOf(key, kListSettings))
                sound = listSound(value.value(), options, described);
            if (!sound)
                return failed(QStringLiteral("a value out of shape or not offered"));
            values.insert(key, value.value());
        }
    }
    // Reached only when every channel and value has passed, so this one assignment makes the whole
    // Set take effect.
    function.values = merged;
    return aistore::succeeded();
}

// The same three operations for the one attendance rule. Requests carry no page type and no
// channels, and there is no refusal, so a Get returns the held values as they are.
QJsonObject AiStore::attendanceReply(const QString &operation, const QJsonObject &data)
{
    if (operation == QLatin1String("Range"))
        return aistore::succeeded(QJsonObject{
            {QStringLiteral("fd_atd_info"), QJsonObject{{QStringLiteral("items"), m_attendanceRange}}}});
    if (operation == QLatin1String("Get"))
        return aistore::succeeded(QJsonObject{{QStringLiteral("fd_atd_info"), m_attendanceValues}});

    const QJsonValue info = data.value(QLatin1String("fd_atd_info"));
    if (!info.isObject())
        return failed(QStringLiteral("no \"fd_atd_info\""));
    // A copy again, stored only at the end, so that a wrong value late in the request leaves the
    // earlier ones without effect.
    QJsonObject merged = m_attendanceValues;
    const QJsonObject sent = info.toObject();
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        const QString &key = it.key();
        // As for the linkage settings, only keys already held can be set. A partial request is
        // fine: settings not sent keep their values.
        if (!merged.contains(key))
            return failed(QStringLiteral("a setting the rule does not hold"));
        const bool described = m_attendanceRange.contains(key);
        const QStringList options = optionsOf(m_attendanceRange.value(key).toObject());
        // Starts from the type comparison, which stands for keys outside the tables. A text is
        // accepted freely when no options are offered, a time has to parse, so "18:30:00" passes
        // and "24:00:00" does not, and a list follows listSound.
        bool sound = sameKind(it.value(), merged.value(key));
        if (key == QLatin1String("enable"))
            sound = it.value().isBool();
        else if (oneOf(key, kAttendanceTexts))
            sound = it.value().isString()
                && (!described || options.isEmpty() || options.contains(it.value().toString()));
        else if (oneOf(key, kAttendanceTimes))
            sound = it.value().isString()
                && QTime::fromString(it.value().toString(), QStringLiteral("HH:mm:ss")).isValid();
        else if (oneOf(key, kAttendanceLists))
            sound = listSound(it.value(), options, described);
        if (!sound)
            return failed(QStringLiteral("a value out of shape or not offered"));
        merged.insert(key, it.value());
    }
    m_attendanceValues = merged;
    return aistore::succeeded();
}

// Reports the held state of the linkage functions and the attendance rule. Refused channels are
// listed with their values like any other, and the reasons stand apart under "refused" instead of
// among the settings as in a Get. The Ranges are left out.
QJsonObject AiStore::alarmState() const
{
    QJsonObject functions;
    for (auto it = m_alarmFunctions.constBegin(); it != m_alarmFunctions.constEnd(); ++it) {
        QJsonObject channels;
        for (auto values = it->values.constBegin(); values != it->values.constEnd(); ++values)
            channels.insert(values.key(), values.value());
        QJsonObject refused;
        for (auto reason = it->refused.constBegin(); reason != it->refused.constEnd(); ++reason)
            refused.insert(reason.key(), reason.value());
        functions.insert(it.key(), QJsonObject{{QStringLiteral("channels"), channels},
                                               {QStringLiteral("refused"), refused}});
    }
    return QJsonObject{{QStringLiteral("alarm"), functions}, {QStringLiteral("attendance"), m_attendanceValues}};
}

// Lets a test refuse a channel, or stop refusing it, while the device runs. It reaches the linkage
// functions only, and a channel the function does not offer is an error, so the refusals stay
// within its channels.
QJsonObject AiStore::refuseCommand(const QJsonObject &command)
{
    const QString name = command.value(QLatin1String("function")).toString();
    const QString channel = command.value(QLatin1String("channel")).toString();
    const auto function = m_alarmFunctions.find(name);
    if (function == m_alarmFunctions.end() || !function->channels.contains(channel))
        return aistore::commandError(QStringLiteral("give a \"function\" (AttributeDetect, PVD, PID, LCD, CrossCount, CD, QD, "
                                           "LPD or RSD) and one of its \"channel\"s (\"CH<n>\")"));
    const QString reason = command.value(QLatin1String("reason")).toString();
    // An empty or missing reason lifts the refusal, also when there was none. The channel's values
    // are untouched both ways; a refusal only adds the reason to the Get and blocks the Set.
    if (reason.isEmpty())
        function->refused.remove(channel);
    else
        function->refused.insert(channel, reason);
    // The answer lists all refusals now in force for this function, not just the one changed.
    QJsonObject refused;
    for (auto it = function->refused.constBegin(); it != function->refused.constEnd(); ++it)
        refused.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("refused"), refused}};
}
