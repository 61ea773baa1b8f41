#include "ai/faces/faceoperateobj.h"

#include "ai/faceidlogging.h"
#include "ai/faces/diskthreadwrap.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QMutex>
#include <QTimer>
#include <QUuid>

#include <memory>

// File-local names kept in their own namespace: the folder is built in
// unity batches.
namespace faceroute {

struct Operation
{
    const char *msgType;
    const char *path;
};

// Every AI operation and the path of its HTTP form. On the SDK route the
// device finds the operation by "msgType" alone.
const Operation operations[] = {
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
    {"AI_getSnapedFeaturesId", "/API/AI/SnapedFeaturesId/Get"},
    {"AI_filterSnapedFaces", "/API/AI/FilterSnapedFaces/Get"},
    {"AI_matchAddedFaces", "/API/AI/MatchAddedFaces/Get"},
    {"AI_maintainDB", "/API/AI/MaintainDB/Config"},
};

using PageSignal = void (*)(FaceOperateObj *, const QJsonObject &, DeviceIteminfo *);

struct PageRoute
{
    const char *tag;
    PageSignal emitReply;
};

// Page tags searched in the MsgId in this order; the first found decides.
// Tags that contain another's text ("RepeatDetail", "AttendanceDialog") reach
// that page's signal, so the order matters.
const PageRoute pageRoutes[] = {
    {"FaceID", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->FaceID_Req(r); }},
    {"SelDevPicDialog",
     [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->SelDevPicDialog_Req(r); }},
    {"Repeat", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->RepeatVisitor_rsp(r); }},
    {"Attendance", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->Attendance_Req(r); }},
    {"FaceConfigAddFaceDialog",
     [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *d) { emit o->FaceConfigAddFaceDialog(r, d); }},
    {"DataBase", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->DBOperatRespondProcess(r); }},
    {"FaceConfigDeviceDialog",
     [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *d) { emit o->FaceConfigFaceReq(r, d); }},
    {"Recognition", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->QueryFacePicRes(r); }},
    {"FaceConfigImage",
     [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *d) { emit o->FaceConfigImage(r, d); }},
    {"FaceItemInfo", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *d) { emit o->FaceItemInfo_Req(r, d); }},
    {"PersonnelManagement",
     [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->OnPersonnelManagementReq(r); }},
    {"Clock", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->SendRecordObj(r); }},
    {"Calculat", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->SendCalculatObj(r); }},
    {"getCurModel", [](FaceOperateObj *o, const QJsonObject &r, DeviceIteminfo *) { emit o->SendUpdataModel(r); }},
};

const QLatin1String initGroupMsgId("FDGroup_getInitGroupConfig_Zelvo");

// Only a number other than 0 is a failed "Result"; a text, a flag or an
// object counts as success.
bool resultFailed(const QJsonObject &data)
{
    const QJsonValue result = data.value(QLatin1String("Result"));
    return result.isDouble() && result.toDouble() != 0;
}

QString msgIdOf(const QJsonObject &message)
{
    return message.value(QLatin1String("data")).toObject().value(QLatin1String("MsgId")).toString();
}

qint64 integerOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toLongLong();
    return qint64(value.toDouble());
}

// Requests a page waits on that a hub keeps, at most; the oldest go first.
constexpr int trackedLimit = 64;

FaceOperateObj::NoticeSink &noticeSink()
{
    static FaceOperateObj::NoticeSink sink;
    return sink;
}

} // namespace faceroute

// The disk thread's read callback may run while the hub is being deleted:
// it reaches the hub only through this gate, which the destructor closes.
struct FaceReadGate
{
    QMutex mutex;
    FaceOperateObj *hub = nullptr;
};

