/*
 * Starts the drag of a channel out of the device tree. A left press stores its position; once the
 * pointer has moved far enough, draggableChannel looks up the row at that position, and
 * startChannelDrag builds the payload and runs the drag. A row that is no channel, or whose
 * channel is already on the current map, starts none.
 */
#include "emap/ktemaptreeview.h"

#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "emap/ktemapsmodel.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "widgets/tables/dragpayload.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

KTEmapTreeView::KTEmapTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setObjectName(QStringLiteral("KTEmapTreeView"));
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->hide();
    setIconSize(QSize(21, 21));
    DragPayload::registerEmapSource(this);
}

KTEmapTreeView::~KTEmapTreeView()
{
    // Takes back the constructor's registration, so that no destroyed view stays listed as a drag
    // source.
    DragPayload::unregisterEmapSource(this);
}

ktChannelData *KTEmapTreeView::draggableChannel(const QPoint &pos) const
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QModelIndex index = indexAt(pos);
    if (tree == nullptr || !index.isValid())
        return nullptr;
    // The view's indexes belong to the proxy, while itemTypeOf and itemFromIndex need an index of
    // the tree model itself.
    if (m_pProxyModel != nullptr && index.model() == m_pProxyModel)
        index = m_pProxyModel->mapToSource(index);
    // Type 4 marks a channel row; the cast below relies on this check.
    if (index.model() != tree || tree->itemTypeOf(index) != 4)
        return nullptr;
    auto *channel = static_cast<ktChannelData *>(tree->itemFromIndex(index));
    if (channel == nullptr)
        return nullptr;
    KTEMapsModel *maps = Model_ServiceLocator::getEMapsModel();
    if (maps != nullptr && maps->isChannelOnCurrentMap(channel->m_id))
        return nullptr;
    return channel;
}

void KTEmapTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    QTreeView::mousePressEvent(event);
}

void KTEmapTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a drag distance of 10, moving from (5, 5) to (12,
    // 9) gives 7 + 4 = 11 and starts the drag. The channel is the one under the press, not under
    // the pointer now.
    if ((event->buttons() & Qt::LeftButton)
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        if (ktChannelData *channel = draggableChannel(m_pressPos))
            startChannelDrag(channel);
    }
    QTreeView::mouseMoveEvent(event);
}

void KTEmapTreeView::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
}

void KTEmapTreeView::startChannelDrag(ktChannelData *channel)
{
    // The payload names the node by address; DragPayload reads it back only
    // for a drop whose source is a live e-map tree of this process.
    QDrag drag(this);
    drag.setMimeData(DragPayload::emapChannelMimeData(channel));
    const QString picture = channel->m_domeFlag != 0 ? QStringLiteral("emap/emap-hotspot_ball")
                                                     : QStringLiteral("emap/emap-hotspot");
    QPixmap pixmap(skinImagePath(picture, true, QStringLiteral("svg")));
    if (!pixmap.isNull())
        drag.setPixmap(pixmap.scaled(44, 44, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (m_runDrag)
        m_runDrag(drag);
    else
        drag.exec(Qt::MoveAction);
}
