/*
 * Answers occupancy reports from counts kept hour by hour, and fills those counts with made-up or
 * seeded history. An hour's key is its Julian day times 24 plus the hour, so days, weeks and
 * months are plain key ranges in a sorted map. A report request is checked as a whole, then turned
 * into ranges by bucketRanges and summed for each counter by buckets. generateHistory and setHours
 * write the same maps, channels and groups alike, and setHours drops hours past the kept history
 * after it has written.
 */
#include "occupancy.h"

#include "occupancyjson.h"

namespace OccupancyStatistics {

constexpr int kMaxChannelsAsked = 256;
constexpr int kMaxGroupsAsked = 64;

// The first and last hour keys of each bucket of a report, in time order.
QList<QPair<qint64, qint64>> bucketRanges(int period, const QDate &date)
{
    // Both ends of a range are inclusive. Julian day 100 alone gives 2400 to 2423, and the next
    // day starts at 2424, so neighbouring buckets never share an hour.
    QList<QPair<qint64, qint64>> ranges;
    const auto days = [&ranges](const QDate &first, const QDate &last) {
        ranges.append(qMakePair(first.toJulianDay() * 24, last.toJulianDay() * 24 + 23));
    };
    // The case numbers are the values of Period and also the positions in the periods table of
    // statisticsReply. All three must keep the same order.
    switch (period) {
    case 0: // a day's hours
        for (int hour = 0; hour < 24; ++hour) {
            const qint64 key = date.toJulianDay() * 24 + hour;
            ranges.append(qMakePair(key, key));
        }
        break;
    case 1: { // the days of its week, Monday first
        // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday (3) goes back two days, a
        // Monday none. The week may therefore start in the month or year before the date asked
        // for.
        const QDate monday = date.addDays(1 - date.dayOfWeek());
        for (int day = 0; day < 7; ++day)
            days(monday.addDays(day), monday.addDays(day));
        break;
    }
    case 2: // the days of its month
        for (int day = 1; day <= date.daysInMonth(); ++day)
            days(QDate(date.year(), date.month(), day), QDate(date.year(), date.month(), day));
        break;
    default: // the months of its year
        for (int month = 1; month <= 12; ++month) {
            const QDate first(date.year(), month, 1);
            days(first, QDate(date.year(), month, first.daysInMonth()));
        }
        break;
    }
    return ranges;
}

QJsonObject bucketJson(qint64 enter, qint64 exit, qint64 stay)
{
    return QJsonObject{{QStringLiteral("EnterCnt"), double(enter)},
                       {QStringLiteral("ExitCnt"), double(exit)},
                       {QStringLiteral("StayCnt"), double(stay)}};
}

// A list of whole numbers; false when it is no list, too long or holds anything else.
bool idList(const QJsonValue &value, int limit, QList<int> &ids)
{
    // A missing list is accepted and leaves ids empty, so a request may name only channels or only
    // groups. The size is checked before any item is read, and the range given to whole() keeps
    // the later cast to int lossless. After a failure ids may hold the items read so far.
    if (value.isUndefined())
        return true;
    if (!value.isArray() || value.toArray().size() > limit)
        return false;
    for (const QJsonValue &item : value.toArray()) {
        qint64 id = 0;
        if (!OccupancyJson::whole(item, -1000000, 1000000, id))
            return false;
        ids.append(int(id));
    }
    return true;
}

// Made-up traffic of one counted channel on one day: a working day's
// arrivals and departures from 07:00, everyone gone by 21:00.
struct GeneratedHour
{
    int hour;
    qint64 enter;
    qint64 exit;
    qint64 stay;
};

// The numbers depend only on the channel, the day and the kind of traffic, so the same day always
// comes out the same. Channel 0 on Julian day 2460000 has seed 41820031: at 7 enter is 2 + 2 = 4,
// exit 4 / 3 = 1 and stay 3; at 8 enter is 2 + 6 + 6 = 14, exit 4 and stay 13. A lastHour before 7
// gives an empty list.
QList<GeneratedHour> generatedDay(int channel, qint64 julianDay, bool vehicles, int lastHour)
{
    QList<GeneratedHour> hours;
    qint64 stay = 0;
    const qint64 seed = (channel + 1) * 31 + julianDay * 17;
    for (int hour = 7; hour <= qMin(21, lastHour); ++hour) {
        qint64 enter = 0;
        qint64 exit = 0;
        if (hour < 21) {
            enter = 2 + (seed + hour * 13) % 9 + (hour >= 8 && hour <= 9 ? 6 : 0);
            if (vehicles)
                enter = enter / 2;
            // Before noon a third of the arrivals leave, so the count builds up. From noon up to
            // three more leave than arrive, capped at those present, which keeps stay from going
            // below zero.
            exit = hour < 12 ? enter / 3 : qMin(stay + enter, enter + (seed + hour) % 4);
        } else {
            // The closing hour lets out exactly those still inside, so stay ends at 0 and nothing
            // is carried into the next day.
            exit = stay;
        }
        stay += enter - exit;
        hours.append(GeneratedHour{hour, enter, exit, stay});
    }
    return hours;
}

} // namespace OccupancyStatistics

