#include "ai/visitors/ktrepeatvisitors.h"

#include "ai/faces/alarmgrpwidget.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktattributeswidget.h"
#include "ai/visitors/ktrepeatvisitorsdelegate.h"
#include "ai/visitors/ktrepeatvisitorstablemodel.h"
#include "comm/deviceiteminfo.h"
#include "core/entryrefusal.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QProgressBar>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace repeatvisitorspage {

SSToolButton *pageButton(const QString &name, const QString &sprite, QWidget *parent)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(16, 16);
    button->setStateImage(skinImagePath(sprite, true, QStringLiteral("svg")), 3, 16, 6, 0);
    return button;
}

QScrollArea *gridArea(const QString &name, QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

int pagesFor(int count)
{
    return (count + KTRepeatVisitors::VisitorsPerPage - 1) / KTRepeatVisitors::VisitorsPerPage;
}

} // namespace repeatvisitorspage

KTRepeatVisitors::KTRepeatVisitors(QWidget *parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTRepeatVisitors"));
    resize(928, 703);
    setLocale(QLocale(QLocale::English, QLocale::World));
    buildForm();
    setUpForm();
    makeConnections();
}

KTRepeatVisitors::~KTRepeatVisitors()
{
    m_QueuedStart = nullptr;
    if (m_TreeModel)
        m_TreeModel->clearRepeatVisitorChecks();
    sendStopSearch();
    unbindHub();
    m_Outstanding.clear();
    if (m_TableModel && m_TableModel->rowCount() > 0)
        m_TableModel->clear();
    closeWaitingDialog();
    // Frees the device for a page queued behind this one.
    endChain(false);
}

