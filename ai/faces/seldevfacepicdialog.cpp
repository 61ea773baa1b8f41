#include "ai/faces/seldevfacepicdialog.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktpicselwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/inputs/selchannelwidget.h"
#include "widgets/tables/ktitemdelegate.h"
#include "widgets/tables/kttreeview.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

const char pageTag[] = "SelDevPicDialog";
// The page tag's routing in the face hub selects the picker's signal.
const QString msgSearchSnaped = QStringLiteral("SelDevPicDialog_searchSnapedFaces_Zelvo");
const QString msgGetSnaped = QStringLiteral("SelDevPicDialog_getSnapedFaces_Zelvo");
const QString msgGetSnapedById = QStringLiteral("SelDevPicDialog_getSnapedFacesById_Zelvo");
const QString msgSearchAdded = QStringLiteral("SelDevPicDialog_searchAddedFaces_Zelvo");
const QString msgGetAdded = QStringLiteral("SelDevPicDialog_GetAddedFaces_Zelvo");
const QString msgGetAddedById = QStringLiteral("SelDevPicDialog_GetAddedFacesById_Zelvo");

// The HTTP request index of the picker's requests.
constexpr int requestIndex = 102;

const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

// A JSON number or a decimal text as a 64-bit integer; 0 when neither.
qint64 integerOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toLongLong();
    return static_cast<qint64>(value.toDouble());
}

SSToolButton *arrowButton(const QString &sprite, QWidget *parent)
{
    auto *button = new SSToolButton(parent);
    button->setStateImage(skinImagePath(sprite, true, QStringLiteral("svg")), 3, 16, 6, 0);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton *textButton(int textId, QWidget *parent)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QScrollArea *scrolled(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

void setupDateEdit(KtDateTimeEdit *edit)
{
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setLocale(QLocale(QLocale::English));
    edit->setCalendarPopup(true);
    edit->setMinimumSize(180, 20);
}

} // namespace

int FacePickerPaging::pageCount(qint64 total, int pageSize)
{
    if (total <= 0 || pageSize <= 0)
        return 0;
    return int(qMin<qint64>((total + pageSize - 1) / pageSize, std::numeric_limits<int>::max()));
}

qint64 FacePickerPaging::typedPage(const QString &text, qint64 maxPage)
{
    bool ok = false;
    const qint64 page = text.trimmed().toLongLong(&ok, 10);
    return ok && page >= 1 && page <= maxPage ? page : 0;
}

qint64 FacePickerPaging::firstIndexOf(qint64 page, int pageSize)
{
    return page * qint64(pageSize);
}

QPair<int, int> FacePickerPaging::pageSlice(qint64 first, int pageSize, int size)
{
    if (first < 0 || first >= size || pageSize <= 0)
        return {qMax(0, size), 0};
    return {int(first), int(qMin<qint64>(pageSize, size - first))};
}

QPair<QDateTime, QDateTime> FacePickerPaging::dayStep(const QDateTime &start, const QDateTime &end, int days,
                                                      bool forward)
{
    if (forward)
        return {end.addSecs(1), end.addDays(days)};
    return {start.addDays(-days), start.addSecs(-1)};
}

SelDevFacePicDialog::SelDevFacePicDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
    // Both have the same length; whichever ends first, the notice says why.
    connect(&m_wait, &ModalWait::timedOut, this, [this] { replyWaitFailed(DeviceFailure::NoAnswer); });
    connect(&m_replyWait, &DeviceReplyWait::failed, this, &SelDevFacePicDialog::replyWaitFailed);
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    m_pProxy = new ktTreeModelProxy(1, this);
    m_pProxy->setFilterType(ktTreeModelProxy::REXTYPE_FACEPIC);
    if (model != nullptr) {
        m_pProxy->setSourceModel(model);
        model->addFacePictureItems();
        m_pProxy->refilter();
    }
    buildLayout();
    initWidgets();
    wireSignals();
    // The first search runs once the frame runs its loop, so the waiting
    // dialog opens over a shown picker and not inside the constructor.
    QTimer::singleShot(0, this, &SelDevFacePicDialog::selectOpeningItem);
}

