#include "ai/visitors/ktrepeatvisitorsdetailinfomation.h"

#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "ai/visitors/ktrepeatvisitorsfaceimage.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/outsidepicture.h"
#include "core/wholefile.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace repeatdetail {

const QString msgExtraFaces = QStringLiteral("RepeatDetail_GetExtraFaces_Zelvo");
const QString msgAddFaces = QStringLiteral("RepeatDetail_AddFaces_Zelvo");
const QString msgModifyFaces = QStringLiteral("RepeatDetail_ModifyFaces_Zelvo");

struct PersonField
{
    const char *key;
    int text;
    const char *name;
};

// Face record key, label text and the object-name stem of the editors.
const PersonField personFields[] = {
    {"Name", 761, "Name"},           {"Age", 1036, "Age"},           {"Country", 1037, "Country"},
    {"Nation", 1038, "Nationality"}, {"NativePlace", 1039, "NativePlace"}, {"IdCode", 1041, "IdCode"},
    {"Job", 1042, "Occupation"},     {"Phone", 1040, "PhoneNum"},    {"Email", 907, "Email"},
    {"Domicile", 1346, "Residence"}, {"Remark", 1044, "Remark"},
};

void notifyDetail(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

QLineEdit *addRow(QGridLayout *grid, int row, int column, int textId, const QString &label, const QString &editor,
                  QWidget *parent, bool readOnly)
{
    auto *caption = new QLabel(LanguageTable::text(textId), parent);
    caption->setObjectName(label);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(editor);
    edit->setReadOnly(readOnly);
    grid->addWidget(caption, row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

KTFacePicWidget *picture(const QString &name, QWidget *parent)
{
    auto *view = new KTFacePicWidget(parent);
    view->setObjectName(name);
    return view;
}

QString snapTimeText(const QJsonValue &value)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<quint32>(value.toVariant().toLongLong()), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QByteArray decoded(const QJsonValue &value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

} // namespace repeatdetail

KTRepeatVisitorsDetailInfomation::KTRepeatVisitorsDetailInfomation(QWidget *parent)
    : Widget_DialogBase(parent)
{
    buildForm();
    initUi();
    // Both have the same length; whichever ends first, the notice says why.
    connect(&m_wait, &ModalWait::timedOut, this, [this] { replyWaitFailed(DeviceFailure::NoAnswer); });
    connect(&m_replyWait, &DeviceReplyWait::failed, this, &KTRepeatVisitorsDetailInfomation::replyWaitFailed);
    connect(m_DetailPage, &KTFaceDevBtn::btnClicked, this, &KTRepeatVisitorsDetailInfomation::OnDetailPageClick);
    connect(m_EditPage, &KTFaceDevBtn::btnClicked, this, &KTRepeatVisitorsDetailInfomation::OnEditPageClick);
    connect(m_pBtnModifyStrangerPage, &QPushButton::clicked, this,
            &KTRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick);
    connect(m_pBtnChangeHead, &QPushButton::clicked, this, &KTRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick);
    connect(m_pBtnSaveEditPage, &QPushButton::clicked, this, &KTRepeatVisitorsDetailInfomation::OnBtnSaveClick);
    connect(m_pAddPicEditPage, &ktPicSelwidget::AddPicFinish, this, &KTRepeatVisitorsDetailInfomation::OnAddPinFinish);
    connect(m_pAddPicEditPage, &ktPicSelwidget::DelPicFinish, this, &KTRepeatVisitorsDetailInfomation::OnDelPicFinish);
}

KTRepeatVisitorsDetailInfomation::~KTRepeatVisitorsDetailInfomation()
{
    m_wait.stop();
}

void KTRepeatVisitorsDetailInfomation::buildForm()
{
    using namespace repeatdetail;
    setObjectName(QStringLiteral("KTRepeatVisitorsDetailInfomation"));
    resize(913, 672);
    auto *outer = new QVBoxLayout(this);
    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(10, 0, 0, 0);
    tabs->setSpacing(10);
    m_DetailPage = new KTFaceDevBtn(this);
    m_DetailPage->setMinimumWidth(50);
    m_EditPage = new KTFaceDevBtn(this);
    m_EditPage->setMinimumWidth(50);
    tabs->addWidget(m_DetailPage);
    tabs->addWidget(m_EditPage);
    tabs->addStretch();
    outer->addLayout(tabs);

    m_StackDetailAndEdit = new QStackedWidget(this);
    m_StackDetailAndEdit->setObjectName(QStringLiteral("m_StackDetailAndEdit"));
    outer->addWidget(m_StackDetailAndEdit);
    auto *detailPage = new QWidget(m_StackDetailAndEdit);
    detailPage->setObjectName(QStringLiteral("m_PageDetailInfo"));
    auto *editPage = new QWidget(m_StackDetailAndEdit);
    editPage->setObjectName(QStringLiteral("m_PageEdit"));
    m_StackDetailAndEdit->addWidget(detailPage);
    m_StackDetailAndEdit->addWidget(editPage);

    auto *detailLayout = new QVBoxLayout(detailPage);
    m_StackMatchedAndSnaped = new QStackedWidget(detailPage);
    m_StackMatchedAndSnaped->setObjectName(QStringLiteral("m_StackMatchedAndSnaped"));
    detailLayout->addWidget(m_StackMatchedAndSnaped);

    // Matched visitor: snapshot column and person column.
    auto *matched = new QWidget(m_StackMatchedAndSnaped);
    matched->setObjectName(QStringLiteral("m_DetailInfo"));
    auto *matchedRow = new QHBoxLayout(matched);
    auto *snapColumn = new QVBoxLayout;
    auto *snapTitle = new QLabel(LanguageTable::text(1355), matched);
    snapTitle->setObjectName(QStringLiteral("m_pLabSnapedInfo"));
    snapColumn->addWidget(snapTitle);
    auto *snapTop = new QHBoxLayout;
    m_PicSnaped = picture(QStringLiteral("m_PicSnaped"), matched);
    m_PicSnaped->setMaximumSize(154, 150);
    auto *snapGrid = new QGridLayout;
    addRow(snapGrid, 0, 0, 808, QStringLiteral("m_pLabChannel"), QStringLiteral("m_pLineChannel"), matched, true);
    addRow(snapGrid, 1, 0, 267, QStringLiteral("m_pLabStartTime"), QStringLiteral("m_pLineStartTime"), matched, true);
    addRow(snapGrid, 2, 0, 77, QStringLiteral("m_pLabEndTime"), QStringLiteral("m_pLineEndTime"), matched, true);
    addRow(snapGrid, 3, 0, 1358, QStringLiteral("m_pLabFaceId"), QStringLiteral("m_pLineFaceId"), matched, true);
    addRow(snapGrid, 4, 0, 1356, QStringLiteral("m_pLabScore"), QStringLiteral("m_pLineScore"), matched, true);
    addRow(snapGrid, 5, 0, 1030, QStringLiteral("m_pLabAlarm"), QStringLiteral("m_pLineAlarm"), matched, true);
    snapTop->addWidget(m_PicSnaped, 1);
    snapTop->addLayout(snapGrid, 2);
    snapColumn->addLayout(snapTop);
    m_PicSnapedBody = picture(QStringLiteral("m_PicSnapedBody"), matched);
    m_PicSnapedBody->setMaximumSize(380, 260);
    snapColumn->addWidget(m_PicSnapedBody);

    auto *personColumn = new QVBoxLayout;
    auto *personTitle = new QLabel(LanguageTable::text(1357), matched);
    personTitle->setObjectName(QStringLiteral("m_pLabMatchedInfo"));
    personColumn->addWidget(personTitle);
    auto *personTop = new QHBoxLayout;
    m_PicMatched = picture(QStringLiteral("m_PicMatched"), matched);
    m_PicMatched->setMaximumSize(154, 150);
    auto *personGrid = new QGridLayout;
    addRow(personGrid, 0, 0, 1034, QStringLiteral("m_pLabGroup"), QStringLiteral("m_pLineGroup"), matched, true);
    addRow(personGrid, 1, 0, 761, QStringLiteral("m_pLabName"), QStringLiteral("m_pLineName"), matched, true);
    addRow(personGrid, 2, 0, 1036, QStringLiteral("m_pLabAge"), QStringLiteral("m_pLineAge"), matched, true);
    m_pLineSex = addRow(personGrid, 3, 0, 1035, QStringLiteral("m_pLabSex"), QStringLiteral("m_pLineSex"), matched, true);
    addRow(personGrid, 4, 0, 1037, QStringLiteral("m_pLabCountry"), QStringLiteral("m_pLineCountry"), matched, true);
    addRow(personGrid, 5, 0, 1038, QStringLiteral("m_pLabNationality"), QStringLiteral("m_pLineNationality"), matched,
           true);
    personTop->addWidget(m_PicMatched, 1);
    personTop->addLayout(personGrid, 2);
    personColumn->addLayout(personTop);
    auto *moreGrid = new QGridLayout;
    moreGrid->setVerticalSpacing(12);
    int row = 0;
    for (const PersonField &field : personFields) {
        const QString stem = QLatin1String(field.name);
        if (stem == QLatin1String("Name") || stem == QLatin1String("Age") || stem == QLatin1String("Country")
            || stem == QLatin1String("Nationality"))
            continue;
        addRow(moreGrid, row++, 0, field.text, QStringLiteral("m_pLab") + stem, QStringLiteral("m_pLine") + stem,
               matched, true);
    }
    personColumn->addLayout(moreGrid);
    auto *extraTitle = new QLabel(LanguageTable::text(1359), matched);
    extraTitle->setObjectName(QStringLiteral("label_22"));
    personColumn->addWidget(extraTitle);
    m_AddPic = new ktPicSelwidget(matched);
    m_AddPic->setObjectName(QStringLiteral("m_AddPic"));
    m_AddPic->setMaximumHeight(200);
    personColumn->addWidget(m_AddPic);
    matchedRow->addLayout(snapColumn);
    matchedRow->addLayout(personColumn);
    m_StackMatchedAndSnaped->addWidget(matched);

    // Stranger: the snapshot alone.
    auto *stranger = new QWidget(m_StackMatchedAndSnaped);
    stranger->setObjectName(QStringLiteral("m_StrangerInfo"));
    auto *strangerColumn = new QVBoxLayout(stranger);
    auto *strangerTitle = new QLabel(LanguageTable::text(1355), stranger);
    strangerTitle->setObjectName(QStringLiteral("m_pLabSnapedInfoStrangerPage"));
    strangerColumn->addWidget(strangerTitle);
    auto *strangerTop = new QHBoxLayout;
    m_PicSnapedStrangerPage = picture(QStringLiteral("m_PicSnapedStrangerPage"), stranger);
    m_PicSnapedStrangerPage->setFixedSize(154, 150);
    auto *strangerGrid = new QGridLayout;
    addRow(strangerGrid, 0, 0, 808, QStringLiteral("m_pLabChannel_2"), QStringLiteral("m_pLineChannelSnaped"), stranger,
           true);
    addRow(strangerGrid, 1, 0, 267, QStringLiteral("m_pLabStartTime_2"), QStringLiteral("m_pLineStartTimeSnaped"),
           stranger, true);
    addRow(strangerGrid, 2, 0, 77, QStringLiteral("m_pLabEndTime_2"), QStringLiteral("m_pLineEndTimeSnaped"), stranger,
           true);
    addRow(strangerGrid, 3, 0, 1356, QStringLiteral("m_pLabScore_2"), QStringLiteral("m_pLineScoreSnaped"), stranger,
           true);
    strangerTop->addWidget(m_PicSnapedStrangerPage);
    strangerTop->addLayout(strangerGrid);
    strangerColumn->addLayout(strangerTop);
    m_PicSnapedBodyStrangerPage = picture(QStringLiteral("m_PicSnapedBodyStrangerPage"), stranger);
    m_PicSnapedBodyStrangerPage->setMaximumSize(380, 260);
    strangerColumn->addWidget(m_PicSnapedBodyStrangerPage);
    m_pBtnModifyStrangerPage = new QPushButton(LanguageTable::text(815), stranger);
    m_pBtnModifyStrangerPage->setObjectName(QStringLiteral("m_pBtnModifyStrangerPage"));
    m_pBtnModifyStrangerPage->setMinimumSize(100, 25);
    strangerColumn->addWidget(m_pBtnModifyStrangerPage, 0, Qt::AlignRight);
    m_StackMatchedAndSnaped->addWidget(stranger);

    // Edit page.
    auto *editLayout = new QVBoxLayout(editPage);
    auto *editTop = new QHBoxLayout;
    auto *editGrid = new QGridLayout;
    row = 0;
    int column = 0;
    for (const PersonField &field : personFields) {
        const QString stem = QLatin1String(field.name);
        QLineEdit *edit = addRow(editGrid, row, column, field.text, QStringLiteral("m_pLab%1EditPage").arg(stem),
                                 QStringLiteral("m_pLine%1EditPage").arg(stem), editPage, false);
        if (stem == QLatin1String("Age"))
            m_pLineAgeEditPage = edit;
        column += 2;
        if (column > 2) {
            column = 0;
            ++row;
        }
        if (stem == QLatin1String("Name")) {
            auto *sexLabel = new QLabel(LanguageTable::text(1035), editPage);
            sexLabel->setObjectName(QStringLiteral("m_pLabSexEditPage"));
            m_pComboSexEditPage = new KTXPComboBox(editPage);
            m_pComboSexEditPage->setObjectName(QStringLiteral("m_pComboSexEditPage"));
            editGrid->addWidget(sexLabel, row, 2);
            editGrid->addWidget(m_pComboSexEditPage, row, 3);
            column = 0;
            ++row;
        }
    }
    auto *headColumn = new QVBoxLayout;
    m_PicWidEditPage = picture(QStringLiteral("m_PicWidEditPage"), editPage);
    m_PicWidEditPage->setFixedSize(150, 154);
    m_pBtnChangeHead = new QPushButton(LanguageTable::text(140), editPage);
    m_pBtnChangeHead->setObjectName(QStringLiteral("m_pBtnChangeHead"));
    m_pBtnChangeHead->setMinimumSize(100, 25);
    headColumn->addWidget(m_PicWidEditPage);
    headColumn->addWidget(m_pBtnChangeHead);
    headColumn->addStretch();
    editTop->addLayout(editGrid);
    editTop->addLayout(headColumn);
    editLayout->addLayout(editTop);
    auto *extraEditTitle = new QLabel(LanguageTable::text(1359), editPage);
    extraEditTitle->setObjectName(QStringLiteral("m_pLabAdditionalEditPage"));
    editLayout->addWidget(extraEditTitle);
    m_pAddPicEditPage = new ktPicSelwidget(editPage);
    m_pAddPicEditPage->setObjectName(QStringLiteral("m_pAddPicEditPage"));
    m_pAddPicEditPage->setFixedHeight(200);
    editLayout->addWidget(m_pAddPicEditPage);
    m_pBtnSaveEditPage = new QPushButton(LanguageTable::text(224), editPage);
    m_pBtnSaveEditPage->setObjectName(QStringLiteral("m_pBtnSaveEditPage"));
    m_pBtnSaveEditPage->setMinimumSize(100, 25);
    editLayout->addWidget(m_pBtnSaveEditPage, 0, Qt::AlignRight);
}

void KTRepeatVisitorsDetailInfomation::initUi()
{
    setFixedSize(900, 750);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = geometry();
        area.moveCenter(screen->availableGeometry().center());
        setGeometry(area);
    }
    m_pComboSexEditPage->addItem(LanguageTable::text(1017));
    m_pComboSexEditPage->addItem(LanguageTable::text(1018));
    m_DetailPage->setBtnName(LanguageTable::text(494));
    m_DetailPage->setObjectName(QStringLiteral("DetailPage"));
    m_DetailPage->hideCloseBtn();
    m_EditPage->setBtnName(LanguageTable::text(1010));
    m_EditPage->setObjectName(QStringLiteral("EditPage"));
    m_EditPage->hideCloseBtn();
    m_pLineAgeEditPage->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$")), m_pLineAgeEditPage));
    m_StackDetailAndEdit->setCurrentIndex(0);
    m_DetailPage->setSelectStatus(true, false);
    m_EditPage->setSelectStatus(false, false);
    m_StackMatchedAndSnaped->setCurrentIndex(0);
}

QLineEdit *KTRepeatVisitorsDetailInfomation::lineEdit(const QString &objectName) const
{
    return findChild<QLineEdit *>(objectName);
}

int KTRepeatVisitorsDetailInfomation::runDialog(QWidget *content, const QString &title)
{
    if (m_dialogRunner)
        return runDialogContent([this](QWidget *c, const QString &t) { return m_dialogRunner(c, t); }, content,
                                title);
    return runDialogContent(::DialogRunner(), content, title);
}

void KTRepeatVisitorsDetailInfomation::setVisitorInfo(const KTRepeatVisitorsPtr &visitor, DeviceIteminfo *device,
                                                      bool matched)
{
    if (!visitor || !device)
        return;
    setFixedSize(900, 750);
    if (m_hub)
        disconnect(m_hub, nullptr, this, nullptr);
    m_device = device;
    m_visitor = visitor;
    m_hub = device->m_FaceOperate;
    if (device->m_FaceOperate) {
        connect(device->m_FaceOperate, &FaceOperateObj::Req_Failed, this,
                &KTRepeatVisitorsDetailInfomation::On_Req_Failed_Slot);
        connect(device->m_FaceOperate, &FaceOperateObj::RepeatVisitor_rsp, this,
                &KTRepeatVisitorsDetailInfomation::RepeatVisitor_rspSlot);
    }
    m_faceInfo = visitor->faceInfo;
    m_snapInfo = visitor->snapInfo;
    m_StackMatchedAndSnaped->setCurrentIndex(matched ? 0 : 1);
    if (matched) {
        showSnapInfo(m_snapInfo);
        showPersonInfo(m_faceInfo);
        requestExtraFaces(visitor.data());
    } else {
        m_EditPage->hide();
        setFixedSize(440, 750);
        showSnapInfo(m_snapInfo);
    }
}

ktChannelData *KTRepeatVisitorsDetailInfomation::findSnapChannel(const QJsonObject &snap) const
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (!tree || !m_device)
        return nullptr;
    QList<ktChannelData *> channels;
    tree->findChannelsOfDevice(m_device->ID, channels, snap.value(QLatin1String("Chn")).toInt());
    return channels.isEmpty() ? nullptr : channels.first();
}

void KTRepeatVisitorsDetailInfomation::showSnapInfo(const QJsonObject &snap)
{
    using namespace repeatdetail;
    ktChannelData *channel = findSnapChannel(snap);
    const QString channelName = channel ? getChannelDefaultName(channel) : QString();
    for (const char *name : {"m_pLineChannel", "m_pLineChannelSnaped"})
        lineEdit(QLatin1String(name))->setText(channelName);
    const QString start = snapTimeText(snap.value(QLatin1String("StartTime")));
    const QString end = snapTimeText(snap.value(QLatin1String("EndTime")));
    lineEdit(QStringLiteral("m_pLineStartTime"))->setText(start);
    lineEdit(QStringLiteral("m_pLineStartTimeSnaped"))->setText(start);
    lineEdit(QStringLiteral("m_pLineEndTime"))->setText(end);
    lineEdit(QStringLiteral("m_pLineEndTimeSnaped"))->setText(end);
    const QString score = QString::number(snap.value(QLatin1String("Score")).toInt());
    lineEdit(QStringLiteral("m_pLineScore"))->setText(score);
    lineEdit(QStringLiteral("m_pLineScoreSnaped"))->setText(score);
    if (m_visitor) {
        lineEdit(QStringLiteral("m_pLineFaceId"))->setText(QString::number(m_visitor->snapId));
        lineEdit(QStringLiteral("m_pLineAlarm"))->setText(m_visitor->accessFlag == 0 ? QStringLiteral("Allow")
                                                                                      : QStringLiteral("Deny"));
    }
    const QByteArray face = decoded(snap.value(QLatin1String("FaceImage")));
    const QByteArray background = decoded(snap.value(QLatin1String("Background")));
    m_PicSnaped->setImageData(face);
    m_PicSnapedStrangerPage->setImageData(face);
    m_PicSnapedBody->setImageData(background);
    m_PicSnapedBodyStrangerPage->setImageData(background);
}

void KTRepeatVisitorsDetailInfomation::showPersonInfo(const QJsonObject &face)
{
    using namespace repeatdetail;
    QString groupName;
    if (m_device) {
        const qint64 group = face.value(QLatin1String("GrpId")).toVariant().toLongLong();
        const auto found = m_device->faceGroups.constFind(group);
        if (found != m_device->faceGroups.constEnd())
            groupName = found.value().value(QLatin1String("Name")).toString();
    }
    lineEdit(QStringLiteral("m_pLineGroup"))->setText(groupName);
    for (const PersonField &field : personFields) {
        const QString key = QLatin1String(field.key);
        const QString text = key == QLatin1String("Age") ? QString::number(face.value(key).toInt())
                                                          : face.value(key).toString();
        lineEdit(QStringLiteral("m_pLine") + QLatin1String(field.name))->setText(text);
        lineEdit(QStringLiteral("m_pLine%1EditPage").arg(QLatin1String(field.name)))->setText(text);
    }
    const int sex = face.value(QLatin1String("Sex")).toInt(-1);
    if (sex == 0 || sex == 1) {
        m_pLineSex->setText(LanguageTable::text(sex == 0 ? 1017 : 1018));
        m_pComboSexEditPage->setCurrentIndex(sex);
    }
    const QByteArray head = decoded(face.value(QLatin1String("Image1")));
    m_PicMatched->setImageData(head);
    m_PicWidEditPage->setImageData(head);
}

bool KTRepeatVisitorsDetailInfomation::send(const QString &msgType, const QString &msgId, const QJsonObject &data)
{
    if (!m_device || !m_device->m_FaceOperate)
        return false; // nobody would answer
    FaceOperateObj::sendToDevice(m_device, FaceOperateObj::makeEnvelope(msgType, msgId, data), 100);
    return true;
}

void KTRepeatVisitorsDetailInfomation::requestExtraFaces(KTRepeatVisitorsObj *visitor)
{
    if (!visitor)
        return;
    send(QStringLiteral("AI_getExtraFaces"), repeatdetail::msgExtraFaces,
         {{QStringLiteral("FaceId"), visitor->faceId}, {QStringLiteral("WithImage"), 1}, {QStringLiteral("WithFeature"), 0}});
}

void KTRepeatVisitorsDetailInfomation::RepeatVisitor_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    if (msgId == repeatdetail::msgExtraFaces) {
        onExtraFacesReply(data);
        return;
    }
    // Only the add or modify this dialog sent and waits for.
    if (msgId.isEmpty() || msgId != m_outstanding)
        return;
    m_outstanding.clear();
    m_replyWait.finish();
    if (msgId == repeatdetail::msgModifyFaces)
        onModifyFacesReply(data);
    else if (msgId == repeatdetail::msgAddFaces)
        onAddFacesReply(data);
}

