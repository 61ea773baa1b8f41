#include "aistore.h"

#include "devsimlogging.h"
#include "simdevice.h"
#include "media/facepicture.h"

#include "core/logmask.h"

#include <QCache>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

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
};

// The person fields of an enrolled face besides "Id" and "GrpId".
const char *const kPersonTexts[] = {"Name", "Country", "Nation", "NativePlace", "Phone", "Email",
                                    "IdCode", "Job", "Domicile", "Remark"};
const char *const kPersonNumbers[] = {"Sex", "Age", "Chn"};
// Members that carry pictures or features as base64.
const char *const kPictureKeys[] = {"Image", "Image1", "Image2", "Image3", "Image4", "FaceImage",
                                    "ObjectImage", "Background", "Feature"};

constexpr int kRequestLogLength = 512;
constexpr int kMaxSearchResults = 100000;
constexpr int kMaxSearchDays = 62;
constexpr int kMaxPushed = 2000;
constexpr int kMaxFaces = 100000;
constexpr int kStoreFeatureBytes = 32;
// Snapshot ids: the day (Julian day, 10 bits), the device's place in the
// configuration (6 bits), the channel (8 bits) and the place in the day (12
// bits): faces from 0, objects from 0x800, pushed ones from 0xc00 (the last
// 1024 pushed of a channel and day).
constexpr int kObjectIndexBase = 0x800;
constexpr int kPushedIndexBase = 0xc00;
constexpr int kPushedIndexCount = 0x400;

quint64 mixSeed(quint64 value)
{
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

qint64 snapshotId(const QDate &day, int device, int channel, int index)
{
    return (qint64(day.toJulianDay() & 0x3ff) << 26) | (qint64(device & 0x3f) << 20) | (qint64(channel & 0xff) << 12)
        | qint64(index & 0xfff);
}

int deviceOfId(qint64 id)
{
    return int((id >> 20) & 0x3f);
}

int channelOfId(qint64 id)
{
    return int((id >> 12) & 0xff);
}

// The day of a snapshot id: the day within 512 days of today whose Julian
// day ends in the id's ten bits.
QDate dayOfId(qint64 id)
{
    const qint64 today = QDate::currentDate().toJulianDay();
    const qint64 bits = (id >> 26) & 0x3ff;
    qint64 day = (today & ~qint64(0x3ff)) | bits;
    if (day > today + 512)
        day -= 0x400;
    else if (day < today - 512)
        day += 0x400;
    return QDate::fromJulianDay(day);
}

qint64 wallSeconds(const QDate &day, int second)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(second).toSecsSinceEpoch();
}

qint64 jsonId(const QJsonValue &value, qint64 fallback = -1)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().toLongLong(&ok);
        return ok ? id : fallback;
    }
    return fallback;
}

QString base64Picture(const FacePictureCode &code)
{
    // Pages of snapshots are asked for again and again (paging back, the
    // same page on both routes): drawn once, kept a while.
    static QCache<qint64, QString> drawn(8 * 1024 * 1024);
    const qint64 key = (qint64(code.kind) << 40) | code.id;
    if (const QString *held = drawn.object(key))
        return *held;
    auto *picture = new QString(QString::fromLatin1(FacePicture::jpeg(code).toBase64()));
    const QString copy = *picture;
    drawn.insert(key, picture, picture->size() * 2);
    return copy;
}

QString featureOf(qint64 id)
{
    QByteArray feature;
    for (int b = 0; b < kStoreFeatureBytes; ++b)
        feature.append(char(mixSeed(quint64(id) * 131 + quint64(b)) & 0xff));
    return QString::fromLatin1(feature.toBase64());
}

QJsonObject storeCommandError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

QJsonValue maskedValue(const QJsonValue &value);

QJsonObject maskedObject(const QJsonObject &object)
{
    QJsonObject copy;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool picture = false;
        for (const char *key : kPictureKeys)
            picture = picture || it.key() == QLatin1String(key);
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

} // namespace

