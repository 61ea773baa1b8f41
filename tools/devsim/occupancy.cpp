/*
 * Keeps people or vehicle counts for channels and for groups of channels, each with running totals
 * and hourly buckets, and answers requests about them. checkConfig() must accept a configuration
 * before load() reads it, because load() converts values without reporting errors. Afterwards
 * servesPath() decides whether a request belongs here and answer() hands it to the matching reply
 * method. cross() is the way new counts come in: it updates the channel and the groups that
 * contain it and returns a report of them. Channels and groups hold separate totals in m_channels
 * and m_groups, so clearing one leaves the other as it was.
 */
#include "occupancy.h"

#include "occupancyjson.h"

#include <QSet>

namespace OccupancyConfigCheck {

const char kPathPrefix[] = "/API/AI/Scenario/CC/";
// checkConfig() refuses any key that is not listed here, so a new top-level setting must be added
// before load() can be given it.
const char *const kTopKeys[] = {"channels", "groups", "pictures", "advertising", "alarm_outputs",
                                "generated_days", "history"};
constexpr int kMaxPositions = 256;
constexpr int kMaxHistoryEntries = 10000;
constexpr int kMaxAlarmOutputs = 64;
constexpr double kMaxPosition = 1000000;

bool knownKey(const QString &key, std::initializer_list<const char *> keys)
{
    for (const char *known : keys) {
        if (key == QLatin1String(known))
            return true;
    }
    return false;
}

// Returns true when something is wrong, the opposite of the "sound" checks around it, and stops at
// the first unknown key. The error is written only in that case, so a message set earlier survives
// a clean object.
bool unknownKeys(const QJsonObject &object, std::initializer_list<const char *> keys, const QString &where,
                 QString &error)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!knownKey(it.key(), keys)) {
            error = QStringLiteral("\"occupancy\": %1 has an unknown key \"%2\"").arg(where, it.key());
            return true;
        }
    }
    return false;
}

// Absent keys are fine, as they have defaults. The value read is thrown away; load() reads the
// numbers again.
bool countsSound(const QJsonObject &object)
{
    qint64 value = 0;
    return OccupancyJson::wholeOr(object, "enter", 0, 0, OccupancyEngine::kMaxSeededCount, value)
        && OccupancyJson::wholeOr(object, "exit", 0, 0, OccupancyEngine::kMaxSeededCount, value)
        && OccupancyJson::wholeOr(object, "capacity", 100, 1, 65535, value);
}

bool objectSound(const QJsonObject &object)
{
    const QJsonValue name = object.value(QLatin1String("object"));
    return name.isUndefined() || OccupancyJson::objectType(name.toString()) != 0;
}