void KTRepeatVisitors::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    auto *row = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->setContentsMargins(0, 0, 0, 0);
    m_FilterEdit = new QLineEdit(this);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_pDeviceTree = new KtTreeView(this);
    m_pDeviceTree->setObjectName(QStringLiteral("m_pDeviceTree"));
    m_pDeviceTree->setMinimumWidth(330);
    m_pDeviceTree->setFocusPolicy(Qt::NoFocus);
    m_pDeviceTree->setHeaderHidden(true);

    auto *grid = new QGridLayout;
    m_pLabTime = new QLabel(this);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pDateStart = new KtDateTimeEdit(this);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    m_pDateEnd = new KtDateTimeEdit(this);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    m_pLabMinInterval = new QLabel(this);
    m_pLabMinInterval->setObjectName(QStringLiteral("m_pLabMinInterval"));
    m_pLineInterval = new QLineEdit(QStringLiteral("100"), this);
    m_pLineInterval->setObjectName(QStringLiteral("m_pLineInterval"));
    m_pLineInterval->setMinimumWidth(40);
    m_pLineInterval->setMaximumWidth(60);
    m_pLabSec = new QLabel(QStringLiteral("s"), this);
    m_pLabSec->setObjectName(QStringLiteral("m_pLabSec"));
    m_pLabSec->setMaximumWidth(15);
    m_pBtnAttributes = new QPushButton(this);
    m_pBtnAttributes->setObjectName(QStringLiteral("m_pBtnAttributes"));
    m_pBtnAttributes->setMinimumHeight(25);
    m_pLabSimilarity = new QLabel(this);
    m_pLabSimilarity->setObjectName(QStringLiteral("m_pLabSimilarity"));
    m_pLineSimilarity = new QLineEdit(QStringLiteral("100"), this);
    m_pLineSimilarity->setObjectName(QStringLiteral("m_pLineSimilarity"));
    m_pLineSimilarity->setMaximumWidth(60);
    m_pLabPercent = new QLabel(QStringLiteral("%"), this);
    m_pLabPercent->setObjectName(QStringLiteral("m_pLabPercent"));
    m_pLabPercent->setMaximumWidth(15);
    m_pBtnGroup = new QPushButton(this);
    m_pBtnGroup->setObjectName(QStringLiteral("m_pBtnGroup"));
    m_pBtnGroup->setMinimumHeight(25);
    grid->addWidget(m_pLabTime, 0, 0);
    grid->addWidget(m_pDateStart, 0, 1, 1, 3);
    grid->addWidget(m_pDateEnd, 1, 1, 1, 3);
    grid->addWidget(m_pLabMinInterval, 2, 0, 1, 2);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_pLineInterval);
    intervalRow->addWidget(m_pLabSec);
    grid->addLayout(intervalRow, 2, 2);
    grid->addWidget(m_pBtnAttributes, 2, 3);
    grid->addWidget(m_pLabSimilarity, 3, 0);
    auto *similarityRow = new QHBoxLayout;
    similarityRow->addWidget(m_pLineSimilarity);
    similarityRow->addWidget(m_pLabPercent);
    grid->addLayout(similarityRow, 3, 2);
    grid->addWidget(m_pBtnGroup, 3, 3);
    m_pBtnSearch = new QPushButton(this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(25);
    left->addWidget(m_FilterEdit);
    left->addWidget(m_pDeviceTree);
    left->addLayout(grid);
    left->addWidget(m_pBtnSearch);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(10);
    m_pDevname = new KTFaceDevBtn(this);
    m_pDevname->setObjectName(QStringLiteral("m_pDevname"));
    m_pDevname->setMinimumWidth(50);
    m_pLabSort = new QLabel(this);
    m_pLabSort->setObjectName(QStringLiteral("m_pLabSort"));
    m_pComboBox = new KTXPComboBox(this);
    m_pComboBox->setObjectName(QStringLiteral("m_pComboBox"));
    m_pLabMinimum = new QLabel(this);
    m_pLabMinimum->setObjectName(QStringLiteral("m_pLabMinimum"));
    m_pLineOccurrences = new QLineEdit(this);
    m_pLineOccurrences->setObjectName(QStringLiteral("m_pLineOccurrences"));
    m_pLineOccurrences->setMaximumWidth(50);
    m_pBtnBackup = new QToolButton(this);
    m_pBtnBackup->setObjectName(QStringLiteral("m_pBtnBackup"));
    m_pBtnBackup->setMaximumSize(24, 24);
    // The progress of a running search and its stop, shown only meanwhile.
    m_pLabAnalysis = new QLabel(this);
    m_pLabAnalysis->setObjectName(QStringLiteral("m_pLabAnalysis"));
    m_pAnalysisProgress = new QProgressBar(this);
    m_pAnalysisProgress->setObjectName(QStringLiteral("m_pAnalysisProgress"));
    m_pAnalysisProgress->setFixedWidth(160);
    m_pBtnStopAnalysis = new QPushButton(this);
    m_pBtnStopAnalysis->setObjectName(QStringLiteral("m_pBtnStopAnalysis"));
    m_pBtnStopAnalysis->setMinimumHeight(25);
    bar->addWidget(m_pDevname);
    bar->addWidget(m_pLabSort);
    bar->addWidget(m_pComboBox);
    bar->addWidget(m_pLabMinimum);
    bar->addWidget(m_pLineOccurrences);
    bar->addStretch();
    bar->addWidget(m_pLabAnalysis);
    bar->addWidget(m_pAnalysisProgress);
    bar->addWidget(m_pBtnStopAnalysis);
    bar->addWidget(m_pBtnBackup);

    m_PicWidget = new QStackedWidget(this);
    m_PicWidget->setObjectName(QStringLiteral("m_PicWidget"));
    m_PicWidget->setMinimumHeight(250);
    auto *page0 = new QWidget(m_PicWidget);
    page0->setObjectName(QStringLiteral("widget1"));
    auto *page1 = new QWidget(m_PicWidget);
    page1->setObjectName(QStringLiteral("widget2"));
    m_pWidPic = new KTSearchPicWidget;
    m_pWidPic->setObjectName(QStringLiteral("m_pWidPic"));
    m_pDetail = new KTSearchPicWidget;
    m_pDetail->setObjectName(QStringLiteral("m_pDetail"));
    auto *layout0 = new QVBoxLayout(page0);
    layout0->setContentsMargins(0, 0, 0, 0);
    layout0->addWidget(repeatvisitorspage::gridArea(QStringLiteral("scrollArea"), m_pWidPic, page0));
    auto *layout1 = new QVBoxLayout(page1);
    layout1->setContentsMargins(0, 0, 0, 0);
    layout1->addWidget(repeatvisitorspage::gridArea(QStringLiteral("scrollArea_2"), m_pDetail, page1));
    m_PicWidget->addWidget(page0);
    m_PicWidget->addWidget(page1);

    auto *pager = new QHBoxLayout;
    m_pBtnExit = new SSToolButton(this);
    m_pBtnExit->setObjectName(QStringLiteral("m_pBtnExit"));
    m_pBtnExit->setFixedSize(36, 36);
    m_pCheckAll = new QCheckBox(this);
    m_pCheckAll->setObjectName(QStringLiteral("m_pCheckAll"));
    m_pBtnDownLoad = new SSToolButton(this);
    m_pBtnDownLoad->setObjectName(QStringLiteral("m_pBtnDownLoad"));
    m_pBtnDownLoad->setMinimumSize(24, 24);
    m_pBtnFirst = repeatvisitorspage::pageButton(QStringLiteral("m_pBtnFirst"), QStringLiteral("faceID/first"), this);
    m_pBtnPrev = repeatvisitorspage::pageButton(QStringLiteral("m_pBtnPrev"), QStringLiteral("faceID/prev"), this);
    m_pBtnNext = repeatvisitorspage::pageButton(QStringLiteral("m_pBtnNext"), QStringLiteral("faceID/next"), this);
    m_pBtnLast = repeatvisitorspage::pageButton(QStringLiteral("m_pBtnLast"), QStringLiteral("faceID/last"), this);
    m_pLinePage = new QLineEdit(QStringLiteral("1"), this);
    m_pLinePage->setObjectName(QStringLiteral("m_pLinePage"));
    m_pLinePage->setFixedWidth(100);
    m_pLinePage->setMinimumHeight(23);
    m_pLabPage = new QLabel(QStringLiteral("/6"), this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pLabPage->setMinimumHeight(25);
    pager->addWidget(m_pBtnExit);
    pager->addWidget(m_pCheckAll);
    pager->addWidget(m_pBtnDownLoad);
    pager->addStretch();
    pager->addWidget(m_pBtnFirst);
    pager->addWidget(m_pBtnPrev);
    pager->addWidget(m_pLinePage);
    pager->addWidget(m_pLabPage);
    pager->addWidget(m_pBtnNext);
    pager->addWidget(m_pBtnLast);

    m_pVideoAndInfo = new QFrame(this);
    m_pVideoAndInfo->setObjectName(QStringLiteral("m_pVideoAndInfo"));
    auto *videoRow = new QHBoxLayout(m_pVideoAndInfo);
    videoRow->setSpacing(2);
    videoRow->setContentsMargins(0, 0, 0, 0);
    m_pSnapInfoTable = new QTableView(m_pVideoAndInfo);
    m_pSnapInfoTable->setObjectName(QStringLiteral("m_pSnapInfoTable"));
    m_pVideo = new KTFacePlaybackWidget(m_pVideoAndInfo);
    m_pVideo->setObjectName(QStringLiteral("m_pVideo"));
    m_pVideo->setMinimumHeight(245);
    videoRow->addWidget(m_pSnapInfoTable, 1);
    videoRow->addWidget(m_pVideo, 1);

    right->addLayout(bar);
    right->addWidget(m_PicWidget, 2);
    right->addLayout(pager);
    right->addWidget(m_pVideoAndInfo, 1);

    row->addLayout(left, 0);
    row->addLayout(right, 2);
}

void KTRepeatVisitors::setUpForm()
{
    m_FilterAction = new QAction(this);
    m_FilterAction->setIcon(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))));
    m_FilterEdit->addAction(m_FilterAction, QLineEdit::TrailingPosition);
    m_FilterEdit->setPlaceholderText(LanguageTable::text(764));
    m_FilterEdit->setClearButtonEnabled(true);

    m_pBtnAttributes->setText(LanguageTable::text(1482));
    m_AttributesWidget = new KTAttributesWidget(this);
    m_AttributesWidget->setWindowFlags(Qt::Popup);
    m_AttributesWidget->hide();

    const QDate today = QDate::currentDate();
    for (KtDateTimeEdit *edit : {m_pDateStart, m_pDateEnd}) {
        edit->setMinimumSize(180, 20);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_pLabTime->setText(LanguageTable::text(493));
    m_pLabMinInterval->setText(LanguageTable::text(1351));
    m_pLabSimilarity->setText(LanguageTable::text(796));
    m_pBtnGroup->setText(LanguageTable::text(1034));
    m_pBtnSearch->setText(LanguageTable::text(486));
    m_pBtnStopAnalysis->setText(LanguageTable::text(269));
    m_pLabSort->setText(LanguageTable::text(1352));
    m_pLabMinimum->setText(LanguageTable::text(1353));
    m_pCheckAll->setText(LanguageTable::text(230));
    m_pLineInterval->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]{5})$")), m_pLineInterval));
    // Digits only, up to three: a third digit is not dropped ("150" stays
    // "150", not "15"); the search refuses a similarity beyond 100.
    m_pLineSimilarity->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{0,3}$")), m_pLineSimilarity));
    m_pLineOccurrences->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]{5})$")), m_pLineOccurrences));
    m_pLineInterval->setText(QStringLiteral("0"));
    m_pLineSimilarity->setText(QStringLiteral("50"));
    m_pLineOccurrences->setText(QStringLiteral("1"));
    m_pLabPage->setText(QStringLiteral("/1"));

    const int texts[] = {1774, 1775, 1776, 1777};
    for (int i = 0; i < 4; ++i)
        m_pComboBox->addItem(LanguageTable::text(texts[i]), i);
    m_pComboBox->setCurrentIndex(3);

    m_pDevname->hide();
    m_pDevname->hideCloseBtn();
    m_SortRule = m_pComboBox->currentIndex();
    m_MinOccurrences = m_pLineOccurrences->text().toInt();

    m_GroupWidget = new AlarmGrpWidget(this);
    m_GroupWidget->setObjectName(QStringLiteral("AlarmAttendance"));
    m_GroupWidget->setWindowFlags(Qt::Popup);
    m_GroupWidget->hide();
    m_pBtnBackup->setIcon(QIcon(skinImagePath(QStringLiteral("Equipmentmanagement/Export"), true, QStringLiteral("svg"))));
    m_pBtnBackup->setObjectName(QStringLiteral("compareOPBtn"));
    m_pBtnBackup->setToolTip(LanguageTable::text(1266));
    m_pBtnExit->setStateImage(skinImagePath(QStringLiteral("emap/back"), true, QStringLiteral("svg")), 3, 48, 6, 0);
    m_pBtnDownLoad->setStateImage(skinImagePath(QStringLiteral("faceID/Download")), 3, 48, 6, 0);

    m_TreeModel = Model_ServiceLocator::getTreeModel();
    m_TreeProxy = new ktTreeModelProxy(1, this);
    if (m_TreeModel)
        m_TreeProxy->setSourceModel(m_TreeModel);
    m_TreeProxy->setFilterType(5);
    m_TreeProxy->setDynamicSortFilter(true);
    m_pDeviceTree->setModel(m_TreeProxy);
    m_TreeDelegate = new KTRepeatVisitorsDelegate(this);
    m_pDeviceTree->setItemDelegate(m_TreeDelegate);

    m_TableModel = &Model_ServiceLocator::getRepeatVisitorsTableModel();
    m_TableDelegate = new KTRepeatVisitorsTableDelegate(m_pSnapInfoTable);
    m_pSnapInfoTable->setModel(m_TableModel);
    m_pSnapInfoTable->setItemDelegate(m_TableDelegate);
    m_pSnapInfoTable->setFocusPolicy(Qt::NoFocus);
    m_pSnapInfoTable->horizontalHeader()->setFixedHeight(30);
    m_pSnapInfoTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pSnapInfoTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pSnapInfoTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pSnapInfoTable->verticalHeader()->hide();
    m_pSnapInfoTable->setMouseTracking(true);
    const int widths[] = {20, 100, 160, 160, 80};
    for (int column = 0; column < 5; ++column)
        m_pSnapInfoTable->setColumnWidth(column, widths[column]);
    m_pSnapInfoTable->horizontalHeader()->setStretchLastSection(true);

    m_PicWidget->setCurrentIndex(0);
    if (Brands::darkStyle()) {
        for (QScrollArea *area : m_PicWidget->findChildren<QScrollArea *>()) {
            area->setBackgroundRole(QPalette::Window);
            area->setStyleSheet(QStringLiteral("background-color: #777777;"));
        }
    }
    m_pBtnExit->hide();
    m_pBtnDownLoad->hide();
    m_pBtnSearch->setEnabled(true);
    m_pBtnGroup->setEnabled(true);
    setControlsEnabled(true, false);
    hideProgress();
}

