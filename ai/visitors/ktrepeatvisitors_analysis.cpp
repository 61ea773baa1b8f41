// The request chain of the repeat-visitor page: what each reply does and
// which request follows it.

#include "ai/visitors/ktrepeatvisitors.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktattributeswidget.h"
#include "ai/library/ktexportfacepicdlg.h"
#include "ai/visitors/ktrepeatvisitorstablemodel.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/filenaming.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"

#include <QHash>
#include <QLineEdit>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace repeatvisitors {

const QString msgAddedFacesId = QStringLiteral("Repeat_getAddedFacesId_Zelvo");
const QString msgSearchGroup = QStringLiteral("Repeat_searchSnapedFacesGrp_Zelvo");
const QString msgSnapedFaces = QStringLiteral("Repeat_GetSnapedFaces_Zelvo");
const QString msgGroupSnapshots = QStringLiteral("Repeat_GetGrpSnapedFacesById_Zelvo");
const QString msgSearch = QStringLiteral("Repeat_searchSnapedFaces_Zelvo");
const QString msgFeatureIds = QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo");
const QString msgFilter = QStringLiteral("Repeat_FilterSnapedFaces_Zelvo");
const QString msgSnapshot = QStringLiteral("Repeat_GetSnapedFacesById_Zelvo");
const QString msgMatch = QStringLiteral("Repeat_MatchAddedFaces_Zelvo");
const QString msgAddedFaces = QStringLiteral("Repeat_GetAddedFacesById_Zelvo");
const QString msgTableClick = QStringLiteral("Repeat_GetInfoByTableClick_Zelvo");
const QString msgBackup = QStringLiteral("Repeat_BackupGetSnapedFacesById_Zelvo");

// Which page runs its requests on a device, and the pages waiting for it.
struct DeviceChains
{
    QHash<const QObject *, QPointer<KTRepeatVisitors>> owner;
    QHash<const QObject *, QList<QPointer<KTRepeatVisitors>>> waiting;
};

DeviceChains &deviceChains()
{
    static DeviceChains chains;
    return chains;
}

QDateTime snapTime(const QJsonValue &value)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<quint32>(value.toVariant().toLongLong()), Qt::UTC);
}

bool isIntegral(const QVariant &value)
{
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::Double:
        return value.toDouble() == static_cast<double>(value.toLongLong());
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    return isIntegral(value) || value.type() == QVariant::Double;
}

} // namespace repeatvisitors

bool KTRepeatVisitorsKeyLess::operator()(const QVariant &a, const QVariant &b) const
{
    using namespace repeatvisitors;
    const bool na = isNumber(a);
    const bool nb = isNumber(b);
    if (na && nb) {
        if (isIntegral(a) && isIntegral(b))
            return a.toLongLong() < b.toLongLong();
        return a.toDouble() < b.toDouble();
    }
    if (na != nb)
        return na; // numbers before texts
    return a.toString() < b.toString();
}

// ---- sending --------------------------------------------------------------

void KTRepeatVisitors::send(const QString &msgType, const QString &msgId, const QString &path,
                            const QJsonObject &data, const QJsonObject &top)
{
    Q_UNUSED(path) // the hub knows the path of every operation
    QJsonObject envelope = FaceOperateObj::makeEnvelope(msgType, msgId, data);
    for (auto it = top.constBegin(); it != top.constEnd(); ++it)
        envelope.insert(it.key(), it.value());
    m_Outstanding = msgId;
    showProgress(msgId);
    // Armed first: an offline device fails the request at once.
    if (m_Device)
        m_ReplyWait.start(m_Device, ReplyTimeoutMs);
    if (m_requestSink) {
        m_requestSink(envelope);
        return;
    }
    if (!m_Device || !m_Device->m_FaceOperate) {
        // Nobody would answer: the chain cannot go on.
        m_Outstanding.clear();
        m_ReplyWait.cancel();
        return;
    }
    FaceOperateObj::sendToDevice(m_Device, envelope, RequestIndex);
}

// ---- requests -------------------------------------------------------------

void KTRepeatVisitors::requestAddedFacesId()
{
    QJsonArray groups;
    for (qint64 id : qAsConst(m_GroupIds))
        groups.append(id);
    send(QStringLiteral("AI_getAddedFacesId"), repeatvisitors::msgAddedFacesId, QStringLiteral("/API/AI/AddedFaces/GetId"),
         {{QStringLiteral("GrpId"), groups}});
}

