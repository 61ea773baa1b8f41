#include "ai/library/ktchangegroupface.h"

#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktchangegroupface_form.h"
#include "ai/library/ktpicselwidget.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "services/ktequipmentmodel.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/headerfit.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTableView>
#include <QTextEdit>
#include <QBuffer>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

QString faceGroupNameById(const DeviceIteminfo *device, qint64 groupId)
{
    if (device == nullptr)
        return QString();
    const auto it = device->faceGroups.constFind(groupId);
    if (it == device->faceGroups.constEnd())
        return QString();
    return it->value(QLatin1String("Name")).toString();
}

ktChangeGroupFace::ktChangeGroupFace(QWidget *parent, DeviceIteminfo *device)
    : Widget_DialogBase(parent)
    , m_pDev(device)
    , ui(new ktChangeGroupFaceForm)
{
    initForm();
    initConnections();
    if (m_pApplyModel != nullptr)
        refreshApplyModel();
}

ktChangeGroupFace::~ktChangeGroupFace()
{
    if (m_pDev != nullptr)
        disconnect(m_pDev.data(), &DeviceIteminfo::sendHttpObjSigChangeGroup, this, &ktChangeGroupFace::recHttpResp);
    delete ui;
}

DeviceIteminfo *ktChangeGroupFace::device() const
{
    return m_pDev.data();
}

// --- Rules

int ktChangeGroupFace::pageCountFor(int faceTotal)
{
    if (faceTotal <= 0)
        return 0;
    return (faceTotal + PageSize - 1) / PageSize;
}

QPair<int, int> ktChangeGroupFace::pageWindow(int curPage, int faceTotal)
{
    const int start = curPage * PageSize;
    const int count = start + PageSize < faceTotal ? PageSize : faceTotal - start;
    return qMakePair(start, std::max(0, count));
}

QString ktChangeGroupFace::pageLabelText(int pageTotal)
{
    return QLatin1Char('/') + QString::number(pageTotal > 0 ? pageTotal : 1);
}

QString ktChangeGroupFace::agePattern()
{
    return QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$");
}

QStringList ktChangeGroupFace::selectableGroupNames(const QMap<qint64, QJsonObject> &groups)
{
    QStringList names;
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        const QString name = it->value(QLatin1String("Name")).toString();
        if (it.key() == 4 || name == QLatin1String("Stranger"))
            continue;
        names << name;
    }
    return names;
}

qint64 ktChangeGroupFace::groupIdByName(const QMap<qint64, QJsonObject> &groups, const QString &name)
{
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        if (it->value(QLatin1String("Name")).toString() == name)
            return it.key();
    }
    return -1;
}

QJsonObject ktChangeGroupFace::snapshotPicture(const QJsonObject &snapshot)
{
    const QJsonValue flag = snapshot.value(QLatin1String("bFaceImage"));
    const bool faceImageOff = !flag.isUndefined() && !flag.toBool(true);
    const QString key = faceImageOff ? QStringLiteral("Image1") : QStringLiteral("FaceImage");
    return QJsonObject{{QStringLiteral("Image1"), snapshot.value(key)}};
}

// --- Construction

void ktChangeGroupFace::initForm()
{
    ui->setupUi(this);
    createPictureWidget();
    setObjectName(QStringLiteral("ktChangeGroupFace"));

    const QPair<SSToolButton *, const char *> pageButtons[] = {{ui->m_pBtnFirst, "faceID/first"},
                                                               {ui->m_pBtnPrev, "faceID/prev"},
                                                               {ui->m_pBtnNext, "faceID/next"},
                                                               {ui->m_pBtnLast, "faceID/last"}};
    for (const auto &button : pageButtons) {
        button.first->setStateImage(skinImagePath(QLatin1String(button.second), true, QStringLiteral("svg")), 3,
                                    16, 6, 0);
    }
    ui->m_pComboSexEditPage->addItem(LanguageTable::text(1017), 0);
    ui->m_pComboSexEditPage->addItem(LanguageTable::text(1018), 1);
    ui->m_pChkAll->setChecked(false);
    ui->m_pBtnRefresh->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnDelete->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pAddPicEditPage->setPagingDisabled(true);

    QTableView *table = ui->m_pTableDev;
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setFixedHeight(30);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    attachApplyModel();
    shareColumnsInWidth(table, {100, 100, 300, 300});
    table->horizontalHeader()->setStretchLastSection(true);

    ui->m_pLineAge->setValidator(new QRegExpValidator(QRegExp(agePattern(), Qt::CaseSensitive), ui->m_pLineAge));
    QWidget *headerCorner = table->horizontalHeader()->childAt(0, 0);
    m_pHeaderChk = new QCheckBox(headerCorner != nullptr ? headerCorner : table->horizontalHeader());
    m_pHeaderChk->setObjectName(QStringLiteral("headerCheckBox"));
    m_pHeaderChk->setTristate(true);
    m_pHeaderChk->move(6, 6);
    m_pHeaderChk->setMinimumSize(20, 20);
    m_pHeaderChk->setCheckState(Qt::Unchecked);

    m_IsEdit = 0;
    ui->m_labInformation->setText(LanguageTable::text(1691));
    setEditMode(false);
    if (m_pDev != nullptr)
        fillGroupSelector();
}

