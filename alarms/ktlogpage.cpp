/*
 * Runs the log page: the user picks a source tab and filters, searches, pages through the rows,
 * and saves or imports them. A search is checked and sent by one of the search methods, and its
 * rows come back later as an event that customEvent passes to showResult. An import is read on a
 * worker thread and ends in importRead, which fills the same table. Both endings hand the records
 * to the table model and reset the page counters that the navigation buttons depend on. A waiting
 * dialog covers a running search, closed by the result, a timer or a reported failure.
 */
#include "alarms/ktlogpage.h"

#include "accounts/ktaccounttablemodel.h"
#include "alarms/ktlocallogsmodel.h"
#include "alarms/ktlogsearchdelege.h"
#include "alarms/ktremotelogobj.h"
#include "alarms/logimportfile.h"
#include "alarms/qlinedelegate.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/playback/ktdeltreeview.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "services/ktequipmentmodel.h"
#include "services/ktlog.h"
#include "services/ktlogrecords.h"
#include "storage/ktuser.h"
#include "storage/xlsxworkbook.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktitemdelegate.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QDebug>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegExp>
#include <QSpacerItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The device main types a device search offers: UI text and the device's code.
struct LogPageDeviceType
{
    int textId;
    int code;
};
// The order here is the order in the combo box, whose index is also passed to the device search.
// The code travels as item data, so entries can be moved without changing which code belongs to
// which text.
const LogPageDeviceType logPageDeviceTypes[] = {
    {14, 255}, {474, 0}, {475, 1}, {472, 2}, {476, 3}, {477, 4}, {478, 5}, {1004, 7},
};

QString logPageIcon(const QString &name)
{
    return skinImagePath(name, true, QStringLiteral("svg"));
}

