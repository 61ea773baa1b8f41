/*
 * Edits one view record: channels come from a filtered tree, cells show them in a split layout,
 * and saving writes name, time, layout and cells back into the KTView given to the constructor.
 * The constructor builds the widgets, then wires them, then fills them from the record, and each
 * step relies on the one before. In task mode saving checks the name and the time; after
 * setViewMode the time is hidden and a ktTreeItem is also announced through sigInform. Stream
 * choices go straight into the channel objects of the shared tree model.
 */
#include "preview/views/addcruisetaskdialog.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "preview/panels/previewtree.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/ktview.h"
#include "preview/views/ktviewscreen.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/grouptreedrag.h"
#include "widgets/tables/ktpreviewmodeldelege.h"
#include "widgets/video/previewlogging.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDrag>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QMetaMethod>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace AddCruiseTaskRules {

// Tree item types of the tree model.
enum : int { GroupItem = 3, ChannelItem = 4 };

// The split layout a view record opens with: its own, unless the index names
// no layout, then the 4-window layout.
int openingLayoutIndex(int screenIndex)
{
    KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    // The range test comes first, so the manager is asked only about 0 to 25. Indexes 30 and -1
    // both give 1, as does an index in range that has no layout; 9 stays 9 if a layout exists
    // there.
    if (screenIndex < 0 || screenIndex > 25 || layouts == nullptr || layouts->layoutAt(screenIndex) == nullptr) {
        qCDebug(lcPreview) << "AddCruiseTaskDialog: layout index" << screenIndex << "names no layout, opening 4 windows";
        return 1;
    }
    return screenIndex;
}

// Null when there is no manager, so a caller that cannot rely on the index has to test the result.
KTVideoScreenLayout *layoutAt(int index)
{
    KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    return layouts != nullptr ? layouts->layoutAt(index) : nullptr;
}

QPixmap dragPicture(const QString &name)
{
    const QPixmap picture(skinImagePath(name, true, QStringLiteral("svg")));
    // A picture that failed to load is returned null and unscaled, which lets the drag code test
    // isNull and go without it. Otherwise the height follows the width of 30.
    return picture.isNull() ? picture : picture.scaledToWidth(30, Qt::SmoothTransformation);
}

} // namespace AddCruiseTaskRules

CruiseTaskTree::CruiseTaskTree(QWidget *parent)
    : QTreeView(parent)
{
    header()->hide();
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Drops from this tree count only while it lives.
    DragPayload::registerSource(this);

    m_actions = new QActionGroup(this);
    m_menu = new QMenu(this);
    m_mainAll = m_menu->addAction(LanguageTable::text(234));
    m_subAll = m_menu->addAction(LanguageTable::text(235));
    m_actions->addAction(m_mainAll);
    m_actions->addAction(m_subAll);
    // A group action is exclusive by default; these two are plain commands.
    m_actions->setExclusive(false);
}

CruiseTaskTree::~CruiseTaskTree()
{
    // The registry must not keep a pointer to a tree that is gone.
    DragPayload::unregisterSource(this);
}

void CruiseTaskTree::setProxyModel(QSortFilterProxyModel *proxy)
{
    m_proxy = proxy;
}

// Turns an index of the view into one of the tree model, which the item lookups need. A proxy can
// map only its own indexes, so the model is compared first; an index of the tree model passes
// unchanged and one of a foreign model becomes invalid, leaving callers a single isValid test.
QModelIndex CruiseTaskTree::treeIndex(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid())
        return QModelIndex();
    if (m_proxy != nullptr && viewIndex.model() == m_proxy)
        return m_proxy->mapToSource(viewIndex);
    if (viewIndex.model() == Model_ServiceLocator::getTreeModel())
        return viewIndex;
    return QModelIndex();
}

// Decides whether the row gets a menu and, if so, enables each stream command by what the group's
// channels offer. Channels, empty space and offline groups return false and leave the actions as
// they were.
bool CruiseTaskTree::prepareMenu(const QModelIndex &proxyIndex)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QModelIndex index = treeIndex(proxyIndex);
    if (tree == nullptr || !index.isValid() || tree->itemTypeOf(index) != AddCruiseTaskRules::GroupItem)
        return false;
    auto *group = qobject_cast<ktGroupData *>(tree->itemFromIndex(index));
    // The node of an offline device offers no stream change.
    if (group == nullptr || group->m_state == 1)
        return false;

    const GroupStreamChoices choices = groupStreamChoices(tree, group);
    m_mainAll->setEnabled(choices.main);
    m_subAll->setEnabled(choices.sub);
    return true;
}