void KTRepeatVisitors::requestSearchSnapedFaces()
{
    const int similarity = m_pLineSimilarity->text().toInt();
    QJsonObject data;
    const bool hubRoad = m_Device && m_Device->m_IsHttps == 2;
    if (m_GroupMode && hubRoad) {
        QJsonArray faces;
        for (const QJsonValue &id : qAsConst(m_FaceIds))
            faces.append(QJsonObject{{QStringLiteral("Id"), id.toVariant().toLongLong()}});
        data.insert(QStringLiteral("Similarity"), similarity);
        data.insert(QStringLiteral("FaceInfo"), faces);
        data.insert(QStringLiteral("count"), faces.size());
    } else if (m_GroupMode) {
        QJsonArray groups;
        for (qint64 id : qAsConst(m_GroupIds))
            groups.append(id);
        data.insert(QStringLiteral("AlarmGroup"), groups);
        data.insert(QStringLiteral("count"), 0);
    } else {
        data.insert(QStringLiteral("Similarity"), similarity);
        data.insert(QStringLiteral("count"), 0);
    }
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    data.insert(QStringLiteral("StartTime"), m_pDateStart->dateTime().toString(format));
    data.insert(QStringLiteral("EndTime"), m_pDateEnd->dateTime().toString(format));
    QJsonArray channels;
    if (m_TreeModel && m_Device) {
        for (ktChannelData *channel : m_TreeModel->repeatVisitorChannels()) {
            if (channel && channel->m_deviceId == m_Device->ID)
                channels.append(static_cast<qint64>(channel->channelNo()));
        }
    }
    data.insert(QStringLiteral("Chn"), channels);
    data.insert(QStringLiteral("WithRecord"), 0);
    data.insert(QStringLiteral("Engine"), 0);
    QJsonArray gender;
    QJsonArray age;
    QJsonArray mask;
    QJsonArray glasses;
    QJsonArray expression;
    m_AttributesWidget->getCheckedAttributes(gender, age, mask, glasses, expression);
    data.insert(QStringLiteral("Gender"), gender);
    data.insert(QStringLiteral("fAttrAge"), age);
    data.insert(QStringLiteral("GlassesType"), glasses);
    data.insert(QStringLiteral("Expression"), expression);
    data.insert(QStringLiteral("MouthMask"), mask);
    g_faceSnapEngine = 0;
    send(QStringLiteral("AI_searchSnapedFaces"), m_GroupMode ? repeatvisitors::msgSearchGroup : repeatvisitors::msgSearch,
         QStringLiteral("/API/AI/SnapedFaces/Search"), data);
}

void KTRepeatVisitors::requestSnapedFeaturesId()
{
    const int count = qMin(m_Remaining, int(FeatureIdsPerRequest));
    m_Remaining -= count;
    send(QStringLiteral("AI_getSnapedFeaturesId"), repeatvisitors::msgFeatureIds,
         QStringLiteral("/API/AI/SnapedFeaturesId/Get"),
         {{QStringLiteral("Engine"), 0}, {QStringLiteral("StartIndex"), m_StartIndex}, {QStringLiteral("Count"), count}});
}

void KTRepeatVisitors::requestFilterSnapedFaces()
{
    const QJsonArray uuids = m_PendingUuidsJson;
    const QJsonArray ftIds = m_PendingFtIdsJson;
    QJsonObject filter;
    if (!m_PendingUuids.isEmpty())
        filter.insert(QStringLiteral("UUId"), QJsonValue::fromVariant(m_PendingUuids.first()));
    if (!m_PendingFtIds.isEmpty())
        filter.insert(QStringLiteral("FtId"), static_cast<qint64>(m_PendingFtIds.first()));
    const QJsonObject data{{QStringLiteral("Engine"), 0},
                           {QStringLiteral("MinInterval"), m_pLineInterval->text().toInt()},
                           {QStringLiteral("Similarity"), m_pLineSimilarity->text().toInt()},
                           {QStringLiteral("FtIdSet"), QJsonObject{{QStringLiteral("UUIds"), uuids},
                                                                   {QStringLiteral("FtIds"), ftIds}}},
                           {QStringLiteral("Filter"), filter}};
    send(QStringLiteral("AI_filterSnapedFaces"), repeatvisitors::msgFilter, QStringLiteral("/API/AI/FilterSnapedFaces/Get"),
         data, {{QStringLiteral("version"), 1}});
}

void KTRepeatVisitors::requestSnapedFacesById()
{
    send(QStringLiteral("AI_getSnapedFacesById"), repeatvisitors::msgSnapshot, QStringLiteral("/API/AI/SnapedFaces/GetById"),
         {{QStringLiteral("Engine"), g_faceSnapEngine},
          {QStringLiteral("UUIds"), QJsonArray{QJsonValue::fromVariant(m_CurrentKey)}},
          {QStringLiteral("WithFaceImage"), 1},
          {QStringLiteral("WithBodyImage"), 0},
          {QStringLiteral("WithBackgroud"), 1},
          {QStringLiteral("WithFeature"), 0}});
}