// groupChannels are the members of the group that owns the map, so a position can be given only
// for a channel the group contains.
bool mapSound(const QJsonValue &value, const QSet<int> &groupChannels, QString &error)
{
    const QJsonObject map = value.toObject();
    qint64 number = 0;
    const QJsonValue picture = map.value(QLatin1String("picture"));
    bool pictureSound = picture.isUndefined() || picture == QLatin1String("drawn") || picture == QLatin1String("none");
    // Anything but the two fixed words must be base64 text. Decoding aborts on an illegal
    // character and then yields no bytes, so the test for empty catches both broken and empty
    // data.
    if (!pictureSound && picture.isString()) {
        const QByteArray bytes = QByteArray::fromBase64Encoding(picture.toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors)
                                     .decoded;
        pictureSound = !bytes.isEmpty() && bytes.size() <= OccupancyEngine::kMaxMapBytes;
    }
    const QJsonArray positions = map.value(QLatin1String("positions")).toArray();
    bool positionsSound = positions.size() <= kMaxPositions;
    QSet<int> placed;
    for (const QJsonValue &item : positions) {
        const QJsonObject position = item.toObject();
        // The default of 2000000 lies outside the allowed ±1000000 on purpose: a missing or
        // non-numeric coordinate fails the range test below and is not taken for 0.
        const double x = position.value(QLatin1String("x")).toDouble(2 * kMaxPosition);
        const double y = position.value(QLatin1String("y")).toDouble(2 * kMaxPosition);
        positionsSound = positionsSound
            && OccupancyJson::whole(position.value(QLatin1String("channel")), 0, 255, number)
            && groupChannels.contains(int(number)) && !placed.contains(int(number)) && std::abs(x) <= kMaxPosition
            && std::abs(y) <= kMaxPosition;
        placed.insert(int(number));
    }
    // toObject() and toArray() turn a value of the wrong type into an empty one, which would pass
    // the checks above. Hence the explicit tests that the map is an object and "positions", if
    // given, an array.
    if (!value.isObject() || !OccupancyJson::wholeOr(map, "width", 1000, 0, 65535, number)
        || !OccupancyJson::wholeOr(map, "height", 1000, 0, 65535, number) || !pictureSound || !positionsSound
        || (map.contains(QLatin1String("positions")) && !map.value(QLatin1String("positions")).isArray())) {
        error = QStringLiteral("\"occupancy\": a group's \"map\" has \"width\" and \"height\" 0..65535, \"picture\" "
                               "\"drawn\", \"none\" or the base64 of a file up to %1 bytes, and at most %2 "
                               "\"positions\" {\"channel\" of the group, each once, \"x\", \"y\" within ±%3}")
                    .arg(OccupancyEngine::kMaxMapBytes)
                    .arg(kMaxPositions)
                    .arg(kMaxPosition);
        return false;
    }
    return !unknownKeys(map, {"width", "height", "picture", "positions"}, QStringLiteral("a \"map\""), error);
}

// Names must be unique, since a second picture of the same name is refused, and they may not
// contain path separators. A picture with "data" is a given file; without it the other fields
// describe one to be drawn.
bool picturesSound(const QJsonValue &value, QString &error)
{
    const QJsonArray pictures = value.toArray();
    QSet<QString> names;
    bool sound = (value.isUndefined() || value.isArray()) && pictures.size() <= OccupancyEngine::kMaxPictures;
    for (const QJsonValue &item : pictures) {
        const QJsonObject picture = item.toObject();
        const QString name = picture.value(QLatin1String("name")).toString();
        qint64 number = 0;
        bool data = true;
        if (picture.contains(QLatin1String("data"))) {
            const QByteArray bytes = QByteArray::fromBase64Encoding(
                                         picture.value(QLatin1String("data")).toString().toLatin1(),
                                         QByteArray::AbortOnBase64DecodingErrors)
                                         .decoded;
            data = !bytes.isEmpty() && bytes.size() <= OccupancyEngine::kMaxPictureBytes;
        }
        sound = sound && data && !name.isEmpty() && name.size() <= 128 && !name.contains(QLatin1Char('/'))
            && !name.contains(QLatin1Char('\\')) && !names.contains(name)
            && OccupancyJson::wholeOr(picture, "width", 640, 16, 1920, number)
            && OccupancyJson::wholeOr(picture, "height", 360, 16, 1080, number)
            && (picture.value(QLatin1String("text")).isUndefined() || picture.value(QLatin1String("text")).isString());
        names.insert(name);
        // Looked at only while the list is sound. After a bad name or size, the general message
        // below is the one reported, not a complaint about a key.
        if (sound && unknownKeys(picture, {"name", "text", "width", "height", "data"}, QStringLiteral("a picture"),
                                 error))
            return false;
    }
    if (!sound)
        error = QStringLiteral("\"occupancy\": \"pictures\" holds at most %1 pictures, each with a \"name\" of its own "
                               "(1..128 characters, no \"/\" or \"\\\"), and \"data\" (base64 of a file up to %2 "
                               "bytes) or a drawn one's \"text\", \"width\" 16..1920 and \"height\" 16..1080")
                    .arg(OccupancyEngine::kMaxPictures)
                    .arg(OccupancyEngine::kMaxPictureBytes);
    return sound;
}