void CruiseTaskTree::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once; the choice arrives later through the actions' triggered signals,
    // which the dialog connects in Init.
    if (prepareMenu(indexAt(event->pos())))
        m_menu->popup(event->globalPos());
}

void CruiseTaskTree::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first and makes an enabled row under the cursor current. The stream
    // commands rely on that, since setStreamOfGroup works on the current row and not on a
    // position.
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        m_dragArmed = true;
    }
}

// Builds the drag data for the row at a position, or returns null when there is no row. The
// picture is optional: a caller that wants only the data passes null.
QMimeData *CruiseTaskTree::dragDataAt(const QPoint &position, QPixmap *picture) const
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QModelIndex index = treeIndex(indexAt(position));
    if (tree == nullptr || !index.isValid())
        return nullptr;
    if (picture != nullptr) {
        const int type = tree->itemTypeOf(index);
        if (type == AddCruiseTaskRules::GroupItem)
            *picture = AddCruiseTaskRules::dragPicture(QStringLiteral("model/grp_online"));
        else if (type == AddCruiseTaskRules::ChannelItem)
            *picture = AddCruiseTaskRules::dragPicture(QStringLiteral("model/ch_online"));
        else
            *picture = QPixmap();
    }
    return GroupTreeDrag::treeMimeData(index);
}

void CruiseTaskTree::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    // A drag starts once per press, with the left button still down and the cursor far enough
    // away. With a start distance of 10, a move from (100,100) to (104,105) adds up to 9 and does
    // nothing, while (105,105) starts it.
    if (!m_dragArmed || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before anything else, because exec runs its own event loop and a press without drag
    // data should not be tried again on every move.
    m_dragArmed = false;
    QPixmap picture;
    // The row under the press is dragged, not the one the cursor has reached by now.
    QMimeData *mime = dragDataAt(m_pressPos, &picture);
    if (mime == nullptr)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    if (!picture.isNull())
        drag->setPixmap(picture);
    // Blocks until the drop or the cancel.
    drag->exec(Qt::MoveAction);
    // The press that started the drag never sees its release.
    setState(QAbstractItemView::NoState);
}

// The record is kept as a plain pointer and never deleted here, so it has to outlive the dialog.
// With null the form opens unfilled and saving does nothing.
AddCruiseTaskDialog::AddCruiseTaskDialog(KTView *view, QWidget *parent)
    : Widget_DialogBase(parent), m_view(view)
{
    buildForm();
    Init();
    InitParam();
}

AddCruiseTaskDialog::~AddCruiseTaskDialog()
{
    // Still here only when no receiver took it.
    delete m_viewNode;
}

