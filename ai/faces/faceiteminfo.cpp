#include "ai/faces/faceiteminfo.h"

#include "ai/faceidlogging.h"
#include "ai/faces/addfacetogrpwidget.h"
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/facepagenames.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/seldevfacepicdialog.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/outsidepicture.h"
// The picker's header needs these complete for its inline accessors.
#include "model/ktchanneldata.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace faceinfo {

// Page tags of open dialogs are numbered so that no two dialogs share one.
int g_nextDialogNumber = 1;


const QLatin1String kGetExtraFaces("getExtraFaces");
const QLatin1String kGetAddedFacesById("getAddedFacesById");
const QLatin1String kAddExtraFaces("addExtraFaces");
const QLatin1String kDeleteExtraFaces("deleteExtraFaces");
const QLatin1String kModifyFaces("modifyFaces");
const QLatin1String kAddFaces("addFaces");

bool hasText(const QJsonObject &record, QLatin1String key)
{
    return !record.value(key).toString().isEmpty();
}

// The picture of a picker or file record: "FaceImage" when the record says
// its picture is there or has no "Image1", else "Image1".
QString pictureOf(const QJsonObject &record)
{
    if (record.value(QLatin1String("bFaceImage")).toBool() || !hasText(record, QLatin1String("Image1")))
        return record.value(QLatin1String("FaceImage")).toString();
    return record.value(QLatin1String("Image1")).toString();
}

QByteArray decodedPicture(const QString &base64)
{
    return QByteArray::fromBase64(base64.toLatin1());
}

qint64 integerOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toLongLong();
    return static_cast<qint64>(value.toDouble());
}

QString utcText(const QJsonValue &seconds)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds.toDouble()), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// "<page tag>_<action>_Zelvo" -> action.
QString actionOf(const QString &msgId)
{
    return msgId.section(QLatin1Char('_'), 1, 1);
}

} // namespace faceinfo

FaceItemInfo::FaceItemInfo(int mode, DeviceIteminfo *device, QJsonObject snapshot, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_snapInfo(std::move(snapshot))
    , m_device(device)
    , m_mode(mode)
    , m_pageTag(QStringLiteral("FaceItemInfo%1").arg(faceinfo::g_nextDialogNumber++))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FaceItemInfo"));
    resize(1047, 599);
    buildForm();
    setTexts();
    m_BtnRemove->hide();

    // Two or three digits from 00 to 255; the validator anchors the whole text.
    m_EdtAge->setValidator(new QRegularExpressionValidator(QRegularExpression(agePattern()), m_EdtAge));

    m_ComSex->addItem(LanguageTable::text(1017));
    m_ComSex->addItem(LanguageTable::text(1018));
    m_ComSex->setCurrentIndex(0);

    // The read-only strip of the show dialog: tiles without a check box.
    if (m_mode == ShowFaceMode)
        m_WidgetImage->setTileKind(5);

    connect(m_BtnOK, &QPushButton::clicked, this, &FaceItemInfo::OnBtnOKClicked);
    connect(m_BtnModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnModifyClicked);
    connect(m_BtnExitModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
    connect(m_BtnExitAdd, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
    connect(m_BtnAddTo, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddToClicked);
    connect(m_BtnRemove, &QPushButton::clicked, this, &FaceItemInfo::OnBtnRemoveClicked);
    connect(m_BtnAddImg, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddImgClicked);
    connect(m_BtnBroswer, &QPushButton::clicked, this, &FaceItemInfo::OnBtnBrowserClicked);

    m_replyGuardMs = FaceOperateObj::RequestTimeoutSeconds * 1000;
    m_replyGuard = new QTimer(this);
    m_replyGuard->setSingleShot(true);
    connect(m_replyGuard, &QTimer::timeout, this, &FaceItemInfo::onReplyGuard);
    m_clock.start();

    if (device != nullptr && device->m_FaceOperate != nullptr) {
        m_hub = device->m_FaceOperate;
        connect(m_hub, &FaceOperateObj::FaceItemInfo_Req, this, &FaceItemInfo::FaceItemInfoDialogSlot);
        connect(m_hub, &FaceOperateObj::Req_Failed, this, &FaceItemInfo::onRequestFailed);
    }
}

FaceItemInfo::~FaceItemInfo() = default;

// ---------------------------------------------------------------- code tables

QString FaceItemInfo::captureTypeText(int type)
{
    static const int ids[] = {1431, 1006, 1007, 1414, 1413, 1415, 1416};
    if (type < 0 || type > 6)
        return QString();
    return LanguageTable::text(ids[type]);
}

QString FaceItemInfo::genderText(int gender)
{
    if (gender == -1)
        return LanguageTable::text(1096);
    return LanguageTable::text(gender == 0 ? 1469 : 1470);
}

QString FaceItemInfo::wearText(int value)
{
    if (value == -1)
        return LanguageTable::text(1096);
    return LanguageTable::text(value == 0 ? 158 : 1478);
}

QString FaceItemInfo::expressionText(int expression)
{
    if (expression == -1)
        return LanguageTable::text(1096);
    if (expression == 0)
        return LanguageTable::text(1479);
    return LanguageTable::text(expression == 1 ? 1480 : 1481);
}

QString FaceItemInfo::policyText(int policy)
{
    if (policy < 0 || policy > 2)
        return QString();
    return LanguageTable::text(1021 + policy);
}

QString FaceItemInfo::ageText(int age)
{
    return age == -1 ? LanguageTable::text(1096) : QString::number(age);
}

QString FaceItemInfo::agePattern()
{
    return QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$");
}

// ---------------------------------------------------------------------- form

QWidget *FaceItemInfo::formWidget(const QString &name) const
{
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (widget->objectName() == name || widget->property("formName").toString() == name)
            return widget;
    }
    return nullptr;
}

QPushButton *FaceItemInfo::makeButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // Every button of the form shares the style sheet's "tablebtn" look.
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setProperty("formName", QLatin1String(name));
    return button;
}

