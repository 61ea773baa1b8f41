#include "devices/widget_device_group.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "devices/checkboxtableview.h"
#include "devices/devicetablecolumns.h"
#include "devices/ktdevtreeview.h"
#include "devices/treeviewlinedelegate.h"
#include "devices/waitpoint.h"
#include "devices/widget_channel_add.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "model/tableviewsortproxy.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/deviceslogging.h"
#include "storage/qdatabaseevent.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/searchfieldtrigger.h"
#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QTimer>
#include <QVBoxLayout>

widget_device_group::widget_device_group(QWidget *parent)
    : QWidget(parent)
{
    buildForm();

    // The search field.
    m_SearchOrg->setPlaceholderText(LanguageTable::text(764));
    m_SearchOrg->setClearButtonEnabled(true);
    m_searchAction = new QAction(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
                                 QString(), m_SearchOrg);
    m_SearchOrg->addAction(m_searchAction, QLineEdit::TrailingPosition);
    m_addbtn->hide();
    m_delbtn->hide();
    m_pAddGroup->hide();
    m_pDeleteGroup->hide();
    m_SynchronousBtn->hide();

    // The tree: groups and devices, no channels, each level by name.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    m_proxy = new ktTreeModelProxy(0, this);
    m_proxy->setFilterType(ktTreeModelProxy::REXTYPE_GROUP);
    m_proxy->setSourceModel(tree);
    m_proxy->setDynamicSortFilter(true);
    m_pTreeView->setModel(m_proxy);
    m_pTreeView->setProxyModel(m_proxy);
    m_pTreeView->setItemDelegate(new TreeViewLineDelegate(0, m_pTreeView));
    m_pTreeView->expandAll();
    m_pTreeView->header()->hide();
    m_pTreeView->setSortingEnabled(true);
    m_pTreeView->setFrameShadow(QFrame::Sunken);
    m_pTreeView->setIndentation(20);
    m_pTreeView->setAllColumnsShowFocus(true);
    m_pTreeView->setAnimated(true);
    m_pTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setAcceptDrops(false);
    m_pTreeView->setDragEnabled(false);
    m_pTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeView->setMouseTracking(true);
    m_pTreeView->resizeColumnToContents(0);

    // The channel table; the model keeps one sort proxy for every page.
    ktDevTableModel *channels = ktDevTableModel::instance();
    TableViewSortProxy *sortProxy = channels->sortProxy();
    if (sortProxy == nullptr)
        sortProxy = channels->createSortProxy();
    m_chTableView->setTableModel(sortProxy, 7);
    QHeaderView *header = m_chTableView->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    const int widths[] = {60, 120, 120, 180};
    for (int section = 0; section < 4; ++section)
        header->resizeSection(section, widths[section]);
    // The widths follow the table's width and its rows (see fitChannelColumns).
    header->setStretchLastSection(false);
    m_chTableView->viewport()->installEventFilter(this);
    connect(sortProxy, &QAbstractItemModel::modelReset, this, &widget_device_group::scheduleColumnFit);
    connect(sortProxy, &QAbstractItemModel::layoutChanged, this, &widget_device_group::scheduleColumnFit);
    fitChannelColumns();

    if (tree != nullptr && tree->fixedGroupsPending())
        tree->attachFixedGroups();

    connect(m_searchAction, &QAction::triggered, this, &widget_device_group::SearchOrg);
    // Return, a pause in typing and emptying the field search as the magnifier does.
    connect(new SearchFieldTrigger(m_SearchOrg, this), &SearchFieldTrigger::searchRequested, this,
            &widget_device_group::SearchOrg);
    if (tree != nullptr)
        connect(m_pTreeView, &ktDevTreeView::dragInModReq, tree, &ktTreeModel::dragInModRes);
    connect(m_pDeleteGroup, &QPushButton::clicked, m_pTreeView, &ktDevTreeView::delCurGroup);
    connect(m_pAddGroup, &QPushButton::clicked, m_pTreeView, &ktDevTreeView::addChildGroup);
    connect(m_pTreeView, &ktDevTreeView::showAllchannel, m_chTableView, &CheckBoxTableView::ShowCurrentChannel);
    connect(this, &widget_device_group::updatachnTable, m_pTreeView, &ktDevTreeView::clickTreeitem);
    connect(m_delbtn, &QPushButton::clicked, this, &widget_device_group::deleteCheckedChannels);
    connect(m_addbtn, &QPushButton::clicked, this, &widget_device_group::addChannels);
    connect(m_SynchronousBtn, &QPushButton::clicked, this, &widget_device_group::synchronizeChannelNames);
}

