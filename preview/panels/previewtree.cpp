/*
 * Turns pointer input on the tree into a context menu, an outgoing drag of the pressed row, or an
 * internal move reported through dragInModReq. View positions go through treeIndexAt, because the
 * view may show a proxy while the lookups work on ktTreeModel indexes. An internal move depends on
 * the order of its events: mousePressEvent sets m_pressed, dragMoveEvent lets sourceIsGroup decide
 * and store the answer in m_dropAllowed and the model's previewDropIndex, and dropEvent reads them
 * and clears up. Rows are not moved here; the receiver of the signal has to do that.
 */
#include "preview/panels/previewtree.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "preview/ktpreview.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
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
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include <cstring>

namespace PreviewTreeRules {

// An item is custom either by its own item type 2 or as a ktGroupData with group type 2. Null
// counts as not custom, so a caller that wants to let a channel without a group pass must test for
// null itself, as sourceIsGroup does when the target is a channel.
bool isCustomGroup(const ktItemData *item)
{
    if (item == nullptr)
        return false;
    if (item->itemType() == 2)
        return true;
    const auto *group = qobject_cast<const ktGroupData *>(item);
    return group != nullptr && group->groupType() == 2;
}

// The walk starts at the parent, so an item is not its own ancestor, and a null item has none.
// sourceIsGroup uses this to keep a group from being dropped into its own subtree, which would cut
// that branch off in a cycle.
bool isAncestor(const ktItemData *ancestor, const ktItemData *item)
{
    for (const ktItemData *up = item != nullptr ? item->parentItem() : nullptr; up != nullptr;
         up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// The reason goes to the debug log and not to the user; the caller still has to return false
// itself.
void refuse(const char *reason)
{
    qCDebug(lcPreview) << "PreviewTree::sourceIsGroup" << reason;
}

// Enables the three stream entries by the channel's stream type.
void enableStreamEntries(QAction *main, QAction *sub, QAction *mobile, qulonglong streamType)
{
    // Type 0 disables main, type 1 disables sub, and mobile stays enabled for both. With another
    // type, such as 2, main and sub are enabled and mobile is disabled.
    main->setEnabled(streamType != 0);
    sub->setEnabled(streamType != 1);
    mobile->setEnabled(streamType == 0 || streamType == 1);
}

} // namespace PreviewTreeRules

// Builds both menus once. The prepare methods later adjust visibility, enabled state and text
// before a popup, so the actions handed out to the page stay the same objects for the life of the
// tree.
PreviewTree::PreviewTree(QWidget *parent)
    : QTreeView(parent)
{
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setIconSize(QSize(21, 21));
    // The destructor undoes this registration, so the two calls must stay paired.
    DragPayload::registerSource(this);

    m_groupMenu = new QMenu(this);
    m_mainStreamAll = m_groupMenu->addAction(LanguageTable::text(234));
    m_subStreamAll = m_groupMenu->addAction(LanguageTable::text(235));
    m_groupMenu->addSeparator();
    m_openAll = m_groupMenu->addAction(LanguageTable::text(163));
    m_closeAll = m_groupMenu->addAction(LanguageTable::text(43));
    m_groupMenu->addSeparator();
    m_groupActions = new QActionGroup(this);
    for (QAction *entry : {m_mainStreamAll, m_subStreamAll, m_openAll, m_closeAll})
        m_groupActions->addAction(entry);
    // The action is created in either login mode, so playbackAction() does not return null; it
    // enters the menu just when deviceLoginMode is 0.
    m_playback = new QAction(LanguageTable::text(216), this);
    if (deviceLoginMode == 0)
        m_groupMenu->addAction(m_playback);
    m_talk = m_groupMenu->addAction(LanguageTable::text(266));
    m_groupMenu->addSeparator();
    m_refreshNames = m_groupMenu->addAction(LanguageTable::text(1285));
    const bool usbBrand = Brands::greyStyle();
    // The separator is kept in a variable so that it can be hidden together with the USB entry.
    // The brand is tested once, here.
    QAction *usbSeparator = m_groupMenu->addSeparator();
    m_usb = m_groupMenu->addAction(LanguageTable::text(1257));
    usbSeparator->setVisible(usbBrand);
    m_usb->setVisible(usbBrand);

    m_channelMenu = new QMenu(this);
    m_mainStream = m_channelMenu->addAction(LanguageTable::text(238));
    m_subStream = m_channelMenu->addAction(LanguageTable::text(243));
    m_mobileStream = m_channelMenu->addAction(LanguageTable::text(240));
    m_channelActions = new QActionGroup(this);
    for (QAction *entry : {m_mainStream, m_subStream, m_mobileStream})
        m_channelActions->addAction(entry);
    // Hidden until prepareChannelMenu finds a channel that can deliver this stream.
    m_mobileStream->setVisible(false);
}

PreviewTree::~PreviewTree()
{
    DragPayload::unregisterSource(this);
}

// The member is a QPointer, so this turns null when the device is destroyed. A group menu that is
// refused before its device is found leaves the previous device here.
DeviceIteminfo *PreviewTree::menuDevice() const
{
    return m_menuDevice;
}

QSortFilterProxyModel *PreviewTree::proxyModel() const
{
    return m_proxy;
}

// Stores the proxy for index mapping and does not install it as the view's model. It is not owned,
// and the QPointer turns null if the proxy is deleted first.
void PreviewTree::setProxyModel(QSortFilterProxyModel *proxy)
{
    m_proxy = proxy;
}

QModelIndex PreviewTree::treeIndexAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return QModelIndex();
    // mapToSource accepts indexes of its own proxy alone, so the model is compared first. An index
    // that already belongs to another model is returned unchanged.
    if (m_proxy != nullptr && index.model() == m_proxy)
        return m_proxy->mapToSource(index);
    return index;
}

// Does the same mapping as treeIndexAt for an index already at hand, such as currentIndex() during
// a drag.
QModelIndex PreviewTree::toTreeIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    if (m_proxy != nullptr && index.model() == m_proxy)
        return m_proxy->mapToSource(index);
    return index;
}

