/*
 * Builds the scene configuration a client can read, checks and merges the Sets it sends, and
 * carries accepted changes over to the live counters. Small descriptor objects saying type, bounds
 * or choices make up the Range, and the same descriptors later validate the values of a Set, so
 * what is advertised and what is accepted cannot drift apart. A Set is merged into a copy of the
 * held configuration, checked entry by entry and stored only if the whole of it passes; then the
 * old and new configurations are compared to move channels between groups. The channel and group
 * maps must be filled before the configuration is built from them.
 */
#include "occupancy.h"

#include "occupancyjson.h"

#include <QSet>
#include <QTime>

#include <algorithm>

namespace OccupancySceneConfig {

// Qt's HH, mm and ss need two digits each, so "07:30:00" parses while "7:30:00" and "24:00:00"
// give an invalid time.
const char kTimeFormat[] = "HH:mm:ss";

// Ids count from 0 but keys from 1: channel 0 is "CH1". followConfig turns the key back into an id
// by skipping two characters and subtracting one, so the prefix length and the offset must change
// together with it.
QString channelKey(int id)
{
    return QStringLiteral("CH%1").arg(id + 1);
}

// Group 0 is "Group1" and group 7 is "Group8". The value of "channel_group" holds the zero-based
// id instead, so a channel with the value 0 belongs to the entry "Group1".
QString groupKey(int id)
{
    return QStringLiteral("Group%1").arg(id + 1);
}

// A descriptor with a type alone. For "string" this means that valueFits takes any string, as
// there are no items to compare with.
QJsonObject typed(const char *type)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}};
}

// Both ends belong to the range.
QJsonObject wholeRange(int low, int high)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("int")},
                       {QStringLiteral("min"), low},
                       {QStringLiteral("max"), high}};
}

QJsonObject choices(const QStringList &items)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                       {QStringLiteral("items"), QJsonArray::fromStringList(items)}};
}

// The choices sit one level deeper than in a plain string descriptor: the outer "items" describes
// an element, and that element's own "items" lists the allowed names. valueFits unpacks both
// levels.
QJsonObject outputList(const QStringList &outputs)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("array")}, {QStringLiteral("items"), choices(outputs)}};
}

// The values are strings, not numbers, so a Set that sends the number 10 does not match "10" and
// is refused.
const QStringList &buzzerChoices()
{
    static const QStringList choices{QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20"),
                                     QStringLiteral("40"), QStringLiteral("60")};
    return choices;
}

const QStringList &latchChoices()
{
    static const QStringList choices{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("40"),
                                     QStringLiteral("60")};
    return choices;
}

// Interprets the descriptors built above; a type it does not know fits nothing, so a new
// descriptor type needs a branch here before a Set can use it.
bool valueFits(const QJsonObject &descriptor, const QJsonValue &value)
{
    const QString type = descriptor.value(QLatin1String("type")).toString();
    if (type == QLatin1String("bool"))
        return value.isBool();
    if (type == QLatin1String("int")) {
        qint64 number = 0;
        return OccupancyJson::whole(value, descriptor.value(QLatin1String("min")).toInt(),
                                    descriptor.value(QLatin1String("max")).toInt(), number);
    }
    if (type == QLatin1String("string")) {
        const QJsonArray items = descriptor.value(QLatin1String("items")).toArray();
        // An empty or absent list of items leaves the string free, which is how the start and end
        // times get through here; checkEntry parses them afterwards.
        return value.isString() && (items.isEmpty() || items.contains(value));
    }
    if (type == QLatin1String("array")) {
        const QJsonArray offered =
            descriptor.value(QLatin1String("items")).toObject().value(QLatin1String("items")).toArray();
        // Repeated names are refused: with "Local->1" offered, ["Local->1", "Local->1"] fails on
        // its second item. An empty list fits, and it is the only list that does when no output is
        // offered.
        QSet<QString> seen;
        if (!value.isArray())
            return false;
        for (const QJsonValue &item : value.toArray()) {
            if (!item.isString() || !offered.contains(item) || seen.contains(item.toString()))
                return false;
            seen.insert(item.toString());
        }
        return true;
    }
    return false;
}

} // namespace OccupancySceneConfig