widget_device_group::~widget_device_group() = default;

bool widget_device_group::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chTableView->viewport() && event->type() == QEvent::Resize)
        scheduleColumnFit();
    return QWidget::eventFilter(watched, event);
}

void widget_device_group::scheduleColumnFit()
{
    if (m_columnFitPending)
        return;
    m_columnFitPending = true;
    QTimer::singleShot(0, this, &widget_device_group::fitChannelColumns);
}

void widget_device_group::fitChannelColumns()
{
    m_columnFitPending = false;
    QHeaderView *header = m_chTableView->horizontalHeader();
    const int n = header->count();
    if (n <= OperationSection)
        return;
    // Each column asks for its label and cells (the sorted one also for its
    // arrow) and gets at least its label; the number column keeps 60 px, the
    // operations column the room of its row buttons (20 px wide, 3 px apart,
    // a margin around them), the channel names whatever is left.
    const int labelMargin = 12;
    const int sorted = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
    QVector<DeviceTableColumns::Column> columns(n);
    for (int c = 0; c < n; ++c) {
        const QString label = header->model()->headerData(c, Qt::Horizontal).toString();
        columns[c].least = header->fontMetrics().horizontalAdvance(label) + labelMargin;
        columns[c].wanted = c == sorted ? header->sectionSizeHint(c) : columns[c].least;
    }
    columns[0].least = columns[0].wanted = 60;
    const QAbstractItemModel *rows = m_chTableView->model();
    for (int c = 1; c <= ChannelNameSection; ++c) {
        int wanted = qMax(columns[c].wanted, c == ChannelNameSection ? 180 : 120);
        for (int row = 0; rows != nullptr && row < rows->rowCount(); ++row) {
            const QString text = rows->index(row, c).data().toString();
            wanted = qMax(wanted, m_chTableView->fontMetrics().horizontalAdvance(text) + labelMargin);
        }
        columns[c].wanted = wanted;
    }
    columns[ChannelNameSection].takesRest = true;
    const ModelTablePushbuttonDelegate *buttons = m_chTableView->buttonDelegate();
    const int count = buttons != nullptr ? buttons->buttonCount() : 2;
    DeviceTableColumns::Column &operations = columns[OperationSection];
    operations.least = qMax(operations.least, count * 20 + (count - 1) * 3 + 10);
    const QVector<int> widths
        = DeviceTableColumns::fit(columns, m_chTableView->viewport()->width(), ChannelNameSection);
    for (int c = 0; c < n; ++c)
        header->resizeSection(c, widths.at(c));
}