void PreviewTree::clearDropLine()
{
    // previewDropIndex is a plain member of the model and sends no change signal, so the viewport
    // has to be repainted by hand for the line to disappear.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->previewDropIndex = QModelIndex();
    viewport()->update();
}

// The prepare call is part of the condition, so a menu pops up after its entries match the item,
// and a refused item shows none. Item type 3 gets the group menu and type 4 the channel menu;
// other rows get nothing.
void PreviewTree::contextMenuEvent(QContextMenuEvent *event)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QModelIndex treeIndex = treeIndexAt(event->pos());
    if (tree == nullptr || !treeIndex.isValid())
        return;
    const int type = tree->itemTypeOf(treeIndex);
    if (type == 3 && prepareGroupMenu(treeIndex))
        m_groupMenu->popup(event->globalPos());
    else if (type == 4 && prepareChannelMenu(treeIndex))
        m_channelMenu->popup(event->globalPos());
}

// Counts the channels below the group by stream and compares the counts with the total. With four
// channels, one of them main-only and three playing sub, subCount 3 reaches 4 - 1, so sub is
// switched off and main stays on. At most one choice is switched off. An empty group has mainCount
// equal to total at 0, so main is off and sub stays on.
GroupStreamChoices groupStreamChoices(ktTreeModel *tree, ktGroupData *group)
{
    int mainCount = 0;
    int subCount = 0;
    int mainOnlyCount = 0;
    const QList<ktChannelData *> channels = tree->channelsUnder(group);
    for (ktChannelData *channel : channels) {
        if (channel->streamType() == 0)
            ++mainCount;
        else if (channel->streamType() == 1)
            ++subCount;
        // Counted whatever the channel plays at the moment. A channel without a device or
        // parameter wrapper is taken to have a sub stream.
        DeviceIteminfo *device = channel->device();
        if (device != nullptr && device->m_ParamWrap != nullptr
            && device->m_ParamWrap->isMainStreamOnly(int(channel->channelNo())))
            ++mainOnlyCount;
    }
    const int total = channels.size();
    GroupStreamChoices choices;
    if (mainCount == total) {
        choices.main = false;
    } else if (subCount == total || subCount >= total - mainOnlyCount) {
        // Channels that have only a main stream cannot go further.
        choices.sub = false;
    }
    return choices;
}

