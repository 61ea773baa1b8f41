#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QGraphicsView>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class DeviceIteminfo;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class SSToolButton;
class WaitingDialog;
class ktRectItem;
class ktSwitchConfig;

// Which entries of a node's context menu are offered.
enum class TopologyMenu {
    None,       // no menu at all
    Switch,     // status, events, remote configuration, rename, set as root
    DeviceList, // only "Display device list"
};

// The menu a node of that kind and status opens: an online or alarmed switch
// the switch pages, an unknown node its device list, any other node none.
TopologyMenu topologyMenuFor(int kind, int status);

// The node a search text finds: addresses before names, switches before end
// devices, each list in its order; null when nothing matches. An address
// matches as stored, with every ".00" written ".", or with every ".0" then
// written "." as well, so 192.168.1.10 finds 192.168.001.010.
ktRectItem *findTopologyNode(const QString &text, const QList<ktRectItem *> &switches,
                             const QList<ktRectItem *> &endDevices);

// The view at the centre of the topology window: draws the scene of nodes
// and links, lays its controls over the picture (tool buttons on both sides,
// the search field with the status legend on top, the path header while a
// path is shown), asks the switches for their neighbour reports while a
// waiting dialog holds the user, finds, drags and opens a node's pages, and
// relays zoom, path, restore, root and display-level requests to the window.
class ktGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ktGraphicsView(QWidget *parent = nullptr);
    ~ktGraphicsView() override;

    // Counts one reply of the running request cycle; true exactly when as
    // many replies as requests have arrived.
    bool countReply();
    // The confirmed display level of the popup; 0 without a popup.
    int levelNum() const;
    // Normal mode: tool buttons and search field; path mode: the path header.
    void setToolbarVisible(bool normalMode);

    int requestCount() const { return m_RequestCount; }
    int replyCount() const { return m_ReplyCount; }
    WaitingDialog *waitDialog() const { return m_WaitDialog; }
    QMenu *contextMenu() const { return m_Menu; }
    ktRectItem *menuItem() const { return m_MenuItem; }
    ktSwitchConfig *levelPopup() const { return m_LevelPopup; }
    // Opens the menu a node offers at a global position; false when the
    // node offers none.
    bool openNodeMenu(ktRectItem *node, const QPoint &globalPos);

    // The sessions a refresh may ask, in ascending id order; by default the
    // device list's.
    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    void setDeviceSource(const DeviceSource &source) { m_DeviceSource = source; }
    // The configured device a node of the topology stands for, by its MAC
    // ("AA-BB-..." or with colons), else by an address only one configured
    // device has; null when none.
    DeviceIteminfo *configuredDevice(const QString &mac, const QString &address) const;
    // Answers the pages and dialogs the view opens in place of the user.
    void setDialogRunner(const DialogRunner &runner) { m_RunDialog = runner; }
    // Time-out of one neighbour report request (20 s) and the limit of the
    // waiting dialog (60000 ms); tests shorten them.
    static void setRequestTimeout(int seconds);
    static void setWaitLimit(int ms);

    // The top node and the switch nodes, searched first; the other device
    // nodes, searched second. Filled by the topology window; the scene owns
    // the nodes.
    QList<ktRectItem *> m_SwitchItems;
    QList<ktRectItem *> m_EndDeviceItems;
    // The item a left-button drag moves.
    ktRectItem *m_TopItem = nullptr;

signals:
    void setzoom(int zoom);
    void sendShowPath(ktRectItem *nvr, ktRectItem *ipc);
    void sendRestoreView();
    void clearScene();
    void setRootNodeSig(ktRectItem *item);
    void updataLevelNum();

public slots:
    void reGetTopology();
    void stopWaitForDialg();
    void setCenCer();
    void setConfig();
    void exportImage();
    void showPath();
    void restoreView();
    void ShowDevStatusPage();
    void ShowEventhandlingPage();
    void ShowRemoteConfigPage();
    void ShowModifyNamePage();
    void ShowSetRootNodePage();
    void ShowUnKnownDetailInfo();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildForm();
    QPushButton *toolButton(const QString &objectName, const QString &icon);
    // Runs a page in its dialog frame; after() reads the page before it goes.
    int runPage(QWidget *content, const QString &title, const std::function<void(int)> &after = {});
    // Repaints every node by scaling the view there and back.
    void redraw();
    ktRectItem *nodeAt(const QPoint &viewPos) const;

    QPushButton *m_pBtnConfig = nullptr;
    QPushButton *m_pBtnExport = nullptr;
    QPushButton *m_pBtnShowPath = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnZoomIn = nullptr;
    QPushButton *m_pBtnZoomOut = nullptr;
    QLabel *m_pLabShowPath = nullptr;
    SSToolButton *m_pBtnClosePath = nullptr;
    QLineEdit *m_pLinePosi = nullptr;
    QAction *m_SearchAction = nullptr;

    double m_LastX = 0;
    double m_LastY = 0;
    bool m_Dragging = false;
    int m_RequestCount = 0;
    int m_ReplyCount = 0;

    QMenu *m_Menu = nullptr;
    QAction *m_ActDevStatus = nullptr;
    QAction *m_ActEvents = nullptr;
    QAction *m_ActRemoteConfig = nullptr;
    QAction *m_ActModifyName = nullptr;
    QAction *m_ActSetRoot = nullptr;
    QAction *m_ActDeviceList = nullptr;
    // The node of the last menu; a rebuild may delete it.
    QPointer<ktRectItem> m_MenuItem;

    WaitingDialog *m_WaitDialog = nullptr;
    QTimer *m_WaitTimer = nullptr;
    ktSwitchConfig *m_LevelPopup = nullptr;

    DeviceSource m_DeviceSource;
    DialogRunner m_RunDialog;
};