FaceOperateObj::FaceOperateObj(DeviceIteminfo *owner, QObject *parent)
    : QObject(parent)
    , m_Owner(owner)
{
    qRegisterMetaType<QList<QJsonObject>>("facePicData");
    qRegisterMetaType<QList<QJsonObject>>();
    m_ReadGate = std::make_shared<FaceReadGate>();
    m_ReadGate->hub = this;
    m_FacePicTimer = new QTimer(this);
    m_FacePicTimer->setInterval(PictureTickMs);
    connect(m_FacePicTimer, &QTimer::timeout, this, &FaceOperateObj::onFacePicShow);
    connect(this, &FaceOperateObj::sendDiskReadPic, this, &FaceOperateObj::DiskReadFinish);
    m_FacePicTimer->start();
}

FaceOperateObj::~FaceOperateObj()
{
    QMutexLocker lock(&m_ReadGate->mutex);
    m_ReadGate->hub = nullptr;
}

DeviceIteminfo *FaceOperateObj::currentDevice() const
{
    return m_CurDevice.data();
}

DeviceIteminfo *FaceOperateObj::owner() const
{
    return m_Owner.data();
}

bool FaceOperateObj::isFaceTimerActive() const
{
    return m_FacePicTimer->isActive();
}

QString FaceOperateObj::pathOfMsgType(const QString &msgType)
{
    for (const faceroute::Operation &operation : faceroute::operations) {
        if (msgType == QLatin1String(operation.msgType))
            return QLatin1String(operation.path);
    }
    return QString();
}

QStringList FaceOperateObj::knownMsgTypes()
{
    QStringList names;
    for (const faceroute::Operation &operation : faceroute::operations)
        names << QLatin1String(operation.msgType);
    return names;
}

QString FaceOperateObj::makeMsgId(const QString &pageTag, const QString &action)
{
    return pageTag + QLatin1Char('_') + action + QLatin1String("_Zelvo");
}

QJsonObject FaceOperateObj::makeEnvelope(const QString &msgType, const QString &msgId, QJsonObject data)
{
    data.insert(QStringLiteral("MsgId"), msgId);
    return QJsonObject{{QStringLiteral("msgType"), msgType}, {QStringLiteral("data"), data}};
}

void FaceOperateObj::setNoticeSink(NoticeSink sink)
{
    faceroute::noticeSink() = std::move(sink);
}

void FaceOperateObj::sendToDevice(DeviceIteminfo *device, const QJsonObject &envelope, int requestIndex,
                                  DeviceReplyWait *wait)
{
    if (device == nullptr)
        return;
    if (device->m_FaceOperate != nullptr) {
        device->m_FaceOperate->sendRequest(envelope, device, requestIndex, wait);
        return;
    }
    // A session that never logged in has no hub: nothing to send through and
    // nobody to tell.
    qCDebug(lcFaceId) << "face request without the session's hub:" << faceroute::msgIdOf(envelope);
}

void FaceOperateObj::sendRequest(const QJsonObject &envelope, DeviceIteminfo *device, int requestIndex,
                                 DeviceReplyWait *wait)
{
    const QString msgId = faceroute::msgIdOf(envelope);
    // The reply comes back to the session's own hub, whichever hub sent.
    FaceOperateObj *receiver = device != nullptr && device->m_FaceOperate != nullptr ? device->m_FaceOperate : this;
    if (device == nullptr || device->m_IsHttps == 2) {
        if (wait != nullptr)
            receiver->track(-1, msgId, wait);
        OnOperateRsp(envelope, device);
        return;
    }
    const QString path = pathOfMsgType(envelope.value(QLatin1String("msgType")).toString());
    if (path.isEmpty() || device->m_httpObj == nullptr) {
        queueRequestFailed(msgId);
        return;
    }
    if (wait != nullptr)
        receiver->track(requestIndex, msgId, wait);
    qCDebug(lcFaceId) << "face request over HTTP:" << msgId << "index" << requestIndex;
    device->m_httpObj->postJson(path, envelope, requestIndex, RequestTimeoutSeconds, -1);
}

