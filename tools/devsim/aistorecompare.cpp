// Compare faces of the AI face store: the faces clients add to compare
// snapshots with, kept per device, and whose face each one shows, so that a
// compare search scores a snapshot high exactly when it shows the same
// person.
#include "aistore.h"

#include "aistorecodes.h"

#include <QCryptographicHash>

namespace {

// Compare face ids lie above every enrolled face's (those are picture codes,
// 36 bits at most), so the two never meet in a client's compare set.
constexpr qint64 kCompareIdBase = qint64(1) << 36;
constexpr int kMaxCompareFaces = 1000;

} // namespace

using namespace aistore;

AiStore::Person AiStore::personOf(const Snapshot &snapshot) const
{
    if (snapshot.object)
        return Person();
    if (snapshot.faceId > 0 && m_faces.contains(snapshot.faceId))
        return Person{Person::Enrolled, snapshot.faceId};
    // A scripted visit shows its stranger; any other snapshot a stranger of its own.
    if (const qint64 stranger = visitStrangerOf(snapshot.id))
        return Person{Person::Stranger, stranger};
    return Person{Person::Stranger, snapshot.id};
}

AiStore::Person AiStore::personOfCode(const FacePictureCode &code) const
{
    switch (code.kind) {
    case FacePictureCode::EnrolledFace:
        return Person{Person::Enrolled, code.id};
    case FacePictureCode::ExtraFace:
        return m_extras.contains(code.id) ? Person{Person::Enrolled, m_extras.value(code.id).faceId} : Person();
    case FacePictureCode::SnapshotFace:
    case FacePictureCode::SnapshotScene: {
        Snapshot snapshot;
        return findSnapshot(code.id, &snapshot) ? personOf(snapshot) : Person();
    }
    default:
        return Person();
    }
}

AiStore::Person AiStore::personOfCompareFace(const QJsonObject &face) const
{
    const qint64 id = jsonId(face.value(QLatin1String("Id")), 0);
    if (m_compareFaces.contains(id))
        return m_compareFaces.value(id).person;
    // The feature first, as a device compares by features; a picture when
    // the face came without one.
    const FacePictureCode feature = codeOfFeature(face.value(QLatin1String("Feature")).toString());
    if (feature.kind != FacePictureCode::Unknown)
        return personOfCode(feature);
    const QString picture = face.value(QLatin1String("Image1")).toString();
    if (!picture.isEmpty())
        return personOfCode(codeOfPicture(picture));
    // By "Id" alone: an enrolled face the device holds.
    if (m_faces.contains(id))
        return Person{Person::Enrolled, id};
    return Person();
}

double AiStore::compareScore(const Snapshot &snapshot, const Person &shown, const Person &face)
{
    const quint64 seed = mixSeed(quint64(snapshot.id) * 0x100000001b3ull ^ (quint64(face.kind) << 56)
                                 ^ quint64(face.id));
    if (face.kind != Person::Nobody && face == shown)
        return 90 + double(seed % 900) / 100; // 90.00 .. 98.99
    return double(seed % 3900) / 100;         // 0.00 .. 38.99
}

QJsonObject AiStore::addCompareFacesReply(const QJsonObject &data)
{
    const bool withImage = data.value(QLatin1String("WithImage")).toInt(1) != 0;
    const bool withFeature = data.value(QLatin1String("WithFeature")).toInt(1) != 0;
    QJsonArray results;
    QJsonArray infos;
    for (const QJsonValue &value : data.value(QLatin1String("FaceInfo")).toArray()) {
        const QJsonObject face = value.toObject();
        const QString picture = face.value(QLatin1String("Image1")).toString();
        QString feature = face.value(QLatin1String("Feature")).toString();
        // One entry per face sent, in order: a refused one holds its place.
        const QJsonObject refused{{QStringLiteral("Id"), -1}, {QStringLiteral("MD5"), QString()}};
        if (picture.isEmpty() && feature.isEmpty()) {
            results.append(1);
            infos.append(refused);
            continue;
        }
        const QString md5 = QString::fromLatin1(
            QCryptographicHash::hash((picture.isEmpty() ? feature : picture).toLatin1(), QCryptographicHash::Md5)
                .toHex());
        // The same picture again is the face already held.
        qint64 id = m_compareByMd5.value(md5, 0);
        if (id == 0) {
            if (m_compareFaces.size() >= kMaxCompareFaces) {
                results.append(1);
                infos.append(refused);
                continue;
            }
            CompareFace held;
            held.person = personOfCompareFace(QJsonObject{{QStringLiteral("Feature"), feature},
                                                          {QStringLiteral("Image1"), picture}});
            const FacePictureCode drawn = codeOfPicture(picture);
            // The device takes the feature from the picture when none came.
            if (feature.isEmpty() && drawn.kind != FacePictureCode::Unknown)
                feature = featureOf(drawn);
            id = kCompareIdBase + ++m_nextCompareId;
            held.record = QJsonObject{{QStringLiteral("Id"), double(id)},
                                      {QStringLiteral("GrpId"), face.value(QLatin1String("GrpId")).toDouble(1)},
                                      {QStringLiteral("MD5"), md5}};
            if (!picture.isEmpty())
                held.record.insert(QStringLiteral("Image1"), picture);
            if (!feature.isEmpty()) {
                held.record.insert(QStringLiteral("Feature"), feature);
                held.record.insert(QStringLiteral("FtVersion"), face.value(QLatin1String("FtVersion")).toInt(1));
            }
            m_compareFaces.insert(id, held);
            m_compareByMd5.insert(md5, id);
        }
        QJsonObject record = m_compareFaces.value(id).record;
        if (!withImage)
            record.remove(QStringLiteral("Image1"));
        if (!withFeature) {
            record.remove(QStringLiteral("Feature"));
            record.remove(QStringLiteral("FtVersion"));
        }
        results.append(0);
        infos.append(record);
    }
    return QJsonObject{{QStringLiteral("Result"), results}, {QStringLiteral("Count"), results.size()},
                       {QStringLiteral("FaceInfo"), infos}};
}