void KTRepeatVisitorsDetailInfomation::showExtraStrips()
{
    m_AddPic->showExtraFacePics(m_extraFaces, 1, m_device, nullptr);
    m_pAddPicEditPage->showExtraFacePics(m_extraFaces, 2, m_device, m_visitor.data());
}

void KTRepeatVisitorsDetailInfomation::onExtraFacesReply(const QJsonObject &data)
{
    const QJsonArray faces = data.value(QLatin1String("ExtFaceInfo")).toArray();
    // The array says how many there are; a larger count would make empty tiles.
    const int count = qMin(data.value(QLatin1String("Count")).toInt(), faces.size());
    QList<QJsonObject> list;
    for (int i = 0; i < count; ++i)
        list.append(faces.at(i).toObject());
    m_extraFaces = list;
    showExtraStrips();
}

void KTRepeatVisitorsDetailInfomation::OnBtnSaveClick()
{
    if (m_mode == 1) {
        addStrangerFace();
        return;
    }
    QJsonObject record;
    for (const repeatdetail::PersonField &field : repeatdetail::personFields) {
        const QString key = QLatin1String(field.key);
        const QString text = lineEdit(QStringLiteral("m_pLine%1EditPage").arg(QLatin1String(field.name)))->text();
        if (key == QLatin1String("Age"))
            record.insert(key, text.toInt());
        else
            record.insert(key, text);
    }
    record.insert(QStringLiteral("Sex"), m_pComboSexEditPage->currentIndex());
    for (const char *key : {"GrpId", "Chn", "Id", "Image1"}) {
        if (m_faceInfo.contains(QLatin1String(key)))
            record.insert(QLatin1String(key), m_faceInfo.value(QLatin1String(key)));
    }
    if (!m_newHead.isNull())
        record.insert(QStringLiteral("Image1"), m_newHead);
    if (m_faceInfo.contains(QLatin1String("Feature"))) {
        record.insert(QStringLiteral("Feature"), m_faceInfo.value(QLatin1String("Feature")));
        record.insert(QStringLiteral("FtVersion"), m_faceInfo.value(QLatin1String("FtVersion")));
    }
    if (!send(QStringLiteral("AI_modifyFaces"), repeatdetail::msgModifyFaces,
              {{QStringLiteral("FaceInfo"), QJsonArray{record}}}))
        return;
    m_faceInfo = record;
    m_outstanding = repeatdetail::msgModifyFaces;
    startWaitForDialg(nullptr);
}

