// The page's hover control bar over its windows, and the short reactions of
// the page to its windows that belong to no other part of the page.
#include "playback/widget_playback.h"

#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"

void Widget_Playback::connectReactions()
{
    videoControlBar = new Widget_Playback_Controlbar(videoGrid);
    videoControlBar->setVideoGrid(videoGrid);
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        video->installEventFilter(videoControlBar);
        connect(video, &Widget_Playback_Video::updateVideoRecord, this, &Widget_Playback::windowRecordChanged);
    }
}

void Widget_Playback::windowRecordChanged(bool recording)
{
    // Over a full-screen grid the bar is the only place that shows it.
    if (fullScreen && videoControlBar != nullptr)
        videoControlBar->setRecordIcon(recording);
}
