/*
 * Passes drag, drop and mouse events straight to QTreeView, so the view behaves like the plain
 * one. The proxy is only stored.
 */
#include "preview/ktaddchanneltreeview.h"

ktaddChannelTreeView::ktaddChannelTreeView(QWidget *parent) : QTreeView(parent) {}
ktaddChannelTreeView::~ktaddChannelTreeView() = default;
void ktaddChannelTreeView::setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
// Returns false without writing the two output pointers, so callers must initialise them.
bool ktaddChannelTreeView::dropLine(ktItemData *, ktItemData *, ktItemData **, bool *) { return false; }
void ktaddChannelTreeView::addChildChannels(QObject *) {}
void ktaddChannelTreeView::dragMoveEvent(QDragMoveEvent *event) { QTreeView::dragMoveEvent(event); }
void ktaddChannelTreeView::dropEvent(QDropEvent *event) { QTreeView::dropEvent(event); }
void ktaddChannelTreeView::mouseMoveEvent(QMouseEvent *event) { QTreeView::mouseMoveEvent(event); }
void ktaddChannelTreeView::mouseReleaseEvent(QMouseEvent *event) { QTreeView::mouseReleaseEvent(event); }