AiStore::AiStore(SimDevice *device)
    : QObject(device)
{
    setObjectName(QLatin1String(kStoreObjectName));
    load(device->config().ai);
}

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

QString AiStore::msgTypeOfPath(const QString &path)
{
    for (const auto &operation : kOperations) {
        if (path == QLatin1String(operation.second))
            return QLatin1String(operation.first);
    }
    return QString();
}

bool AiStore::checkConfig(const QJsonObject &ai, int channels, QString &error)
{
    QSet<qint64> groups;
    for (const QJsonValue &value : ai.value(QLatin1String("groups")).toArray()) {
        const qint64 id = jsonId(value.toObject().value(QLatin1String("Id")));
        if (id < 0 || groups.contains(id) || !value.toObject().value(QLatin1String("Name")).isString()) {
            error = QStringLiteral("\"ai\": each group needs an \"Id\" of its own (0 or more) and a \"Name\"");
            return false;
        }
        groups.insert(id);
    }
    QSet<qint64> faces;
    for (const QJsonValue &value : ai.value(QLatin1String("faces")).toArray()) {
        const QJsonObject face = value.toObject();
        const qint64 id = jsonId(face.value(QLatin1String("Id")), 0);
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
    if (perGroup < 0 || perGroup * groups.size() + faces.size() > kMaxFaces) {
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
    for (const QJsonValue &channel : snapshots.value(QLatin1String("channels")).toArray()) {
        if (channel.toInt(0) < 1 || channel.toInt(0) > channels) {
            error = QStringLiteral("\"ai\": snapshot \"channels\" count from 1 to the device's channels");
            return false;
        }
    }
    return true;
}

void AiStore::load(const QJsonObject &ai)
{
    for (const QJsonValue &value : ai.value(QLatin1String("groups")).toArray()) {
        QJsonObject group = value.toObject();
        group.insert(QStringLiteral("Id"), double(jsonId(group.value(QLatin1String("Id")))));
        if (!group.contains(QLatin1String("Policy")))
            group.insert(QStringLiteral("Policy"), 0);
        m_groups.append(group);
    }
    std::sort(m_groups.begin(), m_groups.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return jsonId(a.value(QLatin1String("Id"))) < jsonId(b.value(QLatin1String("Id")));
    });
    QList<QPair<qint64, int>> extras;
    for (const QJsonValue &value : ai.value(QLatin1String("faces")).toArray()) {
        QJsonObject person = value.toObject();
        const int extra = person.take(QLatin1String("extra_faces")).toInt(0);
        const qint64 id = jsonId(person.value(QLatin1String("Id")));
        m_nextFaceId = qMax(m_nextFaceId, id);
        addFace(person, QByteArray());
        extras.append({id, extra});
    }
    const int perGroup = ai.value(QLatin1String("faces_per_group")).toInt(0);
    for (const QJsonObject &group : qAsConst(m_groups)) {
        for (int i = 0; i < perGroup; ++i) {
            addFace(QJsonObject{{QStringLiteral("GrpId"), group.value(QLatin1String("Id"))},
                                {QStringLiteral("Sex"), i % 2},
                                {QStringLiteral("Age"), 20 + (i * 7) % 45}},
                    QByteArray());
        }
    }
    for (const auto &extra : qAsConst(extras)) {
        for (int i = 0; i < extra.second; ++i) {
            const qint64 id = m_nextExtraId++;
            m_extras.insert(id, Extra{extra.first,
                                      base64Picture({FacePictureCode::ExtraFace, id}).toLatin1()});
        }
    }
    m_matchable = m_faces.keys();
    const QJsonObject snapshots = ai.value(QLatin1String("snapshots")).toObject();
    m_snapshotsPerHour = snapshots.value(QLatin1String("per_hour")).toInt(0);
    m_objectsPerHour = snapshots.value(QLatin1String("objects_per_hour")).toInt(0);
    m_matchedPercent = snapshots.value(QLatin1String("matched_percent")).toInt(40);
    for (const QJsonValue &channel : snapshots.value(QLatin1String("channels")).toArray())
        m_snapshotChannels.append(channel.toInt());
}

qint64 AiStore::addFace(QJsonObject person, const QByteArray &picture)
{
    qint64 id = jsonId(person.value(QLatin1String("Id")), 0);
    if (id <= 0 || m_faces.contains(id))
        id = ++m_nextFaceId;
    m_nextFaceId = qMax(m_nextFaceId, id);
    person.insert(QStringLiteral("Id"), double(id));
    person.insert(QStringLiteral("GrpId"), double(jsonId(person.value(QLatin1String("GrpId")))));
    for (const char *key : kPersonTexts) {
        if (!person.value(QLatin1String(key)).isString())
            person.insert(QLatin1String(key), QString());
    }
    if (person.value(QLatin1String("Name")).toString().isEmpty())
        person.insert(QStringLiteral("Name"), QStringLiteral("Person %1").arg(id));
    for (const char *key : kPersonNumbers) {
        if (!person.value(QLatin1String(key)).isDouble())
            person.insert(QLatin1String(key), 0);
    }
    for (const char *key : kPictureKeys)
        person.remove(QLatin1String(key));
    person.remove(QStringLiteral("FtVersion"));
    person.remove(QStringLiteral("MD5"));
    m_faces.insert(id, Face{person, picture.isEmpty() ? base64Picture({FacePictureCode::EnrolledFace, id}).toLatin1()
                                                      : picture});
    return id;
}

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
        record.insert(QStringLiteral("Feature"), featureOf(id));
        record.insert(QStringLiteral("FtVersion"), 1);
    }
    return record;
}