QLabel *FaceItemInfo::makeLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit *FaceItemInfo::makeEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

void FaceItemInfo::buildForm()
{
    auto *mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("horizontalLayout"));

    // Left panel: the snapshot.
    m_LeftWidget = new QWidget(this);
    m_LeftWidget->setObjectName(QStringLiteral("m_LeftWidget"));
    auto *leftLayout = new QVBoxLayout(m_LeftWidget);
    m_pSnapInfoLab = makeLabel("m_pSnapInfoLab", m_LeftWidget);
    leftLayout->addWidget(m_pSnapInfoLab);

    auto *snapGrid = new QGridLayout;
    m_LabSnapPic = new KTFacePicWidget(m_LeftWidget);
    m_LabSnapPic->setObjectName(QStringLiteral("m_LabSnapPic"));
    m_LabSnapPic->setFixedSize(150, 130);
    snapGrid->addWidget(m_LabSnapPic, 0, 0, 5, 1);
    // Rows 0 to 4 sit right of the picture; from row 5 on, two caption and
    // value pairs share a row below it.
    // A caption at column and its value beside it, spanning valueSpan columns.
    auto addPair = [&](int row, int column, int valueSpan, QLabel *&caption, const char *captionName, QLabel *&value,
                       const char *valueName) {
        caption = makeLabel(captionName, m_LeftWidget);
        value = makeLabel(valueName, m_LeftWidget);
        snapGrid->addWidget(caption, row, column);
        snapGrid->addWidget(value, row, column + 1, 1, valueSpan);
    };
    addPair(0, 1, 2, m_pSnapDevLab, "m_pSnapDevLab", m_LabSnapDev, "m_LabSnapDev");
    addPair(1, 1, 2, m_pSnapChLab, "m_pSnapChLab", m_LabSnapCh, "m_LabSnapCh");
    addPair(2, 1, 2, m_pStartTimeLab, "m_pStartTimeLab", m_LabSnapStartTime, "m_LabSnapStartTime");
    addPair(3, 1, 2, m_pEndTimeLab, "m_pEndTimeLab", m_LabSnapEndTime, "m_LabSnapEndTime");
    addPair(4, 1, 2, m_pCapType, "m_pCapType", m_LabCapType, "m_LabCapType");
    addPair(5, 0, 1, m_LabGender, "m_LabGender", m_LabSnapGender, "m_LabSnapGender");
    addPair(5, 2, 1, m_AlarmPolicyLab, "m_AlarmPolicyLab", m_LabAlarmPolicy, "m_LabAlarmPolicy");
    addPair(6, 0, 1, m_LabAge, "m_LabAge", m_LabSnapAge, "m_LabSnapAge");
    addPair(6, 2, 1, m_SimilarityLab, "m_SimilarityLab", m_LabSimilarity, "m_LabSimilarity");
    addPair(7, 0, 1, m_LabGlasses, "m_LabGlasses", m_LabSnapGlasses, "m_LabSnapGlasses");
    addPair(8, 0, 1, m_LabMask, "m_LabMask", m_LabSnapMask, "m_LabSnapMask");
    addPair(9, 0, 1, m_LabExpression, "m_LabExpression", m_LabSnapExpression, "m_LabSnapExpression");
    leftLayout->addLayout(snapGrid);

    m_LabBackPic = new KTFacePicWidget(m_LeftWidget);
    m_LabBackPic->setObjectName(QStringLiteral("m_LabBackPic"));
    m_LabBackPic->setFixedSize(450, 230);
    leftLayout->addWidget(m_LabBackPic);
    auto *addButtons = new QHBoxLayout;
    addButtons->addStretch();
    m_BtnAddTo = makeButton("m_BtnAddTo", m_LeftWidget);
    m_BtnExitAdd = makeButton("m_BtnExitAdd", m_LeftWidget);
    addButtons->addWidget(m_BtnAddTo);
    addButtons->addWidget(m_BtnExitAdd);
    leftLayout->addLayout(addButtons);
    leftLayout->addStretch();
    mainLayout->addWidget(m_LeftWidget);

    // Right panel: the person.
    m_RightWidget = new QWidget(this);
    m_RightWidget->setObjectName(QStringLiteral("m_RightWidget"));
    m_RightWidget->setMinimumWidth(520);
    auto *rightLayout = new QVBoxLayout(m_RightWidget);
    m_LabTitleTip = makeLabel("m_LabTitleTip", m_RightWidget);
    rightLayout->addWidget(m_LabTitleTip);

    auto *personGrid = new QGridLayout;
    m_Labgrp = makeLabel("m_Labgrp", m_RightWidget);
    m_LabGroup = makeLabel("m_LabGroup", m_RightWidget);
    personGrid->addWidget(m_Labgrp, 0, 0);
    personGrid->addWidget(m_LabGroup, 0, 1);
    auto addEdit = [&](int row, int column, QLabel *&caption, const char *captionName, QLineEdit *&edit,
                       const char *editName, int span) {
        caption = makeLabel(captionName, m_RightWidget);
        edit = makeEdit(editName, m_RightWidget);
        personGrid->addWidget(caption, row, column);
        personGrid->addWidget(edit, row, column + 1, 1, span);
    };
    addEdit(1, 0, m_pNameLab, "m_pNameLab", m_EdtName, "m_EdtName", 1);
    m_pSexLab = makeLabel("m_pSexLab", m_RightWidget);
    m_ComSex = new KTXPComboBox(m_RightWidget);
    m_ComSex->setObjectName(QStringLiteral("m_ComSex"));
    personGrid->addWidget(m_pSexLab, 1, 2);
    personGrid->addWidget(m_ComSex, 1, 3);
    addEdit(2, 0, m_pAgeLab, "m_pAgeLab", m_EdtAge, "m_EdtAge", 1);
    addEdit(2, 2, m_pCountryLab, "m_pCountryLab", m_EdtCountry, "m_EdtCountry", 1);
    addEdit(3, 0, m_pNationLab, "m_pNationLab", m_EdtNation, "m_EdtNation", 1);
    addEdit(3, 2, m_pNativeLab, "m_pNativeLab", m_EdtNativePlace, "m_EdtNativePlace", 1);
    addEdit(4, 0, m_pPhoneLab, "m_pPhoneLab", m_EdtPhoneNum, "m_EdtPhoneNum", 1);
    addEdit(4, 2, m_pEmailLab, "m_pEmailLab", m_EdtEmail, "m_EdtEmail", 1);
    addEdit(5, 0, m_pIDCodeLab, "m_pIDCodeLab", m_EdtIdCode, "m_EdtIdCode", 3);
    addEdit(6, 0, m_pOccuLab, "m_pOccuLab", m_EdtOccupation, "m_EdtOccupation", 3);
    addEdit(7, 0, m_pDomiLab, "m_pDomiLab", m_EdtDomicile, "m_EdtDomicile", 3);
    addEdit(8, 0, m_pRemarkLab, "m_pRemarkLab", m_EdtRemark, "m_EdtRemark", 3);
    rightLayout->addLayout(personGrid);

    auto *pictureRow = new QHBoxLayout;
    m_LabMatchedPic = new KTFacePicWidget(m_RightWidget);
    m_LabMatchedPic->setObjectName(QStringLiteral("m_LabMatchedPic"));
    m_LabMatchedPic->setMinimumSize(130, 120);
    pictureRow->addWidget(m_LabMatchedPic);
    m_BtnBroswer = makeButton("m_BtnBroswer", m_RightWidget);
    pictureRow->addWidget(m_BtnBroswer, 0, Qt::AlignBottom);
    pictureRow->addStretch();
    rightLayout->addLayout(pictureRow);

    m_AddImgLab = makeLabel("m_AddImgLab", m_RightWidget);
    rightLayout->addWidget(m_AddImgLab);
    auto *stripRow = new QHBoxLayout;
    m_BtnAddImg = makeButton("m_BtnAddImg", m_RightWidget);
    m_BtnAddImg->setMinimumSize(120, 150);
    stripRow->addWidget(m_BtnAddImg);
    scrollArea = new QScrollArea(m_RightWidget);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumHeight(152);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setWidgetResizable(true);
    m_WidgetImage = new KTComparePicWidget;
    m_WidgetImage->setObjectName(QStringLiteral("m_WidgetImage"));
    m_WidgetImage->setMinimumHeight(150);
    scrollArea->setWidget(m_WidgetImage);
    stripRow->addWidget(scrollArea, 1);
    rightLayout->addLayout(stripRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_BtnRemove = makeButton("m_BtnRemove", m_RightWidget);
    m_BtnOK = makeButton("m_BtnOK", m_RightWidget);
    m_BtnModify = makeButton("m_BtnModify", m_RightWidget);
    m_BtnExitModify = makeButton("m_BtnExitModify", m_RightWidget);
    for (QPushButton *button : {m_BtnRemove, m_BtnOK, m_BtnModify, m_BtnExitModify})
        buttons->addWidget(button);
    rightLayout->addLayout(buttons);
    mainLayout->addWidget(m_RightWidget, 1);
}

