#pragma once

#include <QList>
#include <QModelIndex>
#include <QTreeView>

class QSortFilterProxyModel;
class ktChannelData;
class ktItemData;
class ktTreeModel;

// The destination tree of the channel-add dialog: the groups and channels of
// the tree model. addChildChannels copies the channels ticked in the dialog's
// device view into the selected group; drags inside the tree rearrange groups
// and channels (the tree model performs the move).
class ktaddChannelTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit ktaddChannelTreeView(QWidget *parent = nullptr);
    ~ktaddChannelTreeView() override;

    void setProxyModel(QSortFilterProxyModel *proxy);
    QSortFilterProxyModel *proxyModel() const { return m_proxy; }
    // The channel records made by the last addChildChannels.
    QList<ktChannelData *> &addedChannels() { return m_addedChannels; }
    bool dropAllowed() const { return m_dropAllowed; }

    // Where the drop line goes for source over target (tree-model nodes):
    // false when the move is refused; else the row to mark and whether the
    // line lies above it.
    static bool dropLine(ktItemData *target, ktItemData *source, ktItemData **lineRow, bool *above);
    // New channel records (no parent; the caller owns them) for the ticked
    // rows of the device view that the target group does not hold yet:
    // named "<default name>_<device name>", with the target as their group.
    static QList<ktChannelData *> channelCopies(ktItemData *target, const QList<ktChannelData *> &deviceView);

public slots:
    void addChildChannels(QObject *recvObj);

signals:
    void dragInModReq(QModelIndex source, QModelIndex target);
    void StartWaitForDialg();

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ktTreeModel *treeModel() const;
    // A view index (of the proxy) as an index of the tree model.
    QModelIndex toTree(const QModelIndex &index) const;
    // The drop check of a move: sets the drop line and accepts, or refuses.
    bool checkDropTarget(QDragMoveEvent *event, const QModelIndex &target, const QModelIndex &source);
    void clearDropLine();

    bool m_dropAllowed = false;
    QSortFilterProxyModel *m_proxy = nullptr;
    QList<ktChannelData *> m_addedChannels;
};