// The usual file question of the import. An empty string means that the user chose nothing, and
// the import then does nothing.
QString runLogPageOpenDialog()
{
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("*.xml"));
    // The dialog does not own a delegate that is set on it, so it is also made the parent and
    // frees it on return.
    dialog.setItemDelegate(new KtItemDelegate(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

namespace LogPageImport {

// The rows of an import as the page shows them, made on the worker; what
// no page took is freed with the last holder.
struct Rows
{
    XmlRefusal refusal = XmlRefusal::None;
    QList<KTLogBaseClass *> rows;
    Rows() = default;
    // Copying is ruled out because two copies would each delete the same records.
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;
    ~Rows() { qDeleteAll(rows); }
};

// groupNames puts "GroupName" into the group name, else into the device name.
std::shared_ptr<Rows> read(const QString &path, bool groupNames, const std::atomic<bool> *stop)
{
    auto result = std::make_shared<Rows>();
    // The stop flag goes to the reader, so an import under way can be ended from the page's
    // destructor.
    const LogImportFile::Result file = LogImportFile::readFile(path, stop);
    // Carried along beside the rows, so the GUI thread can tell a refused file from one with no
    // entries.
    result->refusal = file.refusal;
    result->rows.reserve(file.rows.size());
    for (const LogImportRow &row : file.rows) {
        auto *record = new KTLogBaseClass;
        record->happenTime = row.happenTime;
        record->description = row.content;
        record->userName = row.userName;
        (groupNames ? record->groupName : record->deviceName) = row.groupName;
        record->channelName = row.channelName;
        record->typeName = row.type;
        // From here the result owns the record and frees it unless the page takes it out.
        result->rows.append(record);
    }
    return result;
}

} // namespace LogPageImport

KTLogPage::KTLogPage(QWidget *parent)
    : QFrame(parent)
    , m_backupFile(QStringLiteral(".xlsx"), LanguageTable::text(814))
    , m_chooseOpenFile(runLogPageOpenDialog)
{

    // Comes first, since the rest of the constructor uses the widgets made there.
    buildForm();

    // Filter edit of the device tree.
    m_FilterEdit->setPlaceholderText(LanguageTable::text(764));
    m_FilterEdit->setClearButtonEnabled(true);
    m_filterAction = new QAction(QIcon(logPageIcon(QStringLiteral("preview/Zoom"))), QString(), m_FilterEdit);
    m_FilterEdit->addAction(m_filterAction, QLineEdit::TrailingPosition);

    m_pLabUser->setText(LanguageTable::text(809));
    m_pLabMainType->setText(LanguageTable::text(811));
    m_pLabSubType->setText(LanguageTable::text(813));
    m_pLabStart->setText(LanguageTable::text(810));
    m_pLabEnd->setText(LanguageTable::text(812));
    m_pBtnSearch->setText(LanguageTable::text(764));
    m_pBtnBackup->setText(LanguageTable::text(814));
    m_pBtnImport->setText(LanguageTable::text(815));
    m_pLabItems->setText(LanguageTable::text(816));

    m_pBtnFrist->setStateImage(logPageIcon(QStringLiteral("faceID/first")), 3, 16, 6, 0);
    m_pBtnPrev->setStateImage(logPageIcon(QStringLiteral("faceID/prev")), 3, 16, 6, 0);
    m_pBtnNext->setStateImage(logPageIcon(QStringLiteral("faceID/next")), 3, 16, 6, 0);
    m_pBtnLast->setStateImage(logPageIcon(QStringLiteral("faceID/last")), 3, 16, 6, 0);
    // Works from the page counters alone, so it can run before the table model exists.
    updatePaging();

    m_pTabWidget->setIconSize(QSize(48, 48));
    m_pTabWidget->setTabToolTip(0, LanguageTable::text(470));
    m_pTabWidget->setTabToolTip(1, LanguageTable::text(471));
    m_pTabWidget->setCurrentIndex(0);
    setTabIcons(0);
    m_pSubTabs->setTabText(0, LanguageTable::text(1854));
    m_pSubTabs->setTabText(1, LanguageTable::text(610));
    m_pSubTabs->setStyleSheet(QStringLiteral("QTabBar::tab{width:134;height:32}"));
    m_pSubTabs->setCurrentIndex(0);

    fillTypeFilters(false);

    // Entry 0 stands for no particular account; searchLocal then passes a null user. The account
    // names follow from index 1.
    m_pComUser->addItem(LanguageTable::text(14));
    if (ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel()) {
        QStringList names;
        accounts->userNames(names);
        m_pComUser->addItems(names);
    }

    const QDate today = QDate::currentDate();
    // The whole of today, from 00:00:00 to 23:59:59, which also meets the rule that the start lies
    // before the end.
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    // There are no rows to save yet; showResult and importRead set the button by the number of
    // rows they get.
    m_pBtnBackup->setEnabled(false);

    // Result table.
    m_model = new KTLocalLogsModel(this);
    m_pTableLog->setModel(m_model);
    m_pTableLog->verticalHeader()->setVisible(false);
    m_pTableLog->verticalHeader()->setDefaultSectionSize(28);
    m_pTableLog->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTableLog->setItemDelegate(new QLineDelegate(m_pTableLog));
    m_pTableLog->setShowGrid(false);
    m_pTableLog->horizontalHeader()->setStretchLastSection(true);
    m_pTableLog->setFocusPolicy(Qt::NoFocus);
    m_pTableLog->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableLog->setAlternatingRowColors(true);
    // Needs the model for its column count, so it runs after the model is set.
    fitColumns();

    // Device tree with its log-page boxes.
    m_treeProxy = new ktTreeModelProxy(1, this);
    m_treeProxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    m_treeProxy->setDynamicSortFilter(true);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        m_treeProxy->setSourceModel(tree);
    m_pTreeGrp->setModel(m_treeProxy);
    m_pTreeGrp->setProxyModel(m_treeProxy);
    m_pTreeGrp->setItemDelegate(new KTLogSearchDelege(m_pTreeGrp));
    m_pTreeGrp->setFocusPolicy(Qt::ClickFocus);
    m_pTreeGrp->header()->setVisible(false);
    m_pTreeGrp->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTreeGrp->header()->setStretchLastSection(false);
    m_pTreeGrp->setFrameShadow(QFrame::Sunken);
    m_pTreeGrp->setIndentation(20);
    m_pTreeGrp->setAllColumnsShowFocus(true);
    m_pTreeGrp->setAnimated(true);
    m_pTreeGrp->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeGrp->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeGrp->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeGrp->setMouseTracking(true);
    m_pTreeGrp->resizeColumnToContents(0);
    m_pTreeDelGrp->setModelType(1);

    m_remoteLog = new KTRemoteLogObj(this);
    m_waitTimer = new QTimer(this);
    // One shot for each search; startWaitForDialg starts it again.
    m_waitTimer->setSingleShot(true);
    m_waitTimer->setInterval(m_waitTimeoutMs);
    InitRemoteLogDevList();

    connect(m_pBtnSearch, &QPushButton::clicked, this, &KTLogPage::searchBtnOnClicked);
    connect(m_pBtnBackup, &QPushButton::clicked, this, &KTLogPage::backupBtnOnClicked);
    connect(m_pBtnImport, &QPushButton::clicked, this, &KTLogPage::importBtnOnClicked);
    // The activated signal comes from the user's choice and not from changes in code, so filling
    // the boxes in fillTypeFilters does not run these handlers.
    connect(m_pComMainType, QOverload<int>::of(&QComboBox::activated), this,
            &KTLogPage::logTypeCurrentIndexChangedRes);
    connect(m_pComSubType, QOverload<int>::of(&QComboBox::activated), this,
            &KTLogPage::subTypeCurrentIndexChangedRes);
    connect(m_pBtnFrist, &QToolButton::clicked, this, &KTLogPage::firstPage);
    connect(m_pBtnNext, &QToolButton::clicked, this, &KTLogPage::nextPage);
    connect(m_pBtnPrev, &QToolButton::clicked, this, &KTLogPage::prevPage);
    connect(m_pBtnLast, &QToolButton::clicked, this, &KTLogPage::lastPage);
    connect(m_pTabWidget, &QTabWidget::tabBarClicked, this, &KTLogPage::onTabBarClicked);
    // The list holds online devices by pointer, so it is rebuilt when a device is deleted or its
    // connection changes.
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel()) {
        connect(devices, &KTEquipmentModel::delDevForZelvoOpReq, this, &KTLogPage::InitRemoteLogDevList);
        connect(devices, &KTEquipmentModel::devConnectStatusChange, this, &KTLogPage::InitRemoteLogDevList);
    }
    // A local search that outlasts the timer just loses its dialog: rows that arrive afterwards
    // are still shown.
    connect(m_waitTimer, &QTimer::timeout, this, &KTLogPage::stopWaitForDialg);
    connect(&m_deviceWait, &DeviceReplyWait::failed, this, &KTLogPage::deviceSearchFailed);
    connect(m_remoteLog, &KTRemoteLogObj::searchFailed, this, [this](bool noAnswer) {
        // A failure that arrives when no device search is waiting has nothing left to end and
        // would only bring up a stray notice.
        if (!m_deviceWait.isWaiting())
            return;
        // Silence from the device cancels the wait and is reported from here; other failures are
        // passed to the wait as a refusal.
        if (noAnswer) {
            m_deviceWait.cancel();
            deviceSearchFailed(DeviceFailure::NoAnswer);
        } else {
            m_deviceWait.refuse();
        }
    });
    connect(m_filterAction, &QAction::triggered, this, &KTLogPage::SearchFilter);
}

KTLogPage::~KTLogPage()
{
    // The worker may still be reading. It holds its own reference to the flag, so it can see the
    // stop even after the page is destroyed.
    m_stopImport->store(true);
    // The searches open the dialog without a parent, so Qt does not delete it along with the page.
    if (m_waitDialog != nullptr) {
        m_waitDialog->stop();
        delete m_waitDialog;
    }
    m_pTreeDelGrp->clearModel();
    // The boxes' state is kept by the shared tree model, which does not go with the page, so the
    // checks would otherwise still be set for the next one.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->clearLogPageChecks();
}

// Creates the widgets and layouts only; texts, models and connections are added by the
// constructor. Layouts made without a parent are adopted once they are added to one that has a
// widget.
void KTLogPage::buildForm()
{
    auto *top = new QHBoxLayout;
    auto *filters = new QGridLayout;
    m_pLabUser = new QLabel(this);
    m_pComUser = new KTXPComboBox(this);
    m_pLabMainType = new QLabel(this);
    m_pComMainType = new KTXPComboBox(this);
    m_pLabSubType = new QLabel(this);
    m_pComSubType = new KTXPComboBox(this);
    filters->addWidget(m_pLabUser, 0, 0);
    filters->addWidget(m_pComUser, 0, 1);
    filters->addWidget(m_pLabMainType, 1, 0);
    filters->addWidget(m_pComMainType, 1, 1);
    filters->addWidget(m_pLabSubType, 2, 0);
    filters->addWidget(m_pComSubType, 2, 1);

    auto *times = new QGridLayout;
    m_pLabStart = new QLabel(this);
    m_pDateStart = new KtDateTimeEdit(this);
    m_pDateStart->setCalendarPopup(true);
    m_pDateStart->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_pDateStart->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    m_pLabEnd = new QLabel(this);
    m_pDateEnd = new KtDateTimeEdit(this);
    m_pDateEnd->setCalendarPopup(true);
    m_pDateEnd->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    times->addWidget(m_pLabStart, 0, 0);
    times->addWidget(m_pDateStart, 0, 1);
    times->addWidget(m_pLabEnd, 1, 0);
    times->addWidget(m_pDateEnd, 1, 1);

    auto *buttons = new QHBoxLayout;
    m_pBtnSearch = new QPushButton(this);
    m_pBtnBackup = new QPushButton(this);
    m_pBtnImport = new QPushButton(this);
    for (QPushButton *button : {m_pBtnSearch, m_pBtnBackup, m_pBtnImport}) {
        button->setMinimumHeight(25);
        buttons->addWidget(button);
    }
    auto *timeColumn = new QVBoxLayout;
    timeColumn->addLayout(times);
    timeColumn->addLayout(buttons);

    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addLayout(filters);
    top->addLayout(timeColumn);
    // The three parts of the top row, spacer, filters and times, share the spare width as 2 : 3 :
    // 3.
    top->setStretch(0, 2);
    top->setStretch(1, 3);
    top->setStretch(2, 3);

    // Sources: the local logs (device tree, deleted devices) and the devices.
    m_pTabWidget = new QTabWidget(this);
    m_pTabWidget->setTabPosition(QTabWidget::West);
    m_pTabWidget->setElideMode(Qt::ElideNone);
    m_pTabWidget->setUsesScrollButtons(true);
    m_pTabWidget->tabBar()->setObjectName(QStringLiteral("LogTabBar"));
    // Room for the two sub-tabs of the local logs side by side.
    m_pTabWidget->setMinimumWidth(420);
    auto *localTab = new QWidget;
    localTab->setObjectName(QStringLiteral("m_pTabLocalLog"));
    auto *remoteTab = new QWidget;
    remoteTab->setObjectName(QStringLiteral("m_pTabRemoteLog"));
    // Tab 0 is the local logs and tab 1 the devices. The rest of the page tests these positions,
    // so the order must stay.
    m_pTabWidget->addTab(localTab, QString());
    m_pTabWidget->addTab(remoteTab, QString());

    m_pSubTabs = new QTabWidget(localTab);
    m_pSubTabs->setObjectName(QStringLiteral("tabWidget"));
    auto *treeTab = new QWidget;
    treeTab->setObjectName(QStringLiteral("tab"));
    auto *deletedTab = new QWidget;
    deletedTab->setObjectName(QStringLiteral("tab_2"));
    // Sub-tab 0 is the live device tree and sub-tab 1 the deleted devices, again told apart by
    // position.
    m_pSubTabs->addTab(treeTab, QString());
    m_pSubTabs->addTab(deletedTab, QString());
    auto *localLayout = new QVBoxLayout(localTab);
    localLayout->setContentsMargins(0, 0, 0, 0);
    localLayout->addWidget(m_pSubTabs);

    m_FilterEdit = new QLineEdit(treeTab);
    m_pTreeGrp = new KtTreeView(treeTab);
    auto *treeLayout = new QVBoxLayout(treeTab);
    treeLayout->setContentsMargins(0, 2, 0, 0);
    treeLayout->addWidget(m_FilterEdit);
    treeLayout->addWidget(m_pTreeGrp);

    m_pTreeDelGrp = new KTDelTreeView(deletedTab);
    auto *deletedLayout = new QVBoxLayout(deletedTab);
    deletedLayout->setContentsMargins(0, 0, 0, 0);
    deletedLayout->addWidget(m_pTreeDelGrp);

    m_pListDev = new QListWidget(remoteTab);
    auto *remoteLayout = new QVBoxLayout(remoteTab);
    remoteLayout->setContentsMargins(5, 0, 0, 0);
    remoteLayout->addWidget(m_pListDev);

    m_pTableLog = new QTableView(this);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(5);
    middle->addWidget(m_pTabWidget);
    // The table has stretch 4 and the tabs have none, so extra width goes to the table.
    middle->addWidget(m_pTableLog, 4);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 3);
    m_pLabItems = new QLabel(this);
    m_pBtnFrist = new SSToolButton(this);
    m_pBtnPrev = new SSToolButton(this);
    m_pEditPage = new QLineEdit(this);
    m_pEditPage->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_pEditPage->setMinimumHeight(23);
    m_pEditPage->setMaximumWidth(50);
    m_pLabPages = new QLabel(this);
    m_pBtnNext = new SSToolButton(this);
    m_pBtnLast = new SSToolButton(this);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_pLabItems);
    bottom->addWidget(m_pBtnFrist);
    bottom->addWidget(m_pBtnPrev);
    bottom->addWidget(m_pEditPage);
    bottom->addWidget(m_pLabPages);
    bottom->addWidget(m_pBtnNext);
    bottom->addWidget(m_pBtnLast);

    auto *page = new QVBoxLayout(this);
    page->setSpacing(2);
    page->setContentsMargins(2, 2, 2, 2);
    page->addLayout(top);
    page->addLayout(middle);
    page->addLayout(bottom);

    // Tests and the style sheet reach the form by these names.
    const QList<QPair<QObject *, const char *>> names = {
        {m_pLabUser, "m_pLabUser"},       {m_pComUser, "m_pComUser"},       {m_pLabMainType, "m_pLabMainType"},
        {m_pComMainType, "m_pComMainType"}, {m_pLabSubType, "m_pLabSubType"}, {m_pComSubType, "m_pComSubType"},
        {m_pLabStart, "m_pLabStart"},     {m_pDateStart, "m_pDateStart"},   {m_pLabEnd, "m_pLabEnd"},
        {m_pDateEnd, "m_pDateEnd"},       {m_pBtnSearch, "m_pBtnSearch"},   {m_pBtnBackup, "m_pBtnBackup"},
        {m_pBtnImport, "m_pBtnImport"},   {m_pTabWidget, "m_pTabWidget"},   {m_FilterEdit, "m_FilterEdit"},
        {m_pTreeGrp, "m_pTreeGrp"},       {m_pTreeDelGrp, "m_pTreeDelGrp"}, {m_pListDev, "m_pListDev"},
        {m_pTableLog, "m_pTableLog"},     {m_pLabItems, "m_pLabItems"},     {m_pBtnFrist, "m_pBtnFrist"},
        {m_pBtnPrev, "m_pBtnPrev"},       {m_pBtnNext, "m_pBtnNext"},       {m_pBtnLast, "m_pBtnLast"},
        {m_pEditPage, "m_pEditPage"},     {m_pLabPages, "m_pLabPages"},
    };
    for (const auto &entry : names)
        entry.first->setObjectName(QLatin1String(entry.second));
}