void AddCruiseTaskDialog::buildForm()
{
    setObjectName(QStringLiteral("AddCruiseTaskDialog"));
    resize(1024, 768);
    setMinimumSize(0, 0);
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(4);
    mainLayout->setContentsMargins(4, 0, 4, 0);
    auto *columns = new QHBoxLayout;
    mainLayout->addLayout(columns);

    m_pTreeView = new CruiseTaskTree(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pTreeView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    columns->addWidget(m_pTreeView, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->setContentsMargins(0, 0, 0, 0);
    // Stretch 4 against the tree's 1 gives the tree about a fifth of the width, as far as the
    // grid's minimum of 800 pixels allows.
    columns->addLayout(right, 4);

    m_pFramCtr = new QFrame(this);
    m_pFramCtr->setObjectName(QStringLiteral("m_pFramCtr"));
    m_pFramCtr->setMinimumHeight(64);
    m_pFramCtr->setFrameShape(QFrame::StyledPanel);
    m_pFramCtr->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pFramCtr);
    bar->setContentsMargins(24, 0, 20, 0);
    m_pLanName = new QLabel(m_pFramCtr);
    m_pLanName->setObjectName(QStringLiteral("m_pLanName"));
    bar->addWidget(m_pLanName);
    m_pEditName = new QLineEdit(m_pFramCtr);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumHeight(24);
    bar->addWidget(m_pEditName);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLabTime = new QLabel(m_pFramCtr);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    bar->addWidget(m_pLabTime);
    m_pEditTime = new QLineEdit(m_pFramCtr);
    m_pEditTime->setObjectName(QStringLiteral("m_pEditTime"));
    m_pEditTime->setMinimumHeight(24);
    bar->addWidget(m_pEditTime);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnLayout = new SSToolButton(m_pFramCtr);
    m_pBtnLayout->setObjectName(QStringLiteral("m_pBtnLayout"));
    m_pBtnLayout->setIconSize(QSize(48, 48));
    m_pBtnLayout->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addWidget(m_pBtnLayout);
    right->addWidget(m_pFramCtr);

    m_pViewScreen = new KTViewScreen(this);
    m_pViewScreen->setObjectName(QStringLiteral("m_pViewScreen"));
    m_pViewScreen->setMinimumSize(800, 610);
    m_pViewScreen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    right->addWidget(m_pViewScreen);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const int left = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    buttons->setContentsMargins(left, 16, 20, 16);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnCancel = new QToolButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(100, 25);
    buttons->addWidget(m_pBtnCancel);
    m_pBtnSave = new QToolButton(this);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    m_pBtnSave->setMinimumSize(100, 25);
    buttons->addWidget(m_pBtnSave);
    right->addLayout(buttons);
}

// Sets texts, models and connections on the widgets from buildForm, so it can run only after it.
void AddCruiseTaskDialog::Init()
{
    m_pLanName->setText(LanguageTable::text(765));
    m_pLabTime->setText(LanguageTable::text(766));
    m_pBtnCancel->setText(LanguageTable::text(755));
    m_pBtnSave->setText(LanguageTable::text(757));

    m_proxy = new ktTreeModelProxy(1, this);
    m_proxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    m_proxy->setSourceModel(Model_ServiceLocator::getTreeModel());
    // Sorting and filtering follow later changes of the tree model without a reset.
    m_proxy->setDynamicSortFilter(true);
    m_pTreeView->setModel(m_proxy);
    // The tree gets the same proxy a second time under its own type, because treeIndex needs
    // mapToSource.
    m_pTreeView->setProxyModel(m_proxy);
    auto *delegate = new KTPreviewModelDelege;
    // A view does not own its delegate; the parent makes sure it is freed with the tree.
    delegate->setParent(m_pTreeView);
    m_pTreeView->setItemDelegate(delegate);
    m_pTreeView->setFocusPolicy(Qt::NoFocus);

    m_pBtnLayout->setStateImage(skinImagePath(QStringLiteral("preview/Clip"), true, QStringLiteral("svg")), 3, 48, 6, 0);
    // Blocks letters and signs while typing, but the field can still be left empty, so
    // OnSaveBtnClick tests the text again. The upper bound fits a 32-bit int, which keeps toInt
    // from overflowing.
    m_pEditTime->setValidator(new QIntValidator(5, 666666666, m_pEditTime));
    // The style sheet's button look of these dialogs.
    m_pBtnSave->setObjectName(QStringLiteral("CruisePlanBtn"));
    // Both buttons now share one object name, so a lookup by the names from buildForm no longer
    // finds them.
    m_pBtnCancel->setObjectName(QStringLiteral("CruisePlanBtn"));

    m_layoutMenu = new KTVideoScreenLayoutMenu(this);
    connect(m_pTreeView->mainStreamAction(), &QAction::triggered, this, &AddCruiseTaskDialog::mainStreamAll);
    connect(m_pTreeView->subStreamAction(), &QAction::triggered, this, &AddCruiseTaskDialog::subStreamAll);
    connect(m_pBtnLayout, &QToolButton::clicked, this, &AddCruiseTaskDialog::showLayoutMenu);
    connect(m_layoutMenu, &KTVideoScreenLayoutMenu::currentIndexChanged, this,
            &AddCruiseTaskDialog::switchScreenLayout);
    // The owner of the panel hides it after a choice.
    connect(m_layoutMenu, &KTVideoScreenLayoutMenu::currentIndexChanged, m_layoutMenu, &QWidget::hide);
    connect(m_pBtnSave, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnSaveBtnClick);
    connect(m_pBtnCancel, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnCancelBtnClick);
    connect(m_pViewScreen, &KTViewScreen::ChangeScreenLayoutRequest, this, &AddCruiseTaskDialog::chooseLayoutFor);

    // Prepared for the first save in view mode. OnSaveBtnClick gives it away and creates another
    // if it is needed again.
    m_viewNode = new ktTreeItem;
    // Windows per layout, with the position in the list as the layout index: entry 1 is the layout
    // of 4 windows. The counts must stay in ascending order for the search in chooseLayoutFor; of
    // the equal entries (10 and 13) that search finds the first.
    m_windowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 48};
}

