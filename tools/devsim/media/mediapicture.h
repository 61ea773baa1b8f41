#pragma once

#include "mediasource.h"

#include <QImage>

class QPainter;

// The pictures of a simulated stream's loop: the device's name, the channel and
// stream, a counter of the second, something moving, and the block strip that
// says all of it in a form a test reads back from a grab of any size. The
// counter of loop frame n is the second n / fps; with the 60-second loop that
// is the second of the minute of the frame's time stamp. Noise comes later, in
// the coder's picture planes. A fisheye channel's picture is instead a
// fisheye lens's image circle of a known scene (docs/devsim/live.md), with
// the names and the counter in the black margins beside it and the strip
// over the circle's bottom.
class MediaPicture
{
public:
    explicit MediaPicture(const MediaSource &source);

    QImage frame(int loopFrame) const;

private:
    void paintFisheyeBackground();
    void paintFisheyeFrame(QPainter &painter, int loopFrame, int second) const;

    MediaSource m_source;
    QImage m_background; // what stays the same in every frame
};
