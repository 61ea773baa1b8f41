// The weekly AI schedule of the AI face store, as the client's AI set-up tab
// reads and writes it over HTTP ("/API/Schedules/AI/Range", "/Get", "/Set"):
// per channel, for every AI alarm kind the device offers, 7 days of 48
// half-hour values, 1 where the kind is armed. The Range names the kinds in
// the device's order; a Set is checked whole and stored all or nothing.
#include "aistore.h"
#include "aistorecodes.h"

#include "devsimlogging.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QRegularExpression>
#include <QSet>


namespace {

// The full set of kinds a configuration may name. The error text in checkSchedule lists them by
// hand, so a new kind belongs in both places.
const char *const kScheduleKinds[] = {"fd", "pvd", "pld_lcd", "cc", "cd", "qd", "lpd", "rsd"};
// Used when the configuration has no "kinds" key. Each must also stand in kScheduleKinds.
const char *const kScheduleDefaultKinds[] = {"fd", "pvd", "pld_lcd", "cc"};
// The order fixes the day numbers in the runs of scheduleRuns: 0 is Sunday and 6 is Saturday.
const char *const kScheduleDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const kScheduleKeys[] = {"kinds", "channels", "refused"};
constexpr int kScheduleDayCount = 7;
// Half hours of a day: 24 times 2. Range announces this size and scheduleEntryFault insists on it.
constexpr int kScheduleSlots = 48;
const char kScheduleName[] = "_Schedule";

// The comparison is exact and case-sensitive. An empty text, which is what a non-text JSON value
// turns into, matches none.
bool isScheduleKind(const QString &kind)
{
    for (const char *known : kScheduleKinds) {
        if (kind == QLatin1String(known))
            return true;
    }
    return false;
}

bool isScheduleChannelKey(const QString &key)
{
    // Checks the form only, not whether the device has the channel. "CH1" and "CH12" pass; "CH0",
    // "CH01" and "ch1" do not. The pattern is static so that it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^CH[1-9][0-9]*$"));
    return pattern.match(key).hasMatch();
}

QJsonArray scheduleTexts(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

QStringList scheduleDayNames()
{
    QStringList days;
    for (const char *day : kScheduleDays)
        days.append(QLatin1String(day));
    return days;
}

// A kind armed all week, as a new recorder holds it.
QJsonObject scheduleEntry(const QString &kind)
{
    // Seven days of 48 ones each, 336 values. The shape must satisfy scheduleEntryFault, so that a
    // client can send back what it read with Get.
    QJsonArray week;
    for (const char *day : kScheduleDays) {
        QJsonArray time;
        for (int slot = 0; slot < kScheduleSlots; ++slot)
            time.append(1);
        week.append(QJsonObject{{QStringLiteral("day"), QLatin1String(day)}, {QStringLiteral("time"), time}});
    }
    return QJsonObject{{QStringLiteral("schedule_type"), kind}, {QStringLiteral("week"), week}};
}

// The reason sits under "data", beside the "result" text, and not at the top level.
QJsonObject scheduleRefusal(const QString &reason)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("reason"), reason}}}};
}

// Why one sent schedule entry is unsound; empty when it is sound.
QString scheduleEntryFault(const QJsonValue &value, const QStringList &kinds, QSet<QString> &seen)
{
    if (!value.isObject())
        return QStringLiteral("an entry of \"category\" is no object");
    const QJsonObject entry = value.toObject();
    const QString kind = entry.value(QLatin1String("schedule_type")).toString();
    // The caller passes one set for all entries of a channel, which is how a kind sent twice is
    // noticed. A missing "schedule_type" reads as an empty text and is refused here as well.
    if (!kinds.contains(kind) || seen.contains(kind))
        return QStringLiteral("\"schedule_type\" names a kind offered, each once");
    seen.insert(kind);
    const QJsonArray week = entry.value(QLatin1String("week")).toArray();
    // toArray() on anything but a list gives an empty one, so the size test alone would do;
    // isArray states the rule outright.
    if (!entry.value(QLatin1String("week")).isArray() || week.size() != kScheduleDayCount)
        return kind + QStringLiteral(": \"week\" holds 7 days");
    for (const QJsonValue &day : week) {
        const QJsonObject dayEntry = day.toObject();
        if (!day.isObject() || !dayEntry.value(QLatin1String("day")).isString())
            return kind + QStringLiteral(": a day is an object with its \"day\" text");
        const QJsonValue time = dayEntry.value(QLatin1String("time"));
        if (!time.isArray() || time.toArray().size() != kScheduleSlots)
            return kind + QStringLiteral(": \"time\" holds 48 half hours");
        for (const QJsonValue &slot : time.toArray()) {
            if (!slot.isDouble() || (slot.toDouble() != 0 && slot.toDouble() != 1))
                return kind + QStringLiteral(": a half hour is 0 or 1");
        }
    }
    return QString();
}

