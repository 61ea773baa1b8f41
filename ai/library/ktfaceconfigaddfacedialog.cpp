#include "ai/library/ktfaceconfigaddfacedialog.h"

#include "ai/faceidlogging.h"
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/library/ktapplytodevicedelegate.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/headerfit.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QLatin1String faceMsgId("FaceConfigAddFaceDialog_modifyFaces_Zelvo");
const QLatin1String groupMsgId("FaceConfigAddFaceDialog_addGroup_Zelvo");
const QLatin1String extraMsgId("FaceConfigAddFaceDialog_getExtraFaces_Zelvo");

int firstResult(const QJsonObject &data)
{
    const QJsonValue result = data.value(QLatin1String("Result"));
    if (result.isArray())
        return result.toArray().isEmpty() ? 0 : result.toArray().first().toInt();
    return result.toInt();
}

qint64 addFaceIdOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toLongLong();
    return qint64(value.toDouble());
}

QLabel *formLabel(const char *name, int textId, QWidget *parent)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit *formLine(const char *name, QWidget *parent)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    return line;
}

} // namespace

KTFaceConfigAddFaceDialog::KTFaceConfigAddFaceDialog(QWidget *parent, DeviceIteminfo *device)
    : Widget_DialogBase(parent)
    , m_device(device)
{
    setupUi();
    initDialog();

    connect(m_pAddPicEditPage, &ktPicSelwidget::AddPicFinish, this, &KTFaceConfigAddFaceDialog::OnAddPinFinish);
    connect(m_pAddPicEditPage, &ktPicSelwidget::DelPicFinish, this, &KTFaceConfigAddFaceDialog::OnDelPicFinish);
    connect(m_pBtnChangeHead, &QPushButton::clicked, this, &KTFaceConfigAddFaceDialog::OnBtnChangeHeadClick);
    connect(m_pBtnSaveEditPage, &QPushButton::clicked, this, &KTFaceConfigAddFaceDialog::OnBtnSaveClick);
    connect(this, &KTFaceConfigAddFaceDialog::headerViewStateChange, m_applyModel,
            &KTApplyToDeviceModel::headerViewStateToTable);
    connect(m_headerBox, &QCheckBox::clicked, this, &KTFaceConfigAddFaceDialog::headerCheckBoxRsp);
    connect(m_applyModel, &KTApplyToDeviceModel::checkStateToHeaderView, this,
            &KTFaceConfigAddFaceDialog::tableItemChangedRsp);
    if (m_device && m_device->m_FaceOperate)
        connect(m_device->m_FaceOperate, &FaceOperateObj::FaceConfigAddFaceDialog, this,
                &KTFaceConfigAddFaceDialog::FaceConfigAddFaceDialogSlot, Qt::UniqueConnection);

    m_applyModel->setCurrentDeviceName(m_device ? m_device->Name : QString());
    m_applyModel->refreshDevices();
}

KTFaceConfigAddFaceDialog::~KTFaceConfigAddFaceDialog()
{
    stopWaitForDialg();
    m_applyModel->clearCheckedRows();
}

void KTFaceConfigAddFaceDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTFaceConfigAddFaceDialog"));
    resize(762, 755);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    int top = 0;
    int right = 0;
    int bottom = 0;
    horizontalLayout_2->getContentsMargins(nullptr, &top, &right, &bottom);
    horizontalLayout_2->setContentsMargins(0, top, right, bottom);
    m_pLabAddGroup = new QLabel(LanguageTable::text(1031) + QLatin1Char(' ') + LanguageTable::text(1034), this);
    m_pLabAddGroup->setObjectName(QStringLiteral("m_pLabAddGroup"));
    m_pComboxGroup = new KTXPComboBox(this);
    m_pComboxGroup->setObjectName(QStringLiteral("m_pComboxGroup"));
    m_pComboxGroup->setMinimumSize(0, 0);
    horizontalLayout_2->addWidget(m_pLabAddGroup);
    horizontalLayout_2->addWidget(m_pComboxGroup);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);

    m_EditPageWidget = new QWidget(this);
    m_EditPageWidget->setObjectName(QStringLiteral("m_EditPageWidget"));
    m_EditPageWidget->setMaximumSize(900, 750);
    auto *verticalLayout_7 = new QVBoxLayout(m_EditPageWidget);
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    QWidget *page = m_EditPageWidget;
    m_pLineNameEditPage = formLine("m_pLineNameEditPage", page);
    m_pComboSexEditPage = new KTXPComboBox(page);
    m_pComboSexEditPage->setObjectName(QStringLiteral("m_pComboSexEditPage"));
    m_pLineAgeEditPage = formLine("m_pLineAgeEditPage", page);
    m_pLineCountryEditPage = formLine("m_pLineCountryEditPage", page);
    m_pLineNationalityEditPage = formLine("m_pLineNationalityEditPage", page);
    m_pLineNativePlaceEditPage = formLine("m_pLineNativePlaceEditPage", page);
    m_pLineIdCodeEditPage = formLine("m_pLineIdCodeEditPage", page);
    m_pLineOccupationEditPage = formLine("m_pLineOccupationEditPage", page);
    m_pLinePhoneNumEditPage = formLine("m_pLinePhoneNumEditPage", page);
    m_pLineEmailEditPage = formLine("m_pLineEmailEditPage", page);
    m_pLineResidenceEditPage = formLine("m_pLineResidenceEditPage", page);
    m_pLineRemarkEditPage = formLine("m_pLineRemarkEditPage", page);
    grid->addWidget(formLabel("m_pLabNameEditPage", 761, page), 0, 0);
    grid->addWidget(m_pLineNameEditPage, 0, 1);
    grid->addWidget(formLabel("m_pLabSexEditPage", 1035, page), 0, 2);
    grid->addWidget(m_pComboSexEditPage, 0, 4);
    grid->addWidget(formLabel("m_pLabAgeEditPage", 1036, page), 1, 0);
    grid->addWidget(m_pLineAgeEditPage, 1, 1);
    grid->addWidget(formLabel("m_pLabCountryEditPage", 1037, page), 1, 2);
    grid->addWidget(m_pLineCountryEditPage, 1, 4);
    grid->addWidget(formLabel("m_pLabNationalityEditPage", 1038, page), 2, 0);
    grid->addWidget(m_pLineNationalityEditPage, 2, 1);
    grid->addWidget(formLabel("m_pLabNativePlaceEditPage", 1039, page), 2, 2, 1, 2);
    grid->addWidget(m_pLineNativePlaceEditPage, 2, 4);
    grid->addWidget(formLabel("m_pLabIdCodeEditPage", 1041, page), 3, 0);
    grid->addWidget(m_pLineIdCodeEditPage, 3, 1, 1, 4);
    grid->addWidget(formLabel("m_pLabOccupationEditPage", 1042, page), 4, 0);
    grid->addWidget(m_pLineOccupationEditPage, 4, 1, 1, 4);
    grid->addWidget(formLabel("m_pLabPhoneNumEditPage", 1040, page), 5, 0);
    grid->addWidget(m_pLinePhoneNumEditPage, 5, 1);
    grid->addWidget(formLabel("m_pLabEmailEditPage", 907, page), 5, 2);
    grid->addWidget(m_pLineEmailEditPage, 5, 3, 1, 2);
    grid->addWidget(formLabel("m_pLabResidenceEditPage", 1346, page), 6, 0);
    grid->addWidget(m_pLineResidenceEditPage, 6, 1, 1, 5);
    grid->addWidget(formLabel("m_pLabRemarkEditPage", 1044, page), 7, 0);
    grid->addWidget(m_pLineRemarkEditPage, 7, 1, 1, 5);

    auto *headPic = new QWidget(page);
    headPic->setObjectName(QStringLiteral("m_EditHeadPic"));
    auto *verticalLayout_3 = new QVBoxLayout(headPic);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    m_PicWidEditPage = new KTFacePicWidget(headPic);
    m_PicWidEditPage->setObjectName(QStringLiteral("m_PicWidEditPage"));
    m_PicWidEditPage->setFixedSize(150, 154);
    m_pBtnChangeHead = new QPushButton(LanguageTable::text(767), headPic);
    m_pBtnChangeHead->setObjectName(QStringLiteral("m_pBtnChangeHead"));
    m_pBtnChangeHead->setMinimumSize(100, 25);
    verticalLayout_3->addWidget(m_PicWidEditPage);
    verticalLayout_3->addWidget(m_pBtnChangeHead);
    grid->addWidget(headPic, 0, 5, 6, 1);
    verticalLayout_7->addLayout(grid);

    auto *verticalLayout_4 = new QVBoxLayout;
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    auto *horizontalLayout_10 = new QHBoxLayout;
    horizontalLayout_10->setObjectName(QStringLiteral("horizontalLayout_10"));
    m_pLabAdditionalEditPage = formLabel("m_pLabAdditionalEditPage", 1046, page);
    horizontalLayout_10->addWidget(m_pLabAdditionalEditPage);
    horizontalLayout_10->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_4->addLayout(horizontalLayout_10);
    m_pAddPicEditPage = new ktPicSelwidget(page);
    m_pAddPicEditPage->setObjectName(QStringLiteral("m_pAddPicEditPage"));
    m_pAddPicEditPage->setMinimumHeight(200);
    m_pAddPicEditPage->setMaximumHeight(215);
    verticalLayout_4->addWidget(m_pAddPicEditPage);
    verticalLayout_7->addLayout(verticalLayout_4);
    verticalLayout->addWidget(m_EditPageWidget);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pLabApply = new QLabel(QStringLiteral("Sync to Device"), this);
    m_pLabApply->setObjectName(QStringLiteral("m_pLabApply"));
    horizontalLayout->addWidget(m_pLabApply);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    m_pTableDev = new QTableView(this);
    m_pTableDev->setObjectName(QStringLiteral("m_pTableDev"));
    verticalLayout->addWidget(m_pTableDev);

    auto *horizontalLayout_11 = new QHBoxLayout;
    horizontalLayout_11->setObjectName(QStringLiteral("horizontalLayout_11"));
    horizontalLayout_11->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnSaveEditPage = new QPushButton(LanguageTable::text(224), this);
    m_pBtnSaveEditPage->setObjectName(QStringLiteral("m_pBtnSaveEditPage"));
    m_pBtnSaveEditPage->setMinimumSize(100, 25);
    horizontalLayout_11->addWidget(m_pBtnSaveEditPage);
    verticalLayout->addLayout(horizontalLayout_11);
}

