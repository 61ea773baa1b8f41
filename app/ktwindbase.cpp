#include "app/ktwindbase.h"

#include "accounts/ktaccounttablemodel.h"
#include "accounts/widget_account_lock.h"
#include "ai/attendance/ktaisceneattendance.h"
#include "ai/library/ktfaceconfig.h"
#include "ai/occupancy/ktaiscene.h"
#include "alarms/ktdockwidget.h"
#include "alarms/widget_statusbar.h"
#include "app/alarmdockrules.h"
#include "app/floatingwindowplacement.h"
#include "app/ktscrollarea.h"
#include "app/mainwindow.h"
#include "app/openpages.h"
#include "app/tabdragregistry.h"
#include "app/titlebar.h"
#include "app/windowgeometryrules.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "devices/widget_device_online.h"
#include "localrecord/playback/widget_localplayback.h"
#include "playback/widget_playback.h"
#include "preview/ktpreview.h"
#include "remote/ktwebpage.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const char kWindowLiveViewName[] = "Mainview";

void showWindowFrameNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showResultMessage(text, kind);
}

bool isNumberedLiveView(const QWidget *page)
{
    return page->objectName() == QLatin1String(kWindowLiveViewName) && deviceLoginMode == 0;
}

// True while the device management page runs a LAN search: its tab may then
// neither close nor leave the window.
bool lanSearchRunning(QWidget *page)
{
    if (!page || page->objectName() != QLatin1String("Device_Management"))
        return false;
    auto *online = page->findChild<Widget_Device_Online *>();
    return online && !online->isSearchIdle();
}

bool inSmartSearch(QWidget *page)
{
    auto *playback = qobject_cast<Widget_Playback *>(page);
    return playback && playback->smartSearch;
}

QList<QWidget *> windowStackPages(const QStackedWidget *stack)
{
    QList<QWidget *> pages;
    for (int i = 0; i < stack->count(); ++i)
        pages.append(stack->widget(i));
    return pages;
}

} // namespace

KTWindBase::KTWindBase(QWidget *parent, bool floating)
    : QFrame(parent)
    , m_floating(floating)
{
    TabDragRegistry::registerDragRecord(&m_dragData);
    KTWindBase::initWidgets();
    KTWindBase::initLayout();
    KTWindBase::initConnections();
    KTWindBase::initStyle();
    KTWindBase::initData();
}

KTWindBase::~KTWindBase()
{
    TabDragRegistry::unregisterDragRecord(&m_dragData);
    // The pages go with the window: none may stay in the list of open pages.
    for (QWidget *page : windowStackPages(m_pageStack))
        openPageList().removeAll(page);
    // The main window stops naming itself before its frame goes, so this is
    // never the main window here.
    if (MainWindow *main = MainWindow::instance())
        main->floatingWindows().removeAll(this);
}

void KTWindBase::initData()
{
    initLiveViewNumbers();
}

void KTWindBase::initWidgets()
{
    m_topStack = new QStackedWidget(this);
    m_topStack->setObjectName(QStringLiteral("TopStack"));
    m_titleBar = new TitleBar(this);
    m_lockPanel = new Widget_Account_Lock(this);
    m_topStack->addWidget(m_titleBar);
    m_topStack->addWidget(m_lockPanel);
    m_topStack->setCurrentWidget(m_titleBar);
    m_pageStack = new QStackedWidget;
    m_pageStack->setObjectName(QStringLiteral("PageStack"));
}

