#include "ai/attendance/attendance_personnelmanagementwidget.h"

#include "ai/attendance/ktaiattendancefillcheck.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/attendance/ktpersonnelmanagementdelegate.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktfaceconfigaddfacedialog.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/xlsxworkbook.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/ktequipmentheadview.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kGetIdsMsgId = QStringLiteral("PersonnelManagement_GetAddedFacesId_Zelvo");
const QString kGetFacesMsgId = QStringLiteral("PersonnelManagement_GetAddedFaces_Zelvo");
const QString kGetFaceMsgId = QStringLiteral("PersonnelManagement_GetAddedFace_Zelvo");
const QString kRemoveMsgId = QStringLiteral("PersonnelManagement_RemoveFace_Zelvo");

} // namespace

Attendance_PersonnelManagementWidget::Attendance_PersonnelManagementWidget(QWidget *parent)
    : QWidget(parent)
    , model(Model_ServiceLocator::getPersonManagementModel())
{
    setupUi();
    fillDeviceList();

    m_headerView = new KTEquipmentHeadView(0, Qt::Horizontal, PersonTable);
    m_headerView->setStretchLastSection(true);
    m_headerView->setMouseTracking(true);
    PersonTable->setHorizontalHeader(m_headerView);
    m_delegate = new KTPersonnelManagementDelegate(PersonTable);
    PersonTable->setItemDelegate(m_delegate);
    if (model != nullptr) {
        PersonTable->setModel(model);
        connect(model, &KTPersonManagementModel::checkstatetoheadview, m_headerView,
                &KTEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_headerView, &KTEquipmentHeadView::checkStateChange, model,
                &KTPersonManagementModel::oncheckstatechange);
        connect(model, &KTPersonManagementModel::SaveFaceInfoFinished, this,
                &Attendance_PersonnelManagementWidget::stopWaitForDialg);
    }
    PersonTable->resizeColumnsToContents();

    btnObtain->setText(LanguageTable::text(1860));
    btnExport->setText(LanguageTable::text(1375));

    connect(&m_replyWait, &DeviceReplyWait::failed, this, &Attendance_PersonnelManagementWidget::replyWaitFailed);
    // Both have the same length; whichever ends first, the notice says why.
    connect(&m_wait, &ModalWait::timedOut, &m_replyWait, &DeviceReplyWait::timeOut);
    connect(btnObtain, &QPushButton::clicked, this, &Attendance_PersonnelManagementWidget::RecvDevFaceInfo);
    connect(btnExport, &QPushButton::clicked, this, &Attendance_PersonnelManagementWidget::exportFaceInfo);
    connect(comDevList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Attendance_PersonnelManagementWidget::OnSwitchDevslot);
    connect(m_delegate, &KTPersonnelManagementDelegate::ModifyInfo, this,
            &Attendance_PersonnelManagementWidget::ModifyInfo);
    connect(m_delegate, &KTPersonnelManagementDelegate::RemoteInfo, this,
            &Attendance_PersonnelManagementWidget::FillCheckSetting);
    connect(m_delegate, &KTPersonnelManagementDelegate::deleteInfo, this,
            &Attendance_PersonnelManagementWidget::deleteInfo);
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel())
        connect(equipment, &KTEquipmentModel::devConnectStatusChange, this,
                &Attendance_PersonnelManagementWidget::updataDevLogin);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::UpdataConfig, this, &Attendance_PersonnelManagementWidget::updataDevLogin);
}

Attendance_PersonnelManagementWidget::~Attendance_PersonnelManagementWidget() = default;

