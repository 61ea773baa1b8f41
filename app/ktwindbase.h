#pragma once

#include <QFrame>
#include <QList>
#include <QRect>
#include <QString>

class QMimeData;
class QStackedWidget;
class QVBoxLayout;
class TitleBar;
class Widget_Account_Lock;

// The frameless window of the client: a title bar with one tab per page above a
// stack of pages. The main window derives from it; every floating page window
// is a plain KTWindBase. Tabs move between windows by drag and drop, and the
// window tells its pages, by their object names, when they become current,
// change window or close.
class KTWindBase : public QFrame
{
    Q_OBJECT
public:
    // The page being dragged out of this window. Only its address leaves the
    // window, and only this process's title bars accept it.
    struct KTTabDragData
    {
        QWidget *page = nullptr;
        QString icon;
        QString selectedIcon;
        QString title;
    };

    explicit KTWindBase(QWidget *parent = nullptr, bool floating = false);
    ~KTWindBase() override;

    // Adds a page with its tab; false when the page was not added (an open
    // page of that name was brought forward instead, or the live-view limit).
    bool addPage(int index, QWidget *page, const QString &icon, const QString &selectedIcon,
                 const QString &title, bool limitCheck);
    bool addPage(QWidget *page, const QString &icon, const QString &selectedIcon,
                 const QString &title);

    bool liveViewLimitReached() const;
    QWidget *currentPage() const;
    void makeFloating();

    bool isFloating() const { return m_floating; }
    bool isMaximizedState() const { return m_maximized; }
    bool isLockedState() const;
    QRect restoreRect() const { return m_restoreRect; }
    void setRestoreRect(const QRect &rect) { m_restoreRect = rect; }
    TitleBar *titleBar() const { return m_titleBar; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    Widget_Account_Lock *lockPanel() const { return m_lockPanel; }
    QList<KTWindBase *> &floatingWindows() { return m_floatingWindows; }
    const KTTabDragData &dragData() const { return m_dragData; }

    // What a drag of tab index that no title bar took ends in: the page leaves
    // this window for a new floating window at the global point. Null when the
    // page may not leave.
    KTWindBase *detachPage(int index, const QPoint &globalPos);

    // Takes the page of tab index out of this window for a drag and names it
    // in the drag record; null when the page may not leave or there is none.
    QWidget *takePageForDrag(int index);

    // The tab drag payload of this window's drag record.
    QMimeData *createDragMimeData() const;

    // Opens the page held by the drag record in a new floating window with its
    // top-left at the given global point; the end of a drag that no title bar
    // took.
    KTWindBase *openFloatingWindow(const QPoint &globalPos);

    // The available geometry of the screen the window is on.
    QRect availableGeometry() const;

    virtual void onCurrentPageChanged(QWidget *page, int index);
    virtual bool alarmBarFits(int y, int right, int barHeight);
    virtual void initData();
    virtual void initWidgets();
    virtual void initConnections();
    virtual void initLayout();
    virtual void initStyle();
    virtual void initExtra();

signals:
    void moveWindowRequest(QPoint point);
    void widgetRemoved(QWidget *widget);
    void closeWindowRequest();
    void maxWindowRequest();
    void moveAlarmBar();
    void mApplock();
    void mAppUnlock();
    void windowBaseMove();
    void MAXWindowHotKeyReq();

public slots:
    void maxWindowRespone();
    void setWidget(int index);
    void removeTab(int index);
    void removeTab(int index, bool release);
    void tabClosed(QWidget *widget);
    void dragWidget(int index);
    void dragInWindow(int index, const QMimeData *dragDate);
    void MoveWindow(QPoint point);
    void DoubleClickedTitle();
    void closeWindBase();
    void minWindBase();
    void showMinResponse();
    void showMaxResponse();
    void CheckCuruserRights();
    void LockResponseBase();
    void UnlockResponseBase();
    void show1024768Response();
    void show1280800Response();
    void show19201280Response();

protected:
    void closeEvent(QCloseEvent *event) override;

    void applyPreset(const QSize &preset, int checkedEntry);
    void notifyPageLeaves(QWidget *page);
    void notifyPageEnters(QWidget *page);
    void closeIfEmptyFloating();

    KTTabDragData m_dragData;
    bool m_floating = false;
    QStackedWidget *m_topStack = nullptr;
    TitleBar *m_titleBar = nullptr;
    Widget_Account_Lock *m_lockPanel = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QList<KTWindBase *> m_floatingWindows;
    QRect m_restoreRect;
    QVBoxLayout *m_outerLayout = nullptr;
    QFrame *m_pageFrame = nullptr;
    bool m_maximized = false;
    bool m_closing = false;
};

