#include "playback/widget_playback_videos.h"

#include <QGridLayout>

Widget_Playback_Videos::Widget_Playback_Videos(QWidget *parent)
    : QFrame(parent)
{
    m_layout = new QGridLayout(this);
}

Widget_Playback_Videos::~Widget_Playback_Videos() = default;

void Widget_Playback_Videos::toggleFullScreen()
{
}

void Widget_Playback_Videos::updateMenuActions(bool, bool)
{
}

void Widget_Playback_Videos::contextMenuEvent(QContextMenuEvent *event)
{
    QFrame::contextMenuEvent(event);
}

void Widget_Playback_Videos::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
}
