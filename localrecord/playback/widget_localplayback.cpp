#include "localrecord/playback/widget_localplayback.h"

Widget_LocalPlayback::Widget_LocalPlayback(QWidget *parent)
    : QFrame(parent)
{
}

void Widget_LocalPlayback::closeAllWindows(bool)
{
}

void Widget_LocalPlayback::closeDetachedWindow()
{
}

void Widget_LocalPlayback::stopForWindowChange(bool)
{
}
