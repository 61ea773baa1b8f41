/*
 * Searches one device for recognised faces within a date range and shows them as clock-in records
 * or as calculated attendance, depending on setMode. OnSearchAttendanceRecord sends the search,
 * whose answer gives a count; the results are then fetched chunk by chunk, one request at a time,
 * and finishSearch fills the table model. If the person model holds another device's faces, the
 * page emits updataCurModel instead and expects to be called again after the load. m_searching
 * marks a live search, and replies that arrive with it off change nothing. The page also replays a
 * record's video and exports the results.
 */
#include "ai/attendance/ktattendancerecordorcalculation.h"

#include "ai/aidevicelist.h"
#include "ai/attendance/attendanceworkbooks.h"
#include "ai/attendance/ktattendancecalculationmodel.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktattendancedatamodel.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/attendance/ktrecordcalculationdelegate.h"
#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "playback/widget_playback_fisheye.h"
#include "services/ktequipmentmodel.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/tables/ktequipmentheadview.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>

namespace {

// The first open of a device in this process reloads its faces.
bool g_attendanceDeviceOpened = false;

const QString attendanceDateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

namespace AttendanceSearch {

// The id travels in the request and is compared with the reply's in dispatchReply. It differs by
// mode, so a record page does not take a calculation page's answer for its own.
QString searchMsgId(bool recordMode)
{
    return recordMode ? QStringLiteral("Clock_SearchSnapedFaces_Zelvo") : QStringLiteral("Calculat_SearchSnapedFaces_Zelvo");
}

QString fetchMsgId(bool recordMode)
{
    return recordMode ? QStringLiteral("Clock_GetSnapedFaces_Zelvo") : QStringLiteral("Calculat_GetSnapedFaces_Zelvo");
}

QString endTimeText(const QDate &end, const QTime &inEffectiveFrom)
{
    // Clock times before the next day's sign-in window count for the end
    // date. Without stored rules there is no window: the device refuses an
    // empty time, so the search ends at midnight.
    const QTime at = inEffectiveFrom.isValid() ? inEffectiveFrom : QTime(0, 0);
    // With an end date on the 5th and a window from 06:30 the search ends on the 6th at 06:30:00;
    // with an invalid time it ends on the 6th at 00:00:00.
    return QDateTime(end.addDays(1), at).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QJsonObject searchData(bool recordMode, const QDate &start, const QDate &end, const QTime &inEffectiveFrom,
                       int channelCount, const QList<int> &faceIds, const QList<qint64> &groupIds, bool sdkRoute)
{
    QJsonArray channels;
    // Channels are numbered from 0: a count of 4 gives 0, 1, 2, 3, and a count of 0 gives an empty
    // list.
    for (int channel = 0; channel < channelCount; ++channel)
        channels.append(channel);
    QJsonObject data{{QStringLiteral("MsgId"), searchMsgId(recordMode)},
                     {QStringLiteral("StartTime"), start.toString(attendanceDateFormat) + QStringLiteral(" 00:00:00")},
                     {QStringLiteral("EndTime"), endTimeText(end, inEffectiveFrom)},
                     {QStringLiteral("Chn"), channels},
                     {QStringLiteral("Engine"), 0}};
    // The two routes name the wanted people differently: the SDK route lists single faces and
    // their number, the other one lists face groups and sends a count of 0.
    if (sdkRoute) {
        QJsonArray faces;
        for (int id : faceIds)
            faces.append(QJsonObject{{QStringLiteral("Id"), id}});
        data.insert(QStringLiteral("FaceInfo"), faces);
        data.insert(QStringLiteral("count"), faces.size());
    } else {
        QJsonArray groups;
        for (qint64 id : groupIds)
            groups.append(id);
        data.insert(QStringLiteral("AlarmGroup"), groups);
        data.insert(QStringLiteral("count"), 0);
    }
    return data;
}

// Describes one chunk of the results. Images and features are switched off; the record table reads
// only the face id, the times and the channel of an entry.
QJsonObject fetchData(bool recordMode, int startIndex, int count)
{
    return QJsonObject{{QStringLiteral("MsgId"), fetchMsgId(recordMode)},
                       {QStringLiteral("Engine"), 0},
                       {QStringLiteral("MatchedFaces"), 1},
                       {QStringLiteral("StartIndex"), startIndex},
                       {QStringLiteral("Count"), count},
                       {QStringLiteral("SimpleInfo"), 0},
                       {QStringLiteral("WithFaceImage"), 0},
                       {QStringLiteral("WithBodyImage"), 0},
                       {QStringLiteral("WithBackgroud"), 0},
                       {QStringLiteral("WithFeature"), 0}};
}

// Takes the size of the next chunk off remaining at the time of the request, not of the answer.
// Were ChunkSize 20, a remaining of 45 would give 20, 20, 5 and then 0. startIndex is not moved
// here.
int Chain::takeNext()
{
    const int n = qMin(remaining, ChunkSize);
    if (n <= 0)
        return 0;
    remaining -= n;
    return n;
}

} // namespace AttendanceSearch

KTAttendanceRecordOrCalculation::KTAttendanceRecordOrCalculation(QWidget *parent)
    : QWidget(parent)
{
    // The order matters: initPage writes into the widgets that buildForm creates. The table has no
    // model or header until setMode is called.
    buildForm();
    initPage();
    connect(&m_replyWait, &DeviceReplyWait::failed, this, &KTAttendanceRecordOrCalculation::replyWaitFailed);
    // Both have the same length; whichever ends first, the notice says why.
    connect(&m_wait, &ModalWait::timedOut, this, [this] { replyWaitFailed(DeviceFailure::NoAnswer); });
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel()) {
        connect(equipment, &KTEquipmentModel::devConnectStatusChange, this,
                &KTAttendanceRecordOrCalculation::updataDevLogin);
        // Queued: the device is still in the list while it is being removed.
        connect(equipment, &KTEquipmentModel::delDevForZelvoOpReq, this,
                &KTAttendanceRecordOrCalculation::updataDevLogin, Qt::QueuedConnection);
    }
    // A changed device tree refreshes the device list in the same way as a login change.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::UpdataConfig, this, &KTAttendanceRecordOrCalculation::updataDevLogin);
    connect(btnSearch, &QPushButton::clicked, this, &KTAttendanceRecordOrCalculation::OnSearchAttendanceRecord);
    connect(btnExport, &QPushButton::clicked, this, &KTAttendanceRecordOrCalculation::exportTable);
    connect(btnReport, &QPushButton::clicked, this, &KTAttendanceRecordOrCalculation::exportStatisticsReport);
    // Connected after initPage has filled the box, so building the page does not count as the user
    // choosing a device.
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KTAttendanceRecordOrCalculation::OnSwitchDevslot);
}