void FaceItemInfo::setTexts()
{
    const QList<QPair<QLabel *, int>> captions{
        {m_pSnapInfoLab, 1026}, {m_pSnapDevLab, 1027}, {m_pSnapChLab, 1028},   {m_pStartTimeLab, 1029},
        {m_pEndTimeLab, 1417},  {m_pCapType, 1418},    {m_LabGender, 1463},    {m_AlarmPolicyLab, 1030},
        {m_LabAge, 1464},       {m_SimilarityLab, 796}, {m_LabGlasses, 1466},  {m_LabMask, 1465},
        {m_LabExpression, 1467}, {m_LabTitleTip, 1033}, {m_Labgrp, 1034},      {m_pNameLab, 761},
        {m_pSexLab, 1035},      {m_pAgeLab, 1036},     {m_pCountryLab, 1037},  {m_pNationLab, 1038},
        {m_pNativeLab, 1039},   {m_pPhoneLab, 1040},   {m_pEmailLab, 907},     {m_pIDCodeLab, 1041},
        {m_pOccuLab, 1042},     {m_pDomiLab, 1043},    {m_pRemarkLab, 1044},   {m_AddImgLab, 1046}};
    for (const auto &caption : captions)
        caption.first->setText(LanguageTable::text(caption.second));
    const QList<QPair<QPushButton *, int>> buttons{
        {m_BtnAddTo, 1031}, {m_BtnExitAdd, 1032}, {m_BtnBroswer, 1045}, {m_BtnAddImg, 767},
        {m_BtnRemove, 1047}, {m_BtnOK, 754},      {m_BtnModify, 140},   {m_BtnExitModify, 1032}};
    for (const auto &button : buttons)
        button.first->setText(LanguageTable::text(button.second));
}

