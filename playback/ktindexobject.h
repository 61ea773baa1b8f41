#pragma once

class Widget_Playback_Video;

// The current-window slot of a playback page: the window selected last, or
// null. A page hands this part of itself to each of its windows; a window that
// is selected stores itself here and one that is deselected clears it.
class KtIndexObject
{
public:
    Widget_Playback_Video *currentVideo = nullptr;
};
