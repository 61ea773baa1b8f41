/*
 * Answers the face database requests of a simulated device, whether they come over HTTP or the SDK
 * route, from groups, faces and extra pictures held in memory. The configuration is checked first
 * by checkConfig, then load fills the store. A request enters through answer, which names the
 * operation, logs a masked copy, spends a queued failure if there is one and otherwise lets reply
 * pick the handler. Test commands enter through runCommand and read or steer the same state: the
 * store's contents, the request log and the queued failures.
 */
#include "aistore.h"

#include "devsimlogging.h"
#include "aistorecodes.h"
#include "simconfig.h"
#include "simdevice.h"

#include "core/logmask.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

using namespace aistore;

namespace {

// of() looks the store up among the device's children by this object name and the constructor sets
// it, so both must use the same constant; otherwise of() would create a second, fresh store at the
// next call.
const char kStoreObjectName[] = "aiStore";

// The operations and their paths under "/API/AI/".
const QPair<const char *, const char *> kOperations[] = {
    {"AI_getGroupConfig", "/API/AI/FDGroup/Get"},
    {"AI_addGroup", "/API/AI/FDGroup/Add"},
    {"AI_getAddedFacesId", "/API/AI/AddedFaces/GetId"},
    {"AI_getAddedFacesById", "/API/AI/AddedFaces/GetById"},
    {"AI_getAddedFaces", "/API/AI/AddedFaces/GetByIndex"},
    {"AI_searchAddedFaces", "/API/AI/AddedFaces/Search"},
    {"AI_addFaces", "/API/AI/Faces/Add"},
    {"AI_modifyFaces", "/API/AI/Faces/Modify"},
    {"AI_deleteFaces", "/API/AI/Faces/Remove"},
    {"AI_getExtraFaces", "/API/AI/ExtraFaces/Get"},
    {"AI_addExtraFaces", "/API/AI/ExtraFaces/Add"},
    {"AI_deleteExtraFaces", "/API/AI/ExtraFaces/Remove"},
    {"AI_searchSnapedFaces", "/API/AI/SnapedFaces/Search"},
    {"AI_getSnapedFaces", "/API/AI/SnapedFaces/GetByIndex"},
    {"AI_getSnapedFacesById", "/API/AI/SnapedFaces/GetById"},
    {"AI_stopSearchSnapedFaces", "/API/AI/SnapedFaces/StopSearch"},
    {"AI_searchSnapedObjects", "/API/AI/SnapedObjects/Search"},
    {"AI_getSnapedObjects", "/API/AI/SnapedObjects/GetByIndex"},
    {"AI_getSnapedObjectsById", "/API/AI/SnapedObjects/GetById"},
    {"AI_stopSearchSnapedObjects", "/API/AI/SnapedObjects/StopSearch"},
    {"AI_addCompareFaces", "/API/AI/CompareFaces/Add"},
    {"AI_maintainDB", "/API/AI/MaintainDB/Config"},
    // Paths the client sends only as plain requests; the SDK route knows
    // them by devsim's own msgTypes.
    {"AI_getModelConfig", "/API/AI/Model/Get"},
    {"AI_setModelConfig", "/API/AI/Model/Set"},
    {"AI_setGroupConfig", "/API/AI/FDGroup/Modify"},
    {"AI_deleteGroup", "/API/AI/FDGroup/Remove"},
    {"AI_changeFacesGroup", "/API/AI/FDGroup/Change"},
    // The repeat-visitor operations (aistorerepeat.cpp).
    {"AI_getSnapedFeaturesId", "/API/AI/SnapedFeaturesId/Get"},
    {"AI_filterSnapedFaces", "/API/AI/FilterSnapedFaces/Get"},
    {"AI_matchAddedFaces", "/API/AI/MatchAddedFaces/Get"},
};

// The person fields of an enrolled face besides "Id" and "GrpId".
const char *const kPersonTexts[] = {"Name", "Country", "Nation", "NativePlace", "Phone", "Email",
                                    "IdCode", "Job", "Domicile", "Remark"};
// addFace sets these to 0 where they are missing or no number. A modify request copies over just
// those sent as numbers, so a wrong type leaves the held value alone.
const char *const kPersonNumbers[] = {"Sex", "Age", "Chn"};
// Members that carry pictures or features as base64.
const char *const kPictureKeys[] = {"Image", "Image1", "Image2", "Image3", "Image4", "FaceImage",
                                    "ObjectImage", "Background", "Feature",
                                    // occupancy maps and advertising pictures
                                    "MapImage", "image_data"};

// Requests kept for "ai_requests". When the 513th arrives, noteRequest drops the oldest.
constexpr int kRequestLogLength = 512;
// Upper bound for the whole store, not for one group: checkConfig applies it to the sum of listed
// and generated faces, and AI_addFaces refuses an entry once the store holds this many.
constexpr int kMaxFaces = 100000;
// Bounds of the one-day snapshot store. The per-channel limit in readStoreKey applies on top, so a
// count within these bounds can still be refused when few channels share it.
constexpr int kMaxStoreFaces = 100000;
constexpr int kMaxStoreObjects = 20000;

// Declared ahead because maskedObject and maskedValue call each other to reach pictures nested at
// any depth.
QJsonValue maskedValue(const QJsonValue &value);

// Copies the object with the text of picture members replaced by their decoded size: "Image1":
// "AAAA" becomes "<3 bytes>". The other members go through maskedValue, which comes back here for
// nested objects.
QJsonObject maskedObject(const QJsonObject &object)
{
    QJsonObject copy;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool picture = false;
        for (const char *key : kPictureKeys)
            picture = picture || it.key() == QLatin1String(key);
        // A picture key whose value is no string, such as an object under "Image", is walked like
        // any other member, so pictures further down are still replaced.
        if (picture && it.value().isString()) {
            const QByteArray bytes = QByteArray::fromBase64(it.value().toString().toLatin1());
            copy.insert(it.key(), QStringLiteral("<%1 bytes>").arg(bytes.size()));
        } else {
            copy.insert(it.key(), maskedValue(it.value()));
        }
    }
    return copy;
}

QJsonValue maskedValue(const QJsonValue &value)
{
    if (value.isObject())
        return maskedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray copy;
        for (const QJsonValue &item : value.toArray())
            copy.append(maskedValue(item));
        return copy;
    }
    return value;
}