// ------------------------------------------------------------------- set-ups

void FaceItemInfo::initShowInfo(bool matched)
{
    for (QWidget *editor : std::initializer_list<QWidget *>{
             m_EdtName, m_EdtAge, m_EdtNation, m_EdtPhoneNum, m_EdtIdCode, m_EdtOccupation, m_EdtDomicile,
             m_EdtRemark, m_ComSex, m_EdtCountry, m_EdtNativePlace, m_EdtEmail})
        editor->setEnabled(false);

    m_LabSnapDev->setText(m_snapInfo.value(QLatin1String("DeviceName")).toString());
    m_LabSnapCh->setText(faceChannelName(m_device.data(), m_snapInfo.value(QLatin1String("Chn")).toInt()));
    m_LabSnapStartTime->setText(faceinfo::utcText(m_snapInfo.value(QLatin1String("StartTime"))));
    m_LabSnapEndTime->setText(faceinfo::utcText(m_snapInfo.value(QLatin1String("EndTime"))));

    const int type = m_snapInfo.value(QLatin1String("Type")).toInt(0);
    m_pCapType->show();
    m_LabCapType->show();
    m_LabCapType->setText(captureTypeText(type));

    const bool object = m_mode == ShowObjectMode;
    m_LabSnapPic->setImageData(
        faceinfo::decodedPicture(m_snapInfo.value(QLatin1String(object ? "ObjectImage" : "Image2")).toString()));
    m_LabBackPic->setImageData(
        faceinfo::decodedPicture(m_snapInfo.value(QLatin1String(object ? "Background" : "Image4")).toString()));

    struct AttributeRow {
        const char *key;
        QLabel *caption;
        QLabel *value;
        QString (*text)(int);
    };
    const AttributeRow rows[] = {{"Gender", m_LabGender, m_LabSnapGender, &genderText},
                                 {"fAttrAge", m_LabAge, m_LabSnapAge, &ageText},
                                 {"MouthMask", m_LabMask, m_LabSnapMask, &wearText},
                                 {"GlassesType", m_LabGlasses, m_LabSnapGlasses, &wearText},
                                 {"Expression", m_LabExpression, m_LabSnapExpression, &expressionText}};
    for (const AttributeRow &row : rows) {
        const QJsonValue value = m_snapInfo.value(QLatin1String(row.key));
        // Objects carry no face attributes, whatever the record says.
        const bool shown = type == 0 && !value.isNull() && !value.isUndefined();
        row.caption->setVisible(shown);
        row.value->setVisible(shown);
        if (shown)
            row.value->setText(row.text(value.toInt()));
    }

    if (matched || type != 0) {
        m_BtnAddTo->hide();
        m_BtnExitAdd->hide();
    }
    if (matched) {
        m_BtnOK->hide();
        m_BtnAddImg->hide();
        m_BtnBroswer->hide();
        m_LabSimilarity->setText(
            QStringLiteral("%1%").arg(m_snapInfo.value(QLatin1String("Similarity")).toDouble(), 0, 'f', 2));
        QJsonObject group;
        if (m_device != nullptr)
            group = m_device->faceGroups.value(faceinfo::integerOf(m_snapInfo.value(QLatin1String("GrpId"))));
        m_LabGroup->setText(group.value(QLatin1String("Name")).toString());
        const QJsonValue policy = group.value(QLatin1String("Policy"));
        m_LabAlarmPolicy->setText(policy.isDouble() ? policyText(policy.toInt()) : QString());
        requestExtraFaces();
        requestPersonRecord();
    } else {
        m_RightWidget->hide();
        m_AlarmPolicyLab->hide();
        m_SimilarityLab->hide();
        m_LabAlarmPolicy->hide();
        m_LabSimilarity->hide();
    }
}

