#pragma once

class Widget_Video;

// Tells a video surface whether a player draws into it. The player paints
// through Qt on the GUI thread, so Qt's paint engine stays; the widget only
// stops painting its own background while the flag is set.
void setVideoWidgetRender(Widget_Video *video, bool on);