// The dense snapshot store of one day ("snapshots"/"store").
struct StoreKey
{
    // Stays false when the configuration has no "store"; readStoreKey succeeds in that case too,
    // so callers must test this flag besides the return value.
    bool on = false;
    int daysAgo = 0;
    int faces = 0;
    int objects = 0;
    // Span used when "begin" or "end" is left out: 28800 to 72000 seconds, which is 08:00 to
    // 20:00.
    int beginSecond = 8 * 3600;
    int endSecond = 20 * 3600;
};

// Turns "hh:mm:ss" into seconds since midnight, so "08:30:00" gives 30600. A missing value takes
// the fallback and counts as read. A value that is no string reads as an empty text, which is no
// valid time, and fails without touching the result.
bool secondOfDay(const QJsonValue &value, int fallback, int &second)
{
    if (value.isUndefined()) {
        second = fallback;
        return true;
    }
    const QTime time = QTime::fromString(value.toString(), QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        return false;
    second = time.msecsSinceStartOfDay() / 1000;
    return true;
}

// Reads "store" of a "snapshots" object for a device with the given number of
// snapshot channels.
bool readStoreKey(const QJsonObject &snapshots, int channels, StoreKey &key, QString &error)
{
    // No "store" at all is valid and leaves the key switched off with its defaults.
    const QJsonValue value = snapshots.value(QLatin1String("store"));
    if (value.isUndefined())
        return true;
    const QJsonObject store = value.toObject();
    key.on = true;
    const QJsonValue day = store.value(QLatin1String("day"));
    // The -1 fallbacks push a value of the wrong type out of the range tested below. "day" may be
    // missing and then means today, whereas a missing "faces" is refused. "objects" falls back to
    // 0 and is thus optional.
    key.daysAgo = day.isUndefined() ? 0 : day.toInt(-1);
    key.faces = store.value(QLatin1String("faces")).toInt(-1);
    key.objects = store.value(QLatin1String("objects")).toInt(0);
    // The current begin and end serve as the fallbacks, so the defaults of StoreKey survive when a
    // time is missing. A false here is not returned at once but joins the range test, so that one
    // message covers every shape error.
    const bool timesRead = secondOfDay(store.value(QLatin1String("begin")), key.beginSecond, key.beginSecond)
        && secondOfDay(store.value(QLatin1String("end")), key.endSecond, key.endSecond);
    // The first channel takes the largest share of each.
    const int perChannel = (qMax(0, key.faces) + channels - 1) / channels + (qMax(0, key.objects) + channels - 1) / channels;
    // Both shares are rounded up before they are added: 10 faces and 5 objects on 4 channels give
    // 3 + 2 = 5 for the fullest channel. The division needs a channel count of 1 or more from the
    // caller. The span must be at least 60 seconds, which also refuses an end before the begin.
    if (!value.isObject() || key.daysAgo < 0 || key.daysAgo > 255 || key.faces < 0 || key.faces > kMaxStoreFaces
        || key.objects < 0 || key.objects > kMaxStoreObjects || perChannel > kMaxDenseSnapshotsPerChannelDay
        || !timesRead || key.endSecond - key.beginSecond < 60) {
        error = QStringLiteral("\"ai\": the snapshot \"store\" needs \"faces\" 0 to %1 and \"objects\" 0 to %2, "
                               "%3 a channel at most, \"day\" 0 to 255 and \"begin\" a minute or more before "
                               "\"end\" (\"hh:mm:ss\")")
                    .arg(kMaxStoreFaces)
                    .arg(kMaxStoreObjects)
                    .arg(kMaxDenseSnapshotsPerChannelDay);
        return false;
    }
    return true;
}

} // namespace

// The device becomes the QObject parent and so owns the store and deletes it with itself. device()
// relies on that parent being a SimDevice.
AiStore::AiStore(SimDevice *device)
    : QObject(device)
{
    setObjectName(QLatin1String(kStoreObjectName));
    load(device->config().ai);
    loadSetup(device->config().aiSetup);
}

// Gives the device's store and creates it, loaded from the configuration, at the first call. The
// cast relies on no other direct child carrying the store's object name.
AiStore *AiStore::of(SimDevice *device)
{
    if (auto *existing = device->findChild<QObject *>(QLatin1String(kStoreObjectName), Qt::FindDirectChildrenOnly))
        return static_cast<AiStore *>(existing);
    return new AiStore(device);
}

SimDevice *AiStore::device() const
{
    return static_cast<SimDevice *>(parent());
}

// Looks for an exact, case-sensitive match in the table first, so "/API/AI/Faces/Add" gives
// "AI_addFaces". Paths not listed there are tried as statistics and last as alarm paths, whose
// answer is passed on as it is.
QString AiStore::msgTypeOfPath(const QString &path)
{
    for (const auto &operation : kOperations) {
        if (path == QLatin1String(operation.second))
            return QLatin1String(operation.first);
    }
    const QString statistics = statisticsMsgTypeOfPath(path);
    if (!statistics.isEmpty())
        return statistics;
    return alarmMsgTypeOfPath(path);
}