void FaceOperateObj::track(int index, const QString &msgId, DeviceReplyWait *wait)
{
    while (m_Tracked.size() >= faceroute::trackedLimit)
        disconnect(m_Tracked.takeFirst().toldConnection);
    TrackedRequest request;
    request.index = index;
    request.msgId = msgId;
    request.wait = wait;
    request.told = std::make_shared<bool>(false);
    request.toldConnection = connect(wait, &DeviceReplyWait::failed, this, [told = request.told] { *told = true; });
    m_Tracked.append(request);
}

FaceOperateObj::FailureTeller FaceOperateObj::takeTracked(int index, const QString &msgId)
{
    int found = -1;
    for (int i = 0; i < m_Tracked.size() && found < 0; ++i) {
        const TrackedRequest &request = m_Tracked.at(i);
        const bool sameIndex = index < 0 || request.index < 0 || request.index == index;
        if (msgId.isEmpty() ? index >= 0 && request.index == index : request.msgId == msgId && sameIndex)
            found = i;
    }
    if (found < 0)
        return FailureTeller::Hub;
    const TrackedRequest request = m_Tracked.takeAt(found);
    disconnect(request.toldConnection);
    // Told once is told, even when the page has closed since.
    if (*request.told)
        return FailureTeller::PageTold;
    if (!request.wait.isNull() && request.wait->isWaiting())
        return FailureTeller::WaitingPage;
    return FailureTeller::Hub;
}

void FaceOperateObj::OnOperateRsp(const QJsonObject &envelope, DeviceIteminfo *device)
{
    m_CurDevice = device;
    const QString msgId = faceroute::msgIdOf(envelope);
    if (device != nullptr && device->m_conn != nullptr && device->m_FaceParamSession != nullptr) {
        const QByteArray text = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        qCDebug(lcFaceId) << "face request over the SDK:" << msgId << text.size() << "bytes";
        // The reply, if any, comes back as an event. A send the session
        // refuses (its connection gone) will never be answered.
        if (device->m_conn->sendInstanceData(device->m_FaceParamSession, text.constData(), text.size()) < 0)
            queueRequestFailed(msgId);
        return;
    }
    queueRequestFailed(msgId);
}

void FaceOperateObj::queueRequestFailed(const QString &msgId)
{
    qCDebug(lcFaceId) << "face request not sent:" << msgId;
    takeTracked(-1, msgId);
    // The session's own group query runs in the background; no page waits on it.
    if (msgId == faceroute::initGroupMsgId)
        return;
    // After the send returns, so the page has its waiting state set up.
    QMetaObject::invokeMethod(this, [this] { emit Req_Failed(); }, Qt::QueuedConnection);
}

void FaceOperateObj::getGroupConfig(DeviceIteminfo *device, QString MsgId, int index)
{
    const QJsonObject data{{QStringLiteral("TypeFlags"), 1},
                           {QStringLiteral("DefaultVal"), 0},
                           {QStringLiteral("WithInternal"), 0},
                           {QStringLiteral("SimpleInfo"), 0}};
    sendRequest(makeEnvelope(QStringLiteral("AI_getGroupConfig"), MsgId, data), device, index);
}

void FaceOperateObj::getAddedFacesById(QJsonArray ids, QString MsgId)
{
    const QJsonObject data{{QStringLiteral("FacesId"), ids},
                           {QStringLiteral("SimpleInfo"), 0},
                           {QStringLiteral("WithImage"), 1},
                           {QStringLiteral("WithFeature"), 0},
                           {QStringLiteral("NeedMD5"), 0}};
    OnOperateRsp(makeEnvelope(QStringLiteral("AI_getAddedFacesById"), MsgId, data), m_CurDevice.data());
}

void FaceOperateObj::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != DevOpCode::FaceParamSession)
        return;
    auto *message = static_cast<QDevDataEvent *>(event);
    handleSdkReply(message->data(), static_cast<DeviceIteminfo *>(message->user()));
}

