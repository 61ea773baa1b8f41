// The snapshot half of the AI face store: snapshots generated per channel and
// day, the face and object searches over them (a search session per device
// and kind, paged by index, its records fetched by id), the compare search,
// and the snapshots face reports push.
#include "aistore.h"

#include "aistorecodes.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

using namespace aistore;

namespace {

// A search stops collecting at this many results and reports the capped number as its Count.
// Generated days are walked in order, so the later days, then pushed snapshots and sightings, are
// what a full list leaves out.
constexpr int kMaxSearchResults = 100000;
// Counted with the start day: a search from 1 January of a common year walks generated days
// through 3 March. Pushed snapshots and sightings are tested against the requested end instead.
constexpr int kMaxSearchDays = 62;
constexpr int kMaxPushed = 2000;
// When the cache holds this many channel days it is emptied whole. The lists are derived from
// settings and ids, so with unchanged settings a dropped list comes back the same.
constexpr int kMaxGeneratedLists = 256;

// The device's wall clock is encoded as if it were UTC, and the search times and push times are
// treated the same way, so all of them compare directly. Second 60 of 2 January 1970 gives 86460.
qint64 wallSeconds(const QDate &day, int second)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(second).toSecsSinceEpoch();
}

// A count shared out among n places: place k's part.
int share(int total, int place, int places)
{
    // The first places take the remainder: 10 over 3 places gives 4, 3 and 3, so the parts add up
    // to the total.
    return total / places + (place < total % places ? 1 : 0);
}

// A list filter of the search requests: empty allows everything.
struct Allowed
{
    // A missing key or a value that is no array becomes an empty array here, and so filters
    // nothing.
    QJsonArray values;
    explicit Allowed(const QJsonValue &value) : values(value.toArray()) {}
    // Compares JSON numbers, so a list holding the string "1" does not allow 1.
    bool operator()(int value) const { return values.isEmpty() || values.contains(value); }
};

// The part [first, first + count) of a list of size n, with the request's
// numbers read whole and clipped, so that a place beyond the list is empty.
QPair<int, int> slice(const QJsonObject &data, int size)
{
    // Read as doubles because toInt would turn a number beyond int into its default. A missing
    // Count is 0 and gives an empty part.
    const double first = data.value(QLatin1String("StartIndex")).toDouble(0);
    const double count = data.value(QLatin1String("Count")).toDouble(0);
    // The negated comparisons also turn away NaN. After them first lies below size, so the casts
    // to int cannot overflow.
    if (!(first >= 0) || !(count > 0) || first >= size)
        return {0, 0};
    const int begin = int(first);
    // With size 25, StartIndex 20 and Count 10, this gives begin 20 and length 5.
    return {begin, int(qMin(count, double(size - begin)))};
}

// Two decimals, so 87.456 becomes 87.46. The search rounds before it compares, so the minimum is
// tested against the same number the record reports.
double rounded(double score)
{
    return std::round(score * 100) / 100;
}

} // namespace

// One-based channels that carry generated snapshots. An empty setting means all configured
// channels. The order matters: generate takes a channel's position in this list as its place when
// sharing out a dense day.
QList<int> AiStore::snapshotChannels() const
{
    if (!m_snapshotChannels.isEmpty())
        return m_snapshotChannels;
    QList<int> all;
    for (int channel = 1; channel <= device()->config().channels; ++channel)
        all.append(channel);
    return all;
}

