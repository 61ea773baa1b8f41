// The data side of the live attendance screen: device binding, the scene,
// the chain of face requests that loads the day, pushed recognitions and the
// counts and cards derived from them.
#include "ai/attendance/ktaisceneattendance.h"

#include "ai/attendance/attendancepersonrecord.h"
#include "ai/attendance/ktaisceneattendancecards.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktattentdancescenetable.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/facepagenames.h"
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktselectdevicelabel.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <algorithm>

namespace AttendanceLive {

const QString faceIdsMsgId = QStringLiteral("Attendance_GetAddedFacesId_Zelvo");
const QString searchMsgId = QStringLiteral("Attendance_SearchSnapedFaces_Zelvo");
const QString snapPageMsgId = QStringLiteral("Attendance_GetSnapedFaces_Zelvo");
const QString detailsMsgId = QStringLiteral("Attendance_GetAddedFacesById_Zelvo");
const QString newDetailsMsgId = QStringLiteral("Attendance_NewGetAddedFacesById_Zelvo");

constexpr int pageSize = 50;
constexpr int requestIndex = 101;

ktAISceneAttendance::RequestSender &sender()
{
    static ktAISceneAttendance::RequestSender s;
    return s;
}

ktAISceneAttendance::NoticeSink &noticeSink()
{
    static ktAISceneAttendance::NoticeSink s;
    return s;
}

qint64 integerOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toLongLong();
    return static_cast<qint64>(value.toDouble());
}

// Device seconds are read as UTC wall time.
QDateTime deviceTime(const QJsonValue &value)
{
    const quint32 seconds = static_cast<quint32>(integerOf(value));
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QString joined(const QList<qint64> &values)
{
    QStringList parts;
    for (qint64 v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char('-'));
}

} // namespace AttendanceLive

void ktAISceneAttendance::setRequestSender(RequestSender sender)
{
    AttendanceLive::sender() = std::move(sender);
}

void ktAISceneAttendance::setNoticeSink(NoticeSink sink)
{
    AttendanceLive::noticeSink() = std::move(sink);
}

