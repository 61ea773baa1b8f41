#include "app/titlebar.h"

#include "accounts/widget_userlogin.h"
#include "app/firmwarenotice.h"
#include "app/ktpushbutton.h"
#include "app/kttab.h"
#include "app/mainwindow.h"
#include "app/openpages.h"
#include "app/tabdragregistry.h"
#include "app/tabstriprules.h"
#include "app/widget_about.h"
#include "app/widget_cpu.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "devices/ktdeviceupdatewidget.h"
#include "services/ktlog.h"
#include "storage/brands.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/toolwindowflags.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

QString titleBarSvg(const QString &name)
{
    return skinImagePath(name, true, QStringLiteral("svg"));
}

SSToolButton *makeTitleButton(QWidget *parent, const QString &objectName, const QString &image,
                              const QString &toolTip)
{
    auto *button = new SSToolButton(parent, false);
    button->setObjectName(objectName);
    button->setStateImage(titleBarSvg(image), 3, 16, 6, 0);
    button->setToolTip(toolTip);
    return button;
}

QAction *makeTitleMenuAction(const QString &image, const QString &text)
{
    auto *action = new QAction(text, nullptr);
    if (!image.isEmpty())
        action->setIcon(QIcon(titleBarSvg(image)));
    return action;
}

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TitleBar"));
    setAcceptDrops(true);
    TabDragRegistry::registerTitleBar(this);
    if (Brands::customer001() && deviceLoginMode == 1)
        m_tabWidth = 120;
    m_dragFormat = QStringLiteral("tab-drag-data");
    if (Brands::customer020())
        m_logoRenderer = new QSvgRenderer(this);

    initButtons();
    initLayout();

    m_dropIndicator = new QWidget(this);
    m_dropIndicator->setObjectName(QStringLiteral("TitleBarDropIndicator"));
    m_dropIndicator->setStyleSheet(QStringLiteral("background-color:red"));
    m_dropIndicator->hide();

    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    m_checkWait = new DeviceReplyWait(this);
    connect(m_checkWait, &DeviceReplyWait::failed, this, &TitleBar::firmwareCheckFailed);
    // Both have the same length; whichever ends first, the notice says why.
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        if (!m_checkWait->isWaiting()) {
            stopWaitForDialg();
            return;
        }
        m_checkWait->cancel();
        firmwareCheckFailed(DeviceFailure::NoAnswer);
    });

    // The upgrade button serves the login device of a direct device login only.
    if (deviceLoginMode == 1) {
        if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice()) {
            connect(device, &DeviceIteminfo::upgradeByDevLogin, this, &TitleBar::recvUpdateInfo);
            connect(device, &DeviceIteminfo::FtpUpgradeData, this, &TitleBar::recvFtpUpdateInfo);
            KTDevParamWrap *caps = device->m_ParamWrap;
            m_upgradeButton->setVisible(caps && (caps->supportHttpUpgrade() || caps->supportFtpUpgrade()));
        }
    }
}

TitleBar::~TitleBar()
{
    TabDragRegistry::unregisterTitleBar(this);
    stopWaitForDialg();
    // The menu actions have no parent: the bar owns them.
    qDeleteAll(QList<QAction *>{lockAction, switchUserAction, aboutAction, logoutAction,
                                view1024Action, view1280Action, view1920Action});
}

