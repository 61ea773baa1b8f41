#pragma once

#include <tools/devsim/media/blockstrip.h>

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
};