void FaceOperateObj::failRequest(FailureTeller teller, bool refused)
{
    m_LastFailureRefused = refused;
    m_LastFailureToldByHub = teller == FailureTeller::Hub;
    if (teller == FailureTeller::PageTold) {
        // Its page told the operator already and is done with the request.
        qCDebug(lcFaceId) << "face request failed after its page told the failure";
        return;
    }
    if (teller == FailureTeller::WaitingPage) {
        qCDebug(lcFaceId) << "face request failed; its waiting page tells the operator";
    } else if (faceroute::noticeSink()) {
        faceroute::noticeSink()(LanguageTable::text(1312));
    } else if (Model_MsgHelper *notices = Model_MsgHelper::instance()) {
        notices->showMessage(LanguageTable::text(1312), NoticeKind::Failure);
    }
    emit Req_Failed();
}

void FaceOperateObj::handleSdkReply(const char *bytes, DeviceIteminfo *dev)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(bytes != nullptr ? bytes : ""), &error);
    if (error.error != QJsonParseError::NoError) {
        qCDebug(lcFaceId) << "face reply over the SDK is not JSON:" << qstrlen(bytes != nullptr ? bytes : "")
                          << "bytes";
        failRequest(FailureTeller::Hub, false);
        return;
    }
    routeReply(document.object(), dev, 0, true);
}

void FaceOperateObj::routeReply(QJsonObject reply, DeviceIteminfo *dev, int res, bool checkResult, int requestIndex)
{
    m_CurDevice = dev;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    if (lcFaceId().isDebugEnabled())
        qCDebug(lcFaceId).noquote() << "face reply:" << jsonMessageSummary(reply) << "transport" << res;
    // A reply with its MsgId ends that request; one without (a time-out, a
    // broken body) ends the oldest request of its index still out.
    const FailureTeller teller =
        !msgId.isEmpty() || res != 0 ? takeTracked(requestIndex, msgId) : FailureTeller::Hub;
    if (checkResult && msgId != faceroute::initGroupMsgId && (res != 0 || faceroute::resultFailed(data))) {
        failRequest(teller, res == 0);
        return;
    }
    emitPageSignal(msgId, reply, dev);
    if (msgId.contains(QLatin1String("FDGroup")))
        refillGroups(data, dev);
}

void FaceOperateObj::emitPageSignal(const QString &msgId, const QJsonObject &reply, DeviceIteminfo *dev)
{
    for (const faceroute::PageRoute &route : faceroute::pageRoutes) {
        if (msgId.contains(QLatin1String(route.tag))) {
            route.emitReply(this, reply, dev);
            return;
        }
    }
}

void FaceOperateObj::refillGroups(const QJsonObject &data, DeviceIteminfo *dev)
{
    // A failed or group-less answer (a time-out, a device error) says nothing
    // about the groups: the cache keeps what it had.
    const QJsonValue groups = data.value(QLatin1String("Group"));
    if (dev == nullptr || faceroute::resultFailed(data) || !groups.isArray())
        return;
    dev->faceGroupsLoaded = true;
    dev->faceGroups.clear();
    for (const QJsonValue &group : groups.toArray()) {
        const QJsonObject record = group.toObject();
        dev->faceGroups.insert(faceroute::integerOf(record.value(QLatin1String("Id"))), record);
    }
    emit updateAlarmGrpReq(dev->ID);
}

void FaceOperateObj::routeSwitchReply(QJsonObject reply, DeviceIteminfo *dev, int res, int index)
{
    if (index == 145)
        emit SwitchBroadcastInfo_Req(reply, dev, res);
}