SelDevFacePicDialog::~SelDevFacePicDialog()
{
    if (m_hub != nullptr)
        disconnect(m_hub, nullptr, this, nullptr);
    stopWaitForDialg();
    if (faceTree != nullptr)
        faceTree->setModel(nullptr);
    if (ktTreeModel *model = Model_ServiceLocator::getTreeModel())
        model->removeFacePictureItems();
}

DeviceIteminfo *SelDevFacePicDialog::device() const
{
    return m_device.data();
}

ktChannelData *SelDevFacePicDialog::currentItem() const
{
    return m_curItem.data();
}

void SelDevFacePicDialog::buildLayout()
{
    setObjectName(QStringLiteral("SelDevFacePicDialog"));
    resize(1130, 760);
    setMinimumSize(1024, 728);

    auto *mainLayout = new QVBoxLayout(this);
    auto *upper = new QWidget(this);
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);

    faceTree = new KtTreeView(upper);
    faceTree->setObjectName(QStringLiteral("faceTree"));
    faceTree->setHeaderHidden(true);
    faceTree->setItemDelegate(new KtItemDelegate(faceTree));
    faceTree->setModel(m_pProxy);
    faceTree->setProxyModel(m_pProxy);
    upperLayout->addWidget(faceTree, 1);

    auto *rightColumn = new QWidget(upper);
    auto *rightLayout = new QVBoxLayout(rightColumn);
    rightLayout->setContentsMargins(0, 0, 0, 0);

    m_pRightStack = new QStackedWidget(rightColumn);
    m_pRightStack->setObjectName(QStringLiteral("m_pRightStack"));
    m_pRightStack->setMinimumHeight(40);

    m_pGrpFacePage = new QWidget(m_pRightStack);
    m_pGrpFacePage->setObjectName(QStringLiteral("m_pGrpFacePage"));
    auto *groupLayout = new QHBoxLayout(m_pGrpFacePage);
    m_pLabName = new QLabel(m_pGrpFacePage);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumWidth(80);
    m_pEditName = new QLineEdit(m_pGrpFacePage);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumHeight(25);
    m_pEditName->setMaximumHeight(30);
    m_pEditName->setMaximumWidth(200);
    groupLayout->addWidget(m_pLabName);
    groupLayout->addWidget(m_pEditName);
    groupLayout->addStretch();

    m_pCaptureFacePage = new QWidget(m_pRightStack);
    m_pCaptureFacePage->setObjectName(QStringLiteral("m_pCaptureFacePage"));
    auto *captureLayout = new QHBoxLayout(m_pCaptureFacePage);
    m_pLabStartTime = new QLabel(m_pCaptureFacePage);
    m_pLabStartTime->setObjectName(QStringLiteral("m_pLabStartTime"));
    m_pDateStart = new KtDateTimeEdit(m_pCaptureFacePage);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    setupDateEdit(m_pDateStart);
    m_pLabEndTime = new QLabel(m_pCaptureFacePage);
    m_pLabEndTime->setObjectName(QStringLiteral("m_pLabEndTime"));
    m_pDateEnd = new KtDateTimeEdit(m_pCaptureFacePage);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    setupDateEdit(m_pDateEnd);
    m_pBtnSearch = textButton(764, m_pCaptureFacePage);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(28);
    m_pBtnPrevDay = arrowButton(QStringLiteral("faceID/prev"), m_pCaptureFacePage);
    m_pBtnPrevDay->setObjectName(QStringLiteral("m_pBtnPrevDay"));
    m_pComDay = new KTXPComboBox(m_pCaptureFacePage);
    m_pComDay->setObjectName(QStringLiteral("m_pComDay"));
    m_pComDay->setMinimumHeight(25);
    m_pBtnNextDay = arrowButton(QStringLiteral("faceID/next"), m_pCaptureFacePage);
    m_pBtnNextDay->setObjectName(QStringLiteral("m_pBtnNextDay"));
    m_pBtnChannels = textButton(921, m_pCaptureFacePage);
    m_pBtnChannels->setObjectName(QStringLiteral("m_pBtnChannels"));
    m_pBtnChannels->setMinimumSize(110, 28);
    captureLayout->addWidget(m_pLabStartTime);
    captureLayout->addWidget(m_pDateStart);
    captureLayout->addWidget(m_pLabEndTime);
    captureLayout->addWidget(m_pDateEnd);
    captureLayout->addWidget(m_pBtnSearch);
    captureLayout->addWidget(m_pBtnPrevDay);
    captureLayout->addWidget(m_pComDay);
    captureLayout->addWidget(m_pBtnNextDay);
    captureLayout->addWidget(m_pBtnChannels);
    captureLayout->addStretch();

    m_pRightStack->addWidget(m_pGrpFacePage);
    m_pRightStack->addWidget(m_pCaptureFacePage);
    rightLayout->addWidget(m_pRightStack);

    m_pSearchPic = new KTSearchPicWidget(rightColumn);
    m_pSearchPic->setObjectName(QStringLiteral("m_pSearchPic"));
    rightLayout->addWidget(scrolled(m_pSearchPic, rightColumn), 1);

    m_pPageBtnFrame = new QFrame(rightColumn);
    m_pPageBtnFrame->setObjectName(QStringLiteral("m_pPageBtnFrame"));
    m_pPageBtnFrame->setMinimumHeight(35);
    auto *pageLayout = new QHBoxLayout(m_pPageBtnFrame);
    m_pChkAllEx = new QCheckBox(m_pPageBtnFrame);
    m_pChkAllEx->setObjectName(QStringLiteral("m_pChkAllEx"));
    m_pChkAll = new QCheckBox(m_pPageBtnFrame);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    m_pBtnFirst = arrowButton(QStringLiteral("faceID/first"), m_pPageBtnFrame);
    m_pBtnFirst->setObjectName(QStringLiteral("m_pBtnFirst"));
    m_pBtnPrev = arrowButton(QStringLiteral("faceID/prev"), m_pPageBtnFrame);
    m_pBtnPrev->setObjectName(QStringLiteral("m_pBtnPrev"));
    m_pEditPage = new QLineEdit(m_pPageBtnFrame);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setMinimumHeight(23);
    m_pEditPage->setMaximumWidth(70);
    m_pEditPage->setValidator(new QIntValidator(1, MaxPageNumber, m_pEditPage));
    m_pLabPage = new QLabel(m_pPageBtnFrame);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pLabPage->setMinimumHeight(25);
    m_pBtnNext = arrowButton(QStringLiteral("faceID/next"), m_pPageBtnFrame);
    m_pBtnNext->setObjectName(QStringLiteral("m_pBtnNext"));
    m_pBtnLast = arrowButton(QStringLiteral("faceID/last"), m_pPageBtnFrame);
    m_pBtnLast->setObjectName(QStringLiteral("m_pBtnLast"));
    for (SSToolButton *button : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        button->setMaximumSize(16, 16);
    pageLayout->addWidget(m_pChkAllEx);
    pageLayout->addWidget(m_pChkAll);
    pageLayout->addStretch();
    pageLayout->addWidget(m_pBtnFirst);
    pageLayout->addWidget(m_pBtnPrev);
    pageLayout->addWidget(m_pEditPage);
    pageLayout->addWidget(m_pLabPage);
    pageLayout->addWidget(m_pBtnNext);
    pageLayout->addWidget(m_pBtnLast);
    rightLayout->addWidget(m_pPageBtnFrame);

    upperLayout->addWidget(rightColumn, 3);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    auto *bottomLayout = new QVBoxLayout(m_pFrameBottom);
    auto *bottomBar = new QHBoxLayout;
    m_pLabSelPic = new QLabel(m_pFrameBottom);
    m_pLabSelPic->setObjectName(QStringLiteral("m_pLabSelPic"));
    m_pChkSelAll = new QCheckBox(m_pFrameBottom);
    m_pChkSelAll->setObjectName(QStringLiteral("m_pChkSelAll"));
    m_pBtnCancel = textButton(54, m_pFrameBottom);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnOK = textButton(224, m_pFrameBottom);
    m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
    for (QPushButton *button : {m_pBtnCancel, m_pBtnOK})
        button->setMinimumSize(100, 28);
    bottomBar->addWidget(m_pLabSelPic);
    bottomBar->addStretch();
    bottomBar->addWidget(m_pChkSelAll);
    bottomBar->addWidget(m_pBtnCancel);
    bottomBar->addWidget(m_pBtnOK);
    bottomLayout->addLayout(bottomBar);
    facePicWidget = new ktPicSelwidget(m_pFrameBottom);
    facePicWidget->setObjectName(QStringLiteral("facePicWidget"));
    bottomLayout->addWidget(scrolled(facePicWidget, m_pFrameBottom), 1);

    mainLayout->addWidget(upper, 2);
    mainLayout->addWidget(m_pFrameBottom, 1);
}

