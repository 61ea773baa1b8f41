// The face database of the AI face store as one blob: the device backs it up
// in chunks ("Pos"/"Size") with its size and MD5, and takes an import in
// chunks that replaces the store only once the whole file arrived with the
// announced size and digest and reads as a database. Tests script the
// device's faults with `maintain`.
#include "aistore.h"

#include "aistorecodes.h"
#include "devsimlogging.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>

using namespace aistore;

namespace {

// The limit counts raw bytes, before Base64 makes them a third longer on the wire. Backup and
// import chunks share it, and the refusal texts below spell the number out, so a change here must
// reach them too.
constexpr qint64 kMaxChunk = 524288;
// 67108864 bytes, checked against the announced "FileSize" before any chunk is taken. As the
// chunks may not pass the announced size, this also bounds the memory an import can hold.
constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;
// Written by databaseBlob and demanded by restoreDatabase together with the version, so other JSON
// is turned away before its lists are read.
const char kFormat[] = "devsim-face-database";
constexpr int kFormatVersion = 1;

// The values are the "OpType" numbers of the request. The first three answer with "Result" as a
// list, the two after them with "Result" as a plain number.
enum MaintainOp { OpGetInfo = 0, OpBackup = 1, OpStartImport = 2, OpDoImport = 3, OpStopImport = 4 };

// Upper case matters: the digest is compared as text with the announced one, which OpStartImport
// takes in upper case only.
QString upperMd5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// The feature index the database carries beside the faces: bytes that only
// their length sets, the same every time.
QByteArray indexBytes(int length)
{
    // The bytes may start uninitialized because the loops below write each of them. A length of 0
    // gives an empty array.
    QByteArray bytes(length, Qt::Uninitialized);
    quint64 state = 0x5eed;
    // Each round makes a new state and spreads its 8 bytes, lowest first, so the result does not
    // hang on the host's byte order. The inner bound cuts the last round short: for a length of 13
    // the rounds fill bytes 0 to 7 and 8 to 12.
    for (int i = 0; i < length; i += 8) {
        state = mixSeed(state);
        for (int j = 0; j < 8 && i + j < length; ++j)
            bytes[i + j] = char(state >> (8 * j));
    }
    return bytes;
}

// The answer form of OpGetInfo, OpBackup and OpStartImport: "Result" is a one-element list, as in
// [0] or [1]. The "Reason" key appears only with a refusal.
QJsonObject listResult(int value, const QString &reason = QString())
{
    QJsonObject answer{{QStringLiteral("Result"), QJsonArray{value}}};
    if (!reason.isEmpty())
        answer.insert(QStringLiteral("Reason"), reason);
    return answer;
}

// The answer form of OpDoImport, OpStopImport and an unknown operation: "Result" is the bare
// number. Mixing it up with listResult changes the JSON type the client reads.
QJsonObject numberResult(int value, const QString &reason = QString())
{
    QJsonObject answer{{QStringLiteral("Result"), value}};
    if (!reason.isEmpty())
        answer.insert(QStringLiteral("Reason"), reason);
    return answer;
}

} // namespace

// The same store must give the same bytes on each call, since the digest is taken over them. That
// holds because the maps run in key order, QJsonObject keeps its keys sorted and the index is
// generated from its length alone.
QByteArray AiStore::databaseBlob() const
{
    QJsonArray groups;
    for (const QJsonObject &group : m_groups)
        groups.append(group);
    QJsonArray faces;
    for (auto it = m_faces.constBegin(); it != m_faces.constEnd(); ++it) {
        // A copy, so that the picture joins the person's fields in the blob only. restoreDatabase
        // takes "Image1" out again before it keeps the person.
        QJsonObject face = it->person;
        face.insert(QStringLiteral("Image1"), QString::fromLatin1(it->picture));
        faces.append(face);
    }
    QJsonArray extras;
    for (auto it = m_extras.constBegin(); it != m_extras.constEnd(); ++it) {
        extras.append(QJsonObject{{QStringLiteral("Id"), double(it.key())},
                                  {QStringLiteral("FaceId"), double(it->faceId)},
                                  {QStringLiteral("Image"), QString::fromLatin1(it->picture)}});
    }
    // Only the length of the index is held in the store. The bytes are made anew here and travel
    // as Base64, as JSON text cannot carry raw bytes.
    const QJsonObject database{{QStringLiteral("format"), QLatin1String(kFormat)},
                               {QStringLiteral("version"), kFormatVersion},
                               {QStringLiteral("groups"), groups},
                               {QStringLiteral("faces"), faces},
                               {QStringLiteral("extra_faces"), extras},
                               {QStringLiteral("index"), QString::fromLatin1(indexBytes(m_indexBytes).toBase64())}};
    return QJsonDocument(database).toJson(QJsonDocument::Compact);
}

