/*
 * Shows the tree of groups and channels and turns menu choices, clicks and drags into changes of
 * the tree model. The view works on a proxy, while nodes, hover and drop marks belong to the
 * source model, so indexes pass through toSource first. The menu slots check the node and, where
 * they ask in a dialog, look again afterwards whether it still exists. Renaming and deleting end
 * in clickTreeitem, which sends out the current row's channels. For drags, dragMoveEvent records
 * its verdict in m_dropAllowed and the model's drop mark; dropEvent relies on both and requests
 * the move by dragInModReq.
 */
#include "devices/ktdevtreeview.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_group_add.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"
#include "services/deviceslogging.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/tables/dragpayload.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace DevTreeViewRules {

// Item types steer the rules below: 4 is a channel, 3 a group that can be renamed, moved and
// deleted, while rows of types 1 and 2 are neither renamed, moved nor deleted here. Null counts as
// no channel.
bool isChannel(const ktItemData *node)
{
    return node != nullptr && node->itemType() == 4;
}

// Whether node lies below ancestor.
bool isBelow(const ktItemData *node, const ktItemData *ancestor)
{
    // The walk starts above node, so a node is not below itself and null is below nothing.
    for (const ktItemData *up = node != nullptr ? node->parentItem() : nullptr; up != nullptr;
         up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

} // namespace DevTreeViewRules

ktDevTreeView::ktDevTreeView(QWidget *parent)
    : QTreeView(parent)
{
    m_menu = new QMenu(this);
    m_actionGroup = new QActionGroup(this);
    m_newGroupAction = new QAction(LanguageTable::text(1370), this);
    m_modifyAction = new QAction(LanguageTable::text(1371), this);
    m_deleteAction = new QAction(LanguageTable::text(54), this);
    for (QAction *action : {m_newGroupAction, m_modifyAction, m_deleteAction}) {
        m_actionGroup->addAction(action);
        m_menu->addAction(action);
    }

    setAnimated(true);
    // A stretched last section would override the ResizeToContents mode set next.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    connect(this, &QAbstractItemView::clicked, this, &ktDevTreeView::clickTreeitem);
    // The lambdas read m_menuIndex when the action fires, so it must hold the row of the menu
    // opened last.
    connect(m_newGroupAction, &QAction::triggered, this, [this] { OnTriggeredNewGroup(m_menuIndex); });
    connect(m_modifyAction, &QAction::triggered, this, [this] { OnTriggeredModify(m_menuIndex); });
    connect(m_deleteAction, &QAction::triggered, this, [this] { OnTriggeredDelete(m_menuIndex); });
}

ktDevTreeView::~ktDevTreeView() = default;

// Keeps the pointer only: the view's own model is not set here and the proxy is not owned.
// Hovering and drag moves do nothing until a proxy is given.
void ktDevTreeView::setProxyModel(QSortFilterProxyModel *proxy)
{
    m_proxy = proxy;
}

// Prefers the tree behind the proxy. With no proxy, or one over another kind of model, the shared
// tree from the locator is used. Callers check for null.
ktTreeModel *ktDevTreeView::treeModel() const
{
    if (m_proxy != nullptr) {
        if (auto *tree = qobject_cast<ktTreeModel *>(m_proxy->sourceModel()))
            return tree;
    }
    return Model_ServiceLocator::getTreeModel();
}

// Takes a proxy index or one that already belongs to the tree. An index of any other model comes
// back invalid, because it would mean nothing to the tree.
QModelIndex ktDevTreeView::toSource(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    if (m_proxy != nullptr && index.model() == m_proxy)
        return m_proxy->mapToSource(index);
    return index.model() == treeModel() ? index : QModelIndex();
}

// An index that cannot be mapped falls back to the current row. The slots without an argument rely
// on this by passing an empty index.
QModelIndex ktDevTreeView::sourceOrCurrent(const QModelIndex &index) const
{
    const QModelIndex mapped = toSource(index);
    return mapped.isValid() ? mapped : toSource(currentIndex());
}

// Fills the three states and returns whether the menu opens at all. Type 3 enables everything and
// type 2 only the new group; type 1 gives false, so contextMenuEvent shows no menu.
bool ktDevTreeView::menuStates(const ktItemData *node, bool noRow, bool states[3])
{
    // New group, modify, delete.
    auto set = [states](bool newGroup, bool modify, bool remove) {
        states[0] = newGroup;
        states[1] = modify;
        states[2] = remove;
    };
    if (noRow) {
        set(true, false, false);
        return true;
    }
    // A row whose node is not found still opens the menu; the slots look the node up again and
    // stop if it is null.
    if (node == nullptr) {
        set(false, true, true);
        return true;
    }
    switch (node->itemType()) {
    case 3:
        set(true, true, true);
        return true;
    case 4:
        set(false, true, true);
        return true;
    case 2:
        set(true, false, false);
        return true;
    default:
        set(false, false, false);
        return false;
    }
}

// Refuses null, a move onto itself and a move into the source's own subtree, which would make a
// node its own ancestor.
bool ktDevTreeView::moveAllowed(ktItemData *source, ktItemData *target)
{
    if (source == nullptr || target == nullptr || source == target || DevTreeViewRules::isBelow(target, source))
        return false;
    // Only groups and channels move, and only into the group tree: the fixed
    // groups and the rows of the device and face views stay where they are.
    const int sourceType = source->itemType();
    const int targetType = target->itemType();
    if ((sourceType != 3 && sourceType != 4) || targetType < 1 || targetType > 4)
        return false;
    const bool sourceIsChannel = sourceType == 4;
    if (targetType == 4)
        return sourceIsChannel;
    // A target holds either groups or channels, so one child of the other kind refuses the move,
    // while an empty target takes both. Moving group A to a target with groups B and C passes;
    // with A and B it fails on the name. A group dropped on its present parent is refused too,
    // since it meets itself there.
    for (const ktItemData *child : target->children()) {
        if (!DevTreeViewRules::isChannel(child)) {
            if (sourceIsChannel)
                return false;
            if (child->name() == source->name()) {
                qCDebug(lcDevices) << "ktDevTreeView::sourceIsGroup" << __LINE__
                                   << "Do not put the same group name in the same parent organization";
                return false;
            }
        } else if (!sourceIsChannel) {
            return false;
        }
    }
    return true;
}

// Null gives an empty list. For a rename the list is taken from the node's parent, so it includes
// the node's present name.
QStringList ktDevTreeView::childGroupNames(const ktItemData *node)
{
    QStringList names;
    if (node == nullptr)
        return names;
    for (const ktItemData *child : node->children()) {
        if (!DevTreeViewRules::isChannel(child))
            names << child->name();
    }
    return names;
}

// ---- dialogs ---------------------------------------------------------------

int ktDevTreeView::runDialog(QWidget *content, const QString &title, const std::function<void()> &beforeRun,
                             const std::function<void()> &afterRun)
{
    // beforeRun is called ahead of the dialog's loop and afterRun behind it, while content still
    // exists. Results must be read in afterRun; callers must not touch content once this method
    // has returned.
    int result = ResultCancelled;
    // m_runDialog, when set, stands in for the real dialog. No Dialog_Base then holds content, so
    // it is deleted here, after afterRun.
    if (m_runDialog) {
        if (beforeRun)
            beforeRun();
        result = m_runDialog(content, title);
        if (afterRun)
            afterRun();
        delete content;
    } else {
        Dialog_Base dialog(content, title, nullptr, true, 0);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
        dialog.raise();
        if (beforeRun)
            beforeRun();
        result = dialog.exec();
        if (afterRun)
            afterRun();
    }
    return result;
}

bool ktDevTreeView::askName(const QStringList &takenNames, const QString &preset, int buttonTextId, int titleId,
                            QString *name)
{
    // The name is copied out whatever the result, on cancel too, so callers must look at the
    // return value before using it.
    auto *form = new Widget_Group_Add(takenNames);
    form->setNameAndButtonText(preset, LanguageTable::text(buttonTextId));
    const int result = runDialog(
        form, LanguageTable::text(titleId), [form] { form->focusName(); }, [form, name] { *name = form->groupName(); });
    return result == ResultAccepted;
}

bool ktDevTreeView::confirm(int textId)
{
    auto *box = new Widget_ConfirmBox(LanguageTable::text(textId));
    return runDialog(box, LanguageTable::text(57), {}, {}) == ResultConfirmed;
}

// ---- menu and slots ----------------------------------------------------------

void ktDevTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_contextMenuEnabled)
        return;
    ktTreeModel *tree = treeModel();
    // popup returns at once, so the row is kept for the action that fires later. A click outside
    // the rows stores an invalid index, and New group then works on the current row.
    m_menuIndex = indexAt(event->pos());
    bool states[3] = {false, false, false};
    if (m_menuIndex.isValid()) {
        ktItemData *node = tree != nullptr ? tree->itemFromIndex(toSource(m_menuIndex)) : nullptr;
        if (!menuStates(node, false, states))
            return;
    } else {
        menuStates(nullptr, true, states);
    }
    m_newGroupAction->setEnabled(states[0]);
    m_modifyAction->setEnabled(states[1]);
    m_deleteAction->setEnabled(states[2]);
    m_menu->popup(event->globalPos());
}