QJsonObject AiStore::masked(const QJsonObject &object)
{
    const QByteArray secretsMasked = maskSecretsInJson(QJsonDocument(maskedObject(object)).toJson(QJsonDocument::Compact));
    return QJsonDocument::fromJson(secretsMasked).object();
}

QJsonObject AiStore::reply(const QString &msgType, const QJsonObject &data)
{
    if (msgType == QLatin1String("AI_getGroupConfig"))
        return groupsReply(data);
    if (msgType.contains(QLatin1String("AddedFaces")))
        return addedFacesReply(msgType, data);
    if (msgType == QLatin1String("AI_addFaces") || msgType == QLatin1String("AI_modifyFaces")
        || msgType == QLatin1String("AI_deleteFaces"))
        return facesChangeReply(msgType, data);
    if (msgType.contains(QLatin1String("ExtraFaces")))
        return extraFacesReply(msgType, data);
    if (msgType.startsWith(QLatin1String("AI_stopSearch")))
        return QJsonObject{{QStringLiteral("Result"), 0}};
    if (msgType.contains(QLatin1String("SnapedFaces")))
        return snapshotsReply(msgType, data, false);
    if (msgType.contains(QLatin1String("SnapedObjects")))
        return snapshotsReply(msgType, data, true);
    return QJsonObject{{QStringLiteral("Result"), 1}, {QStringLiteral("Reason"), QStringLiteral("unknown msgType")}};
}