void SelDevFacePicDialog::initWidgets()
{
    m_pLabName->setText(LanguageTable::text(486));
    m_pLabStartTime->setText(LanguageTable::text(798));
    m_pLabEndTime->setText(LanguageTable::text(799));
    m_pChkAllEx->setText(LanguageTable::text(914));
    m_pChkAll->setText(LanguageTable::text(795));
    m_pLabSelPic->setText(LanguageTable::text(1858));
    m_pChkSelAll->setText(LanguageTable::text(795));
    m_pLabPage->setText(QStringLiteral("/1"));

    // Day counts of the day stepping.
    m_pComDay->addItem(QStringLiteral("1 %1").arg(LanguageTable::text(999)), 1);
    for (int days = 2; days <= 6; ++days)
        m_pComDay->addItem(QStringLiteral("%1 %2").arg(days).arg(LanguageTable::text(1000)), days);
    m_pComDay->addItem(LanguageTable::text(1001), 7);
    m_pComDay->addItem(LanguageTable::text(1002), 30);
    m_pComDay->setCurrentIndex(0);

    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    m_pChannelPopup = new SelChannelWidget(this);
    m_pChannelPopup->hide();

    m_pBtnSearch->setEnabled(false);
    m_pChkAll->hide();
    m_pChkSelAll->setChecked(true);
    m_pRightStack->setCurrentIndex(1);
}