// Checks the "ai" object and describes the first problem found in error. load reads the same keys
// without refusing any of them, so a new key with a limit needs its test here, and defaults such
// as the 40 of "matched_percent" must agree in both places.
bool AiStore::checkConfig(const QJsonObject &ai, int channels, QString &error)
{
    // Filled by the group loop before the faces are looked at, because each face's "GrpId" must be
    // found in it.
    QSet<qint64> groups;
    int ownFaces = 0;   // faces of the groups with a "faces" count of their own
    int countedGroups = 0;
    for (const QJsonValue &value : ai.value(QLatin1String("groups")).toArray()) {
        const qint64 id = jsonId(value.toObject().value(QLatin1String("Id")));
        if (id < 0 || groups.contains(id) || !value.toObject().value(QLatin1String("Name")).isString()) {
            error = QStringLiteral("\"ai\": each group needs an \"Id\" of its own (0 or more) and a \"Name\"");
            return false;
        }
        if (!groupAlarmKeysSound(value.toObject())) {
            error = QStringLiteral("\"ai\": a group's alarm keys (\"Similarity\", \"EnableAlarm\", \"PolicyConfigs\", "
                                   "\"EnableChnAlarm\", \"AlarmOut\") are out of shape");
            return false;
        }
        const QJsonValue own = value.toObject().value(QLatin1String("faces"));
        // A group with a "faces" count of its own, even 0, leaves the "faces_per_group" scheme.
        // Both its faces and the group itself are therefore counted apart for the total below.
        if (!own.isUndefined()) {
            if (own.toInt(-1) < 0 || own.toInt(-1) > kMaxFaces) {
                error = QStringLiteral("\"ai\": a group's \"faces\" must be 0 to %1").arg(kMaxFaces);
                return false;
            }
            ownFaces += own.toInt();
            ++countedGroups;
        }
        groups.insert(id);
    }
    QSet<qint64> faces;
    for (const QJsonValue &value : ai.value(QLatin1String("faces")).toArray()) {
        const QJsonObject face = value.toObject();
        const qint64 id = jsonId(face.value(QLatin1String("Id")), 0);
        // Besides being unique, a face's id may not exceed what FacePicture can carry, since the
        // id is part of the code from which the face's picture is made.
        if (id <= 0 || id > FacePicture::kMaxId || faces.contains(id)
            || !groups.contains(jsonId(face.value(QLatin1String("GrpId"))))) {
            error = QStringLiteral("\"ai\": each face needs an \"Id\" of its own (1 or more) and the \"GrpId\" of a "
                                   "group");
            return false;
        }
        const int extra = face.value(QLatin1String("extra_faces")).toInt(0);
        if (extra < 0 || extra > 16) {
            error = QStringLiteral("\"ai\": \"extra_faces\" must be 0 to 16");
            return false;
        }
        faces.insert(id);
    }
    const int perGroup = ai.value(QLatin1String("faces_per_group")).toInt(0);
    // Adds up what load will create. With 3 groups, one of them with 500 faces of its own,
    // "faces_per_group" 100 and 20 listed faces, the sum is 100 * 2 + 500 + 20 = 720. The product
    // is taken in 64 bits because a large "faces_per_group" would overflow an int before the limit
    // could catch it.
    if (perGroup < 0 || qint64(perGroup) * (groups.size() - countedGroups) + ownFaces + faces.size() > kMaxFaces) {
        error = QStringLiteral("\"ai\": \"faces_per_group\" must be 0 or more, %1 faces at most").arg(kMaxFaces);
        return false;
    }
    const QJsonObject snapshots = ai.value(QLatin1String("snapshots")).toObject();
    const int perHour = snapshots.value(QLatin1String("per_hour")).toInt(0);
    const int objectsPerHour = snapshots.value(QLatin1String("objects_per_hour")).toInt(0);
    const int matched = snapshots.value(QLatin1String("matched_percent")).toInt(40);
    if (perHour < 0 || perHour > 3600 || objectsPerHour < 0 || objectsPerHour > 3600 || matched < 0
        || matched > 100) {
        error = QStringLiteral("\"ai\": \"per_hour\" and \"objects_per_hour\" must be 0 to 3600, "
                               "\"matched_percent\" 0 to 100");
        return false;
    }
    // A set, so that a channel listed twice counts once. Counting it twice would make the
    // per-channel share of the snapshot store look smaller than it is.
    QSet<int> snapshotChannels;
    for (const QJsonValue &channel : snapshots.value(QLatin1String("channels")).toArray()) {
        if (channel.toInt(0) < 1 || channel.toInt(0) > channels) {
            error = QStringLiteral("\"ai\": snapshot \"channels\" count from 1 to the device's channels");
            return false;
        }
        snapshotChannels.insert(channel.toInt());
    }
    StoreKey store;
    // An empty channel list means that all the device's channels share the store. The checks stop
    // at the first failure, so error holds the message of that one.
    return readStoreKey(snapshots, snapshotChannels.isEmpty() ? channels : snapshotChannels.size(), store, error)
        && checkModels(ai, error) && checkGroupAlarmOut(ai, error) && checkAlarms(ai, channels, error)
        && checkStatistics(ai, channels, error)
        && checkSightings(ai, channels, error);
}

// Derives the recording block that goes with the snapshot store, from the configuration alone and
// without an AiStore. Returns an empty list when there is no store or its keys are refused; the
// error text is dropped.
QList<SimRecordingBlock> AiStore::storeRecordings(const QJsonObject &ai, const QDate &today)
{
    const QJsonObject snapshots = ai.value(QLatin1String("snapshots")).toObject();
    StoreKey store;
    QString error;
    // No channel count is passed to this method, so 255 stands in for it. It matters just for the
    // per-channel limit, which it loosens: 100000 faces come to 393 a channel. checkConfig applies
    // that limit with the real count.
    if (!readStoreKey(snapshots, 255, store, error) || !store.on)
        return {};
    // The snapshot channels record all through the store's span that day,
    // so that every snapshot can be played.
    SimRecordingBlock block;
    // "day" counts backwards: 0 is the given day itself, 1 the day before.
    block.days.append(today.addDays(-store.daysAgo));
    for (const QJsonValue &channel : snapshots.value(QLatin1String("channels")).toArray()) {
        if (!block.channels.contains(channel.toInt()))
            block.channels.append(channel.toInt());
    }
    SimRecordingBlock::Span span;
    span.beginSecond = store.beginSecond;
    span.endSecond = store.endSecond;
    block.spans.append(span);
    return {block};
}

