#include "loopframesizes.h"

#include "../media/mediagopcache.h"

LoopFrameSizes LoopFrameSizes::measure(MediaGopCache *cache, const MediaSource &source)
{
    const MediaEncoding &encoding = source.encoding;
    const int gopFrames = encoding.framesPerGop();
    QVector<qint64> frameBytes(encoding.loopFrames(), -1);
    qint64 knownBytes = 0;
    int knownFrames = 0;
    for (int gop = 0; gop < encoding.gopCount(); ++gop) {
        const std::shared_ptr<const EncodedGop> coded = cache ? cache->gop(source, gop) : nullptr;
        if (!coded || coded->frames.size() != gopFrames)
            continue;
        for (int i = 0; i < gopFrames; ++i) {
            frameBytes[gop * gopFrames + i] = coded->frames.at(i).data.size();
            knownBytes += coded->frames.at(i).data.size();
        }
        knownFrames += gopFrames;
    }
    LoopFrameSizes sizes;
    sizes.m_exact = knownFrames == encoding.loopFrames();
    const qint64 estimate = knownFrames > 0 ? knownBytes / knownFrames
                                            : qMax<qint64>(1, qint64(encoding.bitRate) / 8 / encoding.framesPerSecond);
    sizes.m_prefix.resize(encoding.loopFrames() + 1);
    sizes.m_prefix[0] = 0;
    for (int frame = 0; frame < encoding.loopFrames(); ++frame)
        sizes.m_prefix[frame + 1] = sizes.m_prefix.at(frame) + (frameBytes.at(frame) >= 0 ? frameBytes.at(frame) : estimate);
    return sizes;
}

qint64 LoopFrameSizes::prefix(qint64 frame) const
{
    const qint64 loopFrames = m_prefix.size() - 1;
    if (loopFrames <= 0)
        return 0;
    const qint64 loops = frame >= 0 ? frame / loopFrames : -((-frame + loopFrames - 1) / loopFrames);
    return loops * m_prefix.last() + m_prefix.at(int(frame - loops * loopFrames));
}

qint64 LoopFrameSizes::bytes(qint64 first, qint64 end) const
{
    return end > first ? prefix(end) - prefix(first) : 0;
}