QJsonObject AiStore::answer(const QJsonObject &envelope, Route route, const QString &path)
{
    const QString msgType = route == HttpRoute ? msgTypeOfPath(path)
                                               : envelope.value(QLatin1String("msgType")).toString();
    const QJsonObject data = envelope.value(QLatin1String("data")).toObject();
    QJsonObject logged{{QStringLiteral("route"), route == HttpRoute ? QStringLiteral("http") : QStringLiteral("sdk")},
                       {QStringLiteral("msgType"), envelope.value(QLatin1String("msgType"))},
                       {QStringLiteral("data"), masked(data)}};
    if (route == HttpRoute)
        logged.insert(QStringLiteral("path"), path);
    m_requests.append(logged);
    while (m_requests.size() > kRequestLogLength)
        m_requests.removeFirst();

    QJsonObject replyData;
    QJsonObject envelopeOut{{QStringLiteral("msgType"), msgType}};
    QList<QPair<QString, QJsonValue>> &failures = m_failures[msgType];
    if (!failures.isEmpty()) {
        const QPair<QString, QJsonValue> failure = failures.takeFirst();
        if (failure.first == QLatin1String("Result"))
            replyData.insert(QStringLiteral("Result"), failure.second);
        else
            envelopeOut.insert(QStringLiteral("result"), failure.second);
    } else {
        replyData = reply(msgType, data);
    }
    if (failures.isEmpty())
        m_failures.remove(msgType);
    replyData.insert(QStringLiteral("MsgId"), data.value(QLatin1String("MsgId")).toString());
    envelopeOut.insert(QStringLiteral("data"), replyData);
    const QJsonValue result = replyData.value(QLatin1String("Result"));
    // Names, ID numbers and pictures stay out of the log: the operation and
    // the size of the answer say enough.
    qCDebug(lcDevsim, "devsim: %s: %s over %s, result %s", qPrintable(device()->config().id), qPrintable(msgType),
            route == HttpRoute ? "http" : "sdk",
            result.isArray() ? "list" : qPrintable(QString::number(result.toDouble())));
    return envelopeOut;
}

QJsonObject AiStore::groupsReply(const QJsonObject &)
{
    QJsonArray groups;
    for (const QJsonObject &group : qAsConst(m_groups))
        groups.append(group);
    return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), groups.size()},
                       {QStringLiteral("Group"), groups}};
}

