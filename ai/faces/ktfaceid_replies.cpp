// The devices' replies to the face search page's requests: a search answers
// with its count, the page asks for every result as a short record, then for
// the full records of the page on show; the compare-picture replies fill the
// page's compare set. The page boxes' Enter key and the sort box ask for a
// page again.
#include "ai/faces/ktfaceid.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "comm/deviceiteminfo.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QEvent>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

// File-local names in their own namespace: the folder is built in unity
// batches.
namespace facereplies {

// Lists the reply steps read the device from.
constexpr int FaceList = 0;
constexpr int ObjectList = 1;

qint64 faceIdOf(const QJsonObject &record)
{
    return record.value(QLatin1String("Id")).toVariant().toLongLong();
}

// A count of a reply as the page uses it: never below 0.
int countOf(const QJsonObject &data)
{
    return std::max(0, data.value(QLatin1String("Count")).toInt());
}

// The full records of a page, in reply order, each once for every short
// record of the same "UUId" (a JSON value of any type). Face records take the
// short record's similarity and matched id, which only the search knows.
QList<QJsonObject> matchPage(const QJsonArray &full, const QList<QJsonObject> &shorts, bool faces)
{
    QList<QJsonValue> shortIds;
    shortIds.reserve(shorts.size());
    for (const QJsonObject &record : shorts)
        shortIds << record.value(QLatin1String("UUId"));
    QList<QJsonObject> page;
    for (const QJsonValue &element : full) {
        QJsonObject record = element.toObject();
        const QJsonValue uuid = record.value(QLatin1String("UUId"));
        for (int i = 0; i < shortIds.size(); ++i) {
            if (shortIds.at(i) != uuid)
                continue;
            if (faces) {
                const QJsonObject &found = shorts.at(i);
                for (QLatin1String key : {QLatin1String("Similarity"), QLatin1String("MatchedId")}) {
                    if (found.contains(key))
                        record.insert(key, found.value(key).toDouble());
                }
            }
            page << record;
        }
    }
    return page;
}

// Whether a compare picture other than the one of exceptId has that MD5.
bool md5HeldByOther(const QMap<qint64, QJsonObject> &pics, const QString &md5, qint64 exceptId, bool except)
{
    for (auto it = pics.constBegin(); it != pics.constEnd(); ++it) {
        if (except && it.key() == exceptId)
            continue;
        if (it.value().value(QLatin1String("MD5")).toString() == md5)
            return true;
    }
    return false;
}

bool isEnterKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace facereplies

void KTFaceID::On_FaceID_Req_Slot(QJsonObject reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    qCDebug(lcFaceId) << "face search reply" << msgId;
    using Step = void (KTFaceID::*)(const QJsonObject &);
    static const struct {
        const char *msgId;
        Step step;
    } steps[] = {
        {"FaceID_searchSnapedFaces_Zelvo", &KTFaceID::parseFaceObj_SearchSnapedFaces},
        {"FaceID_SnapedFacesCompare_Zelvo", &KTFaceID::parseFaceObj_SearchSnapedFaces},
        {"FaceID_getSnapedFaces_Zelvo", &KTFaceID::parseFaceObj_GetSnapedFaces},
        {"FaceID_getSnapedFacesById_Zelvo", &KTFaceID::parseFaceObj_GetSnapedFacesById},
        {"FaceID_SearchSnapedObjects_Zelvo", &KTFaceID::parseFaceObj_SearchSnapedObjects},
        {"FaceID_GetSnapedObjects_Zelvo", &KTFaceID::parseFaceObj_GetSnapedObjects},
        {"FaceID_GetSnapedObjectsById_Zelvo", &KTFaceID::parseFaceObj_GetSnapedObjectsById},
        {"FaceID_GetAddedFacesId_Zelvo", &KTFaceID::parseFaceObj_GetAddedFacesId},
        {"FaceID_GetAddedFacesById_Zelvo", &KTFaceID::parseFaceObj_GetAddedFacesById},
    };
    for (const auto &entry : steps) {
        if (msgId == QLatin1String(entry.msgId)) {
            (this->*entry.step)(data);
            return;
        }
    }
    if (msgId == QLatin1String("FaceID_Add_ComparePic_Zelvo")
        || msgId == QLatin1String("FaceID_Add_ManualComparePic_Zelvo"))
        parseFaceObj_Add_ComparePic(data, msgId);
}

void KTFaceID::On_Req_Failed_Slot()
{
    // The hub has told the operator; the device did answer (no), so its wait
    // ends without a notice of its own. The stored results and the grid stay
    // as they are.
    const QObject *hub = sender();
    for (int list : {facereplies::FaceList, facereplies::ObjectList}) {
        if (DeviceIteminfo *device = deviceOfHub(hub, list)) {
            auto it = m_deviceStates.find(device->ID);
            if (it != m_deviceStates.end() && it->wait != nullptr)
                it->wait->cancel();
        }
    }
    endWaitIfAnswered();
}

void KTFaceID::OnSortComboBoxChanged(int index)
{
    Q_UNUSED(index)
    if (m_pageCount == 0)
        return;
    if (playerPlaying()) {
        showNotice(625, NoticeKind::Failure);
        return;
    }
    if (m_pEditPage->text().toInt() <= 0) {
        showNotice(195, NoticeKind::Failure);
        return;
    }
    if (m_curDev == nullptr || m_curDev->m_FaceOperate == nullptr)
        return;
    const qint64 offset = std::max<qint64>(0, (qint64(m_curPage) - 1) * PageSize);
    if (bFaceID)
        requestFacePage(m_curDev, offset);
    else
        requestObjectPage(m_curDev, offset);
    startWaitForDialg();
}

bool KTFaceID::eventFilter(QObject *watched, QEvent *event)
{
    if (!facereplies::isEnterKey(event))
        return QFrame::eventFilter(watched, event);

    if (watched == m_pEditPage) {
        if (playerPlaying()) {
            showNotice(1377, NoticeKind::Failure);
            return true;
        }
        const int typed = m_pEditPage->text().toInt();
        if (typed <= 0) {
            showNotice(195, NoticeKind::Failure);
            return true;
        }
        m_curPage = typed;
        clearDetail();
        if (m_curDev != nullptr && m_curDev->m_FaceOperate != nullptr) {
            // Up to 666666666 pages: the offset is taken in 64 bits, and a page
            // beyond the last is asked for as typed (it comes back empty).
            const qint64 offset = (qint64(m_curPage) - 1) * PageSize;
            if (bFaceID)
                requestFacePage(m_curDev, offset);
            else
                requestObjectPage(m_curDev, offset);
            startWaitForDialg();
        }
        return true;
    }

    if (watched == m_pLinePage_2) {
        const int pages = m_pLabPage_3->text().remove(QLatin1Char('/')).toInt();
        if (pages <= 0)
            return true;
        if (playerPlaying()) {
            showNotice(1377, NoticeKind::Failure);
            return true;
        }
        const int typed = m_pLinePage_2->text().toInt();
        if (typed <= 0) {
            showNotice(195, NoticeKind::Failure);
            return true;
        }
        // A number beyond the last compare page shows the last one.
        if (typed > pages)
            m_pLinePage_2->setText(QString::number(pages));
        clearDetail();
        if (m_curDev != nullptr && m_curDev->m_FaceOperate != nullptr)
            loadComparePage();
        return true;
    }

    return QFrame::eventFilter(watched, event);
}

void KTFaceID::parseFaceObj_SearchSnapedFaces(const QJsonObject &data)
{
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::FaceList);
    if (device == nullptr || !takeReply(device))
        return;
    const int count = facereplies::countOf(data);
    for (auto it = m_devTabs.constBegin(); it != m_devTabs.constEnd(); ++it) {
        KTFaceDevBtn *button = it.key();
        const DevTab *tab = it.value();
        if (button == nullptr || tab == nullptr || tab->device != device || tab->deviceId != device->ID)
            continue;
        // The pager follows the selected tab only; every tab shows its count.
        if (button->isSelected())
            updatePageCountRsp(count);
        button->updateBtnName(count);
    }
    // Also for 0: its empty answer clears the device's results.
    requestFaceIndex(device, count);
}