void ktAISceneAttendance::showNotice(int textId, NoticeKind kind)
{
    const QString text = LanguageTable::text(textId);
    if (AttendanceLive::noticeSink())
        AttendanceLive::noticeSink()(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

QList<ktChannelData *> ktAISceneAttendance::selectedChannels() const
{
    QList<ktChannelData *> list;
    for (const QPointer<ktChannelData> &channel : m_selectedChannels) {
        if (channel)
            list.append(channel.data());
    }
    return list;
}

bool ktAISceneAttendance::isConnected(const DeviceIteminfo *device) const
{
    return device != nullptr && device->m_ConnState == 0;
}

QString ktAISceneAttendance::groupName(qint64 groupId) const
{
    return faceGroupName(m_currentDevice.data(), groupId);
}

// ---------------------------------------------------------------- requests

QJsonObject ktAISceneAttendance::buildRequest(const QString &msgId) const
{
    using namespace AttendanceLive;
    QJsonObject data;
    QString msgType;
    if (msgId == faceIdsMsgId) {
        msgType = QStringLiteral("AI_getAddedFacesId");
        QJsonArray groups;
        if (m_walkPos >= 0 && m_walkPos < m_walkGroups.size())
            groups.append(m_walkGroups.at(m_walkPos));
        data.insert(QStringLiteral("GrpId"), groups);
    } else if (msgId == searchMsgId) {
        msgType = QStringLiteral("AI_searchSnapedFaces");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        data.insert(QStringLiteral("StartTime"), today + QStringLiteral(" 00:00:00"));
        data.insert(QStringLiteral("EndTime"), today + QStringLiteral(" 23:59:59"));
        QJsonArray channels;
        if (m_currentDevice) {
            for (ktChannelData *channel : qAsConst(m_currentDevice->m_ChnList)) {
                if (channel != nullptr && channel->device() == m_currentDevice.data())
                    channels.append(static_cast<qint64>(channel->channelNo()));
            }
        }
        data.insert(QStringLiteral("Chn"), channels);
        data.insert(QStringLiteral("Engine"), 0);
        if (m_currentDevice && m_currentDevice->m_IsHttps == 2) {
            QJsonArray faces;
            for (const QJsonValue &id : m_allFaceIds)
                faces.append(QJsonObject{{QStringLiteral("Id"), id}});
            data.insert(QStringLiteral("FaceInfo"), faces);
            data.insert(QStringLiteral("count"), faces.size());
        } else {
            QJsonArray groups;
            for (int id : m_selectedGroupIds)
                groups.append(id);
            data.insert(QStringLiteral("AlarmGroup"), groups);
            data.insert(QStringLiteral("count"), 0);
        }
    } else if (msgId == snapPageMsgId) {
        msgType = QStringLiteral("AI_getSnapedFaces");
        data.insert(QStringLiteral("Engine"), 0);
        data.insert(QStringLiteral("MatchedFaces"), 1);
        data.insert(QStringLiteral("StartIndex"), m_snapStartIndex);
        data.insert(QStringLiteral("Count"), qMin(m_snapsRemaining, pageSize));
        data.insert(QStringLiteral("SimpleInfo"), 0);
        data.insert(QStringLiteral("WithFaceImage"), 0);
        data.insert(QStringLiteral("WithBodyImage"), 0);
        data.insert(QStringLiteral("WithBackgroud"), 0);
        data.insert(QStringLiteral("WithFeature"), 0);
    } else if (msgId == detailsMsgId || msgId == newDetailsMsgId) {
        msgType = QStringLiteral("AI_getAddedFacesById");
        QJsonArray ids;
        if (msgId == detailsMsgId) {
            const int n = qMin(m_detailsToFetch, pageSize);
            for (int i = m_detailChunk * pageSize; i < m_detailChunk * pageSize + n && i < m_detailIds.size(); ++i)
                ids.append(m_detailIds.at(i));
        } else {
            for (qint64 id : m_pendingFaceIds)
                ids.append(id);
        }
        data.insert(QStringLiteral("FacesId"), ids);
        data.insert(QStringLiteral("SimpleInfo"), 0);
        data.insert(QStringLiteral("WithImage"), 1);
        data.insert(QStringLiteral("WithFeature"), 0);
        data.insert(QStringLiteral("NeedMD5"), 0);
    } else {
        return QJsonObject();
    }
    data.insert(QStringLiteral("MsgId"), msgId);
    return QJsonObject{{QStringLiteral("msgType"), msgType}, {QStringLiteral("data"), data}};
}

bool ktAISceneAttendance::sendRequest(const QJsonObject &request)
{
    DeviceIteminfo *device = m_currentDevice.data();
    // A device that dropped keeps its place on the screen, but is asked
    // nothing until it is back.
    if (device == nullptr || request.isEmpty() || !isConnected(device))
        return false;
    if (AttendanceLive::sender())
        AttendanceLive::sender()(device, request);
    else
        FaceOperateObj::sendToDevice(device, request, AttendanceLive::requestIndex);
    return true;
}

void ktAISceneAttendance::sendChainStep(const QString &msgId, const QJsonObject &request)
{
    expectReply(msgId);
    // A step that cannot go out ends the chain: nothing would ever answer it.
    if (!sendRequest(request))
        endChain();
}

// ---------------------------------------------------------------- chain

void ktAISceneAttendance::expectReply(const QString &msgId)
{
    m_expectedMsgId = msgId;
}

void ktAISceneAttendance::startDayLoad()
{
    if (m_chainRunning) {
        // Late replies of the running chain would be taken for the new one's.
        m_restartPending = true;
        return;
    }
    m_currentGroupId = 0;
    m_walkPos = -1;
    m_allFaceIds = QJsonArray();
    OnAttendanceGroupPicAdd();
}

void ktAISceneAttendance::endChain()
{
    m_chainRunning = false;
    m_expectedMsgId.clear();
    if (m_restartPending) {
        m_restartPending = false;
        startDayLoad();
    }
}

void ktAISceneAttendance::onRequestFailed()
{
    // The hub has told the operator; the chain stops where it is.
    if (m_chainRunning)
        endChain();
}

void ktAISceneAttendance::Attendance_rspSlot(QJsonObject reply)
{
    using namespace AttendanceLive;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    if (msgId == newDetailsMsgId) {
        onNewFaceDetailsReply(data);
        return;
    }
    if (!m_chainRunning || msgId != m_expectedMsgId)
        return;
    if (msgId == faceIdsMsgId)
        onFaceIdsReply(data);
    else if (msgId == detailsMsgId)
        onFaceDetailsReply(data);
    else if (msgId == searchMsgId)
        onSearchReply(data);
    else if (msgId == snapPageMsgId)
        onSnapPageReply(data);
}

// ---------------------------------------------------------------- device

void ktAISceneAttendance::curDeviceChange(DeviceIteminfo *device)
{
    if (device == m_currentDevice.data()) {
        if (device == nullptr) {
            m_pLabCustomName->setText(LanguageTable::text(1846));
            return;
        }
        // A device chosen while offline is bound when it logs in.
        if (!m_boundHub && isConnected(device))
            bindDevice();
        return;
    }
    unbindDevice();
    disconnect(m_deviceGone);
    m_currentDevice = device;
    if (device != nullptr) {
        // Deleted without notice (the session going first): the screen then
        // shows no device and asks nothing of it again.
        m_deviceGone = connect(device, &QObject::destroyed, this, [this] { forgetDevice(); });
        m_pLabCustomName->setText(device->Name);
        m_pEditPage_2->setText(QStringLiteral("1"));
        m_pLabPage_2->setText(QStringLiteral("1"));
    }
    if (isConnected(device))
        bindDevice();
    else
        showOffline();
}

void ktAISceneAttendance::unbindDevice()
{
    if (m_boundHub)
        disconnect(m_boundHub, nullptr, this, nullptr);
    m_boundHub = nullptr;
    m_detailsTimer.stop();
    m_pendingFaceIds.clear();
    m_chainRunning = false;
    m_restartPending = false;
    m_expectedMsgId.clear();
}

void ktAISceneAttendance::bindDevice()
{
    DeviceIteminfo *device = m_currentDevice.data();
    if (device == nullptr)
        return;
    m_layout4Active = true;
    setLayoutIcons();
    setStatusOnline(true);
    personModelLoaded = false;
    if (QSettings *settings = getUserSettings())
        settings->setValue(QStringLiteral("deviceid/sceneAttendance"), device->ID);
    if (FaceOperateObj *hub = device->m_FaceOperate) {
        m_boundHub = hub;
        connect(hub, &FaceOperateObj::Attendance_Req, this, &ktAISceneAttendance::Attendance_rspSlot);
        connect(hub, &FaceOperateObj::UpdataAttendancePic, this, &ktAISceneAttendance::curDeviceattendanceChange);
        connect(hub, &FaceOperateObj::Req_Failed, this, &ktAISceneAttendance::onRequestFailed);
    }
    deleteCards();
    m_groupCountList.clear();
    setCurCommuteTime(device->ID);
}

void ktAISceneAttendance::showOffline()
{
    setStatusOnline(false);
    clearScreen();
}

void ktAISceneAttendance::clearScreen()
{
    m_pWidGroup->clearAll();
    m_pWidFaceShow->clearAll();
    m_pWidAllGroupdata->setData(0, 0, 0, -1);
    m_pWidPreview->setChannels({});
    deleteCards();
    m_groupCountList.clear();
}

void ktAISceneAttendance::onDeviceDeleted(qulonglong id)
{
    if (m_currentDevice && m_currentDevice->ID == id)
        forgetDevice();
}

void ktAISceneAttendance::forgetDevice()
{
    unbindDevice();
    disconnect(m_deviceGone);
    m_currentDevice = nullptr;
    m_selectedChannels.clear();
    m_pWidPreview->clear();
    showOffline();
    m_pLabCustomName->setText(LanguageTable::text(1846));
}

// ---------------------------------------------------------------- scene

ktAttentdanceSceneTable *ktAISceneAttendance::sceneTable()
{
    if (ktAttentdanceSceneTable *shared = Model_ServiceLocator::getAttendanceSceneTable())
        return shared;
    // The table keeps no state of its own: without the application's one (a
    // screen made before the services) an own instance reads the same rows.
    if (!m_ownSceneTable)
        m_ownSceneTable = std::make_unique<ktAttentdanceSceneTable>();
    return m_ownSceneTable.get();
}

void ktAISceneAttendance::setCurCommuteTime(qulonglong deviceId)
{
    m_selectedGroupIds.clear();
    m_selectedChannels.clear();
    m_pWidGroup->clearAll();
    m_pWidFaceShow->clearAll();
    m_pWidAllGroupdata->setData(0, 0, 0, -1);

    DeviceIteminfo *device = m_currentDevice.data();
    QList<ktChannelData *> deviceChannels;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        deviceChannels = tree->channelsOfDevice(deviceId);

    std::unique_ptr<AttendanceSceneRecord> scene(sceneTable()->sceneForDevice(qint64(deviceId)));
    if (scene && !scene->themeName.isEmpty()) {
        if (!scene->channelIdList.isEmpty()) {
            for (const QString &part : scene->channelIdList.split(QLatin1Char('-'))) {
                const qint64 number = part.toLongLong();
                for (ktChannelData *channel : qAsConst(deviceChannels)) {
                    if (qint64(channel->channelNo()) == number)
                        m_selectedChannels.append(channel);
                }
            }
        }
        if (!scene->groupIdList.isEmpty()) {
            for (const QString &part : scene->groupIdList.split(QLatin1Char('-')))
                m_selectedGroupIds.append(part.toInt());
        }
    } else {
        for (ktChannelData *channel : qAsConst(deviceChannels))
            m_selectedChannels.append(channel);
        if (device != nullptr) {
            for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
                if (it.key() == 4 || it.value().value(QLatin1String("Name")).toString() == QLatin1String("Stranger"))
                    continue;
                m_selectedGroupIds.append(int(it.key()));
            }
        }
    }

    if (ktAttendanceConfigTable *rules = Model_ServiceLocator::getAttendanceConfigTable()) {
        const AttendanceBasicRules basic = rules->basicRules();
        m_OnDutyTime = basic.onDutyTime;
        m_OffDutyTime = basic.offDutyTime;
    }
    qCDebug(lcFaceId) << "ktAISceneAttendance::setCurCommuteTime" << m_OnDutyTime << m_OffDutyTime;

    m_pWidPreview->setChannels(selectedChannels());
    buildGroupCounts();
    startDayLoad();
}

void ktAISceneAttendance::saveScene()
{
    DeviceIteminfo *device = m_currentDevice.data();
    ktAttentdanceSceneTable *table = sceneTable();
    if (device == nullptr)
        return;
    QList<qint64> channels;
    for (ktChannelData *channel : selectedChannels())
        channels.append(qint64(channel->channelNo()));
    QList<qint64> groups;
    for (int id : qAsConst(m_selectedGroupIds))
        groups.append(id);
    AttendanceSceneRecord record;
    record.deviceId = qint64(device->ID);
    record.themeName = device->Name;
    record.groupIdList = AttendanceLive::joined(groups);
    record.channelIdList = AttendanceLive::joined(channels);
    std::unique_ptr<AttendanceSceneRecord> stored(table->sceneForDevice(qint64(device->ID)));
    if (stored && !stored->themeName.isEmpty()) {
        record.id = stored->id;
        table->updateScene(&record);
    } else {
        table->insertScene(&record);
    }
}

// ---------------------------------------------------------------- counts

void ktAISceneAttendance::deleteCounts()
{
    qDeleteAll(m_groupCounts);
    m_groupCounts.clear();
    m_groupCountList.clear();
}

void ktAISceneAttendance::buildGroupCounts()
{
    deleteCounts();
    DeviceIteminfo *device = m_currentDevice.data();
    if (device == nullptr)
        return;
    if (m_selectedGroupIds.isEmpty()) {
        int colour = 0;
        for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
            auto *count = new GroupCountInfo;
            count->name = groupName(it.key());
            count->colourIndex = colour++;
            m_groupCounts.insert(it.key(), count);
        }
    } else {
        for (int i = 0; i < m_selectedGroupIds.size(); ++i) {
            const qint64 id = m_selectedGroupIds.at(i);
            auto *count = new GroupCountInfo;
            count->name = groupName(id);
            count->colourIndex = i;
            delete m_groupCounts.value(id, nullptr);
            m_groupCounts.insert(id, count);
        }
    }
    m_groupCountList = m_groupCounts.values();
    if (!m_groupCountList.isEmpty())
        showGroupPage(0);
}