void KTRepeatVisitorsDetailInfomation::addStrangerFace()
{
    QJsonObject record{{QStringLiteral("GrpId"), m_GrpId},
                       {QStringLiteral("Sex"), m_pComboSexEditPage->currentIndex()},
                       {QStringLiteral("Image1"), m_snapInfo.value(QLatin1String("FaceImage"))}};
    for (const repeatdetail::PersonField &field : repeatdetail::personFields) {
        const QString key = QLatin1String(field.key);
        const QString text = lineEdit(QStringLiteral("m_pLine%1EditPage").arg(QLatin1String(field.name)))->text();
        if (key == QLatin1String("Age"))
            record.insert(key, text.toInt());
        else
            record.insert(key, text);
    }
    m_faceInfo = record;
    // No wait when nothing went out: nobody would end it.
    if (!send(QStringLiteral("AI_addFaces"), repeatdetail::msgAddFaces, {{QStringLiteral("FaceInfo"), QJsonArray{record}}}))
        return;
    m_outstanding = repeatdetail::msgAddFaces;
    startWaitForDialg(nullptr);
}

void KTRepeatVisitorsDetailInfomation::onAddFacesReply(const QJsonObject &data)
{
    const int result = data.value(QLatin1String("Result")).toArray().at(0).toInt(-1);
    if (result != 0) {
        repeatdetail::notifyDetail(1283, NoticeKind::Failure);
        stopWaitForDialg();
        return;
    }
    repeatdetail::notifyDetail(1282, NoticeKind::Success);
    m_mode = -1;
    // Face ids are 64-bit: a cut id would modify another face later.
    const qint64 id = data.value(QLatin1String("Id")).toArray().at(0).toVariant().toLongLong();
    m_faceInfo.insert(QStringLiteral("Id"), id);
    showSnapInfo(m_snapInfo);
    showPersonInfo(m_faceInfo);
    stopWaitForDialg();
    if (m_visitor) {
        m_visitor->faceId = id;
        m_visitor->isStranger = false;
        m_visitor->faceInfo = m_faceInfo;
        m_visitor->snapInfo = m_snapInfo;
        emit SaveFinshed(m_visitor.data());
    }
}