void FaceItemInfo::initModifyInfo()
{
    m_LeftWidget->hide();
    m_BtnModify->hide();
    m_BtnExitModify->setText(LanguageTable::text(755));
    m_LabGroup->hide();
    m_LabTitleTip->hide();
    m_Labgrp->hide();
    requestPersonRecord();
    requestExtraFaces();
}

void FaceItemInfo::initAddInfo(int groupId)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_LeftWidget, m_LabGroup, m_Labgrp, m_BtnAddImg,
                                                            m_AddImgLab, m_LabTitleTip, scrollArea, m_BtnModify})
        widget->hide();
    m_snapInfo.insert(QStringLiteral("GrpId"), groupId);
    m_LabMatchedPic->setImageData(faceinfo::decodedPicture(m_snapInfo.value(QLatin1String("Image2")).toString()));
}

// ------------------------------------------------------------------ requests

void FaceItemInfo::sendRequest(const QString &msgType, const QString &action, QJsonObject data, int index)
{
    // A session without a face hub has no way to the device and none back.
    if (m_device == nullptr || m_hub == nullptr)
        return;
    const QString msgId = FaceOperateObj::makeMsgId(m_pageTag, action);
    ++m_outstanding[msgId];
    if (m_device->m_IsHttps == 2) {
        // The guard always runs for the oldest request waited for.
        if (m_guarded.isEmpty())
            m_replyGuard->start(m_replyGuardMs);
        m_guarded.append(GuardedRequest{msgId, m_clock.elapsed()});
    }
    FaceOperateObj::sendToDevice(m_device, FaceOperateObj::makeEnvelope(msgType, msgId, std::move(data)), index);
}

void FaceItemInfo::requestExtraFaces()
{
    sendRequest(QStringLiteral("AI_getExtraFaces"), faceinfo::kGetExtraFaces,
                QJsonObject{{QStringLiteral("FaceId"), double(faceinfo::integerOf(m_snapInfo.value(QLatin1String("Id"))))},
                            {QStringLiteral("WithImage"), 1},
                            {QStringLiteral("WithFeature"), 0}},
                106);
}

void FaceItemInfo::requestPersonRecord()
{
    sendRequest(QStringLiteral("AI_getAddedFacesById"), faceinfo::kGetAddedFacesById,
                QJsonObject{{QStringLiteral("FacesId"), QJsonArray{m_snapInfo.value(QLatin1String("Id"))}},
                            {QStringLiteral("SimpleInfo"), 0},
                            {QStringLiteral("WithImage"), 1},
                            {QStringLiteral("WithFeature"), 1}},
                108);
}

bool FaceItemInfo::takeOutstanding(const QString &msgId)
{
    auto pending = m_outstanding.find(msgId);
    if (pending == m_outstanding.end())
        return false;
    if (--pending.value() <= 0)
        m_outstanding.erase(pending);
    for (int i = 0; i < m_guarded.size(); ++i) {
        if (m_guarded.at(i).msgId == msgId) {
            m_guarded.removeAt(i);
            break;
        }
    }
    if (m_guarded.isEmpty())
        m_replyGuard->stop();
    return true;
}

void FaceItemInfo::onReplyGuard()
{
    const qint64 now = m_clock.elapsed();
    bool expired = false;
    while (!m_guarded.isEmpty() && now - m_guarded.first().sentMs >= m_replyGuardMs) {
        const QString msgId = m_guarded.takeFirst().msgId;
        auto pending = m_outstanding.find(msgId);
        if (pending != m_outstanding.end() && --pending.value() <= 0)
            m_outstanding.erase(pending);
        expired = true;
    }
    if (!m_guarded.isEmpty())
        m_replyGuard->start(int(qMax<qint64>(1, m_replyGuardMs - (now - m_guarded.first().sentMs))));
    if (expired) {
        qCDebug(lcFaceId) << "face detail request unanswered, given up";
        // A late answer finds nothing outstanding and is ignored.
        if (!m_nestedRunning)
            notify(LanguageTable::text(1312), NoticeKind::Failure);
    }
}

int FaceItemInfo::outstandingRequests() const
{
    int count = 0;
    for (const int n : m_outstanding)
        count += n;
    return count;
}