// ---------------------------------------------------------------- walk

void ktAISceneAttendance::OnAttendanceGroupPicAdd()
{
    m_detailsTimer.stop();
    DeviceIteminfo *device = m_currentDevice.data();
    if (device == nullptr) {
        showNotice(1846, NoticeKind::Failure);
        return;
    }
    if (m_walkPos < 0) {
        if (m_selectedGroupIds.isEmpty()) {
            for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it)
                m_selectedGroupIds.append(int(it.key()));
        }
        m_walkGroups.clear();
        for (int id : qAsConst(m_selectedGroupIds)) {
            if (!m_walkGroups.contains(id))
                m_walkGroups.append(id);
        }
        m_faceIdsByGroup.clear();
        m_walkFaceIds.clear();
        if (m_walkGroups.isEmpty())
            return;
        m_chainRunning = true;
    }
    ++m_walkPos;
    if (m_walkPos >= m_walkGroups.size()) {
        endChain();
        return;
    }
    m_currentGroupId = m_walkGroups.at(m_walkPos);
    sendChainStep(AttendanceLive::faceIdsMsgId, buildRequest(AttendanceLive::faceIdsMsgId));
}

void ktAISceneAttendance::onRefreshClicked()
{
    startDayLoad();
}

void ktAISceneAttendance::onFaceIdsReply(const QJsonObject &data)
{
    const QJsonArray ids = data.value(QLatin1String("FaceIds")).toArray();
    for (const QJsonValue &id : ids) {
        m_allFaceIds.append(id);
        m_walkFaceIds.insert(AttendanceLive::integerOf(id));
    }
    m_faceIdsByGroup.insert(m_currentGroupId, ids);
    if (m_walkPos + 1 < m_walkGroups.size()) {
        OnAttendanceGroupPicAdd();
        return;
    }
    if (m_allFaceIds.isEmpty()) {
        endChain();
        return;
    }
    for (GroupCountInfo *count : qAsConst(m_groupCounts)) {
        count->total = 0;
        count->present = 0;
        count->absent = 0;
    }
    for (auto it = m_faceIdsByGroup.cbegin(); it != m_faceIdsByGroup.cend(); ++it) {
        if (GroupCountInfo *count = m_groupCounts.value(it.key(), nullptr)) {
            count->total = it.value().size();
            count->absent = it.value().size();
        }
    }
    m_groupCountList = m_groupCounts.values();
    if (!m_groupCountList.isEmpty())
        showGroupPage(0);
    m_pWidAllGroupdata->setData(m_allFaceIds.size(), 0, m_allFaceIds.size(), -1);
    m_faceInfos.clear();
    searchSnapedFaces();
}