void KTLogPage::setWaitTimeout(int ms)
{
    // The value is kept as well as set on the timer, because both kinds of search read it when
    // their wait starts.
    m_waitTimeoutMs = ms;
    m_waitTimer->setInterval(ms);
}

void KTLogPage::setTabIcons(int current)
{
    // Just one tab carries the highlighted icon. The index is a parameter, so a click handler can
    // pass the tab clicked without asking for the current one.
    m_pTabWidget->setTabIcon(0, QIcon(logPageIcon(current == 0 ? QStringLiteral("Log/LocalLog_hover")
                                                               : QStringLiteral("Log/LocalLog"))));
    m_pTabWidget->setTabIcon(1, QIcon(logPageIcon(current == 1 ? QStringLiteral("Log/RemoteLog_hover")
                                                               : QStringLiteral("Log/RemoteLog"))));
}

void KTLogPage::onTabBarClicked(int index)
{
    // Qt reports -1 for a click on the bar beside the tabs, which must change nothing.
    if (index != 0 && index != 1)
        return;
    setTabIcons(index);
    // Both filter boxes are refilled on each click, so the type goes back to the first entry even
    // when the tab was already current.
    fillTypeFilters(index == 1);
    const bool local = index == 0;
    // The user and sub type filters apply to the client's own logs; a device search does not read
    // them.
    m_pLabUser->setVisible(local);
    m_pComUser->setVisible(local);
    m_pLabSubType->setVisible(local);
    m_pComSubType->setVisible(local);
}