void ktDevTreeView::OnTriggeredNewGroup(const QModelIndex &nindex)
{
    ktTreeModel *tree = treeModel();
    const QModelIndex source = sourceOrCurrent(nindex);
    if (tree == nullptr || !source.isValid()) {
        DevTreeViewRules::notice(1879, NoticeKind::Failure);
        return;
    }
    ktItemData *node = tree->itemFromIndex(source);
    if (node == nullptr || (node->itemType() != 2 && node->itemType() != 3)) {
        DevTreeViewRules::notice(1956, NoticeKind::Failure);
        return;
    }
    for (const ktItemData *child : node->children()) {
        if (DevTreeViewRules::isChannel(child)) {
            // A group that holds channels gets no sub-groups.
            DevTreeViewRules::notice(1954, NoticeKind::Failure);
            return;
        }
    }
    createGroup(node, QString());
}

void ktDevTreeView::OnTriggeredNewGroup()
{
    OnTriggeredNewGroup(QModelIndex());
}

// Acts on the current row alone and opens the form with text 515 as the name, where the menu's
// entry leaves the name empty.
void ktDevTreeView::addChildGroup()
{
    ktTreeModel *tree = treeModel();
    const QModelIndex source = toSource(currentIndex());
    if (tree == nullptr || !source.isValid()) {
        QMessageBox::information(this, LanguageTable::text(106), LanguageTable::text(196), QMessageBox::Ok);
        return;
    }
    if (ktItemData *node = tree->itemFromIndex(source))
        createGroup(node, LanguageTable::text(515));
}