// Fills both the Range and the starting values from the channel and group maps. Every device
// channel gets an entry, counted or not, while only groups that exist get one.
void OccupancyEngine::buildConfig(const QJsonObject &config, int deviceChannels, int alarmOutputs)
{
    QStringList outputs;
    // A configured list replaces the generated names even when it is empty, which leaves the
    // device with no outputs to choose. Without the key, two alarm outputs give "Local->1" and
    // "Local->2".
    if (config.contains(QLatin1String("alarm_outputs"))) {
        for (const QJsonValue &output : config.value(QLatin1String("alarm_outputs")).toArray())
            outputs.append(output.toString());
    } else {
        for (int output = 1; output <= alarmOutputs; ++output)
            outputs.append(QStringLiteral("Local->%1").arg(output));
    }
    // The field names here must match those in the starting values below, because checkEntry looks
    // up every field of the merged entry, held ones included, and refuses one that has no
    // descriptor.
    const QJsonObject channelFields{
        {QStringLiteral("channel_switch"), OccupancySceneConfig::typed("bool")},
        {QStringLiteral("chn_set_enable"), OccupancySceneConfig::typed("bool")},
        {QStringLiteral("channel_group"), OccupancySceneConfig::wholeRange(-1, kMaxGroups - 1)},
        {QStringLiteral("channel_capacity"), OccupancySceneConfig::wholeRange(1, 65535)},
        {QStringLiteral("chn_buzzer"), OccupancySceneConfig::choices(OccupancySceneConfig::buzzerChoices())},
        {QStringLiteral("chn_latch_time"), OccupancySceneConfig::choices(OccupancySceneConfig::latchChoices())},
        {QStringLiteral("chn_alarm_out"), OccupancySceneConfig::outputList(outputs)}};
    const QJsonObject groupFields{
        {QStringLiteral("group_switch"), OccupancySceneConfig::typed("bool")},
        {QStringLiteral("group_capacity"), OccupancySceneConfig::wholeRange(1, 65535)},
        {QStringLiteral("start_time"), OccupancySceneConfig::typed("string")},
        {QStringLiteral("end_time"), OccupancySceneConfig::typed("string")},
        {QStringLiteral("alarm_type"),
         OccupancySceneConfig::choices({QStringLiteral("Person"), QStringLiteral("Vehicle")})},
        {QStringLiteral("grp_buzzer"), OccupancySceneConfig::choices(OccupancySceneConfig::buzzerChoices())},
        {QStringLiteral("grp_latch_time"), OccupancySceneConfig::choices(OccupancySceneConfig::latchChoices())},
        {QStringLiteral("grp_alarm_out"), OccupancySceneConfig::outputList(outputs)}};

    QJsonObject channelRange;
    QJsonObject channelValues;
    for (int channel = 0; channel < deviceChannels; ++channel) {
        channelRange.insert(OccupancySceneConfig::channelKey(channel),
                            QJsonObject{{QStringLiteral("items"), channelFields}});
        // The entry has room for one group only, so a channel set up in groups 2 and 5 shows 2,
        // the first in the map's key order. Its membership of the other group lives on in that
        // group's channel list.
        int firstGroup = -1;
        for (const Group &group : qAsConst(m_groups)) {
            if (firstGroup < 0 && group.channels.contains(channel))
                firstGroup = group.id;
        }
        // constFind looks without inserting; operator[] on the map would create a counter for each
        // channel that is not counted.
        const auto counted = m_channels.constFind(channel);
        channelValues.insert(
            OccupancySceneConfig::channelKey(channel),
            // A channel of a group counts for its group, not on its own.
            QJsonObject{{QStringLiteral("channel_switch"),
                         counted != m_channels.constEnd() && firstGroup < 0 && counted->counting},
                        {QStringLiteral("chn_set_enable"), true},
                        {QStringLiteral("channel_group"), firstGroup},
                        {QStringLiteral("channel_capacity"),
                         counted != m_channels.constEnd() ? counted->capacity : 100},
                        {QStringLiteral("chn_buzzer"), QStringLiteral("0")},
                        {QStringLiteral("chn_latch_time"), QStringLiteral("10")},
                        {QStringLiteral("chn_alarm_out"), QJsonArray()}});
    }
    QJsonObject groupRange;
    QJsonObject groupValues;
    for (const Group &group : qAsConst(m_groups)) {
        groupRange.insert(OccupancySceneConfig::groupKey(group.id),
                          QJsonObject{{QStringLiteral("items"), groupFields}});
        groupValues.insert(OccupancySceneConfig::groupKey(group.id),
                           QJsonObject{{QStringLiteral("group_switch"), true},
                                       {QStringLiteral("group_capacity"), group.capacity},
                                       {QStringLiteral("start_time"), QStringLiteral("00:00:00")},
                                       {QStringLiteral("end_time"), QStringLiteral("23:59:59")},
                                       {QStringLiteral("alarm_type"), OccupancyJson::objectName(group.objType)},
                                       {QStringLiteral("grp_buzzer"), QStringLiteral("0")},
                                       {QStringLiteral("grp_latch_time"), QStringLiteral("10")},
                                       {QStringLiteral("grp_alarm_out"), QJsonArray()}});
    }
    // The nesting is half, "items", entry key, "items", field, for example channel_info, items,
    // CH1, items, channel_capacity. checkedConfigSet walks the same path to find an entry's
    // descriptors.
    m_range = QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{QStringLiteral("items"), channelRange}}},
                          {QStringLiteral("group_info"), QJsonObject{{QStringLiteral("items"), groupRange}}}};
    // A missing "advertising" object reads as an empty one, so the fallbacks apply: both switches
    // off and 5 seconds.
    const QJsonObject advertising = config.value(QLatin1String("advertising")).toObject();
    m_config = QJsonObject{{QStringLiteral("adSwitch"), advertising.value(QLatin1String("on")).toBool(false)},
                           {QStringLiteral("ad_displayMode"),
                            advertising.value(QLatin1String("stretch")).toBool(false)},
                           {QStringLiteral("ad_seqTime"), advertising.value(QLatin1String("seconds")).toInt(5)},
                           {QStringLiteral("channel_info"), channelValues},
                           {QStringLiteral("group_info"), groupValues}};
}