void KTLogPage::fillTypeFilters(bool remote)
{
    m_pComMainType->clear();
    m_pComSubType->clear();
    if (!remote) {
        // The position of each entry is used directly as its log kind, 0 alarm, 1 operation and 2
        // system, in the search as well as in the model's layout. Reordering the entries would
        // search the wrong table.
        m_pComMainType->addItem(LanguageTable::text(472));
        m_pComMainType->addItem(LanguageTable::text(473));
        m_pComMainType->addItem(LanguageTable::text(474));
        m_pComMainType->setCurrentIndex(0);
        // Matches the first main type selected above; other choices refill this box in
        // logTypeCurrentIndexChangedRes.
        m_pComSubType->addItems(KTLog::typeNames(LogKindAlarm));
        return;
    }
    // The sub type box stays empty for devices, and each entry carries its code as data.
    for (const LogPageDeviceType &type : logPageDeviceTypes)
        m_pComMainType->addItem(LanguageTable::text(type.textId), type.code);
    m_pComMainType->setCurrentIndex(0);
}

void KTLogPage::logTypeCurrentIndexChangedRes(int index)
{
    // On the device tab the main types have no sub types to load.
    if (m_pTabWidget->currentIndex() != 0)
        return;
    if (index == LogKindOperation || index == LogKindSystem)
        m_pTreeGrp->clearSelection();
    // Listeners of the sub type box see none of the steps in between, such as the index -1 after
    // clearing. The blocker ends with the method.
    const QSignalBlocker blocker(m_pComSubType);
    m_pComSubType->clear();
    m_pComSubType->addItems(KTLog::typeNames(index));
    m_pComSubType->setCurrentIndex(0);
}