// Fills the store from the configuration. The order matters: groups come before the faces
// generated for them, and listed faces before generated ones, so that a generated face cannot take
// an id the configuration gives to a listed one.
void AiStore::load(const QJsonObject &ai)
{
    m_groupAlarmOut = ai.value(QLatin1String("alarm_out")).toObject();
    QList<QPair<QJsonValue, int>> groupFaces; // ("Id", faces of the group's own "faces" count)
    for (const QJsonValue &value : ai.value(QLatin1String("groups")).toArray()) {
        QJsonObject group = value.toObject();
        addGroupAlarmDefaults(group);
        // Held as a JSON number because the loop further down compares ids as QJsonValue, where a
        // number never equals a string with the same digits.
        group.insert(QStringLiteral("Id"), double(jsonId(group.value(QLatin1String("Id")))));
        // take() removes "faces" from the group while reading it. The count is a configuration key
        // and would otherwise go out to the client in the group list.
        if (group.contains(QLatin1String("faces")))
            groupFaces.append({group.value(QLatin1String("Id")), group.take(QLatin1String("faces")).toInt(0)});
        if (!group.contains(QLatin1String("Policy")))
            group.insert(QStringLiteral("Policy"), 0);
        m_groups.append(group);
    }
    // Ascending ids make the group list, and the order in which generated faces receive their ids,
    // independent of the order in the configuration.
    std::sort(m_groups.begin(), m_groups.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return jsonId(a.value(QLatin1String("Id"))) < jsonId(b.value(QLatin1String("Id")));
    });
    QList<QPair<qint64, int>> extras;
    for (const QJsonValue &value : ai.value(QLatin1String("faces")).toArray()) {
        QJsonObject person = value.toObject();
        // Taken out of the person for the same reason as a group's "faces": what stays in the
        // person is copied into the replies.
        const int extra = person.take(QLatin1String("extra_faces")).toInt(0);
        const qint64 id = jsonId(person.value(QLatin1String("Id")));
        m_nextFaceId = qMax(m_nextFaceId, id);
        addFace(person, QByteArray());
        extras.append({id, extra});
    }
    const int perGroup = ai.value(QLatin1String("faces_per_group")).toInt(0);
    for (const QJsonObject &group : qAsConst(m_groups)) {
        // The group's own count replaces the common one rather than adding to it, so "faces": 0
        // keeps a group empty even when "faces_per_group" is set.
        int count = perGroup;
        for (const auto &own : qAsConst(groupFaces)) {
            if (own.first == group.value(QLatin1String("Id")))
                count = own.second;
        }
        // These faces carry no "Id", so addFace draws the next free one: after listed faces 3 and
        // 10 the first becomes 11, if the counter began lower. Sex alternates between 0 and 1, and
        // the age runs 20, 27, 34 and so on, wrapping within 20 to 64: the eighth face (i = 7) is
        // 20 + 49 % 45 = 24.
        for (int i = 0; i < count; ++i) {
            addFace(QJsonObject{{QStringLiteral("GrpId"), group.value(QLatin1String("Id"))},
                                {QStringLiteral("Sex"), i % 2},
                                {QStringLiteral("Age"), 20 + (i * 7) % 45}},
                    QByteArray());
        }
    }
    for (const auto &extra : qAsConst(extras)) {
        for (int i = 0; i < extra.second; ++i) {
            // Extra pictures are numbered by a counter of their own, so an extra picture and a
            // face may carry the same number. The picture code tells them apart by its kind.
            const qint64 id = m_nextExtraId++;
            m_extras.insert(id, Extra{extra.first,
                                      base64Picture({FacePictureCode::ExtraFace, id}).toLatin1()});
        }
    }
    // A copy of the ids, taken once listed and generated faces are both in. Taken earlier, it
    // would lack the generated ones.
    m_matchable = m_faces.keys();
    loadModels(ai);
    loadAlarms(ai);
    loadStatistics(ai);
    loadSightings(ai);
    const QJsonObject snapshots = ai.value(QLatin1String("snapshots")).toObject();
    m_snapshotsPerHour = snapshots.value(QLatin1String("per_hour")).toInt(0);
    m_objectsPerHour = snapshots.value(QLatin1String("objects_per_hour")).toInt(0);
    m_matchedPercent = snapshots.value(QLatin1String("matched_percent")).toInt(40);
    for (const QJsonValue &channel : snapshots.value(QLatin1String("channels")).toArray()) {
        if (!m_snapshotChannels.contains(channel.toInt()))
            m_snapshotChannels.append(channel.toInt());
    }
    StoreKey store;
    QString error;
    // snapshotChannels() is asked after the loop above has filled m_snapshotChannels, since its
    // size sets each channel's share. When the keys are refused, m_dense stays as it was.
    if (readStoreKey(snapshots, snapshotChannels().size(), store, error) && store.on) {
        m_dense.on = true;
        // Turned into a calendar date here, once. The stored day does not move along when the
        // program runs past midnight.
        m_dense.day = QDate::currentDate().addDays(-store.daysAgo);
        m_dense.faces = store.faces;
        m_dense.objects = store.objects;
        m_dense.beginSecond = store.beginSecond;
        m_dense.endSecond = store.endSecond;
    }
}

// Stores one face and returns the id it got, which can differ from the one in the person. The
// person is taken by value because it is normalised here before it is kept.
qint64 AiStore::addFace(QJsonObject person, const QByteArray &picture)
{
    qint64 id = jsonId(person.value(QLatin1String("Id")), 0);
    // A missing, non-positive or taken id is replaced by the next one from the counter, so an
    // existing face is never overwritten.
    if (id <= 0 || m_faces.contains(id))
        id = ++m_nextFaceId;
    // Keeps the counter at or above the highest id added here, which is why a plain increment
    // finds a free one. With the counter at 12, adding a face with id 50 lifts it to 50, and the
    // next drawn id is 51.
    m_nextFaceId = qMax(m_nextFaceId, id);
    person.insert(QStringLiteral("Id"), double(id));
    person.insert(QStringLiteral("GrpId"), double(jsonId(person.value(QLatin1String("GrpId")))));
    for (const char *key : kPersonTexts) {
        if (!person.value(QLatin1String(key)).isString())
            person.insert(QLatin1String(key), QString());
    }
    // Comes after the loop that turns missing texts into empty ones, so a missing and an empty
    // name both end up as, for example, "Person 7".
    if (person.value(QLatin1String("Name")).toString().isEmpty())
        person.insert(QStringLiteral("Name"), QStringLiteral("Person %1").arg(id));
    for (const char *key : kPersonNumbers) {
        if (!person.value(QLatin1String(key)).isDouble())
            person.insert(QLatin1String(key), 0);
    }
    // The picture is held beside the person, not in it. Left in, it would go out with every
    // record, even when the client asks for none. "FtVersion" and "MD5" go as well because
    // faceRecord sets them itself.
    for (const char *key : kPictureKeys)
        person.remove(QLatin1String(key));
    person.remove(QStringLiteral("FtVersion"));
    person.remove(QStringLiteral("MD5"));
    // Without a picture of its own the face gets one made from its id. Either way the store holds
    // base64 text, not the raw image bytes.
    m_faces.insert(id, Face{person, picture.isEmpty() ? base64Picture({FacePictureCode::EnrolledFace, id}).toLatin1()
                                                      : picture});
    return id;
}