void KTRepeatVisitors::makeConnections()
{
    if (m_TreeModel) {
        connect(m_TreeModel, &ktTreeModel::delDevByIDSig, this, &KTRepeatVisitors::delDevByIDSlot);
        connect(m_TreeModel, &ktTreeModel::UpdataRepeatVisitors, this, &KTRepeatVisitors::onDeviceSelected);
    }
    connect(m_pDetail, &KTSearchPicWidget::picClickReq, this, &KTRepeatVisitors::OnDetailPicClickRsp);
    connect(&m_ReplyWait, &DeviceReplyWait::failed, this, &KTRepeatVisitors::onReplyWaitFailed);
    connect(m_pWidPic, &KTSearchPicWidget::addPicFinish, this, &KTRepeatVisitors::stopWaitForDialg);
    connect(m_pBtnExit, &QToolButton::clicked, this, &KTRepeatVisitors::OnExitClick);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &KTRepeatVisitors::OnSearchClick);
    connect(m_pBtnGroup, &QPushButton::clicked, this, &KTRepeatVisitors::OnBtnGroupClick);
    for (SSToolButton *button : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(button, &QToolButton::clicked, this, &KTRepeatVisitors::OnPageBtnClick);
    connect(m_GroupWidget, &AlarmGrpWidget::clickedGroup, this, &KTRepeatVisitors::getGroupId);
    connect(m_pWidPic, &KTSearchPicWidget::picSelReq, this, &KTRepeatVisitors::setSelAllChkBoxStatus);
    connect(m_pDetail, &KTSearchPicWidget::picSelReq, this, &KTRepeatVisitors::setSelAllChkBoxStatus);
    connect(m_TableDelegate, &KTRepeatVisitorsTableDelegate::playVideo, this, &KTRepeatVisitors::OnPlayVideo);
    connect(m_pVideo, &KTFacePlaybackWidget::OnFullScreenReq, this, &KTRepeatVisitors::OnFullScreenRsp);
    connect(m_pComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KTRepeatVisitors::OnComboBoxChanged);
    connect(m_pWidPic, &KTSearchPicWidget::OpenInfoPage, this, &KTRepeatVisitors::OnOpenInfoPageReq);
    connect(m_pLineOccurrences, &QLineEdit::textChanged, this, &KTRepeatVisitors::OnOccurrencesChanged);
    connect(m_pBtnAttributes, &QPushButton::clicked, this, &KTRepeatVisitors::OnAttributeRes);
    connect(m_FilterAction, &QAction::triggered, this, &KTRepeatVisitors::SearchFilter);
    connect(m_pWidPic, &KTSearchPicWidget::picClickReq, this, &KTRepeatVisitors::onVisitorClicked);
    connect(m_pWidPic, &KTSearchPicWidget::picDoubleClickReq, this, &KTRepeatVisitors::onVisitorDoubleClicked);
    connect(m_pCheckAll, &QCheckBox::clicked, this, [this](bool checked) {
        (m_DetailMode ? m_pDetail : m_pWidPic)->setAllChecked(checked);
    });
    connect(m_pBtnBackup, &QToolButton::clicked, this, &KTRepeatVisitors::onBackupClicked);
    connect(m_pBtnStopAnalysis, &QPushButton::clicked, this, &KTRepeatVisitors::onStopClicked);
    for (QLineEdit *edit : {m_pLineSimilarity, m_pLineInterval}) {
        connect(edit, &QLineEdit::textChanged, this, [edit](const QString &text) {
            if (text.isEmpty())
                edit->setText(QStringLiteral("0"));
        });
    }
}

