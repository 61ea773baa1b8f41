#include "playback/widget_playback.h"

#include "core/languagetable.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_fisheye.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QStackedWidget>

void Widget_Playback::buildFisheyeView()
{
    fisheyeWidget = new Widget_Playback_Fisheye(nullptr, false);
    ui->m_pVideosStackedWidget->addWidget(fisheyeWidget);
    connect(ui->m_pBtnFisheye, &QAbstractButton::clicked, this, &Widget_Playback::onBtnFisheyeClicked);
    // The menu's entry: the hover bar of the window under the pointer goes first.
    connect(videoGrid, &Widget_Playback_Videos::openFisheyeRequest, this, [this] {
        if (videoControlBar != nullptr)
            videoControlBar->hideBar();
        onBtnFisheyeClicked();
    });
    connect(fisheyeWidget, &Widget_Playback_Fisheye::restoreRequest, this, &Widget_Playback::restoreFromFisheye);
}

void Widget_Playback::onBtnFisheyeClicked()
{
    Widget_Playback_Video *video = currentVideo;
    if (fisheyeWidget == nullptr || video == nullptr)
        return;
    ktChannelData *channel = video->channel();
    const int window = video->index();
    if (channel == nullptr || timeCtrl->recordSpanCount(window) <= 0 || !video->isPlaying())
        return;
    if (getChannelFactoryType(channel) != 0) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1147), NoticeKind::Failure);
        return;
    }

    fisheyeWidget->attachChannel(channel, window, video->isSoundOn() ? 1 : 0);
    // Stopping a window puts its pointer back to the day's start: the played
    // time is kept across the stop.
    const QTime played = timeCtrl->pointerTime(window);
    const QString begin = video->spanBegin();
    const QString end = video->spanEnd();
    for (Widget_Playback_Video *each : qAsConst(videos))
        each->stopPlay();
    TimelineRow *row = timeCtrl->windowRow(window);
    if (row == nullptr)
        return;
    row->pointer = played;
    fisheyeWidget->addRecordSpans(row);

    // The single window plays the span with the window's stream and record types.
    fisheyeWidget->playSpan(begin, end, video->spanStreamType(), qint64(quint32(video->spanRecordType())));
    fisheyeWidget->seekToTime(played);

    fisheyeChannel = channel;
    timeCtrl->hide();
    ui->m_pLayoutLeft->hide();
    ui->m_pControlBar->hide();
    ui->m_pVideosStackedWidget->setCurrentWidget(fisheyeWidget);
}

void Widget_Playback::restoreFromFisheye()
{
    ui->m_pVideosStackedWidget->setCurrentWidget(videoGrid);
    timeCtrl->show();
    ui->m_pControlBar->show();
    ui->m_pLayoutLeft->show();
    fisheyeChannel = nullptr;

    Widget_Playback_Video *current = currentVideo;
    if (current != nullptr)
        current->setResumeWithSound(fisheyeWidget->soundState() != 0);
    for (Widget_Playback_Video *each : qAsConst(videos))
        each->resumePlay();
    // The current window goes on where the single window left off.
    const QTime last = fisheyeWidget->lastPosition();
    if (current != nullptr && current->isPlaying() && last.isValid())
        current->seekToTime(last);
}

void Widget_Playback::leaveFisheyeView()
{
    // Closing the tab, leaving it or another account logging in stops every
    // window: the single window's playback too.
    if (fisheyeWidget == nullptr || ui == nullptr || ui->m_pVideosStackedWidget->currentWidget() != fisheyeWidget)
        return;
    fisheyeWidget->stopPlayback();
    ui->m_pVideosStackedWidget->setCurrentWidget(videoGrid);
    timeCtrl->show();
    ui->m_pControlBar->show();
    ui->m_pLayoutLeft->show();
    fisheyeChannel = nullptr;
}