// The armed half hours of one entry, as runs [day, first slot, end slot).
QJsonArray scheduleRuns(const QJsonObject &entry)
{
    QJsonArray runs;
    const QJsonArray week = entry.value(QLatin1String("week")).toArray();
    // The day number is the place in "week"; the "day" text is not looked at.
    for (int day = 0; day < week.size(); ++day) {
        const QJsonArray time = week.at(day).toObject().value(QLatin1String("time")).toArray();
        int first = -1;
        // Runs one step past the last slot on purpose. There armed is false, which closes a run
        // lasting to the end of the day: slots 40 to 47 armed give [day, 40, 48]. Without that
        // step such a run would be lost.
        for (int slot = 0; slot <= time.size(); ++slot) {
            const bool armed = slot < time.size() && time.at(slot).toInt() == 1;
            if (armed && first < 0)
                first = slot;
            // The end is the first slot no longer armed, so end minus first is the length. Monday
            // armed in slots 16 to 35 gives [1, 16, 36], 20 half hours. A day with nothing armed
            // adds no run.
            if (!armed && first >= 0) {
                runs.append(QJsonArray{day, first, slot});
                first = -1;
            }
        }
    }
    return runs;
}

} // namespace

bool AiStore::isScheduleMsgType(const QString &msgType)
{
    // Only the two ends of the name are tested, so whatever stands between them, the kind
    // included, is accepted here.
    return msgType.startsWith(QLatin1String("AI_alarm")) && msgType.endsWith(QLatin1String(kScheduleName));
}

// Tests the configured schedule against the number of channels of the device and puts the first
// fault found in error. loadSchedule copies the values without looking at them again, so it relies
// on a schedule that passes here.
bool AiStore::checkSchedule(const QJsonValue &schedule, int channels, QString &error)
{
    const QString where = QStringLiteral("\"ai_setup\": \"schedule\": ");
    if (!schedule.isObject()) {
        error = where + QStringLiteral("is an object");
        return false;
    }
    const QJsonObject config = schedule.toObject();
    // An unknown key is refused so that a misspelt one is not silently ignored in favour of the
    // default.
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        bool known = false;
        for (const char *key : kScheduleKeys)
            known = known || it.key() == QLatin1String(key);
        if (!known) {
            error = where + QStringLiteral("unknown key \"%1\"").arg(it.key());
            return false;
        }
    }
    const QJsonValue kinds = config.value(QLatin1String("kinds"));
    QSet<QString> seenKinds;
    // A missing key is sound and leaves the choice to loadSchedule. For a value that is no list,
    // toArray() is empty, the loop does nothing and the false set here stands.
    bool kindsSound = kinds.isUndefined() || kinds.isArray();
    for (const QJsonValue &kind : kinds.toArray()) {
        // The kind is looked up in the set before it is added; the other way round each kind would
        // count as its own duplicate. Once false, the flag stays false.
        kindsSound = kindsSound && isScheduleKind(kind.toString()) && !seenKinds.contains(kind.toString());
        seenKinds.insert(kind.toString());
    }
    if (!kindsSound) {
        error = where + QStringLiteral("\"kinds\" lists \"fd\", \"pvd\", \"pld_lcd\", \"cc\", \"cd\", \"qd\", \"lpd\", "
                                       "\"rsd\", each once");
        return false;
    }
    const QJsonValue offered = config.value(QLatin1String("channels"));
    QSet<int> seen;
    bool channelsSound = offered.isUndefined() || offered.isArray();
    for (const QJsonValue &channel : offered.toArray()) {
        // toInt(0) turns a text or a fraction into 0, which fails the lower limit. With 4
        // channels, 1 to 4 pass and 5 is refused.
        channelsSound = channelsSound && channel.toInt(0) >= 1 && channel.toInt(0) <= channels
            && !seen.contains(channel.toInt());
        seen.insert(channel.toInt());
    }
    if (!channelsSound) {
        error = where + QStringLiteral("\"channels\" count from 1 to the device's channels, each once");
        return false;
    }
    const QJsonValue refused = config.value(QLatin1String("refused"));
    bool refusedSound = refused.isUndefined() || refused.isObject();
    const QJsonObject reasons = refused.toObject();
    // The reason must be a text that is not empty. A key may name a channel that is not offered,
    // as only its form is checked here.
    for (auto it = reasons.constBegin(); it != reasons.constEnd(); ++it)
        refusedSound = refusedSound && isScheduleChannelKey(it.key()) && !it.value().toString().isEmpty();
    if (!refusedSound) {
        error = where + QStringLiteral("\"refused\" names channels (\"CH<n>\"), each with a reason");
        return false;
    }
    return true;
}