void KTLogPage::subTypeCurrentIndexChangedRes(int index)
{
    // Operation sub types 0 and 1 are below both limits in searchLocal, so they need no channels,
    // and the boxes in the tree are cleared for them.
    if (m_pComMainType->currentIndex() != LogKindOperation || (index != 0 && index != 1))
        return;
    m_pTreeGrp->clearSelection();
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->clearLogPageChecks();
}

bool KTLogPage::deviceTreeTabCurrent() const
{
    // Tells where the group column of a backup and of an import belongs: the group name while this
    // is true, the device name otherwise.
    return m_pTabWidget->currentIndex() == 0 && m_pSubTabs->currentIndex() == 0;
}

void KTLogPage::searchBtnOnClicked()
{
    const bool local = m_pTabWidget->currentIndex() == 0;
    // Sets the columns for the kind of search about to run; for a device search the model ignores
    // the index.
    m_model->setMode(m_pComMainType->currentIndex(), local);
    KTLog::instance()->logLogSearch();
    bool sent = false;
    if (!local)
        sent = searchDeviceLogs();
    else if (m_pSubTabs->currentIndex() == 0)
        sent = searchTreeLogs();
    else
        sent = searchDeletedDeviceLogs();
    // The search methods have refused the input, mostly with a notice, so no dialog may open: no
    // result would come to close it.
    if (!sent)
        return;
    // Has to come before the timer is stopped below, since it is the call that starts it.
    startWaitForDialg();
    if (!local) {
        // The device wait has the time-out; the dialog's own timer is for
        // the searches of the client's databases.
        m_waitTimer->stop();
        m_deviceWait.start(m_devices.value(m_pListDev->currentItem(), nullptr), m_waitTimeoutMs);
    }
}

void KTLogPage::deviceSearchFailed(DeviceFailure failure)
{
    // The search is cancelled first, so that a late answer is not shown as a result after the
    // failure was reported. The modal dialog closes before the notice appears.
    m_remoteLog->cancel();
    stopWaitForDialg();
    notify(deviceFailureText(failure, LanguageTable::text(2040)), NoticeKind::Failure);
}

bool KTLogPage::searchTreeLogs()
{
    QList<ktChannelData *> channels;
    // Without a tree the list stays empty, and searchLocal decides whether the chosen kind can do
    // without channels.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        channels = tree->logPageChannels();
    return searchLocal(channels, false);
}

bool KTLogPage::searchDeletedDeviceLogs()
{
    // The flag tells searchLocal that these channels belong to deleted devices, which lowers its
    // limit for sub types that need a channel.
    return searchLocal(m_pTreeDelGrp->checkedChannels(), true);
}