void KTRepeatVisitors::requestMatchAddedFaces()
{
    QJsonArray keys;
    for (const auto &entry : m_VisitorsBySnap)
        keys.append(QJsonValue::fromVariant(entry.first));
    send(QStringLiteral("AI_matchAddedFaces"), repeatvisitors::msgMatch, QStringLiteral("/API/AI/MatchAddedFaces/Get"),
         {{QStringLiteral("Engine"), 0},
          {QStringLiteral("Similarity"), m_pLineSimilarity->text().toInt()},
          {QStringLiteral("UUIds"), keys}});
}

void KTRepeatVisitors::requestAddedFacesById()
{
    const int count = qMin(m_Remaining, int(RecordsPerRequest));
    m_Remaining -= count;
    QJsonArray ids;
    for (int i = m_StartIndex; i < m_StartIndex + count && i < m_FaceIds.size(); ++i)
        ids.append(m_FaceIds.at(i).toVariant().toLongLong());
    g_faceSnapEngine = 0;
    send(QStringLiteral("AI_getAddedFacesById"), repeatvisitors::msgAddedFaces, QStringLiteral("/API/AI/AddedFaces/GetById"),
         {{QStringLiteral("FacesId"), ids},
          {QStringLiteral("SimpleInfo"), 0},
          {QStringLiteral("WithImage"), 1},
          {QStringLiteral("WithFeature"), 0},
          {QStringLiteral("NeedMD5"), 0}});
}

void KTRepeatVisitors::startAddedFacesById()
{
    m_StartIndex = 0;
    m_Remaining = m_FaceIds.size();
    m_AddedFaces.clear();
    requestAddedFacesById();
}

void KTRepeatVisitors::requestSnapedFacesByIndex()
{
    const int count = qMin(m_Remaining, int(SnapshotsPerRequest));
    m_Remaining -= count;
    send(QStringLiteral("AI_getSnapedFaces"), repeatvisitors::msgSnapedFaces, QStringLiteral("/API/AI/SnapedFaces/GetByIndex"),
         {{QStringLiteral("Engine"), 0},
          {QStringLiteral("MatchedFaces"), 1},
          {QStringLiteral("StartIndex"), m_StartIndex},
          {QStringLiteral("Count"), count},
          {QStringLiteral("SimpleInfo"), 1},
          {QStringLiteral("WithFaceImage"), 0},
          {QStringLiteral("WithBodyImage"), 0},
          {QStringLiteral("WithBackgroud"), 0},
          {QStringLiteral("WithFeature"), 0}});
}

void KTRepeatVisitors::requestGrpSnapedFacesById()
{
    QJsonArray uuids;
    for (auto &entry : m_VisitorsByFace) {
        KTRepeatVisitorsObj *visitor = entry.second.data();
        if (visitor->sightings.isEmpty())
            continue;
        visitor->snapUuid = visitor->sightings.first().toVariant();
        uuids.append(visitor->sightings.first());
    }
    send(QStringLiteral("AI_getSnapedFacesById"), repeatvisitors::msgGroupSnapshots,
         QStringLiteral("/API/AI/SnapedFaces/GetById"),
         {{QStringLiteral("Engine"), g_faceSnapEngine},
          {QStringLiteral("UUIds"), uuids},
          {QStringLiteral("WithFaceImage"), 1},
          {QStringLiteral("WithBodyImage"), 0},
          {QStringLiteral("WithBackgroud"), 1},
          {QStringLiteral("WithFeature"), 0}});
}

void KTRepeatVisitors::requestInfoByTableClick()
{
    QJsonArray uuids;
    while (m_StartIndex < m_ClickUuids.size() && uuids.size() < RecordsPerRequest)
        uuids.append(m_ClickUuids.at(m_StartIndex++));
    send(QStringLiteral("AI_getSnapedFacesById"), repeatvisitors::msgTableClick, QStringLiteral("/API/AI/SnapedFaces/GetById"),
         {{QStringLiteral("Engine"), 0},
          {QStringLiteral("UUIds"), uuids},
          {QStringLiteral("WithFaceImage"), 1},
          {QStringLiteral("WithBodyImage"), 0},
          {QStringLiteral("WithBackgroud"), 0},
          {QStringLiteral("WithFeature"), 0}});
}

void KTRepeatVisitors::requestBackupSnapedFaces()
{
    QList<QJsonObject> checked;
    m_pWidPic->getCheckedPicObjs(checked);
    if (checked.isEmpty()) {
        notify(1277, NoticeKind::Failure);
        return;
    }
    const QList<KTRepeatVisitorsObj *> results = currentResults();
    QJsonArray uuids;
    for (const QJsonObject &picture : qAsConst(checked)) {
        const QVariant uuid = picture.value(QLatin1String("UUId")).toVariant();
        for (const KTRepeatVisitorsObj *visitor : results) {
            if (visitor->snapUuid == uuid) {
                for (const QJsonValue &sighting : visitor->sightings)
                    uuids.append(sighting);
            }
        }
    }
    qCDebug(lcFaceId) << "cur sel count:" << uuids.size();
    send(QStringLiteral("AI_getSnapedFacesById"), repeatvisitors::msgBackup, QStringLiteral("/API/AI/SnapedFaces/GetById"),
         {{QStringLiteral("Engine"), 0},
          {QStringLiteral("UUIds"), uuids},
          {QStringLiteral("WithFaceImage"), 1},
          {QStringLiteral("WithBodyImage"), 0},
          {QStringLiteral("WithBackgroud"), 0},
          {QStringLiteral("WithFeature"), 0}});
}

