#pragma once

#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>

class QAction;
class QActionGroup;
class QDropEvent;
class QMenu;
class QSortFilterProxyModel;
class ktChannelData;
class ktItemData;
class ktTreeModel;

// The group tree of device management's group pages: new group, rename and
// delete (context menu or the pages' buttons), moves of groups and channels
// by drag and drop inside the view, channels taken in from the channel table,
// and the channels below a clicked row published for the page's table.
// Every index is mapped through the page's proxy to the tree model first.
class ktDevTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit ktDevTreeView(QWidget *parent = nullptr);
    ~ktDevTreeView() override;

    void setProxyModel(QSortFilterProxyModel *proxy);
    QSortFilterProxyModel *proxyModel() const { return m_proxy; }

    // New channel nodes of the custom channel-group panel, attached when the
    // database reports them stored.
    QList<ktChannelData *> &pendingChannels() { return m_pendingChannels; }
    void setContextMenuEnabled(bool enabled) { m_contextMenuEnabled = enabled; }
    bool contextMenuEnabled() const { return m_contextMenuEnabled; }
    bool dropAllowed() const { return m_dropAllowed; }
    QMenu *menu() const { return m_menu; }
    QAction *newGroupAction() const { return m_newGroupAction; }
    QAction *modifyAction() const { return m_modifyAction; }
    QAction *deleteAction() const { return m_deleteAction; }

    // The enabled states (new group, modify, delete) of the context menu for
    // a node; false when the node gets no menu at all. A null node stands for
    // a row without node; noRow for the click beside every row.
    static bool menuStates(const ktItemData *node, bool noRow, bool states[3]);
    // Whether source may be dropped onto target inside the view.
    static bool moveAllowed(ktItemData *source, ktItemData *target);
    // The names of the node's children that are not channels, in row order.
    static QStringList childGroupNames(const ktItemData *node);

    // Runs a dialog content in a counted, modal frame with the title and
    // returns the frame's result. Tests replace it.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

public slots:
    void OnTriggeredNewGroup(const QModelIndex &nindex);
    void OnTriggeredNewGroup();
    void OnTriggeredModify(const QModelIndex &nindex);
    void OnTriggeredModify();
    void OnTriggeredDelete(const QModelIndex &nindex);
    void OnTriggeredDelete();
    void addChildGroup();
    void addRootChildGroup();
    void delCurGroup();
    void clickTreeitem(const QModelIndex &index);

signals:
    void dragInModReq(QModelIndex source, QModelIndex target);
    void showAllchannel(QList<ktChannelData *> channels);
    void StartWaitForDialg();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    ktTreeModel *treeModel() const;
    // A view index (of the proxy) as an index of the tree model.
    QModelIndex toSource(const QModelIndex &index) const;
    // The tree-model index of the argument, or of the current row when the
    // argument maps to nothing.
    QModelIndex sourceOrCurrent(const QModelIndex &index) const;
    // The channel a drop from the channel table names, while it is a channel
    // of the tree; null for every other drop.
    ktChannelData *droppedTableChannel(const QDropEvent *event) const;
    // Asks for a name; true when accepted, with the name entered.
    bool askName(const QStringList &takenNames, const QString &preset, int buttonTextId, int titleId,
                 QString *name);
    // Runs the content in the counted, modal frame (or through the tests'
    // runner) and returns its result: beforeRun just before it runs, afterRun
    // once it has closed, while the content is still there. The content is
    // deleted.
    int runDialog(QWidget *content, const QString &title, const std::function<void()> &beforeRun,
                  const std::function<void()> &afterRun);
    // The node the modify and delete slots act on: the argument's row, else
    // the current one. Null when there is none (with a notice when no row
    // is chosen).
    ktItemData *actedOnNode(const QModelIndex &nindex);
    bool confirm(int textId);
    // A new custom group below the node, named by the operator.
    void createGroup(ktItemData *parentNode, const QString &preset);
    // Confirmation (253 with streams in use, else 59), then the subtree goes.
    void deleteAfterConfirm(ktItemData *node);
    void deleteSubtree(ktItemData *node);
    void clearDropMark();

    bool m_internalDrag = false;
    bool m_dropAllowed = false;
    QSortFilterProxyModel *m_proxy = nullptr;
    QList<ktChannelData *> m_shownChannels;
    QList<ktChannelData *> m_pendingChannels;
    QActionGroup *m_actionGroup = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_newGroupAction = nullptr;
    QAction *m_modifyAction = nullptr;
    QAction *m_deleteAction = nullptr;
    // Persistent: the menu may be answered after rows changed.
    QPersistentModelIndex m_menuIndex;
    bool m_contextMenuEnabled = false;
    DialogRunner m_runDialog;
};