KTAttendanceRecordOrCalculation::~KTAttendanceRecordOrCalculation()
{
    detachDevice();
    // The persons are the page's own clones, so nobody else frees them.
    deletePersons();
}

// Only creates and places the widgets. Texts, icons and dates come from initPage; the table's
// model, header and delegate come from setMode.
void KTAttendanceRecordOrCalculation::buildForm()
{
    setObjectName(QStringLiteral("KTAttendanceRecordOrCalculation"));
    resize(934, 769);
    auto *grid = new QGridLayout(this);

    auto *searchRow = new QHBoxLayout;
    LabStartTime = new QLabel(this);
    LabStartTime->setObjectName(QStringLiteral("LabStartTime"));
    StartDateTimeEdit = new KtDateTimeEdit(this);
    StartDateTimeEdit->setObjectName(QStringLiteral("StartDateTimeEdit"));
    labEndTime = new QLabel(this);
    labEndTime->setObjectName(QStringLiteral("labEndTime"));
    EndDateTimeEdit = new KtDateTimeEdit(this);
    EndDateTimeEdit->setObjectName(QStringLiteral("EndDateTimeEdit"));
    for (KtDateTimeEdit *edit : {StartDateTimeEdit, EndDateTimeEdit}) {
        edit->setMinimumSize(240, 30);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    }
    labDataSource = new QLabel(this);
    labDataSource->setObjectName(QStringLiteral("labDataSource"));
    comboBox = new QComboBox(this);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setMinimumHeight(30);
    labName = new QLabel(this);
    labName->setObjectName(QStringLiteral("labName"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMinimumHeight(30);
    btnSearch = new QPushButton(this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setMinimumSize(100, 30);
    btnReport = new QPushButton(this);
    btnReport->setObjectName(QStringLiteral("btnReport"));
    btnReport->setMinimumSize(100, 30);
    btnExport = new QPushButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setMinimumSize(100, 30);

    auto *fields = new QGridLayout;
    fields->addWidget(LabStartTime, 0, 0);
    fields->addWidget(StartDateTimeEdit, 0, 1);
    fields->addWidget(labDataSource, 0, 2);
    fields->addWidget(comboBox, 0, 3);
    fields->addWidget(labEndTime, 1, 0);
    fields->addWidget(EndDateTimeEdit, 1, 1);
    fields->addWidget(labName, 1, 2);
    fields->addWidget(EditName, 1, 3);
    searchRow->addLayout(fields);
    searchRow->addStretch(1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnSearch);
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(btnReport);
    exportRow->addWidget(btnExport);
    buttons->addLayout(exportRow);
    searchRow->addLayout(buttons);
    grid->addLayout(searchRow, 0, 0);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("AttendanceTable"));
    grid->addWidget(m_table, 1, 0);

    m_pagingRow = new QWidget(this);
    auto *paging = new QHBoxLayout(m_pagingRow);
    paging->setContentsMargins(0, 0, 0, 0);
    label_5 = new QLabel(m_pagingRow);
    label_5->setObjectName(QStringLiteral("label_5"));
    comboBox_2 = new QComboBox(m_pagingRow);
    comboBox_2->setObjectName(QStringLiteral("comboBox_2"));
    m_pBtnFirst = new SSToolButton(m_pagingRow);
    m_pBtnFirst->setObjectName(QStringLiteral("m_pBtnFirst"));
    m_pBtnPrev = new SSToolButton(m_pagingRow);
    m_pBtnPrev->setObjectName(QStringLiteral("m_pBtnPrev"));
    m_pLinePage = new QLineEdit(m_pagingRow);
    m_pLinePage->setObjectName(QStringLiteral("m_pLinePage"));
    m_pLabPage = new QLabel(m_pagingRow);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pBtnNext = new SSToolButton(m_pagingRow);
    m_pBtnNext->setObjectName(QStringLiteral("m_pBtnNext"));
    m_pBtnLast = new SSToolButton(m_pagingRow);
    m_pBtnLast->setObjectName(QStringLiteral("m_pBtnLast"));
    paging->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{label_5, comboBox_2, m_pBtnFirst, m_pBtnPrev, m_pLinePage,
                                                       m_pLabPage, m_pBtnNext, m_pBtnLast})
        paging->addWidget(w);
    grid->addWidget(m_pagingRow, 2, 0);
}

void KTAttendanceRecordOrCalculation::initPage()
{
    LabStartTime->setText(LanguageTable::text(798));
    labDataSource->setText(LanguageTable::text(1841));
    labEndTime->setText(LanguageTable::text(812));
    labName->setText(LanguageTable::text(794));
    btnSearch->setText(LanguageTable::text(486));
    btnReport->setText(LanguageTable::text(1842));
    btnExport->setText(LanguageTable::text(1375));
    const std::pair<SSToolButton *, const char *> pager[] = {{m_pBtnFirst, "faceID/first"},
                                                              {m_pBtnPrev, "faceID/prev"},
                                                              {m_pBtnNext, "faceID/next"},
                                                              {m_pBtnLast, "faceID/last"}};
    for (const auto &button : pager)
        button.first->setStateImage(skinImagePath(QLatin1String(button.second), true, QStringLiteral("svg")), 3, 16,
                                    6, 0);
    // The results are shown whole: the page has no paging.
    m_pagingRow->hide();
    // Both dates start at today, so a search with nothing changed covers a single attendance day.
    const QDate today = QDate::currentDate();
    for (KtDateTimeEdit *edit : {StartDateTimeEdit, EndDateTimeEdit}) {
        edit->setDateOnly(true);
        edit->setDate(today);
    }
    fillDeviceCombo();
}

void KTAttendanceRecordOrCalculation::fillDeviceCombo()
{
    // Clearing and refilling would otherwise emit index changes, and OnSwitchDevslot would
    // overwrite m_selectedDevId, the choice updataDevLogin is about to restore.
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    for (DeviceIteminfo *device : AiDeviceList::devices()) {
        // The list offers only devices that are online and support face operations, so a device
        // drops out of it when it goes offline.
        if (device != nullptr && device->isOnline() && device->SupportFaceOP)
            comboBox->addItem(QIcon(), device->Name, QVariant::fromValue(qulonglong(device->ID)));
    }
}

void KTAttendanceRecordOrCalculation::updataDevLogin()
{
    // The connections are dropped in every case and made again below only for a device that is
    // still online.
    detachDevice();
    // Any device's login change lands here. The device of the page keeps
    // its reply connection while it is online, so a search in progress is
    // not left waiting out its minute; gone or offline, its search is over.
    DeviceIteminfo *device = m_curDevice.data();
    if (device != nullptr && device->isOnline()) {
        attachDevice(device);
    } else if (m_searching && m_replyWait.isWaiting()) {
        // Gone or offline: the search is over, and the operator is told so.
        replyWaitFailed(DeviceFailure::Offline);
    } else if (m_searching || m_wait.isWaiting()) {
        // Reached when no reply wait is running, so the search ends without a notice.
        m_searching = false;
        stopWaitForDialg();
    }
    const int previous = comboBox->currentIndex();
    fillDeviceCombo();
    // The stored id is a qulonglong, so the search value must be one too. The remembered choice
    // comes first, then the device of the last search, then the old position: if the device at
    // position 1 is gone, the one now at position 1 is taken. If the list has become too short,
    // nothing is selected.
    int index = comboBox->findData(QVariant::fromValue(qulonglong(m_selectedDevId)));
    if (index < 0 && !m_curDevice.isNull())
        index = comboBox->findData(QVariant::fromValue(qulonglong(m_curDevice->ID)));
    if (index < 0 && previous < comboBox->count())
        index = previous;
    comboBox->setCurrentIndex(index);
    // Filling the box already selects its first entry, so setting index 0 emits no change and
    // OnSwitchDevslot does not run; the id is therefore stored here. With an empty list the old id
    // is kept, and the device is selected again when it returns.
    if (comboBox->currentIndex() >= 0)
        m_selectedDevId = comboBox->currentData().toULongLong();
}

void KTAttendanceRecordOrCalculation::OnSwitchDevslot(int index)
{
    // An index of -1 means that nothing is selected and leaves the remembered device alone.
    // Choosing a device starts no search.
    if (index >= 0)
        m_selectedDevId = comboBox->itemData(index).toULongLong();
}

void KTAttendanceRecordOrCalculation::detachDevice()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_deviceConnections))
        disconnect(connection);
    m_deviceConnections.clear();
}