// ---------------------------------------------------------------- search

void ktAISceneAttendance::searchSnapedFaces()
{
    sendChainStep(AttendanceLive::searchMsgId, buildRequest(AttendanceLive::searchMsgId));
}

void ktAISceneAttendance::deletePersons()
{
    qDeleteAll(m_persons);
    m_persons.clear();
}

void ktAISceneAttendance::onSearchReply(const QJsonObject &data)
{
    m_snapsRemaining = int(AttendanceLive::integerOf(data.value(QLatin1String("Count"))));
    deletePersons();
    if (m_snapsRemaining > 0) {
        m_snapStartIndex = 0;
        requestSnapPage();
    } else {
        rebuildCards();
        endChain();
    }
}

void ktAISceneAttendance::requestSnapPage()
{
    qCDebug(lcFaceId) << "total:" << m_snapsRemaining << " index:" << m_snapStartIndex;
    const QJsonObject request = buildRequest(AttendanceLive::snapPageMsgId);
    m_snapsRemaining -= qMin(m_snapsRemaining, AttendanceLive::pageSize);
    sendChainStep(AttendanceLive::snapPageMsgId, request);
}

void ktAISceneAttendance::onSnapPageReply(const QJsonObject &data)
{
    const int received = int(AttendanceLive::integerOf(data.value(QLatin1String("Count"))));
    m_snapStartIndex += received;
    recordSightings(data.value(QLatin1String("SnapedFaceInfo")).toArray());
    // A page that brings nothing would ask for the same page for ever.
    if (m_snapsRemaining > 0 && received > 0) {
        requestSnapPage();
        return;
    }
    m_detailsToFetch = m_persons.size();
    m_detailChunk = 0;
    m_detailIds = QJsonArray();
    for (auto it = m_persons.cbegin(); it != m_persons.cend(); ++it)
        m_detailIds.append(it.key());
    if (m_detailsToFetch == 0) {
        rebuildCards();
        endChain();
        return;
    }
    requestFaceDetails();
}