void ktChangeGroupFace::fillGroupSelector()
{
    ui->m_pComGroup->clear();
    const QStringList names = selectableGroupNames(m_pDev->faceGroups);
    // The item data are running indexes, not group Ids.
    for (int i = 0; i < names.size(); ++i)
        ui->m_pComGroup->addItem(names.at(i), i);
    if (m_pDev->faceGroups.isEmpty())
        showNotice(1314, NoticeKind::Failure);
}

void ktChangeGroupFace::initConnections()
{
    KTSearchPicWidget *grid = ui->picwidget;
    connect(grid, &KTSearchPicWidget::addPicFinish, this, &ktChangeGroupFace::stopWaitForDialg);
    for (SSToolButton *button : {ui->m_pBtnFirst, ui->m_pBtnPrev, ui->m_pBtnNext, ui->m_pBtnLast})
        connect(button, &QToolButton::clicked, this, &ktChangeGroupFace::OnPageBtnClick);
    connect(ui->m_pBtnRefresh, &QPushButton::clicked, this, &ktChangeGroupFace::OnRefreshBtnClick);
    connect(ui->m_pBtnDelete, &QPushButton::clicked, this, &ktChangeGroupFace::OnDeleteBtnClick);
    connect(ui->m_pBtnSave, &QPushButton::clicked, this, &ktChangeGroupFace::OnBtnSaveClick);
    connect(grid, &KTSearchPicWidget::selPicObj, this, &ktChangeGroupFace::chkPicObjSlot);
    connect(grid, &KTSearchPicWidget::picSelReq, this, &ktChangeGroupFace::setSelAllChkBoxStatus);
    connect(grid, &KTSearchPicWidget::showinfo, this, &ktChangeGroupFace::initDataByObj);
    connect(grid, &KTSearchPicWidget::ChangeFaceInfoSig, this, &ktChangeGroupFace::ChangeFaceInfoSlot);
    connect(grid, &KTSearchPicWidget::DeleteFaceInfoSig, this, &ktChangeGroupFace::DeleteFaceInfoSlot);
    connect(grid, &KTSearchPicWidget::MoveToFaceInfoSig, this, &ktChangeGroupFace::MoveToFaceInfoSlot);
    connect(ui->m_pChkAll, &QCheckBox::clicked, grid, &KTSearchPicWidget::setAllChecked);
    connect(ui->m_pAddPicEditPage, &ktPicSelwidget::AddPicFinish, this, &ktChangeGroupFace::OnAddPinFinish);
    connect(ui->m_pAddPicEditPage, &ktPicSelwidget::DelPicFinish, this, &ktChangeGroupFace::OnDelPicFinish);
    connectPictureWidget();
    if (m_pDev != nullptr) {
        connect(m_pDev.data(), &DeviceIteminfo::sendHttpObjSigChangeGroup, this, &ktChangeGroupFace::recHttpResp);
        connectTarget(m_pDev.data());
    }
    connect(m_pHeaderChk, &QCheckBox::clicked, this, &ktChangeGroupFace::headerCheckBoxRsp);
    connectApplyModel();
    connect(&m_ReplyWait, &DeviceReplyWait::failed, this, &ktChangeGroupFace::onReplyWaitFailed);
}

// --- Waiting dialog and notices

void ktChangeGroupFace::startWait(QWidget *parent)
{
    m_Wait.start(parent);
}

void ktChangeGroupFace::stopWaitForDialg()
{
    m_Wait.stop();
}