void KTAttendanceRecordOrCalculation::attachDevice(DeviceIteminfo *device)
{
    // Without this, every new search on the same device would add another connection and each
    // reply would be handled several times.
    detachDevice();
    m_curDevice = device;
    if (device == nullptr || device->m_FaceOperate == nullptr)
        return;
    FaceOperateObj *hub = device->m_FaceOperate;
    // The hub has a separate signal for each mode, so setMode must have run before a device is
    // attached.
    if (m_recordMode)
        m_deviceConnections << connect(hub, &FaceOperateObj::SendRecordObj, this,
                                       &KTAttendanceRecordOrCalculation::RecordAnalysisRes);
    else
        m_deviceConnections << connect(hub, &FaceOperateObj::SendCalculatObj, this,
                                       &KTAttendanceRecordOrCalculation::CalculatAnalysisRes);
    // The hub has shown its notice; the wait ends at once instead of running out.
    m_deviceConnections << connect(hub, &FaceOperateObj::Req_Failed, this,
                                   &KTAttendanceRecordOrCalculation::onRequestFailed);
}

// Meant to be called once per page. It creates either m_dataModel or m_calcModel and leaves the
// other null, and the rest of the class tells the modes apart by those pointers as well as by
// m_recordMode.
void KTAttendanceRecordOrCalculation::setMode(bool record)
{
    m_header = new KTEquipmentHeadView(0, Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);
    m_recordMode = record;
    if (record) {
        m_dataModel = new KTAttendanceDataModel(this);
        m_table->setModel(m_dataModel);
        // Header and rows are wired both ways: a row's check updates the box in the header, and
        // the header's box checks or clears all rows.
        connect(m_dataModel, &KTAttendanceDataModel::checkstatetoheadview, m_header,
                &KTEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_header, &KTEquipmentHeadView::checkStateChange, m_dataModel,
                &KTAttendanceDataModel::oncheckstatechange);
        // The statistics report is written from the calculation model, which this mode does not
        // have.
        btnReport->hide();
        m_delegate = new KTRecordCalculationDelegate(KTRecordCalculationDelegate::RecordMode, this);
        connect(m_delegate, &KTRecordCalculationDelegate::playVideo, this,
                &KTAttendanceRecordOrCalculation::PlayRecordVideo);
    } else {
        m_calcModel = new KTAttendanceCalculationModel(this);
        m_table->setModel(m_calcModel);
        connect(m_calcModel, &KTAttendanceCalculationModel::checkstatetoheadview, m_header,
                &KTEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_header, &KTEquipmentHeadView::checkStateChange, m_calcModel,
                &KTAttendanceCalculationModel::oncheckstatechange);
        m_delegate = new KTRecordCalculationDelegate(KTRecordCalculationDelegate::CalculationMode, this);
        connect(m_delegate, &KTRecordCalculationDelegate::detailinfo, m_calcModel,
                &KTAttendanceCalculationModel::ShowDetailinfo);
    }
    // The view does not take ownership of its delegate, which is why the delegate was created with
    // the page as parent.
    m_table->setItemDelegate(m_delegate);
    m_header->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_header->setMouseTracking(true);
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->resizeColumnsToContents();
}