void ktAISceneAttendance::recordSightings(const QJsonArray &records)
{
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const qint64 faceId = AttendanceLive::integerOf(record.value(QLatin1String("MatchedFaceId")));
        if (faceId == 0)
            continue;
        AttendancePersonRecord *person = m_persons.value(faceId, nullptr);
        if (person == nullptr) {
            person = new AttendancePersonRecord;
            m_persons.insert(faceId, person);
        }
        const QDateTime at = AttendanceLive::deviceTime(record.value(QLatin1String("StartTime")));
        AttendanceDayRecord day;
        day.startTime = at.time();
        person->addSighting(at.date(), day);
    }
}

// ---------------------------------------------------------------- details

void ktAISceneAttendance::requestFaceDetails()
{
    qCDebug(lcFaceId) << "Faceidtotal:" << m_detailsToFetch << " Faceidindex:" << m_detailChunk;
    const QJsonObject request = buildRequest(AttendanceLive::detailsMsgId);
    m_detailsToFetch -= qMin(m_detailsToFetch, AttendanceLive::pageSize);
    g_faceSnapEngine = 0;
    sendChainStep(AttendanceLive::detailsMsgId, request);
}

void ktAISceneAttendance::onFaceDetailsReply(const QJsonObject &data)
{
    for (const QJsonValue &face : data.value(QLatin1String("FaceInfo")).toArray()) {
        if (!face.toObject().isEmpty())
            m_faceInfos.append(face.toObject());
    }
    if (m_faceInfos.isEmpty() || !m_currentDevice || m_currentDevice->faceGroups.isEmpty()) {
        qCDebug(lcFaceId) << "List is Empty";
        endChain();
        return;
    }
    if (m_detailsToFetch == 0) {
        rebuildCards();
        endChain();
        return;
    }
    ++m_detailChunk;
    requestFaceDetails();
}