// Refuses items that are not groups, groups whose m_state is 1, and groups without a matching
// device. For the rest it sets the entries from what is known now and asks an online device for
// its USB state, which arrives later in usbStateReported.
bool PreviewTree::prepareGroupMenu(const QModelIndex &treeIndex)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return false;
    auto *group = qobject_cast<ktGroupData *>(tree->itemFromIndex(treeIndex));
    if (group == nullptr || group->m_state == 1)
        return false;

    const GroupStreamChoices choices = groupStreamChoices(tree, group);
    m_mainStreamAll->setEnabled(choices.main);
    m_subStreamAll->setEnabled(choices.sub);
    // Hidden before the device lookup, so that an early return does not leave these two entries
    // showing for an earlier device.
    m_talk->setVisible(false);
    m_refreshNames->setVisible(false);

    KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel();
    // The group's id serves as the record key of the device. A row whose id matches no device
    // record gets no menu.
    DeviceIteminfo *device = equipment != nullptr ? equipment->findDeviceByRecord(qint64(group->id())) : nullptr;
    if (device == nullptr)
        return false;
    m_menuDevice = device;

    const bool online = device->isOnline();
    KTDevParamWrap *wrap = device->m_ParamWrap;
    // Talk needs a parameter wrapper that reports both talkback and sound, and a device that is
    // online.
    m_talk->setVisible(wrap != nullptr && wrap->supportTalkback() && wrap->supportSound() && online);
    // A running device talk of this device is stopped from here; another talk
    // (a cell's, or another device's) keeps the entry disabled.
    const bool talking = device->m_DevTalkHandle != nullptr;
    m_talk->setEnabled(talking || (channelTalkCount <= 0 && !deviceTalkActive));
    m_talk->setText(LanguageTable::text(talking ? 273 : 266));
    // The USB entry starts disabled at each preparation, because its text depends on a state the
    // device has yet to report; usbStateReported enables it.
    m_usb->setEnabled(false);

    if (online && device->m_conn != nullptr) {
        m_refreshNames->setVisible(true);
        // The menu is prepared again each time it opens. Without the unique connection, the slot
        // would run once more per report for each earlier opening.
        connect(device, &DeviceIteminfo::ParseUsbJsonData, this, &PreviewTree::usbStateReported,
                Qt::UniqueConnection);
        const QJsonObject query{{QStringLiteral("msgType"), QStringLiteral("getMobileDevInfo")}};
        const QByteArray text = QJsonDocument(query).toJson();
        AsyncJsonParamRequest request;
        // Cleared first so that the fields not assigned below hold zero.
        std::memset(&request, 0, sizeof(request));
        request.data = text.constData();
        request.length = text.size();
        request.callback = &DeviceIteminfo::asyncQueryReply;
        request.user = device;
        device->m_conn->asyncQueryParamJson(&request);
    }
    return true;
}

// Stores the state for mobileDevEnabled() and picks the matching entry text, 1258 when enabled and
// 1257 otherwise. The entry can be used from here until the next prepareGroupMenu that finds a
// device disables it again.
void PreviewTree::usbStateReported(bool enabled)
{
    m_usb->setEnabled(true);
    m_mobileDevEnabled = enabled;
    m_usb->setText(LanguageTable::text(enabled ? 1258 : 1257));
}

// Refuses an offline channel. Otherwise it shows the streams the channel can deliver and disables
// the one it is already playing.
bool PreviewTree::prepareChannelMenu(const QModelIndex &treeIndex)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return false;
    auto *channel = qobject_cast<ktChannelData *>(tree->itemFromIndex(treeIndex));
    if (channel == nullptr || !channel->m_online)
        return false;
    DeviceIteminfo *device = channel->device();
    KTDevParamWrap *wrap = device != nullptr ? device->m_ParamWrap : nullptr;
    const int number = int(channel->channelNo());
    const bool mainOnly = wrap != nullptr && wrap->isMainStreamOnly(number);
    // The mobile stream needs an IP channel on a device of FactoryType 0 whose wrapper reports
    // support for this channel number, and it is not offered for main-only channels.
    const bool mobile = device != nullptr
        && isIpChannel(device->m_DevKind, device->ChannelNum, device->AnalogNum, channel->channelNo())
        && device->FactoryType == 0 && wrap != nullptr && wrap->supportMobileStream(number) && !mainOnly;
    m_mobileStream->setVisible(mobile);
    if (mainOnly) {
        m_subStream->setVisible(false);
        // This writes to the model and not just to the menu: a main-only channel is put on stream
        // 0, so that enableStreamEntries below disables the main entry as the one playing.
        channel->m_streamType = 0;
    } else {
        m_subStream->setVisible(true);
    }
    PreviewTreeRules::enableStreamEntries(m_mainStream, m_subStream, m_mobileStream, channel->streamType());
    return true;
}