void KTRepeatVisitors::notify(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

int KTRepeatVisitors::runDialog(QWidget *content, const QString &title)
{
    if (m_dialogRunner)
        return runDialogContent([this](QWidget *c, const QString &t) { return m_dialogRunner(c, t); }, content,
                                title);
    return runDialogContent(DialogRunner(), content, title);
}

// ---- controls -------------------------------------------------------------

void KTRepeatVisitors::setControlsEnabled(bool controls, bool paging)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_pBtnDownLoad, m_pBtnBackup, m_pLineOccurrences, m_pComboBox, m_pBtnGroup, m_pBtnSearch, m_pDateStart,
             m_pDateEnd, m_pCheckAll, m_pLineSimilarity, m_pLineInterval, m_pWidPic, m_pBtnAttributes})
        widget->setEnabled(controls);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pLinePage, m_pLabPage,
                                                            m_pBtnNext, m_pBtnLast})
        widget->setEnabled(paging);
}

void KTRepeatVisitors::setSelectedDevice(DeviceIteminfo *device)
{
    m_SelectedDevice = device;
}

void KTRepeatVisitors::onDeviceSelected(DeviceIteminfo *device)
{
    m_pDeviceTree->viewport()->update();
    m_SelectedDevice = device;
    m_GroupIds.clear();
    m_pLineSimilarity->setEnabled(true);
}

