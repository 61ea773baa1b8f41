// The group face editor's reads, deletes and moves: the HTTP requests 80 to
// 84 to the page's own device and their replies.
#include "ai/library/ktchangegroupface.h"

#include "ai/faceidlogging.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktchangegroupface_form.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// A reply for the log: its request index, the transport result, what the
// log may tell of the message, and how many records it holds (the paging
// turns on that count); never the records.
QString changeGroupReplySummary(int index, const QJsonObject &reply, int res)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    return QStringLiteral("index %1 res %2 %3, Count %4, %5 records")
        .arg(index)
        .arg(res)
        .arg(jsonMessageSummary(reply))
        .arg(data.value(QLatin1String("Count")).toInt())
        .arg(data.value(QLatin1String("FaceInfo")).toArray().size());
}

// Whether any element of a "Result" array (or a lone "Result") is not 0.
bool anyResultFailed(const QJsonValue &result)
{
    if (result.isArray()) {
        const QJsonArray values = result.toArray();
        return std::any_of(values.begin(), values.end(), [](const QJsonValue &v) { return v.toInt(-1) != 0; });
    }
    return result.isDouble() && result.toInt() != 0;
}

// Whether a read reply failed: a transport failure or a non-zero "Result".
bool changeGroupReadFailed(const QJsonObject &data, int res)
{
    const QJsonValue result = data.value(QLatin1String("Result"));
    return res != 0 || (result.isDouble() && result.toInt() != 0);
}

} // namespace

void ktChangeGroupFace::postRequest(int index, const QString &path, const QJsonObject &data)
{
    if (m_pDev == nullptr || m_pDev->m_httpObj == nullptr)
        return;
    const QJsonObject body{{QStringLiteral("data"), data}, {QStringLiteral("version"), QStringLiteral("1.0")}};
    // The HTTP bodies of the reads, deletes and moves carry no MsgId: the
    // request index names the request, and its reply, in the log.
    qCDebug(lcFaceId).noquote() << "ktChangeGroupFace request" << index << path << jsonMessageSummary(body);
    m_ReplyIndex = index;
    m_ReplyWait.start(m_pDev, HttpTimeoutSeconds * 1000);
    m_pDev->m_httpObj->postJson(path, body, index, HttpTimeoutSeconds, -1);
    startWait(this);
}

void ktChangeGroupFace::onReplyWaitFailed(DeviceFailure failure)
{
    // The request's own answer, should it still come, finds the wait over.
    const int index = m_ReplyIndex;
    m_ReplyIndex = -1;
    stopWaitForDialg();
    const QString what = index == RemoveRequest ? LanguageTable::text(54) : QString();
    const int reasonId = deviceFailureTextId(failure);
    if (m_NoticeSink)
        m_NoticeSink(reasonId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(deviceFailureText(failure, what), NoticeKind::Failure);
}

void ktChangeGroupFace::searchGroup(qint64 groupId)
{
    m_GroupId = groupId;
    const QJsonObject data{
        {QStringLiteral("FaceInfo"), QJsonArray{QJsonObject{{QStringLiteral("GrpId"), double(groupId)}}}}};
    postRequest(SearchRequest, QStringLiteral("/API/AI/AddedFaces/Search"), data);
}

void ktChangeGroupFace::requestPage()
{
    const QPair<int, int> window = pageWindow(m_CurPage, m_FaceTotal);
    const QJsonObject data{{QStringLiteral("Count"), window.second},
                           {QStringLiteral("StartIndex"), window.first},
                           {QStringLiteral("SimpleInfo"), 1},
                           {QStringLiteral("WithImage"), 0},
                           {QStringLiteral("WithFeature"), 0}};
    postRequest(PageIdsRequest, QStringLiteral("/API/AI/AddedFaces/GetByIndex"), data);
}

void ktChangeGroupFace::requestFacesById()
{
    QJsonArray ids;
    for (qint64 id : qAsConst(m_FaceIds))
        ids.append(double(id));
    const QJsonObject data{{QStringLiteral("FacesId"), ids},
                           {QStringLiteral("SimpleInfo"), 0},
                           {QStringLiteral("WithImage"), 1},
                           {QStringLiteral("WithFeature"), 1}};
    postRequest(FacesByIdRequest, QStringLiteral("/API/AI/AddedFaces/GetById"), data);
}

void ktChangeGroupFace::recHttpResp(int index, QJsonObject obj, int res)
{
    qCDebug(lcFaceId).noquote() << "ktChangeGroupFace::recHttpResp" << changeGroupReplySummary(index, obj, res);
    if (index < SearchRequest || index > MoveRequest)
        return;
    // Only the answer to the request still awaited: a late one, after its
    // failure was told, or one of an earlier request, changes nothing.
    if (index != m_ReplyIndex || !m_ReplyWait.finish()) {
        qCDebug(lcFaceId) << "ktChangeGroupFace: answer" << index << "not awaited";
        return;
    }
    m_ReplyIndex = -1;
    if (res == 1 || obj.isEmpty()) {
        stopWaitForDialg();
        showNotice(1515, NoticeKind::Failure);
        return;
    }
    if (res == 2) {
        stopWaitForDialg();
        showNotice(1517, NoticeKind::Failure);
        return;
    }
    switch (index) {
    case SearchRequest:
        analyzeSearch(obj, res);
        break;
    case PageIdsRequest:
        analyzeFaceIds(obj, res);
        break;
    case FacesByIdRequest:
        analyzeFacesById(obj, res);
        break;
    case RemoveRequest:
        analyzeRemoveFace(obj);
        break;
    case MoveRequest:
        analyzeMoveFace(obj);
        break;
    default:
        break;
    }
}

void ktChangeGroupFace::analyzeSearch(const QJsonObject &reply, int res)
{
    m_FaceTotal = 0;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (changeGroupReadFailed(data, res))
        showNotice(1515, NoticeKind::Failure);
    m_FaceTotal = std::max(0, data.value(QLatin1String("Count")).toInt());
    m_PageTotal = pageCountFor(m_FaceTotal);
    ui->m_pLabPage->setText(pageLabelText(m_PageTotal));
    m_CurPage = 0;
    ui->m_pEditPage->setText(QStringLiteral("1"));
    if (m_FaceTotal < 1) {
        m_PageFaces.clear();
        m_FaceIds.clear();
        showFaces(m_PageFaces, m_FaceIds);
    } else {
        // The dialog is still open: the page request joins it.
        requestPage();
    }
    stopWaitForDialg();
}

void ktChangeGroupFace::analyzeFaceIds(const QJsonObject &reply, int res)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (changeGroupReadFailed(data, res))
        showNotice(1515, NoticeKind::Failure);
    m_FaceIds.clear();
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    for (const QJsonValue &face : faces)
        m_FaceIds.append(face.toObject().value(QLatin1String("Id")).toVariant().toLongLong());
    stopWaitForDialg();
    if (!m_FaceIds.isEmpty())
        requestFacesById();
}

