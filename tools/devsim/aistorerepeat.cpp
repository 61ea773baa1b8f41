// The repeat-visitor half of the AI face store: the feature ids of the last
// search, the filter that finds one person's snapshots among them and counts
// the visits, the match of snapshots with enrolled faces, and the scripted
// visits (`ai_visits`) that give a person snapshots at chosen times.

#include "aistore.h"
#include "aistorecodes.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QDateTime>

#include <algorithm>

using namespace aistore;

namespace {

// Bounds the snapshots one command can add; the error text takes the number from here.
constexpr int kMaxVisitTimes = 500;
// Stranger numbers of scripted visits live apart from snapshot ids.
constexpr qint64 kVisitStrangerBase = qint64(1) << 60;

} // namespace

// AI_searchSnapedFaces is left out because its type alone does not tell a repeat-visitor search
// from an ordinary one; isRepeatSearch looks at the data for that. repeatReply answers both sorts.
bool AiStore::isRepeatRequest(const QString &msgType)
{
    return msgType == QLatin1String("AI_getSnapedFeaturesId") || msgType == QLatin1String("AI_filterSnapedFaces")
        || msgType == QLatin1String("AI_matchAddedFaces");
}

bool AiStore::isRepeatSearch(const QString &msgType, const QJsonObject &data)
{
    // The repeat-visitor search: no compare faces, no groups. Its similarity
    // is the filter's, not a limit on the snapshots found.
    return msgType == QLatin1String("AI_searchSnapedFaces") && !data.contains(QLatin1String("FaceInfo"))
        && !data.contains(QLatin1String("AlarmGroup")) && data.value(QLatin1String("Similarity")).toDouble(-1) > 0;
}

// Expects a request that isRepeatRequest or isRepeatSearch accepted: whatever matches none of the
// branches is answered as AI_matchAddedFaces at the end.
QJsonObject AiStore::repeatReply(const QString &msgType, const QJsonObject &data)
{
    if (msgType == QLatin1String("AI_searchSnapedFaces")) {
        // The limit is removed from a copy, so the search runs without it and the caller's data
        // stays as sent.
        QJsonObject open = data;
        open.remove(QStringLiteral("Similarity"));
        return searchReply(open, false);
    }
    if (msgType == QLatin1String("AI_getSnapedFeaturesId")) {
        // The pages are cut from the results held in m_faceSearch, so a new search changes what
        // the same "StartIndex" returns.
        const int size = m_faceSearch.found.size();
        const int first = qMax(0, data.value(QLatin1String("StartIndex")).toInt());
        const int count = qMax(0, data.value(QLatin1String("Count")).toInt());
        QJsonArray uuids;
        QJsonArray ftIds;
        // A feature id is the place in the search results counted from 1. With 5 found,
        // "StartIndex" 3 and "Count" 10, the loop gives places 3 and 4 with the feature ids 4 and
        // 5, and the answered "Count" is 2. A start past the end gives empty lists.
        for (int i = first; i < size && i < first + count; ++i) {
            uuids.append(double(m_faceSearch.found.at(i).id));
            ftIds.append(i + 1);
        }
        return QJsonObject{{QStringLiteral("Result"), 0},
                           {QStringLiteral("Count"), uuids.size()},
                           {QStringLiteral("UUIds"), uuids},
                           {QStringLiteral("FtIds"), ftIds}};
    }
    if (msgType == QLatin1String("AI_filterSnapedFaces")) {
        const qint64 filterId = jsonId(data.value(QLatin1String("Filter")).toObject().value(QLatin1String("UUId")));
        // In seconds, like the start times it is compared with. Without it each matched snapshot
        // counts as a visit.
        const double minInterval = data.value(QLatin1String("MinInterval")).toDouble(0);
        Snapshot filter;
        QJsonArray matched;
        QJsonArray counting;
        // An unknown filter snapshot is no error: the answer is then "Result" 0 with empty lists.
        if (findSnapshot(filterId, &filter)) {
            const Person wanted = personOf(filter);
            QList<Snapshot> same;
            const QJsonArray set = data.value(QLatin1String("FtIdSet")).toObject().value(QLatin1String("UUIds")).toArray();
            for (const QJsonValue &uuid : set) {
                Snapshot snapshot;
                // Ids that are not found are passed over, as are object snapshots and other
                // persons, so the answer can be shorter than the set sent.
                if (findSnapshot(jsonId(uuid), &snapshot) && !snapshot.object && personOf(snapshot) == wanted)
                    same.append(snapshot);
            }
            // The interval test below needs rising times, and the client may send the ids in any
            // order. The stable sort keeps the sent order for snapshots of the same second.
            std::stable_sort(same.begin(), same.end(),
                             [](const Snapshot &a, const Snapshot &b) { return a.start < b.start; });
            qint64 lastCounted = 0;
            // Marks that a visit was counted, since 0 in lastCounted is also a possible time. The
            // first snapshot thus always counts.
            bool any = false;
            for (const Snapshot &snapshot : qAsConst(same)) {
                // The gap is measured from the last counted visit, not from the snapshot just
                // before. Starts of 0, 400 and 700 with an interval of 600 give 1, 0, 1: 700 lies
                // only 300 after its neighbour but 700 after the counted one.
                const bool counts = !any || snapshot.start - lastCounted >= minInterval;
                if (counts) {
                    lastCounted = snapshot.start;
                    any = true;
                }
                // Matched ids and counting flags grow together, so the same index in both lists
                // belongs to one snapshot.
                matched.append(double(snapshot.id));
                counting.append(counts ? 1 : 0);
            }
        }
        return QJsonObject{{QStringLiteral("Result"), 0},
                           {QStringLiteral("Count"), matched.size()},
                           {QStringLiteral("MatchedIds"), matched},
                           {QStringLiteral("Counting"), counting}};
    }
    // AI_matchAddedFaces
    QJsonArray faceIds;
    // Each id sent yields one entry, -1 where no enrolled face fits, so the client can pair the
    // two lists by index.
    for (const QJsonValue &uuid : data.value(QLatin1String("UUIds")).toArray()) {
        Snapshot snapshot;
        qint64 id = -1;
        if (findSnapshot(jsonId(uuid), &snapshot)) {
            const Person person = personOf(snapshot);
            // The store is asked as well, so a face that it no longer holds is not named.
            if (person.kind == Person::Enrolled && m_faces.contains(person.id))
                id = person.id;
        }
        faceIds.append(double(id));
    }
    return QJsonObject{{QStringLiteral("Result"), 0},
                       {QStringLiteral("Count"), faceIds.size()},
                       {QStringLiteral("FaceIds"), faceIds}};
}