void AiStore::loadSchedule(const QJsonObject &schedule)
{
    // Starts from a blank state: what clients stored before and the count of sets are gone after a
    // load.
    m_schedule = Schedule();
    // Tested by presence, not by content, so an empty list means that no kind is offered, while a
    // missing key means the default kinds.
    if (schedule.contains(QLatin1String("kinds"))) {
        for (const QJsonValue &kind : schedule.value(QLatin1String("kinds")).toArray())
            m_schedule.kinds.append(kind.toString());
    } else {
        for (const char *kind : kScheduleDefaultKinds)
            m_schedule.kinds.append(QLatin1String(kind));
    }
    if (schedule.contains(QLatin1String("channels"))) {
        for (const QJsonValue &channel : schedule.value(QLatin1String("channels")).toArray())
            m_schedule.channels.append(QStringLiteral("CH%1").arg(channel.toInt()));
    } else {
        // Without a "channels" key each channel of the device is offered, named "CH1" upwards. The
        // list sets the order in which the channels are reported.
        for (int channel = 1; channel <= device()->config().channels; ++channel)
            m_schedule.channels.append(QStringLiteral("CH%1").arg(channel));
    }
    for (const QString &channel : qAsConst(m_schedule.channels)) {
        QJsonArray category;
        // Each channel gets one entry for each offered kind, in the device's order. A Set relies
        // on this: it replaces entries already held and adds none.
        for (const QString &kind : qAsConst(m_schedule.kinds))
            category.append(scheduleEntry(kind));
        m_schedule.held.insert(channel, category);
    }
    m_schedule.refused =
        aistore::refusedAmong(schedule.value(QLatin1String("refused")).toObject(), m_schedule.channels);
}