// Builds the groups, faces and extras in local containers and assigns them to the members only
// after the last check. A false return thus leaves the store as it was, with the reason in error.
bool AiStore::restoreDatabase(const QByteArray &blob, QString &error)
{
    QJsonParseError parseError;
    // A failed parse yields an empty object, so reading on is harmless; the parse error itself is
    // tested first in the condition below.
    const QJsonObject database = QJsonDocument::fromJson(blob, &parseError).object();
    if (parseError.error != QJsonParseError::NoError
        || database.value(QLatin1String("format")) != QLatin1String(kFormat)
        || database.value(QLatin1String("version")).toInt() != kFormatVersion) {
        error = QStringLiteral("not a face database of this device");
        return false;
    }
    QList<QJsonObject> groups;
    QSet<qint64> groupIds;
    for (const QJsonValue &value : database.value(QLatin1String("groups")).toArray()) {
        const QJsonObject group = value.toObject();
        const qint64 id = jsonId(group.value(QLatin1String("Id")));
        // Id 0 is allowed for a group, while faces and extras need at least 1. Two groups with the
        // same Id refuse the whole blob instead of one replacing the other.
        if (id < 0 || groupIds.contains(id) || !group.value(QLatin1String("Name")).isString()) {
            error = QStringLiteral("a group without an Id of its own or a name");
            return false;
        }
        groupIds.insert(id);
        groups.append(group);
    }
    QMap<qint64, Face> faces;
    for (const QJsonValue &value : database.value(QLatin1String("faces")).toArray()) {
        QJsonObject person = value.toObject();
        const qint64 id = jsonId(person.value(QLatin1String("Id")), 0);
        // take() removes the picture from the person while reading it, so the store does not hold
        // it twice. A missing or non-text "Image1" reads as empty and is refused below.
        const QByteArray picture = person.take(QLatin1String("Image1")).toString().toLatin1();
        // The groups must be read before the faces, and the faces before the extras, because each
        // step checks its references against the ids gathered by the one before.
        if (id <= 0 || faces.contains(id) || !groupIds.contains(jsonId(person.value(QLatin1String("GrpId"))))
            || picture.isEmpty()) {
            error = QStringLiteral("a face without an Id of its own, a held group or a picture");
            return false;
        }
        faces.insert(id, Face{person, picture});
    }
    QMap<qint64, Extra> extras;
    for (const QJsonValue &value : database.value(QLatin1String("extra_faces")).toArray()) {
        const QJsonObject extra = value.toObject();
        const qint64 id = jsonId(extra.value(QLatin1String("Id")), 0);
        const qint64 faceId = jsonId(extra.value(QLatin1String("FaceId")));
        const QByteArray picture = extra.value(QLatin1String("Image")).toString().toLatin1();
        // An extra must point to a face of this same blob. Faces already in the store do not
        // count, as they are about to be replaced.
        if (id <= 0 || extras.contains(id) || !faces.contains(faceId) || picture.isEmpty()) {
            error = QStringLiteral("an extra picture without an Id of its own, a held face or a picture");
            return false;
        }
        extras.insert(id, Extra{faceId, picture});
    }
    // An empty text passes and gives an index length of 0; a missing key or another type does not.
    const QJsonValue index = database.value(QLatin1String("index"));
    if (!index.isString()) {
        error = QStringLiteral("no feature index");
        return false;
    }
    // The blob may list its groups in any order, and the store takes them over in rising Id. The
    // faces and extras need no such step, as QMap keeps them sorted by key.
    std::sort(groups.begin(), groups.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return jsonId(a.value(QLatin1String("Id"))) < jsonId(b.value(QLatin1String("Id")));
    });
    // From here on nothing can fail, so the parts of the store change together.
    m_groups = groups;
    m_faces = faces;
    m_extras = extras;
    // Only the decoded length is kept, because indexBytes makes the content from it whenever a
    // blob is built.
    m_indexBytes = QByteArray::fromBase64(index.toString().toLatin1()).size();
    m_nextFaceId = faces.isEmpty() ? 1 : qMax<qint64>(1, faces.lastKey());
    m_nextExtraId = extras.isEmpty() ? 1 : extras.lastKey() + 1;
    m_addedSearch.clear();
    return true;
}