void SelDevFacePicDialog::wireSignals()
{
    connect(faceTree, &QAbstractItemView::clicked, this, &SelDevFacePicDialog::onTreeClicked);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &SelDevFacePicDialog::OnSearchBtnClick);
    connect(m_pBtnPrevDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPrevDayBtnClick);
    connect(m_pBtnNextDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnNextDayBtnClick);
    connect(m_pBtnChannels, &QPushButton::clicked, this, &SelDevFacePicDialog::showChannelPopup);
    connect(m_pEditName, &QLineEdit::textChanged, this, &SelDevFacePicDialog::OnNameEditTextChange);
    for (SSToolButton *button : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(button, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPageBtnClick);
    connect(m_pChkAllEx, &QCheckBox::clicked, this, &SelDevFacePicDialog::onSelectAllPageClicked);
    connect(m_pChkAll, &QCheckBox::clicked, m_pSearchPic, &KTSearchPicWidget::setAllChecked);
    connect(m_pChkSelAll, &QCheckBox::clicked, facePicWidget, &ktPicSelwidget::selPic);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &SelDevFacePicDialog::onCancelClicked);
    connect(m_pBtnOK, &QPushButton::clicked, this, &SelDevFacePicDialog::onOkClicked);
    connect(m_pSearchPic, &KTSearchPicWidget::selPicObj, this, &SelDevFacePicDialog::selPicObjSlot);
    connect(m_pSearchPic, &KTSearchPicWidget::picSelReq, this, &SelDevFacePicDialog::setSelAllChkBoxStatus);
    connect(m_pSearchPic, &KTSearchPicWidget::addPicFinish, this, &SelDevFacePicDialog::stopWaitForDialg);
}

void SelDevFacePicDialog::selectOpeningItem()
{
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (model == nullptr || m_device == nullptr)
        return;
    for (ktChannelData *row : model->facePictureRows()) {
        if (row == nullptr || row->m_deviceId != m_device->ID || !row->m_snappedFacesRow)
            continue;
        if (ktItemData *group = row->parentItem())
            faceTree->expand(m_pProxy->mapFromSource(model->indexForItem(group)));
        doTreeItemClicked(model->indexForItem(row));
        return;
    }
}

void SelDevFacePicDialog::onTreeClicked(const QModelIndex &proxyIndex)
{
    m_pBtnSearch->setEnabled(true);
    doTreeItemClicked(m_pProxy->mapToSource(proxyIndex));
}

