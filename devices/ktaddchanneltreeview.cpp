#include "devices/ktaddchanneltreeview.h"

#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/kttreemodel.h"
#include "services/ktchannelrighttable.h"
#include "storage/databasewrap.h"
#include "storage/sqltransactionguard.h"
#include "widgets/video/previewlogging.h"

#include <QDebug>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace AddChannelTreeRules {

bool isAncestor(const ktItemData *ancestor, const ktItemData *node)
{
    for (const ktItemData *up = node != nullptr ? node->parentItem() : nullptr; up != nullptr;
         up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// Groups (the fixed group, user groups, device nodes) take channels.
bool takesChannels(const ktItemData *node)
{
    return node != nullptr && node->itemType() >= 1 && node->itemType() <= 3;
}

} // namespace AddChannelTreeRules

ktaddChannelTreeView::ktaddChannelTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

ktaddChannelTreeView::~ktaddChannelTreeView() = default;

void ktaddChannelTreeView::setProxyModel(QSortFilterProxyModel *proxy)
{
    m_proxy = proxy;
}

ktTreeModel *ktaddChannelTreeView::treeModel() const
{
    if (m_proxy != nullptr) {
        if (auto *tree = qobject_cast<ktTreeModel *>(m_proxy->sourceModel()))
            return tree;
    }
    return Model_ServiceLocator::getTreeModel();
}

QModelIndex ktaddChannelTreeView::toTree(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    if (m_proxy != nullptr && index.model() == m_proxy)
        return m_proxy->mapToSource(index);
    return index.model() == treeModel() ? index : QModelIndex();
}

QList<ktChannelData *> ktaddChannelTreeView::channelCopies(ktItemData *target,
                                                           const QList<ktChannelData *> &deviceView)
{
    QList<ktChannelData *> copies;
    if (!AddChannelTreeRules::takesChannels(target))
        return copies;
    QList<const ktChannelData *> held;
    for (const ktItemData *child : target->children()) {
        if (child->itemType() == 4)
            held.append(static_cast<const ktChannelData *>(child));
    }
    for (const ktChannelData *row : deviceView) {
        if (row == nullptr || row->m_checkRemotePlayback != Qt::Checked)
            continue;
        const bool alreadyHeld = std::any_of(held.cbegin(), held.cend(), [row](const ktChannelData *channel) {
            return channel->deviceId() == row->deviceId() && channel->channelNo() == row->channelNo();
        });
        if (alreadyHeld)
            continue;
        auto *copy = new ktChannelData(nullptr);
        copy->setCheckState(row->checkState());
        copy->m_deviceId = row->m_deviceId;
        copy->m_channelNo = row->m_channelNo;
        copy->m_deviceName = row->m_deviceName;
        copy->m_online = row->m_online;
        copy->m_streamType = row->m_streamType;
        copy->m_groupId = target->id();
        copy->m_groupName = target->name();
        copy->setName(QStringLiteral("%1_%2").arg(getChannelDefaultName(copy), copy->m_deviceName));
        copies.append(copy);
    }
    return copies;
}

void ktaddChannelTreeView::addChildChannels(QObject *recvObj)
{
    ktTreeModel *tree = treeModel();
    if (tree == nullptr)
        return;
    ktItemData *target = tree->itemFromIndex(toTree(currentIndex()));
    if (!AddChannelTreeRules::takesChannels(target))
        return;
    const QList<ktChannelData *> rows = tree->deviceViewChannels();
    qCDebug(lcPreview) << "chNums = " << rows.size();
    m_addedChannels = channelCopies(target, rows);
    for (ktChannelData *row : rows)
        tree->setData(tree->indexForItem(row), 0, ktTreeModel::RemotePlaybackCheckRole);
    if (m_addedChannels.isEmpty())
        return;

    ktgroupChTable table(nullptr);
    table.addChannels(m_addedChannels, recvObj);
    // The rights name the channels' new ids, which the insert gives them on
    // the "base" worker: waiting there behind the insert, nothing can free
    // the records while the rights read them.
    const QList<ktChannelData *> added = m_addedChannels;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([added](ktDataBase *db) {
        QList<ktChannelData *> stored;
        for (ktChannelData *channel : added) {
            if (channel->id() != 0)
                stored.append(channel);
        }
        if (stored.isEmpty())
            return;
        SqlTransactionGuard guard(db);
        KTChannelRightTable rights;
        rights.grantFullRights(stored, db);
    });
    emit StartWaitForDialg();
}

// ---- moves inside the tree -------------------------------------------------------

bool ktaddChannelTreeView::dropLine(ktItemData *target, ktItemData *source, ktItemData **lineRow, bool *above)
{
    if (target == nullptr || source == nullptr || target == source)
        return false;
    const bool sourceIsChannel = source->itemType() == 4;
    const bool targetIsChannel = target->itemType() == 4;
    if (!sourceIsChannel && source->parentItem() == target)
        return false;
    if (AddChannelTreeRules::isAncestor(source, target))
        return false;
    // Groups and channels move within the groups; a group is never placed
    // beside a channel (the tree model would not move it).
    if ((source->itemType() != 3 && !sourceIsChannel) || target->itemType() < 1 || target->itemType() > 4)
        return false;
    if (!sourceIsChannel && targetIsChannel)
        return false;

    ktItemData *line = nullptr;
    bool lineAbove = false;
    const int row = target->insertRowFor(source);
    const int count = target->childCount();
    if (!targetIsChannel && sourceIsChannel) {
        line = target;
    } else if (row == 0) {
        line = target;
    } else if (row == count) {
        line = target->childAt(count - 1);
    } else {
        ktItemData *child = target->childAt(row);
        if (child == nullptr)
            return false;
        if (target->childAt(count - 1)->itemType() == source->itemType()) {
            line = child;
            lineAbove = true;
        } else {
            line = target->childAt(row - 1);
        }
    }
    if (lineRow != nullptr)
        *lineRow = line;
    if (above != nullptr)
        *above = lineAbove;
    return true;
}

bool ktaddChannelTreeView::checkDropTarget(QDragMoveEvent *event, const QModelIndex &target,
                                           const QModelIndex &source)
{
    ktTreeModel *tree = treeModel();
    ktItemData *line = nullptr;
    bool above = false;
    if (tree == nullptr || !dropLine(tree->itemFromIndex(target), tree->itemFromIndex(source), &line, &above)) {
        event->ignore();
        return false;
    }
    tree->channelDropIndex = tree->indexForItem(line);
    tree->channelDropAbove = above;
    m_dropAllowed = true;
    event->accept();
    return true;
}

void ktaddChannelTreeView::clearDropLine()
{
    if (ktTreeModel *tree = treeModel())
        tree->channelDropIndex = QModelIndex();
    viewport()->update();
}

void ktaddChannelTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    ktTreeModel *tree = treeModel();
    if (m_proxy == nullptr || tree == nullptr)
        return;
    m_dropAllowed = false;
    const QModelIndex target = toTree(indexAt(event->pos()));
    if (!target.isValid()) {
        clearDropLine();
        event->ignore();
        return;
    }
    tree->channelDropIndex = QModelIndex();
    const QModelIndex source = toTree(currentIndex());
    if (source.isValid() && event->source() == this) {
        if (viewport()->rect().contains(event->pos()))
            checkDropTarget(event, target, source);
        viewport()->update();
    } else {
        event->ignore();
    }
}

