#include "playback/widget_playback.h"

Widget_Playback::Widget_Playback(QWidget *parent)
    : QFrame(parent)
{
}

void Widget_Playback::closeAllWindows(bool)
{
}

void Widget_Playback::closeDetachedWindow()
{
}

void Widget_Playback::stopForWindowChange(bool)
{
}

void Widget_Playback::stopActiveWindow()
{
}

void Widget_Playback::windowBaseMoveRes()
{
}

void Widget_Playback::searchRecFilesByMonth(ktChannelData *)
{
}