// Expects the merged entry, not just the fields sent, because the rules below the loop tie fields
// to each other. The channel and time rules apply by the fields present, so one function serves
// both halves.
bool OccupancyEngine::checkEntry(const QJsonObject &range, const QJsonObject &entry, QString &error) const
{
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        const QJsonValue descriptor = range.value(it.key());
        if (!descriptor.isObject()) {
            error = QStringLiteral("unknown field %1").arg(it.key());
            return false;
        }
        if (!OccupancySceneConfig::valueFits(descriptor.toObject(), it.value())) {
            error = QStringLiteral("%1 is out of its range").arg(it.key());
            return false;
        }
    }
    // The Range admits -1 to 7 whatever groups there are, so a number within it must still name an
    // existing group; -1 stands for none.
    if (entry.contains(QLatin1String("channel_group"))) {
        const int group = entry.value(QLatin1String("channel_group")).toInt();
        if (group != -1 && !m_groups.contains(group)) {
            error = QStringLiteral("channel_group names no group");
            return false;
        }
    }
    // Judged on merged values: for a channel held in group 0, sending only "channel_switch" true
    // is refused, while sending it along with "channel_group" -1 passes.
    if (entry.value(QLatin1String("channel_switch")).toBool(false)
        && entry.value(QLatin1String("channel_group")).toInt(-1) != -1) {
        error = QStringLiteral("channel_switch is on only on a channel of no group");
        return false;
    }
    if (entry.contains(QLatin1String("start_time"))) {
        const QTime start = QTime::fromString(entry.value(QLatin1String("start_time")).toString(),
                                              QLatin1String(OccupancySceneConfig::kTimeFormat));
        const QTime end = QTime::fromString(entry.value(QLatin1String("end_time")).toString(),
                                            QLatin1String(OccupancySceneConfig::kTimeFormat));
        // Equal times pass, but a span over midnight does not: 22:00:00 to 06:00:00 is refused
        // since the end is earlier in the day.
        if (!start.isValid() || !end.isValid() || end < start) {
            error = QStringLiteral("start_time and end_time are HH:mm:ss, the end not before the start");
            return false;
        }
    }
    return true;
}