void KTRepeatVisitorsDetailInfomation::onModifyFacesReply(const QJsonObject &data)
{
    const int result = data.value(QLatin1String("Result")).toArray().at(0).toInt(-1);
    stopWaitForDialg();
    if (result != 0) {
        repeatdetail::notifyDetail(1020, NoticeKind::Failure);
        return;
    }
    repeatdetail::notifyDetail(1281, NoticeKind::Success);
    // The new head picture is the visitor's once the device has it.
    m_newHead = QString();
    if (m_visitor)
        m_visitor->faceInfo = m_faceInfo;
    showSnapInfo(m_snapInfo);
    showPersonInfo(m_faceInfo);
}

void KTRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick()
{
    auto *chooser = new KTRepeatVisitorsAddGroupDialog(m_device, this);
    int result = 0;
    qint64 group = -1;
    runDialogContent(
        m_dialogRunner ? ::DialogRunner([this](QWidget *c, const QString &t) { return m_dialogRunner(c, t); })
                       : ::DialogRunner(),
        chooser, LanguageTable::text(1303), [&](int r) {
            result = r;
            if (r == 1 && chooser->m_result == 1)
                group = chooser->m_groupId;
        });
    Q_UNUSED(result)
    if (group != -1)
        m_GrpId = group;
    if (m_GrpId == -1)
        return;
    m_PicWidEditPage->setImageData(repeatdetail::decoded(m_snapInfo.value(QLatin1String("FaceImage"))));
    setFixedSize(800, 550);
    m_StackDetailAndEdit->setCurrentIndex(1);
    m_EditPage->setSelectStatus(true, false);
    m_DetailPage->setSelectStatus(false, false);
    m_pBtnChangeHead->setEnabled(false);
    m_pAddPicEditPage->setPagingDisabled(true);
    m_DetailPage->hide();
    m_EditPage->hide();
    m_mode = 1;
}