void ktChangeGroupFace::showNotice(int textId, NoticeKind kind)
{
    if (m_NoticeSink)
        m_NoticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

int ktChangeGroupFace::runDialog(QWidget *content, const QString &title)
{
    return runDialogContent(m_DialogRunner, content, title);
}

// --- Checking and the check-all box

void ktChangeGroupFace::chkPicObjSlot(int status, QJsonObject obj)
{
    if (status != 0)
        m_CheckedFaces.append(obj);
    else
        m_CheckedFaces.removeOne(obj);
}

void ktChangeGroupFace::setSelAllChkBoxStatus(int state)
{
    m_CheckedCount += state == Qt::Checked ? 1 : -1;
    m_CheckedCount = std::max(0, m_CheckedCount);
    Qt::CheckState shown = Qt::PartiallyChecked;
    if (m_CheckedCount == 0)
        shown = Qt::Unchecked;
    else if (m_CheckedCount == faceTileCount())
        shown = Qt::Checked;
    ui->m_pChkAll->setCheckState(shown);
}

int ktChangeGroupFace::faceTileCount() const
{
    // The add tile has no record and no check box.
    int count = 0;
    for (const KTFaceImageWidget *tile : ui->picwidget->tiles()) {
        if (!ui->picwidget->recordOf(tile).isEmpty())
            ++count;
    }
    return count;
}

// --- Edit panel

void ktChangeGroupFace::setEditMode(bool on)
{
    ui->m_pComGroup->setVisible(on);
    ui->m_pLabGroup->setVisible(on);
    ui->m_pLabAddFace->setVisible(on);
    ui->m_pAddPicEditPage->setVisible(on);
}

void ktChangeGroupFace::initDataByObj(QJsonObject faceInfo)
{
    if (faceInfo.isEmpty()) {
        m_IsEdit = 0;
        ui->m_labInformation->setText(LanguageTable::text(1691));
        setEditMode(false);
        showPicture(addPictureBytes());
        m_NewFace = QJsonObject();
    } else {
        m_IsEdit = 1;
        ui->m_labInformation->setText(LanguageTable::text(1692));
        setEditMode(true);
    }
    m_EditFace = faceInfo;

    const QString groupName =
        faceGroupNameById(m_pDev.data(), faceInfo.value(QLatin1String("GrpId")).toVariant().toLongLong());
    const int groupIndex = ui->m_pComGroup->findText(groupName);
    if (!groupName.isEmpty() && groupIndex >= 0)
        ui->m_pComGroup->setCurrentIndex(groupIndex);

    const QPair<QLineEdit *, const char *> lines[] = {
        {ui->m_pLineName, "Name"},         {ui->m_pLineCountry, "Country"}, {ui->m_pLineNation, "Nation"},
        {ui->m_pLineNative, "NativePlace"}, {ui->m_pLineIDcode, "IdCode"},   {ui->m_pLineOccupation, "Job"},
        {ui->m_pLinePhone, "Phone"},       {ui->m_pLineEmail, "Email"},     {ui->m_pLineResidence, "Domicile"}};
    for (const auto &line : lines)
        line.first->setText(faceInfo.value(QLatin1String(line.second)).toString());
    ui->m_pLineAge->setText(QString::number(faceInfo.value(QLatin1String("Age")).toInt()));
    ui->m_pComboSexEditPage->setCurrentIndex(faceInfo.value(QLatin1String("Sex")).toInt());
    ui->m_pTextRemark->setPlainText(faceInfo.value(QLatin1String("Remark")).toString());

    if (m_IsEdit == 1)
        showPicture(QByteArray::fromBase64(faceInfo.value(QLatin1String("Image1")).toString().toLatin1()));

    if (m_EditFace.isEmpty()) {
        onExtraFacesReply(QJsonObject());
        return;
    }
    if (m_pDev != nullptr) {
        const QJsonObject data{{QStringLiteral("FaceId"), m_EditFace.value(QLatin1String("Id"))},
                               {QStringLiteral("WithImage"), 1},
                               {QStringLiteral("WithFeature"), 0}};
        sendEnvelope(m_pDev.data(), FaceOperateObj::makeEnvelope(QStringLiteral("AI_getExtraFaces"),
                                                                 QStringLiteral("FaceConfigImage_getExtraFaces_Zelvo"),
                                                                 data));
    }
    for (const TickedRow &row : tickedRows())
        setRowStatus(row, QString(), nullptr, false);
    repaintTable();
}

void ktChangeGroupFace::clearEditPanel()
{
    initDataByObj(QJsonObject());
}

QByteArray ktChangeGroupFace::addPictureBytes() const
{
    QByteArray png;
    const QIcon icon(skinImagePath(QStringLiteral("emap/AddMap"), true, QStringLiteral("svg")));
    const QPixmap pixmap = icon.pixmap(QSize(160, 160));
    QBuffer buffer(&png);
    if (!pixmap.isNull() && buffer.open(QIODevice::WriteOnly))
        pixmap.save(&buffer, "PNG");
    return png;
}

// --- Picture from a local file

void ktChangeGroupFace::getLocalPicSLOT()
{
    const QStringList files = choosePictureFiles(m_FileChooser);
    if (files.size() != 1) {
        showNotice(1280, NoticeKind::Failure);
        return;
    }
    QByteArray bytes;
    QFile file(files.first());
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const QString image = QString::fromLatin1(bytes.toBase64());
    m_NewFace.insert(QStringLiteral("Image1"), image);
    m_EditFace.insert(QStringLiteral("Image1"), image);
    showPicture(bytes);
}

// --- Header check box of the device table

void ktChangeGroupFace::headerCheckBoxRsp()
{
    if (m_pHeaderChk->checkState() == Qt::PartiallyChecked)
        m_pHeaderChk->setCheckState(Qt::Checked);
    emit headerViewStateChange(m_pHeaderChk->checkState());
}

void ktChangeGroupFace::tableItemChangedRsp(int state)
{
    const QSignalBlocker blocker(m_pHeaderChk);
    if (state == 0)
        m_pHeaderChk->setCheckState(Qt::Unchecked);
    else if (state == 2)
        m_pHeaderChk->setCheckState(Qt::Checked);
    else
        m_pHeaderChk->setCheckState(Qt::PartiallyChecked);
}