void ktAISceneAttendance::requestNewFaceDetails(const QList<qint64> &faceIds)
{
    if (faceIds.isEmpty() || !m_currentDevice)
        return;
    const QList<qint64> kept = m_pendingFaceIds;
    m_pendingFaceIds = faceIds;
    const QJsonObject request = buildRequest(AttendanceLive::newDetailsMsgId);
    m_pendingFaceIds = kept;
    if (!sendRequest(request))
        return;
    for (qint64 id : faceIds)
        m_pendingFaceIds.removeAll(id);
}

void ktAISceneAttendance::onNewFaceDetailsReply(const QJsonObject &data)
{
    for (const QJsonValue &face : data.value(QLatin1String("FaceInfo")).toArray()) {
        if (!face.toObject().isEmpty())
            m_faceInfos.append(face.toObject());
    }
    rebuildCards();
}

// ---------------------------------------------------------------- cards

void ktAISceneAttendance::deleteCards()
{
    m_pWidFaceShow->setPersonData({});
    qDeleteAll(m_cards);
    m_cards.clear();
}

void ktAISceneAttendance::sortCards()
{
    std::stable_sort(m_cards.begin(), m_cards.end(), [](const PersonCardInfo *a, const PersonCardInfo *b) {
        if (a->offDuty.isValid() != b->offDuty.isValid())
            return a->offDuty.isValid();
        return a->offDuty > b->offDuty;
    });
}

void ktAISceneAttendance::recountPersonPages()
{
    m_personPageCount = m_cards.size() / m_cardsPerPage + (m_cards.size() % m_cardsPerPage != 0 ? 1 : 0);
    m_pLabPage_2->setText(QStringLiteral("/%1").arg(m_personPageCount == 0 ? 1 : m_personPageCount));
    m_pEditPage_2->setText(QStringLiteral("1"));
}