void FaceOperateObj::parseFaceReport(const char *body, QString header, DeviceIteminfo *dev)
{
    const QJsonValue reportType =
        QJsonDocument::fromJson(header.toUtf8()).object().value(QLatin1String("report type"));
    if (reportType.isUndefined() || reportType.isNull() || dev == nullptr)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(body != nullptr ? body : ""), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonObject report = document.object();
    FaceOperateObj *ownHub = dev->m_FaceOperate;
    if (reportType.toInt() == 6) {
        if (ownHub != nullptr)
            emit ownHub->QueryFaceScene(report);
        return;
    }
    if (!report.contains(QLatin1String("FaceInfo")) && !report.contains(QLatin1String("SnapedObjInfo"))) {
        qCDebug(lcFaceId) << "no contains FaceInfo";
        return;
    }
    const QJsonValue faces = report.value(QLatin1String("FaceInfo"));
    const bool isFace = !faces.isUndefined() && !faces.isNull();
    const QString kind = isFace ? QStringLiteral("FaceInfo") : QStringLiteral("SnapedObjInfo");
    const QJsonArray records = report.value(kind).toArray();
    qCDebug(lcFaceId) << "face report:" << kind << records.size() << "records";
    const QString folder = LocalConfig::instance()->faceCacheDir;
    for (const QJsonValue &value : records) {
        QJsonObject record = value.toObject();
        const qint64 channel = faceroute::integerOf(record.value(QLatin1String("Chn")));
        const QString id = QStringLiteral("%1-%2-%3")
                               .arg(QString::number(dev->ID), QString::number(channel),
                                    QUuid::createUuid().toString());
        record.insert(QStringLiteral("UniquelyId"), id);
        record.insert(QStringLiteral("alarmType"), kind);
        record.insert(QStringLiteral("DeviceName"), dev->Name);
        DiskThreadWrap::instance()->saveData(record, folder + QLatin1Char('/') + id + QLatin1String(".face"));
        if (isFace && ownHub != nullptr)
            emit ownHub->UpdataAttendancePic(record);
    }
}

void FaceOperateObj::DiskWriteFinish(QString id, bool b)
{
    if (!b || m_WrittenPics.contains(id))
        return;
    // Kept in the order the writes finished, which is the order the records
    // arrived: the disk thread writes one file at a time.
    m_WrittenPics.append(id);
    const int over = m_WrittenPics.size() - qMax(PicturesPerTick, m_BacklogLimit);
    if (over > 0) {
        const QStringList dropped = m_WrittenPics.mid(0, over);
        m_WrittenPics.erase(m_WrittenPics.begin(), m_WrittenPics.begin() + over);
        qCWarning(lcFaceId) << "face picture backlog full: dropped the oldest" << dropped.size() << "of"
                            << (m_WrittenPics.size() + dropped.size());
        DiskThreadWrap::instance()->dropData(dropped);
    }
}

void FaceOperateObj::onFacePicShow()
{
    if (m_WrittenPics.isEmpty())
        return;
    const int count = qMin(PicturesPerTick, m_WrittenPics.size());
    const QStringList paths = m_WrittenPics.mid(0, count);
    m_WrittenPics.erase(m_WrittenPics.begin(), m_WrittenPics.begin() + count);
    std::shared_ptr<FaceReadGate> gate = m_ReadGate;
    DiskThreadWrap::instance()->getData(paths, [gate](QList<QJsonObject> pic) {
        QMutexLocker lock(&gate->mutex);
        if (gate->hub != nullptr)
            emit gate->hub->sendDiskReadPic(pic);
    });
}

void FaceOperateObj::DiskReadFinish(QList<QJsonObject> pic)
{
    for (QJsonObject record : qAsConst(pic)) {
        // A file that was not JSON reads back as an empty record: no card.
        if (record.isEmpty())
            continue;
        record.remove(QStringLiteral("Image3"));
        record.remove(QStringLiteral("Feature"));
        emit previewFaceAlarm(record);
    }
}

void FaceOperateObj::PauseFaceTimer()
{
    if (m_FacePicTimer->isActive())
        m_FacePicTimer->stop();
}

void FaceOperateObj::RestartFaceTimer()
{
    if (!m_FacePicTimer->isActive())
        m_FacePicTimer->start();
}