// Builds the record sent to the client from the held person. The MD5 is taken over the base64 text
// as stored, and the feature is requested by the face's id, without passing the held picture.
QJsonObject AiStore::faceRecord(qint64 id, bool withImage, bool withFeature) const
{
    const Face face = m_faces.value(id);
    QJsonObject record = face.person;
    record.insert(QStringLiteral("MD5"), QString::fromLatin1(QCryptographicHash::hash(face.picture,
                                                                                      QCryptographicHash::Md5)
                                                                 .toHex()));
    if (withImage)
        record.insert(QStringLiteral("Image1"), QString::fromLatin1(face.picture));
    if (withFeature) {
        record.insert(QStringLiteral("Feature"), featureOf({FacePictureCode::EnrolledFace, id}));
        record.insert(QStringLiteral("FtVersion"), 1);
    }
    return record;
}

// Makes an object fit for the request log in two passes: pictures shrink to their sizes first, so
// the text then searched for secrets no longer carries them. The second pass works on JSON text,
// hence the trip through QJsonDocument and back.
QJsonObject AiStore::masked(const QJsonObject &object)
{
    const QByteArray secretsMasked = maskSecretsInJson(QJsonDocument(maskedObject(object)).toJson(QJsonDocument::Compact));
    return QJsonDocument::fromJson(secretsMasked).object();
}

// Picks the handler by msgType. Several tests match a part of the name, so their order counts and
// a new operation whose name contains "AddedFaces" or "ExtraFaces" must be tested before them. Of
// the handlers here modelReply alone receives result, the value that answer puts beside "data"
// instead of inside it.
QJsonObject AiStore::reply(const QString &msgType, const QJsonObject &data, QJsonValue &result)
{
    // Before the "AddedFaces" ones: the match would read as one of them.
    if (isRepeatRequest(msgType) || isRepeatSearch(msgType, data))
        return repeatReply(msgType, data);
    if (msgType == QLatin1String("AI_getGroupConfig"))
        return groupsReply(data);
    if (msgType == QLatin1String("AI_getModelConfig") || msgType == QLatin1String("AI_setModelConfig"))
        return modelReply(msgType, data, result);
    if (msgType == QLatin1String("AI_addGroup") || msgType == QLatin1String("AI_setGroupConfig")
        || msgType == QLatin1String("AI_deleteGroup") || msgType == QLatin1String("AI_changeFacesGroup"))
        return groupChangeReply(msgType, data);
    if (msgType.contains(QLatin1String("AddedFaces")))
        return addedFacesReply(msgType, data);
    if (msgType == QLatin1String("AI_addFaces") || msgType == QLatin1String("AI_modifyFaces")
        || msgType == QLatin1String("AI_deleteFaces"))
        return facesChangeReply(msgType, data);
    if (msgType.contains(QLatin1String("ExtraFaces")))
        return extraFacesReply(msgType, data);
    if (msgType == QLatin1String("AI_addCompareFaces"))
        return addCompareFacesReply(data);
    // Faces and objects share one handler and the same four name patterns. The flag picks the
    // kind, so the second round tests "AI_searchSnapedObjects", "AI_getSnapedObjects",
    // "AI_getSnapedObjectsById" and "AI_stopSearchSnapedObjects".
    for (const bool objects : {false, true}) {
        const QLatin1String kind(objects ? "SnapedObjects" : "SnapedFaces");
        if (msgType == QLatin1String("AI_search") + kind || msgType == QLatin1String("AI_get") + kind
            || msgType == QLatin1String("AI_get") + kind + QLatin1String("ById")
            || msgType == QLatin1String("AI_stopSearch") + kind)
            return snapshotsReply(msgType, data, objects);
    }
    return QJsonObject{{QStringLiteral("Result"), 1}, {QStringLiteral("Reason"), QStringLiteral("unknown msgType")}};
}

// Handles one request from either route. Over HTTP the path alone decides the operation and a
// msgType in the envelope is ignored; over the SDK it comes from the envelope. An empty object
// returned for AI_maintainDB means that no answer is to be sent.
QJsonObject AiStore::answer(const QJsonObject &envelope, Route route, const QString &path)
{
    const QString msgType = route == HttpRoute ? msgTypeOfPath(path)
                                               : envelope.value(QLatin1String("msgType")).toString();
    const QJsonObject data = envelope.value(QLatin1String("data")).toObject();
    // Logged before anything is decided, so requests that are refused or left unanswered show up
    // in "ai_requests" too.
    noteRequest(envelope, route, path);

    // The statistics answer plain {"result", "data"} too (aistorestats.cpp).
    if (route == HttpRoute && isStatisticsMsgType(msgType))
        return statisticsAnswer(msgType, data);
    if (route == HttpRoute && isAlarmMsgType(msgType)) {
        // Plain requests of the HTTP side only: {"result", "data"}, no
        // envelope. The SDK side knows no such msgType.
        QJsonObject answered;
        // operator[] creates an empty list when nothing is queued, so the entry is removed again
        // below. The reference dies with that removal and must not be used after it.
        QList<QPair<QString, QJsonValue>> &failures = m_failures[msgType];
        if (!failures.isEmpty()) {
            const QPair<QString, QJsonValue> failure = failures.takeFirst();
            // The spelling decides where the failure goes: "Result" is put inside "data", while
            // "result" stands beside an empty "data".
            answered = failure.first == QLatin1String("Result")
                ? QJsonObject{{QStringLiteral("data"), QJsonObject{{failure.first, failure.second}}}}
                : QJsonObject{{QStringLiteral("result"), failure.second}, {QStringLiteral("data"), QJsonObject()}};
        } else {
            answered = alarmReply(msgType, data);
        }
        if (failures.isEmpty())
            m_failures.remove(msgType);
        qCDebug(lcDevsim, "devsim: %s: %s over http, result %s", qPrintable(device()->config().id),
                qPrintable(requestMsgType(msgType, data)),
                qPrintable(answered.value(QLatin1String("result")).toString()));
        return answered;
    }

    QJsonObject replyData;
    QJsonObject envelopeOut{{QStringLiteral("msgType"), msgType}};
    QList<QPair<QString, QJsonValue>> &failures = m_failures[msgType];
    if (!failures.isEmpty()) {
        // Each request spends one queued failure, the oldest first, and the operation itself is
        // not carried out: an AI_addFaces answered this way adds no face.
        const QPair<QString, QJsonValue> failure = failures.takeFirst();
        if (failure.first == QLatin1String("Result"))
            replyData.insert(QStringLiteral("Result"), failure.second);
        else
            envelopeOut.insert(QStringLiteral("result"), failure.second);
    } else if (msgType == QLatin1String("AI_maintainDB")) {
        bool silent = false;
        replyData = maintainReply(data, silent);
        if (silent) {
            // Drops the empty list that the lookup above created, because this path returns before
            // the common clean-up.
            m_failures.remove(msgType);
            qCDebug(lcDevsim, "devsim: %s: %s over %s, not answered: the link drops",
                    qPrintable(device()->config().id), qPrintable(msgType), route == HttpRoute ? "http" : "sdk");
            return QJsonObject();
        }
    } else {
        // Undefined stands for "no outer result": the key is then left out of the envelope
        // altogether.
        QJsonValue result(QJsonValue::Undefined);
        replyData = reply(msgType, data, result);
        if (!result.isUndefined())
            envelopeOut.insert(QStringLiteral("result"), result);
    }
    if (failures.isEmpty())
        m_failures.remove(msgType);
    // Echoes the request's "MsgId" after the handler has run, so it also replaces one the handler
    // may have set. A request without one gets an empty text.
    replyData.insert(QStringLiteral("MsgId"), data.value(QLatin1String("MsgId")).toString());
    envelopeOut.insert(QStringLiteral("data"), replyData);
    // The face changes answer with an array, one result per entry, which the log line shows as
    // "list".
    const QJsonValue result = replyData.value(QLatin1String("Result"));
    // Names, ID numbers and pictures stay out of the log: the operation and
    // the size of the answer say enough.
    qCDebug(lcDevsim, "devsim: %s: %s over %s, result %s", qPrintable(device()->config().id), qPrintable(msgType),
            route == HttpRoute ? "http" : "sdk",
            result.isArray() ? "list" : qPrintable(QString::number(result.toDouble())));
    return envelopeOut;
}