void KTFaceID::requestFaceIndex(DeviceIteminfo *device, int count)
{
    if (device == nullptr)
        return;
    const QJsonObject data{{QStringLiteral("Engine"), g_faceSnapEngine},
                           {QStringLiteral("MatchedFaces"), g_faceMatchedOnly},
                           {QStringLiteral("StartIndex"), 0},
                           {QStringLiteral("Count"), count},
                           {QStringLiteral("SimpleInfo"), 1},
                           {QStringLiteral("WithFaceImage"), 0},
                           {QStringLiteral("WithBodyImage"), 0},
                           {QStringLiteral("WithBackgroud"), g_faceSnapEngine == 0 ? 1 : 0},
                           {QStringLiteral("WithFeature"), 0}};
    armReplyWait(device, WaitFor::Search);
    FaceOperateObj::sendToDevice(device,
                                 FaceOperateObj::makeEnvelope(QStringLiteral("AI_getSnapedFaces"),
                                                              QStringLiteral("FaceID_getSnapedFaces_Zelvo"), data),
                                 RequestIndex);
}

void KTFaceID::requestObjectIndex(DeviceIteminfo *device, int count)
{
    if (device == nullptr)
        return;
    const QJsonObject data{{QStringLiteral("Engine"), 0},
                           {QStringLiteral("StartIndex"), 0},
                           {QStringLiteral("Count"), count},
                           {QStringLiteral("SimpleInfo"), 1},
                           {QStringLiteral("WithFaceImage"), 1},
                           {QStringLiteral("WithBackgroud"), 1}};
    armReplyWait(device, WaitFor::Search);
    FaceOperateObj::sendToDevice(device,
                                 FaceOperateObj::makeEnvelope(QStringLiteral("AI_getSnapedObjects"),
                                                              QStringLiteral("FaceID_GetSnapedObjects_Zelvo"), data),
                                 RequestIndex);
}