// Builds one channel's day without any randomness: ids come from running indexes, and seeds from
// the ids. The same settings therefore give the same list, which lets a client search now and
// fetch by id later. A dense day replaces the configured recordings for its date.
QList<AiStore::Snapshot> AiStore::generate(int channel, const QDate &day) const
{
    QList<Snapshot> snapshots;
    const QList<int> channels = snapshotChannels();
    const int place = channels.indexOf(channel);
    if (place < 0)
        return snapshots;
    // Per span: its seconds of the day and how many faces and objects it holds.
    struct Span
    {
        int begin;
        int end;
        int faces;
        int objects;
    };
    QList<Span> spans;
    // Half puts a snapshot in the middle of its slot. On a dense day with four channels the places
    // use 0.125, 0.375, 0.625 and 0.875 instead.
    double phase = 0.5; // where in its slot a snapshot falls
    const bool dense = m_dense.on && day == m_dense.day;
    if (dense) {
        const int faces = share(m_dense.faces, place, channels.size());
        const int objects = share(m_dense.objects, place, channels.size());
        spans.append({m_dense.beginSecond, m_dense.endSecond, faces, objects});
        // The channels take turns, so that no two snapshots share a second.
        phase = (place + 0.5) / channels.size();
    } else {
        // The hourly rates matter on ordinary days alone; a dense day brings its own totals.
        if (m_snapshotsPerHour == 0 && m_objectsPerHour == 0)
            return snapshots;
        // A block must name the day, while an empty channel list in it covers every channel.
        for (const SimRecordingBlock &block : device()->config().recordings) {
            if (!block.days.contains(day) || (!block.channels.isEmpty() && !block.channels.contains(channel)))
                continue;
            for (const SimRecordingBlock::Span &span : block.spans) {
                // The 64-bit length keeps the product with the hourly rate from overflowing. The
                // division drops the fraction: 1800 seconds at 5 per hour gives 2 snapshots.
                const qint64 length = span.endSecond - span.beginSecond;
                spans.append({span.beginSecond, span.endSecond, int(length * m_snapshotsPerHour / 3600),
                              int(length * m_objectsPerHour / 3600)});
            }
        }
        // Indexes are handed out span by span, so this order decides which id a snapshot gets.
        // Changing it would renumber the day.
        std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    }
    const int deviceIndex = device()->config().index;
    int faceIndex = 0;
    // A dense day numbers its objects right after its faces.
    int objectIndex = dense ? spans.first().faces : kObjectIndexBase;
    // Faces must stop where object indexes begin, or the two would share ids. Objects in turn stop
    // below kPushedIndexBase, where the pushed ones start.
    const int faceLimit = dense ? objectIndex : kObjectIndexBase;
    for (const Span &span : qAsConst(spans)) {
        const double length = span.end - span.begin;
        for (const bool object : {false, true}) {
            const int count = object ? span.objects : span.faces;
            // A reference, so that numbering runs on from one span to the next. When the index
            // reaches its limit the remaining snapshots are left out.
            int &index = object ? objectIndex : faceIndex;
            for (int k = 0; k < count && index < (object ? kPushedIndexBase : faceLimit); ++k) {
                Snapshot snapshot;
                snapshot.id = snapshotId(day, deviceIndex, channel, index++);
                snapshot.channel = channel;
                // Inside the span, two seconds clear of its end.
                const int second = span.begin + int((k + phase) * length / count);
                // A span of 0 to 3600 with 4 snapshots and phase 0.5 gives seconds 450, 1350, 2250
                // and 3150. For a span shorter than two seconds, qMax keeps the upper bound from
                // falling below the lower one, which qBound requires.
                snapshot.start = wallSeconds(day, qBound(span.begin, second, qMax(span.begin, span.end - 2)));
                snapshot.object = object;
                snapshot.seed = mixSeed(quint64(snapshot.id) ^ (quint64(deviceIndex) << 40));
                // Objects get a type from 1 to 6, faces 0.
                snapshot.type = object ? 1 + int(snapshot.seed % 6) : 0;
                snapshots.append(matchSnapshot(snapshot));
            }
        }
    }
    // The id breaks ties within a second. std::sort is not stable, so without it snapshots of the
    // same second could come out in any order.
    std::sort(snapshots.begin(), snapshots.end(), [](const Snapshot &a, const Snapshot &b) {
        return a.start < b.start || (a.start == b.start && a.id < b.id);
    });
    return snapshots;
}