void TitleBar::initButtons()
{
    m_viewButton = makeTitleButton(this, QStringLiteral("m_BtnView"),
                                   QStringLiteral("home/Header/view"), LanguageTable::text(1178));
    m_viewButton->setVisible(!Brands::customer001());
    m_upgradeButton = makeTitleButton(this, QStringLiteral("m_BtnUpgrade"),
                                      QStringLiteral("home/Header/Upgrade"),
                                      LanguageTable::text(548));
    m_upgradeButton->hide();
    m_userButton = makeTitleButton(this, QStringLiteral("m_BtnUser"),
                                   QStringLiteral("home/Header/userSwitch"),
                                   deviceLoginMode == 0 ? LanguageTable::text(277) : QString());
    m_playerButton = makeTitleButton(this, QStringLiteral("m_BtnPlayer"),
                                     QStringLiteral("home/Header/player"), LanguageTable::text(1231));
    m_minButton = makeTitleButton(this, QStringLiteral("m_BtnMin"), QStringLiteral("home/Header/mini"),
                                  LanguageTable::text(138));
    m_restoreButton = makeTitleButton(this, QStringLiteral("m_BtnRestore"),
                                      QStringLiteral("home/Header/restore"), LanguageTable::text(547));
    m_maxButton = makeTitleButton(this, QStringLiteral("m_BtnMax"), QStringLiteral("home/Header/max"),
                                  LanguageTable::text(136));
    m_closeButton = makeTitleButton(this, QStringLiteral("CloseButton"),
                                    QStringLiteral("home/Header/close"), LanguageTable::text(42));
    if (deviceLoginMode == 1) {
        maximizedShown = true;
        m_restoreButton->show();
        m_maxButton->hide();
    } else {
        m_restoreButton->hide();
    }

    m_dropDownButton = new KtPushButton(titleBarSvg(QStringLiteral("home/Header/tab_dropdown")),
                                        QSize(24, 56), this);
    m_dropDownButton->setObjectName(QStringLiteral("m_BtnTabDropDown"));
    m_dropDownButton->hide();

    m_userMenu = new QMenu(this);
    m_userMenu->setObjectName(QStringLiteral("TitleBarUserMenu"));
    m_overflowMenu = new QMenu(this);
    m_overflowMenu->setObjectName(QStringLiteral("TitleBarOverflowMenu"));
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("TitleBarViewMenu"));

    lockAction = makeTitleMenuAction(QStringLiteral("home/Header/lock"), LanguageTable::text(715));
    switchUserAction = makeTitleMenuAction(QStringLiteral("home/Header/user"), LanguageTable::text(277));
    aboutAction = makeTitleMenuAction(QStringLiteral("home/Header/about"), LanguageTable::text(325));
    logoutAction = makeTitleMenuAction(QStringLiteral("home/Header/shutdown"), LanguageTable::text(1129));
    m_userMenu->addAction(lockAction);
    if (deviceLoginMode == 0)
        m_userMenu->addAction(switchUserAction);
    m_userMenu->addAction(aboutAction);
    if (deviceLoginMode == 1)
        m_userMenu->addAction(logoutAction);

    view1024Action = makeTitleMenuAction(QString(), LanguageTable::text(1175));
    view1280Action = makeTitleMenuAction(QString(), LanguageTable::text(1176));
    view1920Action = makeTitleMenuAction(QString(), LanguageTable::text(1177));
    for (QAction *action : {view1024Action, view1280Action, view1920Action}) {
        action->setCheckable(true);
        m_viewMenu->addAction(action);
    }
    view1024Action->setVisible(false);
    connect(m_viewMenu, &QMenu::aboutToShow, this, [this] { checkViewEntryForSize(window()->size()); });

    connect(m_viewButton, &QAbstractButton::clicked, this, &TitleBar::viewMenu);
    connect(m_upgradeButton, &QAbstractButton::clicked, this, &TitleBar::updateDevice);
    connect(m_userButton, &QAbstractButton::clicked, this, &TitleBar::switchUserMenu);
    connect(m_playerButton, &QAbstractButton::clicked, this, &TitleBar::OpenPlayer);
    connect(m_minButton, &QAbstractButton::clicked, this, &TitleBar::minRequest);
    connect(m_closeButton, &QAbstractButton::clicked, this, &TitleBar::closeRequest);
    connect(m_maxButton, &QAbstractButton::clicked, this, [this] {
        showMaximizedState();
        emit showMaxRequest();
    });
    connect(m_restoreButton, &QAbstractButton::clicked, this, [this] {
        showRestoredState();
        emit showMinRequest();
    });
    connect(m_dropDownButton, &QPushButton::clicked, this, &TitleBar::popupMenu);
    connect(lockAction, &QAction::triggered, this, &TitleBar::openlock);
    connect(switchUserAction, &QAction::triggered, this, &TitleBar::switchUser);
    connect(aboutAction, &QAction::triggered, this, &TitleBar::openAbout);
    connect(logoutAction, &QAction::triggered, this, &TitleBar::logout);
    connect(view1024Action, &QAction::triggered, this, &TitleBar::show1024768);
    connect(view1280Action, &QAction::triggered, this, &TitleBar::show1280800);
    connect(view1920Action, &QAction::triggered, this, &TitleBar::show19201080);
}

