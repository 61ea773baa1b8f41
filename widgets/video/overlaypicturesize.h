#pragma once

#include <QSize>

#include <algorithm>

// Side of a state picture drawn over a video (recording, alarm and the
// like, in live cells and in playback windows): 32 px, smaller in a video
// of at most 200 x 146 px.
inline QSize overlayPictureSize(int width, int height)
{
    if (width <= 200 || height <= 146)
        return QSize(std::min(32, width * 32 / 200), std::min(32, height * 32 / 146));
    return QSize(32, 32);
}