// Returns a reference into m_generated, which a later call may clear, so finish with it before
// asking for another list. The key holds just channel and day: a change to the rates, recordings
// or dense day does not show in a list already kept.
const AiStore::Generated &AiStore::generatedOf(int channel, const QDate &day) const
{
    // Generated once and kept: a page of a large store is looked up by id
    // thirty times over.
    const qint64 key = (qint64(channel) << 32) | qint64(day.toJulianDay() & 0xffffffff);
    auto it = m_generated.find(key);
    if (it == m_generated.end()) {
        if (m_generated.size() >= kMaxGeneratedLists)
            m_generated.clear();
        Generated generated;
        generated.snapshots = generate(channel, day);
        // places maps an id to its position in snapshots, which spares findSnapshot a scan. The
        // list must not be reordered after this.
        for (int i = 0; i < generated.snapshots.size(); ++i)
            generated.places.insert(generated.snapshots.at(i).id, i);
        it = m_generated.insert(key, generated);
    }
    return *it;
}

// Fills in what follows from the seed: attributes for a face, then perhaps a match with an
// enrolled face. The seed must be set before the call. Objects come back unchanged.
AiStore::Snapshot AiStore::matchSnapshot(Snapshot snapshot) const
{
    if (!snapshot.object) {
        // Attributes from a seed of their own, apart from the match's bits.
        const quint64 seed = mixSeed(snapshot.seed ^ 0xa77ull);
        // Each attribute reads its own bits of the seed, and one draw in eight or ten gives -1
        // instead of a value.
        snapshot.gender = seed % 10 == 0 ? -1 : qint8((seed >> 4) % 2);
        // Ages run from 10 to 69: a remainder of 25 gives 35.
        snapshot.age = (seed >> 6) % 10 == 0 ? -1 : qint16(10 + (seed >> 10) % 60);
        snapshot.mask = (seed >> 20) % 8 == 0 ? -1 : qint8((seed >> 24) % 2);
        snapshot.glasses = (seed >> 28) % 8 == 0 ? -1 : qint8((seed >> 36) % 2);
        snapshot.expression = (seed >> 40) % 8 == 0 ? -1 : qint8((seed >> 44) % 3);
    }
    // The draw runs from 0 to 99, so 30 percent matches draws 0 to 29, 0 matches none and 100
    // matches all. The check for an empty list also guards the modulo by its size below.
    if (snapshot.object || m_matchable.isEmpty() || int((snapshot.seed >> 8) % 100) >= m_matchedPercent)
        return snapshot;
    // Among the faces of the configuration, so that enrolling more changes
    // no snapshot; a removed face leaves its snapshots unmatched.
    snapshot.faceId = m_matchable.at(int((snapshot.seed >> 16) % quint64(m_matchable.size())));
    // Gives 70.00 to 98.99: a remainder of 1234 makes 82.34.
    snapshot.similarity = 70 + double((snapshot.seed >> 32) % 2900) / 100;
    return snapshot;
}

// Looks among the pushed snapshots, then the sightings, then the generated lists. The first two
// are stored, whereas a generated snapshot is found by decoding channel and day from its id and
// building that list if need be.
bool AiStore::findSnapshot(qint64 id, Snapshot *snapshot) const
{
    if (m_pushed.contains(id)) {
        *snapshot = m_pushed.value(id);
        return true;
    }
    if (findSighting(id, snapshot))
        return true;
    // The comparison covers the low six bits of the device index. An id of another device stops
    // here, before a list is generated for it.
    if (deviceOfId(id) != (device()->config().index & 0x3f))
        return false;
    const Generated &generated = generatedOf(channelOfId(id), dayOfId(id));
    const int place = generated.places.value(id, -1);
    if (place < 0)
        return false;
    *snapshot = generated.snapshots.at(place);
    return true;
}