void SelDevFacePicDialog::doTreeItemClicked(const QModelIndex &index)
{
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    ktItemData *item = model != nullptr ? model->itemFromIndex(index) : nullptr;
    if (item == nullptr || item->itemType() != 5)
        return;
    auto *row = static_cast<ktChannelData *>(item);
    DeviceIteminfo *device = row->device();
    if (device == nullptr)
        return;
    m_curItem = row;
    qCDebug(lcFaceId) << "dev name:" << device->Name << "ch name:" << row->name();
    bindDevice(device);
    if (row->m_snappedFacesRow) {
        m_pRightStack->setCurrentIndex(1);
        searchSnapedFaces();
    } else {
        m_pRightStack->setCurrentIndex(0);
        searchAddedFaces(qint64(row->m_channelNo));
    }
}

void SelDevFacePicDialog::bindDevice(DeviceIteminfo *device)
{
    if (m_hub != nullptr)
        disconnect(m_hub, nullptr, this, nullptr);
    if (m_hub != device->m_FaceOperate)
        m_outstanding.clear();
    m_device = device;
    m_pChannelPopup->setDevice(device, false);
    m_hub = device->m_FaceOperate;
    if (m_hub == nullptr)
        return;
    connect(m_hub, &FaceOperateObj::SelDevPicDialog_Req, this, &SelDevFacePicDialog::On_SelDevPicDialog_Req_Slot);
    connect(m_hub, &FaceOperateObj::Req_Failed, this, &SelDevFacePicDialog::On_Req_Failed_Slot);
}

bool SelDevFacePicDialog::send(const QString &msgType, const QString &action, const QJsonObject &data)
{
    DeviceIteminfo *device = m_device.data();
    // A session that never logged in has no hub to send through or to hear
    // the reply from: say so at once rather than wait out the guard.
    if (device == nullptr || device->m_FaceOperate == nullptr) {
        notice(1312, NoticeKind::Failure);
        return false;
    }
    const QString msgId = FaceOperateObj::makeMsgId(QLatin1String(pageTag), action);
    ++m_outstanding[msgId];
    // The latest request's time-out: one notice when the device fails it.
    m_replyWait.start(device, m_wait.timeoutMs());
    FaceOperateObj::sendToDevice(device, FaceOperateObj::makeEnvelope(msgType, msgId, data), requestIndex);
    return true;
}

void SelDevFacePicDialog::OnSearchBtnClick()
{
    searchSnapedFaces();
}

void SelDevFacePicDialog::searchSnapedFaces()
{
    g_faceMatchedOnly = 0;
    QList<int> rows;
    m_pChannelPopup->checkedChannels(rows);
    if (rows.isEmpty()) {
        notice(626, NoticeKind::Failure);
        return;
    }
    QJsonArray channels;
    for (int row : qAsConst(rows))
        channels.append(row);
    const QJsonObject data{{QStringLiteral("StartTime"), m_pDateStart->dateTime().toString(timeFormat)},
                           {QStringLiteral("EndTime"), m_pDateEnd->dateTime().toString(timeFormat)},
                           {QStringLiteral("Chn"), channels},
                           {QStringLiteral("Similarity"), -1},
                           {QStringLiteral("WithRecord"), 1},
                           {QStringLiteral("Engine"), 1},
                           {QStringLiteral("count"), 0}};
    if (send(QStringLiteral("AI_searchSnapedFaces"), QStringLiteral("searchSnapedFaces"), data))
        startWaitForDialg();
}

void SelDevFacePicDialog::searchAddedFaces(qint64 groupId)
{
    qCDebug(lcFaceId) << "group search, group" << groupId;
    const QJsonObject data{
        {QStringLiteral("FaceInfo"), QJsonArray{QJsonObject{{QStringLiteral("GrpId"), double(quint64(groupId))}}}}};
    if (send(QStringLiteral("AI_searchAddedFaces"), QStringLiteral("searchAddedFaces"), data))
        startWaitForDialg();
}

void SelDevFacePicDialog::getSnapedFaces(int total)
{
    const int background = g_faceSnapEngine == 0 ? 1 : 0;
    const QJsonObject data{{QStringLiteral("Engine"), g_faceSnapEngine},
                           {QStringLiteral("MatchedFaces"), g_faceMatchedOnly},
                           {QStringLiteral("StartIndex"), 0},
                           {QStringLiteral("Count"), total},
                           {QStringLiteral("SimpleInfo"), 1},
                           {QStringLiteral("WithFaceImage"), 0},
                           {QStringLiteral("WithBodyImage"), 0},
                           {QStringLiteral("WithBackgroud"), background},
                           {QStringLiteral("WithFeature"), 0}};
    send(QStringLiteral("AI_getSnapedFaces"), QStringLiteral("getSnapedFaces"), data);
}