void KTFaceConfigAddFaceDialog::initDialog()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    const QRegExp age(QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$"));
    m_pLineAgeEditPage->setValidator(new QRegExpValidator(age, m_pLineAgeEditPage));
    m_pLinePhoneNumEditPage->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), m_pLinePhoneNumEditPage));
    m_pLineIdCodeEditPage->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), m_pLineIdCodeEditPage));
    m_pComboSexEditPage->addItem(LanguageTable::text(1017));
    m_pComboSexEditPage->addItem(LanguageTable::text(1018));

    m_pTableDev->setFocusPolicy(Qt::NoFocus);
    m_pTableDev->horizontalHeader()->setFixedHeight(30);
    m_pTableDev->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableDev->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableDev->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableDev->verticalHeader()->setVisible(false);
    m_applyModel = &Model_ServiceLocator::getApplyToDeviceModel();
    m_pTableDev->setModel(m_applyModel);
    m_applyDelegate = new KTApplyToDeviceDelegate(m_pTableDev);
    m_pTableDev->setItemDelegate(m_applyDelegate);
    shareColumnsInWidth(m_pTableDev, {100, 100, 300, 300});
    m_pTableDev->horizontalHeader()->setStretchLastSection(true);

    m_headerBox = new QCheckBox(m_pTableDev->horizontalHeader()->childAt(0, 0) != nullptr
                                    ? m_pTableDev->horizontalHeader()->childAt(0, 0)
                                    : m_pTableDev->horizontalHeader());
    m_headerBox->setObjectName(QStringLiteral("m_headerBox"));
    m_headerBox->setTristate(true);
    m_headerBox->move(6, 6);
    m_headerBox->setMinimumSize(20, 20);
    m_headerBox->setCheckState(Qt::Unchecked);

    if (m_device) {
        int number = 0;
        for (auto it = m_device->faceGroups.cbegin(); it != m_device->faceGroups.cend(); ++it) {
            const QString name = it.value().value(QLatin1String("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            m_pComboxGroup->addItem(name, number++);
        }
        if (m_device->faceGroups.isEmpty())
            notify(1314, NoticeKind::Failure);
    }
    m_pAddPicEditPage->setPagingDisabled(true);
}

void KTFaceConfigAddFaceDialog::notify(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

void KTFaceConfigAddFaceDialog::setAttendanceMode()
{
    m_attendance = true;
    m_pTableDev->hide();
    m_pLabApply->hide();
}

void KTFaceConfigAddFaceDialog::loadFaceRecord(const QJsonObject &face)
{
    m_loadedFace = face;
    const qint64 groupId = addFaceIdOf(face.value(QLatin1String("GrpId")));
    const QString groupName = m_device && m_device->faceGroups.contains(groupId)
                                  ? m_device->faceGroups.value(groupId).value(QLatin1String("Name")).toString()
                                  : QString();
    m_pComboxGroup->setCurrentText(groupName);
    m_pLineNameEditPage->setText(face.value(QLatin1String("Name")).toString());
    m_pLineAgeEditPage->setText(QString::number(face.value(QLatin1String("Age")).toInt()));
    m_pComboSexEditPage->setCurrentIndex(face.value(QLatin1String("Sex")).toInt());
    m_pLineCountryEditPage->setText(face.value(QLatin1String("Country")).toString());
    m_pLineNationalityEditPage->setText(face.value(QLatin1String("Nation")).toString());
    m_pLineNativePlaceEditPage->setText(face.value(QLatin1String("NativePlace")).toString());
    m_pLineIdCodeEditPage->setText(face.value(QLatin1String("IdCode")).toString());
    m_pLineOccupationEditPage->setText(face.value(QLatin1String("Job")).toString());
    m_pLinePhoneNumEditPage->setText(face.value(QLatin1String("Phone")).toString());
    m_pLineEmailEditPage->setText(face.value(QLatin1String("Email")).toString());
    m_pLineRemarkEditPage->setText(face.value(QLatin1String("Remark")).toString());
    m_pLineResidenceEditPage->setText(face.value(QLatin1String("Domicile")).toString());
    m_PicWidEditPage->setImageData(QByteArray::fromBase64(face.value(QLatin1String("Image1")).toString().toLatin1()));

    const QJsonObject data{{QStringLiteral("FaceId"), face.value(QLatin1String("Id"))},
                           {QStringLiteral("WithImage"), 1},
                           {QStringLiteral("WithFeature"), 0}};
    send(m_device, QStringLiteral("AI_getExtraFaces"), extraMsgId, data);
}

void KTFaceConfigAddFaceDialog::send(DeviceIteminfo *device, const QString &msgType, const QString &msgId,
                                     const QJsonObject &data)
{
    FaceOperateObj::sendToDevice(device, FaceOperateObj::makeEnvelope(msgType, msgId, data), RequestIndex);
}

int KTFaceConfigAddFaceDialog::runNested(QWidget *content, const QString &title,
                                         const std::function<void(int)> &whileAlive)
{
    return runDialogContent(m_runDialog, content, title, whileAlive);
}

void KTFaceConfigAddFaceDialog::OnBtnChangeHeadClick()
{
    int choice = AddOptionDialog::NoChoice;
    auto *option = new AddOptionDialog;
    if (runNested(option, LanguageTable::text(628), [&](int) { choice = option->choice; }) != ResultAccepted)
        return;
    QJsonObject picture;
    if (choice == AddOptionDialog::LocalImage)
        picture = getLocalImage();
    else if (choice != AddOptionDialog::CapturedImage || !getCaptureImage(picture))
        return;
    if (picture.isEmpty())
        return;
    const QJsonValue image = picture.value(QLatin1String("Image1"));
    m_newPicture.insert(QStringLiteral("Image1"), image);
    m_loadedFace.insert(QStringLiteral("Image1"), image);
    m_PicWidEditPage->setImageData(QByteArray::fromBase64(image.toString().toLatin1()));
}

QJsonObject KTFaceConfigAddFaceDialog::getLocalImage()
{
    const QStringList files = choosePictureFiles(m_fileChooser);
    if (files.size() != 1) {
        notify(1280, NoticeKind::Failure);
        return QJsonObject();
    }
    QFile file(files.first());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return QJsonObject{{QStringLiteral("Image1"), QString::fromLatin1(bytes.toBase64())}};
}

bool KTFaceConfigAddFaceDialog::getCaptureImage(QJsonObject &picture)
{
    if (!m_device)
        return false;
    QList<QJsonObject> picked;
    g_faceSnapEngine = 1;
    auto *picker = new KTRepeatSelSnapedFacePicDialog(m_device, nullptr);
    picker->m_selectMode = 1;
    picker->setSelectAllVisible(false);
    const int result = runNested(picker, LanguageTable::text(631), [&](int r) {
        if (r == ResultAccepted)
            picker->getSelectedFaces(picked);
    });
    // The picking ends however the picker was left.
    g_faceSnapEngine = 0;
    if (result != ResultAccepted)
        return true;
    if (picked.size() != 1) {
        notify(1280, NoticeKind::Failure);
        return false;
    }
    const QJsonObject &snapshot = picked.first();
    const QJsonValue flag = snapshot.value(QLatin1String("bFaceImage"));
    const QString key = flag.isBool() && !flag.toBool() ? QStringLiteral("Image1") : QStringLiteral("FaceImage");
    picture = QJsonObject{{QStringLiteral("Image1"), snapshot.value(key)}};
    return true;
}

QList<DeviceIteminfo *> KTFaceConfigAddFaceDialog::selectedDevices() const
{
    const QStringList names = m_applyModel->checkedOnlineNames();
    QList<DeviceIteminfo *> configured;
    if (m_deviceSource)
        configured = m_deviceSource();
    else if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        configured = devices->devices();
    std::stable_sort(configured.begin(), configured.end(),
                     [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    QList<DeviceIteminfo *> chosen;
    QSet<QString> taken;
    for (DeviceIteminfo *device : qAsConst(configured)) {
        if (device == nullptr || !device->isOnline() || !names.contains(device->Name) || taken.contains(device->Name))
            continue;
        taken.insert(device->Name);
        chosen.append(device);
    }
    return chosen;
}

qint64 KTFaceConfigAddFaceDialog::findGroupIdByName(const DeviceIteminfo *device, const QString &name)
{
    if (device == nullptr)
        return -1;
    for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
        if (it.value().value(QLatin1String("Name")).toString() == name)
            return it.key();
    }
    return -1;
}

void KTFaceConfigAddFaceDialog::listenTo(DeviceIteminfo *device)
{
    FaceOperateObj *hub = device->m_FaceOperate;
    connect(hub, &FaceOperateObj::Req_Failed, this, &KTFaceConfigAddFaceDialog::OnSearchFail, Qt::UniqueConnection);
    connect(hub, &FaceOperateObj::FaceConfigAddFaceDialog, this,
            &KTFaceConfigAddFaceDialog::FaceConfigAddFaceDialogSlot, Qt::UniqueConnection);
}

void KTFaceConfigAddFaceDialog::OnBtnSaveClick()
{
    const bool hasPicture = mode == 1 ? !m_loadedFace.value(QLatin1String("Image1")).isNull()
                                            && !m_loadedFace.value(QLatin1String("Image1")).isUndefined()
                                      : !m_newPicture.isEmpty();
    if (!hasPicture) {
        notify(1315, NoticeKind::Failure);
        return;
    }
    if (m_pLineNameEditPage->text().isEmpty() || m_pLineAgeEditPage->text().isEmpty()) {
        notify(1316, NoticeKind::Failure);
        return;
    }
    QList<DeviceIteminfo *> targets;
    // The attendance personnel edit one device's face: the device list is
    // hidden there, and the change goes to the dialog's own device.
    const QList<DeviceIteminfo *> chosen = m_attendance ? QList<DeviceIteminfo *>{m_device.data()} : selectedDevices();
    for (DeviceIteminfo *device : chosen) {
        if (device != nullptr && device->m_FaceOperate != nullptr)
            targets.append(device);
    }
    // Offline ticked rows say so even when nothing can be sent.
    for (ApplyDeviceRow *row : m_applyModel->checkedDeviceRows()) {
        if (row->online == 0)
            row->status = LanguageTable::text(1981);
    }
    m_applyModel->repaintRows();
    if (targets.isEmpty()) {
        notify(485, NoticeKind::Failure);
        return;
    }
    const QString groupName = m_pComboxGroup->currentText();
    for (DeviceIteminfo *device : qAsConst(targets)) {
        listenTo(device);
        const qint64 groupId = findGroupIdByName(device, groupName);
        if (groupId == -1)
            sendAddGroup(device);
        else
            sendFaceToDevice(device, groupId);
    }
    startWait();
}

void KTFaceConfigAddFaceDialog::sendFaceToDevice(DeviceIteminfo *device, qint64 groupId)
{
    if (device == nullptr)
        return;
    const QJsonObject base = mode == 1 ? m_loadedFace : m_newPicture;
    const bool modify = mode == 1 && device == m_device;
    QJsonObject face;
    if (modify)
        face.insert(QStringLiteral("Id"), m_loadedFace.value(QLatin1String("Id")));
    face.insert(QStringLiteral("Name"), m_pLineNameEditPage->text());
    face.insert(QStringLiteral("Age"), m_pLineAgeEditPage->text().toInt());
    face.insert(QStringLiteral("Sex"), m_pComboSexEditPage->currentIndex());
    face.insert(QStringLiteral("Country"), m_pLineCountryEditPage->text());
    face.insert(QStringLiteral("Nation"), m_pLineNationalityEditPage->text());
    face.insert(QStringLiteral("NativePlace"), m_pLineNativePlaceEditPage->text());
    face.insert(QStringLiteral("IdCode"), m_pLineIdCodeEditPage->text());
    face.insert(QStringLiteral("Job"), m_pLineOccupationEditPage->text());
    face.insert(QStringLiteral("Phone"), m_pLinePhoneNumEditPage->text());
    face.insert(QStringLiteral("Email"), m_pLineEmailEditPage->text());
    face.insert(QStringLiteral("Domicile"), m_pLineResidenceEditPage->text());
    face.insert(QStringLiteral("Remark"), m_pLineRemarkEditPage->text());
    face.insert(QStringLiteral("GrpId"), double(groupId));
    face.insert(QStringLiteral("Image1"), base.value(QLatin1String("Image1")));
    m_faceInfo = face;
    m_newPicture = face;
    send(device, modify ? QStringLiteral("AI_modifyFaces") : QStringLiteral("AI_addFaces"), faceMsgId,
         QJsonObject{{QStringLiteral("FaceInfo"), QJsonArray{face}}});

    for (ApplyDeviceRow *row : m_applyModel->checkedDeviceRows()) {
        if (row->online == 0) {
            row->status = LanguageTable::text(1981);
        } else if (row->name == device->Name) {
            row->status = mode == 1 ? QStringLiteral("Editing face") : QStringLiteral("Adding face");
            row->device = device;
        }
    }
    m_applyModel->repaintRows();
}

void KTFaceConfigAddFaceDialog::sendAddGroup(DeviceIteminfo *device)
{
    const QJsonObject group{{QStringLiteral("Name"), m_pComboxGroup->currentText()},
                            {QStringLiteral("DetectType"), 0},
                            {QStringLiteral("Id"), -1}};
    send(device, QStringLiteral("AI_addGroup"), groupMsgId, QJsonObject{{QStringLiteral("Group"), QJsonArray{group}}});
}

void KTFaceConfigAddFaceDialog::OnAddGroupFinish(QJsonObject subObj, DeviceIteminfo *curDev)
{
    if (curDev == nullptr)
        return;
    for (const QJsonValue &value : subObj.value(QLatin1String("Group")).toArray()) {
        const QJsonObject group = value.toObject();
        curDev->faceGroups.insert(addFaceIdOf(group.value(QLatin1String("Id"))), group);
    }
    if (firstResult(subObj) != 0) {
        notify(1283, NoticeKind::Failure);
        stopWaitForDialg();
        return;
    }
    sendFaceToDevice(curDev, findGroupIdByName(curDev, m_pComboxGroup->currentText()));
}

void KTFaceConfigAddFaceDialog::FaceConfigAddFaceDialogSlot(QJsonObject obj, DeviceIteminfo *dev)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    qCDebug(lcFaceId) << "add face dialog reply:" << msgId << "result" << firstResult(data) << "keys"
                      << data.size();
    if (msgId == extraMsgId)
        OngetExtraFinish(data);
    else if (msgId == groupMsgId)
        OnAddGroupFinish(data, dev);
    else if (msgId == faceMsgId)
        faceReply(data, dev);
}

void KTFaceConfigAddFaceDialog::OnFaceConfigFaceReq(QJsonObject rootObj, QObject *object)
{
    faceReply(rootObj, qobject_cast<DeviceIteminfo *>(object));
}

void KTFaceConfigAddFaceDialog::faceReply(const QJsonObject &data, DeviceIteminfo *dev)
{
    const int result = firstResult(data);
    if (m_attendance) {
        stopWaitForDialg();
        emit doneRequest(result == 0 ? ResultAccepted : ResultConfirmed, nullptr);
        return;
    }
    OnAddFaceFinish(result, dev);
}

void KTFaceConfigAddFaceDialog::OnAddFaceFinish(int ret, DeviceIteminfo *dev)
{
    for (ApplyDeviceRow *row : m_applyModel->checkedDeviceRows()) {
        if (row->device != dev)
            continue;
        if (row->status == QLatin1String("Adding face"))
            row->status = ret == 0 ? LanguageTable::text(1847) : QStringLiteral("Failed to add");
        else if (row->status == QLatin1String("Editing face"))
            row->status = ret == 0 ? LanguageTable::text(1847) : QStringLiteral("Failed to Edit");
    }
    m_applyModel->repaintRows();
    stopWaitForDialg();
}

void KTFaceConfigAddFaceDialog::OngetExtraFinish(QJsonObject obj)
{
    m_extraFaces.clear();
    const QJsonArray pictures = obj.value(QLatin1String("ExtFaceInfo")).toArray();
    const int count = obj.value(QLatin1String("Count")).toInt();
    for (int n = 0; n < count; ++n)
        m_extraFaces.append(n < pictures.size() ? pictures.at(n).toObject() : QJsonObject());
    m_pAddPicEditPage->editExtraFacePics(m_extraFaces, m_device, m_loadedFace);
}

void KTFaceConfigAddFaceDialog::OnAddPinFinish()
{
    m_extraFaces.append(m_pAddPicEditPage->addedPicObjs);
    m_pAddPicEditPage->editExtraFacePics(m_extraFaces, m_device, m_loadedFace);
    m_pAddPicEditPage->addedPicObjs.clear();
    loadFaceRecord(m_loadedFace);
}

void KTFaceConfigAddFaceDialog::OnDelPicFinish()
{
    m_extraFaces.removeOne(m_pAddPicEditPage->delPicObj);
    m_pAddPicEditPage->editExtraFacePics(m_extraFaces, m_device, m_loadedFace);
    m_pAddPicEditPage->stopWaitForDialg();
}

void KTFaceConfigAddFaceDialog::headerCheckBoxRsp()
{
    if (m_headerBox->checkState() == Qt::PartiallyChecked)
        m_headerBox->setCheckState(Qt::Checked);
    emit headerViewStateChange(int(m_headerBox->checkState()));
}

void KTFaceConfigAddFaceDialog::tableItemChangedRsp(int state)
{
    const QSignalBlocker blocker(m_headerBox);
    m_headerBox->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void KTFaceConfigAddFaceDialog::OnSearchFail()
{
    stopWaitForDialg();
}

void KTFaceConfigAddFaceDialog::startWait()
{
    m_wait.start();
}

void KTFaceConfigAddFaceDialog::stopWaitForDialg()
{
    m_wait.stop();
}