// ---- replies --------------------------------------------------------------

void KTRepeatVisitors::RepeatVisitor_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    // Another page's, the dialogs' and a stale reply all look alike but for
    // the MsgId: only the request this page waits for counts.
    if (msgId.isEmpty() || msgId != m_Outstanding)
        return;
    m_Outstanding.clear();
    m_ReplyWait.finish();
    using namespace repeatvisitors;
    if (msgId == msgAddedFacesId)
        parseRepeatObj_getAddedFacesId(data);
    else if (msgId == msgSearchGroup)
        parseRepeatObj_searchSnapedFaces(data, true);
    else if (msgId == msgSnapedFaces)
        parseRepeatObj_GetSnapedFaces(data);
    else if (msgId == msgGroupSnapshots)
        parseRepeatObj_GetGrpSnapedFacesById(data);
    else if (msgId == msgSearch)
        parseRepeatObj_searchSnapedFaces(data, false);
    else if (msgId == msgFeatureIds)
        parseRepeatObj_GetSnapedFeaturesId(data);
    else if (msgId == msgFilter)
        parseRepeatObj_FilterSnapedFaces(data);
    else if (msgId == msgSnapshot)
        parseRepeatObj_GetSnapedFacesById(data);
    else if (msgId == msgMatch)
        parseRepeatObj_MatchAddedFaces(data);
    else if (msgId == msgAddedFaces)
        parseRepeatObj_GetAddedFacesById(data);
    else if (msgId == msgTableClick)
        parseRepeatObj_GetInfoByTableClick(data);
    else if (msgId == msgBackup)
        parseRepeatObj_BackupGetSnapedFacesById(data);
    if (m_Outstanding.isEmpty())
        endChain(false);
}

void KTRepeatVisitors::finishEmpty()
{
    notify(1312, NoticeKind::Failure);
    hideProgress();
    setControlsEnabled(true, true);
    closeWaitingDialog();
}

void KTRepeatVisitors::stopChain(int textId)
{
    m_ReplyWait.cancel();
    notify(textId, NoticeKind::Failure);
    m_Outstanding.clear();
    // A stopped chain hands the page back: nothing more will come.
    hideProgress();
    setControlsEnabled(true, true);
    m_ClickBusy = false;
    closeWaitingDialog();
}

void KTRepeatVisitors::parseRepeatObj_getAddedFacesId(const QJsonObject &data)
{
    m_FaceIds = data.value(QLatin1String("FaceIds")).toArray();
    if (m_FaceIds.isEmpty()) {
        finishEmpty();
        return;
    }
    requestSearchSnapedFaces();
}

void KTRepeatVisitors::parseRepeatObj_searchSnapedFaces(const QJsonObject &data, bool groupMode)
{
    const int count = data.value(QLatin1String("Count")).toInt();
    if (count <= 0) {
        finishEmpty();
        return;
    }
    m_Remaining = count;
    m_StartIndex = 0;
    m_FaceTotal = count;
    if (groupMode)
        requestSnapedFacesByIndex();
    else
        requestSnapedFeaturesId();
}

void KTRepeatVisitors::parseRepeatObj_GetSnapedFeaturesId(const QJsonObject &data)
{
    const QJsonArray uuids = data.value(QLatin1String("UUIds")).toArray();
    const bool withFtIds = data.contains(QLatin1String("FtIds"));
    const QJsonArray ftIds = data.value(QLatin1String("FtIds")).toArray();
    qCDebug(lcFaceId) << "KTRepeatVisitors::parseRepeatObj_GetSnapedFeaturesId"
                      << "FeaturesIds: " << uuids.size();
    if (withFtIds && ftIds.size() != uuids.size()) {
        stopChain(1278);
        return;
    }
    m_StartIndex += uuids.size();
    for (const QJsonValue &uuid : uuids) {
        m_PendingUuids.append(uuid.toVariant());
        m_PendingUuidsJson.append(uuid);
    }
    if (withFtIds) {
        for (const QJsonValue &id : ftIds) {
            const quint32 ftId = static_cast<quint32>(id.toVariant().toLongLong());
            m_PendingFtIds.append(ftId);
            m_PendingFtIdsJson.append(static_cast<qint64>(ftId));
        }
    }
    if (m_Remaining != 0) {
        requestSnapedFeaturesId();
        return;
    }
    if (m_PendingUuids.isEmpty())
        requestMatchAddedFaces();
    else
        requestFilterSnapedFaces();
}