// Handles one request of the backup and import dialogue; what must last between requests lives in
// m_maintain. A backup goes OpGetInfo, then OpBackup for each chunk. An import goes OpStartImport,
// OpDoImport for each chunk in order, then OpStopImport. When silent is set, the returned object
// is no answer to send.
QJsonObject AiStore::maintainReply(const QJsonObject &data, bool &silent)
{
    Maintain &state = m_maintain;
    // A missing or non-numeric "OpType" becomes -1 and ends in the default branch.
    const int opType = data.value(QLatin1String("OpType")).toInt(-1);
    // Each refusal passes through here, so that maintainCommand can report the last reason. A
    // later success does not erase it.
    auto refused = [&state](const QJsonObject &answer) {
        state.lastRefusal = answer.value(QLatin1String("Reason")).toString();
        return answer;
    };
    // A scripted refusal of the next chunk, of either direction.
    auto chunkRefused = [&state] {
        // Counts down and refuses on reaching 0: with 3, two chunks pass, the third is refused and
        // the script is then off. The first test keeps the counter from going below 0. Calling
        // this has a side effect, so it may run once per chunk only.
        return state.refuseChunk > 0 && --state.refuseChunk == 0;
    };

    switch (opType) {
    case OpGetInfo: {
        // The blob is frozen here so that the chunks fetched afterwards add up to the size and
        // digest announced, even if the store changes meanwhile.
        state.backupBlob = databaseBlob();
        state.backupChunks = 0;
        const QString md5 = upperMd5(state.backupBlob);
        return QJsonObject{{QStringLiteral("Result"), QJsonArray{0}},
                           {QStringLiteral("FileSize"), double(state.backupBlob.size())},
                           {QStringLiteral("MD5"), state.lowerMd5 ? md5.toLower() : md5}};
    }
    case OpBackup: {
        // Tested before the chunk is served: with 2, two chunks are answered and the third request
        // drops the link. Setting -1 makes the drop happen once.
        if (state.dropAfter == 0) {
            // The link drops: no answer, and every SDK connection of the
            // device closes once this request is through.
            state.dropAfter = -1;
            silent = true;
            // The zero timer waits until control is back in the event loop, so the connections do
            // not close under the request still being handled. With the device as context, the
            // call is dropped if the device is destroyed first.
            QTimer::singleShot(0, device(), [device = device()] { device->dropConnections(); });
            return QJsonObject();
        }
        // A client may ask for chunks without OpGetInfo. The blob is then built once and kept for
        // the following chunks.
        if (state.backupBlob.isNull())
            state.backupBlob = databaseBlob();
        const QJsonValue posValue = data.value(QLatin1String("Pos"));
        const QJsonValue sizeValue = data.value(QLatin1String("Size"));
        const qint64 pos = posValue.isDouble() ? qint64(posValue.toDouble()) : -1;
        const qint64 size = sizeValue.isDouble() ? qint64(sizeValue.toDouble()) : -1;
        if (chunkRefused())
            return refused(listResult(1, QStringLiteral("chunk refused (scripted)")));
        // The chunk must lie wholly inside the blob; it is not shortened at the end. For 1200000
        // bytes, the third chunk at 1048576 must ask for 151424, since 524288 would end at 1572864
        // and be refused.
        if (pos < 0 || size < 1 || size > kMaxChunk || pos + size > state.backupBlob.size())
            return refused(listResult(1, QStringLiteral("\"Pos\" and \"Size\" (1 to 524288) must lie within the "
                                                        "database")));
        ++state.backupChunks;
        // Only chunks really served count down, so a refused one does not bring the scripted drop
        // nearer.
        if (state.dropAfter > 0)
            --state.dropAfter;
        QJsonObject answer = listResult(0);
        answer.insert(QStringLiteral("Pos"), double(pos));
        answer.insert(QStringLiteral("Size"), double(size));
        const QByteArray chunk = state.backupBlob.mid(int(pos), int(size));
        answer.insert(QStringLiteral("Data"), QString::fromLatin1(chunk.toBase64()));
        return answer;
    }
    case OpStartImport: {
        const QJsonValue sizeValue = data.value(QLatin1String("FileSize"));
        const qint64 size = sizeValue.isDouble() ? qint64(sizeValue.toDouble()) : -1;
        const QString md5 = data.value(QLatin1String("MD5")).toString();
        static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]{32}$"));
        if (size < 1 || size > kMaxImportBytes || !upperHex.match(md5).hasMatch()) {
            QJsonObject answer = listResult(1, QStringLiteral("\"FileSize\" 1 to 64 MiB and \"MD5\" as 32 upper-case "
                                                               "hex digits"));
            answer.insert(QStringLiteral("Pos"), QJsonArray{0});
            return refused(answer);
        }
        // A start while an import is open begins anew: the bytes received so far are dropped and
        // the new size and digest take over.
        state.importing = true;
        state.importSize = size;
        state.importMd5 = md5;
        state.importBytes.clear();
        QJsonObject answer = listResult(0);
        answer.insert(QStringLiteral("Pos"), QJsonArray{0});
        return answer;
    }
    case OpDoImport: {
        const QJsonValue posValue = data.value(QLatin1String("Pos"));
        const qint64 pos = posValue.isDouble() ? qint64(posValue.toDouble()) : -1;
        const QByteArray bytes = QByteArray::fromBase64(data.value(QLatin1String("Data")).toString().toLatin1());
        if (!state.importing)
            return refused(numberResult(1, QStringLiteral("no import started")));
        // Placed after the test for an open import, so a stray chunk does not use up the scripted
        // refusal.
        if (chunkRefused())
            return refused(numberResult(1, QStringLiteral("chunk refused (scripted)")));
        // The bytes received so far are the only position accepted, which rules out gaps, overlaps
        // and repeats. "Size" counts decoded bytes, not Base64 characters: "Data" of "AAAA" goes
        // with 3.
        if (pos != state.importBytes.size() || data.value(QLatin1String("Size")).toDouble(-1) != bytes.size()
            || bytes.isEmpty() || bytes.size() > kMaxChunk || pos + bytes.size() > state.importSize)
            return refused(numberResult(1, QStringLiteral("a chunk must follow the last one, its \"Size\" its "
                                                           "bytes (1 to 524288), within \"FileSize\"")));
        state.importBytes.append(bytes);
        QJsonObject answer = numberResult(0);
        qint64 next = state.importBytes.size();
        // The script falsifies the answered "Pos" once while the bytes are kept as usual. With
        // 1000 bytes received and a scripted 0, the answer says 0, yet the next chunk is still
        // taken at 1000 only.
        if (state.importPos >= 0) {
            next = state.importPos;
            state.importPos = -1;
        }
        answer.insert(QStringLiteral("Pos"), double(next));
        return answer;
    }
    case OpStopImport: {
        if (!state.importing)
            return refused(numberResult(1, QStringLiteral("no import started")));
        // The import closes before it is judged, so a failed one cannot be continued and needs a
        // new OpStartImport.
        state.importing = false;
        const QByteArray bytes = state.importBytes;
        state.importBytes.clear();
        QString error;
        // The checks go from cheap to costly, and the store is touched only by the last. An import
        // counts in "imports" only when restoreDatabase accepted it.
        if (bytes.size() != state.importSize)
            error = QStringLiteral("the file is not complete");
        else if (upperMd5(bytes) != state.importMd5)
            error = QStringLiteral("the file does not match its MD5");
        else if (restoreDatabase(bytes, error))
            ++state.imports;
        if (!error.isEmpty())
            return refused(numberResult(1, error));
        return numberResult(0);
    }
    default:
        return refused(numberResult(1, QStringLiteral("\"OpType\" 0 to 4")));
    }
}