void KTAttendanceRecordOrCalculation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page can be resized before setMode has created the header.
    if (m_header == nullptr)
        return;
    const int n = m_header->count();
    if (n <= 2)
        return;
    const int w = m_table->width();
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, 30);
    m_table->setColumnWidth(2, 150);
    // The first three columns take 20 + 30 + 150 = 200. At a width of 1000 with 6 columns, each
    // later one gets 800 / 4 = 200 and the last stretches over what is left. The check above also
    // keeps the divisor above zero.
    for (int column = 3; column < n; ++column)
        m_table->setColumnWidth(column, (w - 200) / (n - 2));
}

void KTAttendanceRecordOrCalculation::deletePersons()
{
    qDeleteAll(m_persons);
    m_persons.clear();
}

// Serves the search button, selectDevice and the tab page's call after a face load, and takes its
// input from the form each time.
void KTAttendanceRecordOrCalculation::OnSearchAttendanceRecord()
{
    const QDate start = StartDateTimeEdit->date();
    const QDate end = EndDateTimeEdit->date();
    // Equal dates are allowed and mean a search of one day.
    if (end < start) {
        showNotice(1349, NoticeKind::Failure);
        return;
    }
    // With nothing selected the id reads as 0; a device that is not found or is offline ends the
    // search without a notice.
    DeviceIteminfo *device = AiDeviceList::deviceById(comboBox->currentData().toULongLong());
    if (device == nullptr || !device->isOnline())
        return;
    attachDevice(device);

    KTPersonManagementModel *personModel = Model_ServiceLocator::getPersonManagementModel();
    if (personModel == nullptr)
        return;
    // The tab page answers this signal by loading the device's faces and then calls this method
    // again, when the devices match. Until then the previous results stay on screen.
    if (personModel->currentDevice.data() != device) {
        emit updataCurModel(device);
        return;
    }

    m_records.clear();
    // Off until the new request is ready, so a late answer to the previous search cannot fill the
    // tables cleared here, even if no person is found below.
    m_searching = false;
    m_chain = AttendanceSearch::Chain();
    deletePersons();
    if (m_dataModel != nullptr)
        m_dataModel->clear();
    if (m_calcModel != nullptr)
        m_calcModel->clear();
    // Clearing the record model does not report a check state, so the header's box has to be reset
    // here.
    if (m_header != nullptr)
        m_header->onCheckStateChangeToTable(0);

    // The persons that match the name field become the names of the results; finishSearch passes
    // them on, and the record table drops faces without a name.
    const QMap<int, KTPersonData *> named = personModel->findByName(EditName->text());
    if (named.isEmpty()) {
        showNotice(1312, NoticeKind::Failure);
        return;
    }
    // Copies: the person list may be reloaded while the results are shown.
    for (auto it = named.constBegin(); it != named.constEnd(); ++it)
        m_persons.insert(it.key(), it.value()->clone());

    // Takes the ids for an empty name instead of the typed one, so the request to the device is
    // not narrowed by the name field.
    const QList<int> faceIds = personModel->findByName(QString()).keys();
    // Stays invalid when there is no rules table, in which case endTimeText uses midnight.
    QTime signInFrom;
    if (ktAttendanceConfigTable *rules = Model_ServiceLocator::getAttendanceConfigTable())
        signInFrom = rules->basicRules().inEffectiveFrom;
    // Face ids and group ids are both passed; the last argument, true when m_IsHttps is 2, decides
    // which of them goes into the request.
    const QJsonObject data =
        AttendanceSearch::searchData(m_recordMode, start, end, signInFrom, device->ChannelNum, faceIds,
                                     device->faceGroups.keys(), device->m_IsHttps == 2);
    const QJsonObject envelope{{QStringLiteral("data"), data},
                               {QStringLiteral("msgType"), QStringLiteral("AI_searchSnapedFaces")}};
    // The calculation model gets its range before the request leaves, as the results could arrive
    // while send is still running.
    if (m_calcModel != nullptr)
        m_calcModel->resetForRange(faceIds, start, end);
    // Must be on before sending: answers are ignored without it, and send turns it off when
    // nothing can go out.
    m_searching = true;
    send(envelope, AttendanceSearch::SearchRequestIndex[m_recordMode ? 1 : 0]);
    // A search that already ended inside send must not open a wait, as no answer is left to close
    // it.
    if (m_searching)
        startWaitForDialg();
}