void KTWindBase::initLayout()
{
    m_pageFrame = new QFrame;
    m_pageFrame->setObjectName(QStringLiteral("PageFrame"));
    auto *frameLayout = new QVBoxLayout(m_pageFrame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_topStack);
    frameLayout->addWidget(m_pageStack);

    auto *scrollArea = new KtScrollArea;
    scrollArea->setObjectName(QStringLiteral("WindowScrollArea"));
    scrollArea->setWidget(m_pageFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea->setStyleSheet(QStringLiteral(".KtScrollArea { border: none; }"));
    scrollArea->setVerticalScrollBarPolicy(m_floating ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(1, 1, 1, 1);
    m_outerLayout->setSpacing(0);
    m_outerLayout->addWidget(scrollArea, 1);
}

void KTWindBase::initConnections()
{
    connect(m_titleBar, &TitleBar::minRequest, this, &KTWindBase::minWindBase);
    connect(m_titleBar, &TitleBar::closeRequest, this, &KTWindBase::closeWindBase);
    connect(m_titleBar, &TitleBar::showMinRequest, this, &KTWindBase::showMinResponse);
    connect(m_titleBar, &TitleBar::showMaxRequest, this, &KTWindBase::showMaxResponse);
    connect(m_titleBar, &TitleBar::show1024768, this, &KTWindBase::show1024768Response);
    connect(m_titleBar, &TitleBar::show1280800, this, &KTWindBase::show1280800Response);
    connect(m_titleBar, &TitleBar::show19201080, this, &KTWindBase::show19201280Response);
    connect(m_titleBar, &TitleBar::moveWindowRequest, this, &KTWindBase::MoveWindow);
    connect(m_lockPanel, &Widget_Account_Lock::moveWindowRequest, this, &KTWindBase::MoveWindow);
    connect(m_titleBar, &TitleBar::currentChanged, this, &KTWindBase::setWidget);
    connect(m_titleBar, &TitleBar::tabCloseRequested, this,
            static_cast<void (KTWindBase::*)(int)>(&KTWindBase::removeTab));
    // Queued, so the drag starts once the tab's own mouse handling has returned.
    connect(m_titleBar, &TitleBar::tabLeave, this, &KTWindBase::dragWidget, Qt::QueuedConnection);
    connect(m_titleBar, &TitleBar::dragIn, this, &KTWindBase::dragInWindow);
    connect(m_titleBar, &TitleBar::lockApp, this, &KTWindBase::LockResponseBase);
    connect(m_lockPanel, &Widget_Account_Lock::UnlockApp, this, &KTWindBase::UnlockResponseBase);
    connect(this, &KTWindBase::widgetRemoved, this, &KTWindBase::tabClosed);
    connect(this, &KTWindBase::maxWindowRequest, this, &KTWindBase::maxWindowRespone);
    if (ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel())
        connect(accounts, &ktAccountTableModel::curUserChangeSingal, this,
                &KTWindBase::CheckCuruserRights);
    connect(this, &KTWindBase::MAXWindowHotKeyReq, this, [this] {
        if (m_titleBar->maximizedShown)
            return;
        m_titleBar->showMaximizedState();
        emit m_titleBar->showMaxRequest();
    });
}

void KTWindBase::initStyle()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setObjectName(QStringLiteral("BaseWindow"));
    setWindowIcon(skinIcon(QStringLiteral("app.png")));
    const QRect available = QGuiApplication::primaryScreen()
                                ? QGuiApplication::primaryScreen()->availableGeometry()
                                : QRect(0, 0, 1024, 768);
    const QRect start = WindowGeometryRules::initialGeometry(available);
    setGeometry(start);
    setMinimumSize(start.size());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_titleBar->setBackground(skinImagePath(QStringLiteral("home/Header/TitleBar_bk"), true,
                                            QStringLiteral("svg")),
                              QString(), QString());
    m_lockPanel->setFixedHeight(m_titleBar->height());
    m_topStack->setFixedHeight(m_titleBar->height());
    m_titleBar->setLogo(skinFilePath(QStringLiteral("app_name.svg")));
}

void KTWindBase::initExtra()
{
}

void KTWindBase::onCurrentPageChanged(QWidget *, int)
{
}

bool KTWindBase::alarmBarFits(int, int, int)
{
    return false;
}

bool KTWindBase::isLockedState() const
{
    return m_topStack->currentWidget() == m_lockPanel;
}

QRect KTWindBase::availableGeometry() const
{
    QScreen *screen = nullptr;
    if (windowHandle())
        screen = windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool KTWindBase::addPage(QWidget *page, const QString &icon, const QString &selectedIcon,
                         const QString &title)
{
    return addPage(0, page, icon, selectedIcon, title, true);
}

bool KTWindBase::addPage(int index, QWidget *page, const QString &icon,
                         const QString &selectedIcon, const QString &title, bool limitCheck)
{
    if (!page)
        return false;
    bool numbered = false;
    if (MainWindow *main = MainWindow::instance()) {
        numbered = isNumberedLiveView(page);
        QList<KTWindBase *> windows = main->floatingWindows();
        windows.removeAll(this);
        windows.append(this);
        int liveViews = 0;
        for (KTWindBase *window : windows) {
            for (QWidget *open : windowStackPages(window->pageStack())) {
                if (open->objectName() != page->objectName())
                    continue;
                if (open != page && isNumberedLiveView(open)) {
                    ++liveViews;
                    continue;
                }
                // The page is open already: bring it forward instead.
                if (window->isFloating())
                    window->raise();
                window->titleBar()->setCurrentByData(QVariant::fromValue(open));
                window->pageStack()->setCurrentWidget(open);
                return false;
            }
        }
        if (limitCheck && liveViews > 3) {
            showWindowFrameNotice(LanguageTable::text(295), NoticeKind::Failure);
            return false;
        }
    }
    const QString number = numbered ? takeLiveViewNumber() : QString();
    m_pageStack->addWidget(page);
    m_titleBar->addTab(index, icon, selectedIcon, title, QVariant::fromValue(page), numbered, number);
    m_pageStack->setCurrentWidget(page);
    return true;
}

bool KTWindBase::liveViewLimitReached() const
{
    if (deviceLoginMode != 0)
        return false;
    QList<const KTWindBase *> windows;
    if (MainWindow *main = MainWindow::instance()) {
        for (const KTWindBase *window : main->floatingWindows())
            windows.append(window);
    }
    if (!windows.contains(this))
        windows.append(this);
    int liveViews = 0;
    for (const KTWindBase *window : windows) {
        for (QWidget *page : windowStackPages(window->pageStack())) {
            if (page->objectName() == QLatin1String(kWindowLiveViewName))
                ++liveViews;
        }
    }
    return liveViews > 3;
}

QWidget *KTWindBase::currentPage() const
{
    return m_pageStack->currentWidget();
}

void KTWindBase::notifyPageLeaves(QWidget *page)
{
    if (!page)
        return;
    if (auto *preview = qobject_cast<KTPreview *>(page)) {
        preview->setSoundSuspended(true);
        preview->setPreviewSuspended(true);
    } else if (auto *playback = qobject_cast<Widget_Playback *>(page)) {
        playback->stopForWindowChange(true);
    } else if (auto *local = qobject_cast<Widget_LocalPlayback *>(page)) {
        local->stopForWindowChange(true);
    } else if (auto *web = qobject_cast<ktWebPage *>(page)) {
        web->suspendStreams(true);
    } else if (auto *scene = qobject_cast<ktAIScene *>(page)) {
        scene->setWidgetVisible(false);
    } else if (auto *attendance = qobject_cast<ktAISceneAttendance *>(page)) {
        attendance->setWidgetVisible(false);
    }
}

void KTWindBase::notifyPageEnters(QWidget *page)
{
    if (!page)
        return;
    if (auto *preview = qobject_cast<KTPreview *>(page)) {
        preview->setSoundSuspended(false);
        preview->setPreviewSuspended(false);
    } else if (auto *playback = qobject_cast<Widget_Playback *>(page)) {
        playback->stopForWindowChange(true);
    } else if (auto *local = qobject_cast<Widget_LocalPlayback *>(page)) {
        local->stopForWindowChange(true);
    } else if (auto *web = qobject_cast<ktWebPage *>(page)) {
        web->suspendStreams(false);
    } else if (auto *scene = qobject_cast<ktAIScene *>(page)) {
        scene->setWidgetVisible(true);
    } else if (auto *attendance = qobject_cast<ktAISceneAttendance *>(page)) {
        attendance->setWidgetVisible(true);
    }
}

void KTWindBase::setWidget(int index)
{
    if (index < 0)
        return;
    notifyPageLeaves(m_pageStack->currentWidget());
    QWidget *page = m_titleBar->tabData(index).value<QWidget *>();
    for (QWidget *open : windowStackPages(m_pageStack)) {
        if (auto *scene = qobject_cast<ktAIScene *>(open))
            scene->setWidgetVisible(open == page);
        else if (auto *attendance = qobject_cast<ktAISceneAttendance *>(open))
            attendance->setWidgetVisible(open == page);
        if (open == page) {
            m_pageStack->setCurrentWidget(open);
            onCurrentPageChanged(open, index);
        }
    }
    if (page && page->objectName() != QLatin1String("playback")) {
        for (QWidget *open : windowStackPages(m_pageStack)) {
            if (open->objectName() == QLatin1String("playback")) {
                if (auto *playback = qobject_cast<Widget_Playback *>(open))
                    playback->stopActiveWindow();
            }
        }
    }
    notifyPageEnters(page);
}

void KTWindBase::removeTab(int index)
{
    removeTab(index, true);
}

void KTWindBase::removeTab(int index, bool release)
{
    QWidget *page = m_titleBar->tabData(index).value<QWidget *>();
    if (lanSearchRunning(page)) {
        showWindowFrameNotice(LanguageTable::text(1869), NoticeKind::Failure);
        return;
    }
    if (!page || m_pageStack->indexOf(page) < 0)
        return;
    m_pageStack->removeWidget(page);
    m_titleBar->removeTabAt(index, false);
    if (release)
        emit widgetRemoved(page);
}

void KTWindBase::tabClosed(QWidget *widget)
{
    if (!widget)
        return;
    if (widget->objectName() == QLatin1String("alarm")) {
        // The alarm dock is not deleted: it goes back to the bottom of the
        // window, collapsed or expanded as its status bar last was.
        auto *dock = qobject_cast<KtDockWidget *>(widget);
        auto *statusBar = dock ? qobject_cast<Widget_StatusBar *>(dock->titleWidget()) : nullptr;
        const bool collapsed = !statusBar || statusBar->isCollapsed();
        if (statusBar) {
            statusBar->setNormalButtonsVisible(true);
            statusBar->maximised = false;
        }
        widget->setParent(this);
        widget->setGeometry(AlarmDockRules::dockRect(size(), collapsed));
        if (dock && dock->contentWidget())
            dock->contentWidget()->setVisible(!collapsed);
        widget->show();
        widget->raise();
        emit moveAlarmBar();
        return;
    }
    if (auto *playback = qobject_cast<Widget_Playback *>(widget))
        playback->closeAllWindows(true);
    else if (auto *preview = qobject_cast<KTPreview *>(widget))
        preview->doStopAllClicked();
    else if (auto *faceConfig = qobject_cast<KTFaceConfig *>(widget))
        faceConfig->saveAttendancePage();
    openPageList().removeAll(widget);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
    closeIfEmptyFloating();
}

void KTWindBase::closeIfEmptyFloating()
{
    if (!m_floating || m_titleBar->count() > 0)
        return;
    if (MainWindow *main = MainWindow::instance())
        main->floatingWindows().removeAll(this);
    close();
}

QWidget *KTWindBase::takePageForDrag(int index)
{
    QWidget *page = m_titleBar->tabData(index).value<QWidget *>();
    if (!page)
        return nullptr;
    m_dragData.icon = m_titleBar->tabIcon(index);
    m_dragData.title = m_titleBar->tabTitle(index);
    m_dragData.selectedIcon = m_titleBar->tabSelectedIcon(index);
    if (auto *preview = qobject_cast<KTPreview *>(page))
        preview->setControlBarState(1);
    if (inSmartSearch(page)) {
        showWindowFrameNotice(LanguageTable::text(1380), NoticeKind::Failure);
        return nullptr;
    }
    if (lanSearchRunning(page)) {
        showWindowFrameNotice(LanguageTable::text(1985),
                              NoticeKind::Failure);
        return nullptr;
    }
    m_dragData.page = page;
    m_pageStack->removeWidget(page);
    m_titleBar->removeTabAt(index, true);
    return page;
}

KTWindBase *KTWindBase::detachPage(int index, const QPoint &globalPos)
{
    if (!takePageForDrag(index))
        return nullptr;
    const bool emptied = m_floating && m_titleBar->count() == 0;
    KTWindBase *window = openFloatingWindow(globalPos);
    if (emptied)
        closeIfEmptyFloating();
    return window;
}

QMimeData *KTWindBase::createDragMimeData() const
{
    auto *mime = new QMimeData;
    mime->setData(m_titleBar->dragFormat(), TabDragRegistry::encodeRecord(&m_dragData));
    return mime;
}

void KTWindBase::dragWidget(int index)
{
    QWidget *page = takePageForDrag(index);
    if (!page)
        return;
    // A floating window left without tabs goes out of the list now, but stays
    // alive (hidden) until the drag is over: the drag record is its member.
    const bool emptied = m_floating && m_titleBar->count() == 0;
    if (emptied) {
        if (MainWindow *main = MainWindow::instance())
            main->floatingWindows().removeAll(this);
        hide();
    }

    // The drag's source is our title bar: drop targets check it is one of ours.
    auto *drag = new QDrag(m_titleBar);
    QPixmap snapshot = page->grab();
    if (!snapshot.isNull())
        drag->setPixmap(snapshot.scaledToHeight(400, Qt::SmoothTransformation));
    drag->setMimeData(createDragMimeData());
    drag->exec(Qt::MoveAction);
    drag->deleteLater();

    // A title bar that took the page has cleared the record; otherwise the
    // page opens in a new floating window at the cursor.
    if (m_dragData.page)
        openFloatingWindow(QCursor::pos());
    m_dragData.page = nullptr;
    if (emptied)
        close();
}

KTWindBase *KTWindBase::openFloatingWindow(const QPoint &globalPos)
{
    QWidget *page = m_dragData.page;
    if (!page)
        return nullptr;
    MainWindow *main = MainWindow::instance();
    auto *window = new KTWindBase(nullptr, true);
    window->makeFloating();
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    window->setGeometry(FloatingWindowPlacement::droppedGeometry(available, globalPos, QSize(800, 600)));
    window->m_restoreRect = window->geometry();
    if (main)
        main->floatingWindows().append(window);
    if (auto *playback = qobject_cast<Widget_Playback *>(page)) {
        if (main)
            disconnect(main, &KTWindBase::windowBaseMove, playback, &Widget_Playback::windowBaseMoveRes);
        connect(window, &KTWindBase::windowBaseMove, playback, &Widget_Playback::windowBaseMoveRes);
    }
    page->setParent(window);
    window->addPage(0, page, m_dragData.icon, m_dragData.selectedIcon, m_dragData.title, true);
    m_dragData.page = nullptr;
    if (main && main->isVisible())
        window->show();
    return window;
}

void KTWindBase::dragInWindow(int index, const QMimeData *dragDate)
{
    if (!dragDate)
        return;
    void *record = TabDragRegistry::decodeRecord(dragDate->data(m_titleBar->dragFormat()));
    if (!record)
        return;
    // Only KTTabDragData records are registered.
    auto *data = static_cast<KTTabDragData *>(record);
    QWidget *page = data->page;
    if (!page)
        return;
    if (auto *preview = qobject_cast<KTPreview *>(page))
        preview->setControlBarState(0);
    if (auto *playback = qobject_cast<Widget_Playback *>(page)) {
        if (playback->smartSearch) {
            showWindowFrameNotice(LanguageTable::text(1380), NoticeKind::Failure);
            return;
        }
        connect(this, &KTWindBase::windowBaseMove, playback, &Widget_Playback::windowBaseMoveRes,
                Qt::UniqueConnection);
    }
    if (qobject_cast<ktAISceneAttendance *>(page))
        QCoreApplication::postEvent(page, new QResizeEvent(QSize(-1, -1), QSize(-1, -1)));
    const QString icon = data->icon;
    const QString selectedIcon = data->selectedIcon;
    const QString title = data->title;
    page->setParent(this);
    if (addPage(index, page, icon, selectedIcon, title, false))
        data->page = nullptr;
}

void KTWindBase::MoveWindow(QPoint point)
{
    emit windowBaseMove();
    if (m_titleBar->maximizedShown)
        return;
    move(pos() + point);
}

void KTWindBase::DoubleClickedTitle()
{
}

void KTWindBase::closeWindBase()
{
    if (m_floating) {
        if (m_closing)
            return;
        m_closing = true;
        for (QWidget *page : windowStackPages(m_pageStack)) {
            openPageList().removeAll(page);
            m_pageStack->removeWidget(page);
            page->setParent(nullptr);
            page->deleteLater();
        }
        if (MainWindow *main = MainWindow::instance())
            main->floatingWindows().removeAll(this);
        close();
        return;
    }
    auto *confirm = new Widget_ConfirmBox(LanguageTable::text(206), nullptr, false, QString());
    Dialog_Base dialog(confirm, LanguageTable::text(108), nullptr, true, 0);
    dialog.activateWindow();
    if (dialog.exec() == 0)
        emit closeWindowRequest();
}

void KTWindBase::closeEvent(QCloseEvent *event)
{
    if (m_floating) {
        closeWindBase();
        event->accept();
        return;
    }
    event->ignore();
    closeWindBase();
}

void KTWindBase::minWindBase()
{
    showMinimized();
}

void KTWindBase::show1024768Response()
{
    applyPreset(QSize(1024, 768), 0);
}

void KTWindBase::show1280800Response()
{
    applyPreset(QSize(1280, 800), 1);
}

void KTWindBase::show19201280Response()
{
    applyPreset(QSize(1920, 1080), 2);
}

void KTWindBase::applyPreset(const QSize &preset, int checkedEntry)
{
    const QRect geometry = WindowGeometryRules::presetGeometry(availableGeometry(), preset);
    m_maximized = false;
    m_restoreRect = geometry;
    setGeometry(geometry);
    m_titleBar->showRestoredState();
    const QList<QAction *> entries = {m_titleBar->view1024Action, m_titleBar->view1280Action,
                                      m_titleBar->view1920Action};
    for (int i = 0; i < entries.size(); ++i) {
        const bool blocked = entries.at(i)->blockSignals(true);
        entries.at(i)->setChecked(i == checkedEntry);
        entries.at(i)->blockSignals(blocked);
    }
}

void KTWindBase::maxWindowRespone()
{
    const QRect available = availableGeometry();
    m_maximized = true;
    m_restoreRect = WindowGeometryRules::maximiseRestoreRect(available);
    QAction *entry = m_restoreRect.width() == 1280 ? m_titleBar->view1280Action
                                                   : m_titleBar->view1920Action;
    const bool blocked = entry->blockSignals(true);
    entry->setChecked(true);
    entry->blockSignals(blocked);
    setGeometry(available);
    m_titleBar->showMaximizedState();
}

void KTWindBase::showMaxResponse()
{
    if (m_maximized)
        return;
    m_maximized = true;
    setGeometry(availableGeometry());
}

void KTWindBase::showMinResponse()
{
    if (!m_maximized)
        return;
    m_maximized = false;
    setGeometry(WindowGeometryRules::restoreGeometry(availableGeometry(), m_restoreRect));
}

void KTWindBase::CheckCuruserRights()
{
    Model_ServiceLocator::getCurrentUserRight();
}

void KTWindBase::LockResponseBase()
{
    emit mApplock();
    m_lockPanel->clearPassword();
    m_topStack->setCurrentWidget(m_lockPanel);
    if (QWidget *page = currentPage())
        page->setEnabled(false);
}

void KTWindBase::UnlockResponseBase()
{
    emit mAppUnlock();
    m_topStack->setCurrentWidget(m_titleBar);
    if (QWidget *page = currentPage())
        page->setEnabled(true);
}

void KTWindBase::makeFloating()
{
    const QPoint cursor = QCursor::pos();
    // A floating window is 800 x 600: below the main window's minimum size.
    setMinimumSize(QSize(800, 600).boundedTo(minimumSize()));
    setGeometry(cursor.x(), cursor.y(), 800, 600);
    m_restoreRect = geometry();
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    m_titleBar->setFirstTabFixed(false);
    m_titleBar->removeAccountActions();
    m_lockPanel->hideLockControls();
    if (MainWindow *main = MainWindow::instance()) {
        connect(main, &KTWindBase::mApplock, this, &KTWindBase::LockResponseBase);
        connect(main, &KTWindBase::mAppUnlock, this, &KTWindBase::UnlockResponseBase);
        // A window made while the main window is locked starts locked too.
        if (main->isLockedState())
            LockResponseBase();
    }
}
