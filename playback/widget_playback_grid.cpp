#include "playback/widget_playback.h"

void Widget_Playback::setVideoLayout(int)
{
}

void Widget_Playback::relayoutVideos(int)
{
}

void Widget_Playback::layout1Response()
{
}

void Widget_Playback::layoutMenuResponse(int)
{
}

void Widget_Playback::mouseDoubleRes()
{
}

void Widget_Playback::showLayoutMenu()
{
}

void Widget_Playback::changeFramPositionRsp(Widget_Playback_Video *, Widget_Playback_Video *)
{
}

void Widget_Playback::curIndexChangedRes(int)
{
}

void Widget_Playback::FullScreen()
{
}
