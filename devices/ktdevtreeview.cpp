#include "devices/ktdevtreeview.h"

ktDevTreeView::ktDevTreeView(QWidget *parent) : QTreeView(parent) {}
ktDevTreeView::~ktDevTreeView() = default;
void ktDevTreeView::setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
bool ktDevTreeView::menuStates(const ktItemData *, bool, bool states[3])
{
    states[0] = states[1] = states[2] = false;
    return false;
}
bool ktDevTreeView::moveAllowed(ktItemData *, ktItemData *) { return false; }
void ktDevTreeView::OnTriggeredNewGroup(const QModelIndex &) {}
void ktDevTreeView::OnTriggeredNewGroup() {}
void ktDevTreeView::OnTriggeredModify(const QModelIndex &) {}
void ktDevTreeView::OnTriggeredModify() {}
void ktDevTreeView::OnTriggeredDelete(const QModelIndex &) {}
void ktDevTreeView::OnTriggeredDelete() {}
void ktDevTreeView::addChildGroup() {}
void ktDevTreeView::addRootChildGroup() {}
void ktDevTreeView::delCurGroup() {}
void ktDevTreeView::clickTreeitem(const QModelIndex &) {}
void ktDevTreeView::mousePressEvent(QMouseEvent *event) { QTreeView::mousePressEvent(event); }
void ktDevTreeView::mouseReleaseEvent(QMouseEvent *event) { QTreeView::mouseReleaseEvent(event); }
void ktDevTreeView::mouseMoveEvent(QMouseEvent *event) { QTreeView::mouseMoveEvent(event); }
void ktDevTreeView::leaveEvent(QEvent *event) { QTreeView::leaveEvent(event); }
void ktDevTreeView::contextMenuEvent(QContextMenuEvent *) {}
void ktDevTreeView::dragEnterEvent(QDragEnterEvent *event) { QTreeView::dragEnterEvent(event); }
void ktDevTreeView::dragMoveEvent(QDragMoveEvent *event) { QTreeView::dragMoveEvent(event); }
void ktDevTreeView::dragLeaveEvent(QDragLeaveEvent *event) { QTreeView::dragLeaveEvent(event); }
void ktDevTreeView::dropEvent(QDropEvent *event) { QTreeView::dropEvent(event); }