void KTRepeatVisitorsDetailInfomation::OnDetailPageClick()
{
    if (m_bMatched)
        setFixedSize(900, 750);
    m_StackDetailAndEdit->setCurrentIndex(0);
    m_DetailPage->setSelectStatus(true, false);
    m_EditPage->setSelectStatus(false, false);
}

void KTRepeatVisitorsDetailInfomation::OnEditPageClick()
{
    if (m_bMatched)
        setFixedSize(800, 600);
    m_StackDetailAndEdit->setCurrentIndex(1);
    m_EditPage->setSelectStatus(true, false);
    m_DetailPage->setSelectStatus(false, false);
}

void KTRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick()
{
    auto *options = new AddOptionDialog;
    int choice = -1;
    const int result = runDialogContent(
        m_dialogRunner ? ::DialogRunner([this](QWidget *c, const QString &t) { return m_dialogRunner(c, t); })
                       : ::DialogRunner(),
        options, LanguageTable::text(628), [&](int) { choice = options->choice; });
    if (result != 1)
        return;
    QList<QJsonObject> picked;
    if (choice == 0) {
        if (!pickHeadFromLocalFile(picked))
            return;
    } else if (choice == 1) {
        if (!pickHeadFromSnapedFaces(picked))
            return;
    }
    if (picked.size() != 1)
        return;
    const QString image = picked.first().value(QLatin1String("Image1")).toString();
    // Kept for Save: the visitor takes it only once the device has it.
    m_newHead = image;
    m_PicWidEditPage->setImageData(repeatdetail::decoded(image));
}

