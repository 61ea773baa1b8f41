#pragma once

#include <QPoint>
#include <QTreeView>

#include <functional>

class QDrag;
class QSortFilterProxyModel;
class ktChannelData;

// The device tree of the e-map page. A channel is dragged from it onto a map
// in the e-map channel format of DragPayload; the view registers itself as an
// e-map drag source while it lives, so the canvas accepts drops from it alone.
// A channel already placed on the current map is not dragged again.
class KTEmapTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit KTEmapTreeView(QWidget *parent = nullptr);
    ~KTEmapTreeView() override;

    // The proxy between the view and the device tree model.
    void setProxyModel(QSortFilterProxyModel *proxy) { m_pProxyModel = proxy; }
    QSortFilterProxyModel *proxyModel() const { return m_pProxyModel; }

    // The channel a drag started at the view point pos would carry: a channel
    // row that is not yet on the current map; null otherwise.
    ktChannelData *draggableChannel(const QPoint &pos) const;

    // Runs a prepared drag in place of QDrag::exec (tests); unset, the drag
    // runs with the move action.
    std::function<void(QDrag &)> m_runDrag;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // The view's own item drag would carry the tree model's payload after the
    // channel drag; the channel drag is the only one this view runs.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void startChannelDrag(ktChannelData *channel);

    QPoint m_pressPos;
    QSortFilterProxyModel *m_pProxyModel = nullptr;
};