void KTRepeatVisitors::SearchFilter()
{
    const QRegExp expression(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::Wildcard);
    m_TreeProxy->setMatchRegExp(expression);
    m_TreeProxy->refilter();
    m_pDeviceTree->expandAll();
}

bool KTRepeatVisitors::checkSearchConditions()
{
    if (!EntryRefusal::wholeNumberIn(m_pLineSimilarity->text(), LowestSimilarity, HighestSimilarity)) {
        const QString refusal = EntryRefusal::outOfRange(LanguageTable::text(796), LowestSimilarity, HighestSimilarity);
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(refusal, NoticeKind::Failure);
        return false;
    }
    if (m_pVideo->isPlaying()) {
        notify(1377, NoticeKind::Failure);
        return false;
    }
    if (!m_SelectedDevice) {
        notify(626, NoticeKind::Failure);
        return false;
    }
    if (!m_SelectedDevice->m_FaceOperate) {
        notify(1092, NoticeKind::Failure);
        return false;
    }
    if (!m_TreeModel || m_TreeModel->repeatVisitorChannels().isEmpty()) {
        notify(626, NoticeKind::Failure);
        return false;
    }
    if (m_pDateStart->dateTime().msecsTo(m_pDateEnd->dateTime()) < 0) {
        notify(1349, NoticeKind::Failure);
        return false;
    }
    return true;
}

void KTRepeatVisitors::OnSearchClick()
{
    if (!checkSearchConditions())
        return;
    startSearch();
}

