#pragma once

#include <tools/devsim/media/blockstrip.h>

#include <QPair>

class QImage;

// Reads the block strip of a simulated picture (devsim's BlockStrip) from an
// image of that picture at any size: a grab of a widget the video fills, a
// decoded frame, a scaled tile.
class BlockStripReader
{
public:
    // False when the image is too small or the strip's check fails (not a
    // simulated picture, or the picture does not fill the image).
    static bool read(const QImage &image, BlockStripCode *code);
    // The device and channel the image's strip names, (-1, -1) when it shows
    // none.
    static QPair<int, int> shownChannel(const QImage &image);
};