bool historySound(const QJsonValue &value, const QSet<int> &channels, const QSet<int> &groups, QString &error)
{
    const QJsonArray entries = value.toArray();
    bool sound = (value.isUndefined() || value.isArray()) && entries.size() <= kMaxHistoryEntries;
    for (const QJsonValue &item : entries) {
        const QJsonObject entry = item.toObject();
        qint64 id = -1;
        qint64 number = 0;
        const bool channel = entry.contains(QLatin1String("channel"));
        const bool group = entry.contains(QLatin1String("group"));
        // Exactly one of "channel" and "group" must be present: with both or with neither the two
        // flags are equal and the entry fails. The id must then be one the configuration declares.
        sound = sound && channel != group
            && OccupancyJson::whole(entry.value(QLatin1String(channel ? "channel" : "group")), 0, 255, id)
            && (channel ? channels.contains(int(id)) : groups.contains(int(id)))
            && OccupancyJson::wholeOr(entry, "day", 0, 0, OccupancyEngine::kHistoryDays, number)
            && entry.value(QLatin1String("hours")).isArray()
            && entry.value(QLatin1String("hours")).toArray().size() <= 24;
        // The number of hours is limited to 24, but the same hour may appear twice in an entry;
        // this check does not refuse that.
        for (const QJsonValue &hourValue : entry.value(QLatin1String("hours")).toArray()) {
            const QJsonObject hour = hourValue.toObject();
            sound = sound && OccupancyJson::whole(hour.value(QLatin1String("hour")), 0, 23, number)
                && OccupancyJson::wholeOr(hour, "enter", 0, 0, OccupancyEngine::kMaxSeededCount, number)
                && OccupancyJson::wholeOr(hour, "exit", 0, 0, OccupancyEngine::kMaxSeededCount, number)
                && OccupancyJson::wholeOr(hour, "stay", 0, 0, OccupancyEngine::kMaxSeededCount, number);
        }
    }
    if (!sound)
        error = QStringLiteral("\"occupancy\": \"history\" holds at most %1 entries, each with a counted \"channel\" "
                               "or a \"group\", \"day\" 0..%2 and \"hours\" (at most 24) of {\"hour\" 0..23, "
                               "\"enter\", \"exit\", \"stay\" 0..%3}")
                    .arg(kMaxHistoryEntries)
                    .arg(OccupancyEngine::kHistoryDays)
                    .arg(OccupancyEngine::kMaxSeededCount);
    return sound;
}

} // namespace OccupancyConfigCheck