// Tells the caller through m_searching whether the request could go out, so it has to be checked
// after each call. The reply wait starts first, so an immediate answer finds it running.
void KTAttendanceRecordOrCalculation::send(const QJsonObject &envelope, int requestIndex)
{
    DeviceIteminfo *device = m_curDevice.data();
    // Each request of the search waits for its own answer.
    if (device != nullptr)
        m_replyWait.start(device, m_wait.timeoutMs());
    if (m_requestSink) {
        m_requestSink(device, envelope, requestIndex);
        return;
    }
    if (device == nullptr || device->m_FaceOperate == nullptr) {
        // Nothing goes out and nothing will answer: no wait.
        m_searching = false;
        return;
    }
    FaceOperateObj::sendToDevice(device, envelope, requestIndex);
}

void KTAttendanceRecordOrCalculation::RecordAnalysisRes(QJsonObject reply)
{
    if (m_recordMode)
        dispatchReply(reply);
}

void KTAttendanceRecordOrCalculation::CalculatAnalysisRes(QJsonObject reply)
{
    if (!m_recordMode)
        dispatchReply(reply);
}

// Handles both steps of the search. Finishing the reply wait ends the timing of this one request;
// the modal wait stays up until the whole search is over.
void KTAttendanceRecordOrCalculation::dispatchReply(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    qCDebug(lcFaceId) << "attendance reply" << msgId << "searching" << m_searching;
    // After a failed wait m_searching is off: the answer changes nothing.
    if (m_searching
        && (msgId == AttendanceSearch::searchMsgId(m_recordMode) || msgId == AttendanceSearch::fetchMsgId(m_recordMode)))
        m_replyWait.finish();
    if (msgId == AttendanceSearch::searchMsgId(m_recordMode))
        ParseRecord_SearchSnapedFaces(data);
    else if (msgId == AttendanceSearch::fetchMsgId(m_recordMode))
        ParseRecord_GetSnapedFaces(data);
}

