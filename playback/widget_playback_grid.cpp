#include "playback/widget_playback.h"

#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/playback/panegridplacement.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/ktvolumewidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPlaybackGrid, "zelvo.playback.grid", QtInfoMsg)

void Widget_Playback::setVideoLayout(int index)
{
    // The single-window layout is laid out again every time: the current
    // window may have changed since.
    if (index == layoutIndex && index != 0)
        return;
    KTVideoScreenLayout *layout = layoutManager != nullptr ? layoutManager->layoutAt(index) : nullptr;
    if (layout == nullptr || videoGrid == nullptr || videos.isEmpty())
        return;
    if (timeCtrl != nullptr)
        timeCtrl->setRowMode(index == 1 ? 4 : 1);

    const int currentPosition = currentVideo != nullptr ? videos.indexOf(currentVideo) : -1;
    int first = 0;
    if (index == 0 && currentPosition >= 0 && currentPosition < maxVideoCount)
        first = currentPosition;
    placeWindows(layout, first);

    int chosen = first;
    if (index != 0) {
        const int count = index < layoutWindowCounts.size() ? layoutWindowCounts.at(index) : layout->windowCount();
        chosen = currentPosition >= 0 && currentPosition < count ? currentPosition : 0;
    }
    currentIndex = chosen;
    layoutIndex = index;
    videos.at(chosen)->setSelected(true);
}

void Widget_Playback::relayoutVideos(int position)
{
    if (layoutIndex <= 0)
        return;
    KTVideoScreenLayout *layout = layoutManager != nullptr ? layoutManager->layoutAt(layoutIndex) : nullptr;
    if (layout == nullptr || videoGrid == nullptr || videos.isEmpty())
        return;
    placeWindows(layout, 0);
    if (position < 0 || position >= maxVideoCount || position >= videos.size())
        position = 0;
    videos.at(position)->setSelected(true);
}

void Widget_Playback::placeWindows(KTVideoScreenLayout *layout, int first)
{
    QList<QWidget *> windows;
    for (Widget_Playback_Video *video : qAsConst(videos))
        windows << video;
    placePanesInGrid(videoGrid, this, windows, layout, first, 0);
}

void Widget_Playback::layout1Response()
{
    setVideoLayout(0);
}

void Widget_Playback::layoutMenuResponse(int nIndex)
{
    setVideoLayout(nIndex);
    if (layoutMenu != nullptr && layoutMenu->isVisible())
        layoutMenu->hide();
}

void Widget_Playback::mouseDoubleRes()
{
    setVideoLayout(layoutAfterDoubleClick(layoutIndex, prevLayoutIndex));
}

void Widget_Playback::showLayoutMenu()
{
    if (layoutMenu == nullptr || ui == nullptr || ui->m_pControlBar == nullptr || ui->m_pBtnLayoutMenu == nullptr)
        return;
    const QPoint buttonTopLeft = ui->m_pControlBar->mapToGlobal(ui->m_pBtnLayoutMenu->geometry().topLeft());
    layoutMenu->move(buttonTopLeft.x() - layoutMenu->width(), buttonTopLeft.y() - 150);
    layoutMenu->show();
}

void Widget_Playback::changeFramPositionRsp(Widget_Playback_Video *from, Widget_Playback_Video *to)
{
    const int fromPosition = videos.indexOf(from);
    const int toPosition = videos.indexOf(to);
    // A window that is not one of this page's (gone, or of another page)
    // exchanges nothing.
    if (fromPosition < 0 || toPosition < 0)
        return;
    videos[toPosition] = from;
    videos[fromPosition] = to;
    relayoutVideos(toPosition);
}

void Widget_Playback::curIndexChangedRes(int index)
{
    Widget_Playback_Video *video = currentVideo;
    if (video == nullptr) {
        qCDebug(lcPlaybackGrid) << "stop";
        return;
    }
    if (timeCtrl != nullptr)
        timeCtrl->setCurrentWindow(index);
    if (videoGrid != nullptr)
        videoGrid->setActiveVideo(video);
    showChannelInTree(treeView, treeProxy, video->channel());
    if (timeCtrl != nullptr)
        timeCtrl->update();
    KtVolumeWidget *volume = ui != nullptr ? ui->m_volWid : nullptr;
    if (volume == nullptr)
        return;
    if (volume->shown)
        volume->show();
    if (volume->soundOn) {
        video->openSound();
        video->setVolume(volume->volume);
    }
}

void Widget_Playback::FullScreen()
{
    fullScreen = true;
    if (videoGrid == nullptr)
        return;
    videoGrid->toggleFullScreen();
    // A grid that could not leave its stack stays where it was.
    fullScreen = videoGrid->isFullScreenShown();
}