// The order of the sections matters: groups may name only channels collected before them, and the
// history needs both sets. The first failing section sets the error and ends the check.
bool OccupancyEngine::checkConfig(const QJsonObject &config, int deviceChannels, QString &error)
{
    namespace check = OccupancyConfigCheck;
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        bool known = false;
        for (const char *key : check::kTopKeys)
            known = known || it.key() == QLatin1String(key);
        if (!known) {
            error = QStringLiteral("\"occupancy\": unknown key \"%1\"").arg(it.key());
            return false;
        }
    }
    QSet<int> channels;
    const QJsonValue channelList = config.value(QLatin1String("channels"));
    // The type has to be tested apart, because toArray() makes an empty list of any other value:
    // "channels": 5 would otherwise pass as no channels at all.
    bool sound = (channelList.isUndefined() || channelList.isArray())
        && channelList.toArray().size() <= kMaxCountedChannels;
    for (const QJsonValue &item : channelList.toArray()) {
        const QJsonObject channel = item.toObject();
        qint64 id = -1;
        // Ids start at 0, so a device with 4 channels accepts 0 to 3. The id joins the set after
        // the test, which is how a second entry with the same id is caught.
        sound = sound && OccupancyJson::whole(channel.value(QLatin1String("channel")), 0, deviceChannels - 1, id)
            && !channels.contains(int(id)) && check::countsSound(channel) && check::objectSound(channel);
        channels.insert(int(id));
        sound = sound && (channel.value(QLatin1String("switch")).isUndefined()
                          || channel.value(QLatin1String("switch")).isBool());
        if (sound && check::unknownKeys(channel, {"channel", "object", "capacity", "enter", "exit", "switch"},
                                 QStringLiteral("a channel"), error))
            return false;
    }
    if (!sound) {
        error = QStringLiteral("\"occupancy\": \"channels\" holds at most %1 counted channels, each a \"channel\" of "
                               "the device (from 0) once, \"object\" \"Person\" or \"Vehicle\", \"capacity\" "
                               "1..65535, \"enter\" and \"exit\" 0..%2, \"switch\" a bool")
                    .arg(kMaxCountedChannels)
                    .arg(kMaxSeededCount);
        return false;
    }
    QSet<int> groups;
    const QJsonValue groupList = config.value(QLatin1String("groups"));
    sound = (groupList.isUndefined() || groupList.isArray()) && groupList.toArray().size() <= kMaxGroups;
    for (const QJsonValue &item : groupList.toArray()) {
        const QJsonObject group = item.toObject();
        qint64 id = -1;
        QSet<int> members;
        const QJsonValue memberList = group.value(QLatin1String("channels"));
        bool membersSound = memberList.isUndefined() || memberList.isArray();
        for (const QJsonValue &member : memberList.toArray()) {
            qint64 channel = -1;
            // A member must be a counted channel and may appear once in its group, but several
            // groups may share it; cross() then counts for each of them.
            membersSound = membersSound && OccupancyJson::whole(member, 0, 255, channel)
                && channels.contains(int(channel)) && !members.contains(int(channel));
            members.insert(int(channel));
        }
        const QJsonValue name = group.value(QLatin1String("name"));
        sound = sound && OccupancyJson::whole(group.value(QLatin1String("id")), 0, kMaxGroups - 1, id)
            && !groups.contains(int(id)) && membersSound && check::countsSound(group) && check::objectSound(group)
            && (name.isUndefined() || (name.isString() && name.toString().size() <= 64));
        groups.insert(int(id));
        // Leaves at the first bad group so that the key and map checks below see only sound groups
        // and cannot put their message in place of the general one.
        if (!sound)
            break;
        if (check::unknownKeys(group, {"id", "name", "channels", "capacity", "object", "enter", "exit", "map"},
                        QStringLiteral("a group"), error))
            return false;
        if (group.contains(QLatin1String("map")) && !check::mapSound(group.value(QLatin1String("map")), members, error))
            return false;
    }
    if (!sound) {
        error = QStringLiteral("\"occupancy\": \"groups\" holds at most %1 groups, each an \"id\" 0..%2 once, a "
                               "\"name\" of at most 64 characters, \"channels\" among the counted ones (each once), "
                               "\"object\", \"capacity\", \"enter\" and \"exit\" as a channel's")
                    .arg(kMaxGroups)
                    .arg(kMaxGroups - 1);
        return false;
    }
    if (!check::picturesSound(config.value(QLatin1String("pictures")), error))
        return false;
    const QJsonValue advertising = config.value(QLatin1String("advertising"));
    qint64 number = 0;
    const QJsonObject ad = advertising.toObject();
    // With "advertising" absent, ad is an empty object and every test passes by default.
    // unknownKeys() comes last since it is the only one here that writes a message of its own.
    if ((!advertising.isUndefined() && !advertising.isObject())
        || !OccupancyJson::wholeOr(ad, "seconds", 5, 1, 65535, number)
        || (ad.contains(QLatin1String("on")) && !ad.value(QLatin1String("on")).isBool())
        || (ad.contains(QLatin1String("stretch")) && !ad.value(QLatin1String("stretch")).isBool())
        || check::unknownKeys(ad, {"on", "stretch", "seconds"}, QStringLiteral("\"advertising\""), error)) {
        // An empty error means one of the range or type tests failed. This relies on the caller
        // passing in an empty string: old text in it would be kept in place of this message.
        if (error.isEmpty())
            error = QStringLiteral("\"occupancy\": \"advertising\" is {\"on\", \"stretch\" (bools), \"seconds\" "
                                   "1..65535}");
        return false;
    }
    const QJsonValue outputs = config.value(QLatin1String("alarm_outputs"));
    sound = (outputs.isUndefined() || outputs.isArray()) && outputs.toArray().size() <= check::kMaxAlarmOutputs;
    for (const QJsonValue &output : outputs.toArray())
        sound = sound && output.isString() && !output.toString().isEmpty() && output.toString().size() <= 32;
    if (!sound) {
        error = QStringLiteral("\"occupancy\": \"alarm_outputs\" holds at most %1 texts of 1..32 characters")
                    .arg(check::kMaxAlarmOutputs);
        return false;
    }
    if (!OccupancyJson::wholeOr(config, "generated_days", 0, 0, kMaxGeneratedDays, number)) {
        error = QStringLiteral("\"occupancy\": \"generated_days\" is 0..%1").arg(kMaxGeneratedDays);
        return false;
    }
    return check::historySound(config.value(QLatin1String("history")), channels, groups, error);
}