void KTAttendanceRecordOrCalculation::ParseRecord_SearchSnapedFaces(QJsonObject data)
{
    // A reply after a failure or from an earlier search starts nothing.
    if (!m_searching)
        return;
    // A fresh chain makes the fetches begin at the start of the new result list.
    m_chain = AttendanceSearch::Chain();
    // Count is the total number of results on the device. A missing field reads as 0, and the
    // search then ends with an empty table.
    m_chain.remaining = data.value(QLatin1String("Count")).toInt();
    if (m_chain.remaining > 0) {
        requestNextChunk();
        return;
    }
    finishSearch();
}

void KTAttendanceRecordOrCalculation::requestNextChunk()
{
    // Read before takeNext, so that the position and the size describe the same chunk.
    const int startIndex = m_chain.startIndex;
    const int n = m_chain.takeNext();
    const QJsonObject envelope{{QStringLiteral("data"), AttendanceSearch::fetchData(m_recordMode, startIndex, n)},
                               {QStringLiteral("msgType"), QStringLiteral("AI_getSnapedFaces")}};
    send(envelope, AttendanceSearch::FetchRequestIndex);
    // The device or its hub may have gone since the last answer; send has then ended the search,
    // and the wait has to close as well.
    if (!m_searching)
        stopWaitForDialg();
}

