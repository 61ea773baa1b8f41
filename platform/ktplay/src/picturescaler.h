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
    // Threads one scaling is shared among (1, the default: the caller's own).
    void setThreads(int threads);

private:
    bool makeContext(int width, int height, int format, const QSize &size);
    void run(const uint8_t *const source[4], const int sourceLines[4], int width, int height, QImage *into);

    SwsContext *m_context = nullptr;
    int m_threads = 1;
    // What m_context was made for.
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_sourceFormat = -1;
    QSize m_scaledSize;
    QImage m_evenPicture;   // an odd width's picture, one pixel wider
};