void KTRepeatVisitors::resetAnalysis()
{
    m_GroupMode = false;
    setControlsEnabled(false, false);
    if (m_TableModel && m_TableModel->rowCount() > 0)
        m_TableModel->clear();
    m_pWidPic->showRepeatVisitorPics({}, 0);
    m_pLabPage->setText(QStringLiteral("/1"));
    m_pLinePage->setText(QStringLiteral("1"));
    if (m_DetailMode) {
        m_DetailMode = false;
        m_pLinePage->setText(QString::number(m_SavedPage));
        m_pLabPage->setText(QStringLiteral("/") + QString::number(m_SavedPageCount));
        m_pLineOccurrences->setEnabled(true);
        m_pComboBox->setEnabled(true);
        m_PicWidget->setCurrentIndex(0);
        m_pBtnExit->hide();
    }
    m_StartIndex = 0;
    m_Remaining = 0;
    m_PendingUuids.clear();
    m_PendingFtIds.clear();
    m_PendingUuidsJson = QJsonArray();
    m_PendingFtIdsJson = QJsonArray();
    m_AddedFaces.clear();
    // An open details dialog keeps its visitor alive by its own share.
    m_VisitorsBySnap.clear();
    m_VisitorsByFace.clear();
    m_ClickBusy = false;
    m_FaceTotal = 0;
    hideProgress();
}

// ---- results --------------------------------------------------------------

void KTRepeatVisitors::sortResults(int rule, QList<KTRepeatVisitorsObj *> &list)
{
    if (rule < 0 || rule > 3)
        return;
    // Stable: visitors with equal keys keep the order of the maps. The keys
    // are read once: reaching into every record for each comparison is the
    // slow part of a large list.
    QVector<QPair<qint32, KTRepeatVisitorsObj *>> keyed;
    keyed.reserve(list.size());
    for (KTRepeatVisitorsObj *visitor : qAsConst(list)) {
        qint32 key = 0;
        if (rule < 2)
            key = visitor->startTime.isValid() ? static_cast<qint32>(visitor->startTime.toSecsSinceEpoch()) : -1;
        else
            key = visitor->sightings.size();
        keyed.append({key, visitor});
    }
    using Entry = QPair<qint32, KTRepeatVisitorsObj *>;
    switch (rule) {
    case 0: // earliest first; times compared through their difference
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Entry &a, const Entry &b) { return qint32(quint32(a.first) - quint32(b.first)) < 0; });
        break;
    case 1:
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Entry &a, const Entry &b) { return qint32(quint32(a.first) - quint32(b.first)) > 0; });
        break;
    case 2:
        std::stable_sort(keyed.begin(), keyed.end(), [](const Entry &a, const Entry &b) { return a.first < b.first; });
        break;
    default:
        std::stable_sort(keyed.begin(), keyed.end(), [](const Entry &a, const Entry &b) { return a.first > b.first; });
        break;
    }
    for (int i = 0; i < keyed.size(); ++i)
        list[i] = keyed.at(i).second;
}

QList<KTRepeatVisitorsObj *> KTRepeatVisitors::filterAndSort(QList<KTRepeatVisitorsObj *> list) const
{
    const int minimum = m_pLineOccurrences->text().toInt();
    QList<KTRepeatVisitorsObj *> kept;
    kept.reserve(list.size());
    for (KTRepeatVisitorsObj *visitor : qAsConst(list)) {
        if (visitor && visitor->sightings.size() >= minimum)
            kept.append(visitor);
    }
    sortResults(m_pComboBox->currentIndex(), kept);
    return kept;
}

void KTRepeatVisitors::showResults(QList<KTRepeatVisitorsObj *> list, bool showNames)
{
    const QList<KTRepeatVisitorsObj *> shown = filterAndSort(std::move(list));
    m_pLabPage->setText(QStringLiteral("/%1").arg(repeatvisitorspage::pagesFor(shown.size())));
    m_pLinePage->setText(QStringLiteral("1"));
    m_pCheckAll->setEnabled(true);
    m_pWidPic->showRepeatVisitorPersons(shown.mid(0, VisitorsPerPage), showNames);
}

int KTRepeatVisitors::pageCountShown() const
{
    return m_pLabPage->text().mid(1).toInt();
}

void KTRepeatVisitors::showCurrentPage()
{
    m_SortRule = m_pComboBox->currentIndex();
    const int page = m_pLinePage->text().toInt();
    if (m_DetailMode) {
        if (m_DetailFaces.isEmpty())
            return;
        QList<QJsonObject> shown;
        for (int i = qMax(0, (page - 1) * VisitorsPerPage); i < qMin(page * VisitorsPerPage, m_DetailCount); ++i) {
            if (i < m_DetailFaces.size())
                shown.append(m_DetailFaces.at(i));
        }
        m_pDetail->showSnapedFacePicsByTime(shown);
        return;
    }
    const QList<KTRepeatVisitorsObj *> list = filterAndSort(currentResults());
    QList<KTRepeatVisitorsObj *> shown;
    for (int i = qMax(0, (page - 1) * VisitorsPerPage); i < qMin(page * VisitorsPerPage, list.size()); ++i)
        shown.append(list.at(i));
    m_pWidPic->showRepeatVisitorPersons(shown, true);
}

void KTRepeatVisitors::setPageEdit(int page)
{
    m_pLinePage->setText(QString::number(page));
}

