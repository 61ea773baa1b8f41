#pragma once

#include "../media/mediasource.h"

#include <QVector>

class MediaGopCache;

// The bytes of every frame of a stream's loop, as its coded GOPs hold them;
// the frames of GOPs not coded yet count an estimate: the mean frame of the
// GOPs coded, or the stream's bit rate when none is.
class LoopFrameSizes
{
public:
    LoopFrameSizes() = default;
    static LoopFrameSizes measure(MediaGopCache *cache, const MediaSource &source);

    // True when every GOP of the loop was coded.
    bool isExact() const { return m_exact; }
    // Bytes of the frames [first, end), frames counted from 1970 (frame n is
    // the loop's frame n modulo the loop's length).
    qint64 bytes(qint64 first, qint64 end) const;

private:
    qint64 prefix(qint64 frame) const; // bytes of the frames before frame, from 0

    QVector<qint64> m_prefix; // bytes of the loop's frames before each frame; the last: the whole loop
    bool m_exact = false;
};