// Wraps the check with the counts and the follow-up. The old configuration has to be kept before
// the check, which replaces m_config on success, since followConfig needs both to see what
// changed.
QJsonObject OccupancyEngine::configSetReply(const QJsonObject &data)
{
    const QJsonObject before = m_config;
    const QJsonObject reply = checkedConfigSet(data);
    if (reply.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        ++m_configRefused;
        return reply;
    }
    ++m_configSets;
    // Keeps the Set as it was sent, possibly with a few fields only, not the merged result.
    m_lastConfigSet = data;
    followConfig(before);
    return reply;
}

// Answers with a failure at the first problem found and leaves m_config untouched in that case.
// Absent members keep their held values, so an empty object succeeds and changes nothing.
QJsonObject OccupancyEngine::checkedConfigSet(const QJsonObject &data)
{
    static const char *const halves[] = {"channel_info", "group_info"};
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const QString key = it.key();
        if (key != QLatin1String("adSwitch") && key != QLatin1String("ad_displayMode")
            && key != QLatin1String("ad_seqTime") && key != QLatin1String(halves[0]) && key != QLatin1String(halves[1]))
            return OccupancyJson::failed(QStringLiteral("unknown member %1").arg(key));
    }
    qint64 seconds = 0;
    if ((data.contains(QLatin1String("adSwitch")) && !data.value(QLatin1String("adSwitch")).isBool())
        || (data.contains(QLatin1String("ad_displayMode")) && !data.value(QLatin1String("ad_displayMode")).isBool())
        || !OccupancyJson::wholeOr(data, "ad_seqTime", 5, 1, 65535, seconds))
        return OccupancyJson::failed(QStringLiteral("adSwitch and ad_displayMode are bools, ad_seqTime 1..65535"));
    // All merging happens on this copy. If CH1 is fine and CH2 is refused, returning early drops
    // the change to CH1 too.
    QJsonObject held = m_config;
    for (const char *half : halves) {
        const QJsonValue sent = data.value(QLatin1String(half));
        if (sent.isUndefined())
            continue;
        if (!sent.isObject())
            return OccupancyJson::failed(QStringLiteral("%1 is an object").arg(QLatin1String(half)));
        const QJsonObject ranges =
            m_range.value(QLatin1String(half)).toObject().value(QLatin1String("items")).toObject();
        QJsonObject entries = held.value(QLatin1String(half)).toObject();
        const QJsonObject sentEntries = sent.toObject();
        for (auto it = sentEntries.constBegin(); it != sentEntries.constEnd(); ++it) {
            // Entries can be changed but not added: a key must already be in the Range, so a Set
            // cannot create a channel or a group.
            if (!ranges.contains(it.key()) || !it.value().isObject())
                return OccupancyJson::failed(QStringLiteral("unknown entry %1").arg(it.key()));
            // Starts from the held entry and lays the sent fields over it, so sending only
            // "channel_capacity" keeps the group and the switch. A misspelt field is merged too,
            // and checkEntry then refuses it for lack of a descriptor.
            QJsonObject entry = entries.value(it.key()).toObject();
            const QJsonObject fields = it.value().toObject();
            for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
                entry.insert(field.key(), field.value());
            QString error;
            if (!checkEntry(ranges.value(it.key()).toObject().value(QLatin1String("items")).toObject(), entry, error))
                return OccupancyJson::failed(QStringLiteral("%1: %2").arg(it.key(), error));
            entries.insert(it.key(), entry);
        }
        held.insert(QLatin1String(half), entries);
    }
    for (const char *key : {"adSwitch", "ad_displayMode", "ad_seqTime"}) {
        if (data.contains(QLatin1String(key)))
            held.insert(QLatin1String(key), data.value(QLatin1String(key)));
    }
    m_config = held;
    return OccupancyJson::success(QJsonObject());
}