// Checks the filters and starts a search of the client's own logs. Returns true when the search
// was started; the rows come later through customEvent. A false return leaves the table's rows as
// they are.
bool KTLogPage::searchLocal(const QList<ktChannelData *> &channels, bool deletedDevices)
{
    KTUser *user = nullptr;
    ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
    if (m_pComUser->currentIndex() != 0 && accounts != nullptr && !accounts->users().isEmpty()) {
        // The box holds names, so the account is found again by its exact name.
        for (KTUser *candidate : accounts->users()) {
            if (candidate != nullptr && candidate->Name == m_pComUser->currentText()) {
                user = candidate;
                break;
            }
        }
        // The chosen account is no longer in the list. Going on would search with the null user,
        // which is what entry 0 stands for.
        if (user == nullptr)
            return false;
    }
    const QDateTime start = m_pDateStart->dateTime();
    const QDateTime end = m_pDateEnd->dateTime();
    // Equal times are refused too: from 08:00:00 to 08:00:00 counts as no range.
    if (start >= end) {
        notify(LanguageTable::text(484), NoticeKind::Failure);
        return false;
    }
    const int kind = m_pComMainType->currentIndex();
    const int subType = m_pComSubType->currentIndex();
    // Operation sub types from this one on name channels.
    const int firstChannelSubType = deletedDevices ? 2 : 3;
    // Alarm searches need at least one channel and system searches never do. For operations the
    // limit decides: with no box checked, sub type 2 is searched for the device tree but refused
    // for deleted devices.
    if (channels.isEmpty()
        && (kind == LogKindAlarm || (kind == LogKindOperation && subType >= firstChannelSubType))) {
        notify(LanguageTable::text(1225), NoticeKind::Failure);
        return false;
    }
    // The last argument makes this page the receiver of the result event.
    KTLog::instance()->search(user, channels, deletedDevices, subType, start, end, kind, this);
    return true;
}

bool KTLogPage::searchDeviceLogs()
{
    const QDateTime start = m_pDateStart->dateTime();
    const QDateTime end = m_pDateEnd->dateTime();
    if (start >= end) {
        notify(LanguageTable::text(484), NoticeKind::Failure);
        return false;
    }
    // With no row selected the lookup key is null, which is never in the map, so the result is
    // null as well.
    DeviceIteminfo *device = m_devices.value(m_pListDev->currentItem(), nullptr);
    if (device == nullptr) {
        notify(LanguageTable::text(485), NoticeKind::Failure);
        return false;
    }
    const int index = m_pComMainType->currentIndex();
    // An entry without data falls back to 255, the code of the first entry in the table of device
    // types.
    const int code = m_pComMainType->currentData().isValid() ? m_pComMainType->currentData().toInt() : 255;
    return m_remoteLog->search(start, end, code, device, index);
}

void KTLogPage::customEvent(QEvent *event)
{
    // The cast below is valid for this event type alone, so the type is tested first.
    if (event->type() != QlogEventType)
        return;
    auto *result = static_cast<QlogEvent *>(event);
    // A device search that failed was cancelled with its failure, so what
    // comes here answers the running search.
    m_deviceWait.finish();
    // The records are taken out of the event and end up in the table model, which deletes them
    // when the next result arrives.
    showResult(result->takeLogs());
}

// Puts a finished search on screen. The rows are set before the page is shown, as setting them
// empties the page, and the columns are fitted last because their widths depend on the text.
void KTLogPage::showResult(const QList<KTLogBaseClass *> &rows)
{
    m_currentPage = 1;
    m_model->setRows(rows);
    m_model->showPage(1);
    fitColumns();
    const int total = m_model->total();
    m_pLabItems->setText(LanguageTable::text(483).arg(total));
    m_pBtnBackup->setEnabled(total > 0);
    // The count uses this page's m_rowsPerPage, while the model cuts its pages by its own number.
    // The two must be equal, or the last pages would be missing or empty.
    m_pageCount = KTLocalLogsModel::pageCountFor(total, m_rowsPerPage);
    updatePaging();
    if (m_waitDialog != nullptr)
        stopWaitForDialg();
    // The searches stop at this many rows, newest first.
    if (total >= 4000)
        notify(LanguageTable::text(1322), NoticeKind::Information);
}

void KTLogPage::startWaitForDialg(QWidget *pParent)
{
    // A second call while a dialog is open keeps that dialog and does not extend its timer.
    if (m_waitDialog != nullptr)
        return;
    m_waitDialog = new WaitingDialog(pParent, 1);
    m_waitDialog->start();
    m_waitTimer->start(m_waitTimeoutMs);
    // Set before show(), because Qt does not apply a change of modality to a window that is
    // already visible.
    m_waitDialog->setWindowModality(Qt::ApplicationModal);
    m_waitDialog->show();
}

void KTLogPage::startWaitForDialg()
{
    startWaitForDialg(nullptr);
}