void TitleBar::initLayout()
{
    setFixedHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_logoLabel = new QLabel(this);
    m_logoLabel->setObjectName(QStringLiteral("TitleBarLogo"));
    m_logoLabel->setAlignment(Qt::AlignCenter);
    m_subLabel = new QLabel(this);
    m_subLabel->setObjectName(QStringLiteral("TitleBarSubLabel"));
    m_subLabel->setAlignment(Qt::AlignCenter);

    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_logoLayout = new QVBoxLayout;
    m_logoLayout->setContentsMargins(190, 0, 0, 20);
    m_logoLayout->addStretch();
    m_logoLayout->addWidget(m_logoLabel);
    m_logoLayout->addStretch();
    m_mainLayout->addLayout(m_logoLayout);
    // The tab area takes all the room the logo and the buttons leave.
    m_mainLayout->addStretch(1);
    m_mainLayout->addWidget(m_dropDownButton);

    m_rightLayout = new QVBoxLayout;
    m_rightLayout->setContentsMargins(22, 0, 0, 0);
    m_rightLayout->setSpacing(0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(7);
    buttons->setContentsMargins(0, 3, 8, 0);
    buttons->addStretch();
    for (QWidget *button : {static_cast<QWidget *>(m_viewButton), static_cast<QWidget *>(m_upgradeButton),
                            static_cast<QWidget *>(m_userButton), static_cast<QWidget *>(m_playerButton),
                            static_cast<QWidget *>(m_minButton), static_cast<QWidget *>(m_restoreButton),
                            static_cast<QWidget *>(m_maxButton), static_cast<QWidget *>(m_closeButton)})
        buttons->addWidget(button);
    m_rightLayout->addLayout(buttons);
    m_rightLayout->addStretch();
    m_cpuMeter = new Widget_Cpu(this);
    m_rightLayout->addWidget(m_cpuMeter);
    m_rightLayout->addStretch();
    m_mainLayout->addLayout(m_rightLayout);
}

int TitleBar::logoRight() const
{
    const QRect logo = m_logoLayout->geometry();
    // Before the first layout pass the logo area is still empty: reserve its margin.
    return logo.isValid() ? logo.right() : m_logoLayout->contentsMargins().left();
}

int TitleBar::rightLeft() const
{
    const QRect right = m_rightLayout->geometry();
    return right.isValid() ? right.left() : width();
}

QList<QRect> TitleBar::homeRects() const
{
    QList<QRect> rects;
    for (const KTTab *tab : m_tabs)
        rects.append(tab->homeRect());
    return rects;
}

void TitleBar::updateVisibleCount()
{
    const TabStripRules::Fit fit = TabStripRules::fitTabs(m_tabs.size(), logoRight(), rightLeft(),
                                                           m_tabWidth, m_tabGap,
                                                           m_dropDownButton->width());
    m_dropDownButton->setVisible(fit.dropDownShown);
    m_visibleCount = fit.visibleCount;
}

void TitleBar::layoutTabs(bool animate)
{
    m_overflowMenu->clear();
    if (m_tabs.isEmpty())
        return;
    const int left = logoRight();
    for (int i = 0; i < m_tabs.size(); ++i) {
        KTTab *tab = m_tabs.at(i);
        const QRect rect = TabStripRules::tabRect(i, left, m_tabWidth, m_tabGap, height());
        if (i < m_visibleCount) {
            tab->show();
            tab->setHomeRect(rect);
            if (animate)
                tab->animateHome();
            else if (!tab->isPressed())
                tab->setGeometry(rect);
        } else {
            tab->hide();
            tab->move(m_dropDownButton->x(), 0);
            QAction *entry = m_overflowMenu->addAction(tab->icon(), tab->title());
            entry->setData(i);
            connect(entry, &QAction::triggered, this, &TitleBar::menuClicked);
        }
    }
}

void TitleBar::popupMenu()
{
    m_overflowMenu->exec(m_dropDownButton->mapToGlobal(m_dropDownButton->rect().bottomLeft()));
}

void TitleBar::menuClicked()
{
    if (auto *entry = qobject_cast<QAction *>(sender()))
        setCurrentIndex(entry->data().toInt());
}

void TitleBar::addTab(int index, const QString &icon, const QString &selectedIcon,
                      const QString &title, const QVariant &page, bool numbered,
                      const QString &number)
{
    if (index < 0 || index > m_tabs.size())
        return;
    if (index == 0 && m_firstTabFixed && !m_tabs.isEmpty())
        index = 1;
    const bool fixedFirst = m_firstTabFixed && m_tabs.isEmpty();
    bool closable = m_newTabsClosable;
    bool movable = m_newTabsMovable;
    if (fixedFirst || deviceLoginMode == 1) {
        closable = false;
        movable = false;
    }
    auto *pageWidget = page.value<QWidget *>();
    if (pageWidget && pageWidget->objectName() == QLatin1String("alarm"))
        closable = false;

    auto *tab = new KTTab(icon, selectedIcon, title, this, closable, movable);
    tab->setData(page);
    connect(tab, &KTTab::moveTab, this, &TitleBar::moveTabRespose);
    connect(tab, &KTTab::presseTab, this, &TitleBar::presseTabRespose);
    connect(tab, &KTTab::removeTab, this, &TitleBar::removeTabRespose);
    tab->setFixedWidth(m_tabWidth);
    tab->setFixedHeight(height());
    if (index >= m_tabs.size())
        m_tabs.append(tab);
    else
        m_tabs.insert(index, tab);
    tab->show();
    updateVisibleCount();
    setCurrentIndex(m_tabs.size() == 1 ? 0 : m_tabs.indexOf(tab));
    layoutTabs(false);
    tab->setNumber(numbered, number);
}

void TitleBar::removeTabAt(int index, bool animate)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    const int oldCurrent = m_currentIndex;
    KTTab *tab = m_tabs.takeAt(index);
    // The tab may be the sender of the request (its close button): it goes
    // later, but its live-view number is free at once.
    releaseLiveViewNumber(tab->number());
    tab->setNumber(false, QString());
    tab->hide();
    tab->deleteLater();
    updateVisibleCount();
    m_currentIndex = -1;
    const int next = TabStripRules::currentAfterRemove(oldCurrent, index, m_tabs.size());
    for (KTTab *other : m_tabs)
        other->setSelected(false);
    if (next >= 0) {
        m_currentIndex = next;
        m_tabs.at(next)->setSelected(true);
    }
    layoutTabs(animate);
    if (!m_tabs.isEmpty())
        emit currentChanged(m_currentIndex);
}

void TitleBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    for (KTTab *tab : m_tabs)
        tab->setSelected(false);
    m_currentIndex = index;
    m_tabs.at(index)->setSelected(true);
    if (index >= m_visibleCount) {
        reorderTab(index, m_firstTabFixed ? 1 : 0);
        layoutTabs(false);
    }
    emit currentChanged(m_currentIndex);
}

void TitleBar::setCurrentByData(const QVariant &page)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i)->data() == page) {
            setCurrentIndex(i);
            return;
        }
    }
}

bool TitleBar::reorderTab(int from, int to)
{
    if (from < 0 || from >= m_tabs.size() || to < 0 || to >= m_tabs.size() || from == to)
        return false;
    if (!m_tabs.at(from)->isMovable() || !m_tabs.at(to)->isMovable())
        return false;
    m_currentIndex = TabStripRules::currentAfterMove(m_currentIndex, from, to);
    m_tabs.move(from, to);
    return true;
}

QVariant TitleBar::tabData(int index) const
{
    return (index >= 0 && index < m_tabs.size()) ? m_tabs.at(index)->data() : QVariant();
}

QString TitleBar::tabIcon(int index) const
{
    return (index >= 0 && index < m_tabs.size()) ? m_tabs.at(index)->iconPath() : QString();
}

QString TitleBar::tabSelectedIcon(int index) const
{
    return (index >= 0 && index < m_tabs.size()) ? m_tabs.at(index)->selectedIconPath() : QString();
}

QString TitleBar::tabTitle(int index) const
{
    return (index >= 0 && index < m_tabs.size()) ? m_tabs.at(index)->title() : QString();
}

int TitleBar::count() const
{
    return m_tabs.size();
}

KTTab *TitleBar::tabAt(int index) const
{
    return (index >= 0 && index < m_tabs.size()) ? m_tabs.at(index) : nullptr;
}

int TitleBar::tabAtPosition(int x) const
{
    return TabStripRules::tabAtPosition(homeRects(), m_visibleCount, m_tabGap, x);
}