// Ignores the selection: the new group always goes below customGroupRoot.
void ktDevTreeView::addRootChildGroup()
{
    ktTreeModel *tree = treeModel();
    if (tree == nullptr || tree->customGroupRoot() == nullptr)
        return;
    createGroup(tree->customGroupRoot(), LanguageTable::text(515));
}

void ktDevTreeView::createGroup(ktItemData *parentNode, const QString &preset)
{
    // The dialog runs its own loop: the parent may go meanwhile.
    QPointer<ktItemData> parent(parentNode);
    QString name;
    // The form receives the group names already present below the parent. A cancelled form or a
    // parent deleted meanwhile ends here, before anything is created.
    if (!askName(childGroupNames(parentNode), preset, 767, 516, &name) || parent.isNull())
        return;
    ktTreeModel *tree = treeModel();
    if (tree == nullptr)
        return;
    // The node starts without a parent and carries only the parent's id. Until addGroup succeeds,
    // it belongs to this method.
    auto *group = new ktGroupData(nullptr);
    group->setName(name);
    group->setParentId(parent->id());
    group->setGroupType(2);
    group->m_state = 0;
    // A refused insert leaves nothing in the tree.
    if (!tree->addGroup(group, true))
        delete group;
}

// Null has two causes: no usable row, which is reported here, or an index without a node, which
// stays silent. A node in return also means that treeModel gave a tree, so callers need not check
// that again.
ktItemData *ktDevTreeView::actedOnNode(const QModelIndex &nindex)
{
    ktTreeModel *tree = treeModel();
    const QModelIndex source = sourceOrCurrent(nindex);
    if (tree == nullptr || !source.isValid()) {
        DevTreeViewRules::notice(1880, NoticeKind::Failure);
        return nullptr;
    }
    return tree->itemFromIndex(source);
}