void ktChangeGroupFace::analyzeFacesById(const QJsonObject &reply, int res)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (changeGroupReadFailed(data, res))
        showNotice(1515, NoticeKind::Failure);
    m_PageFaces.clear();
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    for (const QJsonValue &face : faces)
        m_PageFaces.append(face.toObject());
    showFaces(m_PageFaces.mid(0, PageSize), m_FaceIds.mid(0, PageSize));
    stopWaitForDialg();
}

void ktChangeGroupFace::showFaces(const QList<QJsonObject> &faces, const QList<qint64> &ids)
{
    m_CheckedCount = 0;
    m_CheckedFaces.clear();
    ui->m_pChkAll->setCheckState(Qt::Unchecked);
    ui->picwidget->showAddedFacePics(faces, ids, true);
}

void ktChangeGroupFace::resetAndReload()
{
    m_CheckedCount = 0;
    m_CheckedFaces.clear();
    ui->m_pChkAll->setCheckState(Qt::Unchecked);
    searchGroup(m_GroupId);
}

void ktChangeGroupFace::OnRefreshBtnClick()
{
    resetAndReload();
}

void ktChangeGroupFace::OnPageBtnClick()
{
    if (m_PageTotal <= 1)
        return;
    const QObject *button = sender();
    if (button == ui->m_pBtnFirst) {
        m_CurPage = 0;
    } else if (button == ui->m_pBtnLast) {
        m_CurPage = m_PageTotal - 1;
    } else if (button == ui->m_pBtnPrev) {
        if (m_CurPage <= 0)
            return;
        --m_CurPage;
    } else if (button == ui->m_pBtnNext) {
        if (m_CurPage >= m_PageTotal - 1)
            return;
        ++m_CurPage;
    } else {
        return;
    }
    ui->m_pEditPage->setText(QString::number(m_CurPage + 1));
    requestPage();
}

// --- Delete and move of one face

void ktChangeGroupFace::DeleteFaceInfoSlot(QJsonObject obj)
{
    const QJsonObject data{{QStringLiteral("FaceInfo"), QJsonArray{obj}}, {QStringLiteral("Count"), 1}};
    postRequest(RemoveRequest, QStringLiteral("/API/AI/Faces/Remove"), data);
}

void ktChangeGroupFace::analyzeRemoveFace(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QJsonArray result = data.value(QLatin1String("Result")).toArray();
    if (data.isEmpty() || result.isEmpty()) {
        qCDebug(lcFaceId).noquote() << "ktChangeGroupFace: removal reply without results"
                                    << changeGroupReplySummary(RemoveRequest, reply, 0);
        stopWaitForDialg();
        return;
    }
    if (anyResultFailed(result)) {
        showNotice(1549, NoticeKind::Failure);
        stopWaitForDialg();
        return;
    }
    stopWaitForDialg();
    clearEditPanel();
    resetAndReload();
}

void ktChangeGroupFace::moveFace(const QJsonObject &face, qint64 targetGroupId)
{
    const QJsonObject data{{QStringLiteral("Count"), 1},
                           {QStringLiteral("FaceInfo"), QJsonArray{face}},
                           {QStringLiteral("Group"), double(targetGroupId)}};
    postRequest(MoveRequest, QStringLiteral("/API/AI/FDGroup/Change"), data);
}

void ktChangeGroupFace::analyzeMoveFace(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (anyResultFailed(data.value(QLatin1String("Result")))) {
        showNotice(1550, NoticeKind::Failure);
        stopWaitForDialg();
        return;
    }
    stopWaitForDialg();
    clearEditPanel();
    resetAndReload();
}