// Turns a snapshot into its JSON record. full admits pictures and features, and flags, usually the
// request itself, selects among them. Whether a face counts as matched is decided now against
// m_faces, not when the snapshot was made.
QJsonObject AiStore::snapshotRecord(const Snapshot &snapshot, bool full, const QJsonObject &flags) const
{
    // JSON numbers travel as doubles, which are exact up to 2^53, so ids have to stay below that.
    // Channels go out zero-based, and searchReply adds the one back.
    QJsonObject record{{QStringLiteral("UUId"), double(snapshot.id)},
                       {QStringLiteral("SnapId"), double(snapshot.id)},
                       {QStringLiteral("Chn"), snapshot.channel - 1},
                       {QStringLiteral("StartTime"), double(snapshot.start)},
                       {QStringLiteral("EndTime"), double(snapshot.start + lengthOf(snapshot))},
                       {QStringLiteral("Type"), snapshot.type}};
    // A missing key takes the fallback, which differs by kind: WithBackgroud defaults to 1 for
    // objects and 0 for faces. The keys are matched exactly as spelled.
    auto flag = [&flags](const char *key, int fallback) { return flags.value(QLatin1String(key)).toInt(fallback) != 0; };
    if (snapshot.object) {
        if (full && flag("WithObjectImage", 1))
            record.insert(QStringLiteral("ObjectImage"), base64Picture({FacePictureCode::Object, snapshot.id}));
        if (full && flag("WithBackgroud", 1))
            record.insert(QStringLiteral("Background"), base64Picture({FacePictureCode::ObjectScene, snapshot.id}));
        return record;
    }
    record.insert(QStringLiteral("Gender"), snapshot.gender);
    record.insert(QStringLiteral("fAttrAge"), snapshot.age);
    record.insert(QStringLiteral("MouthMask"), snapshot.mask);
    record.insert(QStringLiteral("GlassesType"), snapshot.glasses);
    record.insert(QStringLiteral("Expression"), snapshot.expression);
    // A face removed since the match makes the snapshot read as unmatched, with Id and GrpId -1
    // and an empty name.
    const bool matched = snapshot.faceId > 0 && m_faces.contains(snapshot.faceId);
    const QJsonObject person = m_faces.value(snapshot.faceId).person;
    record.insert(QStringLiteral("Id"), matched ? double(snapshot.faceId) : -1.0);
    record.insert(QStringLiteral("MatchedFaceId"), matched ? double(snapshot.faceId) : 0.0);
    record.insert(QStringLiteral("GrpId"), matched ? person.value(QLatin1String("GrpId")).toDouble() : -1.0);
    record.insert(QStringLiteral("Name"), matched ? person.value(QLatin1String("Name")).toString() : QString());
    // The enrolled (or compare) face the snapshot matched; null for none.
    if (snapshot.compareScore >= 0)
        record.insert(QStringLiteral("MatchedFaceId"), double(snapshot.compareId));
    else
        record.insert(QStringLiteral("MatchedFaceId"), matched ? QJsonValue(double(snapshot.faceId)) : QJsonValue());
    // A score of 0 still counts as a compare result; a negative one means there was no comparison,
    // and the enrolled match is reported.
    if (snapshot.compareScore >= 0) {
        record.insert(QStringLiteral("Similarity"), snapshot.compareScore);
        record.insert(QStringLiteral("MatchedId"), double(snapshot.compareId));
    } else {
        record.insert(QStringLiteral("Similarity"), matched ? snapshot.similarity : 0.0);
    }
    if (!full)
        return record;
    if (flag("WithFaceImage", 1))
        record.insert(QStringLiteral("FaceImage"), base64Picture({FacePictureCode::SnapshotFace, snapshot.id}));
    if (flag("WithBackgroud", 0))
        record.insert(QStringLiteral("Background"), base64Picture({FacePictureCode::SnapshotScene, snapshot.id}));
    if (flag("WithFeature", 0)) {
        record.insert(QStringLiteral("Feature"), featureOf({FacePictureCode::SnapshotFace, snapshot.id}));
        record.insert(QStringLiteral("FtVersion"), 1);
    }
    return record;
}