void ktDevTreeView::OnTriggeredModify(const QModelIndex &nindex)
{
    ktItemData *node = actedOnNode(nindex);
    if (node == nullptr)
        return;
    ktTreeModel *tree = treeModel();
    // Read once before the dialog, the type decides the title, the list of taken names and the
    // cast below: 3 is a ktGroupData, 4 a ktChannelData.
    const int type = node->itemType();
    if (type != 3 && type != 4) {
        DevTreeViewRules::notice(1955, NoticeKind::Failure);
        return;
    }
    // A group's name must differ from its own and its siblings' names;
    // a channel may take any name.
    const QStringList taken = type == 3 ? childGroupNames(node->parentItem()) : QStringList();
    QPointer<ktItemData> renamed(node);
    QString name;
    if (!askName(taken, node->name(), 140, type == 3 ? 143 : 1173, &name) || renamed.isNull())
        return;
    // The save methods take the node itself, so the new name must be in it first. The old one is
    // kept for a failed save.
    const QString oldName = renamed->name();
    renamed->setName(name);
    const bool saved = type == 3 ? tree->saveGroupRecord(static_cast<ktGroupData *>(renamed.data()))
                                 : tree->saveChannelRecord(static_cast<ktChannelData *>(renamed.data()));
    if (!saved) {
        // The record keeps the old name, so the tree does too.
        renamed->setName(oldName);
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showResultMessage(LanguageTable::text(1961), NoticeKind::Failure);
    }
    // Reached after a failed save as well, so views are told about whichever name holds now.
    tree->notifyItemChanged(renamed);
    clickTreeitem(QModelIndex());
}

void ktDevTreeView::OnTriggeredModify()
{
    OnTriggeredModify(QModelIndex());
}

void ktDevTreeView::OnTriggeredDelete(const QModelIndex &nindex)
{
    ktItemData *node = actedOnNode(nindex);
    if (node == nullptr)
        return;
    ktTreeModel *tree = treeModel();
    switch (node->itemType()) {
    case 4: {
        // Unlike a group, a channel is deleted without a question; one that has no device is left
        // in place.
        auto *channel = static_cast<ktChannelData *>(node);
        DeviceIteminfo *device = channel->device();
        if (device == nullptr)
            return;
        // The pages close the channel's streams, the alarm list lets it go.
        bool inUse = true;
        device->checkStreamsInUse(static_cast<int>(channel->channelNo()), &inUse);
        if (ktTreeModelServices *services = ktTreeModelServices::services())
            services->detachChannelAlarms(channel);
        // Comes last because the calls above need the channel's number, device and pointer.
        tree->deleteChannel(channel->id());
        clickTreeitem(QModelIndex());
        break;
    }
    case 3:
        deleteAfterConfirm(node);
        break;
    default:
        DevTreeViewRules::notice(1955, NoticeKind::Failure);
        break;
    }
}

void ktDevTreeView::OnTriggeredDelete()
{
    OnTriggeredDelete(QModelIndex());
}

// Deletes the current row, whatever row a menu was opened on. Types 1 and 2 are passed over
// without a notice. A channel is accepted too, and here it is confirmed first.
void ktDevTreeView::delCurGroup()
{
    ktTreeModel *tree = treeModel();
    const QModelIndex source = toSource(currentIndex());
    if (tree == nullptr || !source.isValid()) {
        QMessageBox::information(this, LanguageTable::text(57), LanguageTable::text(196));
        return;
    }
    ktItemData *node = tree->itemFromIndex(source);
    if (node == nullptr || node->itemType() == 1 || node->itemType() == 2)
        return;
    deleteAfterConfirm(node);
}

void ktDevTreeView::deleteAfterConfirm(ktItemData *node)
{
    ktTreeModel *tree = treeModel();
    if (tree == nullptr || node == nullptr)
        return;
    const bool inUse = tree->hasChannelsInUse(node);
    // The list is copied before the question opens. A channel deleted while the box is up turns
    // its QPointer null and is skipped below.
    QList<QPointer<ktChannelData>> streaming;
    for (ktChannelData *channel : tree->channelsInUse())
        streaming.append(channel);
    // The question runs its own loop: whatever went meanwhile is not touched.
    QPointer<ktItemData> doomed(node);
    if (!confirm(inUse ? 253 : 59) || doomed.isNull())
        return;
    // Alarms are detached only after a yes, and before the deletion, while the channel objects
    // still exist.
    if (ktTreeModelServices *services = ktTreeModelServices::services()) {
        for (const QPointer<ktChannelData> &channel : qAsConst(streaming)) {
            if (!channel.isNull() && channel->device() != nullptr)
                services->detachChannelAlarms(channel);
        }
    }
    deleteSubtree(doomed);
    clickTreeitem(QModelIndex());
}

