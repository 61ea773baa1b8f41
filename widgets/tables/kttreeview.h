#pragma once

#include <QPoint>
#include <QTreeView>

class QSortFilterProxyModel;

// The tree view through which pages show the device tree behind their own
// filter proxy. A device row (depth one) or a channel row (deeper) may be
// dragged out, as the page allows, with a "DragedIndex" payload naming the
// tree node (read back only through DragPayload::treeNode). Context-menu
// events go on to the parent widget, which opens the page's own menu.
class KtTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit KtTreeView(QWidget *parent = nullptr);
    ~KtTreeView() override;

    void setGroupDragEnabled(bool enabled) { m_groupDragEnabled = enabled; }
    void setChannelDragEnabled(bool enabled) { m_channelDragEnabled = enabled; }
    bool groupDragEnabled() const { return m_groupDragEnabled; }
    bool channelDragEnabled() const { return m_channelDragEnabled; }
    // The proxy the page shows (it still calls setModel itself); dragged
    // indexes are mapped through it to the tree model.
    void setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }

    // The drag kind of a row: 2 device row, 3 channel row, 0 none (top-level
    // rows, invalid indexes and rows the permissions keep in place).
    static int dragKind(const QModelIndex &index, bool groupDrag, bool channelDrag);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void startNodeDrag(const QModelIndex &index, int kind);

    QPoint m_pressPos;
    bool m_groupDragEnabled = false;
    bool m_channelDragEnabled = false;
    QSortFilterProxyModel *m_proxy = nullptr;
};