void widget_device_group::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_device_group"));
    resize(980, 474);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));
    m_SearchOrg = new QLineEdit(this);
    m_SearchOrg->setObjectName(QStringLiteral("m_SearchOrg"));
    m_SearchOrg->setMinimumSize(200, 22);
    m_SearchOrg->setMaximumWidth(200);
    left->addWidget(m_SearchOrg);
    m_pTreeView = new ktDevTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pTreeView->setMinimumSize(200, 391);
    m_pTreeView->setMaximumWidth(200);
    left->addWidget(m_pTreeView);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->setObjectName(QStringLiteral("horizontalLayout"));
    m_pAddGroup = new QPushButton(this);
    m_pAddGroup->setObjectName(QStringLiteral("m_pAddGroup"));
    m_pAddGroup->setFixedSize(75, 23);
    m_pDeleteGroup = new QPushButton(this);
    m_pDeleteGroup->setObjectName(QStringLiteral("m_pDeleteGroup"));
    m_pDeleteGroup->setFixedSize(75, 23);
    groupButtons->addWidget(m_pAddGroup);
    groupButtons->addWidget(m_pDeleteGroup);
    left->addLayout(groupButtons);
    grid->addLayout(left, 0, 0, 2, 1);

    auto *top = new QGridLayout;
    top->setObjectName(QStringLiteral("gridLayout_3"));
    top->addItem(new QSpacerItem(578, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_SynchronousBtn = new QPushButton(this);
    m_SynchronousBtn->setObjectName(QStringLiteral("SynchronousBtn"));
    m_addbtn = new QPushButton(this);
    m_addbtn->setObjectName(QStringLiteral("addbtn"));
    m_delbtn = new QPushButton(this);
    m_delbtn->setObjectName(QStringLiteral("delbtn"));
    QPushButton *topButtons[] = {m_SynchronousBtn, m_addbtn, m_delbtn};
    for (int i = 0; i < 3; ++i) {
        topButtons[i]->setMinimumWidth(75);
        top->addWidget(topButtons[i], 0, i + 1);
    }
    grid->addLayout(top, 0, 1);

    m_chTableView = new CheckBoxTableView(this);
    m_chTableView->setObjectName(QStringLiteral("m_chTableView"));
    m_chTableView->setMinimumSize(0, 0);
    grid->addWidget(m_chTableView, 1, 1);
    outer->addLayout(grid, 0, 0);

    m_pAddGroup->setText(LanguageTable::text(767));
    m_addbtn->setText(LanguageTable::text(767));
    m_pDeleteGroup->setText(LanguageTable::text(771));
    m_delbtn->setText(LanguageTable::text(771));
    m_SynchronousBtn->setText(LanguageTable::text(1274));
    // The style sheet styles the buttons by this name.
    for (QPushButton *button : {m_pAddGroup, m_pDeleteGroup, m_SynchronousBtn, m_addbtn, m_delbtn})
        button->setObjectName(QStringLiteral("tablebtn"));
}

void widget_device_group::SearchOrg()
{
    m_proxy->setMatchRegExp(QRegExp(m_SearchOrg->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->refilter();
    m_pTreeView->expandAll();
}

int widget_device_group::runDialog(QWidget *content, const QString &title)
{
    return runDialogContent(m_runDialog, content, title);
}

bool widget_device_group::confirm(int textId, int titleId)
{
    return runDialog(new Widget_ConfirmBox(LanguageTable::text(textId)), LanguageTable::text(titleId))
           == ResultConfirmed;
}

bool widget_device_group::tableHasCheckedRows() const
{
    return ktDevTableModel::instance()->rowCount() > 0
           && m_chTableView->checkBoxHeader()->currentCheckState() != Qt::Unchecked;
}

void widget_device_group::emitWaitAtTable()
{
    const QPoint centre = waitPointOf(m_chTableView);
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_group::deleteCheckedChannels()
{
    if (!tableHasCheckedRows())
        return;
    ktDevTableModel *table = ktDevTableModel::instance();
    const bool inUse = table->collectCheckedInUse();
    if (!confirm(inUse ? 602 : 604, 603))
        return;
    // Asked again after the question: the rows may have changed while it was open.
    if (inUse && table->collectCheckedInUse()) {
        const QList<ktChannelData *> playing = table->checkedInUse();
        for (ktChannelData *channel : playing) {
            alarm_tablemodel::instance()->detachChannel(channel);
            if (DeviceIteminfo *device = channel->device()) {
                bool closeStreams = true;
                device->checkStreamsInUse(static_cast<int>(channel->m_channelNo), &closeStreams);
            }
        }
    }
    table->deleteCheckedChannels(this);
    // Only a deletion that went to the database reports back and ends the wait.
    if (!table->deletedIds().isEmpty())
        emitWaitAtTable();
}

void widget_device_group::synchronizeChannelNames()
{
    ktDevTableModel *table = ktDevTableModel::instance();
    if (!tableHasCheckedRows() || !table->collectCheckedDevices())
        return;
    if (!confirm(1272, 1273) || !table->collectCheckedDevices())
        return;
    const QList<ktChannelData *> checked = table->checkedChannels();
    const QList<DeviceIteminfo *> devices = table->checkedDevices();
    for (DeviceIteminfo *device : devices) {
        // A device is given its own channels only: the names of one device
        // never reach another.
        QList<ktChannelData *> own;
        for (ktChannelData *channel : checked) {
            if (channel->m_deviceId == device->ID)
                own.append(channel);
        }
        device->m_RenameChnList = own;
        qCDebug(lcDevices) << "synchronise channel names, device" << device->ID << "channels" << own.size();
        device->queryChannelNames(0);
    }
}

void widget_device_group::addChannels()
{
    auto *dialog = new widget_channel_add(nullptr);
    connect(dialog, &widget_channel_add::StartWaitForDialgRequest, this,
            &widget_device_group::StartWaitForDialgRequest);
    connect(dialog, &widget_channel_add::StopWaitForDialgRequest, this,
            &widget_device_group::StopWaitForDialgRequest);
    runDialog(dialog, LanguageTable::text(605));
}

void widget_device_group::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) == QDataBaseEvent::GroupChannelTable)
        emit StopWaitForDialgRequest();
}
