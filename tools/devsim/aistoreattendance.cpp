// The attendance half of the AI face store: sightings scripted at exact
// times (a person's clock-ins), kept beside the generated snapshots and found
// by the same searches; and the SDK route's attendance search, which names
// the enrolled faces themselves instead of their groups.
#include "aistore.h"

#include "aistorecodes.h"
#include "recordings/recordingcatalogue.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QDateTime>

namespace AiStoreSightings {

constexpr int kMaxSightings = 20000;
constexpr int kMaxSightingSeconds = 3600;

// "yyyy-MM-dd hh:mm:ss", or "hh:mm:ss" of today, as device seconds (the
// device's wall clock read as UTC).
bool sightingSeconds(const QString &text, const QDate &today, qint64 &seconds)
{
    if (RecordingCatalogue::secondsOfText(text, seconds))
        return true;
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        return false;
    seconds = QDateTime(today, time, Qt::UTC).toSecsSinceEpoch();
    return true;
}

// The shape of one scripted record, before the store can tell its face.
bool sightingShapeSound(const QJsonObject &record, int channels)
{
    const QJsonValue chn = record.value(QLatin1String("chn"));
    const QJsonValue seconds = record.value(QLatin1String("seconds"));
    return aistore::jsonId(record.value(QLatin1String("face"))) > 0 && record.value(QLatin1String("time")).isString()
        && (chn.isUndefined() || (chn.toInt(-1) >= 1 && chn.toInt(-1) <= channels))
        && (seconds.isUndefined() || (seconds.toInt(-1) >= 1 && seconds.toInt(-1) <= kMaxSightingSeconds));
}

const char kSightingShape[] = "each sighting is {\"face\": an enrolled face id, \"chn\": 1 to the device's channels, "
                              "\"time\": \"yyyy-MM-dd hh:mm:ss\" (or \"hh:mm:ss\" today), \"seconds\": 1 to 3600}";

} // namespace AiStoreSightings

bool AiStore::checkSightings(const QJsonObject &ai, int channels, QString &error)
{
    const QJsonValue sightings = ai.value(QLatin1String("sightings"));
    if (sightings.isUndefined())
        return true;
    if (!sightings.isArray() || sightings.toArray().size() > AiStoreSightings::kMaxSightings) {
        error = QStringLiteral("\"ai\": \"sightings\" is a list of at most %1").arg(AiStoreSightings::kMaxSightings);
        return false;
    }
    for (const QJsonValue &value : sightings.toArray()) {
        if (!AiStoreSightings::sightingShapeSound(value.toObject(), channels)) {
            error = QStringLiteral("\"ai\": ") + QLatin1String(AiStoreSightings::kSightingShape);
            return false;
        }
    }
    return true;
}

void AiStore::loadSightings(const QJsonObject &ai)
{
    for (const QJsonValue &value : ai.value(QLatin1String("sightings")).toArray()) {
        Sighting sighting;
        QString error;
        if (makeSighting(value.toObject(), &sighting, error))
            m_sightings.insert(sighting.snapshot.id, sighting);
        else
            qWarning("devsim: %s: a configured sighting is left out: %s", qPrintable(device()->config().id),
                     qPrintable(error));
    }
}

