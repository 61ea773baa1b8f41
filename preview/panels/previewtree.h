#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTreeView>

class DeviceIteminfo;
class QAction;
class QActionGroup;
class QMenu;
class QMimeData;
class QSortFilterProxyModel;
class ktItemData;
class ktGroupData;
class ktTreeModel;

// The live page's tree of groups, devices and channels, shown through the
// page's filter proxy. It is the live view's main drag source ("grouptree-drag"
// with the dragged row's tree-model index), moves channels and groups between
// custom groups, and offers the device and channel menus whose entries the page
// carries out.
// Which of a group's two stream entries ("main stream for all", "sub stream
// for all") have something to change: main is off when every channel plays
// its main stream, sub when every channel that has a sub stream plays it.
struct GroupStreamChoices
{
    bool main = true;
    bool sub = true;
};
GroupStreamChoices groupStreamChoices(ktTreeModel *tree, ktGroupData *group);

class PreviewTree : public QTreeView
{
    Q_OBJECT
public:
    explicit PreviewTree(QWidget *parent = nullptr);
    ~PreviewTree() override;

    void setProxyModel(QSortFilterProxyModel *proxy);
    QSortFilterProxyModel *proxyModel() const;

    // Last USB mobile-device state reported for the device of the last group menu.
    bool mobileDevEnabled() const { return m_mobileDevEnabled; }
    // The device of the last group menu, while it lives.
    DeviceIteminfo *menuDevice() const;

    // Group menu entries, for the page to connect.
    QAction *mainStreamAllAction() const { return m_mainStreamAll; }
    QAction *subStreamAllAction() const { return m_subStreamAll; }
    QAction *openAllAction() const { return m_openAll; }
    QAction *closeAllAction() const { return m_closeAll; }
    QAction *playbackAction() const { return m_playback; }
    QAction *talkAction() const { return m_talk; }
    QAction *refreshNamesAction() const { return m_refreshNames; }
    QAction *usbAction() const { return m_usb; }
    // Channel menu entries.
    QAction *mainStreamAction() const { return m_mainStream; }
    QAction *subStreamAction() const { return m_subStream; }
    QAction *mobileStreamAction() const { return m_mobileStream; }
    QMenu *groupMenu() const { return m_groupMenu; }
    QMenu *channelMenu() const { return m_channelMenu; }

    // Whether an internal move of source onto target may be dropped; on
    // acceptance the model's drop line is set and the event accepted.
    bool sourceIsGroup(QDragMoveEvent *event, const QModelIndex &target, const QModelIndex &source);
    // Fills the menu entries for the item of the tree model under a pointer;
    // false when that item gets no menu.
    bool prepareGroupMenu(const QModelIndex &treeIndex);
    bool prepareChannelMenu(const QModelIndex &treeIndex);
    // The "grouptree-drag" data of a drag starting at a view position (with
    // the item type of its row), or null when that row starts no drag.
    QMimeData *dragDataAt(const QPoint &position, int *itemType = nullptr) const;

signals:
    // An internal move was dropped; both are tree-model indexes.
    void dragInModReq(const QModelIndex &source, const QModelIndex &target);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Only a drag of this tree enters it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private slots:
    void usbStateReported(bool enabled);

private:
    QModelIndex treeIndexAt(const QPoint &position) const;
    QModelIndex toTreeIndex(const QModelIndex &index) const;
    void clearDropLine();
    // Runs the drag of the row under the last press, if it starts one.
    void runDrag();

    QPoint m_pressPosition;
    QMenu *m_groupMenu = nullptr;
    QMenu *m_channelMenu = nullptr;
    QAction *m_mainStreamAll = nullptr;
    QAction *m_subStreamAll = nullptr;
    QAction *m_openAll = nullptr;
    QAction *m_closeAll = nullptr;
    QAction *m_playback = nullptr;
    QAction *m_talk = nullptr;
    QAction *m_refreshNames = nullptr;
    QAction *m_usb = nullptr;
    QActionGroup *m_groupActions = nullptr;
    QAction *m_mainStream = nullptr;
    QAction *m_subStream = nullptr;
    QAction *m_mobileStream = nullptr;
    QActionGroup *m_channelActions = nullptr;
    QPointer<QSortFilterProxyModel> m_proxy;
    bool m_mobileDevEnabled = false;
    bool m_pressed = false;
    bool m_dropAllowed = false;
    int m_dragCount = 0;
    QPointer<DeviceIteminfo> m_menuDevice;
};