void KTRepeatVisitors::parseRepeatObj_FilterSnapedFaces(const QJsonObject &data)
{
    const QJsonArray matched = data.value(QLatin1String("MatchedIds")).toArray();
    const QJsonArray counting = data.value(QLatin1String("Counting")).toArray();
    const int count = qMin(data.value(QLatin1String("Count")).toInt(), matched.size());
    qCDebug(lcFaceId) << "KTRepeatVisitors::parseRepeatObj_FilterSnapedFaces"
                      << "FilterSnapedFaces:" << matched.size() << "matched";
    QJsonArray visits;
    for (int i = 0; i < count; ++i) {
        const bool counted = i >= counting.size() || counting.at(i).toDouble() != 0;
        if (counted)
            visits.append(matched.at(i));
    }
    // The face the filter was for leaves the pending lists too, whatever the
    // reply names: else the same request would follow for ever.
    const QVariant filterFace = m_PendingUuids.isEmpty() ? QVariant() : m_PendingUuids.first();
    removePendingFaces(matched);
    if (filterFace.isValid() && !m_PendingUuids.isEmpty() && m_PendingUuids.first() == filterFace)
        removePendingFaces(QJsonArray{QJsonValue::fromVariant(filterFace)});

    if (visits.isEmpty()) {
        // No counted sighting, no visitor.
        if (m_PendingUuids.isEmpty())
            requestMatchAddedFaces();
        else
            requestFilterSnapedFaces();
        return;
    }
    m_CurrentKey = visits.first().toVariant();
    auto visitor = KTRepeatVisitorsPtr::create();
    visitor->sightings = visits;
    visitor->snapUuid = m_CurrentKey;
    m_VisitorsBySnap[m_CurrentKey] = visitor;
    requestSnapedFacesById();
}

void KTRepeatVisitors::applySnapshot(KTRepeatVisitorsObj *visitor, const QJsonObject &record)
{
    visitor->snapInfo = record;
    visitor->snapId = record.value(QLatin1String("SnapId")).toVariant().toLongLong();
    visitor->startTime = repeatvisitors::snapTime(record.value(QLatin1String("StartTime")));
    visitor->endTime = repeatvisitors::snapTime(record.value(QLatin1String("EndTime")));
}

void KTRepeatVisitors::parseRepeatObj_GetSnapedFacesById(const QJsonObject &data)
{
    const QJsonArray records = data.value(QLatin1String("SnapedFaceInfo")).toArray();
    const auto found = m_VisitorsBySnap.find(m_CurrentKey);
    if (found != m_VisitorsBySnap.end()) {
        for (const QJsonValue &value : records) {
            const QJsonObject record = value.toObject();
            if (record.value(QLatin1String("UUId")).toVariant() == m_CurrentKey)
                applySnapshot(found->second.data(), record);
        }
    }
    QList<KTRepeatVisitorsObj *> progress;
    progress.reserve(int(m_VisitorsBySnap.size()));
    for (const auto &entry : m_VisitorsBySnap)
        progress.append(entry.second.data());
    showResults(progress, false);
    if (m_PendingUuids.isEmpty())
        requestMatchAddedFaces();
    else
        requestFilterSnapedFaces();
}

void KTRepeatVisitors::parseRepeatObj_MatchAddedFaces(const QJsonObject &data)
{
    const QJsonArray faceIds = data.value(QLatin1String("FaceIds")).toArray();
    qCDebug(lcFaceId) << "KTRepeatVisitors::parseRepeatObj_MatchAddedFaces"
                      << "MatchAddedFaces:" << faceIds << "count:" << faceIds.size();
    if (faceIds.size() != int(m_VisitorsBySnap.size())) {
        stopChain(1278);
        return;
    }
    QList<QVariant> keys;
    keys.reserve(faceIds.size());
    for (const auto &entry : m_VisitorsBySnap)
        keys.append(entry.first);
    std::map<qint64, QList<QVariant>> byFace;
    for (int i = 0; i < faceIds.size(); ++i) {
        const qint64 id = faceIds.at(i).toVariant().toLongLong();
        if (id != -1)
            byFace[id].append(keys.at(i));
    }
    for (const auto &entry : byFace) {
        const QList<QVariant> &list = entry.second;
        KTRepeatVisitorsObj *first = m_VisitorsBySnap.at(list.first()).data();
        first->isStranger = false;
        first->faceId = entry.first;
        for (int i = 1; i < list.size(); ++i) {
            const auto other = m_VisitorsBySnap.find(list.at(i));
            for (const QJsonValue &sighting : other->second->sightings)
                first->sightings.append(sighting);
            m_VisitorsBySnap.erase(other);
        }
    }
    m_FaceIds = QJsonArray();
    QList<qint64> seen;
    for (const auto &entry : m_VisitorsBySnap) {
        const qint64 id = entry.second->faceId;
        if (id != -1 && !seen.contains(id)) {
            seen.append(id);
            m_FaceIds.append(id);
        }
    }
    startAddedFacesById();
}