void FaceItemInfo::notify(const QString &text, NoticeKind kind)
{
    m_notices.append(text);
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

void FaceItemInfo::onRequestFailed()
{
    // The hub does not say whose request failed. A dialog waiting on the
    // device tells the operator; the one under a running nested dialog leaves
    // it to that dialog. The dialog stays open for another try.
    if (m_nestedRunning || m_outstanding.isEmpty())
        return;
    // The face parameter session answers in order, so the failure is that of
    // the oldest request sent over it: it is not waited for any longer (its
    // guard would report it a second time). HTTP requests stay: their
    // answers come in any order and their client ends each one itself.
    if (!m_guarded.isEmpty()) {
        const QString msgId = m_guarded.takeFirst().msgId;
        auto pending = m_outstanding.find(msgId);
        if (pending != m_outstanding.end() && --pending.value() <= 0)
            m_outstanding.erase(pending);
        if (m_guarded.isEmpty())
            m_replyGuard->stop();
    }
    notify(LanguageTable::text(1312), NoticeKind::Failure);
}

// ----------------------------------------------------------------- pictures

int FaceItemInfo::runNested(QWidget *content, const QString &title, const std::function<void(int)> &whileAlive)
{
    m_nestedRunning = true;
    int result = -1;
    if (m_runDialog) {
        result = m_runDialog(content, title);
        if (whileAlive)
            whileAlive(result);
        delete content;
    } else {
        // The frame frees the content with itself.
        Dialog_Base dialog(content, title, nullptr, true, 0);
        dialog.activateWindow();
        dialog.raise();
        result = dialog.exec();
        if (whileAlive)
            whileAlive(result);
    }
    m_nestedRunning = false;
    return result;
}

void FaceItemInfo::choosePictures(QList<QJsonObject> &target, bool several)
{
    target.clear();
    int choice = AddOptionDialog::NoChoice;
    auto *option = new AddOptionDialog;
    const int result = runNested(option, LanguageTable::text(628), [&](int) { choice = option->choice; });
    if (result != ResultAccepted)
        return;
    if (choice == AddOptionDialog::LocalImage) {
        chooseLocalPictures(target, several);
        return;
    }
    if (choice != AddOptionDialog::CapturedImage)
        return;
    // The picker asks for snapshots of the picture engine while it is open.
    g_faceSnapEngine = 1;
    auto *picker = new SelDevFacePicDialog(m_device);
    runNested(picker, LanguageTable::text(631), [&](int r) {
        if (r == ResultAccepted)
            picker->selectedPictures(target);
    });
    g_faceSnapEngine = 0;
}

void FaceItemInfo::chooseLocalPictures(QList<QJsonObject> &target, bool several)
{
    const QStringList files = choosePictureFiles(m_fileChooser, several);
    if (files.isEmpty())
        return;
    if (files.size() > MaxLocalPictures) {
        notify(LanguageTable::text(1024), NoticeKind::Failure);
        return;
    }
    for (const QString &file : files) {
        const QImage image = OutsidePicture::decodeFile(file, OutsidePicture::DevicePicture);
        if (image.isNull()) {
            qCDebug(lcFaceId) << "face picture file does not load";
            continue;
        }
        // Encoded again in the file's own format, so the device gets a clean picture.
        const QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format.isEmpty() ? nullptr : format.constData()))
            continue;
        target.append(
            QJsonObject{{QStringLiteral("Id"), -1}, {QStringLiteral("Image1"), QString::fromLatin1(bytes.toBase64())}});
    }
}

// ------------------------------------------------------------------- buttons

void FaceItemInfo::OnBtnBrowserClicked()
{
    choosePictures(m_mainPics, false);
    for (const QJsonObject &picture : qAsConst(m_mainPics))
        m_LabMatchedPic->setImageData(faceinfo::decodedPicture(faceinfo::pictureOf(picture)));
}

void FaceItemInfo::OnBtnOKClicked()
{
    if (m_EdtName->text().isEmpty()) {
        notify(LanguageTable::text(287), NoticeKind::Failure);
        return;
    }
    if (m_mode != AddMode && m_mode != ModifyMode)
        return;
    QJsonObject face{{QStringLiteral("Name"), m_EdtName->text()},
                     {QStringLiteral("Age"), m_EdtAge->text().toInt()},
                     {QStringLiteral("Nation"), m_EdtNation->text()},
                     {QStringLiteral("Phone"), m_EdtPhoneNum->text()},
                     {QStringLiteral("Sex"), m_ComSex->currentIndex()},
                     {QStringLiteral("Country"), m_EdtCountry->text()},
                     {QStringLiteral("NativePlace"), m_EdtNativePlace->text()},
                     {QStringLiteral("IdCode"), m_EdtIdCode->text()},
                     {QStringLiteral("Job"), m_EdtOccupation->text()},
                     {QStringLiteral("Domicile"), m_EdtDomicile->text()},
                     {QStringLiteral("Remark"), m_EdtRemark->text()},
                     {QStringLiteral("Email"), m_EdtEmail->text()}};
    auto copyKeys = [&face](const QJsonObject &from, std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            const QJsonValue value = from.value(QLatin1String(key));
            if (!value.isUndefined())
                face.insert(QLatin1String(key), value);
        }
    };
    if (m_mode == AddMode) {
        copyKeys(m_snapInfo, {"GrpId", "Chn", "Id"});
        const QJsonObject source = m_mainPics.isEmpty() ? m_snapInfo : m_mainPics.first();
        face.insert(QStringLiteral("Image1"), m_mainPics.isEmpty()
                                                  ? m_snapInfo.value(QLatin1String("Image2")).toString()
                                                  : faceinfo::pictureOf(source));
        if (source.contains(QLatin1String("Feature")))
            copyKeys(source, {"Feature", "FtVersion"});
        sendRequest(QStringLiteral("AI_addFaces"), faceinfo::kAddFaces, QJsonObject{{QStringLiteral("FaceInfo"), QJsonArray{face}}},
                    108);
        return;
    }
    // Modify: nothing to modify before the person's record has been read.
    if (m_faceRecords.isEmpty())
        return;
    const QJsonObject &person = m_faceRecords.first();
    copyKeys(person, {"GrpId", "Chn", "Id"});
    const QJsonObject source = m_mainPics.isEmpty() ? person : m_mainPics.first();
    face.insert(QStringLiteral("Image1"), faceinfo::pictureOf(source));
    if (source.contains(QLatin1String("Feature")))
        copyKeys(source, {"Feature", "FtVersion"});
    sendRequest(QStringLiteral("AI_modifyFaces"), faceinfo::kModifyFaces,
                QJsonObject{{QStringLiteral("FaceInfo"), QJsonArray{face}}, {QStringLiteral("count"), 1}}, 108);
}

