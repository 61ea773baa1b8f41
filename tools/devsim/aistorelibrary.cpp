// The face library's configuration in the AI face store: the face models of
// each channel with the switch that turns face recognition on, and the
// changes of face groups (add, modify, remove, moving faces between groups).
#include "aistore.h"

#include "aistorecodes.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QSet>

#include <algorithm>

using namespace aistore;

namespace {

// Counts every group held, not just those clients added. The refusal text of AI_addGroup spells
// the 16 out, so the two change together.
constexpr int kMaxGroups = 16;
// Devices keep group Id 4 for their strangers: new groups never take it.
constexpr qint64 kStrangerGroupId = 4;
constexpr int kMaxIndexBytes = 32 * 1024 * 1024;

const char *const kModelTexts[] = {"channel", "face_recognition", "face_detection"};

QJsonObject modelRow(const QString &channel, const QString &recognition, const QString &detection, bool enabled)
{
    return QJsonObject{{QStringLiteral("channel"), channel},
                       {QStringLiteral("face_recognition"), recognition},
                       {QStringLiteral("face_detection"), detection},
                       {QStringLiteral("enable_face_recognition"), enabled}};
}

} // namespace

// Has to pass before loadModels runs, because that method converts the values without checking
// them. error is written only when false is returned.
bool AiStore::checkModels(const QJsonObject &ai, QString &error)
{
    const QJsonValue index = ai.value(QLatin1String("database_index_bytes"));
    if (!index.isUndefined() && (index.toInt(-1) < 0 || index.toInt(-1) > kMaxIndexBytes)) {
        error = QStringLiteral("\"ai\": \"database_index_bytes\" must be 0 to %1").arg(kMaxIndexBytes);
        return false;
    }
    const QJsonValue models = ai.value(QLatin1String("models"));
    if (models.isUndefined())
        return true;
    const QJsonObject object = models.toObject();
    const QJsonValue autoSelect = object.value(QLatin1String("auto_select_enable"));
    bool sound = models.isObject() && object.value(QLatin1String("rows")).isArray()
        && (autoSelect.isUndefined() || autoSelect.isBool());
    QSet<QString> channels;
    // The loop runs on after a fault, but sound can no longer turn true. A repeated channel is a
    // fault because modelReply looks rows up by channel and would only ever reach the first.
    for (const QJsonValue &value : object.value(QLatin1String("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        for (const char *key : kModelTexts)
            sound = sound && row.value(QLatin1String(key)).isString();
        const QJsonValue enabled = row.value(QLatin1String("enable_face_recognition"));
        sound = sound && (enabled.isUndefined() || enabled.isBool())
            && !channels.contains(row.value(QLatin1String("channel")).toString());
        channels.insert(row.value(QLatin1String("channel")).toString());
    }
    if (!sound)
        error = QStringLiteral("\"ai\": \"models\" needs \"rows\" of {\"channel\" (each its own), "
                               "\"face_recognition\", \"face_detection\", \"enable_face_recognition\" (bool)} "
                               "and a bool \"auto_select_enable\" when given");
    return sound;
}

// Appends to m_modelRows, so it expects an empty list; a second run would add the rows again.
void AiStore::loadModels(const QJsonObject &ai)
{
    m_indexBytes = ai.value(QLatin1String("database_index_bytes")).toInt(0);
    const QJsonValue models = ai.value(QLatin1String("models"));
    if (models.isUndefined()) {
        // Without configured models the channels are named CH1, CH2 and so on and start switched
        // off. They share one recognition model, so they can later be switched on together.
        for (int channel = 1; channel <= device()->config().channels; ++channel)
            m_modelRows.append(modelRow(QStringLiteral("CH%1").arg(channel), QStringLiteral("Face Recognition V1"),
                                        QStringLiteral("Face Detection V1"), false));
        return;
    }
    const QJsonObject object = models.toObject();
    for (const QJsonValue &value : object.value(QLatin1String("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        m_modelRows.append(modelRow(row.value(QLatin1String("channel")).toString(),
                                    row.value(QLatin1String("face_recognition")).toString(),
                                    row.value(QLatin1String("face_detection")).toString(),
                                    row.value(QLatin1String("enable_face_recognition")).toBool(false)));
    }
    // The key's presence, not its value, makes the switch part of the replies: configured as
    // false, it is still shown and can be set.
    m_autoSelectOffered = object.contains(QLatin1String("auto_select_enable"));
    m_autoSelect = object.value(QLatin1String("auto_select_enable")).toBool(false);
}

// Returns the data of the answer and reports the outcome through result, which every path sets.
// Any msgType but AI_getModelConfig is handled as a set.
QJsonObject AiStore::modelReply(const QString &msgType, const QJsonObject &data, QJsonValue &result)
{
    auto current = [this] {
        QJsonArray rows;
        for (const QJsonObject &row : qAsConst(m_modelRows))
            rows.append(row);
        QJsonObject answer{{QStringLiteral("rows"), rows}};
        if (m_autoSelectOffered)
            answer.insert(QStringLiteral("auto_select_enable"), m_autoSelect);
        return answer;
    };
    if (msgType == QLatin1String("AI_getModelConfig")) {
        result = QStringLiteral("success");
        return current();
    }
    // A set names rows by their channel; the models are the device's own and
    // only the switches change. Every switched-on channel must use one
    // recognition model. Nothing changes unless the whole set is sound.
    auto refuse = [&result](const QString &reason) {
        result = QStringLiteral("fail");
        return QJsonObject{{QStringLiteral("reason"), reason}};
    };
    if (!data.value(QLatin1String("rows")).isArray())
        return refuse(QStringLiteral("\"rows\" is not a list"));
    // All edits go to this copy. Each refusal below returns before m_modelRows is assigned, which
    // is what keeps a half-applied set out of the store.
    QList<QJsonObject> rows = m_modelRows;
    QSet<QString> named;
    for (const QJsonValue &value : data.value(QLatin1String("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        const QString channel = row.value(QLatin1String("channel")).toString();
        const auto held = std::find_if(rows.begin(), rows.end(), [&channel](const QJsonObject &own) {
            return own.value(QLatin1String("channel")).toString() == channel;
        });
        if (held == rows.end() || named.contains(channel))
            return refuse(QStringLiteral("an unknown or repeated channel"));
        named.insert(channel);
        for (const char *key : {"face_recognition", "face_detection"}) {
            if (row.contains(QLatin1String(key)) && row.value(QLatin1String(key)) != held->value(QLatin1String(key)))
                return refuse(QStringLiteral("the models of a channel are the device's own"));
        }
        if (!row.value(QLatin1String("enable_face_recognition")).isBool())
            return refuse(QStringLiteral("\"enable_face_recognition\" is not a bool"));
        held->insert(QStringLiteral("enable_face_recognition"), row.value(QLatin1String("enable_face_recognition")));
    }
    // Judged over the whole table after the edits, not just the rows sent. If CH1 is on with model
    // A and the set switches on CH2 with model B, two names are collected and it is refused; with
    // CH1 switched off in the same set, one is left and it passes.
    QSet<QString> enabledModels;
    for (const QJsonObject &row : qAsConst(rows)) {
        if (row.value(QLatin1String("enable_face_recognition")).toBool())
            enabledModels.insert(row.value(QLatin1String("face_recognition")).toString());
    }
    if (enabledModels.size() > 1)
        return refuse(QStringLiteral("channels with different recognition models are switched on"));
    const QJsonValue autoSelect = data.value(QLatin1String("auto_select_enable"));
    if (!autoSelect.isUndefined() && (!m_autoSelectOffered || !autoSelect.isBool()))
        return refuse(QStringLiteral("\"auto_select_enable\" is not offered or not a bool"));
    m_modelRows = rows;
    if (autoSelect.isBool())
        m_autoSelect = autoSelect.toBool();
    result = QStringLiteral("success");
    return QJsonObject();
}

bool AiStore::groupHeld(qint64 id) const
{
    return std::any_of(m_groups.cbegin(), m_groups.cend(), [id](const QJsonObject &group) {
        return jsonId(group.value(QLatin1String("Id"))) == id;
    });
}

// The three group requests return from their own branches; whatever is left is treated as a move
// of faces. There "Group" is read as a single Id rather than a list, and asked is not used.
QJsonObject AiStore::groupChangeReply(const QString &msgType, const QJsonObject &data)
{
    // besides leaves one group out, so a modify may repeat the group's own name. Names are
    // compared exactly: case and outer blanks make a difference.
    auto nameTaken = [this](const QString &name, qint64 besides) {
        return std::any_of(m_groups.cbegin(), m_groups.cend(), [&](const QJsonObject &group) {
            return group.value(QLatin1String("Name")).toString() == name
                && jsonId(group.value(QLatin1String("Id"))) != besides;
        });
    };
    const QJsonArray asked = data.value(QLatin1String("Group")).toArray();

    if (msgType == QLatin1String("AI_addGroup")) {
        // "Result" 0 when every group was added; each new group takes the
        // next Id after the highest held.
        QJsonArray added;
        QJsonArray ids;
        bool all = !asked.isEmpty();
        for (const QJsonValue &value : asked) {
            const QJsonObject wanted = value.toObject();
            const QString name = wanted.value(QLatin1String("Name")).toString();
            // Tested against m_groups as it grows, so the second of two equal names in one request
            // is refused, and the limit can be reached halfway through.
            if (m_groups.size() >= kMaxGroups || name.trimmed().isEmpty() || nameTaken(name, -1)) {
                all = false;
                // The -1 keeps ids in line with the groups asked for; added, and "Count" with it,
                // covers only those that went in.
                ids.append(-1);
                continue;
            }
            // One above the highest Id, or 1 with no groups. Holding 1, 2 and 3 gives 4, which the
            // stranger rule moves on to 5. Gaps are not filled, but the Id of a deleted highest
            // group comes back into use.
            qint64 id = 1;
            for (const QJsonObject &group : qAsConst(m_groups))
                id = qMax(id, jsonId(group.value(QLatin1String("Id"))) + 1);
            if (id == kStrangerGroupId)
                ++id;
            QJsonObject group{{QStringLiteral("Id"), double(id)},
                                    {QStringLiteral("Name"), name},
                                    {QStringLiteral("Policy"), 0},
                                    {QStringLiteral("CanDel"), 1},
                                    {QStringLiteral("Enabled"), 1},
                                    {QStringLiteral("DetectType"), wanted.value(QLatin1String("DetectType")).toInt(0)}};
            // Only "Name" and "DetectType" are read from the request, so alarm keys sent with an
            // add have no effect; a later AI_setGroupConfig can set them.
            addGroupAlarmDefaults(group);
            m_groups.append(group);
            added.append(group);
            ids.append(double(id));
        }
        QJsonObject answer{{QStringLiteral("Result"), all ? 0 : 1}, {QStringLiteral("Group"), added},
                           {QStringLiteral("Id"), ids}, {QStringLiteral("Count"), added.size()}};
        if (!all)
            answer.insert(QStringLiteral("Reason"), QStringLiteral("16 groups at most, each with a name of its own"));
        return answer;
    }

    if (msgType == QLatin1String("AI_setGroupConfig")) {
        // One "Result" per group sent. A group takes every key sent but its
        // "Id" and "CanDel", as sent; "Policy" changes only where "CanDel" is
        // not 0, "Enabled" is 0 or 1 (or a bool where the group holds one)
        // and the alarm keys must keep their shapes.
        QJsonArray results;
        for (const QJsonValue &value : asked) {
            const QJsonObject wanted = value.toObject();
            const qint64 id = jsonId(wanted.value(QLatin1String("Id")));
            const auto held = std::find_if(m_groups.begin(), m_groups.end(), [id](const QJsonObject &group) {
                return jsonId(group.value(QLatin1String("Id"))) == id;
            });
            const QJsonValue name = wanted.value(QLatin1String("Name"));
            const QJsonValue policy = wanted.value(QLatin1String("Policy"));
            const QJsonValue enabled = wanted.value(QLatin1String("Enabled"));
            // The order counts: held is compared with end() first because later terms dereference
            // it. A missing Id is tested for itself, since jsonId turns it into -1 like any
            // unreadable one. A policy equal to the held one passes even where "CanDel" is 0, so a
            // client can send it back unchanged: with 1 held there, 1 passes and 2 is refused.
            // toInt(-1) gives -1 for a bool, which leaves bools to the isBool term.
            const bool sound = held != m_groups.end() && !wanted.value(QLatin1String("Id")).isUndefined()
                && (name.isUndefined() || (name.isString() && !name.toString().trimmed().isEmpty()
                                           && !nameTaken(name.toString(), id)))
                && (policy.isUndefined() || (policy.isDouble() && policy.toInt(-1) >= 0 && policy.toInt(-1) <= 2))
                && (enabled.isUndefined() || enabled.toInt(-1) == 0 || enabled.toInt(-1) == 1
                    || (enabled.isBool() && held->value(QLatin1String("Enabled")).isBool()))
                && (policy.isUndefined() || policy.toInt() == held->value(QLatin1String("Policy")).toInt()
                    || held->value(QLatin1String("CanDel")).toInt(0) != 0)
                && groupAlarmKeysSound(wanted);
            if (!sound) {
                results.append(1);
                continue;
            }
            // Nothing is written before all keys have passed, so a refused group is unchanged,
            // while groups earlier in the list keep their changes. Swapping the names A and B in
            // one request therefore fails for both: B is still held when the first is tested, and
            // A when the second is.
            for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
                if (it.key() != QLatin1String("Id") && it.key() != QLatin1String("CanDel"))
                    held->insert(it.key(), it.value());
            }
            results.append(0);
        }
        return QJsonObject{{QStringLiteral("Result"), results}, {QStringLiteral("Count"), results.size()}};
    }

    if (msgType == QLatin1String("AI_deleteGroup")) {
        // "Result" 0 when every group named went, with its faces and their
        // extra pictures; a group whose "CanDel" is 0 stays.
        bool all = !asked.isEmpty();
        QJsonArray ids;
        for (const QJsonValue &value : asked) {
            const qint64 id = jsonId(value.toObject().value(QLatin1String("Id")));
            ids.append(double(id));
            const auto held = std::find_if(m_groups.begin(), m_groups.end(), [id](const QJsonObject &group) {
                return jsonId(group.value(QLatin1String("Id"))) == id;
            });
            // An Id named twice counts as unknown the second time, so "Result" is 1 although the
            // group is gone.
            if (held == m_groups.end() || held->value(QLatin1String("CanDel")).toInt(0) == 0) {
                all = false;
                continue;
            }
            // held is not valid after this, so the steps below go by id.
            m_groups.erase(held);
            for (auto it = m_faces.begin(); it != m_faces.end();) {
                if (jsonId(it->person.value(QLatin1String("GrpId"))) != id) {
                    ++it;
                    continue;
                }
                // Copied because the iterator moves on when the face is erased. Extras point to
                // their face by this id; left behind, they would have personOfCode name a face
                // that no longer exists.
                const qint64 faceId = it.key();
                for (auto extra = m_extras.begin(); extra != m_extras.end();)
                    extra = extra->faceId == faceId ? m_extras.erase(extra) : std::next(extra);
                m_addedSearch.removeAll(faceId);
                it = m_faces.erase(it);
            }
        }
        QJsonObject answer{{QStringLiteral("Result"), all ? 0 : 1}, {QStringLiteral("Id"), ids}};
        if (!all)
            answer.insert(QStringLiteral("Reason"), QStringLiteral("an unknown group or one that cannot be deleted"));
        return answer;
    }

    // AI_changeFacesGroup: the faces of "FaceInfo" move to group "Group".
    const qint64 target = jsonId(data.value(QLatin1String("Group")));
    // Asked once, as moving faces changes no group. With an unknown target each face gets a 1 and
    // stays where it is.
    const bool known = groupHeld(target);
    QJsonArray results;
    QJsonArray ids;
    for (const QJsonValue &value : data.value(QLatin1String("FaceInfo")).toArray()) {
        const qint64 id = jsonId(value.toObject().value(QLatin1String("Id")));
        ids.append(double(id));
        // contains comes before the access below because operator[] would insert an empty face for
        // an unknown id.
        if (!known || !m_faces.contains(id)) {
            results.append(1);
            continue;
        }
        // AI_deleteGroup goes by "GrpId", so from here on the face is removed with the new group
        // and not with the old one. A face already in the target also counts as moved.
        m_faces[id].person.insert(QStringLiteral("GrpId"), double(target));
        results.append(0);
    }
    return QJsonObject{{QStringLiteral("Result"), results}, {QStringLiteral("Id"), ids},
                       {QStringLiteral("Count"), results.size()}};
}
