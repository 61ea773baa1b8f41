#include "playback/widget_playback.h"

void Widget_Playback::closeAllWindows(bool)
{
}

void Widget_Playback::updateButtonStates(bool)
{
}

void Widget_Playback::setPlayButtonState(bool, int state)
{
    playButtonState = state;
}

void Widget_Playback::setSpeedIcon(uchar)
{
}

int Widget_Playback::sendSyncSpeed(bool)
{
    return -1;
}

void Widget_Playback::applySpeedCode(uchar)
{
}

void Widget_Playback::playVideo()
{
}

void Widget_Playback::stopVideo()
{
}

void Widget_Playback::pauseVideo()
{
    pauseVideo(QStringLiteral("pause"));
}

void Widget_Playback::pauseVideo(QString)
{
}

void Widget_Playback::fasterVideo()
{
}

void Widget_Playback::slowerVideo()
{
}

void Widget_Playback::normalPlayVideo()
{
}

void Widget_Playback::reverseVideo()
{
}

void Widget_Playback::playOrPause()
{
}

void Widget_Playback::playAll()
{
}

void Widget_Playback::stopAll()
{
}

void Widget_Playback::updateSpeed(quint32)
{
}

void Widget_Playback::onBtnPlaySingleClicked()
{
}

void Widget_Playback::onBtnPlayControlClicked()
{
}

void Widget_Playback::onBtnSoundClicked()
{
}

void Widget_Playback::setVolumeResp(int)
{
}

void Widget_Playback::setSoundResp(bool)
{
}

void Widget_Playback::setSoundButtonOff()
{
}

void Widget_Playback::changePlayPos(QTime, int)
{
}

void Widget_Playback::syncPlayBackGroupTree(Widget_Playback_Video *)
{
}

void Widget_Playback::syncCurrentPlaybackVideo(QModelIndex)
{
}