void KTLogPage::stopWaitForDialg()
{
    // Stopped even when there is no dialog, so that an old timer cannot close the dialog of the
    // next search.
    m_waitTimer->stop();
    if (m_waitDialog == nullptr)
        return;
    WaitingDialog *dialog = m_waitDialog;
    // The member is cleared before the dialog is taken down, so a call that comes in meanwhile
    // finds nothing left to close.
    m_waitDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stop();
    dialog->hide();
    // Deletion waits for the event loop, as this may run while an event of the dialog is still
    // being handled.
    dialog->deleteLater();
}

void KTLogPage::fitColumns()
{
    // The usual widths, widened where a text of the page would be cut (a
    // time needs more than the usual width); the last column stretches.
    const int widths[] = {50, 130, 130, 130, 130, 130};
    const int columns = m_model->columnCount();
    // The second limit is the size of widths and must follow it if a layout ever gets more
    // columns.
    for (int column = 0; column < columns && column < 6; ++column) {
        int needed = 0;
        // The last column is not measured, as it fills the rest of the table anyway.
        if (column + 1 < columns) {
            m_pTableLog->resizeColumnToContents(column);
            needed = m_pTableLog->columnWidth(column) + 12;
        }
        // A text column that measures 100 px needs 112 and gets its usual 130; one that measures
        // 150 px gets 162.
        m_pTableLog->setColumnWidth(column, qMax(widths[column], needed));
    }
}

void KTLogPage::goToPage(int page)
{
    // The one range check for the navigation: nextPage and prevPage pass a number one beyond the
    // ends and rely on being turned away here.
    if (page < 1 || page > m_pageCount)
        return;
    m_currentPage = page;
    m_model->showPage(page);
    fitColumns();
    updatePaging();
    // The table may have been scrolled down on the page before.
    m_pTableLog->scrollToTop();
}

void KTLogPage::firstPage()
{
    goToPage(1);
}

void KTLogPage::lastPage()
{
    // The last page has the number m_pageCount, as pages count from 1.
    goToPage(m_pageCount);
}

void KTLogPage::nextPage()
{
    goToPage(m_currentPage + 1);
}

void KTLogPage::prevPage()
{
    goToPage(m_currentPage - 1);
}

void KTLogPage::keyPressEvent(QKeyEvent *event)
{
    // Other keys are marked as ignored, so Qt offers them to the parent widget.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        event->ignore();
        return;
    }
    bool ok = false;
    const int page = m_pEditPage->text().trimmed().toInt(&ok);
    // With 3 pages, "4", "0" and "abc" all bring the notice and leave the shown page alone; " 2 "
    // is trimmed and accepted.
    if (!ok || page <= 0 || page > m_pageCount) {
        notify(LanguageTable::text(195), NoticeKind::Failure);
        return;
    }
    goToPage(page);
    event->accept();
}

// Brings the page box, the total and the four buttons into line with m_currentPage and
// m_pageCount, so it has to follow a change of either. On page 1 of 3 the two back buttons are off
// and the two forward ones on.
void KTLogPage::updatePaging()
{
    m_pLabPages->setText(QStringLiteral("/%1").arg(m_pageCount == 0 ? 1 : m_pageCount));
    m_pEditPage->setText(QString::number(m_currentPage));
    const bool canBack = m_currentPage > 1;
    const bool canForward = m_currentPage < m_pageCount;
    m_pBtnFrist->setEnabled(canBack);
    m_pBtnPrev->setEnabled(canBack);
    m_pBtnNext->setEnabled(canForward);
    m_pBtnLast->setEnabled(canForward);
}

void KTLogPage::SearchFilter()
{
    // FixedString takes the text literally, so a dot or a bracket in a name needs no escaping.
    // Case is ignored.
    m_treeProxy->setMatchRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_treeProxy->refilter();
    // Matches may lie inside collapsed groups and would stay out of sight.
    m_pTreeGrp->expandAll();
}

void KTLogPage::InitRemoteLogDevList()
{
    // Clearing the list deletes its items, and those pointers are the keys of m_devices, so both
    // are emptied together. The user's selection goes with them.
    m_pListDev->clear();
    m_devices.clear();
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr)
        return;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QList<DeviceIteminfo *> offering = devices->remoteLogDevices();
    for (DeviceIteminfo *device : offering) {
        // Offline devices are left out; a change of connection status runs this method again and
        // brings them back.
        if (device == nullptr || !device->isOnline())
            continue;
        auto *row = new QListWidgetItem;
        if (tree != nullptr) {
            // The tree is asked with the device's own id, so the device's node supplies the icon.
            // Without such a node the row just has no icon.
            if (ktGroupData *node = tree->findGroup(device->ID))
                row->setIcon(node->icon(ktTreeModel::GroupOnlineIconRole));
        }
        row->setText(device->Name);
        // The row can be selected but not edited, dragged or checked.
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // Room for the icon and the name; each row is 30 px high.
        row->setSizeHint(QSize(m_pListDev->fontMetrics().horizontalAdvance(device->Name) + 48, 30));
        m_pListDev->addItem(row);
        // The row is the link from the selection back to the device; the list owns the item and
        // the map only refers to it.
        m_devices.insert(row, device);
    }
}

WaitingDialog *KTLogPage::waitingDialog() const
{
    // Null while no wait is shown.
    return m_waitDialog;
}