void PreviewTree::mousePressEvent(QMouseEvent *event)
{
    // Set for any button and before the base class runs, since dragMoveEvent and dropEvent take a
    // drag as an internal move just while this flag is set.
    m_pressed = true;
    QTreeView::mousePressEvent(event);
    // The left press position is where a later drag looks up its row and from where the drag
    // distance is measured.
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->pos();
}

void PreviewTree::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QTreeView::mouseReleaseEvent(event);
}

// Item types 1, 3 and 4 can be dragged; another row, or an empty spot, gives null and leaves
// itemType untouched. The payload is built from the tree-model index, not the proxy's. The caller
// has to take over the returned data.
QMimeData *PreviewTree::dragDataAt(const QPoint &position, int *itemType) const
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QModelIndex treeIndex = treeIndexAt(position);
    if (tree == nullptr || !treeIndex.isValid())
        return nullptr;
    const int type = tree->itemTypeOf(treeIndex);
    if (type != 1 && type != 3 && type != 4)
        return nullptr;
    if (itemType != nullptr)
        *itemType = type;
    return GroupTreeDrag::treeMimeData(treeIndex);
}

void PreviewTree::mouseMoveEvent(QMouseEvent *event)
{
    // The view's own handling may already have run a drag (through startDrag).
    const int dragsBefore = m_dragCount;
    QTreeView::mouseMoveEvent(event);
    // A changed count means the base class has already run a drag, so a second one must not
    // follow. The distance is the sum of both axes: with a start distance of 10, moving from (100,
    // 50) to (106, 55) gives 11 and starts the drag, while (104, 55) gives 9 and does not.
    if (m_dragCount != dragsBefore || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    runDrag();
}

void PreviewTree::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
    // Only the "grouptree-drag" payload leaves this tree.
    runDrag();
}

void PreviewTree::runDrag()
{
    // Counted before the row is checked, so an attempt on a row that cannot be dragged also keeps
    // mouseMoveEvent from trying again for the same move.
    ++m_dragCount;
    int type = 0;
    QMimeData *mime = dragDataAt(m_pressPosition, &type);
    if (mime == nullptr)
        return;
    // Only the last drag is kept: the tree starts many over its life.
    delete findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly);
    auto *drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(mime);
    const bool channel = type == 4;
    const QString picture = skinImagePath(channel ? QStringLiteral("model/ch_online") : QStringLiteral("model/grp_online"),
                                          true, QStringLiteral("svg"));
    drag->setPixmap(QPixmap(picture).scaledToWidth(channel ? 20 : 30, Qt::SmoothTransformation));
    // Blocks until the drag ends; the enter, move and drop events of an internal move are handled
    // inside this call.
    drag->exec(Qt::MoveAction);
    // The drag consumes the button release the view would normally see, so the view is put back to
    // its resting state by hand.
    setState(NoState);
}

// Qt sends no move events for a drag that was refused on entry, so foreign drags end here.
void PreviewTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this && GroupTreeDrag::hasFormat(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PreviewTree::dragMoveEvent(QDragMoveEvent *event)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (m_proxy == nullptr || tree == nullptr)
        return;
    // Cleared on each move, so that a permission given over one row does not carry over to the
    // next.
    m_dropAllowed = false;
    const QModelIndex target = treeIndexAt(event->pos());
    if (!target.isValid()) {
        event->ignore();
        return;
    }
    tree->previewDropIndex = QModelIndex();
    if (m_pressed) {
        // The press made the dragged row current, so the current index stands for the source of
        // the move.
        const QModelIndex source = toTreeIndex(currentIndex());
        if (!source.isValid() || event->source() != this) {
            event->ignore();
        } else if (viewport()->rect().contains(event->pos())) {
            // sourceIsGroup accepts the event itself when the move is allowed; just the refusal is
            // left to do here.
            if (!sourceIsGroup(event, target, source))
                event->ignore();
        }
    } else {
        event->ignore();
    }
    viewport()->update();
}