QJsonObject AiStore::addedFacesReply(const QString &msgType, const QJsonObject &data)
{
    if (msgType == QLatin1String("AI_searchAddedFaces") || msgType == QLatin1String("AI_getAddedFacesId")) {
        // Faces of the groups asked for ("FaceInfo": [{"GrpId"}] or "GrpId"),
        // all without; a "Name" narrows to names holding it.
        QSet<qint64> groups;
        QString name;
        for (const QJsonValue &value : data.value(QLatin1String("FaceInfo")).toArray()) {
            const QJsonObject filter = value.toObject();
            if (filter.contains(QLatin1String("GrpId")))
                groups.insert(jsonId(filter.value(QLatin1String("GrpId"))));
            if (!filter.value(QLatin1String("Name")).toString().isEmpty())
                name = filter.value(QLatin1String("Name")).toString();
        }
        const QJsonValue grpId = data.value(QLatin1String("GrpId"));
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
        const int start = qMax(0, data.value(QLatin1String("StartIndex")).toInt(0));
        const int count = qMax(0, data.value(QLatin1String("Count")).toInt(0));
        ids = m_addedSearch.mid(start, count);
    } else {
        for (const QJsonValue &id : data.value(QLatin1String("FacesId")).toArray()) {
            if (m_faces.contains(jsonId(id)))
                ids.append(jsonId(id));
        }
    }
    const bool simple = data.value(QLatin1String("SimpleInfo")).toInt(0) == 1;
    const bool withImage = !simple && data.value(QLatin1String("WithImage")).toInt(1) != 0;
    const bool withFeature = !simple && data.value(QLatin1String("WithFeature")).toInt(0) != 0;
    QJsonArray faces;
    for (const qint64 id : qAsConst(ids))
        faces.append(faceRecord(id, withImage, withFeature));
    return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), faces.size()},
                       {QStringLiteral("FaceInfo"), faces}};
}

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
        QList<qint64> doomed;
        for (const QJsonValue &id : data.value(QLatin1String("FacesId")).toArray())
            doomed.append(jsonId(id));
        for (const QJsonValue &face : data.value(QLatin1String("FaceInfo")).toArray())
            doomed.append(jsonId(face.toObject().value(QLatin1String("Id"))));
        for (const qint64 id : qAsConst(doomed)) {
            const bool known = m_faces.remove(id) > 0;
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
            if (!groupKnown(group) || m_faces.size() >= kMaxFaces) {
                results.append(1);
                ids.append(-1);
                continue;
            }
            QJsonObject person = face;
            person.remove(QStringLiteral("Id"));
            ids.append(double(addFace(person, picture)));
            results.append(0);
            continue;
        }
        const qint64 id = jsonId(face.value(QLatin1String("Id")));
        if (!m_faces.contains(id) || (face.contains(QLatin1String("GrpId")) && !groupKnown(group))) {
            results.append(1);
            ids.append(double(id));
            continue;
        }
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
        if (!picture.isEmpty())
            held.picture = picture;
        results.append(0);
        ids.append(double(id));
    }
    return QJsonObject{{QStringLiteral("Result"), results}, {QStringLiteral("Id"), ids},
                       {QStringLiteral("Count"), results.size()}};
}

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
    const bool adding = msgType == QLatin1String("AI_addExtraFaces");
    QJsonArray results;
    QJsonArray ids;
    for (const QJsonValue &value : data.value(QLatin1String("ExtFaceInfo")).toArray()) {
        const QJsonObject entry = value.toObject();
        if (adding) {
            const qint64 faceId = jsonId(entry.value(QLatin1String("FaceId")));
            const QByteArray picture = entry.value(QLatin1String("Image")).toString().toLatin1();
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

QList<AiStore::Snapshot> AiStore::snapshotsOf(int channel, const QDate &day) const
{
    QList<Snapshot> snapshots;
    if ((m_snapshotsPerHour == 0 && m_objectsPerHour == 0)
        || (!m_snapshotChannels.isEmpty() && !m_snapshotChannels.contains(channel)))
        return snapshots;
    QList<QPair<int, int>> spans;
    for (const SimRecordingBlock &block : device()->config().recordings) {
        if (!block.days.contains(day) || (!block.channels.isEmpty() && !block.channels.contains(channel)))
            continue;
        for (const SimRecordingBlock::Span &span : block.spans)
            spans.append({span.beginSecond, span.endSecond});
    }
    std::sort(spans.begin(), spans.end());
    int faceIndex = 0;
    int objectIndex = kObjectIndexBase;
    for (const auto &span : qAsConst(spans)) {
        const int length = span.second - span.first;
        for (const bool object : {false, true}) {
            const int perHour = object ? m_objectsPerHour : m_snapshotsPerHour;
            const int count = int(qint64(length) * perHour / 3600);
            for (int k = 0; k < count; ++k) {
                int &index = object ? objectIndex : faceIndex;
                if (index >= (object ? kPushedIndexBase : kObjectIndexBase))
                    break;
                Snapshot snapshot;
                snapshot.id = snapshotId(day, device()->config().index, channel, index++);
                snapshot.channel = channel;
                // Inside the span, two seconds clear of its end.
                snapshot.start = wallSeconds(day, span.first + int(qint64(k) * length / count)
                                                       + int(qMax(0, length / count - 2) / 2));
                snapshot.object = object;
                snapshot.seed = mixSeed(quint64(snapshot.id) ^ (quint64(device()->config().index) << 40));
                snapshot.type = object ? 1 + int(snapshot.seed % 6) : 0;
                snapshots.append(matchSnapshot(snapshot));
            }
        }
    }
    std::sort(snapshots.begin(), snapshots.end(),
              [](const Snapshot &a, const Snapshot &b) { return a.start < b.start || (a.start == b.start && a.id < b.id); });
    return snapshots;
}

AiStore::Snapshot AiStore::matchSnapshot(Snapshot snapshot) const
{
    if (snapshot.object || m_matchable.isEmpty() || int((snapshot.seed >> 8) % 100) >= m_matchedPercent)
        return snapshot;
    // Among the faces of the configuration, so that enrolling more changes
    // no snapshot; a removed face leaves its snapshots unmatched.
    snapshot.faceId = m_matchable.at(int((snapshot.seed >> 16) % quint64(m_matchable.size())));
    snapshot.similarity = 70 + double((snapshot.seed >> 32) % 2900) / 100;
    return snapshot;
}

bool AiStore::findSnapshot(qint64 id, Snapshot *snapshot) const
{
    if (m_pushed.contains(id)) {
        *snapshot = m_pushed.value(id);
        return true;
    }
    if (deviceOfId(id) != (device()->config().index & 0x3f))
        return false;
    for (const Snapshot &candidate : snapshotsOf(channelOfId(id), dayOfId(id))) {
        if (candidate.id == id) {
            *snapshot = candidate;
            return true;
        }
    }
    return false;
}

QJsonObject AiStore::snapshotRecord(const Snapshot &snapshot, bool full, const QJsonObject &flags) const
{
    QJsonObject record{{QStringLiteral("UUId"), double(snapshot.id)},
                       {QStringLiteral("SnapId"), double(snapshot.id)},
                       {QStringLiteral("Chn"), snapshot.channel - 1},
                       {QStringLiteral("StartTime"), double(snapshot.start)},
                       {QStringLiteral("EndTime"), double(snapshot.start + 2)},
                       {QStringLiteral("Type"), snapshot.type}};
    const quint64 seed = snapshot.seed;
    auto flag = [&flags](const char *key, int fallback) { return flags.value(QLatin1String(key)).toInt(fallback) != 0; };
    if (snapshot.object) {
        if (full && flag("WithObjectImage", 1))
            record.insert(QStringLiteral("ObjectImage"), base64Picture({FacePictureCode::Object, snapshot.id}));
        if (full && flag("WithBackgroud", 1))
            record.insert(QStringLiteral("Background"), base64Picture({FacePictureCode::ObjectScene, snapshot.id}));
        return record;
    }
    // Attributes: -1 where the device could not tell.
    record.insert(QStringLiteral("Gender"), seed % 10 == 0 ? -1 : int((seed >> 4) % 2));
    record.insert(QStringLiteral("fAttrAge"), (seed >> 6) % 10 == 0 ? -1 : 18 + int((seed >> 10) % 50));
    record.insert(QStringLiteral("MouthMask"), (seed >> 20) % 8 == 0 ? -1 : int((seed >> 24) % 2));
    record.insert(QStringLiteral("GlassesType"), (seed >> 28) % 8 == 0 ? -1 : int((seed >> 36) % 3));
    record.insert(QStringLiteral("Expression"), (seed >> 40) % 8 == 0 ? -1 : int((seed >> 44) % 3));
    const bool matched = snapshot.faceId > 0 && m_faces.contains(snapshot.faceId);
    const QJsonObject person = m_faces.value(snapshot.faceId).person;
    record.insert(QStringLiteral("Id"), matched ? double(snapshot.faceId) : -1.0);
    record.insert(QStringLiteral("GrpId"), matched ? person.value(QLatin1String("GrpId")).toDouble() : -1.0);
    record.insert(QStringLiteral("Name"), matched ? person.value(QLatin1String("Name")).toString() : QString());
    record.insert(QStringLiteral("Similarity"), matched ? snapshot.similarity : 0.0);
    if (!full)
        return record;
    if (flag("WithFaceImage", 1))
        record.insert(QStringLiteral("FaceImage"), base64Picture({FacePictureCode::SnapshotFace, snapshot.id}));
    if (flag("WithBackgroud", 0))
        record.insert(QStringLiteral("Background"), base64Picture({FacePictureCode::SnapshotScene, snapshot.id}));
    if (flag("WithFeature", 0)) {
        record.insert(QStringLiteral("Feature"), featureOf(snapshot.id));
        record.insert(QStringLiteral("FtVersion"), 1);
    }
    return record;
}

QJsonObject AiStore::snapshotsReply(const QString &msgType, const QJsonObject &data, bool objects)
{
    const QString listKey = objects ? QStringLiteral("SnapedObjInfo") : QStringLiteral("SnapedFaceInfo");
    QList<Snapshot> &search = objects ? m_objectSearch : m_faceSearch;
    if (msgType.startsWith(QLatin1String("AI_search"))) {
        const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        QDateTime start = QDateTime::fromString(data.value(QLatin1String("StartTime")).toString(), format);
        QDateTime end = QDateTime::fromString(data.value(QLatin1String("EndTime")).toString(), format);
        if (!start.isValid() || !end.isValid() || end < start)
            return QJsonObject{{QStringLiteral("Result"), 1}, {QStringLiteral("Reason"), QStringLiteral("bad time")}};
        start.setTimeSpec(Qt::UTC);
        end.setTimeSpec(Qt::UTC);
        QList<int> channels;
        for (const QJsonValue &channel : data.value(QLatin1String("Chn")).toArray())
            channels.append(channel.toInt() + 1);
        if (channels.isEmpty()) {
            for (int c = 1; c <= device()->config().channels; ++c)
                channels.append(c);
        }
        auto wanted = [&data](const char *key, int value) {
            const QJsonArray allowed = data.value(QLatin1String(key)).toArray();
            return allowed.isEmpty() || allowed.contains(value);
        };
        QList<Snapshot> candidates;
        const QDate last = qMin(end.date(), start.date().addDays(kMaxSearchDays - 1));
        for (QDate day = start.date(); day <= last && candidates.size() < kMaxSearchResults; day = day.addDays(1)) {
            for (const int channel : qAsConst(channels))
                candidates += snapshotsOf(channel, day);
        }
        for (const Snapshot &pushed : qAsConst(m_pushed))
            candidates.append(pushed);
        search.clear();
        const double minimum = data.value(QLatin1String("Similarity")).toDouble(-1);
        for (const Snapshot &snapshot : qAsConst(candidates)) {
            if (snapshot.object != objects || snapshot.start < start.toSecsSinceEpoch()
                || snapshot.start > end.toSecsSinceEpoch() || !channels.contains(snapshot.channel))
                continue;
            if (objects && !wanted("Type", snapshot.type))
                continue;
            if (!objects) {
                const QJsonObject record = snapshotRecord(snapshot, false, {});
                bool keep = minimum <= 0 || record.value(QLatin1String("Similarity")).toDouble() >= minimum;
                for (const char *key : {"Gender", "MouthMask", "GlassesType", "Expression"})
                    keep = keep && wanted(key, record.value(QLatin1String(key)).toInt());
                const QJsonArray groups = data.value(QLatin1String("AlarmGroup")).toArray();
                keep = keep && (groups.isEmpty() || groups.contains(record.value(QLatin1String("GrpId"))));
                if (!keep)
                    continue;
            }
            search.append(snapshot);
            if (search.size() >= kMaxSearchResults)
                break;
        }
        std::stable_sort(search.begin(), search.end(),
                         [](const Snapshot &a, const Snapshot &b) { return a.start < b.start; });
        return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), search.size()}};
    }
    QJsonArray records;
    if (msgType.endsWith(QLatin1String("ById"))) {
        for (const QJsonValue &uuid : data.value(QLatin1String("UUIds")).toArray()) {
            Snapshot snapshot;
            if (findSnapshot(jsonId(uuid), &snapshot) && snapshot.object == objects)
                records.append(snapshotRecord(snapshot, true, data));
        }
    } else {
        QList<Snapshot> listed = search;
        if (data.value(QLatin1String("MatchedFaces")).toInt(0) == 1) {
            listed.erase(std::remove_if(listed.begin(), listed.end(),
                                        [this](const Snapshot &s) { return !m_faces.contains(s.faceId); }),
                         listed.end());
        }
        const int start = qMax(0, data.value(QLatin1String("StartIndex")).toInt(0));
        const int count = qMax(0, data.value(QLatin1String("Count")).toInt(0));
        const bool full = data.value(QLatin1String("SimpleInfo")).toInt(0) != 1;
        for (const Snapshot &snapshot : listed.mid(start, count))
            records.append(snapshotRecord(snapshot, full, data));
    }
    return QJsonObject{{QStringLiteral("Result"), 0}, {QStringLiteral("Count"), records.size()}, {listKey, records}};
}