void KTAttendanceRecordOrCalculation::ParseRecord_GetSnapedFaces(QJsonObject data)
{
    if (!m_searching)
        return;
    // The chain is told the Count field of the answer, not the length of the array.
    m_chain.received(data.value(QLatin1String("Count")).toInt());
    const QJsonArray faces = data.value(QLatin1String("SnapedFaceInfo")).toArray();
    for (const QJsonValue &face : faces)
        m_records.append(face.toObject());
    // takeNext lowered remaining when this chunk was requested, so 0 means that the last chunk has
    // just arrived. Asking for the next one only here keeps a single request open at a time.
    if (m_chain.remaining != 0) {
        requestNextChunk();
        return;
    }
    finishSearch();
}

// The common end of a successful search, with or without results. The table is filled once from
// all collected chunks, so no partial result is shown.
void KTAttendanceRecordOrCalculation::finishSearch()
{
    m_searching = false;
    QMap<int, QString> names;
    for (auto it = m_persons.constBegin(); it != m_persons.constEnd(); ++it)
        names.insert(it.key(), it.value()->name);
    if (m_dataModel != nullptr)
        m_dataModel->setRecords(m_records, names);
    else if (m_calcModel != nullptr)
        m_calcModel->SetCalculatData(m_records, names, m_persons);
    stopWaitForDialg();
}

void KTAttendanceRecordOrCalculation::onRequestFailed()
{
    // A failure reported by the hub while this page neither searches nor waits is none of its
    // concern.
    if (!m_searching && !m_wait.isWaiting())
        return;
    m_searching = false;
    stopWaitForDialg();
}

void KTAttendanceRecordOrCalculation::selectDevice(DeviceIteminfo *device)
{
    // Refreshes the list first, so a device that has just come online can be found in it.
    updataDevLogin();
    if (device == nullptr)
        return;
    const int index = comboBox->findData(QVariant::fromValue(qulonglong(device->ID)));
    if (index >= 0)
        comboBox->setCurrentIndex(index);
    // Stored even if the device is not in the list, so it gets selected once it appears there.
    m_selectedDevId = device->ID;
    attachDevice(device);
    // The flag is shared by all pages of the process. The first opening only asks for the faces,
    // and the search follows after the load; later openings search at once.
    if (!g_attendanceDeviceOpened) {
        g_attendanceDeviceOpened = true;
        emit updataCurModel(device);
        return;
    }
    OnSearchAttendanceRecord();
}

void KTAttendanceRecordOrCalculation::resetFirstOpen()
{
    g_attendanceDeviceOpened = false;
}

void KTAttendanceRecordOrCalculation::startWaitForDialg(QWidget *parent)
{
    m_wait.start(parent);
}

void KTAttendanceRecordOrCalculation::stopWaitForDialg()
{
    // Both waits belong to the same search and must end together, or the remaining one would run
    // on into a timeout.
    m_replyWait.cancel();
    m_wait.stop();
}

void KTAttendanceRecordOrCalculation::replyWaitFailed(DeviceFailure failure)
{
    // Both waits may expire for the same search; the first to do so turns m_searching off, so the
    // operator sees a single notice.
    if (!m_searching)
        return;
    m_searching = false;
    stopWaitForDialg();
    if (m_noticeSink) {
        m_noticeSink(deviceFailureTextId(failure));
    } else if (Model_MsgHelper *helper = Model_MsgHelper::instance()) {
        helper->showMessage(deviceFailureText(failure, LanguageTable::text(2045)), NoticeKind::Failure);
    }
}