void TitleBar::setFirstTabFixed(bool fixed)
{
    m_firstTabFixed = fixed;
}

void TitleBar::removeAccountActions()
{
    m_userMenu->removeAction(lockAction);
    m_userMenu->removeAction(switchUserAction);
}

void TitleBar::setDragFormat(const QString &format)
{
    m_dragFormat = format;
}

void TitleBar::showMaximizedState()
{
    maximizedShown = true;
    m_maxButton->hide();
    m_restoreButton->show();
}

void TitleBar::showRestoredState()
{
    maximizedShown = false;
    m_maxButton->show();
    m_restoreButton->hide();
}

void TitleBar::setBackground(const QString &image, const QString &, const QString &)
{
    const QPixmap picture(image);
    m_backgroundLeft = picture;
    m_backgroundMiddle = picture;
    m_backgroundRight = picture;
    m_hasBackground = true;
    if (!picture.isNull())
        setFixedHeight(picture.height());
    update();
}

void TitleBar::setLogo(const QString &path)
{
    if (m_logoRenderer)
        m_logoRenderer->load(path);
    else
        m_logoPixmap = QPixmap(path);
    update();
}

void TitleBar::presseTabRespose(KTTab *tab, QMouseEvent *event)
{
    m_lastTabDragPos = mapFromGlobal(event->globalPos());
    const int index = m_tabs.indexOf(tab);
    if (index != m_currentIndex)
        setCurrentIndex(index);
}

void TitleBar::moveTabRespose(KTTab *tab, QMouseEvent *event)
{
    const QPoint p = mapFromGlobal(event->globalPos());
    const int target = tabAtPosition(p.x());
    if (target != -1 && m_currentIndex >= 0 && m_currentIndex < m_tabs.size()
        && TabStripRules::shouldSwap(p.x(), m_lastTabDragPos.x(), target, m_currentIndex,
                                     m_tabs.at(m_currentIndex)->geometry(),
                                     m_tabs.at(target)->homeRect())) {
        if (reorderTab(m_currentIndex, target))
            layoutTabs(true);
    }
    m_lastTabDragPos = p;

    if (!rect().contains(p) && tab->isDetachable() && tab->isMovable() && m_currentIndex >= 0) {
        KTTab *current = m_tabs.at(m_currentIndex);
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(current, &release);
        emit tabLeave(m_currentIndex);
    }
}

void TitleBar::removeTabRespose(KTTab *tab)
{
    emit tabCloseRequested(m_tabs.indexOf(tab));
}

void TitleBar::RestoreAlarm()
{
    if (KTTab *current = tabAt(m_currentIndex))
        emit current->removeTab(current);
}

bool TitleBar::acceptsDrag(const QDropEvent *event) const
{
    // The payload is an in-process address: take it only from a drag that one
    // of this process's own title bars started.
    return event->mimeData() && event->mimeData()->hasFormat(m_dragFormat)
           && TabDragRegistry::isLiveTitleBar(event->source());
}

void TitleBar::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_dropIndicator->show();
    m_dropIndicator->raise();
}

void TitleBar::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropIndicator->hide();
    QFrame::dragLeaveEvent(event);
}

void TitleBar::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const int x = event->pos().x();
    m_dropIndex = TabStripRules::dropIndex(homeRects(), m_visibleCount, m_firstTabFixed, m_tabGap, x);
    if (m_dropIndex >= 1 && m_dropIndex - 1 < m_tabs.size())
        m_dropIndicator->setGeometry(m_tabs.at(m_dropIndex - 1)->homeRect().right() + 1, 0, m_tabGap,
                                     height());
    else
        m_dropIndicator->setGeometry(logoRight() - m_tabGap, 0, m_tabGap, height());
    m_dropIndicator->raise();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TitleBar::dropEvent(QDropEvent *event)
{
    m_dropIndicator->hide();
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    emit dragIn(m_dropIndex, event->mimeData());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastGlobalPos = event->globalPos();
        m_windowDragActive = true;
        emit pressWindowRequest();
    }
    event->ignore();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_windowDragActive && !m_cpuMeter->isPanelShown()) {
        m_currentGlobalPos = event->globalPos();
        emit moveWindowRequest(m_currentGlobalPos - m_lastGlobalPos);
        m_lastGlobalPos = m_currentGlobalPos;
    }
    event->ignore();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_windowDragActive = false;
    event->ignore();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (maximizedShown) {
        showRestoredState();
        emit showMinRequest();
    } else {
        showMaximizedState();
        emit showMaxRequest();
    }
    event->ignore();
}

void TitleBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect logo = m_logoLabel->geometry();
    m_subLabel->setGeometry(logo.left(), logo.bottom() - 5, logo.width(), 20);
    updateVisibleCount();
    if (m_currentIndex >= m_visibleCount)
        reorderTab(m_currentIndex, m_firstTabFixed ? 1 : 0);
    layoutTabs(false);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    if (!m_hasBackground)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = width();
    const int h = height();
    painter.drawPixmap(w - m_backgroundRight.width(), 0, m_backgroundRight);
    painter.drawPixmap(QRect(m_backgroundLeft.width(), 0,
                             w - m_backgroundLeft.width() - m_backgroundRight.width(), h),
                       m_backgroundMiddle);
    if (m_logoRenderer) {
        const QRectF box = m_logoRenderer->viewBoxF();
        m_logoRenderer->render(&painter, box);
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setWeight(75);
        font.setPointSize(getSettingInt(LocalConfig::instance()->languageCurrent) == 4 ? 8 : 10);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(box.right(), 10, 140, 40), Qt::AlignLeft | Qt::TextWordWrap,
                         LanguageTable::text(1268));
    } else if (!m_logoPixmap.isNull()) {
        painter.drawPixmap(0, 0, m_logoPixmap);
    }
}

void TitleBar::switchUserMenu()
{
    m_userMenu->exec(m_userButton->mapToGlobal(m_userButton->rect().bottomLeft()));
}

void TitleBar::viewMenu()
{
    m_viewMenu->exec(m_viewButton->mapToGlobal(m_viewButton->rect().bottomLeft()));
}

void TitleBar::checkViewEntryForSize(const QSize &windowSize)
{
    const std::pair<QAction *, QSize> entries[] = {{view1024Action, QSize(1024, 768)},
                                                   {view1280Action, QSize(1280, 800)},
                                                   {view1920Action, QSize(1920, 1080)}};
    for (const auto &entry : entries) {
        const bool blocked = entry.first->blockSignals(true);
        entry.first->setChecked(entry.second == windowSize);
        entry.first->blockSignals(blocked);
    }
}

void TitleBar::openlock()
{
    emit lockApp();
    KTLog::instance()->logScreenLocked();
}

void TitleBar::openAbout()
{
    auto *about = new Widget_About(nullptr);
    Dialog_Base dialog(about, LanguageTable::text(325), nullptr, true, 0);
    dialog.activateWindow();
    dialog.exec();
}

void TitleBar::switchUser()
{
    KTUserTable users;
    if (users.userCount() <= 1) {
        if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
            toasts->showResultMessage(LanguageTable::text(288), NoticeKind::Failure);
        return;
    }
    auto *login = new Widget_UserLogin(nullptr, true);
    Dialog_Base dialog(login, QString(), nullptr, true, 0);
    dialog.titleBar()->setVisible(false);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    login->focusFirstField();
    setToolWindowFlags(&dialog, true);
    dialog.exec();
}

void TitleBar::logout()
{
    MainWindow::restartFlag = true;
    if (MainWindow *window = MainWindow::instance())
        window->closeWindowRespone();
}

void TitleBar::OpenPlayer()
{
    if (MainWindow *window = MainWindow::instance())
        window->showVideoPlayer();
}

void TitleBar::startWaitForDialg()
{
    startWaitForDialg(nullptr);
}

void TitleBar::startWaitForDialg(QWidget *pParent)
{
    if (m_waitingDialog)
        return;
    m_waitingDialog = new WaitingDialog(pParent, 1);
    m_waitingDialog->start();
    m_waitTimer->start(30000);
    m_waitingDialog->exec();
}

void TitleBar::stopWaitForDialg()
{
    if (!m_waitingDialog)
        return;
    m_waitTimer->stop();
    WaitingDialog *dialog = m_waitingDialog;
    m_waitingDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stop();
    // Hidden now, deleted once its own modal loop has returned.
    dialog->hide();
    dialog->deleteLater();
}

// Firmware upgrade notice of the login device (direct device login).