// Picks the action from the message name. A search fills the session, the requests that page by
// index read it, and a stop empties it. Fetching by id also works without a session, through
// findSnapshot.
QJsonObject AiStore::snapshotsReply(const QString &msgType, const QJsonObject &data, bool objects)
{
    const QString listKey = objects ? QStringLiteral("SnapedObjInfo") : QStringLiteral("SnapedFaceInfo");
    // Faces and objects have separate sessions, so a new search of one kind leaves the results of
    // the other in place.
    Search &search = objects ? m_objectSearch : m_faceSearch;
    if (msgType.startsWith(QLatin1String("AI_search")))
        return searchReply(data, objects);
    if (msgType.startsWith(QLatin1String("AI_stopSearch"))) {
        // The session ends: its results are gone until the next search.
        search = Search();
        return QJsonObject{{QStringLiteral("Result"), 0}};
    }
    // A face request passes a null value here, which allows every type.
    const Allowed types(objects ? data.value(QLatin1String("Type")) : QJsonValue());
    QJsonArray records;
    if (msgType.endsWith(QLatin1String("ById"))) {
        for (const QJsonValue &uuid : data.value(QLatin1String("UUIds")).toArray()) {
            const qint64 id = jsonId(uuid);
            // The session is asked first because compare scores exist just in its copies;
            // findSnapshot would return the snapshot without them.
            const int place = search.places.value(id, -1);
            Snapshot snapshot;
            // A result of the session keeps what the search gave it (scores).
            if (place >= 0)
                snapshot = search.found.at(place);
            else if (!findSnapshot(id, &snapshot))
                continue;
            // Ids of the other kind are dropped, as unknown ids are above, so Count can be lower
            // than the number of ids asked for.
            if (snapshot.object == objects && types(snapshot.type))
                records.append(snapshotRecord(snapshot, true, data));
        }
    } else {
        // MatchedFaces has no effect on a compare session, whose matches are the compared faces
        // and not the enrolled ones.
        const bool matchedOnly = !objects && !search.compare && data.value(QLatin1String("MatchedFaces")).toInt(0) == 1;
        // Pointers into search.found, which must stay unchanged until the records are built.
        QList<const Snapshot *> listed;
        listed.reserve(search.found.size());
        for (const Snapshot &snapshot : qAsConst(search.found)) {
            if (matchedOnly && !m_faces.contains(snapshot.faceId))
                continue;
            if (!types(snapshot.type))
                continue;
            listed.append(&snapshot);
        }
        const bool full = data.value(QLatin1String("SimpleInfo")).toInt(0) != 1;
        // The page is cut after filtering, so StartIndex counts filtered results. A client has to
        // send the same filters with each page, or the pages will overlap or leave gaps.
        const QPair<int, int> part = slice(data, listed.size());
        for (int i = part.first; i < part.first + part.second; ++i)
            records.append(snapshotRecord(*listed.at(i), full, data));
    }
    return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), records.size()}, {listKey, records}};
}