// Fills the form from the record. It reads the record but does not change it; only a successful
// save does.
void AddCruiseTaskDialog::InitParam()
{
    if (m_view == nullptr)
        return;
    // A stored index is trusted by nobody: one that names no layout opens
    // with four windows.
    const int index = AddCruiseTaskRules::openingLayoutIndex(m_view->ScreenIndex);
    m_pViewScreen->setScreenLayout(AddCruiseTaskRules::layoutAt(index));
    m_pEditTime->setText(QString::number(m_view->Time));
    m_pEditName->setText(m_view->Name);
    // This is the index actually opened. If a stored 30 opened as 1, hasChanges sees a difference
    // and cancelling asks first.
    m_layoutIndex = index;

    // Keyed by channel, so each channel gets one cell. The cells are read in ascending order and a
    // later insert replaces an earlier one: a channel stored in cells 2 and 5 opens in 5.
    QMap<ktChannelData *, int> cellOfChannel;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    for (auto it = m_view->cells.constBegin(); tree != nullptr && it != m_view->cells.constEnd(); ++it) {
        ktChannelData *channel = tree->findChannel(it.value().channelId);
        // A channel deleted since the view was saved is left out.
        if (channel == nullptr)
            continue;
        // This is the tree model's own channel object and not a copy, so the stored stream type
        // becomes visible to its other users too.
        channel->m_streamType = it.value().streamType;
        cellOfChannel.insert(channel, int(it.key()));
    }
    m_pViewScreen->loadCells(cellOfChannel);
}

// Consulted only in task mode; in view mode the names come from the record's own takenNames.
void AddCruiseTaskDialog::setTakenNames(const QStringList &names)
{
    m_takenNames = names;
}

void AddCruiseTaskDialog::setViewMode()
{
    // The hidden field keeps the text set by InitParam, so saving a view writes its old time back
    // unchanged.
    m_pLabTime->hide();
    m_pEditTime->hide();
    m_taskMode = false;
}

void AddCruiseTaskDialog::showLayoutMenu()
{
    // The button's position is relative to the bar, so the bar has to do the mapping to screen
    // coordinates.
    const QPoint topLeft = m_pFramCtr->mapToGlobal(m_pBtnLayout->pos());
    m_layoutMenu->move(topLeft.x() + m_pBtnLayout->width() - m_layoutMenu->width(), topLeft.y() + 48);
    m_layoutMenu->resize(236, 164);
    m_layoutMenu->show();
}

void AddCruiseTaskDialog::switchScreenLayout(int index)
{
    if (index == m_layoutIndex)
        return;
    KTVideoScreenLayout *layout = AddCruiseTaskRules::layoutAt(index);
    // Tested before the index is stored, so an unknown choice leaves both the index and the shown
    // layout alone.
    if (layout == nullptr)
        return;
    m_layoutIndex = index;
    m_pViewScreen->setScreenLayout(layout);
}

void AddCruiseTaskDialog::chooseLayoutFor(int chCount)
{
    // The smallest preset that holds every channel, else 64 windows; it may
    // shrink the layout and it replaces a custom one.
    int index = 0;
    // For 11 channels the search passes 1, 4, 6, 8, 9, 10 and 10 and stops at 13, index 7. For 50
    // it runs off the list and ends at index 17, one past the last entry.
    while (index < m_windowCounts.size() && m_windowCounts.at(index) < chCount)
        ++index;
    if (index == m_layoutIndex)
        return;
    m_layoutIndex = index;
    m_pViewScreen->setScreenLayout(AddCruiseTaskRules::layoutAt(index));
}

// Applies one stream type to every channel the tree model returns for the current group; on any
// other row it does nothing.
void AddCruiseTaskDialog::setStreamOfGroup(qulonglong streamType)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QModelIndex index = m_pTreeView->treeIndex(m_pTreeView->currentIndex());
    if (tree == nullptr || !index.isValid() || tree->itemTypeOf(index) != AddCruiseTaskRules::GroupItem)
        return;
    const QList<ktChannelData *> channels = tree->channelsUnder(tree->itemFromIndex(index));
    for (ktChannelData *channel : channels) {
        // Set before the frames are visited, so a frame that is handed its channel again finds the
        // new type in it. Channels not shown in a cell are changed as well.
        channel->m_streamType = streamType;
        for (KTViewFrame *frame : m_pViewScreen->frames()) {
            if (frame->channel() == channel)
                frame->setChannel(channel);
        }
    }
}

void AddCruiseTaskDialog::mainStreamAll()
{
    // In m_streamType 0 stands for the main stream and 1 for the sub stream.
    setStreamOfGroup(0);
}

void AddCruiseTaskDialog::subStreamAll()
{
    setStreamOfGroup(1);
}