void KTRepeatVisitors::parseRepeatObj_GetAddedFacesById(const QJsonObject &data)
{
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    for (const QJsonValue &face : faces)
        m_AddedFaces.append(face.toObject());
    m_StartIndex += faces.size();
    if (m_Remaining != 0) {
        requestAddedFacesById();
        return;
    }
    for (const QJsonObject &face : qAsConst(m_AddedFaces)) {
        const qint64 id = face.value(QLatin1String("Id")).toVariant().toLongLong();
        if (m_GroupMode) {
            const auto found = m_VisitorsByFace.find(id);
            if (found != m_VisitorsByFace.end()) {
                found->second->faceInfo = face;
                found->second->faceId = id;
            }
        } else {
            for (auto &entry : m_VisitorsBySnap) {
                if (entry.second->faceId == id) {
                    entry.second->faceInfo = face;
                    break;
                }
            }
        }
    }
    showResults(currentResults(), true);
    setControlsEnabled(true, true);
    hideProgress();
}

void KTRepeatVisitors::parseRepeatObj_GetSnapedFaces(const QJsonObject &data)
{
    const QJsonArray records = data.value(QLatin1String("SnapedFaceInfo")).toArray();
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const QJsonValue matched = record.value(QLatin1String("MatchedFaceId"));
        if (matched.isNull())
            continue;
        // Face ids are 64-bit on the device; a record without one counts as 0.
        const qint64 id = matched.isUndefined() ? 0 : matched.toVariant().toLongLong();
        const QJsonValue uuid = record.value(QLatin1String("UUId"));
        auto found = m_VisitorsByFace.find(id);
        if (found == m_VisitorsByFace.end()) {
            auto visitor = KTRepeatVisitorsPtr::create();
            visitor->isStranger = false;
            visitor->sightings.append(uuid);
            m_VisitorsByFace.emplace(id, visitor);
        } else {
            found->second->sightings.append(uuid);
        }
    }
    m_StartIndex += data.value(QLatin1String("Count")).toInt();
    if (m_Remaining != 0)
        requestSnapedFacesByIndex();
    else
        requestGrpSnapedFacesById();
}

void KTRepeatVisitors::parseRepeatObj_GetGrpSnapedFacesById(const QJsonObject &data)
{
    const QJsonArray records = data.value(QLatin1String("SnapedFaceInfo")).toArray();
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const QVariant uuid = record.value(QLatin1String("UUId")).toVariant();
        for (auto &entry : m_VisitorsByFace) {
            if (entry.second->snapUuid == uuid)
                applySnapshot(entry.second.data(), record);
        }
    }
    m_FaceIds = QJsonArray();
    for (const auto &entry : m_VisitorsByFace)
        m_FaceIds.append(entry.first);
    startAddedFacesById();
}

void KTRepeatVisitors::parseRepeatObj_GetInfoByTableClick(const QJsonObject &data)
{
    const QJsonArray records = data.value(QLatin1String("SnapedFaceInfo")).toArray();
    for (const QJsonValue &value : records)
        m_ClickFaces.append(value.toObject());
    if (m_StartIndex < m_ClickUuids.size()) {
        requestInfoByTableClick();
        return;
    }
    sortJsonByStartTime(m_ClickFaces);
    m_TableModel->setSightings(m_ClickFaces, m_Device);
    if (m_DetailMode)
        OnPicDoubleClickReq(QVariant());
    m_ClickBusy = false;
    closeWaitingDialog();
}

void KTRepeatVisitors::parseRepeatObj_BackupGetSnapedFacesById(const QJsonObject &data)
{
    QList<QJsonObject> records;
    for (const QJsonValue &value : data.value(QLatin1String("SnapedFaceInfo")).toArray())
        records.append(value.toObject());
    if (records.isEmpty()) {
        notify(1232, NoticeKind::Failure);
        return;
    }
    // The copy dialog runs modally; the device is free meanwhile.
    QTimer::singleShot(0, this, [this, records] {
        runDialog(new KTExportFacePicDlg(records), LanguageTable::text(1984));
    });
}

// ---- state ----------------------------------------------------------------

void KTRepeatVisitors::removePendingFaces(const QJsonArray &uuids)
{
    for (const QJsonValue &value : uuids) {
        const int at = m_PendingUuids.indexOf(value.toVariant());
        if (at < 0)
            continue;
        m_PendingUuids.removeAt(at);
        m_PendingUuidsJson.removeAt(at);
        if (at < m_PendingFtIds.size()) {
            m_PendingFtIds.removeAt(at);
            m_PendingFtIdsJson.removeAt(at);
        }
    }
}