// Runs a search and stores its results as the session for that kind, answering with the count
// alone. On a bad time it returns early, and the previous session stays as it was.
QJsonObject AiStore::searchReply(const QJsonObject &data, bool objects)
{
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QDateTime start = QDateTime::fromString(data.value(QLatin1String("StartTime")).toString(), format);
    QDateTime end = QDateTime::fromString(data.value(QLatin1String("EndTime")).toString(), format);
    if (!start.isValid() || !end.isValid() || end < start)
        return QJsonObject{{QStringLiteral("Result"), 1}, {QStringLiteral("Reason"), QStringLiteral("bad time")}};
    // Relabels the time without shifting it: 08:00:00 stays 08:00:00, now in UTC, as wallSeconds
    // encodes it.
    start.setTimeSpec(Qt::UTC);
    end.setTimeSpec(Qt::UTC);
    const qint64 first = start.toSecsSinceEpoch();
    const qint64 last = end.toSecsSinceEpoch();
    QList<int> channels;
    for (const QJsonValue &channel : data.value(QLatin1String("Chn")).toArray()) {
        // Dropping repeated channels keeps a day's list from being gathered twice.
        if (!channels.contains(channel.toInt() + 1))
            channels.append(channel.toInt() + 1);
    }
    if (channels.isEmpty()) {
        for (int c = 1; c <= device()->config().channels; ++c)
            channels.append(c);
    }

    const Allowed types(data.value(QLatin1String("Type")));
    const Allowed genders(data.value(QLatin1String("Gender")));
    const Allowed ages(data.value(QLatin1String("fAttrAge")));
    const Allowed masks(data.value(QLatin1String("MouthMask")));
    const Allowed glasses(data.value(QLatin1String("GlassesType")));
    const Allowed expressions(data.value(QLatin1String("Expression")));
    const QJsonArray groups = data.value(QLatin1String("AlarmGroup")).toArray();
    // Without a Similarity the minimum is -1, and any value up to 0 sets no lower bound.
    const double minimum = data.value(QLatin1String("Similarity")).toDouble(-1);
    // A compare search: the faces to compare with, each with whose face it is.
    // Or, on the SDK route's attendance search, the enrolled faces asked for.
    QSet<qint64> faceIds;
    const bool byFaceIds = !objects && searchFaceIds(data, &faceIds);
    QList<QPair<Person, qint64>> compareFaces;
    for (const QJsonValue &face : data.value(QLatin1String("FaceInfo")).toArray()) {
        // A search by face ids ignores FaceInfo, so it does not become a compare search as well.
        if (byFaceIds)
            break;
        compareFaces.append({personOfCompareFace(face.toObject()), jsonId(face.toObject().value(QLatin1String("Id")), 0)});
    }
    const bool compare = !objects && !compareFaces.isEmpty();

    // Decides whether a snapshot belongs in the results and, in a compare search, writes the score
    // into it. That is why it takes a reference and the loops below hand it copies. Both ends of
    // the time range are included.
    auto keep = [&](Snapshot &snapshot) {
        if (snapshot.object != objects || snapshot.start < first || snapshot.start > last
            || !channels.contains(snapshot.channel))
            return false;
        if (objects)
            return types(snapshot.type);
        // Ages are filtered by band, with -1 passed through so that a request can list it too.
        if (!genders(snapshot.gender) || !masks(snapshot.mask) || !glasses(snapshot.glasses)
            || !expressions(snapshot.expression) || !ages(snapshot.age < 0 ? -1 : ageBand(snapshot.age)))
            return false;
        const bool matched = m_faces.contains(snapshot.faceId);
        if (byFaceIds && !(matched && faceIds.contains(snapshot.faceId)))
            return false;
        if (!groups.isEmpty()
            && !(matched && groups.contains(m_faces.value(snapshot.faceId).person.value(QLatin1String("GrpId")))))
            return false;
        // Outside a compare search, a minimum above 0 also leaves out unmatched faces.
        if (!compare)
            return minimum <= 0 || (matched && snapshot.similarity >= minimum);
        const Person shown = personOf(snapshot);
        // Starting from -1 lets a score of 0 win. The strict comparison keeps the earlier face on
        // a tie: 71.20, 88.05 and 88.05 pick the second, and a minimum of 90 would then drop the
        // snapshot.
        snapshot.compareScore = -1;
        for (const auto &face : qAsConst(compareFaces)) {
            const double score = rounded(compareScore(snapshot, shown, face.first));
            if (score > snapshot.compareScore) {
                snapshot.compareScore = score;
                snapshot.compareId = face.second;
            }
        }
        return minimum <= 0 || snapshot.compareScore >= minimum;
    };

    Search found;
    found.open = true;
    found.compare = compare;
    const QDate lastDay = qMin(end.date(), start.date().addDays(kMaxSearchDays - 1));
    for (QDate day = start.date(); day <= lastDay && found.found.size() < kMaxSearchResults; day = day.addDays(1)) {
        for (const int channel : qAsConst(channels)) {
            // Copied by value, so that the scores keep writes do not end up in the cached list.
            for (Snapshot snapshot : generatedOf(channel, day).snapshots) {
                if (keep(snapshot) && found.found.size() < kMaxSearchResults)
                    found.found.append(snapshot);
            }
        }
    }
    for (Snapshot snapshot : qAsConst(m_pushed)) {
        if (keep(snapshot) && found.found.size() < kMaxSearchResults)
            found.found.append(snapshot);
    }
    for (const Sighting &sighting : qAsConst(m_sightings)) {
        Snapshot snapshot = sighting.snapshot;
        if (keep(snapshot) && found.found.size() < kMaxSearchResults)
            found.found.append(snapshot);
    }
    // Results arrive day by day and channel by channel, followed by pushed ones and sightings, so
    // they need one common order before they can be paged.
    std::sort(found.found.begin(), found.found.end(), [](const Snapshot &a, const Snapshot &b) {
        return a.start < b.start || (a.start == b.start && a.id < b.id);
    });
    // A device may list its records newest first (ai_sightings "order").
    if (m_sightingsNewestFirst)
        std::reverse(found.found.begin(), found.found.end());
    // Built last, since the positions must match the final order, reversed or not.
    for (int i = 0; i < found.found.size(); ++i)
        found.places.insert(found.found.at(i).id, i);
    (objects ? m_objectSearch : m_faceSearch) = found;
    return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), found.found.size()}};
}

