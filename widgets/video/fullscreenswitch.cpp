#include "widgets/video/fullscreenswitch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

namespace FullScreenSwitch {

void enter(QWidget *widget, QStackedWidget *home)
{
    if (widget == nullptr || home == nullptr)
        return;
    QWidget *homeWindow = home->window();
    // The screen the page is on, read before the grid leaves it.
    QScreen *homeScreen = homeWindow->screen();
    home->removeWidget(widget);
    widget->setParent(nullptr);
    QScreen *primary = QGuiApplication::primaryScreen();
    const QRect available = primary != nullptr ? primary->availableGeometry() : QRect();
    widget->setGeometry(0, 0, available.width(), available.height());
    homeWindow->hide();
    if (QGuiApplication::screens().size() > 1 && homeScreen != nullptr)
        widget->setGeometry(homeScreen->geometry());
    widget->showFullScreen();
    widget->show();
    widget->activateWindow();
    widget->raise();
    widget->setFocus(Qt::OtherFocusReason);
}

void leave(QWidget *widget, QStackedWidget *home)
{
    if (widget == nullptr || home == nullptr)
        return;
    widget->setParent(home);
    home->addWidget(widget);
    widget->showNormal();
    widget->setWindowFlags(Qt::SubWindow);
    widget->show();
    home->window()->show();
}

} // namespace FullScreenSwitch
