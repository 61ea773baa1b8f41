/*
 * Builds the tab page and loads a device's enrolled faces into the shared person model when one of
 * its two attendance pages asks for them. A page's updataCurModel signal enters at GetFacesId,
 * which asks for the face ids; the reply comes back through getCurModelAnalysisRes and leads to a
 * second request for the faces themselves. Those go to the person model, and once it reports that
 * it has finished, the page that asked is told to search. m_loading marks the stretch from the
 * first request to the arrival of the faces; replies, failures and timeouts outside it change
 * nothing.
 */
#include "ai/attendance/ktattendancedataanalysis.h"

#include "ai/attendance/ktattendancerecordorcalculation.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace {

// Sent as MsgId with the two requests and compared with the MsgId of a reply, which is how the two
// steps of the load are told apart.
const QString attendanceFaceIdsMsgId = QStringLiteral("getCurModel_GetAddedFacesId_Zelvo");
const QString attendanceFacesMsgId = QStringLiteral("getCurModel_GetAddedFaces_Zelvo");

} // namespace

ktAttendanceDataAnalysis::ktAttendanceDataAnalysis(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktAttendanceDataAnalysis"));
    resize(923, 493);
    auto *grid = new QGridLayout(this);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    AttendanceRecord = new KTFaceDevBtn(this);
    AttendanceRecord->setObjectName(QStringLiteral("AttendanceRecord"));
    AttendanceCalculation = new KTFaceDevBtn(this);
    AttendanceCalculation->setObjectName(QStringLiteral("AttendanceCalculation"));
    StatisticsReport = new KTFaceDevBtn(this);
    StatisticsReport->setObjectName(QStringLiteral("StatisticsReport"));
    const std::pair<KTFaceDevBtn *, int> captions[] = {
        {AttendanceRecord, 1753}, {AttendanceCalculation, 1754}, {StatisticsReport, 1755}};
    for (const auto &tab : captions) {
        tab.first->setMinimumSize(75, 25);
        tab.first->hideCloseBtn();
        tab.first->setBtnName(LanguageTable::text(tab.second));
        tabs->addWidget(tab.first);
    }
    tabs->addStretch(1);
    grid->addLayout(tabs, 0, 0);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Created without a parent: adding the pages to the stack below makes it their owner.
    m_AttandanceRecordPage = new KTAttendanceRecordOrCalculation;
    m_AttandanceRecordPage->setObjectName(QStringLiteral("m_AttandanceRecordPage"));
    m_AttandanceCalculationPage = new KTAttendanceRecordOrCalculation;
    m_AttandanceCalculationPage->setObjectName(QStringLiteral("m_AttandanceCalculationPage"));
    page_3 = new QWidget;
    page_3->setObjectName(QStringLiteral("page_3"));
    // The order of insertion fixes the page numbers that showPage and the click slots use: 0
    // records, 1 calculation, 2 page_3.
    stackedWidget->addWidget(m_AttandanceRecordPage);
    stackedWidget->addWidget(m_AttandanceCalculationPage);
    stackedWidget->addWidget(page_3);
    grid->addWidget(stackedWidget, 1, 0);

    AttendanceRecord->setSelectStatus(true, true);
    AttendanceCalculation->setSelectStatus(false, true);
    StatisticsReport->setSelectStatus(false, true);
    StatisticsReport->hide();
    // The mode must be set before a device is chosen, since it creates the page's table model and
    // decides which hub signal the page listens to.
    m_AttandanceRecordPage->setMode(true);
    m_AttandanceCalculationPage->setMode(false);

    connect(&m_replyWait, &DeviceReplyWait::failed, this, &ktAttendanceDataAnalysis::replyWaitFailed);
    // Both have the same length; whichever ends first, the notice says why.
    connect(&m_wait, &ModalWait::timedOut, this, [this] {
        // While the person model is still merging, m_loading is already off and the wait still up;
        // a timeout then brings no notice.
        if (m_loading)
            replyWaitFailed(DeviceFailure::NoAnswer);
    });
    connect(AttendanceRecord, &KTFaceDevBtn::btnClicked, this, &ktAttendanceDataAnalysis::OnAttendanceDataRecordClick);
    connect(AttendanceCalculation, &KTFaceDevBtn::btnClicked, this,
            &ktAttendanceDataAnalysis::OnAttendanceDataCalculationClick);
    connect(StatisticsReport, &KTFaceDevBtn::btnClicked, this, &ktAttendanceDataAnalysis::OnStatisticalReportClick);
    for (KTAttendanceRecordOrCalculation *page : {m_AttandanceRecordPage, m_AttandanceCalculationPage})
        connect(page, &KTAttendanceRecordOrCalculation::updataCurModel, this, &ktAttendanceDataAnalysis::GetFacesId);
}