bool AiStore::makeSighting(const QJsonObject &record, Sighting *sighting, QString &error)
{
    const int channels = qMax(1, device()->config().channels);
    if (!AiStoreSightings::sightingShapeSound(record, channels)) {
        error = QLatin1String(AiStoreSightings::kSightingShape);
        return false;
    }
    const qint64 faceId = aistore::jsonId(record.value(QLatin1String("face")));
    if (!m_faces.contains(faceId)) {
        error = QStringLiteral("face %1 is not enrolled").arg(faceId);
        return false;
    }
    const QString text = record.value(QLatin1String("time")).toString();
    qint64 start = 0;
    if (!AiStoreSightings::sightingSeconds(text, device()->now().date(), start)) {
        error = QStringLiteral("\"time\" %1 does not read").arg(text);
        return false;
    }
    const int channel = record.value(QLatin1String("chn")).toInt(1);
    const int seconds = record.value(QLatin1String("seconds")).toInt(2);
    // A sighting must be replayable: the channel recorded all through it.
    const QVector<RecordingFile> files = device()->recordings().search(channel, 0xffffffffu, start, start + seconds);
    qint64 covered = start;
    for (const RecordingFile &file : files) {
        if (file.begin <= covered)
            covered = qMax(covered, file.end);
    }
    if (covered < start + seconds) {
        error = QStringLiteral("channel %1 did not record all through %2").arg(channel).arg(text);
        return false;
    }
    Snapshot &snapshot = sighting->snapshot;
    const QDate day = QDateTime::fromSecsSinceEpoch(start, Qt::UTC).date();
    snapshot.id = aistore::snapshotId(day, device()->config().index, channel,
                             aistore::kPushedIndexBase + (m_pushCount++ % aistore::kPushedIndexCount));
    snapshot.channel = channel;
    snapshot.start = start;
    snapshot.seed = aistore::mixSeed(quint64(snapshot.id));
    snapshot = matchSnapshot(snapshot);
    snapshot.faceId = faceId;
    snapshot.similarity = 70 + double((snapshot.seed >> 32) % 2900) / 100;
    sighting->seconds = seconds;
    return true;
}

QJsonObject AiStore::sightingsCommand(const QJsonObject &command)
{
    const QJsonValue order = command.value(QLatin1String("order"));
    if (!order.isUndefined() && order != QLatin1String("oldest_first") && order != QLatin1String("newest_first"))
        return aistore::commandError(QStringLiteral("\"order\" is \"oldest_first\" or \"newest_first\""));
    const QJsonArray records = command.value(QLatin1String("records")).toArray();
    if (m_sightings.size() + records.size() > AiStoreSightings::kMaxSightings && !command.value(QLatin1String("clear")).toBool(false))
        return aistore::commandError(QStringLiteral("at most %1 sightings").arg(AiStoreSightings::kMaxSightings));
    // Every record is read before any is kept: a refused list changes nothing.
    QList<Sighting> made;
    for (const QJsonValue &value : records) {
        Sighting sighting;
        QString error;
        if (!makeSighting(value.toObject(), &sighting, error))
            return aistore::commandError(error);
        made.append(sighting);
    }
    if (command.value(QLatin1String("clear")).toBool(false))
        m_sightings.clear();
    for (const Sighting &sighting : qAsConst(made))
        m_sightings.insert(sighting.snapshot.id, sighting);
    if (!order.isUndefined())
        m_sightingsNewestFirst = order == QLatin1String("newest_first");
    QJsonArray ids;
    for (const Sighting &sighting : qAsConst(made))
        ids.append(double(sighting.snapshot.id));
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("held"), m_sightings.size()},
                       {QStringLiteral("ids"), ids},
                       {QStringLiteral("order"), m_sightingsNewestFirst ? QStringLiteral("newest_first")
                                                                        : QStringLiteral("oldest_first")}};
}

bool AiStore::searchFaceIds(const QJsonObject &data, QSet<qint64> *ids)
{
    // A compare search's faces carry a picture or a feature; the attendance
    // search gives nothing but the ids, with their number in "count".
    if (!data.contains(QLatin1String("count")))
        return false;
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    if (faces.isEmpty())
        return false;
    for (const QJsonValue &value : faces) {
        const QJsonObject face = value.toObject();
        if (face.size() != 1 || !face.contains(QLatin1String("Id")))
            return false;
        ids->insert(aistore::jsonId(face.value(QLatin1String("Id"))));
    }
    return true;
}

bool AiStore::findSighting(qint64 id, Snapshot *snapshot) const
{
    const auto it = m_sightings.constFind(id);
    if (it == m_sightings.constEnd())
        return false;
    *snapshot = it->snapshot;
    return true;
}

int AiStore::lengthOf(const Snapshot &snapshot) const
{
    const auto it = m_sightings.constFind(snapshot.id);
    return it == m_sightings.constEnd() ? 2 : it->seconds;
}
