#include "playback/widget_playback.h"

#include "playback/widget_playback_searchconfig.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "storage/localconfig.h"

#include <QTimer>

Widget_Playback::Widget_Playback(QWidget *parent)
    : QFrame(parent)
{
    maxVideoCount = getMaxPlaybackChannels();
    ui = new Ui::Widget_Playback;
    ui->setupUi(this);
    videoGrid = new Widget_Playback_Videos;
    timeCtrl = new Widget_Playback_TimeCtrl;
    searchTimer = new QTimer(this);
    searchTimer->setInterval(30000);
    syncTimer = new QTimer(this);
    syncTimer->setInterval(1000);
    for (int i = 0; i < maxVideoCount; ++i) {
        auto *video = new Widget_Playback_Video(this, this);
        video->setWindowIndex(i);
        video->setTimeCtrl(timeCtrl);
        videos.append(video);
    }
}

Widget_Playback::~Widget_Playback()
{
    delete ui;
    delete timeCtrl;
    delete videoGrid;
}

void Widget_Playback::stopForWindowChange(bool)
{
}

void Widget_Playback::stopActiveWindow()
{
}

void Widget_Playback::closeDetachedWindow()
{
}

void Widget_Playback::windowBaseMoveRes()
{
}

void Widget_Playback::showFailedChannels()
{
}

QString Widget_Playback::failedChannelsText(const std::bitset<256> &)
{
    return QString();
}

void Widget_Playback::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
}

void Widget_Playback::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
}

void Widget_Playback::buildFrame()
{
}

void Widget_Playback::applyTexts()
{
}

void Widget_Playback::connectPage()
{
}
