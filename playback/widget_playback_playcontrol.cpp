#include "playback/widget_playback_playcontrol.h"

Widget_Playback_PlayControl::Widget_Playback_PlayControl(QWidget *parent)
    : QFrame(parent)
{
}

void Widget_Playback_PlayControl::setSpeedChecked(uchar)
{
}

SSToolButton *Widget_Playback_PlayControl::speedButton(uchar) const
{
    return nullptr;
}

void Widget_Playback_PlayControl::onBtnClicked()
{
}