// Makes and stores one snapshot per face id and returns the records to push. An id that is not
// enrolled still gives a snapshot, unmatched.
QJsonArray AiStore::pushFaces(int channel, const QList<qint64> &faceIds)
{
    QJsonArray records;
    const QDateTime now = device()->now();
    for (const qint64 faceId : faceIds) {
        Snapshot snapshot;
        // The counter is shared with pushObjects, so the two do not hand out the same index. After
        // kPushedIndexCount pushes the indexes start over, and a repeated id replaces the stored
        // snapshot.
        snapshot.id = snapshotId(now.date(), device()->config().index, channel,
                                 kPushedIndexBase + (m_pushCount++ % kPushedIndexCount));
        snapshot.channel = channel;
        snapshot.start = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
        snapshot.seed = mixSeed(quint64(snapshot.id));
        // Wanted here for the attributes. The match it may draw is overwritten next, because the
        // caller says whose face this is.
        snapshot = matchSnapshot(snapshot);
        snapshot.faceId = -1;
        snapshot.similarity = 0;
        if (m_faces.contains(faceId)) {
            snapshot.faceId = faceId;
            snapshot.similarity = 70 + double((snapshot.seed >> 32) % 2900) / 100;
        }
        // Storing it lets a later search or fetch by id find the pushed snapshot.
        m_pushed.insert(snapshot.id, snapshot);
        // The short form carries no pictures; the lines below add them under the names a push
        // uses, Image2 for the snapshot and Image1 for the enrolled face.
        QJsonObject record = snapshotRecord(snapshot, false, {});
        record.insert(QStringLiteral("Image2"), base64Picture({FacePictureCode::SnapshotFace, snapshot.id}));
        if (snapshot.faceId > 0)
            record.insert(QStringLiteral("Image1"), QString::fromLatin1(m_faces.value(faceId).picture));
        record.insert(QStringLiteral("Feature"), featureOf({FacePictureCode::SnapshotFace, snapshot.id}));
        records.append(record);
    }
    // Trimmed after the loop, so the records returned are complete even if some of their snapshots
    // are dropped here.
    while (m_pushed.size() > kMaxPushed)
        m_pushed.erase(m_pushed.begin());
    return records;
}

// The counterpart of pushFaces for objects. The caller gives the type, and matchSnapshot is not
// needed because it leaves objects unchanged.
QJsonArray AiStore::pushObjects(int channel, const QList<int> &types)
{
    QJsonArray records;
    const QDateTime now = device()->now();
    for (const int type : types) {
        Snapshot snapshot;
        snapshot.id = snapshotId(now.date(), device()->config().index, channel,
                                 kPushedIndexBase + (m_pushCount++ % kPushedIndexCount));
        snapshot.channel = channel;
        snapshot.start = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
        snapshot.object = true;
        snapshot.type = type;
        snapshot.seed = mixSeed(quint64(snapshot.id));
        m_pushed.insert(snapshot.id, snapshot);
        // With no flags given, the defaults for objects include both the object picture and the
        // background.
        records.append(snapshotRecord(snapshot, true, {}));
    }
    while (m_pushed.size() > kMaxPushed)
        m_pushed.erase(m_pushed.begin());
    return records;
}