// Applies the rules of an internal move and returns whether it may be dropped. Source and target
// have to lie in custom groups, and a group takes either channels or groups, not a mix. For
// example, a group dropped on a custom group that holds a channel is refused, while one that holds
// other groups takes it if no child has the same name.
bool PreviewTree::sourceIsGroup(QDragMoveEvent *event, const QModelIndex &target, const QModelIndex &source)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr || target == source)
        return false;
    ktItemData *targetItem = tree->itemFromIndex(target);
    ktItemData *sourceItem = tree->itemFromIndex(source);
    if (targetItem == nullptr || sourceItem == nullptr || PreviewTreeRules::isAncestor(sourceItem, targetItem))
        return false;
    const bool sourceIsChannel = sourceItem->itemType() == 4;

    if (targetItem->itemType() == 4) {
        if (!sourceIsChannel)
            return false;
        ktGroupData *targetGroup = static_cast<ktChannelData *>(targetItem)->group();
        // A channel without a group passes this test, because null is let through before
        // isCustomGroup is asked.
        if (targetGroup != nullptr && !PreviewTreeRules::isCustomGroup(targetGroup)) {
            PreviewTreeRules::refuse("The target location must be a custom group");
            return false;
        }
        ktGroupData *sourceGroup = static_cast<ktChannelData *>(sourceItem)->group();
        if (sourceGroup != nullptr && !PreviewTreeRules::isCustomGroup(sourceGroup)) {
            PreviewTreeRules::refuse("The source location must be a custom group");
            return false;
        }
    } else {
        if (!PreviewTreeRules::isCustomGroup(targetItem)) {
            PreviewTreeRules::refuse("The target location must be a custom group");
            return false;
        }
        // A channel is judged by the group it sits in, a group by itself. A channel without a
        // group gives null here and is refused.
        const ktItemData *sourceHome = sourceIsChannel
            ? static_cast<const ktItemData *>(static_cast<ktChannelData *>(sourceItem)->group())
            : sourceItem;
        if (!PreviewTreeRules::isCustomGroup(sourceHome)) {
            PreviewTreeRules::refuse("The source location must be a custom group");
            return false;
        }
        for (const ktItemData *child : targetItem->children()) {
            if (child->itemType() != 4) {
                if (sourceIsChannel)
                    return false;
                // Names need to be unique among sibling groups: moving "North" into a parent that
                // already has a child group "North" is refused.
                if (child->name() == sourceItem->name()) {
                    PreviewTreeRules::refuse("Do not put the same group name in the same parent organization");
                    return false;
                }
            } else if (!sourceIsChannel) {
                return false;
            }
        }
    }
    // The index marks the row for the drop line and tells dropEvent that the last move found a
    // place.
    tree->previewDropIndex = target;
    tree->previewDropAbove = false;
    m_dropAllowed = true;
    // The event may be null, for a caller that wants the answer alone; the marks above are set in
    // that case too.
    if (event != nullptr)
        event->accept();
    return true;
}

void PreviewTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event)
    clearDropLine();
}

// Rechecks the conditions of the move, because the drop can come without an accepted move before
// it. Each way out clears the drop line, and the ways out that follow a press clear m_pressed as
// well.
void PreviewTree::dropEvent(QDropEvent *event)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (!m_pressed || tree == nullptr) {
        event->ignore();
        clearDropLine();
        return;
    }
    const QModelIndex target = treeIndexAt(event->pos());
    const QModelIndex source = toTreeIndex(currentIndex());
    if (event->source() != this || !target.isValid() || !source.isValid()) {
        event->ignore();
        m_pressed = false;
        clearDropLine();
        return;
    }
    if (!viewport()->rect().contains(event->pos()) || !tree->previewDropIndex.isValid()) {
        event->ignore();
    } else if (target == source.parent()) {
        // The row already sits directly under this target, so the move would change nothing.
        event->ignore();
    } else {
        ktItemData *sourceItem = tree->itemFromIndex(source);
        ktItemData *targetItem = tree->itemFromIndex(target);
        qCDebug(lcPreview) << "source name:" << (sourceItem != nullptr ? sourceItem->name() : QString())
                           << "target name:" << (targetItem != nullptr ? targetItem->name() : QString());
        if (m_dropAllowed) {
            event->accept();
            // The receiver may change the model during this call, which can make both indexes
            // stale; nothing below uses them.
            emit dragInModReq(source, target);
        } else {
            event->ignore();
        }
    }
    // The drag consumed the button release, so mouseReleaseEvent cannot be relied on to clear the
    // flag.
    m_pressed = false;
    clearDropLine();
}
