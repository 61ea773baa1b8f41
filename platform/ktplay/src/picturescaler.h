#pragma once

#include "decodedpicture.h"

#include <QImage>
#include <QRect>

struct SwsContext;

// Scales an area of decoded pictures to a given size in RGB32 with libswscale,
// into a picture the caller hands back frame after frame, so that neither the
// context nor the picture's memory is made again while the sizes stay.
class PictureScaler
{
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // area is in picture pixels, clamped to the picture. target is made anew
    // only when its size differs. False (target untouched) for a picture
    // without pixels or an empty size.
    bool scale(const DecodedPicture &picture, const QRect &area, const QSize &size, QImage *target);
    // The libswscale flags the last scaling ran with (SWS_*); -1 before one.
    int contextFlags() const;

private:
    SwsContext *m_context = nullptr;
    QImage m_evenPicture;   // an odd width's picture, one pixel wider
};