void ktaddChannelTreeView::dropEvent(QDropEvent *event)
{
    ktTreeModel *tree = treeModel();
    const QModelIndex target = toTree(indexAt(event->pos()));
    const QModelIndex source = toTree(currentIndex());
    if (tree == nullptr || event->source() != this || !target.isValid() || !source.isValid()) {
        clearDropLine();
        event->ignore();
        return;
    }
    if (!viewport()->rect().contains(event->pos()) || !tree->channelDropIndex.isValid()) {
        event->ignore();
    } else {
        ktItemData *sourceNode = tree->itemFromIndex(source);
        ktItemData *targetNode = tree->itemFromIndex(target);
        qCDebug(lcPreview) << "source name:" << (sourceNode != nullptr ? sourceNode->name() : QString())
                           << "target name:" << (targetNode != nullptr ? targetNode->name() : QString());
        if (m_dropAllowed) {
            event->accept();
            emit dragInModReq(source, target);
        } else {
            event->ignore();
        }
    }
    clearDropLine();
}

void ktaddChannelTreeView::mouseMoveEvent(QMouseEvent *event)
{
    ktTreeModel *tree = treeModel();
    if (m_proxy == nullptr || tree == nullptr)
        return;
    tree->hoverIndex = QModelIndex();
    const QModelIndex row = toTree(indexAt(event->pos()));
    if (row.isValid() && viewport()->rect().contains(event->pos())) {
        event->accept();
        tree->hoverIndex = row;
        tree->hoverFlag = true;
    }
    viewport()->update();
    QTreeView::mouseMoveEvent(event);
}

void ktaddChannelTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
}