void ktAISceneAttendance::rebuildCards()
{
    deleteCards();
    for (GroupCountInfo *count : qAsConst(m_groupCounts)) {
        count->present = 0;
        count->absent = count->total;
    }
    QMap<qint64, QSet<qint64>> walkedByGroup;
    for (auto it = m_faceIdsByGroup.cbegin(); it != m_faceIdsByGroup.cend(); ++it) {
        for (const QJsonValue &id : it.value())
            walkedByGroup[it.key()].insert(AttendanceLive::integerOf(id));
    }
    int presentInWalk = 0;
    for (auto it = m_persons.cbegin(); it != m_persons.cend(); ++it) {
        const qint64 faceId = it.key();
        // Only persons of the covered groups count as present: a sighting of
        // anyone else would push absent below zero.
        if (m_walkFaceIds.contains(faceId))
            ++presentInWalk;
        const QJsonObject *face = nullptr;
        for (const QJsonObject &info : qAsConst(m_faceInfos)) {
            if (AttendanceLive::integerOf(info.value(QLatin1String("Id"))) == faceId) {
                face = &info;
                break;
            }
        }
        if (face == nullptr)
            continue;
        auto *card = new PersonCardInfo;
        card->faceId = faceId;
        card->name = face->value(QLatin1String("Name")).toString();
        card->groupId = AttendanceLive::integerOf(face->value(QLatin1String("GrpId")));
        card->picture = QByteArray::fromBase64(face->value(QLatin1String("Image1")).toString().toLatin1());
        card->group = groupName(card->groupId);
        // Earliest and latest of the day, whatever order the device returned.
        card->onDuty = it.value()->earliestTime();
        card->offDuty = it.value()->latestTime();
        GroupCountInfo *count = m_groupCounts.value(card->groupId, nullptr);
        if (count != nullptr && count->total != 0 && walkedByGroup.value(card->groupId).contains(faceId)) {
            ++count->present;
            count->absent = count->total - count->present;
        }
        m_cards.append(card);
    }
    m_pWidAllGroupdata->setData(m_allFaceIds.size(), presentInWalk, m_allFaceIds.size() - presentInWalk, -1);
    m_groupCountList = m_groupCounts.values();
    if (!m_groupCountList.isEmpty())
        showGroupPage(0);
    recountPersonPages();
    sortCards();
    showPersonPage(1);
    m_pWidFaceShow->setDutyTimes(m_OnDutyTime, m_OffDutyTime);
}

void ktAISceneAttendance::curDeviceattendanceChange(QJsonObject record)
{
    if (record.isEmpty())
        return;
    const qint64 faceId = AttendanceLive::integerOf(record.value(QLatin1String("Id")));
    if (faceId == -1)
        return;
    const QDateTime end = AttendanceLive::deviceTime(record.value(QLatin1String("EndTime")));
    const QDateTime start = AttendanceLive::deviceTime(record.value(QLatin1String("StartTime")));

    AttendancePersonRecord *person = m_persons.value(faceId, nullptr);
    for (PersonCardInfo *card : qAsConst(m_cards)) {
        if (card->faceId != faceId)
            continue;
        // The push is kept so a later rebuild shows the same times; off-duty
        // only ever moves later, a late-delivered push cannot pull it back.
        if (person != nullptr) {
            AttendanceDayRecord day;
            day.startTime = end.time();
            person->addSighting(end.date(), day);
        }
        if (!card->offDuty.isValid() || card->offDuty < end.time())
            card->offDuty = end.time();
        qCDebug(lcFaceId) << "attendance push" << start.time() << end.time();
        sortCards();
        recountPersonPages();
        showPersonPage(1);
        return;
    }
    if (!m_detailsTimer.isActive())
        m_detailsTimer.start();
    if (person == nullptr) {
        person = new AttendancePersonRecord;
        m_persons.insert(faceId, person);
    }
    AttendanceDayRecord day;
    day.startTime = start.time();
    person->addSighting(start.date(), day);
    if (!m_pendingFaceIds.contains(faceId))
        m_pendingFaceIds.append(faceId);
}