void Attendance_PersonnelManagementWidget::setupUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(30);
    comDevList = new QComboBox(this);
    comDevList->setObjectName(QStringLiteral("comDevList"));
    comDevList->setMinimumSize(140, 32);
    btnObtain = new QPushButton(this);
    btnObtain->setObjectName(QStringLiteral("btnObtain"));
    btnObtain->setMinimumSize(75, 25);
    btnExport = new QPushButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setMinimumSize(75, 25);
    bar->addWidget(comDevList);
    bar->addWidget(btnObtain);
    bar->addWidget(btnExport);
    bar->addItem(new QSpacerItem(206, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(bar);
    PersonTable = new QTableView(this);
    PersonTable->setObjectName(QStringLiteral("PersonTable"));
    PersonTable->verticalHeader()->hide();
    PersonTable->setMouseTracking(true);
    PersonTable->setFocusPolicy(Qt::NoFocus);
    PersonTable->setSelectionMode(QAbstractItemView::SingleSelection);
    PersonTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    PersonTable->setAlternatingRowColors(true);
    PersonTable->setShowGrid(false);
    layout->addWidget(PersonTable);
}

// ---------------------------------------------------------------- devices

QList<DeviceIteminfo *> Attendance_PersonnelManagementWidget::devices() const
{
    QList<DeviceIteminfo *> all;
    if (m_deviceSource) {
        all = m_deviceSource();
    } else if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel()) {
        all = equipment->devices();
    }
    all.removeAll(nullptr);
    std::stable_sort(all.begin(), all.end(),
                     [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    return all;
}

DeviceIteminfo *Attendance_PersonnelManagementWidget::deviceById(quint64 id) const
{
    const QList<DeviceIteminfo *> all = devices();
    const auto found = std::find_if(all.cbegin(), all.cend(),
                                    [id](const DeviceIteminfo *device) { return quint64(device->ID) == id; });
    return found != all.cend() ? *found : nullptr;
}

void Attendance_PersonnelManagementWidget::fillDeviceList()
{
    // An offline device stays in the list, marked: the operator sees why it
    // cannot be obtained now instead of missing it. Its mark goes with the
    // next refill once it is back.
    for (DeviceIteminfo *device : devices()) {
        if (!device->SupportFaceOP)
            continue;
        const QString text = device->isOnline()
            ? device->Name
            : device->Name + QLatin1Char(' ') + LanguageTable::text(2221);
        comDevList->addItem(QIcon(), text, QVariant::fromValue<qulonglong>(device->ID));
    }
}

void Attendance_PersonnelManagementWidget::updataDevLogin()
{
    const int before = comDevList->currentIndex();
    {
        const QSignalBlocker blocker(comDevList);
        comDevList->clear();
        fillDeviceList();
    }
    int wanted = comDevList->findData(QVariant::fromValue<qulonglong>(chosenDeviceId));
    if (wanted < 0 && currentDevice != nullptr)
        wanted = comDevList->findData(QVariant::fromValue<qulonglong>(currentDevice->ID));
    if (wanted < 0)
        return;
    if (wanted != comDevList->currentIndex())
        comDevList->setCurrentIndex(wanted);
    else if (wanted != before)
        OnSwitchDevslot(wanted);
}

void Attendance_PersonnelManagementWidget::OnSwitchDevslot(int index)
{
    chosenDeviceId = index >= 0 ? comDevList->itemData(index).toULongLong() : 0;
}

void Attendance_PersonnelManagementWidget::listenTo(DeviceIteminfo *device)
{
    if (currentDevice != nullptr && currentDevice->m_FaceOperate != nullptr)
        disconnect(currentDevice->m_FaceOperate, nullptr, this, nullptr);
    currentDevice = device;
    if (device != nullptr && device->m_FaceOperate != nullptr) {
        connect(device->m_FaceOperate, &FaceOperateObj::OnPersonnelManagementReq, this,
                &Attendance_PersonnelManagementWidget::Personnel_rspSlot);
        // The hub has shown its notice for a failed request: nothing more
        // will come, so the wait ends now rather than at its time-out.
        connect(device->m_FaceOperate, &FaceOperateObj::Req_Failed, this,
                &Attendance_PersonnelManagementWidget::stopWaitForDialg);
    }
    if (model != nullptr)
        model->currentDevice = device;
}

bool Attendance_PersonnelManagementWidget::modelHoldsFacesOf(const DeviceIteminfo *device) const
{
    if (model == nullptr || device == nullptr)
        return false;
    if (model->rowCount() > 0) {
        const KTPersonData *first = model->personAt(0);
        return first != nullptr && first->deviceId == int(device->ID);
    }
    return model->currentDevice == device;
}

// ---------------------------------------------------------------- requests

bool Attendance_PersonnelManagementWidget::sendFaceRequest(DeviceIteminfo *device, const QString &msgType,
                                                           const QString &msgId, const QJsonObject &data,
                                                           bool versioned)
{
    // Replies come back through the session's hub only: without one nothing
    // is sent, and nobody waits.
    if (device == nullptr || device->m_FaceOperate == nullptr)
        return false;
    QJsonObject envelope = FaceOperateObj::makeEnvelope(msgType, msgId, data);
    if (versioned)
        envelope.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    qCDebug(lcFaceId) << "personnel request:" << msgId;
    FaceOperateObj::sendToDevice(device, envelope, RequestIndex);
    return true;
}

bool Attendance_PersonnelManagementWidget::sendFaceIdsRequest(DeviceIteminfo *device)
{
    QJsonArray groups;
    for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it)
        groups.append(double(it.key()));
    return sendFaceRequest(device, QStringLiteral("AI_getAddedFacesId"), kGetIdsMsgId,
                           QJsonObject{{QStringLiteral("GrpId"), groups}}, false);
}

void Attendance_PersonnelManagementWidget::requestFacesById(const QJsonArray &ids)
{
    // The next request of the same wait: its own time-out.
    if (m_wait.isWaiting())
        m_replyWait.start(currentDevice, m_wait.timeoutMs());
    sendFaceRequest(currentDevice, QStringLiteral("AI_getAddedFacesById"), kGetFacesMsgId,
                    QJsonObject{{QStringLiteral("FacesId"), ids},
                                {QStringLiteral("SimpleInfo"), 0},
                                {QStringLiteral("WithImage"), 0},
                                {QStringLiteral("WithFeature"), 1}},
                    false);
}

void Attendance_PersonnelManagementWidget::requestFaceById(int faceId)
{
    sendFaceRequest(currentDevice, QStringLiteral("AI_getAddedFacesById"), kGetFaceMsgId,
                    QJsonObject{{QStringLiteral("FacesId"), QJsonArray{faceId}},
                                {QStringLiteral("SimpleInfo"), 0},
                                {QStringLiteral("WithImage"), 1},
                                {QStringLiteral("WithFeature"), 1}},
                    true);
}

void Attendance_PersonnelManagementWidget::RecvDevFaceInfo()
{
    if (model != nullptr)
        model->clearPersons();
    DeviceIteminfo *device = comDevList->currentIndex() >= 0
        ? deviceById(comDevList->currentData().toULongLong())
        : nullptr;
    if (device == nullptr)
        return;
    if (!device->isOnline()) {
        notify(LanguageTable::text(984), NoticeKind::Failure);
        return;
    }
    listenTo(device);
    if (sendFaceIdsRequest(device))
        showWaitDialog(nullptr);
}

void Attendance_PersonnelManagementWidget::requestDeviceFaces(DeviceIteminfo *device)
{
    updataDevLogin();
    if (device == nullptr)
        return;
    // By id: an offline device's item carries its mark after the name.
    const int shown = comDevList->findData(QVariant::fromValue<qulonglong>(device->ID));
    if (shown >= 0)
        comDevList->setCurrentIndex(shown);
    // Another device's faces must not stay under this device: its rows would
    // send their face ids to the wrong recorder.
    const bool holdsOther = !modelHoldsFacesOf(device);
    listenTo(device);
    if (personModelLoaded && !holdsOther)
        return;
    personModelLoaded = true;
    if (sendFaceIdsRequest(device))
        showWaitDialog(nullptr);
}

// ---------------------------------------------------------------- replies

void Attendance_PersonnelManagementWidget::Personnel_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    // The answers the wait is for: one that comes after the wait failed
    // changes nothing.
    if ((msgId == kGetIdsMsgId || msgId == kGetFacesMsgId || msgId == kRemoveMsgId) && !m_replyWait.finish()) {
        qCDebug(lcFaceId) << "personnel reply after its wait:" << msgId;
        return;
    }
    if (msgId == kGetIdsMsgId)
        ParsePersonnelObj_GetAddedFacesId(data);
    else if (msgId == kGetFacesMsgId)
        ParsePersonnelObj_GetAddedFacesById(data);
    else if (msgId == kGetFaceMsgId)
        ParsePersonnelObj_GetAddedFaceById(data);
    else if (msgId == kRemoveMsgId)
        ParsePersonnelObj_RemoveFace(data);
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_GetAddedFacesId(QJsonObject subObj)
{
    faceIds = subObj.value(QLatin1String("FaceIds")).toArray();
    if (faceIds.isEmpty()) {
        notify(LanguageTable::text(1312), NoticeKind::Failure);
        stopWaitForDialg();
        return;
    }
    requestFacesById(faceIds);
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_GetAddedFacesById(QJsonObject subObj)
{
    const QJsonArray faces = subObj.value(QLatin1String("FaceInfo")).toArray();
    if (faces.isEmpty() || model == nullptr || currentDevice == nullptr) {
        stopWaitForDialg();
        return;
    }
    QList<QJsonObject> list;
    list.reserve(faces.size());
    for (const QJsonValue &face : faces)
        list.append(face.toObject());
    qCDebug(lcFaceId) << "personnel faces received:" << list.size();
    model->setDeviceFaces(list, qint64(currentDevice->ID));
}

void Attendance_PersonnelManagementWidget::ModifyInfo(int row)
{
    if (currentDevice == nullptr)
        return;
    KTPersonData *person = personOfRow(row);
    if (person == nullptr)
        return;
    requestFaceById(person->faceId);
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_GetAddedFaceById(QJsonObject subObj)
{
    const QJsonArray faces = subObj.value(QLatin1String("FaceInfo")).toArray();
    if (faces.isEmpty()) {
        stopWaitForDialg();
        return;
    }
    const QJsonObject face = faces.first().toObject();
    const int faceId = face.value(QLatin1String("Id")).toInt();
    DeviceIteminfo *device = currentDevice;
    if (model == nullptr || device == nullptr || model->personByFaceId(faceId) == nullptr)
        return;

    auto *dialog = new KTFaceConfigAddFaceDialog(this, device);
    dialog->setAttendanceMode();
    dialog->loadFaceRecord(face);
    dialog->mode = 1;
    QPointer<Attendance_PersonnelManagementWidget> alive(this);
    int result = -1;
    QJsonObject changed;
    runDialogContent(m_runDialog, dialog, LanguageTable::text(1010), [&result, &changed, dialog](int r) {
        result = r;
        changed = dialog->faceInfo();
    });
    if (alive.isNull())
        return;
    if (result == 0) {
        notify(QStringLiteral("modify failed !"), NoticeKind::Failure);
        return;
    }
    if (result != 1 || changed.isEmpty())
        return;
    // A reload may have run while the dialog was open: the person is looked
    // up again, and only while it still belongs to the device edited.
    KTPersonData *person = model->personByFaceId(faceId);
    if (person == nullptr || currentDevice != device || person->deviceId != int(device->ID))
        return;
    person->age = changed.value(QLatin1String("Age")).toInt();
    person->sex = changed.value(QLatin1String("Sex")).toInt();
    person->phone = changed.value(QLatin1String("Phone")).toString();
    person->idCode = changed.value(QLatin1String("IdCode")).toString();
    person->feature = changed.value(QLatin1String("Image1")).toString();
    person->name = changed.value(QLatin1String("Name")).toString();
    person->groupId = changed.value(QLatin1String("GrpId")).toInt();
    KTPersonnelManagementTable().modifyPersonnel(person);
    model->resetModel();
}

void Attendance_PersonnelManagementWidget::deleteInfo(int row)
{
    if (currentDevice == nullptr || model == nullptr)
        return;
    KTPersonData *person = personOfRow(row);
    if (person == nullptr)
        return;
    if (sendFaceRequest(currentDevice, QStringLiteral("AI_deleteFaces"), kRemoveMsgId,
                        QJsonObject{{QStringLiteral("FaceInfo"), QJsonArray{model->faceJson(person->faceId)}},
                                    {QStringLiteral("Count"), 1}},
                        true))
        showWaitDialog(this);
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_RemoveFace(QJsonObject subObj)
{
    for (const QJsonValue &result : subObj.value(QLatin1String("Result")).toArray()) {
        if (result.toInt() != 0) {
            notify(LanguageTable::text(1549), NoticeKind::Failure);
            stopWaitForDialg();
            return;
        }
    }
    stopWaitForDialg();
    RecvDevFaceInfo();
}

void Attendance_PersonnelManagementWidget::FillCheckSetting(int row)
{
    KTPersonData *person = personOfRow(row);
    if (person == nullptr)
        return;
    const int faceId = person->faceId;
    const int personId = person->id;
    auto *fillCheck = new ktAIAttendanceFillCheck(nullptr);
    fillCheck->setPerson(personId);
    QPointer<Attendance_PersonnelManagementWidget> alive(this);
    runDialogContent(m_runDialog, fillCheck, LanguageTable::text(1786));
    if (alive.isNull() || model == nullptr || personId == 0)
        return;
    // The calculation takes a person's corrections from the person list:
    // without this it would count those read at the last load, not the ones
    // just entered. A reload during the dialog may have replaced the person.
    KTPersonData *shown = model->personByFaceId(faceId);
    if (shown == nullptr || shown->id != personId)
        return;
    QList<FillCheckRecord *> stored;
    ktPersonelFillCheckTable().getFillCheckInfos(&stored, personId);
    qDeleteAll(shown->fillChecks);
    shown->fillChecks = stored;
}

KTPersonData *Attendance_PersonnelManagementWidget::personOfRow(int row) const
{
    if (model == nullptr || row < 0 || row >= model->rowCount())
        return nullptr;
    KTPersonData *person = model->personAt(row);
    // Persons of another device (loaded by the reports meanwhile) are not
    // this device's faces: acting on them would change another person.
    if (person == nullptr || currentDevice == nullptr || person->deviceId != int(currentDevice->ID))
        return nullptr;
    return person;
}

// ---------------------------------------------------------------- wait

void Attendance_PersonnelManagementWidget::showWaitDialog(QWidget *parent)
{
    if (m_wait.isWaiting())
        return;
    // Armed before the dialog runs its loop: an offline device fails at once.
    m_replyWait.start(currentDevice, m_wait.timeoutMs());
    m_wait.start(parent);
}

void Attendance_PersonnelManagementWidget::stopWaitForDialg()
{
    m_replyWait.cancel();
    m_wait.stop();
}

void Attendance_PersonnelManagementWidget::replyWaitFailed(DeviceFailure failure)
{
    m_wait.stop();
    notify(deviceFailureText(failure, LanguageTable::text(2043)), NoticeKind::Failure);
}

// ---------------------------------------------------------------- export

QString Attendance_PersonnelManagementWidget::exportPath(const QString &chosen)
{
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot >= 0 ? chosen.left(dot) : chosen) + QStringLiteral(".xlsx");
}

QString Attendance_PersonnelManagementWidget::chooseSavePath()
{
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

void Attendance_PersonnelManagementWidget::exportFaceInfo()
{
    const QList<KTPersonData *> rows = model != nullptr ? model->checkedPersons() : QList<KTPersonData *>();
    if (rows.isEmpty()) {
        notify(LanguageTable::text(1765), NoticeKind::Failure);
        return;
    }
    const QString chosen = chooseSavePath();
    if (chosen.isEmpty())
        return;
    const QString path = exportPath(chosen);
    XlsxWorkbook book;
    const int headers[] = {157, 761, 1752, 1035, 1036, 1041, 1040};
    for (int column = 0; column < 7; ++column)
        book.write(1, column + 1, LanguageTable::text(headers[column]));
    int line = 2;
    for (const KTPersonData *person : rows) {
        book.write(line, 1, QString::number(line - 1));
        book.write(line, 2, person->name);
        book.write(line, 3, model->groupNameOf(person));
        book.write(line, 4, LanguageTable::text(person->sex != 0 ? 1018 : 1017));
        book.write(line, 5, QString::number(person->age));
        book.write(line, 6, person->idCode);
        book.write(line, 7, person->phone);
        ++line;
    }
    if (!book.saveAs(path)) {
        notify(LanguageTable::text(481), NoticeKind::Failure);
        return;
    }
    qCDebug(lcFaceId) << "personnel exported:" << rows.size() << "rows";
    if (m_noticeSink)
        m_noticeSink(path);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(path, NoticeContent::ExportFile, NoticeKind::Success);
}

void Attendance_PersonnelManagementWidget::notify(const QString &text, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

// ---------------------------------------------------------------- layout

int Attendance_PersonnelManagementWidget::columnShare(int tableWidth, int sections)
{
    return sections > 2 ? (tableWidth - 150) / (sections - 2) : 0;
}

void Attendance_PersonnelManagementWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int sections = m_headerView != nullptr ? m_headerView->count() : 0;
    const int share = columnShare(PersonTable->width(), sections);
    for (int column = 0; column < sections; ++column) {
        const int width = column == 0 ? 20 : (column == 1 ? 30 : (column == 2 ? 100 : share));
        PersonTable->setColumnWidth(column, width);
    }
}