qint64 AiStore::visitStrangerOf(qint64 snapshotId) const
{
    // 0 means that the snapshot belongs to no scripted stranger; the numbers stored start above
    // the base and cannot be mistaken for it.
    return m_visitStrangers.value(snapshotId, 0);
}

QJsonObject AiStore::visitsCommand(const QJsonObject &command)
{
    const QJsonValue personValue = command.value(QLatin1String("person"));
    qint64 faceId = -1;
    qint64 stranger = 0;
    // "S7" makes stranger 7. A text without a valid number from 1 leaves stranger at 0 and faceId
    // at -1, which the check below refuses.
    if (personValue.isString() && personValue.toString().startsWith(QLatin1Char('S'))) {
        bool ok = false;
        stranger = personValue.toString().mid(1).toLongLong(&ok);
        if (!ok || stranger < 1)
            stranger = 0;
    } else if (personValue.isDouble()) {
        faceId = jsonId(personValue);
    }
    const int channel = command.value(QLatin1String("chn")).toInt(1);
    const QJsonArray times = command.value(QLatin1String("times")).toArray();
    // Either a stranger or a face already enrolled is needed. "times" that is missing or no list
    // reads as empty and is refused here too.
    if ((stranger == 0 && !m_faces.contains(faceId)) || channel < 1 || channel > device()->config().channels
        || times.isEmpty() || times.size() > kMaxVisitTimes)
        return commandError(QStringLiteral("give \"person\" (an enrolled face id or \"S<n>\" for a stranger), "
                                           "\"chn\" from 1 and \"times\" (1 to %1 \"yyyy-MM-dd hh:mm:ss\" texts "
                                           "of the device clock or seconds since 1970)")
                                .arg(kMaxVisitTimes));
    QJsonArray uuids;
    for (const QJsonValue &time : times) {
        qint64 seconds = 0;
        if (time.isString()) {
            QDateTime at = QDateTime::fromString(time.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!at.isValid())
                return commandError(QStringLiteral("a time must read \"yyyy-MM-dd hh:mm:ss\""));
            // fromString reads the text as local time of the host. Changing only the time spec
            // keeps the digits, so "1970-01-02 00:00:10" gives 86410 in whatever zone the tests
            // run.
            at.setTimeSpec(Qt::UTC);
            seconds = at.toSecsSinceEpoch();
        } else {
            seconds = qint64(time.toDouble());
        }
        // The id carries the day of the visit, so the day must come from the same UTC reading as
        // the seconds.
        const QDate day = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date();
        Snapshot snapshot;
        // The running push count sets visits of one day and channel apart, even at the same
        // second. It wraps within the range of pushed indexes.
        snapshot.id = snapshotId(day, device()->config().index, channel,
                                 kPushedIndexBase + (m_pushCount++ % kPushedIndexCount));
        snapshot.channel = channel;
        snapshot.start = seconds;
        // Derived from the id, so the same id always gives the same seed.
        snapshot.seed = mixSeed(quint64(snapshot.id));
        snapshot = matchSnapshot(snapshot);
        // Set after matchSnapshot, so the person named in the command holds whatever the match
        // came to. For a stranger it is -1, with similarity 0.
        snapshot.faceId = faceId;
        snapshot.similarity = faceId > 0 ? 90 : 0;
        m_pushed.insert(snapshot.id, snapshot);
        // Only strangers are entered here; a visit of an enrolled person is known by its faceId.
        if (stranger > 0)
            m_visitStrangers.insert(snapshot.id, kVisitStrangerBase + stranger);
        uuids.append(double(snapshot.id));
    }
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("uuids"), uuids}};
}