// Answers "Range" and "Get" by name and treats any other operation as a Set, the only one that
// reads data and changes m_schedule.
QJsonObject AiStore::scheduleReply(const QString &operation, const QJsonObject &data)
{
    if (operation == QLatin1String("Range")) {
        // Range describes the shape of the values rather than the values: a list of 48 whole
        // numbers from 0 to 1.
        const QJsonObject time{{QStringLiteral("type"), QStringLiteral("array")},
                               {QStringLiteral("size"), kScheduleSlots},
                               {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int")},
                                                                     {QStringLiteral("min"), 0},
                                                                     {QStringLiteral("max"), 1}}}};
        const QJsonObject day{{QStringLiteral("type"), QStringLiteral("string")},
                              {QStringLiteral("items"), scheduleTexts(scheduleDayNames())}};
        const QJsonObject entry{
            {QStringLiteral("schedule_type"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                          {QStringLiteral("items"), scheduleTexts(m_schedule.kinds)}}},
            {QStringLiteral("week"), QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                                                 {QStringLiteral("size"), kScheduleDayCount},
                                                 {QStringLiteral("items"), QJsonObject{{QStringLiteral("day"), day},
                                                                                       {QStringLiteral("time"), time}}}}}};
        // The description of one entry stands in a one-element list, as it applies to whatever
        // entries the category holds.
        const QJsonObject category{{QStringLiteral("type"), QStringLiteral("array")},
                                   {QStringLiteral("items"), QJsonArray{entry}}};
        // The same description serves each offered channel. Channels with a scripted refusal are
        // listed here too; their reason shows only in Get.
        QJsonObject channels;
        for (const QString &channel : qAsConst(m_schedule.channels))
            channels.insert(channel, QJsonObject{{QStringLiteral("items"),
                                                  QJsonObject{{QStringLiteral("category"), category}}}});
        return aistore::succeeded(
            QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{QStringLiteral("items"), channels}}}});
    }
    if (operation == QLatin1String("Get")) {
        // A channel the device could not read is listed with its reason only.
        QJsonObject channels;
        for (const QString &channel : qAsConst(m_schedule.channels)) {
            if (m_schedule.refused.contains(channel))
                channels.insert(channel, QJsonObject{{QStringLiteral("reason"), m_schedule.refused.value(channel)}});
            else
                channels.insert(channel, QJsonObject{{QStringLiteral("category"), m_schedule.held.value(channel)}});
        }
        return aistore::succeeded(QJsonObject{{QStringLiteral("channel_info"), channels}});
    }

    // The Set starts here. A missing "channel_info" reads as undefined and is refused like one of
    // the wrong type.
    const QJsonValue info = data.value(QLatin1String("channel_info"));
    if (!info.isObject())
        return scheduleRefusal(QStringLiteral("no \"channel_info\""));
    // All changes go into this copy. Each refusal below simply returns, so the schedules held stay
    // untouched even if earlier channels of the request were sound.
    QMap<QString, QJsonArray> stored = m_schedule.held;
    const QJsonObject channels = info.toObject();
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        const QString &channel = it.key();
        // An unknown channel refuses the whole request; it is not skipped.
        if (!m_schedule.channels.contains(channel))
            return scheduleRefusal(channel + QStringLiteral(": a channel not offered"));
        if (m_schedule.refused.contains(channel))
            return scheduleRefusal(channel + QStringLiteral(": a channel the device could not read"));
        const QJsonValue category = it.value().toObject().value(QLatin1String("category"));
        // value() on something that is no object gives an undefined category, so both faults end
        // in the same refusal. An empty list is sound and changes nothing.
        if (!it.value().isObject() || !category.isArray())
            return scheduleRefusal(channel + QStringLiteral(": no \"category\" list"));
        // A fresh set for each channel: a kind may appear once per channel, not once per request.
        QSet<QString> seen;
        // All entries of the channel are checked before the first is merged, so the merge below
        // can trust their shape and their kinds.
        for (const QJsonValue &entry : category.toArray()) {
            const QString why = scheduleEntryFault(entry, m_schedule.kinds, seen);
            if (!why.isEmpty())
                return scheduleRefusal(channel + QStringLiteral(": ") + why);
        }
        // Each kind sent replaces the kind held; kinds not sent stay.
        QJsonArray held = stored.value(channel);
        for (const QJsonValue &entry : category.toArray()) {
            const QString kind = entry.toObject().value(QLatin1String("schedule_type")).toString();
            // The entry is replaced in its place, so Get keeps listing the kinds in the device's
            // order whatever order the client sent. If "cc" is held third and sent first, it stays
            // third.
            for (int i = 0; i < held.size(); ++i) {
                if (held.at(i).toObject().value(QLatin1String("schedule_type")).toString() == kind)
                    held[i] = entry;
            }
        }
        stored.insert(channel, held);
    }
    // Reached only when every channel passed, so this one assignment makes the request take effect
    // as a whole.
    m_schedule.held = stored;
    // Counts accepted requests, not channels. A request with an empty "channel_info" object is
    // accepted and counted as well.
    ++m_schedule.sets;
    return aistore::succeeded();
}

// Gives tests the state without the HTTP forms. The argument is not used, and being const the
// command cannot change the schedule.
QJsonObject AiStore::scheduleCommand(const QJsonObject &) const
{
    QJsonObject schedule;
    QJsonObject armed;
    for (const QString &channel : m_schedule.channels) {
        // Read straight from what is held, so a refused channel shows its schedule here, where Get
        // would give the reason alone.
        const QJsonArray category = m_schedule.held.value(channel);
        schedule.insert(channel, QJsonObject{{QStringLiteral("category"), category}});
        QJsonObject runs;
        // The runs are keyed by kind, which is unambiguous because a channel holds each kind once.
        // A kind armed all week gives seven runs from 0 to 48, one for each day.
        for (const QJsonValue &entry : category)
            runs.insert(entry.toObject().value(QLatin1String("schedule_type")).toString(), scheduleRuns(entry.toObject()));
        armed.insert(channel, runs);
    }
    QJsonObject refused;
    // Copied key by key into a JSON object, the form the answer needs. Without refusals it stays
    // an empty object, so the key is always present.
    for (auto it = m_schedule.refused.constBegin(); it != m_schedule.refused.constEnd(); ++it)
        refused.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("kinds"), scheduleTexts(m_schedule.kinds)},
                       {QStringLiteral("channels"), scheduleTexts(m_schedule.channels)},
                       {QStringLiteral("refused"), refused},
                       {QStringLiteral("schedule"), schedule},
                       {QStringLiteral("armed"), armed},
                       {QStringLiteral("sets"), m_schedule.sets}};
}