QList<KTRepeatVisitorsObj *> KTRepeatVisitors::currentResults() const
{
    QList<KTRepeatVisitorsObj *> list;
    if (m_GroupMode) {
        list.reserve(int(m_VisitorsByFace.size()));
        for (const auto &entry : m_VisitorsByFace)
            list.append(entry.second.data());
    } else {
        list.reserve(int(m_VisitorsBySnap.size()));
        for (const auto &entry : m_VisitorsBySnap)
            list.append(entry.second.data());
    }
    return list;
}

KTRepeatVisitorsPtr KTRepeatVisitors::sharedVisitor(const KTRepeatVisitorsObj *visitor) const
{
    for (const auto &entry : m_VisitorsBySnap) {
        if (entry.second.data() == visitor)
            return entry.second;
    }
    for (const auto &entry : m_VisitorsByFace) {
        if (entry.second.data() == visitor)
            return entry.second;
    }
    return KTRepeatVisitorsPtr();
}

// ---- one chain per device -------------------------------------------------

void KTRepeatVisitors::endChain(bool enableControls)
{
    m_ReplyWait.cancel();
    hideProgress();
    if (enableControls)
        setControlsEnabled(true, true);
    m_Outstanding.clear();
    repeatvisitors::DeviceChains &chains = repeatvisitors::deviceChains();
    for (auto it = chains.owner.begin(); it != chains.owner.end();) {
        if (it.value().isNull() || it.value() == this) {
            const QObject *device = it.key();
            it = chains.owner.erase(it);
            // The next page waiting for this device starts its search.
            QList<QPointer<KTRepeatVisitors>> &waiting = chains.waiting[device];
            while (!waiting.isEmpty()) {
                QPointer<KTRepeatVisitors> next = waiting.takeFirst();
                if (next && next->m_QueuedStart) {
                    chains.owner.insert(device, next);
                    QMetaObject::invokeMethod(next, [next] {
                        if (!next || !next->m_QueuedStart)
                            return;
                        auto start = std::move(next->m_QueuedStart);
                        next->m_QueuedStart = nullptr;
                        start();
                    }, Qt::QueuedConnection);
                    break;
                }
            }
            if (waiting.isEmpty())
                chains.waiting.remove(device);
        } else {
            ++it;
        }
    }
    emit chainEnded();
}

void KTRepeatVisitors::startSearch()
{
    DeviceIteminfo *device = m_SelectedDevice;
    repeatvisitors::DeviceChains &chains = repeatvisitors::deviceChains();
    if (device) {
        QPointer<KTRepeatVisitors> &owner = chains.owner[device];
        if (owner && owner != this) {
            // Another page's chain runs on this device: ours follows it.
            QPointer<KTRepeatVisitors> self(this);
            QPointer<DeviceIteminfo> target(device);
            m_QueuedStart = [self, target] {
                if (self && target) {
                    self->m_SelectedDevice = target;
                    self->startSearch();
                } else if (self) {
                    self->endChain(true);
                }
            };
            QList<QPointer<KTRepeatVisitors>> &waiting = chains.waiting[device];
            if (!waiting.contains(this))
                waiting.append(this);
            resetAnalysis();
            return;
        }
        owner = this;
    }
    resetAnalysis();
    bindHub(device);
    m_Device = device;
    if (device) {
        connect(device, &QObject::destroyed, this, &KTRepeatVisitors::onDeviceGone, Qt::UniqueConnection);
        m_pDevname->setBtnName(device->Name);
        m_pDevname->show();
        if (m_GroupDeviceName.isEmpty()) {
            m_GroupDeviceName = device->Name;
        } else if (m_GroupDeviceName == device->Name) {
            m_GroupDeviceChanged = false;
        } else {
            m_GroupItems.clear();
            m_GroupDeviceChanged = true;
            m_GroupDeviceName = device->Name;
        }
    }
    m_GroupMode = !m_GroupIds.isEmpty();
    m_Analysing = true;
    if (device && device->m_IsHttps == 2 && m_GroupMode)
        requestAddedFacesId();
    else
        requestSearchSnapedFaces();
    if (m_Outstanding.isEmpty())
        endChain(true);
}

bool KTRepeatVisitors::claimDevice()
{
    if (!m_Device)
        return true;
    QPointer<KTRepeatVisitors> &owner = repeatvisitors::deviceChains().owner[m_Device.data()];
    if (owner && owner != this)
        return false;
    owner = this;
    return true;
}