void KTFaceID::parseFaceObj_GetSnapedFaces(const QJsonObject &data)
{
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::FaceList);
    if (device == nullptr || !takeReply(device))
        return;
    FaceResultSet set;
    set.deviceId = device->ID;
    for (const QJsonValue &element : data.value(QLatin1String("SnapedFaceInfo")).toArray()) {
        const QJsonObject record = element.toObject();
        set.results << record;
        set.uuids << record.value(QLatin1String("UUId")).toVariant();
    }
    // The new search's records replace the device's set whole; compare faces
    // sent before it are forgotten with it.
    m_faceResults.insert(device, set);
    qCDebug(lcFaceId) << "face short records of device" << device->ID << ":" << set.results.size();
    if (set.results.isEmpty()) {
        deviceAnswered(device);
        updatePicForPageRsp(device);
        showNotice(1312, NoticeKind::Failure);
        endWaitIfAnswered();
        return;
    }
    requestFacePage(device, 0);
}

void KTFaceID::parseFaceObj_GetSnapedFacesById(const QJsonObject &data)
{
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::FaceList);
    if (device == nullptr || !takeReply(device))
        return;
    FaceResultSet &set = m_faceResults[device];
    if (set.deviceId != device->ID) {
        // An entry of an earlier session at the same address is not this one's.
        set = FaceResultSet();
        set.deviceId = device->ID;
    }
    set.page = facereplies::matchPage(data.value(QLatin1String("SnapedFaceInfo")).toArray(), set.results, true);
    deviceAnswered(device);
    updatePicForPageRsp(device);
    endWaitIfAnswered();
}

void KTFaceID::parseFaceObj_SearchSnapedObjects(const QJsonObject &data)
{
    const int count = facereplies::countOf(data);
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::ObjectList);
    if (device != nullptr && !takeReply(device))
        return;
    if (device != nullptr && device == m_curDev && device->ID == m_curDevId)
        updatePageCountRsp(count);
    if (device == nullptr)
        return;
    for (auto it = m_devTabs.constBegin(); it != m_devTabs.constEnd(); ++it) {
        const DevTab *tab = it.value();
        if (it.key() != nullptr && tab != nullptr && tab->device == device && tab->deviceId == device->ID) {
            it.key()->updateBtnName(count);
            break;
        }
    }
    requestObjectIndex(device, count);
}

void KTFaceID::parseFaceObj_GetSnapedObjects(const QJsonObject &data)
{
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::ObjectList);
    if (device == nullptr || !takeReply(device))
        return;
    QList<QJsonObject> records;
    for (const QJsonValue &element : data.value(QLatin1String("SnapedObjInfo")).toArray())
        records << element.toObject();
    qCDebug(lcFaceId) << "object short records of device" << device->ID << ":" << records.size();
    if (records.isEmpty()) {
        // The device's earlier results stay and can still be paged.
        deviceAnswered(device);
        endWaitIfAnswered();
        showNotice(1312, NoticeKind::Failure);
        return;
    }
    ObjectResultSet set;
    set.deviceId = device->ID;
    set.results = records;
    m_objectResults.insert(device, set);
    requestObjectPage(device, 0);
}

void KTFaceID::parseFaceObj_GetSnapedObjectsById(const QJsonObject &data)
{
    if (DeviceIteminfo *device = deviceOfHub(sender(), facereplies::ObjectList)) {
        if (!takeReply(device))
            return;
        deviceAnswered(device);
        ObjectResultSet &set = m_objectResults[device];
        if (set.deviceId != device->ID) {
            set = ObjectResultSet();
            set.deviceId = device->ID;
        }
        set.page = facereplies::matchPage(data.value(QLatin1String("SnapedObjInfo")).toArray(), set.results, false);
    }
    updateHVPicForPageRsp();
    endWaitIfAnswered();
}