void SelDevFacePicDialog::getAddedFaces(int total)
{
    const QJsonObject data{{QStringLiteral("StartIndex"), 0},
                           {QStringLiteral("Count"), total},
                           {QStringLiteral("SimpleInfo"), 1}};
    send(QStringLiteral("AI_getAddedFaces"), QStringLiteral("GetAddedFaces"), data);
}

void SelDevFacePicDialog::getSnapedFacesById(qint64 startIndex)
{
    m_snapPageRecords.clear();
    // The index is 64-bit: a typed page far beyond the last stays beyond it
    // (an empty page) instead of wrapping into the records.
    QJsonArray uuids;
    const QPair<int, int> slice = FacePickerPaging::pageSlice(startIndex, PageSize, m_snapUUIds.size());
    for (int i = slice.first; i < slice.first + slice.second; ++i)
        uuids.append(QJsonValue::fromVariant(m_snapUUIds.at(i)));
    const int background = g_faceSnapEngine == 0 ? 1 : 0;
    const QJsonObject data{{QStringLiteral("Engine"), g_faceSnapEngine},
                           {QStringLiteral("UUIds"), uuids},
                           {QStringLiteral("WithFaceImage"), 1},
                           {QStringLiteral("WithBodyImage"), 0},
                           {QStringLiteral("WithBackgroud"), background},
                           {QStringLiteral("WithFeature"), 1}};
    send(QStringLiteral("AI_getSnapedFacesById"), QStringLiteral("getSnapedFacesById"), data);
}

void SelDevFacePicDialog::getAddedFacesById(qint64 startIndex)
{
    m_grpPageRecords.clear();
    QJsonArray ids;
    const QPair<int, int> slice = FacePickerPaging::pageSlice(startIndex, PageSize, m_addedFaceIds.size());
    for (int i = slice.first; i < slice.first + slice.second; ++i)
        ids.append(double(m_addedFaceIds.at(i)));
    const QJsonObject data{{QStringLiteral("FacesId"), ids},
                           {QStringLiteral("SimpleInfo"), 0},
                           {QStringLiteral("WithImage"), 1},
                           {QStringLiteral("WithFeature"), 1}};
    send(QStringLiteral("AI_getAddedFacesById"), QStringLiteral("GetAddedFacesById"), data);
}

bool SelDevFacePicDialog::requestPage(qint64 startIndex)
{
    if (m_curItem == nullptr || m_curItem->device() == nullptr)
        return false;
    if (m_curItem->m_snappedFacesRow)
        getSnapedFacesById(startIndex);
    else
        getAddedFacesById(startIndex);
    return true;
}

bool SelDevFacePicDialog::replyFromCurrentDevice() const
{
    return m_device != nullptr && m_replyHub != nullptr && m_replyHub == m_device->m_FaceOperate;
}

void SelDevFacePicDialog::On_SelDevPicDialog_Req_Slot(QJsonObject obj)
{
    m_replyHub = sender();
    const QJsonObject data = obj.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    // Every picker of a device hears the same MsgIds: a reply this picker
    // did not ask for (a closed picker's, a late one) changes nothing.
    auto outstanding = m_outstanding.find(msgId);
    if (outstanding == m_outstanding.end() || outstanding.value() <= 0) {
        qCDebug(lcFaceId) << "picker reply not asked for:" << msgId;
        return;
    }
    if (--outstanding.value() == 0)
        m_outstanding.erase(outstanding);
    if (m_outstanding.isEmpty())
        m_replyWait.finish();
    if (msgId == msgSearchSnaped)
        parseObj_SearchSnapedFaces(data);
    else if (msgId == msgGetSnaped)
        parseObj_GetSnapedFaces(data);
    else if (msgId == msgGetSnapedById)
        parseObj_GetSnapedFacesById(data);
    else if (msgId == msgSearchAdded)
        parseObj_SearchAddedFaces(data);
    else if (msgId == msgGetAdded)
        parseObj_GetAddedFaces(data);
    else if (msgId == msgGetAddedById)
        parseObj_GetAddedFacesById(data);
}