ktAttendanceDataAnalysis::~ktAttendanceDataAnalysis()
{
    // Cut here while the members still exist; QObject's own disconnecting comes only after they
    // have been destroyed.
    disconnect(m_mergeConnection);
    for (const QMetaObject::Connection &connection : qAsConst(m_deviceConnections))
        disconnect(connection);
}

int ktAttendanceDataAnalysis::currentPage() const
{
    return stackedWidget->currentIndex();
}

// Keeps the stack and the buttons in step: showPage(1) shows the calculation page and selects its
// button alone.
void ktAttendanceDataAnalysis::showPage(int index)
{
    stackedWidget->setCurrentIndex(index);
    AttendanceRecord->setSelectStatus(index == 0, true);
    AttendanceCalculation->setSelectStatus(index == 1, true);
    StatisticsReport->setSelectStatus(index == 2, true);
}

void ktAttendanceDataAnalysis::OnAttendanceDataRecordClick()
{
    showPage(0);
}

void ktAttendanceDataAnalysis::OnAttendanceDataCalculationClick()
{
    showPage(1);
}

void ktAttendanceDataAnalysis::OnStatisticalReportClick()
{
    showPage(2);
}

// The call may lead straight back to GetFacesId, because selectDevice emits updataCurModel when
// the faces have to be loaded first.
void ktAttendanceDataAnalysis::openRecordPage(DeviceIteminfo *dev)
{
    showPage(0);
    m_AttandanceRecordPage->selectDevice(dev);
}

void ktAttendanceDataAnalysis::attachDevice(DeviceIteminfo *dev)
{
    // Old connections go first, so attaching the same device twice does not deliver each reply
    // twice.
    for (const QMetaObject::Connection &connection : qAsConst(m_deviceConnections))
        disconnect(connection);
    m_deviceConnections.clear();
    m_curDevice = dev;
    if (dev == nullptr || dev->m_FaceOperate == nullptr)
        return;
    m_deviceConnections << connect(dev->m_FaceOperate, &FaceOperateObj::SendUpdataModel, this,
                                   &ktAttendanceDataAnalysis::getCurModelAnalysisRes);
    // The hub has shown its notice: the load is over.
    m_deviceConnections << connect(dev->m_FaceOperate, &FaceOperateObj::Req_Failed, this,
                                   &ktAttendanceDataAnalysis::onRequestFailed);
}

void ktAttendanceDataAnalysis::GetFacesId(DeviceIteminfo *dev)
{
    // Both pages are connected to this slot, so sender() tells which one to wake after the load.
    // Without a page as sender, the previous one stays.
    if (auto *page = qobject_cast<KTAttendanceRecordOrCalculation *>(sender()))
        m_requestingPage = page;
    // A merge still pending from an earlier load must not start a search on behalf of this one.
    disconnect(m_mergeConnection);
    attachDevice(dev);
    if (dev == nullptr)
        return;
    QJsonArray groups;
    for (qint64 id : dev->faceGroups.keys())
        groups.append(id);
    const QJsonObject data{{QStringLiteral("MsgId"), attendanceFaceIdsMsgId}, {QStringLiteral("GrpId"), groups}};
    // Set before sending, because send clears it when nothing can go out and a request sink may
    // answer before it returns.
    m_loading = true;
    send(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("AI_getAddedFacesId")},
                     {QStringLiteral("data"), data}});
    // A load that already ended inside send gets no wait, as no further answer would come to close
    // it.
    if (m_loading)
        startWaitForDialg();
}

// Used for both steps. The reply wait starts before the request leaves, so an immediate answer
// finds it running. A request sink is called even without a device.
void ktAttendanceDataAnalysis::send(const QJsonObject &envelope)
{
    DeviceIteminfo *device = m_curDevice.data();
    // Each request of the load waits for its own answer.
    if (device != nullptr)
        m_replyWait.start(device, m_wait.timeoutMs());
    if (m_requestSink) {
        m_requestSink(device, envelope, FaceRequestIndex);
        return;
    }
    if (device == nullptr || device->m_FaceOperate == nullptr) {
        // Nothing goes out and nothing will answer: no wait.
        m_loading = false;
        stopWaitForDialg();
        return;
    }
    FaceOperateObj::sendToDevice(device, envelope, FaceRequestIndex);
}