void KTRepeatVisitors::OnPageBtnClick()
{
    const QObject *button = sender();
    const int page = m_pLinePage->text().toInt();
    const int pages = pageCountShown();
    if (button == m_pBtnFirst) {
        setPageEdit(1);
    } else if (button == m_pBtnLast) {
        setPageEdit(pages);
    } else if (button == m_pBtnPrev) {
        // The page box may hold anything typed: only pages that exist move.
        if (page <= 1 || page > pages)
            return;
        setPageEdit(page - 1);
    } else if (button == m_pBtnNext) {
        if (page >= pages || page < 1)
            return;
        setPageEdit(page + 1);
    }
    showCurrentPage();
}

void KTRepeatVisitors::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int page = m_pLinePage->text().toInt();
        if (page <= 0 || page > pageCountShown()) {
            notify(195, NoticeKind::Failure);
            event->accept();
            return;
        }
        showCurrentPage();
    }
    event->ignore();
}

void KTRepeatVisitors::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int widths[] = {20, 100, 160, 160};
    for (int column = 0; column < 4; ++column)
        m_pSnapInfoTable->setColumnWidth(column, widths[column]);
    const int width = m_pSnapInfoTable->width();
    m_pSnapInfoTable->setColumnWidth(4, width > 480 ? width - 440 : 50);
}

void KTRepeatVisitors::OnOccurrencesChanged(QString str)
{
    if (str.isEmpty()) {
        m_pLineOccurrences->setText(QStringLiteral("1"));
        return;
    }
    const int value = str.toInt();
    if (value == 0) {
        m_pLineOccurrences->setText(QString::number(m_MinOccurrences));
        return;
    }
    m_MinOccurrences = value;
    showResults(currentResults(), true);
}

void KTRepeatVisitors::OnComboBoxChanged(int rule)
{
    const QList<KTRepeatVisitorsObj *> list = currentResults();
    m_ResultCount = list.size();
    if (list.isEmpty())
        return;
    m_SortRule = rule;
    m_MinOccurrences = m_pLineOccurrences->text().toInt();
    showResults(list, true);
}

// ---- pop-ups --------------------------------------------------------------

void KTRepeatVisitors::OnAttributeRes()
{
    const QPoint global = m_pBtnAttributes->mapToGlobal(QPoint(0, 0));
    m_AttributesWidget->move(global.x() + m_pBtnAttributes->width(),
                             global.y() + m_pBtnAttributes->height() - m_AttributesWidget->height());
    m_AttributesWidget->show();
}

void KTRepeatVisitors::fillGroupPopup(DeviceIteminfo *device)
{
    m_GroupWidget->setGroupList(device->faceGroups, true, 4, false);
    m_GroupItems = m_GroupWidget->getAllItems();
}

void KTRepeatVisitors::OnBtnGroupClick()
{
    DeviceIteminfo *device = m_SelectedDevice;
    if (!device) {
        notify(642, NoticeKind::Failure);
        return;
    }
    if (m_GroupDeviceName.isEmpty()) {
        m_GroupDeviceName = device->Name;
    } else if (m_GroupDeviceName == device->Name) {
        m_GroupDeviceChanged = false;
    } else {
        m_GroupItems.clear();
        m_GroupDeviceChanged = true;
        m_GroupDeviceName = device->Name;
    }
    const QPoint global = m_pVideoAndInfo->mapToGlobal(m_pSnapInfoTable->pos());
    m_GroupWidget->move(global.x(), global.y() + m_pSnapInfoTable->height() - m_GroupWidget->height());
    if (device->faceGroups.isEmpty()) {
        notify(1296, NoticeKind::Failure);
        return;
    }
    if (device->m_FaceOperate) {
        if (m_GroupItems.isEmpty())
            fillGroupPopup(device);
        else
            m_GroupWidget->addItems(m_GroupItems);
    }
    m_GroupWidget->show();
}

void KTRepeatVisitors::getGroupId(QList<QListWidgetItem *> list)
{
    m_GroupIds.clear();
    DeviceIteminfo *device = m_SelectedDevice;
    for (QListWidgetItem *item : qAsConst(list)) {
        if (!item || item->checkState() != Qt::Checked || !device)
            continue;
        for (auto it = device->faceGroups.constBegin(); it != device->faceGroups.constEnd(); ++it) {
            if (it.value().value(QLatin1String("Name")).toString() == item->text())
                m_GroupIds.append(it.value().value(QLatin1String("Id")).toVariant().toLongLong());
        }
    }
    m_pLineSimilarity->setEnabled(!(!m_GroupIds.isEmpty() && device && device->m_IsHttps != 2));
}

void KTRepeatVisitors::updateAlarmGrpInfo(qulonglong id)
{
    if (!m_Device || m_Device->ID != id)
        return;
    m_GroupItems.clear();
    fillGroupPopup(m_Device);
}