void TitleBar::setUpgradePicture(bool pending)
{
    m_upgradeButton->setStateImage(
        titleBarSvg(pending ? QStringLiteral("home/Header/Upgrade_on")
                            : QStringLiteral("home/Header/Upgrade")),
        3, 16, 6, 0);
}

void TitleBar::openFirmwareDialog(int mode, int latestTextId, const QString &typeLine,
                                  const QString &oldLine, const QString &newLine,
                                  const QString &note)
{
    auto *content = new KTDeviceUpdateWidget(mode, nullptr);
    if (latestTextId > 0)
        content->showLatest(LanguageTable::text(latestTextId));
    else
        content->setVersionInfo(typeLine, oldLine, newLine, note);
    Dialog_Base dialog(content, LanguageTable::text(568), nullptr, true, 0);
    dialog.exec();
}

void TitleBar::firmwareCheckFailed(DeviceFailure failure)
{
    m_checkFailed = true;
    stopWaitForDialg();
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(deviceFailureText(failure, LanguageTable::text(2050)), NoticeKind::Failure);
}

void TitleBar::recvUpdateInfo(const QJsonObject &answer)
{
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    if (!device || device->isIpc())
        return;
    m_checkWait->finish();
    if (m_checkFailed && !device->m_Upgrade.m_bAutoQuery) {
        m_checkFailed = false;
        return;
    }
    stopWaitForDialg();
    const QString oldVersion = answer.value(QStringLiteral("OldVersion")).toString();
    const QString newVersion = answer.value(QStringLiteral("NewVersion")).toString();
    const QString model = answer.value(QStringLiteral("model")).toString();
    const QString message = answer.value(QStringLiteral("message")).toString();
    ktUpgrade &upgrade = device->m_Upgrade;
    const FirmwareNoticeStep step = firmwareHttpAnswerStep(
        upgrade.m_bAutoQuery, Brands::customer001(), oldVersion,
        newVersion);
    if (step.storeNotice)
        upgrade.m_StoredOffer = answer;
    if (step.picture != FirmwareNoticeStep::KeepPicture)
        setUpgradePicture(step.picture == FirmwareNoticeStep::PendingPicture);
    if (!step.openDialog)
        return;
    openFirmwareDialog(step.dialogMode, step.latestTextId,
                       QStringLiteral("The current device type is %1").arg(model),
                       LanguageTable::text(571).arg(oldVersion),
                       LanguageTable::text(572).arg(newVersion), message);
}

void TitleBar::recvFtpUpdateInfo(const QJsonObject &answer)
{
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    if (!device || device->isIpc())
        return;
    m_checkWait->finish();
    if (m_checkFailed && !device->m_Upgrade.m_bAutoQuery) {
        m_checkFailed = false;
        return;
    }
    stopWaitForDialg();
    ktUpgrade &upgrade = device->m_Upgrade;
    const FirmwareNoticeStep step = firmwareFtpAnswerStep(
        upgrade.m_bAutoQuery, Brands::customer001(),
        ktUpgrade::ftpUpgradeReason(answer));
    if (step.storeNotice)
        upgrade.m_StoredOffer = answer;
    if (step.picture != FirmwareNoticeStep::KeepPicture)
        setUpgradePicture(step.picture == FirmwareNoticeStep::PendingPicture);
    if (!step.openDialog)
        return;
    openFirmwareDialog(step.dialogMode, step.latestTextId, LanguageTable::text(574), QString(),
                       QString(), QString());
}

void TitleBar::updateDevice()
{
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    if (!device)
        return;
    ktUpgrade &upgrade = device->m_Upgrade;
    // A notice kept from the automatic check opens now; without one the
    // device is asked again.
    const bool hadNotice = upgrade.m_bAutoQuery && !upgrade.m_StoredOffer.isEmpty();
    upgrade.m_bAutoQuery = false;
    m_checkFailed = false;
    if (hadNotice) {
        const QJsonObject notice = upgrade.m_StoredOffer;
        if (upgrade.m_bFtpWay)
            recvFtpUpdateInfo(notice);
        else
            recvUpdateInfo(notice);
        return;
    }
    // The answer ends the wait (see recvUpdateInfo and recvFtpUpdateInfo);
    // without one, or when the device goes, a notice says why. Armed before
    // the request: an answer may come at once.
    m_checkWait->start(device, 30000);
    device->startOnlineUpgrade(1);
    startWaitForDialg();
}