QJsonObject AiStore::maintainCommand(const QJsonObject &command)
{
    Maintain &state = m_maintain;
    // Clearing comes before the new values, so one command can do both: "clear" with "drop_after"
    // 2 leaves only that fault set. It resets the scripted faults, not the backup blob, an open
    // import or the counters.
    if (command.value(QLatin1String("clear")).toBool(false)) {
        state.lowerMd5 = false;
        state.dropAfter = -1;
        state.refuseChunk = 0;
        state.importPos = -1;
    }
    const QJsonValue lower = command.value(QLatin1String("lower_md5"));
    const QJsonValue dropAfter = command.value(QLatin1String("drop_after"));
    const QJsonValue refuse = command.value(QLatin1String("refuse_chunk"));
    const QJsonValue importPos = command.value(QLatin1String("import_pos"));
    // The defaults given to toInt lie outside the allowed range, so a text or a fraction fails
    // like a number too small. All keys are tested before the first is stored, so one bad value
    // keeps the others from taking effect.
    if ((!lower.isUndefined() && !lower.isBool()) || (!dropAfter.isUndefined() && dropAfter.toInt(-2) < -1)
        || (!refuse.isUndefined() && refuse.toInt(-1) < 0) || (!importPos.isUndefined() && importPos.toInt(-2) < -1))
        return QJsonObject{{QStringLiteral("ok"), false},
                           {QStringLiteral("error"), QStringLiteral("\"lower_md5\" a bool, \"drop_after\" 0 or more "
                                                                    "(-1 none), \"refuse_chunk\" 0 or more, "
                                                                    "\"import_pos\" 0 or more (-1 none)")}};
    if (lower.isBool())
        state.lowerMd5 = lower.toBool();
    if (!dropAfter.isUndefined())
        state.dropAfter = dropAfter.toInt();
    if (!refuse.isUndefined())
        state.refuseChunk = refuse.toInt();
    if (!importPos.isUndefined())
        state.importPos = importPos.toInt();
    // Taken from the store as it is now, whereas "backup" below tells of the blob frozen for the
    // client, so the two sizes can differ. The digest here stays upper case even with "lower_md5"
    // set.
    const QByteArray blob = databaseBlob();
    return QJsonObject{
        {QStringLiteral("ok"), true},
        {QStringLiteral("size"), double(blob.size())},
        {QStringLiteral("md5"), upperMd5(blob)},
        {QStringLiteral("backup"), QJsonObject{{QStringLiteral("size"), double(state.backupBlob.size())},
                                               {QStringLiteral("chunks"), state.backupChunks}}},
        {QStringLiteral("import"), QJsonObject{{QStringLiteral("open"), state.importing},
                                               {QStringLiteral("size"), double(state.importSize)},
                                               {QStringLiteral("received"), double(state.importBytes.size())}}},
        {QStringLiteral("imports"), state.imports},
        {QStringLiteral("last_refusal"), state.lastRefusal},
        {QStringLiteral("lower_md5"), state.lowerMd5},
        {QStringLiteral("drop_after"), state.dropAfter},
        {QStringLiteral("refuse_chunk"), state.refuseChunk}};
}