// Only shows the notice, and not even that without a message helper. It does not stop the save, so
// the caller has to return after it.
void AddCruiseTaskDialog::refuse(int textId)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), NoticeKind::Failure);
}

// Checks first and writes last: the first failed check shows its notice and returns, leaving the
// dialog open and the record untouched.
void AddCruiseTaskDialog::OnSaveBtnClick()
{
    if (m_view == nullptr)
        return;
    const QString name = m_pEditName->text();
    if (name.isEmpty()) {
        refuse(550);
        return;
    }
    if (m_taskMode) {
        if (m_takenNames.contains(name)) {
            refuse(286);
            return;
        }
        if (m_pEditTime->text().isEmpty()) {
            refuse(551);
            return;
        }
        // toInt gives 0 for text that is no number, so such text is refused here along with zero.
        if (m_pEditTime->text().toInt() <= 0) {
            refuse(1385);
            return;
        }
    } else {
        // A record without a name is a new view (1), one with a name is a changed view (3). This
        // has to be read before the new name is written to the record below.
        m_informType = m_view->Name.isEmpty() ? 1 : 3;
        // An earlier save may have given the node away. After a refused name it is still here and
        // is used again.
        if (m_viewNode == nullptr)
            m_viewNode = new ktTreeItem;
        m_viewNode->Name = name;
        // Its own unchanged name is not taken from a view.
        if (name != m_view->Name && m_view->takenNames.contains(name)) {
            refuse(1373);
            return;
        }
        m_viewNode->ScreenIndex = m_layoutIndex;
        m_viewNode->cells.clear();
        m_pViewScreen->collectCells(m_viewNode->cells);
        ktTreeItem *node = m_viewNode;
        // Let go before the signal, so the destructor cannot delete a node that a receiver has
        // taken.
        m_viewNode = nullptr;
        const bool received = isSignalConnected(QMetaMethod::fromSignal(&AddCruiseTaskDialog::sigInform));
        // Receivers must be connected directly and, for type 3, must not keep the pointer, since
        // the node is deleted right after the signal.
        emit sigInform(node, m_informType);
        // A receiver takes a new view's node; a changed view's node it only
        // reads, and with no receiver nobody would free it.
        if (!received || m_informType == 3)
            delete node;
    }

    // Reached in both modes, after the last check that could refuse the save.
    m_view->Name = name;
    m_view->Time = m_pEditTime->text().toInt();
    m_view->ScreenIndex = m_layoutIndex;
    // Emptied first, so no stored cell outlives a channel that was taken off the grid.
    m_view->cells.clear();
    m_pViewScreen->collectCells(m_view->cells);
    emit doneRequest(ResultAccepted, m_view);
}

void AddCruiseTaskDialog::OnCancelBtnClick()
{
    // Without changes the dialog ends at once. Otherwise only ResultConfirmed ends it; any other
    // answer keeps it open with the edits in place.
    if (!hasChanges()) {
        emit doneRequest(ResultCancelled, nullptr);
        return;
    }
    auto *question = new Widget_ConfirmBox(LanguageTable::text(552));
    if (runDialogContent(m_runner, question, LanguageTable::text(312)) == ResultConfirmed)
        emit doneRequest(ResultCancelled, nullptr);
}

// Compares the form with the record. Without a record nothing counts as changed, so cancelling
// never asks.
bool AddCruiseTaskDialog::hasChanges() const
{
    if (m_view == nullptr)
        return false;
    // The time is compared as a number, so 010 equals a stored 10 and an empty field counts as 0.
    if (m_pEditName->text() != m_view->Name || m_pEditTime->text().toInt() != m_view->Time
        || m_layoutIndex != m_view->ScreenIndex)
        return true;
    QMap<qint64, ViewCellChannel> shown;
    m_pViewScreen->collectCells(shown);
    // Equal sizes also keep the second iterator in the loop below from running past its end. A
    // stored channel that no longer exists makes the sizes differ and counts as a change.
    if (shown.size() != m_view->cells.size())
        return true;
    // What the cells show counts, not which cell shows it.
    auto stored = m_view->cells.constBegin();
    // Both maps run in ascending cell order and are compared pair by pair. Channels A and B moved
    // from cells 0 and 1 to cells 2 and 5 are no change, but B before A is one.
    for (auto now = shown.constBegin(); now != shown.constEnd(); ++now, ++stored) {
        if (now.value().channelId != stored.value().channelId || now.value().streamType != stored.value().streamType)
            return true;
    }
    return false;
}