void AiStore::noteRequest(const QJsonObject &envelope, Route route, const QString &path)
{
    QJsonObject logged{{QStringLiteral("route"), route == HttpRoute ? QStringLiteral("http") : QStringLiteral("sdk")},
                       {QStringLiteral("msgType"), envelope.value(QLatin1String("msgType"))},
                       {QStringLiteral("data"), masked(envelope.value(QLatin1String("data")).toObject())}};
    if (route == HttpRoute) {
        logged.insert(QStringLiteral("path"), path);
        // The alarm settings' requests carry no msgType: the list names them
        // by devsim's own.
        const QString alarmMsgType = alarmMsgTypeOfPath(path);
        // For other HTTP paths the logged msgType stays what the envelope carried, which may be
        // nothing; the path then tells the operation.
        if (!alarmMsgType.isEmpty())
            logged.insert(QStringLiteral("msgType"),
                          requestMsgType(alarmMsgType, envelope.value(QLatin1String("data")).toObject()));
    }
    m_requests.append(logged);
    while (m_requests.size() > kRequestLogLength)
        m_requests.removeFirst();
}

QJsonObject AiStore::groupsReply(const QJsonObject &)
{
    QJsonArray groups;
    for (const QJsonObject &group : qAsConst(m_groups))
        groups.append(group);
    return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), groups.size()},
                       {QStringLiteral("Group"), groups}};
}

// Serves the operations on enrolled faces. AI_searchAddedFaces stores the ids it found and returns
// just their number; AI_getAddedFaces then pages through that list by index. One list is held per
// store, so a new search replaces the one before, whoever sent it.
QJsonObject AiStore::addedFacesReply(const QString &msgType, const QJsonObject &data)
{
    if (msgType == QLatin1String("AI_searchAddedFaces") || msgType == QLatin1String("AI_getAddedFacesId")) {
        // Faces of the groups asked for ("FaceInfo": [{"GrpId"}] or "GrpId"),
        // all without; a "Name" narrows to names holding it.
        QSet<qint64> groups;
        // One name applies to the whole search: with several filters the last non-empty "Name"
        // wins, and it is not tied to the group in the same filter.
        QString name;
        for (const QJsonValue &value : data.value(QLatin1String("FaceInfo")).toArray()) {
            const QJsonObject filter = value.toObject();
            if (filter.contains(QLatin1String("GrpId")))
                groups.insert(jsonId(filter.value(QLatin1String("GrpId"))));
            if (!filter.value(QLatin1String("Name")).toString().isEmpty())
                name = filter.value(QLatin1String("Name")).toString();
        }
        const QJsonValue grpId = data.value(QLatin1String("GrpId"));
        // Accepts a list of groups as well as a single one, and adds them to those already
        // collected from "FaceInfo".
        if (grpId.isArray()) {
            for (const QJsonValue &id : grpId.toArray())
                groups.insert(jsonId(id));
        } else if (!grpId.isUndefined()) {
            groups.insert(jsonId(grpId));
        }
        QList<qint64> found;
        for (auto it = m_faces.constBegin(); it != m_faces.constEnd(); ++it) {
            if (!groups.isEmpty() && !groups.contains(jsonId(it->person.value(QLatin1String("GrpId")))))
                continue;
            if (!name.isEmpty() && !it->person.value(QLatin1String("Name")).toString().contains(name, Qt::CaseInsensitive))
                continue;
            found.append(it.key());
        }
        // Returns the ids straight away and leaves the list of the last search untouched, so it
        // can be called between two pages.
        if (msgType == QLatin1String("AI_getAddedFacesId")) {
            QJsonArray ids;
            for (const qint64 id : found)
                ids.append(double(id));
            return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), ids.size()},
                               {QStringLiteral("FaceIds"), ids}};
        }
        m_addedSearch = found;
        return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), found.size()}};
    }
    QList<qint64> ids;
    if (msgType == QLatin1String("AI_getAddedFaces")) {
        // Negative values are lifted to 0, since mid() would take a negative length as "all the
        // rest". The page is cut at the end of the list: with 25 found, start 20 and count 10 give
        // 5 faces. A missing "Count" gives none.
        const int start = qMax(0, data.value(QLatin1String("StartIndex")).toInt(0));
        const int count = qMax(0, data.value(QLatin1String("Count")).toInt(0));
        ids = m_addedSearch.mid(start, count);
    } else {
        // Unknown ids are skipped without an error, so "Count" in the reply can be lower than the
        // number of ids asked for.
        for (const QJsonValue &id : data.value(QLatin1String("FacesId")).toArray()) {
            if (m_faces.contains(jsonId(id)))
                ids.append(jsonId(id));
        }
    }
    // "SimpleInfo" 1 overrides the other two flags. Without it, the picture is sent unless
    // "WithImage" is 0, and the feature is sent just on request.
    const bool simple = data.value(QLatin1String("SimpleInfo")).toInt(0) == 1;
    const bool withImage = !simple && data.value(QLatin1String("WithImage")).toInt(1) != 0;
    const bool withFeature = !simple && data.value(QLatin1String("WithFeature")).toInt(0) != 0;
    QJsonArray faces;
    for (const qint64 id : qAsConst(ids))
        faces.append(faceRecord(id, withImage, withFeature));
    return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), faces.size()},
                       {QStringLiteral("FaceInfo"), faces}};
}

