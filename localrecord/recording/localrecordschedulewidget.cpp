/*
 * Builds the strategy editor page and moves one strategy at a time between the manager's list and
 * the controls. Choosing a row loads the strategy into the board, the stream box and the interval
 * box, and makes the channel tree show that strategy's checks. Save copies the controls back into
 * the strategy, gives the checked channels to it, writes the row and then waits in a dialog until
 * StopWaiting hears that the schedule rows are written or the timer runs out. Rows of listWidget
 * and indexes of the manager's strategies must stay in the same order, because the row is used for
 * both.
 */
#include "localrecord/recording/localrecordschedulewidget.h"

#include "accounts/ktaccounttablemodel.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/schedules/ktscheduleframe.h"
#include "widgets/tables/ktalarmconfigdelege.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstring>

namespace strategyeditor {

// One week of half hours: 7 days of 48 cells.
constexpr int WeekCells = KTLocalRecordStrategy::PlanSize;

// Does nothing when there is no notice service, so callers need no check of their own.
void showNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace strategyeditor

localrecordscheduleWidget::localrecordscheduleWidget(QWidget *parent)
    : QWidget(parent)
{
    // The order matters: setupUi creates the widgets, and retranslateUi fills them and creates
    // searchAction, which is connected further down.
    setupUi();
    retranslateUi();

    // The channel tree, each channel with its check of the strategy shown.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    m_plocalrecordTreeView->setFocusPolicy(Qt::NoFocus);
    m_plocalrecordTreeView->setIconSize(QSize(25, 25));
    m_plocalrecordTreeView->setChannelDragEnabled(false);
    m_plocalrecordTreeView->header()->hide();
    // The proxy stands between the shared tree model and this view, so filtering here leaves the
    // model as it is. Indexes coming from the view belong to the proxy and must go through
    // mapToSource before the model can use them.
    treeProxy = new ktTreeModelProxy(1, this);
    treeProxy->setFilterType(ktTreeModelProxy::REXTYPE_RECORD);
    treeProxy->setSourceModel(tree);
    treeProxy->setDynamicSortFilter(true);
    m_plocalrecordTreeView->setModel(treeProxy);
    m_plocalrecordTreeView->setProxyModel(treeProxy);
    treeDelegate = new KTAlarmConfigDelege(0, this);
    m_plocalrecordTreeView->setItemDelegate(treeDelegate);
    // Expanding follows the filtering, so that the rows that remain are the ones opened.
    treeProxy->refilter();
    m_plocalrecordTreeView->expandAll();

    Schedulesframe->setScheduleType(0);

    // The channels that record by a strategy, read only.
    showModel = LocalRecShowModel::instance();
    m_pTableInfoShow->verticalHeader()->hide();
    m_pTableInfoShow->setFocusPolicy(Qt::NoFocus);
    m_pTableInfoShow->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableInfoShow->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableInfoShow->setAlternatingRowColors(true);
    m_pTableInfoShow->setShowGrid(false);
    m_pTableInfoShow->horizontalHeader()->setStretchLastSection(true);
    m_pTableInfoShow->setModel(showModel);
    m_pTableInfoShow->resizeColumnsToContents();

    // A save gives up waiting for its schedule rows after this.
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    // The time-out takes the same way out as a failed write: type 0 with false shows the failure
    // notice and closes the dialog.
    connect(m_saveTimer, &QTimer::timeout, this, [this] { StopWaiting(0, false); });

    LocalRecOperatModel *operations = LocalRecOperatModel::instance();
    // Queued, so StopWaiting runs from the event loop and not inside the emitter's call. A notice
    // emitted while saveSchedules is still running is then handled once events are processed
    // again, as in the dialog's own loop.
    connect(operations, &LocalRecOperatModel::dbSchedulesNotify, this, &localrecordscheduleWidget::StopWaiting,
            Qt::QueuedConnection);
    connect(m_plocalrecordTreeView, &QAbstractItemView::doubleClicked, this,
            &localrecordscheduleWidget::clickTreeItemRes);
    connect(listWidget, &QListWidget::itemClicked, this, &localrecordscheduleWidget::itemClickRes);
    connect(m_pNewStartrgy, &QPushButton::clicked, this, &localrecordscheduleWidget::addStrategy);
    connect(m_pDelStrategy, &QPushButton::clicked, this, &localrecordscheduleWidget::delStraTegy);
    connect(m_strategySave, &QPushButton::clicked, this, &localrecordscheduleWidget::SaveConcreteStrategy);
    // clicked answers the user's action only; setChecked in retranslateUi does not emit it.
    connect(radioNormal, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordNormal);
    connect(radioAlarm, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordAlarm);
    connect(m_strategyClear, &QPushButton::clicked, this, &localrecordscheduleWidget::ClearSchedule);
    // Another user may have other rights to the channels, so the proxy filters again and the model
    // refreshes its recording rights before the tree is repainted.
    if (ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel()) {
        connect(accounts, &ktAccountTableModel::curUserChangeSingal, this, [this] {
            treeProxy->refilter();
            if (ktTreeModel *model = Model_ServiceLocator::getTreeModel())
                model->refreshLocalRecordRights();
            repaintTree();
        });
    }
    connect(searchAction, &QAction::triggered, this, &localrecordscheduleWidget::SearchFilter);
    connect(treeDelegate, &KTAlarmConfigDelege::UpDatascheduleView, this, &localrecordscheduleWidget::repaintTree);

    if (localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng()) {
        strategies->fillStrategyList(listWidget);
        // setCurrentItem does not emit itemClicked, so the handler is called directly to load the
        // first strategy into the controls.
        if (QListWidgetItem *first = listWidget->item(0)) {
            listWidget->setCurrentItem(first);
            itemClickRes(first);
        }
    }
    operations->updateHeaderCheck();
    operations->refresh();
}

localrecordscheduleWidget::~localrecordscheduleWidget()
{
    // A save still waiting ends with the page.
    delete waitingDialog.data();
}

WaitingDialog *localrecordscheduleWidget::waiting() const
{
    return waitingDialog.data();
}

// Creates the widgets and nests the layouts: three columns in gridLayout, all in row 0. The inner
// layouts are made without a parent and get their owner from addLayout; the widgets are children
// of the page, which frees them.
void localrecordscheduleWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("localrecordscheduleWidget"));
    // A widget that is not yet visible gets its resize event only before it is shown, so
    // resizeEvent does not run here, while m_pTableInfoShow is still null.
    resize(1000, 628);
    setWindowTitle(QStringLiteral("Form"));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // Column 1: the search field over the channel tree.
    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_FilterEdit = new QLineEdit(this);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    horizontalLayout_2->addWidget(m_FilterEdit);
    verticalLayout_3->addLayout(horizontalLayout_2);
    m_plocalrecordTreeView = new KtTreeView(this);
    m_plocalrecordTreeView->setObjectName(QStringLiteral("m_plocalrecordTreeView"));
    m_plocalrecordTreeView->setFixedWidth(210);
    verticalLayout_3->addWidget(m_plocalrecordTreeView);
    gridLayout->addLayout(verticalLayout_3, 0, 0);

    // Column 2: the strategies with Add and Delete below.
    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setFixedWidth(170);
    verticalLayout->addWidget(listWidget);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pNewStartrgy = new QPushButton(this);
    m_pNewStartrgy->setObjectName(QStringLiteral("m_pNewStartrgy"));
    horizontalLayout->addWidget(m_pNewStartrgy);
    m_pDelStrategy = new QPushButton(this);
    m_pDelStrategy->setObjectName(QStringLiteral("m_pDelStrategy"));
    horizontalLayout->addWidget(m_pDelStrategy);
    verticalLayout->addLayout(horizontalLayout);
    gridLayout->addLayout(verticalLayout, 0, 1);

    // Column 3: the settings of the strategy, its week and its channels.
    verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(10);
    // A margin of -1 leaves that side at the style's default; only top and bottom are set here.
    verticalLayout_2->setContentsMargins(-1, 10, -1, 0);
    horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_pSwitchVideoNotify = new QLabel(this);
    m_pSwitchVideoNotify->setObjectName(QStringLiteral("m_pSwitchVideoNotify"));
    horizontalLayout_4->addWidget(m_pSwitchVideoNotify);
    m_pSwitchVideoTime = new QSpinBox(this);
    m_pSwitchVideoTime->setObjectName(QStringLiteral("m_pSwitchVideoTime"));
    // A first minimum only; retranslateUi raises it when the font needs more room.
    m_pSwitchVideoTime->setMinimumWidth(40);
    horizontalLayout_4->addWidget(m_pSwitchVideoTime);
    m_pMinute = new QLabel(this);
    m_pMinute->setObjectName(QStringLiteral("m_pMinute"));
    horizontalLayout_4->addWidget(m_pMinute);
    // The expanding spacer takes the free width and pushes the stream box to the right edge.
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    horizontalLayout_3->addWidget(label_2);
    m_ComStream = new KTXPComboBox(this);
    m_ComStream->setObjectName(QStringLiteral("m_ComStream"));
    m_ComStream->setMinimumSize(150, 30);
    horizontalLayout_3->addWidget(m_ComStream);
    horizontalLayout_4->addLayout(horizontalLayout_3);
    verticalLayout_2->addLayout(horizontalLayout_4);

    horizontalLayout_5 = new QHBoxLayout;
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->addItem(new QSpacerItem(358, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    radioNormal = new QRadioButton(this);
    radioNormal->setObjectName(QStringLiteral("radioNormal"));
    horizontalLayout_5->addWidget(radioNormal);
    radioAlarm = new QRadioButton(this);
    radioAlarm->setObjectName(QStringLiteral("radioAlarm"));
    horizontalLayout_5->addWidget(radioAlarm);
    verticalLayout_2->addLayout(horizontalLayout_5);

    Schedulesframe = new ktScheduleFrame(this);
    Schedulesframe->setObjectName(QStringLiteral("Schedulesframe"));
    Schedulesframe->setMinimumHeight(220);
    Schedulesframe->setFrameShape(QFrame::StyledPanel);
    Schedulesframe->setFrameShadow(QFrame::Raised);
    verticalLayout_2->addWidget(Schedulesframe);

    horizontalLayout_6 = new QHBoxLayout;
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    horizontalLayout_6->addItem(new QSpacerItem(428, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_strategyClear = new QPushButton(this);
    m_strategyClear->setObjectName(QStringLiteral("m_strategyClear"));
    m_strategyClear->setMinimumWidth(80);
    horizontalLayout_6->addWidget(m_strategyClear);
    m_strategySave = new QPushButton(this);
    m_strategySave->setObjectName(QStringLiteral("m_strategySave"));
    m_strategySave->setMinimumWidth(80);
    horizontalLayout_6->addWidget(m_strategySave);
    verticalLayout_2->addLayout(horizontalLayout_6);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    verticalLayout_2->addWidget(frame);

    m_pTableInfoShow = new QTableView(this);
    m_pTableInfoShow->setObjectName(QStringLiteral("m_pTableInfoShow"));
    verticalLayout_2->addWidget(m_pTableInfoShow);
    gridLayout->addLayout(verticalLayout_2, 0, 2);
    // The tree and the strategy list have fixed widths of 210 and 170 pixels, so extra width goes
    // to the settings column.
    gridLayout->setColumnStretch(2, 1);
}

// Meant to run once for a page: a further call would add another search action and two more
// entries to the stream box.
void localrecordscheduleWidget::retranslateUi()
{
    m_FilterEdit->setPlaceholderText(LanguageTable::text(764));
    m_FilterEdit->setClearButtonEnabled(true);
    searchAction = new QAction(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
                               QString(), m_FilterEdit);
    m_FilterEdit->addAction(searchAction, QLineEdit::TrailingPosition);

    m_pSwitchVideoNotify->setText(LanguageTable::text(1077));
    m_pMinute->setText(LanguageTable::text(1078));
    // Keeps value() between 5 and 60, including a value set from a stored strategy.
    m_pSwitchVideoTime->setRange(5, 60);
    // Room for "60" beside the arrows, whatever padding the style sheet gives.
    m_pSwitchVideoTime->ensurePolished();
    // If "60" is 14 pixels wide, the minimum becomes 14 + 44 = 58; with a very small font the
    // floor of 40 holds.
    m_pSwitchVideoTime->setMinimumWidth(
        qMax(40, m_pSwitchVideoTime->fontMetrics().horizontalAdvance(QStringLiteral("60")) + 44));
    label_2->setText(LanguageTable::text(1065));
    // The order of the two entries is part of the stored data: Save writes the index, 0 or 1, as
    // LocalRecordStreamType.
    m_ComStream->addItem(LanguageTable::text(1062));
    m_ComStream->addItem(LanguageTable::text(1063));
    radioNormal->setText(LanguageTable::text(1066));
    // Both radio buttons are hidden and this one starts checked, so the type read from them is 0
    // unless something checks the other.
    radioNormal->setChecked(true);
    radioNormal->hide();
    radioAlarm->setText(LanguageTable::text(1067));
    radioAlarm->hide();
    m_strategyClear->setText(LanguageTable::text(1068));
    m_strategySave->setText(LanguageTable::text(224));
    m_pNewStartrgy->setText(LanguageTable::text(767));
    m_pDelStrategy->setText(LanguageTable::text(54));
    // The style sheet styles the buttons beside tables by this name.
    for (QPushButton *button : {m_strategyClear, m_strategySave, m_pNewStartrgy, m_pDelStrategy})
        button->setObjectName(QStringLiteral("tablebtn"));
}

void localrecordscheduleWidget::repaintTree()
{
    // The view paints its rows on the viewport, so that is the widget to update. update() only
    // schedules the painting, and several calls in a row can end in one repaint.
    m_plocalrecordTreeView->viewport()->update();
}

// Loads the strategy of the given row into the controls and makes it the current one. It serves as
// the slot for clicks and is also called directly after the code selects a row; a null item, as
// from an emptied list, is ignored.
void localrecordscheduleWidget::itemClickRes(QListWidgetItem *pItem)
{
    if (pItem == nullptr)
        return;
    const int row = listWidget->row(pItem);
    if (row < 0 || row >= listWidget->count())
        return;
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    if (strategies == nullptr)
        return;
    currentStrategy = strategies->strategyAt(row);
    // A click on the strategy already shown stops here, so edits on the board that are not yet
    // saved survive it. The id is compared rather than the pointer, and 0 stands for none shown.
    if (currentStrategy == nullptr || currentStrategy->ID == currentStrategyId)
        return;

    Schedulesframe->setSchedule(currentStrategy->plans);
    // Any stream type other than 0 selects the second entry.
    m_ComStream->setCurrentIndex(currentStrategy->LocalRecordStreamType == 0 ? 0 : 1);
    // The spin box clamps to its range: a stored 3 shows as 5, and a stored 90 as 60. The strategy
    // itself keeps its number until Save.
    m_pSwitchVideoTime->setValue(currentStrategy->switchFileTime);
    // The type comes from the radio buttons, not from the strategy, and is copied into the
    // strategy in memory; no row is written here.
    const int type = radioAlarm->isChecked() ? 1 : 0;
    currentStrategy->RecordType = type;
    Schedulesframe->setScheduleType(type);

    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->showStrategyChannels(currentStrategy->ID);
    // Set only after the controls and the tree have been loaded, as this id is what makes the next
    // click on the same row return early.
    currentStrategyId = currentStrategy->ID;
    repaintTree();
}

// A double click on a channel selects the strategy it records by. The search goes from the
// channel's id to the strategy and from there, by name, to the list row.
void localrecordscheduleWidget::clickTreeItemRes(QModelIndex index)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    if (tree == nullptr || strategies == nullptr)
        return;
    ktItemData *item = tree->itemFromIndex(treeProxy->mapToSource(index));
    // Only items of type 4 are channels; the static_cast below has no check of its own and depends
    // on this one.
    if (item == nullptr || item->itemType() != 4)
        return;
    auto *channel = static_cast<ktChannelData *>(item);
    // -1 marks a channel without a strategy. A channel of the strategy the tree already shows
    // needs no change either.
    if (channel->m_recordStrategyId == -1 || channel->m_recordStrategyId == tree->currentStrategyId())
        return;
    // The channel's int id widened with its sign, as the strategy ids are kept.
    KTLocalRecordStrategy *strategy = strategies->findStrategy(qulonglong(qlonglong(channel->m_recordStrategyId)));
    if (strategy == nullptr)
        return;
    for (int row = 0; row < listWidget->count(); ++row) {
        QListWidgetItem *entry = listWidget->item(row);
        // The first row with the same text is taken, so this finds the right strategy only while
        // names are unique.
        if (entry->text() == strategy->Name) {
            listWidget->setCurrentItem(entry);
            itemClickRes(entry);
            return;
        }
    }
}

void localrecordscheduleWidget::addStrategy()
{
    // Checked before a name is made up; the manager applies the same limit to its own list.
    if (listWidget->count() >= KTLocalRecordStrategy::MaxStrategies) {
        strategyeditor::showNotice(554, NoticeKind::Failure);
        return;
    }
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    if (strategies == nullptr)
        return;
    QStringList names;
    for (int row = 0; row < listWidget->count(); ++row)
        names << listWidget->item(row)->text();
    // The names now in the list are passed along so that the new one can be chosen with them in
    // view.
    const QString name = KTLocalRecordStrategy::newStrategyName(names, LanguageTable::text(502));
    // The manager tells the operator when the row cannot be written.
    if (strategies->addStrategy(name) == nullptr)
        return;
    // Appended at the end, just as the manager appends to strategies, so row and index still
    // agree. With three strategies before, the new one is row 3 in both.
    auto *item = new QListWidgetItem(name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 25));
    listWidget->addItem(item);
    listWidget->setCurrentItem(item);
    itemClickRes(item);
}

void localrecordscheduleWidget::delStraTegy()
{
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    if (strategies == nullptr)
        return;
    // currentRow is -1 when nothing is selected, and strategyAt answers that with null.
    const int row = listWidget->currentRow();
    // Nothing selected, nothing to ask about: no channel loses its strategy.
    KTLocalRecordStrategy *doomed = strategies->strategyAt(row);
    if (doomed == nullptr || row >= listWidget->count())
        return;
    // Only the result 0 goes on to delete; any other answer leaves everything as it was.
    if (runDialogContent(m_runDialog, new Widget_ConfirmBox(LanguageTable::text(1071)), LanguageTable::text(45)) != 0)
        return;
    // The question ran an event loop: the list may have changed under it.
    if (strategies->strategyAt(row) != doomed || listWidget->currentRow() != row)
        return;

    // Held to the end of the method, over both the clearing of the channels and the delete. The
    // manager's calls do not take this mutex, so calling them from here cannot deadlock on it.
    QMutexLocker lock(&strategies->mutex);
    const qulonglong id = doomed->ID;
    // The channels give up the strategy first, so that none still names it when it is freed.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->clearStrategy(id);
    if (!strategies->deleteStrategy(row))
        return;
    // The strategy is freed by now, so doomed is only compared, never followed. Resetting the id
    // as well lets itemClickRes load whichever strategy is selected next.
    if (doomed == currentStrategy) {
        currentStrategy = nullptr;
        currentStrategyId = 0;
    }
    // takeItem hands the item over to the caller, who must delete it. The strategy has already
    // left the manager's list, so the rows match again before itemClickRes looks one up.
    delete listWidget->takeItem(row);
    itemClickRes(listWidget->currentItem());
    repaintTree();
}

// Puts the focus in the interval box and shows the text as a tooltip at its top left corner;
// mapToGlobal is needed because tooltips are placed in screen coordinates.
void localrecordscheduleWidget::showIntervalHint(int textId)
{
    m_pSwitchVideoTime->setFocus();
    QToolTip::showText(m_pSwitchVideoTime->mapToGlobal(QPoint(0, 0)), LanguageTable::text(textId),
                       m_pSwitchVideoTime);
}

// Checks the input, copies the controls into the strategy, assigns the checked channels, writes
// the strategy row and then hands the schedule rows over. Each early return shows a notice or a
// hint, except the one for a save already waiting.
void localrecordscheduleWidget::SaveConcreteStrategy()
{
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    if (listWidget->count() == 0 || currentStrategy == nullptr || strategies == nullptr) {
        strategyeditor::showNotice(1072, NoticeKind::Failure);
        return;
    }
    const int interval = m_pSwitchVideoTime->value();
    // The spin box's range already starts at 5, so these two checks come into play only if that
    // range is widened.
    if (interval <= 0) {
        showIntervalHint(1079);
        return;
    }
    if (interval < 5) {
        showIntervalHint(1080);
        return;
    }

    // memcpy counts bytes, so the cell count serves as the length only while a cell is one byte: 7
    // * 48 = 336. The board must supply at least that many.
    std::memcpy(currentStrategy->plans, Schedulesframe->scheduleData(), strategyeditor::WeekCells);
    currentStrategy->LocalRecordStreamType = m_ComStream->currentIndex();
    currentStrategy->RecordType = radioNormal->isChecked() ? 0 : 1;
    currentStrategy->switchFileTime = interval;

    // Both are filled by the tree and passed on to saveSchedules; without a tree they stay empty.
    QList<qulonglong> changed;
    QMap<qulonglong, ktChannelData *> channels;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->assignStrategyToChecked(changed, channels);
    // A failed write ends the save before any schedule rows are handed over, so no dialog opens
    // that would wait for them.
    if (!strategies->updateStrategy(currentStrategy)) {
        strategyeditor::showNotice(1074, NoticeKind::Failure);
        return;
    }
    LocalRecOperatModel::instance()->saveSchedules(changed, channels);
    // One dialog serves all saves in progress: a second save hands over its rows but opens no
    // other and does not restart the timer.
    if (waitingDialog != nullptr)
        return;

    auto *dialog = new WaitingDialog(this, 1);
    waitingDialog = dialog;
    // The centre of the page in screen coordinates, less half the dialog's size, puts the dialog
    // in the middle. For a centre at (500, 300) and a 200 by 100 dialog its corner lands at (400,
    // 250).
    const QPoint centre = mapToGlobal(rect().center());
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->start();
    // Must start before exec, which does not return until the dialog closes.
    m_saveTimer->start(m_saveTimeoutMs);
    // The notice of the written rows, or the time-out, deletes the dialog and
    // so ends this loop; the page may be gone by then.
    dialog->exec();
}

void localrecordscheduleWidget::StopWaiting(int type, bool ok)
{
    // Only type 0 concerns a save of this page; other notices leave the dialog and the timer
    // alone.
    if (type != 0)
        return;
    // Stopped first, so that a save already answered does not get a second notice from the
    // time-out.
    m_saveTimer->stop();
    strategyeditor::showNotice(ok ? 1073 : 1074, ok ? NoticeKind::Success : NoticeKind::Failure);
    if (WaitingDialog *dialog = waitingDialog.data()) {
        // Cleared before the dialog is stopped and deleted, so that waiting() and a new save no
        // longer see it. When no dialog is open, only the notice above is shown.
        waitingDialog = nullptr;
        dialog->stop();
        delete dialog;
    }
}

void localrecordscheduleWidget::RecordNormal()
{
    // Changes the strategy in memory only; the row is written on Save. Without a current strategy
    // just the board changes its type.
    if (currentStrategy != nullptr)
        currentStrategy->RecordType = 0;
    Schedulesframe->setScheduleType(0);
}

void localrecordscheduleWidget::RecordAlarm()
{
    if (currentStrategy != nullptr)
        currentStrategy->RecordType = 1;
    Schedulesframe->setScheduleType(1);
}

void localrecordscheduleWidget::ClearSchedule()
{
    // Only the board: the strategy keeps its week until Save.
    const quint8 empty[strategyeditor::WeekCells] = {};
    Schedulesframe->setSchedule(empty);
}

// FixedString takes the typed text literally, so "a.b" finds those three characters and not "axb".
// The tree is expanded again afterwards, so that matches under closed branches can be seen.
void localrecordscheduleWidget::SearchFilter()
{
    treeProxy->setMatchRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    treeProxy->refilter();
    m_plocalrecordTreeView->expandAll();
}

void localrecordscheduleWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The column widths depend on the table's width, so they are worked out again at each resize.
    sizeColumns();
}

void localrecordscheduleWidget::sizeColumns()
{
    const int columns = m_pTableInfoShow->model() != nullptr ? m_pTableInfoShow->model()->columnCount() : 0;
    // Also keeps the division by columns below from dividing by zero.
    if (columns <= 0)
        return;
    const int width = m_pTableInfoShow->width();
    const QFontMetrics metrics = m_pTableInfoShow->horizontalHeader()->fontMetrics();
    // A narrow page still shows every column title whole; the table scrolls.
    const auto titleWidth = [&](int column) {
        // The title's width in the header's own font, plus 16 pixels of room around it.
        return metrics.horizontalAdvance(
                   m_pTableInfoShow->model()->headerData(column, Qt::Horizontal).toString())
            + 16;
    };
    m_pTableInfoShow->setColumnWidth(0, qMax(40, titleWidth(0)));
    // With a table 630 pixels wide and 5 columns the share is (630 - 30) / 5 = 120. A title of 110
    // pixels needs 126 and gets it; one of 60 needs 76 and gets 120.
    for (int column = 1; column < columns; ++column)
        m_pTableInfoShow->setColumnWidth(column, qMax((width - 30) / columns, titleWidth(column)));
}