// Runs in dependent steps: channels first, then groups, which read their members' counts, then
// pictures and configuration, and the history last, as it needs the counters in place. The
// configuration must have passed checkConfig(), for wrong values would silently become defaults
// here.
void OccupancyEngine::load(const QJsonObject &config, int deviceChannels, int alarmOutputs, const QDateTime &now)
{
    for (const QJsonValue &item : config.value(QLatin1String("channels")).toArray()) {
        const QJsonObject entry = item.toObject();
        Counter channel;
        channel.id = entry.value(QLatin1String("channel")).toInt();
        channel.objType =
            OccupancyJson::objectType(entry.value(QLatin1String("object")).toString(QStringLiteral("Person")));
        channel.capacity = entry.value(QLatin1String("capacity")).toInt(100);
        // Read as double because toInt() returns its default for a number beyond the int range.
        channel.enter = qint64(entry.value(QLatin1String("enter")).toDouble(0));
        channel.exit = qint64(entry.value(QLatin1String("exit")).toDouble(0));
        channel.counting = entry.value(QLatin1String("switch")).toBool(true);
        m_channels.insert(channel.id, channel);
    }
    for (const QJsonValue &item : config.value(QLatin1String("groups")).toArray()) {
        const QJsonObject entry = item.toObject();
        Group group;
        group.id = entry.value(QLatin1String("id")).toInt();
        group.name = entry.value(QLatin1String("name")).toString(QStringLiteral("Group %1").arg(group.id + 1));
        for (const QJsonValue &member : entry.value(QLatin1String("channels")).toArray())
            group.channels.append(member.toInt());
        // A group without "object" takes the type of its first member, so the order of "channels"
        // matters there; a group without members gets type 1.
        const int firstType = group.channels.isEmpty() ? 1 : m_channels.value(group.channels.first()).objType;
        group.objType = entry.contains(QLatin1String("object"))
            ? OccupancyJson::objectType(entry.value(QLatin1String("object")).toString())
            : firstType;
        group.capacity = entry.value(QLatin1String("capacity")).toInt(100);
        qint64 enter = 0;
        qint64 exit = 0;
        for (const int channel : qAsConst(group.channels)) {
            const Counter &member = m_channels[channel];
            group.detail.insert(channel, qMakePair(member.enter, member.exit));
            enter += member.enter;
            exit += member.exit;
        }
        // The group's own totals win over the sum of its members. With members at 30 and 12 the
        // group starts at 42, but "enter": 50 makes it 50 while the detail keeps 30 and 12, so the
        // two need not add up. Either way kMaxCount is the ceiling.
        group.enter = qMin(kMaxCount, qint64(entry.value(QLatin1String("enter")).toDouble(double(enter))));
        group.exit = qMin(kMaxCount, qint64(entry.value(QLatin1String("exit")).toDouble(double(exit))));
        m_groups.insert(group.id, group);
    }
    // A channel of a group counts for it whatever its own switch says.
    for (const Group &group : qAsConst(m_groups)) {
        for (const int channel : group.channels)
            m_channels[channel].counting = true;
    }
    loadPictures(config);
    buildConfig(config, deviceChannels, alarmOutputs);
    generateHistory(config.value(QLatin1String("generated_days")).toInt(0), now);
    // The entries are applied after the generated days and in the order of the array. "day" counts
    // back from today: with now on the 10th, day 3 writes to the 7th and day 0 to the 10th itself.
    // An entry whose counter is not found is passed over.
    for (const QJsonValue &item : config.value(QLatin1String("history")).toArray()) {
        const QJsonObject entry = item.toObject();
        QString error;
        Counter *counter = counterOf(entry, error);
        int set = 0;
        if (counter)
            setHours(*counter, now.date().addDays(-entry.value(QLatin1String("day")).toInt(0)),
                     entry.value(QLatin1String("hours")).toArray(), false, true, now, set, error);
    }
}