// Every part of the request is checked before the first bucket is summed, so a bad list gives an
// error and no partial report. Ids that are not known are left out of the reply without an error.
QJsonObject OccupancyEngine::statisticsReply(const QJsonObject &data, const QDateTime &now) const
{
    static const char *const periods[] = {"Day", "Week", "Month", "Year"};
    const QString reportType = data.value(QLatin1String("ReportType")).toString();
    int period = -1;
    for (int i = 0; i < 4; ++i) {
        if (reportType == QLatin1String(periods[i]))
            period = i;
    }
    if (period < 0)
        return OccupancyJson::failed(QStringLiteral("unknown ReportType"));
    const QDate date = QDate::fromString(data.value(QLatin1String("Date")).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return OccupancyJson::failed(QStringLiteral("Date is not yyyy-MM-dd"));
    QList<int> channelIds;
    QList<int> groupIds;
    QList<int> channelTypes;
    QList<int> groupTypes;
    if (!OccupancyStatistics::idList(data.value(QLatin1String("Channels")), OccupancyStatistics::kMaxChannelsAsked,
                                     channelIds)
        || !OccupancyStatistics::idList(data.value(QLatin1String("Groups")), OccupancyStatistics::kMaxGroupsAsked,
                                        groupIds)
        || !OccupancyStatistics::idList(data.value(QLatin1String("ChnObjType")), OccupancyStatistics::kMaxChannelsAsked,
                                        channelTypes)
        || !OccupancyStatistics::idList(data.value(QLatin1String("GrpObjType")), OccupancyStatistics::kMaxGroupsAsked,
                                        groupTypes))
        return OccupancyJson::failed(QStringLiteral("Channels, Groups, ChnObjType and GrpObjType are lists of numbers "
                                                    "(at most %1 channels and %2 groups)")
                                         .arg(OccupancyStatistics::kMaxChannelsAsked)
                                         .arg(OccupancyStatistics::kMaxGroupsAsked));
    // The cast relies on period being an index into the table above, 0 for Day to 3 for Year.
    const Period wanted = Period(period);
    QJsonArray channels;
    for (int i = 0; i < channelIds.size(); ++i) {
        const auto found = m_channels.constFind(channelIds.at(i));
        if (found == m_channels.constEnd())
            continue;
        // ChnObjType runs parallel to Channels by position in the request, so i is used even after
        // unknown ids were skipped. A type list that is too short yields 0, which buckets takes as
        // any type.
        channels.append(
            QJsonObject{{QStringLiteral("ChnId"), found->id},
                        {QStringLiteral("Num"), buckets(*found, channelTypes.value(i, 0), wanted, date, now)}});
    }
    QJsonArray groups;
    for (int i = 0; i < groupIds.size(); ++i) {
        const auto found = m_groups.constFind(groupIds.at(i));
        if (found == m_groups.constEnd())
            continue;
        groups.append(QJsonObject{{QStringLiteral("GroupId"), found->id},
                                  {QStringLiteral("Num"), buckets(*found, groupTypes.value(i, 0), wanted, date, now)}});
    }
    return OccupancyJson::success(
        QJsonObject{{QStringLiteral("Channels"), channels}, {QStringLiteral("Groups"), groups}});
}

QJsonArray OccupancyEngine::buckets(const Counter &counter, int wantedType, Period period, const QDate &date,
                                    const QDateTime &now) const
{
    // When the type asked for is not the counter's own, the reply still has its usual number of
    // buckets, but all of them are zero.
    const bool counted = wantedType == 0 || wantedType == counter.objType;
    const qint64 nowKey = hourKey(now);
    QJsonArray list;
    for (const QPair<qint64, qint64> &range : OccupancyStatistics::bucketRanges(int(period), date)) {
        // The ranges are in time order, so the first one that starts after the current hour ends
        // the list. A Day report for today at 10:30 has 11 buckets, hours 0 to 10, and a date in
        // the future gives an empty list.
        if (range.first > nowKey)
            break;
        if (!counted) {
            list.append(OccupancyStatistics::bucketJson(0, 0, 0));
            continue;
        }
        // The bucket that holds the current hour is cut off there, so stored hours later than now
        // are not summed.
        const qint64 last = qMin(range.second, nowKey);
        qint64 enter = 0;
        qint64 exit = 0;
        // Staying is the largest count of the bucket's hours: the one carried
        // in from before unless the first hour has a bucket of its own.
        qint64 stay = counter.hours.contains(range.first) ? 0 : stayAt(counter, range.first);
        // Take a day with no entry at hour 0, 2 carried in from the evening before, and stays of 5
        // at 8 and 3 at 9: stay starts at 2 and ends at 5. A range without entries reports no
        // traffic but still the count carried in.
        for (auto it = counter.hours.lowerBound(range.first); it != counter.hours.constEnd() && it.key() <= last;
             ++it) {
            enter += it->enter;
            exit += it->exit;
            stay = qMax(stay, it->stay);
        }
        list.append(OccupancyStatistics::bucketJson(enter, exit, stay));
    }
    return list;
}

// The count in force at an hour is that of the latest entry at or before it. upperBound finds the
// first later key, and one step back is the entry wanted. When upperBound is already the
// beginning, the map is empty or starts later, and nobody is counted as present.
qint64 OccupancyEngine::stayAt(const Counter &counter, qint64 key)
{
    auto it = counter.hours.upperBound(key);
    if (it == counter.hours.constBegin())
        return 0;
    --it;
    return it->stay;
}

void OccupancyEngine::dropOldHours(Counter &counter, const QDateTime &now)
{
    // The day exactly kHistoryDays back is kept whole. This is the same limit setHours accepts, so
    // an hour seeded on the oldest allowed day is not dropped straight away.
    const qint64 oldest = now.date().addDays(-kHistoryDays).toJulianDay() * 24;
    while (!counter.hours.isEmpty() && counter.hours.firstKey() < oldest)
        counter.hours.erase(counter.hours.begin());
}

void OccupancyEngine::generateHistory(int days, const QDateTime &now)
{
    if (days <= 0)
        return;
    const qint64 today = now.date().toJulianDay();
    // The range ends with today, so days = 1 fills today alone. Today stops at the current hour:
    // at 10:30 the hours 7 to 10 are made.
    for (qint64 day = today - qMin(days, kMaxGeneratedDays) + 1; day <= today; ++day) {
        const int lastHour = day == today ? now.time().hour() : 23;
        // Channels come before groups within each day because a group's hours are summed from the
        // channel hours just written.
        for (Counter &channel : m_channels) {
            for (const OccupancyStatistics::GeneratedHour &hour :
                 OccupancyStatistics::generatedDay(channel.id, day, channel.objType == 2, lastHour))
                channel.hours.insert(day * 24 + hour.hour, Bucket{hour.enter, hour.exit, hour.stay});
        }
        for (Group &group : m_groups) {
            for (const int member : qAsConst(group.channels)) {
                const Counter &channel = m_channels[member];
                // Only this day's keys are read from a member, otherwise the days already handled
                // would be added again on each turn of the loop. A group's stay is the sum of its
                // members' stays in the same hour.
                const auto dayEnd = channel.hours.lowerBound((day + 1) * 24);
                for (auto it = channel.hours.lowerBound(day * 24); it != dayEnd; ++it) {
                    Bucket &bucket = group.hours[it.key()];
                    bucket.enter += it->enter;
                    bucket.exit += it->exit;
                    bucket.stay += it->stay;
                }
            }
        }
    }
}

// Everything is first read into taken, and the counter is changed only once all hours have passed,
// so a refused command leaves the history as it was.
bool OccupancyEngine::setHours(Counter &counter, const QDate &date, const QJsonArray &hours, bool clear,
                               bool dropLater, const QDateTime &now, int &set, QString &error)
{
    set = 0;
    const QDate today = now.date();
    if (!date.isValid() || date > today || date < today.addDays(-kHistoryDays)) {
        error = QStringLiteral("\"date\" lies between %1 days before the device's today and today")
                    .arg(kHistoryDays);
        return false;
    }
    if (hours.size() > 24) {
        error = QStringLiteral("\"hours\" holds at most 24 hours");
        return false;
    }
    QMap<qint64, Bucket> taken;
    for (const QJsonValue &value : hours) {
        const QJsonObject hour = value.toObject();
        qint64 number = -1;
        Bucket bucket;
        // The order matters: stay falls back to enter minus exit, so both must have been read
        // before it. Enter 5 and exit 2 without a stay give 3; enter 2 and exit 5 give 0.
        if (!OccupancyJson::whole(hour.value(QLatin1String("hour")), 0, 23, number)
            || !OccupancyJson::wholeOr(hour, "enter", 0, 0, kMaxSeededCount, bucket.enter)
            || !OccupancyJson::wholeOr(hour, "exit", 0, 0, kMaxSeededCount, bucket.exit)
            || !OccupancyJson::wholeOr(hour, "stay", qMax<qint64>(0, bucket.enter - bucket.exit), 0, kMaxSeededCount,
                                       bucket.stay)) {
            error = QStringLiteral("each hour is {\"hour\" 0..23, \"enter\", \"exit\", \"stay\" 0..%1}")
                        .arg(kMaxSeededCount);
            return false;
        }
        if (date == today && number > now.time().hour()) {
            if (dropLater)
                continue;
            error = QStringLiteral("hour %1 of today is still to come").arg(number);
            return false;
        }
        // An hour listed twice keeps its last values and counts once in set, which is the number
        // of hours written and not the length of the list.
        taken.insert(date.toJulianDay() * 24 + number, bucket);
    }
    // With clear the whole day is emptied first, so an empty hours list is a way to erase a day.
    // Without it, hours that are not listed keep their old values.
    if (clear) {
        const qint64 first = date.toJulianDay() * 24;
        auto it = counter.hours.lowerBound(first);
        while (it != counter.hours.end() && it.key() < first + 24)
            it = counter.hours.erase(it);
    }
    for (auto it = taken.constBegin(); it != taken.constEnd(); ++it)
        counter.hours.insert(it.key(), it.value());
    dropOldHours(counter, now);
    set = taken.size();
    return true;
}

// Finds the counter a command speaks of, or returns null with error set. The pointer leads into
// the engine's own map, so it is only good while that entry stays there.
OccupancyEngine::Counter *OccupancyEngine::counterOf(const QJsonObject &command, QString &error)
{
    const bool channel = command.contains(QLatin1String("channel"));
    // The two flags are equal when both names are given or neither is, and both cases are refused.
    if (channel == command.contains(QLatin1String("group"))) {
        error = QStringLiteral("give a \"channel\" or a \"group\"");
        return nullptr;
    }
    qint64 id = -1;
    // Membership is tested first because operator[] on the map would otherwise create an empty
    // counter for an unknown id.
    if (!OccupancyJson::whole(command.value(QLatin1String(channel ? "channel" : "group")), 0, 255, id)
        || (channel ? !m_channels.contains(int(id)) : !m_groups.contains(int(id)))) {
        error = channel ? QStringLiteral("the channel is not counted") : QStringLiteral("unknown group");
        return nullptr;
    }
    if (channel)
        return &m_channels[int(id)];
    return &m_groups[int(id)];
}

bool OccupancyEngine::seedHistory(const QJsonObject &command, const QDateTime &now, int &set, QString &error)
{
    Counter *counter = counterOf(command, error);
    if (!counter)
        return false;
    const QDate date = QDate::fromString(command.value(QLatin1String("date")).toString(), QStringLiteral("yyyy-MM-dd"));
    const QJsonValue hours = command.value(QLatin1String("hours"));
    if (!hours.isArray()) {
        error = QStringLiteral("\"hours\" is a list");
        return false;
    }
    // A date that could not be read is invalid here and refused by setHours. dropLater is false,
    // so an hour of today still to come fails the whole command instead of being skipped.
    return setHours(*counter, date, hours.toArray(), command.value(QLatin1String("clear")).toBool(false), false, now,
                    set, error);
}
