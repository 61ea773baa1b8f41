// The scene configuration as the device sends and takes it: the Range reply
// (allowed values per entry), the Get reply (values) and the Set body, with
// the type every field of an entry is kept in.
#include "ai/occupancy/ktscenesetup.h"

#include "ai/occupancy/ktscenechanneldelegate.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace SceneSetupConfig {

// How a member is converted between its JSON form and the QVariant kept in the maps. readValue and
// writeValue both switch on it without a default, so a new kind needs a case in each: otherwise it
// reads as an invalid QVariant and is written as JSON null.
enum class FieldType { Bool, Int, Text, Array };

// One row of the tables that drive both readEntries and writeEntries. Adding a row makes a member
// survive the whole way from the Get reply to the Set body.
struct Field
{
    // Spelled exactly as the JSON key, and also the key in the QVariantMap; it is read as Latin-1.
    const char *name;
    FieldType type;
};

// Any other member of an entry is dropped on reading and never written.
const Field channelFields[] = {
    {"channel_switch", FieldType::Bool}, {"chn_set_enable", FieldType::Bool},
    {"channel_group", FieldType::Int},   {"channel_capacity", FieldType::Int},
    {"chn_buzzer", FieldType::Text},     {"chn_latch_time", FieldType::Text},
    {"chn_alarm_out", FieldType::Array},
};

const Field groupFields[] = {
    {"group_switch", FieldType::Bool},     {"group_capacity", FieldType::Int},
    {"start_time", FieldType::Text},       {"end_time", FieldType::Text},
    {"alarm_type", FieldType::Text},       {"grp_buzzer", FieldType::Text},
    {"grp_latch_time", FieldType::Text},   {"grp_alarm_out", FieldType::Array},
};

// A text field that a device sends as a number ("chn_buzzer": 40) keeps its
// value as decimal text: read as empty, it would go back as "" and the
// device would lose it.
QString readText(const QJsonValue &value)
{
    // Text passes unchanged. Null, a bool, an array or an object gives an empty string here.
    if (!value.isDouble())
        return value.toString();
    const double number = value.toDouble();
    // JSON numbers are doubles, so whole ones are printed through qint64 to avoid an exponent:
    // 40.0 becomes "40". The limit stays below 2^53 (about 9.007e15), where a double still holds
    // every whole number exactly and the cast cannot overflow.
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15)
        return QString::number(static_cast<qint64>(number));
    // Fractions and very large values get the shortest text that reads back as the same double, so
    // 2.5 becomes "2.5".
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// The same the other way: a count sent as decimal text keeps its number.
int readInt(const QJsonValue &value)
{
    // " 12 " gives 12; "12a", an empty text or a number too large for int gives 0.
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    // Gives 0 for anything but a whole number in int range, so 2.5 reads as 0 and is not rounded.
    return value.toInt();
}

QVariant readValue(const QJsonValue &value, FieldType type)
{
    switch (type) {
    case FieldType::Bool:
        // Only a JSON true counts; a number 1 or a text "true" reads as false.
        return value.toBool();
    case FieldType::Int:
        return readInt(value);
    case FieldType::Text:
        return readText(value);
    case FieldType::Array:
        return QVariant(value.toArray());
    }
    return QVariant();
}

// What a table stored (a device array, or a list of texts after an edit) as
// the field's JSON type.
QJsonValue writeValue(const QVariant &value, FieldType type)
{
    switch (type) {
    case FieldType::Bool:
        return value.toBool();
    case FieldType::Int:
        return value.toInt();
    case FieldType::Text:
        // A number that readText turned into text goes out as text: 40 was kept as "40" and is
        // written as "40".
        return value.toString();
    case FieldType::Array:
        // The stored type is tested before converting, because an unedited field still holds the
        // QJsonArray that readValue put there.
        if (value.userType() == QMetaType::QJsonArray)
            return value.toJsonArray();
        if (value.userType() == QMetaType::QJsonValue)
            return value.toJsonValue().toArray();
        // Converted element by element, so numbers in the list stay numbers; the string list
        // conversion below would make them texts.
        if (value.userType() == QMetaType::QVariantList)
            return QJsonArray::fromVariantList(value.toList());
        return QJsonArray::fromStringList(value.toStringList());
    }
    return QJsonValue();
}

// N is deduced from the table, so the loop follows its length. An entry that is not an object, or
// has no known field, still gets its key with an empty map.
template <std::size_t N>
ktSceneSetup::EntryMap readEntries(const QJsonObject &entries, const Field (&fields)[N])
{
    ktSceneSetup::EntryMap result;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        QVariantMap values;
        for (const Field &field : fields) {
            const QString name = QLatin1String(field.name);
            const auto member = entry.constFind(name);
            // A missing member stays missing instead of becoming a default, so writeEntries does
            // not send a value the device never gave. A member present as null is stored, as
            // false, 0, "" or an empty array.
            if (member != entry.constEnd())
                values.insert(name, readValue(member.value(), field.type));
        }
        result.insert(it.key(), values);
    }
    return result;
}

template <std::size_t N>
QJsonObject writeEntries(const ktSceneSetup::EntryMap &entries, const Field (&fields)[N])
{
    QJsonObject result;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QJsonObject entry;
        for (const Field &field : fields) {
            const QString name = QLatin1String(field.name);
            const auto stored = it.value().constFind(name);
            // Looks up by table name, so extra keys that got into the map are not sent.
            if (stored != it.value().constEnd())
                entry.insert(name, writeValue(stored.value(), field.type));
        }
        result.insert(it.key(), entry);
    }
    return result;
}