void FaceItemInfo::OnBtnModifyClicked()
{
    auto *modify = new FaceItemInfo(ModifyMode, m_device, m_snapInfo);
    modify->setDialogRunner(m_runDialog);
    modify->setFileChooser(m_fileChooser);
    modify->initModifyInfo();
    if (runNested(modify, LanguageTable::text(1972)) == ResultAccepted)
        notify(LanguageTable::text(1013), NoticeKind::Success);
    // The person or the extra pictures may have changed: read them again.
    requestExtraFaces();
    requestPersonRecord();
}

void FaceItemInfo::OnBtnExitClicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}

void FaceItemInfo::OnBtnAddToClicked()
{
    QMap<qint64, QJsonObject> groups;
    if (m_device != nullptr)
        groups = m_device->faceGroups;
    int groupId = -1;
    auto *chooser = new AddFaceToGrpWidget(groups);
    const int chosen = runNested(chooser, LanguageTable::text(767), [&](int) { groupId = chooser->get(); });
    if (chosen != ResultAccepted || groupId < 0)
        return;
    auto *add = new FaceItemInfo(AddMode, m_device, m_snapInfo);
    add->setDialogRunner(m_runDialog);
    add->setFileChooser(m_fileChooser);
    add->initAddInfo(groupId);
    if (runNested(add, QString()) == ResultAccepted)
        notify(LanguageTable::text(1014), NoticeKind::Success);
}

void FaceItemInfo::OnBtnRemoveClicked()
{
    m_removePics.clear();
    m_WidgetImage->getPicObjs(m_removePics, true);
    // Extra pictures are told apart by their "Id": their picture key is
    // "Image", so pictures cannot be compared by "Image1".
    QJsonArray entries;
    m_removingIds.clear();
    for (const QJsonObject &checked : qAsConst(m_removePics)) {
        const QJsonValue idValue = checked.value(QLatin1String("Id"));
        if (idValue.isUndefined() || idValue.isNull())
            continue;
        const qint64 id = faceinfo::integerOf(idValue);
        const bool held = std::any_of(m_extraFaces.cbegin(), m_extraFaces.cend(), [id](const QJsonObject &extra) {
            return faceinfo::integerOf(extra.value(QLatin1String("Id"))) == id;
        });
        if (!held || m_removingIds.contains(id))
            continue;
        m_removingIds.append(id);
        entries.append(QJsonObject{{QStringLiteral("Id"), double(id)}});
    }
    sendRequest(QStringLiteral("AI_deleteExtraFaces"), faceinfo::kDeleteExtraFaces,
                QJsonObject{{QStringLiteral("Count"), entries.size()}, {QStringLiteral("ExtFaceInfo"), entries}}, 108);
}

void FaceItemInfo::OnBtnAddImgClicked()
{
    choosePictures(m_addPics, true);
    const double faceId = double(faceinfo::integerOf(m_snapInfo.value(QLatin1String("Id"))));
    QJsonArray entries;
    for (const QJsonObject &picture : qAsConst(m_addPics))
        entries.append(QJsonObject{{QStringLiteral("Id"), -1},
                                   {QStringLiteral("FaceId"), faceId},
                                   {QStringLiteral("Image"), faceinfo::pictureOf(picture)}});
    sendRequest(QStringLiteral("AI_addExtraFaces"), faceinfo::kAddExtraFaces,
                QJsonObject{{QStringLiteral("Count"), entries.size()}, {QStringLiteral("ExtFaceInfo"), entries}}, 108);
}

// ------------------------------------------------------------------- replies