void SelDevFacePicDialog::parseObj_SearchSnapedFaces(QJsonObject obj)
{
    if (!replyFromCurrentDevice())
        return;
    const int total = obj.value(QStringLiteral("Count")).toInt();
    updatePageCountRsp(total);
    getSnapedFaces(total);
}

void SelDevFacePicDialog::parseObj_GetSnapedFaces(QJsonObject obj)
{
    QList<QVariant> uuids;
    for (const QJsonValue &value : obj.value(QStringLiteral("SnapedFaceInfo")).toArray())
        uuids.append(value.toObject().value(QStringLiteral("UUId")).toVariant());
    if (!replyFromCurrentDevice())
        return;
    m_snapUUIds = uuids;
    getSnapedFacesById(0);
}

void SelDevFacePicDialog::parseObj_GetSnapedFacesById(QJsonObject obj)
{
    for (const QJsonValue &value : obj.value(QStringLiteral("SnapedFaceInfo")).toArray()) {
        const QJsonObject record = value.toObject();
        if (!m_snapUUIds.contains(record.value(QStringLiteral("UUId")).toVariant()))
            continue;
        if (!m_snapPageRecords.contains(record))
            m_snapPageRecords.append(record);
    }
    updatePicForPageRsp();
}

void SelDevFacePicDialog::parseObj_SearchAddedFaces(QJsonObject obj)
{
    const int total = obj.value(QStringLiteral("Count")).toInt();
    updatePageCountRsp(total);
    getAddedFaces(total);
}

void SelDevFacePicDialog::parseObj_GetAddedFaces(QJsonObject obj)
{
    m_addedFaceIds.clear();
    const QJsonArray faces = obj.value(QStringLiteral("FaceInfo")).toArray();
    const int count = qMin(obj.value(QStringLiteral("Count")).toInt(), faces.size());
    for (int i = 0; i < count; ++i)
        m_addedFaceIds.append(integerOf(faces.at(i).toObject().value(QStringLiteral("Id"))));
    getAddedFacesById(0);
}

void SelDevFacePicDialog::parseObj_GetAddedFacesById(QJsonObject obj)
{
    const QJsonArray faces = obj.value(QStringLiteral("FaceInfo")).toArray();
    const int count = qMin(obj.value(QStringLiteral("Count")).toInt(), faces.size());
    for (int i = 0; i < count; ++i)
        m_grpPageRecords.append(faces.at(i).toObject());
    updateGrpFacePicForPageRsp();
}

void SelDevFacePicDialog::updatePicForPageRsp()
{
    m_pSearchPic->showSnapedFacePics(m_snapPageRecords);
}

void SelDevFacePicDialog::updateGrpFacePicForPageRsp()
{
    m_pSearchPic->showGroupFacePics(m_grpPageRecords, facePicWidget->picObjs());
}

void SelDevFacePicDialog::updatePageCountRsp(int total)
{
    m_pageCount = FacePickerPaging::pageCount(total, PageSize);
    m_pLabPage->setText(QStringLiteral("/%1").arg(m_pageCount));
    m_curPage = 0;
    m_pEditPage->setText(QStringLiteral("1"));
}

void SelDevFacePicDialog::OnPageBtnClick()
{
    if (m_pageCount <= 0)
        return;
    QObject *button = sender();
    if (button == m_pBtnFirst) {
        m_curPage = 0;
    } else if (button == m_pBtnLast) {
        m_curPage = m_pageCount - 1;
    } else if (button == m_pBtnPrev) {
        if (m_curPage <= 0)
            return;
        --m_curPage;
    } else if (button == m_pBtnNext) {
        if (m_curPage >= m_pageCount - 1)
            return;
        ++m_curPage;
    } else {
        return;
    }
    m_pEditPage->setText(QString::number(qint64(m_curPage) + 1));
    pageJumpTo(m_curPage);
}

void SelDevFacePicDialog::pageJumpTo(qint64 page)
{
    if (requestPage(FacePickerPaging::firstIndexOf(page, PageSize)))
        startWaitForDialg();
    else
        notice(1303, NoticeKind::Failure);
}

void SelDevFacePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const qint64 page = FacePickerPaging::typedPage(m_pEditPage->text(), MaxPageNumber);
        if (page == 0) {
            notice(195, NoticeKind::Failure);
            event->accept();
            return;
        }
        m_curPage = int(page - 1);
        pageJumpTo(page - 1);
    }
    event->ignore();
}

void SelDevFacePicDialog::OnNextDayBtnClick()
{
    const QPair<QDateTime, QDateTime> range = FacePickerPaging::dayStep(
        m_pDateStart->dateTime(), m_pDateEnd->dateTime(), m_pComDay->currentData().toInt(), true);
    m_pDateStart->setDateTime(range.first);
    m_pDateEnd->setDateTime(range.second);
    searchSnapedFaces();
}

void SelDevFacePicDialog::OnPrevDayBtnClick()
{
    const QPair<QDateTime, QDateTime> range = FacePickerPaging::dayStep(
        m_pDateStart->dateTime(), m_pDateEnd->dateTime(), m_pComDay->currentData().toInt(), false);
    m_pDateEnd->setDateTime(range.second);
    m_pDateStart->setDateTime(range.first);
    searchSnapedFaces();
}

void SelDevFacePicDialog::showChannelPopup()
{
    const QPoint below = m_pRightStack->mapToGlobal(m_pBtnChannels->pos()) + QPoint(0, m_pBtnChannels->height());
    m_pChannelPopup->setGeometry(below.x(), below.y(), m_pBtnChannels->width(), 450);
    m_pChannelPopup->show();
}

void SelDevFacePicDialog::OnNameEditTextChange(const QString &text)
{
    m_pSearchPic->filterByName(text);
}

void SelDevFacePicDialog::selPicObjSlot(int status, QJsonObject obj)
{
    if (status != 0)
        facePicWidget->addPicObjs(QList<QJsonObject>{obj}, false);
    else
        facePicWidget->removeSnapedPicObj(obj);
}

void SelDevFacePicDialog::onSelectAllPageClicked()
{
    // The box may show partly checked; a click checks or clears all.
    const bool checked = m_pChkAllEx->checkState() != Qt::Unchecked;
    m_pChkAllEx->setTristate(false);
    m_pChkAllEx->setChecked(checked);
    m_pSearchPic->setAllChecked(checked);
}

void SelDevFacePicDialog::setSelAllChkBoxStatus(int)
{
    QList<QJsonObject> checked;
    m_pSearchPic->getCheckedPicObjs(checked);
    const int tiles = m_pSearchPic->tiles().size();
    if (checked.isEmpty())
        m_pChkAllEx->setCheckState(Qt::Unchecked);
    else if (checked.size() >= tiles)
        m_pChkAllEx->setCheckState(Qt::Checked);
    else
        m_pChkAllEx->setCheckState(Qt::PartiallyChecked);
}

void SelDevFacePicDialog::onCancelClicked()
{
    QList<QJsonObject> checked;
    facePicWidget->getCheckedPicObjs(checked);
    if (!checked.isEmpty())
        facePicWidget->delSelPic();
}

void SelDevFacePicDialog::onOkClicked()
{
    QList<QJsonObject> checked;
    facePicWidget->getCheckedPicObjs(checked);
    if (!checked.isEmpty())
        emit doneRequest(ResultAccepted, nullptr);
}

void SelDevFacePicDialog::selectedPictures(QList<QJsonObject> &pictures)
{
    QList<QJsonObject> checked;
    facePicWidget->getCheckedPicObjs(checked);
    pictures.append(checked);
}

void SelDevFacePicDialog::startWaitForDialg(QWidget *parent)
{
    // Replies arrive inside the wait's loop and end it; nothing of the picker
    // is touched after it, as the picker may have gone with its frame meanwhile.
    m_wait.start(parent);
}

void SelDevFacePicDialog::stopWaitForDialg()
{
    m_replyWait.cancel();
    m_wait.stop();
}

void SelDevFacePicDialog::replyWaitFailed(DeviceFailure failure)
{
    const bool waited = !m_outstanding.isEmpty();
    // What the device still sends was not asked for any more.
    m_outstanding.clear();
    stopWaitForDialg();
    if (!waited)
        return;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(deviceFailureText(failure, LanguageTable::text(2049)), NoticeKind::Failure);
}

void SelDevFacePicDialog::On_Req_Failed_Slot()
{
    stopWaitForDialg();
}