// Entry point for the hub's replies. A reply without data or with another MsgId matches neither
// step and is dropped.
void ktAttendanceDataAnalysis::getCurModelAnalysisRes(QJsonObject reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    qCDebug(lcFaceId) << "attendance face load reply" << msgId << "loading" << m_loading;
    // After a failed wait m_loading is off: the answer changes nothing.
    if (m_loading && (msgId == attendanceFaceIdsMsgId || msgId == attendanceFacesMsgId))
        m_replyWait.finish();
    if (msgId == attendanceFaceIdsMsgId)
        getCurModel_GetAddedFacesId(data);
    else if (msgId == attendanceFacesMsgId)
        getCurModel_GetAddedFacesById(data);
}

void ktAttendanceDataAnalysis::getCurModel_GetAddedFacesId(QJsonObject data)
{
    if (!m_loading)
        return;
    // A missing FaceIds field reads as an empty array, so it ends the load with the same notice as
    // a device without faces.
    m_faceIds = data.value(QLatin1String("FaceIds")).toArray();
    if (m_faceIds.isEmpty()) {
        m_loading = false;
        showNotice(1312, NoticeKind::Failure);
        stopWaitForDialg();
        return;
    }
    requestFacesById(m_faceIds);
}

// Does not turn m_loading on: the answer is only used while a load begun by GetFacesId is running.
void ktAttendanceDataAnalysis::requestFacesById(QJsonArray ids)
{
    const QJsonObject data{{QStringLiteral("MsgId"), attendanceFacesMsgId},
                           {QStringLiteral("FacesId"), ids},
                           {QStringLiteral("SimpleInfo"), 0},
                           {QStringLiteral("WithImage"), 0},
                           {QStringLiteral("WithFeature"), 1}};
    send(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("AI_getAddedFacesById")},
                     {QStringLiteral("data"), data}});
}

void ktAttendanceDataAnalysis::getCurModel_GetAddedFacesById(QJsonObject data)
{
    if (!m_loading)
        return;
    // The device's part is over here, so a later request failure is ignored; the modal wait stays
    // up until onFacesMerged closes it.
    m_loading = false;
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    KTPersonManagementModel *persons = Model_ServiceLocator::getPersonManagementModel();
    DeviceIteminfo *device = m_curDevice.data();
    if (faces.isEmpty() || persons == nullptr || device == nullptr) {
        stopWaitForDialg();
        return;
    }
    QList<QJsonObject> list;
    list.reserve(faces.size());
    for (const QJsonValue &face : faces)
        list.append(face.toObject());
    // The page compares this with its own device before searching. Were it not set first, the page
    // would ask for the faces again instead of searching.
    persons->currentDevice = device;
    // The search needs each person's stored corrections as well, which the
    // model reads back after the faces: the page searches once it has them.
    disconnect(m_mergeConnection);
    // Connected before the faces are handed over, so a finish signalled during setDeviceFaces is
    // not missed.
    m_mergeConnection = connect(persons, &KTPersonManagementModel::SaveFaceInfoFinished, this,
                                &ktAttendanceDataAnalysis::onFacesMerged);
    persons->setDeviceFaces(list, qint64(device->ID));
}

// Runs once per load: it drops its own connection, so later saves in the person model start no
// search. The wait closes first because the search opens its own.
void ktAttendanceDataAnalysis::onFacesMerged()
{
    disconnect(m_mergeConnection);
    stopWaitForDialg();
    if (KTAttendanceRecordOrCalculation *page = m_requestingPage.data())
        page->OnSearchAttendanceRecord();
}

void ktAttendanceDataAnalysis::onRequestFailed()
{
    if (!m_loading)
        return;
    m_loading = false;
    stopWaitForDialg();
}

void ktAttendanceDataAnalysis::startWaitForDialg(QWidget *parent)
{
    m_wait.start(parent);
}

void ktAttendanceDataAnalysis::stopWaitForDialg()
{
    // Both waits end together; one left running would report a timeout for a load that is over.
    m_replyWait.cancel();
    m_wait.stop();
}

void ktAttendanceDataAnalysis::replyWaitFailed(DeviceFailure failure)
{
    // The reply wait and the modal wait run for the same time, so both can expire; the first turns
    // m_loading off and the second stops here.
    if (!m_loading)
        return;
    m_loading = false;
    stopWaitForDialg();
    if (m_noticeSink) {
        m_noticeSink(deviceFailureTextId(failure));
    } else if (Model_MsgHelper *helper = Model_MsgHelper::instance()) {
        helper->showMessage(deviceFailureText(failure, LanguageTable::text(2043)), NoticeKind::Failure);
    }
}

void ktAttendanceDataAnalysis::showNotice(int textId, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}