QJsonArray AiStore::pushFaces(int channel, const QList<qint64> &faceIds)
{
    QJsonArray records;
    const QDateTime now = device()->now();
    for (const qint64 faceId : faceIds) {
        Snapshot snapshot;
        snapshot.id = snapshotId(now.date(), device()->config().index, channel,
                                 kPushedIndexBase + (m_pushCount++ % kPushedIndexCount));
        snapshot.channel = channel;
        snapshot.start = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
        snapshot.seed = mixSeed(quint64(snapshot.id));
        if (m_faces.contains(faceId)) {
            snapshot.faceId = faceId;
            snapshot.similarity = 70 + double((snapshot.seed >> 32) % 2900) / 100;
        }
        m_pushed.insert(snapshot.id, snapshot);
        QJsonObject record = snapshotRecord(snapshot, false, {});
        record.insert(QStringLiteral("Image2"), base64Picture({FacePictureCode::SnapshotFace, snapshot.id}));
        if (snapshot.faceId > 0)
            record.insert(QStringLiteral("Image1"), QString::fromLatin1(m_faces.value(faceId).picture));
        record.insert(QStringLiteral("Feature"), featureOf(snapshot.id));
        records.append(record);
    }
    while (m_pushed.size() > kMaxPushed)
        m_pushed.erase(m_pushed.begin());
    return records;
}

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
        records.append(snapshotRecord(snapshot, true, {}));
    }
    while (m_pushed.size() > kMaxPushed)
        m_pushed.erase(m_pushed.begin());
    return records;
}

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
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("groups"), groups},
                       {QStringLiteral("faces"), faces}, {QStringLiteral("extra_faces"), extras}};
}