// The rest after the prefix must match a name exactly, with the same case and no trailing slash.
// The list mirrors the branches of answer(): a path missing here is not recognised, and one
// missing there gets "unknown path".
bool OccupancyEngine::servesPath(const QString &path)
{
    static const char *const paths[] = {"RealTime/Get", "RealTime/Set", "Statistics/Set", "MapConfig/Get",
                                        "MapConfig/Set", "Config/ImageManage", "Config/Range", "Config/Get",
                                        "Config/Set"};
    if (!path.startsWith(QLatin1String(OccupancyConfigCheck::kPathPrefix)))
        return false;
    const QStringRef rest = path.midRef(int(qstrlen(OccupancyConfigCheck::kPathPrefix)));
    for (const char *known : paths) {
        if (rest == QLatin1String(known))
            return true;
    }
    return false;
}

// Cuts the length of the prefix off without looking at it, so servesPath() has to have accepted
// the path. "/API/AI/Scenario/CC/Config/Get" loses 20 characters and leaves "Config/Get".
QJsonObject OccupancyEngine::answer(const QString &path, const QJsonObject &data, const QDateTime &now)
{
    const QString operation = path.mid(int(qstrlen(OccupancyConfigCheck::kPathPrefix)));
    if (operation == QLatin1String("RealTime/Get"))
        return realTimeReply();
    if (operation == QLatin1String("RealTime/Set"))
        return clearReply(data, now);
    if (operation == QLatin1String("Statistics/Set"))
        return statisticsReply(data, now);
    if (operation == QLatin1String("MapConfig/Get"))
        return mapGetReply(data);
    if (operation == QLatin1String("MapConfig/Set"))
        return mapSetReply(data);
    if (operation == QLatin1String("Config/ImageManage"))
        return imageReply(data);
    if (operation == QLatin1String("Config/Range"))
        return OccupancyJson::success(m_range);
    if (operation == QLatin1String("Config/Get"))
        return OccupancyJson::success(m_config);
    if (operation == QLatin1String("Config/Set"))
        return configSetReply(data);
    return OccupancyJson::failed(QStringLiteral("unknown path"));
}

// Counts go out as double, the number type of JSON, which holds whole numbers exactly up to 2^53.
QJsonObject OccupancyEngine::channelCounters(const Counter &channel) const
{
    return QJsonObject{{QStringLiteral("ChnId"), channel.id},
                       {QStringLiteral("ObjType"), channel.objType},
                       {QStringLiteral("AvailableCnt"), double(channel.available())},
                       {QStringLiteral("EnterCnt"), double(channel.enter)},
                       {QStringLiteral("ExitCnt"), double(channel.exit)},
                       {QStringLiteral("StayCnt"), double(channel.stay())}};
}

QJsonObject OccupancyEngine::groupCounters(const Group &group) const
{
    QJsonArray detail;
    // Walks the channel list and not the detail map, so the configured order is kept and a member
    // without counts still appears, with zeros.
    for (const int channel : group.channels) {
        const QPair<qint64, qint64> counts = group.detail.value(channel);
        detail.append(QJsonObject{{QStringLiteral("ChnId"), channel},
                                  {QStringLiteral("EnterCnt"), double(counts.first)},
                                  {QStringLiteral("ExitCnt"), double(counts.second)}});
    }
    return QJsonObject{{QStringLiteral("GroupId"), group.id},
                       {QStringLiteral("ObjType"), group.objType},
                       {QStringLiteral("AvailableCnt"), double(group.available())},
                       {QStringLiteral("EnterCnt"), double(group.enter)},
                       {QStringLiteral("ExitCnt"), double(group.exit)},
                       {QStringLiteral("StayCnt"), double(group.stay())},
                       {QStringLiteral("ChnDetail"), detail}};
}

