/*
 * Shows a tree with hidden headers and lets its rows be dragged out. A left press stores its
 * position, a move far enough from it looks up the row under the press, and dragKind decides from
 * the row's depth and the two permissions whether startNodeDrag runs. The view registers itself
 * with DragPayload as a drag source for its whole life.
 */
#include "widgets/tables/kttreeview.h"

#include "core/skinresource.h"
#include "widgets/tables/dragpayload.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

KtTreeView::KtTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHeaderHidden(true);
    DragPayload::registerSource(this);
}

KtTreeView::~KtTreeView()
{
    DragPayload::unregisterSource(this);
}

// The depth is read from the parents: a row with no parent gives 0, its child 2 if group drags are
// allowed, and anything deeper 3 if channel drags are.
int KtTreeView::dragKind(const QModelIndex &index, bool groupDrag, bool channelDrag)
{
    if (!index.isValid() || !index.parent().isValid())
        return 0;
    if (!index.parent().parent().isValid())
        return groupDrag ? 2 : 0;
    return channelDrag ? 3 : 0;
}

void KtTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    QTreeView::mousePressEvent(event);
}

void KtTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // The row under the press, not the one the pointer has reached since.
        const QModelIndex index = indexAt(m_pressPos);
        const int kind = dragKind(index, m_groupDragEnabled, m_channelDragEnabled);
        if (kind != 0)
            startNodeDrag(index, kind);
    }
    QTreeView::mouseMoveEvent(event);
}

void KtTreeView::startNodeDrag(const QModelIndex &index, int kind)
{
    // Without the mapping, internalPointer would give the proxy's own bookkeeping pointer instead
    // of the tree node.
    const QModelIndex treeIndex =
        m_proxy != nullptr && index.model() == m_proxy ? m_proxy->mapToSource(index) : index;
    // The payload carries the node's address as a number, so it means something only in this
    // process and while the node lives.
    const quint64 address = quint64(reinterpret_cast<quintptr>(treeIndex.internalPointer()));

    auto *mime = new QMimeData;
    mime->setData(QLatin1String(DragPayload::treeFormat), DragPayload::encodeTreeNode(kind, address));

    // Only the last drag is kept: a view may start many over its life.
    delete findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly);
    auto *drag = new QDrag(this);
    // The drag takes ownership of the mime data, so deleting the old drag frees its data too.
    drag->setMimeData(mime);
    QPixmap picture =
        QPixmap(skinImagePath(QStringLiteral("model/ch_online"), true, QStringLiteral("svg")))
            .scaledToWidth(20, Qt::FastTransformation);
    if (kind == 3)
        picture = picture.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    drag->setPixmap(picture);
    // Blocks in a loop of its own until the drop or the cancel; mouseMoveEvent goes on only after
    // that.
    drag->exec(Qt::MoveAction);
}

void KtTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // Ignored here, so the event reaches the parent widget's own menu.
    QAbstractScrollArea::contextMenuEvent(event);
}
