/*
 * Holds two flags for the grid, while events pass on to QWidget's filter.
 */
#include "preview/videocontrolbarmanager.h"

VideoControlBarManager::VideoControlBarManager(QWidget *parent) : QWidget(parent)
{
    // Qt shows a child together with its parent unless it was hidden explicitly.
    hide();
}

void VideoControlBarManager::hideBar()
{
    // No bar is shown yet.
}

void VideoControlBarManager::setStayOnTop(bool onTop)
{
    m_stayOnTop = onTop;
}

void VideoControlBarManager::setCruiseRunning(bool running)
{
    m_cruiseRunning = running;
}

bool VideoControlBarManager::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

void VideoControlBarManager::updateButtonStatus()
{
    // No bar buttons yet.
}