// Walks two levels of "items": the outer one holds the entries, the inner one their fields, as in
// items / CH1 / items / channel_capacity. Each descriptor is kept whole as a QJsonObject and,
// unlike in readEntries, no field is filtered out. A missing level reads as an empty object and
// yields no entries.
ktSceneSetup::EntryMap readRangeHalf(const QJsonObject &half)
{
    ktSceneSetup::EntryMap result;
    const QJsonObject entries = half.value(QLatin1String("items")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject fields = it.value().toObject().value(QLatin1String("items")).toObject();
        QVariantMap descriptors;
        for (auto field = fields.begin(); field != fields.end(); ++field)
            descriptors.insert(field.key(), QVariant(field.value().toObject()));
        result.insert(it.key(), descriptors);
    }
    return result;
}

} // namespace SceneSetupConfig

ktSceneSetup::SceneMap ktSceneSetup::readRangeReply(const QJsonObject &reply)
{
    SceneMap map;
    if (reply.isEmpty())
        return map;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    // Both halves are inserted even when the reply lacks them, so a non-empty reply always gives a
    // map with the two keys.
    map.insert(QStringLiteral("channel"),
               SceneSetupConfig::readRangeHalf(data.value(QLatin1String("channel_info")).toObject()));
    map.insert(QStringLiteral("group"),
               SceneSetupConfig::readRangeHalf(data.value(QLatin1String("group_info")).toObject()));
    return map;
}

ktSceneSetup::SceneMap ktSceneSetup::readGetReply(const QJsonObject &reply, bool *adSwitch, bool *adDisplayMode,
                                                  int *adSeqTime)
{
    SceneMap map;
    // Returns before the pointers are touched, so the caller's values survive an empty reply.
    if (reply.isEmpty())
        return map;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (adSwitch != nullptr)
        *adSwitch = data.value(QLatin1String("adSwitch")).toBool();
    if (adDisplayMode != nullptr)
        *adDisplayMode = data.value(QLatin1String("ad_displayMode")).toBool();
    if (adSeqTime != nullptr)
        *adSeqTime = SceneSetupConfig::readInt(data.value(QLatin1String("ad_seqTime")));
    map.insert(QStringLiteral("channel"),
               SceneSetupConfig::readEntries(data.value(QLatin1String("channel_info")).toObject(),
                                             SceneSetupConfig::channelFields));
    map.insert(QStringLiteral("group"), SceneSetupConfig::readEntries(
                                            data.value(QLatin1String("group_info")).toObject(),
                                            SceneSetupConfig::groupFields));
    return map;
}

QJsonObject ktSceneSetup::buildSetData(const EntryMap &channels, const EntryMap &groups, bool adSwitch,
                                       bool adDisplayMode, int adSeqTime)
{
    // Uses the same member names that readGetReply reads. Nothing is checked here; hours and
    // capacities have their own functions, firstGroupWithBadHours and firstEntryWithBadCapacity.
    return QJsonObject{
        {"adSwitch", adSwitch},
        {"ad_displayMode", adDisplayMode},
        {"ad_seqTime", adSeqTime},
        {"channel_info", SceneSetupConfig::writeEntries(channels, SceneSetupConfig::channelFields)},
        {"group_info", SceneSetupConfig::writeEntries(groups, SceneSetupConfig::groupFields)},
    };
}

// Both times are taken within one day: 08:00:00 to 18:00:00 passes, equal times pass, but 22:00:00
// to 06:00:00 is reported. A valid start with an empty end is reported too, while an unreadable
// start passes with any end. Key order is text order, so "Group10" comes before "Group2".
QString ktSceneSetup::firstGroupWithBadHours(const EntryMap &groups)
{
    const QString format = QStringLiteral("HH:mm:ss");
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QTime start = QTime::fromString(it.value().value(QStringLiteral("start_time")).toString(), format);
        const QTime end = QTime::fromString(it.value().value(QStringLiteral("end_time")).toString(), format);
        // An unreadable time is earlier than every valid one.
        if (start.isValid() && (!end.isValid() || start > end))
            return it.key();
    }
    return QString();
}

QString ktSceneSetup::firstEntryWithBadCapacity(const EntryMap &entries, const QString &field)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QVariant value = it.value().value(field);
        // An entry without the field has nothing to send, so it is not an error.
        if (!value.isValid())
            continue;
        bool ok = false;
        const int capacity = value.toInt(&ok);
        // The ok flag matters because writeValue would turn unreadable text into 0 without notice.
        if (!ok || capacity < ktSceneChannelDelegate::CapacityLowest
            || capacity > ktSceneChannelDelegate::CapacityHighest)
            return it.key();
    }
    return QString();
}

void ktSceneSetup::parseRangeReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    // Replaces the whole map, so entries of an earlier reply do not linger.
    m_rangeMap = readRangeReply(reply);
}

void ktSceneSetup::parseGetReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    // Taken together: a reply without a member reads it as false, false, 0.
    bool adSwitch = false;
    bool adDisplayMode = false;
    int adSeqTime = 0;
    // Replaces the stored configuration as a whole; the widgets are not touched here.
    m_configMap = readGetReply(reply, &adSwitch, &adDisplayMode, &adSeqTime);
    m_adSwitch = adSwitch;
    m_adDisplayMode = adDisplayMode;
    m_adSeqTime = adSeqTime;
}
