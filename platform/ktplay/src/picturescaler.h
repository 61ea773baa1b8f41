#pragma once

#include "decodedpicture.h"

#include <QImage>
#include <QRect>

struct SwsContext;

// Scales an area of decoded pictures to a given size in RGB32 with libswscale.
// Its context and its output pictures are kept and reused while sizes stay;
// an output still held elsewhere (by the painter) is never written again.
class PictureScaler
{
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // area is in picture pixels and lies within the picture; a null picture
    // or an empty size gives a null image.
    QImage scale(const DecodedPicture &picture, const QRect &area, const QSize &size);

private:
    QImage &freeOutput(const QSize &size);

    SwsContext *m_context = nullptr;
    QImage m_outputs[3];
    int m_next = 0;
};
