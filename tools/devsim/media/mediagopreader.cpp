/*
 * Turns a loop frame number into a frame of the GOP held here, and asks the cache for another GOP
 * only when the number falls outside it. When the cache has none yet, frameAt returns GopWaiting,
 * and the caller calls it again after gopArrived.
 */
#include "mediagopreader.h"

#include "mediagopcache.h"

MediaGopReader::MediaGopReader(MediaGopCache *cache, const MediaSource &source, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
    , m_source(source)
    , m_key(source.key())
{
    connect(m_cache, &MediaGopCache::gopReady, this, &MediaGopReader::cacheReady);
    connect(m_cache, &MediaGopCache::gopFailed, this, &MediaGopReader::cacheFailed);
}

MediaGopReader::Result MediaGopReader::frameAt(int loopFrame, int direction, const EncodedFrame *&frame,
                                               QString &error)
{
    const MediaEncoding &encoding = m_source.encoding;
    const int gop = loopFrame / encoding.framesPerGop();
    if (gop != m_gopIndex) {
        std::shared_ptr<const EncodedGop> coded = m_cache->gop(m_source, gop);
        if (!coded) {
            m_waitingGop = gop;
            m_cache->request(m_source, gop, true);
            return GopWaiting;
        }
        if (coded->frames.size() != encoding.framesPerGop()) {
            error = QStringLiteral("a cached GOP of the wrong length");
            return GopBroken;
        }
        // Holding the shared pointer keeps frame valid even after the cache drops the GOP, until a
        // later call moves to another one.
        m_gop = coded;
        m_gopIndex = gop;
        // No wait is open now, so the report of the GOP requested next raises no signal. That GOP
        // wraps round the loop: with 30 GOPs, going backward from 0 gives (0 - 1 + 30) % 30 = 29.
        m_waitingGop = -1;
        // The GOP read next is coded meanwhile.
        m_cache->request(m_source, (gop + direction + encoding.gopCount()) % encoding.gopCount(), false);
    }
    frame = &m_gop->frames.at(loopFrame % encoding.framesPerGop());
    return FrameReady;
}

void MediaGopReader::cacheReady(const QString &key, int gop)
{
    if (gop == m_waitingGop && key == m_key)
        emit gopArrived();
}

void MediaGopReader::cacheFailed(const QString &key, int gop, const QString &error)
{
    if (gop == m_waitingGop && key == m_key)
        emit gopFailed(error);
}