// The answer always holds one element with both lists, even if they are empty, so a client finds
// the same structure when nothing is counted.
QJsonObject OccupancyEngine::realTimeReply() const
{
    QJsonArray channels;
    for (const Counter &channel : m_channels)
        channels.append(channelCounters(channel));
    QJsonArray groups;
    for (const Group &group : m_groups)
        groups.append(groupCounters(group));
    const QJsonObject element{{QStringLiteral("Channels"), channels}, {QStringLiteral("Groups"), groups}};
    return OccupancyJson::success(QJsonObject{{QStringLiteral("CCScenarioRTInfo"), QJsonArray{element}}});
}

// First collects what is to be cleared, then clears it, so an unknown type or id is refused before
// anything changes. The pointers stay good because no counter is added in between. The answer is
// the full real-time state, not just the cleared part.
QJsonObject OccupancyEngine::clearReply(const QJsonObject &data, const QDateTime &now)
{
    const QString type = data.value(QLatin1String("clear_type")).toString();
    QList<Counter *> channels;
    QList<Group *> groups;
    qint64 id = -1;
    if (type == QLatin1String("All Channels")) {
        for (Counter &channel : m_channels)
            channels.append(&channel);
    } else if (type == QLatin1String("All Groups")) {
        for (Group &group : m_groups)
            groups.append(&group);
    } else if (type == QLatin1String("Channel")) {
        if (!OccupancyJson::whole(data.value(QLatin1String("chnId")), 0, 255, id) || !m_channels.contains(int(id)))
            return OccupancyJson::failed(QStringLiteral("unknown chnId"));
        channels.append(&m_channels[int(id)]);
    } else if (type == QLatin1String("Group")) {
        if (!OccupancyJson::whole(data.value(QLatin1String("groupId")), 0, 255, id) || !m_groups.contains(int(id)))
            return OccupancyJson::failed(QStringLiteral("unknown groupId"));
        groups.append(&m_groups[int(id)]);
    } else {
        return OccupancyJson::failed(QStringLiteral("unknown clear_type"));
    }
    // Resets the running totals only. The entries and exits already booked in the hourly buckets
    // stay, and noteHour() brings just the current hour's stay up to date. Groups that contain the
    // channel keep their totals.
    for (Counter *channel : channels) {
        channel->enter = channel->exit = 0;
        noteHour(*channel, now);
    }
    for (Group *group : groups) {
        group->enter = group->exit = 0;
        // The members' shares within the group go to zero with its total, but the entries stay in
        // the map. The channels' own counters are not touched.
        for (auto it = group->detail.begin(); it != group->detail.end(); ++it)
            it.value() = qMakePair<qint64, qint64>(0, 0);
        noteHour(*group, now);
    }
    return realTimeReply();
}

// Counts stop at the ceiling and do not wrap: with total 2 below kMaxCount, adding 5 gives
// kMaxCount. After that the total no longer equals the sum of what was added.
void OccupancyEngine::addCount(qint64 &total, qint64 more)
{
    total = qMin(kMaxCount, total + more);
}

// Numbers the hours without a gap across midnight: Julian day 2460000 at 05:xx gives 59040005,
// 23:xx gives 59040023 and the next midnight 59040024. Date and hour are taken as they stand in
// the QDateTime, so keys compare only between times of the same zone.
qint64 OccupancyEngine::hourKey(const QDateTime &when)
{
    return when.date().toJulianDay() * 24 + when.time().hour();
}

// Stay is a level and not a sum, so an hour keeps the last value noted in it: 5 at 10:05 and 3 at
// 10:50 leave 3 for hour 10. Groups come through here as well, as Counters.
void OccupancyEngine::noteHour(Counter &counter, const QDateTime &now)
{
    const bool added = !counter.hours.contains(hourKey(now));
    counter.hours[hourKey(now)].stay = counter.stay();
    if (added)
        dropOldHours(counter, now);
}