void ktDevTreeView::deleteSubtree(ktItemData *node)
{
    ktTreeModel *tree = treeModel();
    if (tree == nullptr || node == nullptr)
        return;
    // Children go before their parent, so every record and node of the
    // subtree is deleted by its own operation.
    const int children = node->childCount();
    // Once child 0 is deleted the next one moves up, so index 0 fits each time: three children
    // take three passes. The count fixed beforehand ends the loop even if a child stays, and the
    // second test keeps childAt away from an empty list.
    for (int i = 0; i < children && node->childCount() > 0; ++i)
        deleteSubtree(node->childAt(0));
    // Nodes of other types lose their children but stay themselves.
    if (node->itemType() == 3)
        tree->deleteGroupWithRecord(node->id());
    else if (node->itemType() == 4)
        tree->deleteChannel(node->id());
}

// The index passed in is not used. The current row counts, so other methods call this with an
// empty index to send the channel list again. On a type 2 row nothing is sent and m_shownChannels
// keeps the previous list.
void ktDevTreeView::clickTreeitem(const QModelIndex &index)
{
    Q_UNUSED(index)
    ktTreeModel *tree = treeModel();
    if (tree == nullptr)
        return;
    ktItemData *node = tree->itemFromIndex(toSource(currentIndex()));
    if (node != nullptr && node->itemType() == 2)
        return;
    m_shownChannels = tree->channelsUnder(node);
    emit showAllchannel(m_shownChannels);
}

// ---- mouse -------------------------------------------------------------------

void ktDevTreeView::mousePressEvent(QMouseEvent *event)
{
    // Tells the drag handlers where a drag comes from: with the flag set it is the tree's own,
    // without it a table row is expected.
    m_internalDrag = true;
    QTreeView::mousePressEvent(event);
}

void ktDevTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // Covers a plain click. A drag takes the release for itself, so dropEvent clears the flag as
    // well.
    m_internalDrag = false;
    QTreeView::mouseReleaseEvent(event);
}

void ktDevTreeView::mouseMoveEvent(QMouseEvent *event)
{
    ktTreeModel *tree = treeModel();
    if (m_proxy == nullptr || tree == nullptr)
        return;
    // Cleared first, so the early return over empty space leaves no row marked as hovered.
    tree->hoverIndex = QModelIndex();
    const QModelIndex row = toSource(indexAt(event->pos()));
    if (!row.isValid())
        return;
    event->accept();
    tree->hoverIndex = row;
    const int type = tree->itemTypeOf(row);
    tree->hoverFlag = type == 1 || type == 2;
    viewport()->update();
    // Called last because the base class may start a drag here and stay in its loop until the
    // drop.
    QTreeView::mouseMoveEvent(event);
}

void ktDevTreeView::leaveEvent(QEvent *event)
{
    if (ktTreeModel *tree = treeModel())
        tree->hoverIndex = QModelIndex();
    viewport()->update();
    QTreeView::leaveEvent(event);
}

// ---- drag and drop -------------------------------------------------------------

void ktDevTreeView::clearDropMark()
{
    if (ktTreeModel *tree = treeModel())
        tree->channelDropIndex = QModelIndex();
    viewport()->update();
}

// The id must lead back to the very same object; another record with an equal id is refused.
ktChannelData *ktDevTreeView::droppedTableChannel(const QDropEvent *event) const
{
    ktTreeModel *tree = treeModel();
    ktChannelData *channel = DragPayload::tableRow(event);
    // A live channel, and one this tree shows.
    if (tree == nullptr || channel == nullptr || tree->findChannel(channel->id()) != channel)
        return nullptr;
    return channel;
}

void ktDevTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends move events only after an accepted enter, so every drag gets in and dragMoveEvent
    // decides row by row.
    event->accept();
}

void ktDevTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event)
    clearDropMark();
}

void ktDevTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    ktTreeModel *tree = treeModel();
    if (m_proxy == nullptr || tree == nullptr)
        return;
    // Verdict and mark are reset on each move, so a drop cannot use those of a row passed earlier.
    m_dropAllowed = false;
    tree->channelDropIndex = QModelIndex();
    const QModelIndex target = toSource(indexAt(event->pos()));
    if (!target.isValid()) {
        // Nothing below the pointer takes a drop.
        event->ignore();
        viewport()->update();
        return;
    }
    ktItemData *targetNode = tree->itemFromIndex(target);
    if (m_internalDrag) {
        const QModelIndex source = toSource(currentIndex());
        if (!source.isValid() || event->source() != this) {
            event->ignore();
        } else if (viewport()->rect().contains(event->pos())) {
            if (moveAllowed(tree->itemFromIndex(source), targetNode)) {
                event->accept();
                tree->channelDropIndex = target;
                tree->channelDropAbove = false;
                m_dropAllowed = true;
            } else {
                event->ignore();
            }
        }
    } else {
        // The channel's present group is refused separately below, because moveAllowed would
        // accept it: a group that holds only channels takes another one.
        ktChannelData *channel = droppedTableChannel(event);
        if (channel == nullptr) {
            event->ignore();
        } else if (targetNode == channel || targetNode == channel->parentItem()
                   || !moveAllowed(channel, targetNode)) {
            event->ignore();
            return;
        } else {
            event->accept();
            tree->channelDropIndex = target;
            tree->channelDropAbove = false;
            m_dropAllowed = true;
        }
    }
    viewport()->update();
}

void ktDevTreeView::dropEvent(QDropEvent *event)
{
    ktTreeModel *tree = treeModel();
    if (tree == nullptr) {
        event->ignore();
        return;
    }
    if (m_internalDrag) {
        const QModelIndex target = toSource(indexAt(event->pos()));
        const QModelIndex source = toSource(currentIndex());
        // Cleared before the early returns, so a refused drop does not make the next table drag
        // look like the tree's own.
        m_internalDrag = false;
        if (event->source() != this || !target.isValid() || !source.isValid()) {
            clearDropMark();
            event->ignore();
            return;
        }
        if (!viewport()->rect().contains(event->pos()) || !tree->channelDropIndex.isValid()) {
            event->ignore();
        } else if (target == source.parent()) {
            // Dropped on its present parent, a row would stay where it is. dragMoveEvent lets a
            // channel through in this case, so it is caught here.
            clearDropMark();
            event->ignore();
            return;
        } else {
            ktItemData *sourceNode = tree->itemFromIndex(source);
            ktItemData *targetNode = tree->itemFromIndex(target);
            qCDebug(lcDevices) << "source name:" << (sourceNode != nullptr ? sourceNode->name() : QString())
                               << "target name:" << (targetNode != nullptr ? targetNode->name() : QString());
            if (m_dropAllowed) {
                event->accept();
                // The receiver performs the move. Over a direct connection it has finished when
                // emit returns, so clickTreeitem lists the channels as they are after it.
                emit dragInModReq(source, target);
                clickTreeitem(QModelIndex());
            } else {
                event->ignore();
            }
        }
    } else {
        qCDebug(lcDevices) << "table item move in";
        ktChannelData *channel = droppedTableChannel(event);
        if (channel == nullptr) {
            event->ignore();
        } else {
            event->accept();
            // The target is the row marked by the last dragMoveEvent, not the one under the
            // pointer. clearDropMark must therefore stay at the end, after the mark has been read.
            const QModelIndex target = tree->channelDropIndex;
            const QModelIndex source = tree->indexForItem(channel);
            if (!m_dropAllowed || !target.isValid() || !source.isValid()) {
                qCDebug(lcDevices) << "target index is unvalid"
                                   << "TreeView::dropEvent";
            } else if (tree->itemFromIndex(target) == nullptr) {
                qCDebug(lcDevices) << "TreeView::dropEvent"
                                   << "pParentGroup is null";
            } else {
                emit dragInModReq(source, target);
                clickTreeitem(QModelIndex());
            }
        }
    }
    clearDropMark();
}