// ---- visitor clicks -------------------------------------------------------

void KTRepeatVisitors::onVisitorClicked(QVariant id)
{
    if (m_ClickBusy)
        return;
    m_ClickBusy = true;
    OnPicClickRsp(id);
}

void KTRepeatVisitors::onVisitorDoubleClicked(QVariant id)
{
    m_DetailMode = true;
    if (m_ClickBusy)
        return;
    m_ClickBusy = true;
    if (!OnPicClickRsp(id) || m_WaitDialog || !isBusy())
        return;
    auto *dialog = new WaitingDialog(nullptr, 1);
    m_WaitDialog = dialog;
    dialog->start();
    if (m_dialogRunner)
        return; // tests: closeWaitingDialog ends it
    dialog->exec();
}

bool KTRepeatVisitors::OnPicClickRsp(QVariant id)
{
    if (m_pVideo->isPlaying()) {
        m_ClickBusy = false;
        notify(1377, NoticeKind::Failure);
        return false;
    }
    // One page's requests at a time on a device.
    if (!claimDevice()) {
        m_ClickBusy = false;
        return false;
    }
    m_ClickUuids = QJsonArray();
    for (const KTRepeatVisitorsObj *visitor : currentResults()) {
        if (visitor->snapUuid == id) {
            m_ClickUuids = visitor->sightings;
            break;
        }
    }
    m_StartIndex = 0;
    m_ClickFaces.clear();
    requestInfoByTableClick();
    if (!isBusy()) {
        m_ClickBusy = false;
        return false;
    }
    return true;
}

void KTRepeatVisitors::OnPicDoubleClickReq(QVariant id)
{
    Q_UNUSED(id)
    m_pCheckAll->setChecked(false);
    m_pLineOccurrences->setEnabled(false);
    m_pComboBox->setEnabled(false);
    m_SavedPageCount = pageCountShown();
    m_SavedPage = m_pLinePage->text().toInt();
    m_PicWidget->setCurrentIndex(1);
    m_pBtnExit->show();
    m_DetailFaces = m_TableModel->sightings();
    m_DetailCount = m_DetailFaces.size();
    m_pLabPage->setText(QStringLiteral("/%1").arg(repeatvisitorspage::pagesFor(m_DetailCount)));
    m_pLinePage->setText(QStringLiteral("1"));
    showCurrentPage();
}

void KTRepeatVisitors::OnExitClick()
{
    m_DetailMode = false;
    m_pLinePage->setText(QString::number(m_SavedPage));
    m_pLabPage->setText(QStringLiteral("/") + QString::number(m_SavedPageCount));
    m_pLineOccurrences->setEnabled(true);
    m_pComboBox->setEnabled(true);
    m_PicWidget->setCurrentIndex(0);
    m_pBtnExit->hide();
}

void KTRepeatVisitors::setSelAllChkBoxStatus(int state)
{
    Q_UNUSED(state)
    KTSearchPicWidget *grid = m_DetailMode ? m_pDetail : m_pWidPic;
    QList<QJsonObject> checked;
    grid->getCheckedPicObjs(checked);
    const int tiles = grid->tiles().size();
    if (checked.isEmpty())
        m_pCheckAll->setCheckState(Qt::Unchecked);
    else if (checked.size() == tiles)
        m_pCheckAll->setCheckState(Qt::Checked);
    else
        m_pCheckAll->setCheckState(Qt::PartiallyChecked);
}

void KTRepeatVisitors::closeWaitingDialog()
{
    if (!m_WaitDialog)
        return;
    WaitingDialog *dialog = m_WaitDialog;
    m_WaitDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stop();
    // Its modal loop may be the caller's: leave it before it goes.
    dialog->done(0);
    dialog->deleteLater();
}

void KTRepeatVisitors::stopWaitForDialg()
{
    closeWaitingDialog();
}

void KTRepeatVisitors::delDevByIDSlot(qulonglong id)
{
    if (m_Device && m_Device->ID == id) {
        // A deleted device ends its chain and is forgotten.
        const bool running = isBusy() || isQueued();
        m_QueuedStart = nullptr;
        unbindHub();
        m_Device = nullptr;
        if (running) {
            m_ClickBusy = false;
            closeWaitingDialog();
            endChain(true);
        }
    }
    if (!m_SelectedDevice || m_SelectedDevice->ID != id)
        return;
    if (m_QueuedStart) {
        // A search that waited for this device will not start.
        m_QueuedStart = nullptr;
        setControlsEnabled(true, true);
    }
    if (m_TreeModel)
        m_TreeModel->removeDeviceFromRepeatVisitorChannels(id);
    m_pWidPic->showRepeatVisitorPics({}, 0);
    if (m_TableModel->rowCount() > 0)
        m_TableModel->clear();
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    m_SelectedDevice = nullptr;
}