// Every check comes before the first change, so a refused crossing leaves all counts as they were
// and the report unwritten. On success the report covers only the crossed channel and the groups
// it counted for.
bool OccupancyEngine::cross(int channel, int enter, int exit, const QDateTime &now, QJsonObject &report,
                            QString &error)
{
    if (!m_channels.contains(channel)) {
        error = QStringLiteral("channel %1 is not counted").arg(channel);
        return false;
    }
    if (!m_channels.value(channel).counting) {
        error = QStringLiteral("channel %1 counts neither on its own nor for a group").arg(channel);
        return false;
    }
    if (enter < 0 || enter > kMaxCrossing || exit < 0 || exit > kMaxCrossing) {
        error = QStringLiteral("\"enter\" and \"exit\" are 0..%1").arg(kMaxCrossing);
        return false;
    }
    // Taken once, so the channel and its groups book the crossing in the same hour.
    const qint64 key = hourKey(now);
    Counter &counted = m_channels[channel];
    addCount(counted.enter, enter);
    addCount(counted.exit, exit);
    Bucket &bucket = counted.hours[key];
    addCount(bucket.enter, enter);
    addCount(bucket.exit, exit);
    noteHour(counted, now);
    QJsonArray groups;
    // Each group adds the crossing to its own total and to its share for this channel. With 3 in
    // and 1 out on a channel shared by two counting groups, the channel and both groups each grow
    // by 3 and 1; nothing is divided between them.
    for (Group &group : m_groups) {
        if (!group.counting || !group.channels.contains(channel))
            continue;
        addCount(group.enter, enter);
        addCount(group.exit, exit);
        QPair<qint64, qint64> &detail = group.detail[channel];
        addCount(detail.first, enter);
        addCount(detail.second, exit);
        Bucket &groupBucket = group.hours[key];
        addCount(groupBucket.enter, enter);
        addCount(groupBucket.exit, exit);
        noteHour(group, now);
        groups.append(groupCounters(group));
    }
    // Has the form of the real-time answer, but without the success wrapper that realTimeReply()
    // puts around it.
    const QJsonObject element{{QStringLiteral("Channels"), QJsonArray{channelCounters(counted)}},
                              {QStringLiteral("Groups"), groups}};
    report = QJsonObject{{QStringLiteral("CCScenarioRTInfo"), QJsonArray{element}}};
    return true;
}

// Extends the counters of the real-time answer with settings that answer leaves out, such as
// capacity and whether counting is on. The maps form a list of their own, each tied to its group
// by "GroupId". withPictures is passed on to mapState() and picturesState().
QJsonObject OccupancyEngine::state(bool withPictures) const
{
    QJsonArray channels;
    for (const Counter &channel : m_channels) {
        QJsonObject counters = channelCounters(channel);
        counters.insert(QStringLiteral("Capacity"), channel.capacity);
        counters.insert(QStringLiteral("Counting"), channel.counting);
        channels.append(counters);
    }
    QJsonArray groups;
    QJsonArray maps;
    for (const Group &group : m_groups) {
        QJsonObject counters = groupCounters(group);
        QJsonArray members;
        for (const int channel : group.channels)
            members.append(channel);
        counters.insert(QStringLiteral("Name"), group.name);
        counters.insert(QStringLiteral("Channels"), members);
        counters.insert(QStringLiteral("Capacity"), group.capacity);
        counters.insert(QStringLiteral("Counting"), group.counting);
        groups.append(counters);
        QJsonObject map = mapState(group.map, withPictures);
        map.insert(QStringLiteral("GroupId"), group.id);
        maps.append(map);
    }
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("channels"), channels},
                       {QStringLiteral("groups"), groups},
                       {QStringLiteral("maps"), maps},
                       {QStringLiteral("pictures"), picturesState(withPictures)},
                       {QStringLiteral("config"), m_config},
                       {QStringLiteral("pushed"), m_pushed}};
}