void KTLogPage::InitDeleteLogDevList()
{
}

DeviceIteminfo *KTLogPage::deviceOfRow(int row) const
{
    // A row outside the list has no item, and the lookup then gives null.
    return m_devices.value(m_pListDev->item(row), nullptr);
}

void KTLogPage::notify(const QString &text, NoticeKind kind)
{
    // The text is kept even when there is no message helper to show it.
    m_lastNotice = text;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

QString KTLogPage::backupFilePath(const QString &chosen)
{
    return SaveFileQuestion::pathWithExtension(chosen, QStringLiteral(".xlsx"));
}

void KTLogPage::backupBtnOnClicked()
{
    const QString path = m_backupFile.choose();
    // An empty path means that the question was cancelled, which is no failure and brings no
    // notice.
    if (path.isEmpty())
        return;
    if (!writeBackup(path)) {
        notify(LanguageTable::text(481), NoticeKind::Failure);
        return;
    }
    KTLog::instance()->logLogBackup();
    // The notice shows the path of the file as an export file, through another call than notify
    // uses, so the last notice is recorded here by hand.
    m_lastNotice = path;
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(path, NoticeContent::ExportFile, NoticeKind::Success);
}

// Saves the whole result and not just the page on screen, in the order of the model. Returns
// whether the workbook could be saved.
bool KTLogPage::writeBackup(const QString &path)
{
    XlsxWorkbook book;
    const char *const headers[] = {"Group Name", "Channel Name", "Type", "Time", "Details"};
    // Workbook rows and columns count from 1, so header 0 goes to column 1.
    for (int column = 0; column < 5; ++column)
        book.write(1, column + 1, QString::fromLatin1(headers[column]));
    const bool groupNames = deviceTreeTabCurrent();
    const int total = m_model->total();
    for (int r = 0; r < total; ++r) {
        const KTLogBaseClass *record = m_model->rowAt(r);
        // Row 1 holds the headers, so record 0 is written to row 2.
        const int row = r + 2;
        book.write(row, 1, groupNames ? record->groupName : record->deviceName);
        book.write(row, 2, record->channelName);
        book.write(row, 3, record->typeName);
        book.write(row, 4, record->happenTime);
        book.write(row, 5, record->description);
    }
    return book.saveAs(path);
}

void KTLogPage::importBtnOnClicked()
{
    // One import at a time; the flag is cleared when the running one has finished.
    if (m_importing)
        return;
    // A chooser that is not set counts as a cancelled question.
    const QString path = m_chooseOpenFile ? m_chooseOpenFile() : QString();
    if (path.isEmpty())
        return;
    // The file is read on a worker within the bounds of its format; the
    // window goes on meanwhile. The watcher goes with the page, so no result
    // reaches a page that has gone.
    m_importing = true;
    m_pBtnImport->setEnabled(false);
    using Rows = std::shared_ptr<LogPageImport::Rows>;
    auto *watcher = new QFutureWatcher<Rows>(this);
    // Connected before the future is set, so that a very short read cannot finish unnoticed. The
    // handler runs in the page's thread and may use widgets.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Rows read = watcher->result();
        watcher->deleteLater();
        m_importing = false;
        m_pBtnImport->setEnabled(true);
        QList<KTLogBaseClass *> rows;
        // Takes the records out of the shared result, whose destructor then has nothing to delete.
        // Without the swap the table would be left with pointers to freed records.
        rows.swap(read->rows);
        importRead(read->refusal, rows);
    });
    // Read here because the worker must not touch widgets; a change of tab during the read has no
    // effect on the import.
    const bool groupNames = deviceTreeTabCurrent();
    // The worker gets its own share of the flag and no pointer to the page, so it may run on after
    // the page has gone.
    const std::shared_ptr<std::atomic<bool>> stop = m_stopImport;
    watcher->setFuture(
        QtConcurrent::run([path, groupNames, stop] { return LogPageImport::read(path, groupNames, stop.get()); }));
}

// Ends an import in the GUI thread. An accepted file replaces the rows just as a search result
// does, even if it has none, while the columns stay as the last search set them.
void KTLogPage::importRead(XmlRefusal refusal, const QList<KTLogBaseClass *> &rows)
{
    if (refusal != XmlRefusal::None) {
        // The table keeps its rows; the warning names the kind, not the content.
        qWarning() << "KTLogPage: the log import file was refused:" << BoundedXmlReader::refusalName(refusal);
        notify(LanguageTable::text(BoundedXmlReader::refusalTextId(refusal)), NoticeKind::Failure);
        return;
    }
    m_currentPage = 1;
    m_model->setRows(rows);
    m_model->showPage(1);
    fitColumns();
    m_pLabItems->setText(LanguageTable::text(483).arg(rows.size()));
    // For example, 31 imported rows at 30 per page give 2 pages, and an empty file still gives 1.
    m_pageCount = KTLocalLogsModel::pageCountFor(rows.size(), m_rowsPerPage);
    m_pBtnBackup->setEnabled(!rows.isEmpty());
    // Comes after both counters are set, since the buttons and the page box are worked out from
    // them.
    updatePaging();
}