// Runs after m_config has been replaced; before is the configuration it replaced.
void OccupancyEngine::followConfig(const QJsonObject &before)
{
    // Only what a Set changed moves the counters: a configuration written
    // back as it was read keeps a channel that the device's set-up put into
    // several groups in all of them.
    const QJsonObject channels = m_config.value(QLatin1String("channel_info")).toObject();
    const QJsonObject channelsBefore = before.value(QLatin1String("channel_info")).toObject();
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        bool numbered = false;
        // "CH12" gives 12 and so id 11. A key without a number after its second character is
        // passed over.
        const int id = it.key().midRef(2).toInt(&numbered) - 1;
        if (!numbered || id < 0)
            continue;
        const QJsonObject entry = it.value().toObject();
        const QJsonObject previous = channelsBefore.value(it.key()).toObject();
        const int group = entry.value(QLatin1String("channel_group")).toInt(-1);
        const bool on = entry.value(QLatin1String("channel_switch")).toBool(false);
        const bool groupMoved = group != previous.value(QLatin1String("channel_group")).toInt(-1);
        const bool switched = on != previous.value(QLatin1String("channel_switch")).toBool(false);
        if (groupMoved) {
            // Removal goes through every group, not just the one shown before: a channel in groups
            // 0 and 2 that is moved to 1 leaves both. Its per-channel detail goes with it, while
            // the groups' own totals are not changed here.
            for (Group &held : m_groups) {
                held.channels.removeAll(id);
                held.detail.remove(id);
            }
            if (m_groups.contains(group)) {
                QList<int> &members = m_groups[group].channels;
                // Inserts at the sorted place: id 5 into 1, 4, 6 goes to index 2. The binary
                // search relies on the list being in ascending order already.
                members.insert(int(std::lower_bound(members.begin(), members.end(), id) - members.begin()), id);
            }
        }
        if (!groupMoved && !switched)
            continue;
        const bool counting = on || group != -1;
        // An existing counter is only switched on or off, so its totals and hours survive a pause.
        // A new one is made just when the channel is to count, taking its object type from its
        // group, or people when it has none.
        if (m_channels.contains(id)) {
            m_channels[id].counting = counting;
        } else if (counting) {
            Counter channel;
            channel.id = id;
            channel.objType = m_groups.contains(group) ? m_groups.value(group).objType : 1;
            channel.capacity = entry.value(QLatin1String("channel_capacity")).toInt(channel.capacity);
            m_channels.insert(id, channel);
        }
    }
    const QJsonObject groups = m_config.value(QLatin1String("group_info")).toObject();
    for (Group &group : m_groups)
        group.counting = groups.value(OccupancySceneConfig::groupKey(group.id))
                             .toObject()
                             .value(QLatin1String("group_switch"))
                             .toBool(group.counting);
    // Comes last so that counters just inserted are covered too; it runs after each accepted Set,
    // whether or not a channel moved.
    applyCapacities();
}

QJsonObject OccupancyEngine::configState() const
{
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("range"), m_range},
                       {QStringLiteral("config"), m_config},
                       {QStringLiteral("sets"), m_configSets},
                       {QStringLiteral("refused"), m_configRefused},
                       {QStringLiteral("last_set"), m_lastConfigSet}};
}

// Copies capacities from the configuration to the counters. A counter with no entry or no capacity
// there keeps the one it has, as its current value is the fallback.
void OccupancyEngine::applyCapacities()
{
    const QJsonObject channels = m_config.value(QLatin1String("channel_info")).toObject();
    for (Counter &channel : m_channels)
        channel.capacity = channels.value(OccupancySceneConfig::channelKey(channel.id))
                               .toObject()
                               .value(QLatin1String("channel_capacity"))
                               .toInt(channel.capacity);
    const QJsonObject groups = m_config.value(QLatin1String("group_info")).toObject();
    for (Group &group : m_groups)
        group.capacity = groups.value(OccupancySceneConfig::groupKey(group.id))
                             .toObject()
                             .value(QLatin1String("group_capacity"))
                             .toInt(group.capacity);
}