void KTAttendanceRecordOrCalculation::showNotice(int textId, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

// ---------------------------------------------------------------- replay

void KTAttendanceRecordOrCalculation::PlayRecordVideo(int row)
{
    // One playback at a time: a further click is refused until the window of the earlier one has
    // been destroyed.
    if (m_openPlaybacks > 0) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    DeviceIteminfo *device = m_curDevice.data();
    // In calculation mode there is no record model, so the call ends below without opening
    // anything.
    const KTAttendanceRecordObj *record = m_dataModel != nullptr ? m_dataModel->rowAt(row) : nullptr;
    if (device == nullptr || record == nullptr)
        return;
    QList<ktChannelData *> channels;
    // The login mode decides where the channel is looked up: in the device tree for 0, otherwise
    // in the device's own list.
    if (deviceLoginMode == 0) {
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            tree->findChannelsOfDevice(device->ID, channels, record->channel);
    } else {
        device->channelRecords(channels, record->channel);
    }
    if (channels.isEmpty() || channels.first() == nullptr)
        return;

    auto *window = new Widget_Playback_Fisheye(nullptr, true);
    window->setFixedSize(1027, 768);
    // Counted for as long as the window lives, however its search ends.
    ++m_openPlaybacks;
    QPointer<KTAttendanceRecordOrCalculation> page(this);
    // With the page as context, the handler is dropped when the page goes first, so it never
    // touches a deleted page.
    connect(window, &QObject::destroyed, this, [this] {
        if (m_openPlaybacks > 0)
            --m_openPlaybacks;
    });
    // A search that never answers must not keep the window (and Replay) for good.
    auto *guard = new QTimer(window);
    // The timer is a child of the window and disappears with it.
    guard->setSingleShot(true);
    connect(guard, &QTimer::timeout, window, &QObject::deleteLater);
    guard->start(m_playbackGuardMs);
    // Queued: the answer may come from inside the window's own handling, and
    // the window is shown or deleted in return.
    connect(
        window, &Widget_Playback_Fisheye::getRecSuccess, this,
        [this, window, guard](bool found) {
            // Must stop before the window is shown, or the timer would delete it while the user is
            // watching.
            guard->stop();
            onPlaybackAnswered(window, found);
        },
        Qt::QueuedConnection);
    const QDateTime begin = record->start;
    const QDateTime end = record->end;
    if (m_playbackStarter)
        m_playbackStarter(window, channels.first(), begin, end);
    else
        window->searchRecFile(channels.first(), 0, begin, end);
}

void KTAttendanceRecordOrCalculation::onPlaybackAnswered(QWidget *window, bool found)
{
    auto *playback = qobject_cast<Widget_Playback_Fisheye *>(window);
    if (playback == nullptr)
        return;
    if (!found) {
        // Deleting the window also lowers m_openPlaybacks through its destroyed signal, so replay
        // becomes possible again.
        playback->deleteLater();
        return;
    }
    playback->hidePanel();
    // The frame runs modally and deletes the window when it closes.
    runDialogContent(m_dialogRunner, playback, LanguageTable::text(427));
}

// ---------------------------------------------------------------- export

QString KTAttendanceRecordOrCalculation::chooseSavePath()
{
    // An empty path, here or from the dialog, tells the callers that the user cancelled.
    if (m_savePathChooser)
        return m_savePathChooser();
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral(".xlsx"));
    dialog.setItemDelegate(new KtItemDelegate(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void KTAttendanceRecordOrCalculation::showSaved(const QString &path)
{
    // A notice sink (tests) takes the page's notices in place of the toasts.
    if (m_noticeSink)
        return;
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(path, NoticeContent::ExportFile, NoticeKind::Success);
}

void KTAttendanceRecordOrCalculation::exportTable()
{
    // Picks the source for the whole export: the record list in record mode, otherwise the
    // calculation table.
    const bool records = m_recordMode && m_dataModel != nullptr;
    if (!records && m_calcModel == nullptr)
        return;
    // Only checked rows are exported. Testing this first spares the user a file dialog that could
    // lead to nothing.
    const bool nothingChecked = records ? m_dataModel->checkedRows().isEmpty() : m_calcModel->checkedRows().isEmpty();
    if (nothingChecked) {
        showNotice(1864, NoticeKind::Failure);
        return;
    }
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return;
    // The file is written to the path derived here, and the success message names that one rather
    // than the chosen one.
    const QString path = attendanceExportPath(chosen);
    const bool saved = records ? writeAttendanceRecordList(m_dataModel->checkedRows(), path)
                               : writeAttendanceCalculationTable(m_calcModel->checkedRows(), path);
    if (!saved) {
        showNotice(481, NoticeKind::Failure);
        return;
    }
    showSaved(path);
}

void KTAttendanceRecordOrCalculation::exportStatisticsReport()
{
    if (m_recordMode || m_calcModel == nullptr)
        return;
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return;
    const QString path = attendanceExportPath(chosen);
    const QString deviceName = m_curDevice.isNull() ? QString() : m_curDevice->Name;
    // The head count is the number of persons who matched the name at the last search, not the
    // number of checked rows.
    if (!writeAttendanceStatisticsReport(m_calcModel->checkedRows(), m_persons.size(), deviceName, path)) {
        showNotice(481, NoticeKind::Failure);
        return;
    }
    showSaved(path);
}