void KTFaceID::parseFaceObj_Add_ComparePic(const QJsonObject &data, const QString &msgId)
{
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::FaceList);
    if (device == nullptr)
        return;
    const QJsonArray results = data.value(QLatin1String("Result")).toArray();
    const QJsonArray infos = data.value(QLatin1String("FaceInfo")).toArray();
    QList<QJsonObject> sent;
    auto found = m_faceResults.constFind(device);
    if (found != m_faceResults.constEnd() && found->deviceId == device->ID)
        sent = found->sentCompareFaces;
    // The device answers the faces in the order sent; a short answer in any of
    // the three lists bounds them all.
    const int n = std::min({results.size(), infos.size(), sent.size()});
    QList<QJsonObject> accepted;
    for (int i = 0; i < n; ++i) {
        QJsonObject record = infos.at(i).toObject();
        const QJsonObject &mine = sent.at(i);
        if (mine.contains(QLatin1String("UIid")))
            record.insert(QStringLiteral("UIid"), mine.value(QLatin1String("UIid")).toInt());
        record.insert(QStringLiteral("bUpload"), true);
        record.insert(QStringLiteral("bSelOnUi"), true);
        accepted << record;
    }
    if (m_curDev == nullptr)
        return;
    QList<QJsonObject> added;
    for (const QJsonObject &record : qAsConst(accepted)) {
        const QString md5 = record.value(QLatin1String("MD5")).toString();
        if (!md5.isEmpty() && facereplies::md5HeldByOther(m_comparePics, md5, 0, false))
            continue;
        added << record;
        m_comparePics.insert(facereplies::faceIdOf(record), record);
        qCDebug(lcFaceId) << "KTFaceID::parseFaceObj_Add_ComparePic FaceId:" << facereplies::faceIdOf(record)
                          << "Compare Cout:" << m_comparePics.size();
    }
    loadComparePage();
    if (msgId == QLatin1String("FaceID_Add_ManualComparePic_Zelvo") && !added.isEmpty())
        searchCompareFaces(added);
}

void KTFaceID::parseFaceObj_GetAddedFacesId(const QJsonObject &data)
{
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::FaceList);
    if (device == nullptr)
        return;
    m_comparePage.clear();
    QJsonArray firstPage;
    const QJsonArray ids = data.value(QLatin1String("FaceIds")).toArray();
    for (int i = 0; i < ids.size(); ++i) {
        const qint64 id = ids.at(i).toVariant().toLongLong();
        m_comparePics.insert(id, QJsonObject());
        if (i < ComparePageSize) {
            m_comparePage.insert(id, QJsonObject());
            firstPage << id;
        }
    }
    qCDebug(lcFaceId) << "KTFaceID::parseFaceObj_GetAddedFacesId Compare Cout:" << m_comparePics.size()
                      << "Ls count:" << firstPage.size();
    requestAddedFacesById(device, firstPage);
}

void KTFaceID::parseFaceObj_GetAddedFacesById(const QJsonObject &data)
{
    DeviceIteminfo *device = deviceOfHub(sender(), facereplies::FaceList);
    if (device == nullptr)
        return;
    // The faces of the page on show still without a record are those the
    // page asked for.
    QList<qint64> asked;
    for (auto it = m_comparePage.constBegin(); it != m_comparePage.constEnd(); ++it) {
        if (m_comparePics.value(it.key()).isEmpty())
            asked << it.key();
    }
    bool answered = false;
    const QJsonArray infos = data.value(QLatin1String("FaceInfo")).toArray();
    const int n = std::min(facereplies::countOf(data), int(infos.size()));
    for (int i = 0; i < n; ++i) {
        QJsonObject record = infos.at(i).toObject();
        const qint64 id = facereplies::faceIdOf(record);
        answered = answered || asked.contains(id);
        const QString md5 = record.value(QLatin1String("MD5")).toString();
        // A face of another id with the same picture is shown once: this id
        // leaves the compare set, or the page would ask for it forever.
        const bool duplicate = !md5.isEmpty() && facereplies::md5HeldByOther(m_comparePics, md5, id, true);
        if (duplicate) {
            m_comparePics.remove(id);
            m_comparePage.remove(id);
            qCDebug(lcFaceId) << "KTFaceID::parseFaceObj_GetAddedFacesById FaceID:" << id << "dropped as a duplicate";
            continue;
        }
        record.insert(QStringLiteral("bSelOnUi"), true);
        m_comparePics.insert(id, record);
        qCDebug(lcFaceId) << "KTFaceID::parseFaceObj_GetAddedFacesById FaceID:" << id << "objinfo:" << record.size()
                          << "fields";
    }
    if (!answered) {
        // The device knows none of the faces asked for (deleted meanwhile):
        // they leave the compare set, or the page would ask for them forever.
        int dropped = 0;
        for (qint64 id : qAsConst(asked)) {
            if (m_comparePics.value(id).isEmpty()) {
                m_comparePics.remove(id);
                m_comparePage.remove(id);
                ++dropped;
            }
        }
        qCDebug(lcFaceId) << "KTFaceID::parseFaceObj_GetAddedFacesById faces the device did not answer:" << dropped;
    }
    loadComparePage();
}
