#include "playback/widget_playback.h"

void Widget_Playback::openDragDevResp(ktGroupData *)
{
}

void Widget_Playback::openChannelsInFreeWindows(const QList<ktChannelData *> &)
{
}

void Widget_Playback::toggleSyncMode(bool)
{
}

void Widget_Playback::onSyncTick()
{
}

void Widget_Playback::onWindowPlayStateChanged()
{
}