void FaceItemInfo::FaceItemInfoDialogSlot(QJsonObject reply, DeviceIteminfo *device)
{
    if (device != m_device)
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    // Only answers to this dialog's own requests: another dialog of the
    // same device (a nested add or modify) has its own page tag.
    if (!takeOutstanding(msgId))
        return;

    if (lcFaceId().isDebugEnabled()) {
        // Replies carry names, ID numbers, phones and pictures: the MsgId,
        // the result and the size say enough.
        const QJsonValue result = data.value(QLatin1String("Result"));
        qCDebug(lcFaceId).noquote() << "face detail reply" << msgId << "result"
                                    << (result.isArray() ? QStringLiteral("list of %1").arg(result.toArray().size())
                                                         : QString::number(result.toDouble()))
                                    << QJsonDocument(reply).toJson(QJsonDocument::Compact).size() << "bytes";
    }

    const QString action = faceinfo::actionOf(msgId);
    if (action == faceinfo::kGetAddedFacesById) {
        const QJsonArray records = data.value(QLatin1String("FaceInfo")).toArray();
        if (records.isEmpty())
            return;
        m_faceRecords.clear();
        for (const QJsonValue &record : records)
            m_faceRecords.append(record.toObject());
        fillPerson(m_faceRecords.first());
    } else if (action == faceinfo::kAddFaces || action == faceinfo::kModifyFaces) {
        const QJsonArray results = data.value(QLatin1String("Result")).toArray();
        if (!results.isEmpty() && results.first().isDouble() && results.first().toInt() == 0)
            emit doneRequest(ResultAccepted, nullptr);
        else
            notify(LanguageTable::text(action == faceinfo::kAddFaces ? 1019 : 1020), NoticeKind::Failure);
    } else if (action == faceinfo::kAddExtraFaces) {
        onExtraFacesAdded(data);
    } else if (action == faceinfo::kDeleteExtraFaces) {
        onExtraFacesRemoved();
    } else if (action == faceinfo::kGetExtraFaces) {
        showExtraFaces(data);
    }
}

void FaceItemInfo::fillPerson(const QJsonObject &record)
{
    const QList<QPair<QLineEdit *, const char *>> texts{
        {m_EdtName, "Name"},          {m_EdtNation, "Nation"},     {m_EdtPhoneNum, "Phone"},
        {m_EdtIdCode, "IdCode"},      {m_EdtOccupation, "Job"},    {m_EdtDomicile, "Domicile"},
        {m_EdtRemark, "Remark"},      {m_EdtCountry, "Country"},   {m_EdtNativePlace, "NativePlace"},
        {m_EdtEmail, "Email"}};
    for (const auto &text : texts)
        text.first->setText(record.value(QLatin1String(text.second)).toString());
    const QJsonValue age = record.value(QLatin1String("Age"));
    m_EdtAge->setText(age.isDouble() ? QString::number(age.toInt()) : QString());
    const int sex = record.value(QLatin1String("Sex")).toInt(0);
    m_ComSex->setCurrentIndex(sex >= 0 && sex < m_ComSex->count() ? sex : 0);
    m_LabMatchedPic->setImageData(faceinfo::decodedPicture(record.value(QLatin1String("Image1")).toString()));
}

void FaceItemInfo::onExtraFacesAdded(const QJsonObject &data)
{
    const QJsonArray results = data.value(QLatin1String("Result")).toArray();
    const QJsonArray ids = data.value(QLatin1String("Id")).toArray();
    const int count = data.value(QLatin1String("Count")).toInt(-1);
    if (m_addPics.isEmpty() || count != m_addPics.size()) {
        requestExtraFaces();
        return;
    }
    int failures = 0;
    for (int i = 0; i < m_addPics.size(); ++i) {
        const QJsonValue result = results.at(i);
        if (!result.isDouble() || result.toInt() != 0) {
            ++failures;
            continue;
        }
        QJsonObject added = m_addPics.at(i);
        added.insert(QStringLiteral("Id"), ids.at(i));
        m_extraFaces.append(added);
    }
    if (failures > 0)
        notify(QStringLiteral("Failed to add, %1 failed").arg(failures), NoticeKind::Failure);
    else
        requestExtraFaces();
}

void FaceItemInfo::onExtraFacesRemoved()
{
    for (auto it = m_extraFaces.begin(); it != m_extraFaces.end();) {
        if (m_removingIds.contains(faceinfo::integerOf(it->value(QLatin1String("Id")))))
            it = m_extraFaces.erase(it);
        else
            ++it;
    }
    m_removingIds.clear();
    QList<QJsonObject> taken;
    m_WidgetImage->takeCheckedPics(taken);
    // The tiles left are numbered from 1 again.
    m_WidgetImage->renumberPics();
    updateRemoveButton();
}

void FaceItemInfo::showExtraFaces(const QJsonObject &data)
{
    m_extraFaces.clear();
    for (const QJsonValue &extra : data.value(QLatin1String("ExtFaceInfo")).toArray())
        m_extraFaces.append(extra.toObject());
    m_WidgetImage->addPics(m_extraFaces, true);
    updateRemoveButton();
}

void FaceItemInfo::updateRemoveButton()
{
    if (m_mode == ModifyMode)
        m_BtnRemove->setVisible(!m_WidgetImage->tiles().isEmpty());
}