// Adds, modifies or deletes faces entry by entry. A refused entry does not stop the others:
// "Result" and "Id" are parallel arrays with one element per entry, in request order, 0 for done
// and 1 for refused.
QJsonObject AiStore::facesChangeReply(const QString &msgType, const QJsonObject &data)
{
    QJsonArray results;
    QJsonArray ids;
    auto groupKnown = [this](qint64 id) {
        return std::any_of(m_groups.cbegin(), m_groups.cend(), [id](const QJsonObject &group) {
            return jsonId(group.value(QLatin1String("Id"))) == id;
        });
    };
    if (msgType == QLatin1String("AI_deleteFaces")) {
        // The ids may come in "FacesId", in "FaceInfo" or in both; they are gathered first. An id
        // named twice is reported as 0 and then as 1, because the face is gone by the second time.
        QList<qint64> doomed;
        for (const QJsonValue &id : data.value(QLatin1String("FacesId")).toArray())
            doomed.append(jsonId(id));
        for (const QJsonValue &face : data.value(QLatin1String("FaceInfo")).toArray())
            doomed.append(jsonId(face.toObject().value(QLatin1String("Id"))));
        for (const qint64 id : qAsConst(doomed)) {
            const bool known = m_faces.remove(id) > 0;
            // Extra pictures go with their face, since they refer to it by id. erase() returns the
            // following entry, so the loop steps forward itself just when nothing was erased.
            for (auto it = m_extras.begin(); it != m_extras.end();)
                it = it->faceId == id ? m_extras.erase(it) : std::next(it);
            results.append(known ? 0 : 1);
            ids.append(double(id));
        }
        return QJsonObject{{QStringLiteral("Result"), results}, {QStringLiteral("Id"), ids},
                           {QStringLiteral("Count"), results.size()}};
    }
    const bool adding = msgType == QLatin1String("AI_addFaces");
    for (const QJsonValue &value : data.value(QLatin1String("FaceInfo")).toArray()) {
        const QJsonObject face = value.toObject();
        const qint64 group = jsonId(face.value(QLatin1String("GrpId")));
        const QByteArray picture = face.value(QLatin1String("Image1")).toString().toLatin1();
        if (adding) {
            // Tested again for each entry because addFace grows the store: with 99999 faces held,
            // the first of two new faces is taken and the second is refused with id -1.
            if (!groupKnown(group) || m_faces.size() >= kMaxFaces) {
                results.append(1);
                ids.append(-1);
                continue;
            }
            QJsonObject person = face;
            // The store picks the id of a new face. One sent by the client is dropped here, and
            // the client learns the real one from the reply.
            person.remove(QStringLiteral("Id"));
            ids.append(double(addFace(person, picture)));
            results.append(0);
            continue;
        }
        const qint64 id = jsonId(face.value(QLatin1String("Id")));
        // A modify request may leave the group out, which keeps the held one. If it names a group,
        // that group must exist, or the whole entry is refused before anything changes.
        if (!m_faces.contains(id) || (face.contains(QLatin1String("GrpId")) && !groupKnown(group))) {
            results.append(1);
            ids.append(double(id));
            continue;
        }
        // A partial update: texts and numbers are copied where they are present with the right
        // type, and the rest keeps its value. Unlike in addFace, an empty name is kept empty.
        Face &held = m_faces[id];
        for (const char *key : kPersonTexts) {
            if (face.value(QLatin1String(key)).isString())
                held.person.insert(QLatin1String(key), face.value(QLatin1String(key)));
        }
        for (const char *key : kPersonNumbers) {
            if (face.value(QLatin1String(key)).isDouble())
                held.person.insert(QLatin1String(key), face.value(QLatin1String(key)));
        }
        if (face.contains(QLatin1String("GrpId")))
            held.person.insert(QStringLiteral("GrpId"), double(group));
        // No "Image1", or an empty one, means that the held picture stays.
        if (!picture.isEmpty())
            held.picture = picture;
        results.append(0);
        ids.append(double(id));
    }
    return QJsonObject{{QStringLiteral("Result"), results}, {QStringLiteral("Id"), ids},
                       {QStringLiteral("Count"), results.size()}};
}

// Lists, adds or removes the extra pictures of faces. Listing goes by "FaceId" and removing by the
// extra picture's own "Id". Additions and removals answer with parallel arrays, as the face
// changes do.
QJsonObject AiStore::extraFacesReply(const QString &msgType, const QJsonObject &data)
{
    if (msgType == QLatin1String("AI_getExtraFaces")) {
        const qint64 faceId = jsonId(data.value(QLatin1String("FaceId")));
        const bool withImage = data.value(QLatin1String("WithImage")).toInt(1) != 0;
        QJsonArray extras;
        for (auto it = m_extras.constBegin(); it != m_extras.constEnd(); ++it) {
            if (it->faceId != faceId)
                continue;
            QJsonObject extra{{QStringLiteral("Id"), double(it.key())}, {QStringLiteral("FaceId"), double(faceId)}};
            if (withImage)
                extra.insert(QStringLiteral("Image"), QString::fromLatin1(it->picture));
            extras.append(extra);
        }
        return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), extras.size()},
                           {QStringLiteral("ExtFaceInfo"), extras}};
    }
    // What is neither the listing nor AI_addExtraFaces is handled as a removal in the loop below.
    const bool adding = msgType == QLatin1String("AI_addExtraFaces");
    QJsonArray results;
    QJsonArray ids;
    for (const QJsonValue &value : data.value(QLatin1String("ExtFaceInfo")).toArray()) {
        const QJsonObject entry = value.toObject();
        if (adding) {
            const qint64 faceId = jsonId(entry.value(QLatin1String("FaceId")));
            const QByteArray picture = entry.value(QLatin1String("Image")).toString().toLatin1();
            // An extra picture needs an existing face to belong to and, unlike an enrolled face,
            // gets no made-up picture when none is sent.
            if (!m_faces.contains(faceId) || picture.isEmpty()) {
                results.append(1);
                ids.append(-1);
                continue;
            }
            const qint64 id = m_nextExtraId++;
            m_extras.insert(id, Extra{faceId, picture});
            results.append(0);
            ids.append(double(id));
        } else {
            const qint64 id = jsonId(entry.value(QLatin1String("Id")));
            results.append(m_extras.remove(id) > 0 ? 0 : 1);
            ids.append(double(id));
        }
    }
    return QJsonObject{{QStringLiteral("Result"), results}, {QStringLiteral("Id"), ids},
                       {QStringLiteral("Count"), results.size()}};
}