QJsonObject AiStore::runCommand(SimDevice *device, const QString &name, const QJsonObject &command)
{
    AiStore *store = of(device);
    if (name == QLatin1String("ai_store"))
        return store->storeState(command.value(QLatin1String("pictures")).toBool(false));
    if (name == QLatin1String("ai_requests")) {
        const QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("requests"), store->m_requests}};
        if (command.value(QLatin1String("clear")).toBool(false))
            store->m_requests = QJsonArray();
        return reply;
    }
    // ai_fail
    if (command.value(QLatin1String("clear")).toBool(false)) {
        store->m_failures.clear();
        return QJsonObject{{QStringLiteral("ok"), true}};
    }
    const QString msgType = command.value(QLatin1String("msgType")).toString();
    const bool upper = command.contains(QLatin1String("Result"));
    const bool lower = command.contains(QLatin1String("result"));
    const int count = command.value(QLatin1String("count")).toInt(1);
    if (!msgType.startsWith(QLatin1String("AI_")) || upper == lower || count < 1 || count > 1000)
        return storeCommandError(QStringLiteral("give an \"AI_...\" \"msgType\", one of \"Result\" and \"result\", "
                                           "and \"count\" 1 to 1000"));
    const QString key = upper ? QStringLiteral("Result") : QStringLiteral("result");
    for (int i = 0; i < count; ++i)
        store->m_failures[msgType].append({key, command.value(key)});
    return QJsonObject{{QStringLiteral("ok"), true}};
}