bool KTRepeatVisitorsDetailInfomation::pickHeadFromLocalFile(QList<QJsonObject> &out)
{
    const QStringList files = choosePictureFiles(m_fileChooser, true);
    if (files.size() != 1) {
        repeatdetail::notifyDetail(1280, NoticeKind::Failure);
        return false;
    }
    // A file that cannot be read, is no picture or is beyond a device
    // picture's bound changes nothing.
    QByteArray bytes;
    if (!readWholeFile(files.first(), bytes, OutsidePicture::DevicePicture.maxBytes)
        || OutsidePicture::decode(bytes, OutsidePicture::DevicePicture).isNull()) {
        repeatdetail::notifyDetail(1280, NoticeKind::Failure);
        return false;
    }
    out.append(QJsonObject{{QStringLiteral("Image1"), QString::fromLatin1(bytes.toBase64())}});
    return true;
}

bool KTRepeatVisitorsDetailInfomation::pickHeadFromSnapedFaces(QList<QJsonObject> &out)
{
    g_faceSnapEngine = 1;
    auto *picker = new KTRepeatSelSnapedFacePicDialog(m_device);
    picker->m_selectMode = 1;
    picker->setTargetFace(m_faceInfo);
    picker->setSelectAllVisible(false);
    QList<QJsonObject> selected;
    const int result = runDialogContent(
        m_dialogRunner ? ::DialogRunner([this](QWidget *c, const QString &t) { return m_dialogRunner(c, t); })
                       : ::DialogRunner(),
        picker, LanguageTable::text(631), [&](int r) {
            if (r == 1)
                picker->getSelectedFaces(selected);
        });
    g_faceSnapEngine = 0;
    if (result != 1)
        return true;
    if (selected.size() != 1) {
        repeatdetail::notifyDetail(1280, NoticeKind::Failure);
        return false;
    }
    const QJsonObject record = selected.first();
    const bool useImage1 = record.contains(QLatin1String("bFaceImage")) && !record.value(QLatin1String("bFaceImage")).toBool();
    out.append(QJsonObject{{QStringLiteral("Image1"),
                            record.value(useImage1 ? QLatin1String("Image1") : QLatin1String("FaceImage"))}});
    return true;
}