// Describes the store's contents for a test. Picture sizes are always given, in decoded bytes; the
// base64 text is added for faces and extra pictures when pictures is true.
QJsonObject AiStore::storeState(bool pictures) const
{
    QJsonArray groups;
    for (const QJsonObject &group : m_groups)
        groups.append(group);
    QJsonArray faces;
    for (auto it = m_faces.constBegin(); it != m_faces.constEnd(); ++it) {
        QJsonObject face = it->person;
        face.insert(QStringLiteral("Image1Bytes"), QByteArray::fromBase64(it->picture).size());
        if (pictures)
            face.insert(QStringLiteral("Image1"), QString::fromLatin1(it->picture));
        faces.append(face);
    }
    QJsonArray extras;
    for (auto it = m_extras.constBegin(); it != m_extras.constEnd(); ++it) {
        QJsonObject extra{{QStringLiteral("Id"), double(it.key())},
                          {QStringLiteral("FaceId"), double(it->faceId)},
                          {QStringLiteral("ImageBytes"), QByteArray::fromBase64(it->picture).size()}};
        if (pictures)
            extra.insert(QStringLiteral("Image"), QString::fromLatin1(it->picture));
        extras.append(extra);
    }
    QJsonArray compareFaces;
    // Compare faces are reported by id, MD5 and sizes alone; the pictures flag does not change
    // that.
    for (const CompareFace &face : m_compareFaces) {
        compareFaces.append(QJsonObject{
            {QStringLiteral("Id"), face.record.value(QLatin1String("Id"))},
            {QStringLiteral("MD5"), face.record.value(QLatin1String("MD5"))},
            {QStringLiteral("ImageBytes"),
             QByteArray::fromBase64(face.record.value(QLatin1String("Image1")).toString().toLatin1()).size()},
            {QStringLiteral("FeatureBytes"),
             QByteArray::fromBase64(face.record.value(QLatin1String("Feature")).toString().toLatin1()).size()}});
    }
    auto session = [](const Search &search) {
        return QJsonObject{{QStringLiteral("open"), search.open}, {QStringLiteral("compare"), search.compare},
                           {QStringLiteral("count"), search.found.size()}};
    };
    QJsonObject state = alarmState();
    const QJsonObject held{{QStringLiteral("ok"), true},
                           {QStringLiteral("groups"), groups},
                           {QStringLiteral("faces"), faces},
                           {QStringLiteral("extra_faces"), extras},
                           {QStringLiteral("compare_faces"), compareFaces},
                           {QStringLiteral("face_search"), session(m_faceSearch)},
                           {QStringLiteral("object_search"), session(m_objectSearch)},
                           {QStringLiteral("pictures_drawn"), double(picturesDrawn())}};
    // Laid over the alarm state, so where both use the same key the value from here wins.
    for (auto it = held.constBegin(); it != held.constEnd(); ++it)
        state.insert(it.key(), it.value());
    return state;
}

// Runs a test command on the device's store, which is created here if the device has none yet. A
// name that matches none of the tests is handled as "ai_fail", so a new command needs its test
// above that part.
QJsonObject AiStore::runCommand(SimDevice *device, const QString &name, const QJsonObject &command)
{
    AiStore *store = of(device);
    if (name == QLatin1String("ai_store"))
        return store->storeState(command.value(QLatin1String("pictures")).toBool(false));
    if (name == QLatin1String("ai_requests")) {
        // The reply takes its copy of the log before the clearing below, so a request is handed
        // over once and not lost.
        const QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("requests"), store->m_requests}};
        if (command.value(QLatin1String("clear")).toBool(false))
            store->m_requests = QJsonArray();
        return reply;
    }
    if (name == QLatin1String("maintain"))
        return store->maintainCommand(command);
    if (name == QLatin1String("ai_refuse"))
        return store->refuseCommand(command);
    if (name == QLatin1String("ai_setup"))
        return store->setupCommand(command);
    if (name == QLatin1String("ai_schedule"))
        return store->scheduleCommand(command);
    if (name == QLatin1String("ai_visits"))
        return store->visitsCommand(command);
    if (name == QLatin1String("ai_stats"))
        return store->statisticsCommand(command);
    if (name == QLatin1String("ai_sightings"))
        return store->sightingsCommand(command);
    // ai_fail
    if (command.value(QLatin1String("clear")).toBool(false)) {
        // Drops the queued failures of all operations; a "msgType" or "path" sent along is not
        // looked at.
        store->m_failures.clear();
        return QJsonObject{{QStringLiteral("ok"), true}};
    }
    const QString msgType = command.contains(QLatin1String("path"))
        ? msgTypeOfPath(command.value(QLatin1String("path")).toString())
        : command.value(QLatin1String("msgType")).toString();
    // The two spellings are different keys, and exactly one must be given: the equality test below
    // refuses both none and two.
    const bool upper = command.contains(QLatin1String("Result"));
    const bool lower = command.contains(QLatin1String("result"));
    const int count = command.value(QLatin1String("count")).toInt(1);
    if (!msgType.startsWith(QLatin1String("AI_")) || upper == lower || count < 1 || count > 1000)
        return aistore::commandError(QStringLiteral("give an \"AI_...\" \"msgType\" or a \"path\" under \"/API/AI/\", "
                                           "one of \"Result\" and \"result\", and \"count\" 1 to 1000"));
    const QString key = upper ? QStringLiteral("Result") : QStringLiteral("result");
    // Queues one failure per request to be refused, behind those already waiting. With an empty
    // queue, "Result": 1 and "count": 3 fail the next three requests of that operation, and the
    // fourth is carried out normally.
    for (int i = 0; i < count; ++i)
        store->m_failures[msgType].append({key, command.value(key)});
    return QJsonObject{{QStringLiteral("ok"), true}};
}