void KTRepeatVisitors::bindHub(DeviceIteminfo *device)
{
    unbindHub();
    if (!device || !device->m_FaceOperate)
        return;
    m_BoundHub = device->m_FaceOperate;
    connect(device->m_FaceOperate, &FaceOperateObj::Req_Failed, this, &KTRepeatVisitors::On_Req_Failed_Slot);
    connect(device->m_FaceOperate, &FaceOperateObj::RepeatVisitor_rsp, this, &KTRepeatVisitors::RepeatVisitor_rspSlot);
}

void KTRepeatVisitors::unbindHub()
{
    if (m_BoundHub)
        disconnect(m_BoundHub, nullptr, this, nullptr);
    m_BoundHub = nullptr;
}

void KTRepeatVisitors::onDeviceGone()
{
    // The device went: its chain ends and the page forgets it.
    const bool running = isBusy() || isQueued();
    m_QueuedStart = nullptr;
    unbindHub();
    m_Device = nullptr;
    if (running) {
        m_ClickBusy = false;
        closeWaitingDialog();
        endChain(true);
    }
}

void KTRepeatVisitors::On_Req_Failed_Slot()
{
    // The hub names no request: only a page that waits for one is concerned.
    if (m_Outstanding.isEmpty())
        return;
    // The hub has shown its notice: one per failed request.
    m_ReplyWait.cancel();
    m_Outstanding.clear();
    m_ClickBusy = false;
    closeWaitingDialog();
    endChain(true);
}

void KTRepeatVisitors::onReplyWaitFailed(DeviceFailure failure)
{
    if (m_Outstanding.isEmpty())
        return;
    qCDebug(lcFaceId) << "repeat visitors: request" << m_Outstanding << "failed," << int(failure);
    // What the device still sends for it finds no request outstanding.
    m_Outstanding.clear();
    m_ClickBusy = false;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(deviceFailureText(failure, LanguageTable::text(2042)), NoticeKind::Failure);
    closeWaitingDialog();
    endChain(true);
}

// ---- progress and stop ----------------------------------------------------

void KTRepeatVisitors::showProgress(const QString &msgId)
{
    using namespace repeatvisitors;
    if (!m_Analysing)
        return;
    // What the device has told so far: the faces it found ("Count"), the
    // faces read or given to a visitor, the enrolled records fetched.
    int done = 0;
    int total = 0;
    QString text;
    if (msgId == msgAddedFacesId || msgId == msgSearch || msgId == msgSearchGroup) {
        text = LanguageTable::text(2192);
    } else if (msgId == msgAddedFaces) {
        total = qMax(1, int(m_FaceIds.size()));
        done = m_FaceIds.isEmpty() ? 1 : qBound(0, m_StartIndex, total);
        text = LanguageTable::text(2196).arg(qMin(done, int(m_FaceIds.size()))).arg(m_FaceIds.size());
    } else {
        total = qMax(1, m_FaceTotal);
        if (msgId == msgFeatureIds)
            done = 0;
        else if (msgId == msgFilter || msgId == msgSnapshot)
            done = m_FaceTotal - m_PendingUuids.size();
        else if (msgId == msgSnapedFaces)
            done = m_StartIndex;
        else
            done = m_FaceTotal; // the match and the representatives: every face is read
        done = qBound(0, done, m_FaceTotal);
        text = LanguageTable::text(2193).arg(done).arg(m_FaceTotal);
    }
    // Range 0..0 is the bar's busy look: the search has told no count yet.
    m_pAnalysisProgress->setRange(0, total);
    m_pAnalysisProgress->setValue(done);
    m_pLabAnalysis->setText(text);
    m_pLabAnalysis->show();
    m_pAnalysisProgress->show();
    m_pBtnStopAnalysis->setEnabled(true);
    m_pBtnStopAnalysis->show();
}

void KTRepeatVisitors::hideProgress()
{
    m_Analysing = false;
    if (!m_pAnalysisProgress)
        return;
    m_pLabAnalysis->hide();
    m_pAnalysisProgress->hide();
    m_pBtnStopAnalysis->hide();
}

void KTRepeatVisitors::sendStopSearch()
{
    if (!m_Device)
        return;
    const QJsonObject body{{QStringLiteral("msgType"), QStringLiteral("AI_stopSearchSnapedFaces")},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("MsgId"), QStringLiteral("Zelvo")},
                                                                {QStringLiteral("Engine"), QJsonArray{0, 1}}}}};
    if (m_requestSink)
        m_requestSink(body);
    else if (m_Device->m_FaceOperate)
        FaceOperateObj::sendToDevice(m_Device, body, RequestIndex);
}

void KTRepeatVisitors::onStopClicked()
{
    if (!m_Analysing)
        return;
    // The answer to the outstanding request finds nothing outstanding.
    m_Outstanding.clear();
    m_ClickBusy = false;
    sendStopSearch();
    // The visitors found so far, without names: the match with the enrolled
    // faces may not have run.
    showResults(currentResults(), false);
    closeWaitingDialog();
    endChain(true);
    notify(2197, NoticeKind::Information);
}