void KTRepeatVisitorsDetailInfomation::OnAddPinFinish()
{
    for (const QJsonObject &record : qAsConst(m_pAddPicEditPage->addedPicObjs))
        m_extraFaces.append(record);
    showExtraStrips();
    m_pAddPicEditPage->addedPicObjs.clear();
    requestExtraFaces(m_visitor.data());
}

void KTRepeatVisitorsDetailInfomation::OnDelPicFinish()
{
    m_extraFaces.removeOne(m_pAddPicEditPage->delPicObj);
    showExtraStrips();
    m_pAddPicEditPage->stopWaitForDialg();
}

void KTRepeatVisitorsDetailInfomation::startWaitForDialg(QWidget *parent)
{
    if (m_wait.isWaiting())
        return;
    // Armed before the dialog's loop: an offline device fails at once.
    if (!m_outstanding.isEmpty())
        m_replyWait.start(m_device, m_wait.timeoutMs());
    m_wait.start(parent);
}

void KTRepeatVisitorsDetailInfomation::stopWaitForDialg()
{
    m_replyWait.cancel();
    m_wait.stop();
}

void KTRepeatVisitorsDetailInfomation::On_Req_Failed_Slot()
{
    if (m_outstanding.isEmpty())
        return;
    m_outstanding.clear();
    stopWaitForDialg();
}

void KTRepeatVisitorsDetailInfomation::replyWaitFailed(DeviceFailure failure)
{
    m_replyWait.cancel();
    m_wait.stop();
    // What the device still sends finds nothing outstanding.
    if (m_outstanding.isEmpty())
        return;
    const int what = m_outstanding == repeatdetail::msgAddFaces ? 2046 : 2047;
    m_outstanding.clear();
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(deviceFailureText(failure, LanguageTable::text(what)), NoticeKind::Failure);
}

void KTRepeatVisitorsDetailInfomation::closeDialogSlot()
{
    emit doneRequest(ResultAccepted, nullptr);
    stopWaitForDialg();
}
