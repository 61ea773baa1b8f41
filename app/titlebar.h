#pragma once

#include "comm/devicewatch.h"

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QVariant>

class KTTab;
class KtPushButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMimeData;
class QSvgRenderer;
class QTimer;
class QVBoxLayout;
class SSToolButton;
class WaitingDialog;
class Widget_Cpu;

// The bar at the top of every window: logo, the tab strip of the window's
// pages with an overflow menu, the window buttons and the CPU meter. It owns
// the user and view menus, moves its window when dragged and is the drop
// target of tabs dragged between windows. It reports to its window by signals.
class TitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *parent = nullptr);
    ~TitleBar() override;

    void addTab(int index, const QString &icon, const QString &selectedIcon, const QString &title,
                const QVariant &page, bool numbered, const QString &number);
    void removeTabAt(int index, bool animate);
    void setCurrentIndex(int index);
    void setCurrentByData(const QVariant &page);
    QVariant tabData(int index) const;
    QString tabIcon(int index) const;
    QString tabSelectedIcon(int index) const;
    QString tabTitle(int index) const;
    int count() const;
    int currentIndex() const { return m_currentIndex; }
    int visibleCount() const { return m_visibleCount; }
    KTTab *tabAt(int index) const;
    bool reorderTab(int from, int to);
    int tabAtPosition(int x) const;

    void setFirstTabFixed(bool fixed);
    bool isFirstTabFixed() const { return m_firstTabFixed; }
    void removeAccountActions();
    void setDragFormat(const QString &format);
    QString dragFormat() const { return m_dragFormat; }
    void showMaximizedState();
    void showRestoredState();
    // Ticks the view entry whose preset is exactly this window size, none
    // when no preset matches. The view menu calls it each time it opens.
    void checkViewEntryForSize(const QSize &windowSize);
    void setBackground(const QString &image, const QString &middle = QString(),
                       const QString &right = QString());
    void setLogo(const QString &path);
    QMenu *userMenu() const { return m_userMenu; }
    QMenu *overflowMenu() const { return m_overflowMenu; }
    SSToolButton *upgradeButton() const { return m_upgradeButton; }
    Widget_Cpu *cpuMeter() const { return m_cpuMeter; }

    // Public for the window: the view entries whose check marks the size
    // presets set, and whether the bar shows the maximised state.
    QAction *view1024Action = nullptr;
    QAction *view1280Action = nullptr;
    QAction *view1920Action = nullptr;
    QAction *lockAction = nullptr;
    QAction *switchUserAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *logoutAction = nullptr;
    bool maximizedShown = false;

signals:
    void minRequest();
    void closeRequest();
    void showMinRequest();
    void showMaxRequest();
    void moveWindowRequest(QPoint point);
    void currentChanged(int index);
    void tabCloseRequested(int index);
    void tabLeave(int index);
    void dragIn(int index, const QMimeData *data);
    void pressWindowRequest();
    void lockApp();
    void show1024768();
    void show1280800();
    void show19201080();

public slots:
    void popupMenu();
    void menuClicked();
    void moveTabRespose(KTTab *tab, QMouseEvent *event);
    void presseTabRespose(KTTab *tab, QMouseEvent *event);
    void removeTabRespose(KTTab *tab);
    void switchUserMenu();
    void openlock();
    void openAbout();
    void switchUser();
    void RestoreAlarm();
    void updateDevice();
    void recvUpdateInfo(const QJsonObject &answer);
    void recvFtpUpdateInfo(const QJsonObject &answer);
    void startWaitForDialg(QWidget *pParent);
    void startWaitForDialg();
    void stopWaitForDialg();
    // The firmware check the dialog waits for got no answer from the device.
    void firmwareCheckFailed(DeviceFailure failure);
    void logout();
    void viewMenu();
    void OpenPlayer();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initButtons();
    void initLayout();
    void updateVisibleCount();
    void layoutTabs(bool animate);
    QList<QRect> homeRects() const;
    int logoRight() const;
    int rightLeft() const;
    bool acceptsDrag(const QDropEvent *event) const;
    void setUpgradePicture(bool pending);
    void openFirmwareDialog(int mode, int latestTextId, const QString &typeLine,
                            const QString &oldLine, const QString &newLine, const QString &note);

    bool m_hasBackground = false;
    QMenu *m_userMenu = nullptr;
    QMenu *m_overflowMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    SSToolButton *m_minButton = nullptr;
    SSToolButton *m_maxButton = nullptr;
    SSToolButton *m_closeButton = nullptr;
    SSToolButton *m_restoreButton = nullptr;
    SSToolButton *m_userButton = nullptr;
    SSToolButton *m_upgradeButton = nullptr;
    SSToolButton *m_viewButton = nullptr;
    SSToolButton *m_playerButton = nullptr;
    KtPushButton *m_dropDownButton = nullptr;
    QLabel *m_logoLabel = nullptr;
    QLabel *m_subLabel = nullptr;
    QPixmap m_backgroundLeft;
    QPixmap m_backgroundMiddle;
    QPixmap m_backgroundRight;
    QPixmap m_logoPixmap;
    QSvgRenderer *m_logoRenderer = nullptr;
    int m_tabWidth = 56;
    int m_tabGap = 3;
    int m_visibleCount = 0;
    int m_currentIndex = -1;
    int m_dropIndex = 0;
    bool m_windowDragActive = false;
    bool m_firstTabFixed = true;
    bool m_newTabsMovable = true;
    bool m_newTabsClosable = true;
    QString m_dragFormat;
    QWidget *m_dropIndicator = nullptr;
    Widget_Cpu *m_cpuMeter = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_logoLayout = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    QPoint m_lastGlobalPos;
    QPoint m_currentGlobalPos;
    QPoint m_lastTabDragPos;
    QList<KTTab *> m_tabs;
    WaitingDialog *m_waitingDialog = nullptr;
    QTimer *m_waitTimer = nullptr;
    // The login device's answer to the firmware check the dialog waits for;
    // once it failed, the answer that still comes opens nothing.
    DeviceReplyWait *m_checkWait = nullptr;
    bool m_checkFailed = false;
};
