#pragma once

#include "mediaencoder.h"
#include "mediasource.h"

#include <QObject>

#include <memory>

class MediaGopCache;

// Reads one source's loop frames GOP by GOP out of the GOP cache. A GOP not
// coded yet is asked for first, and gopArrived or gopFailed tell when it is
// there; while one GOP is read the next one in the reading direction is coded.
class MediaGopReader : public QObject
{
    Q_OBJECT
public:
    enum Result { FrameReady, GopWaiting, GopBroken };

    MediaGopReader(MediaGopCache *cache, const MediaSource &source, QObject *parent = nullptr);

    // The frame of the loop at loopFrame, read forward (direction 1) or
    // backward (-1). GopBroken: the cached GOP is of the wrong length; error
    // says so.
    Result frameAt(int loopFrame, int direction, const EncodedFrame *&frame, QString &error);

signals:
    // The GOP a frameAt waited for is coded now.
    void gopArrived();
    // The GOP a frameAt waited for could not be coded.
    void gopFailed(const QString &error);

private:
    void cacheReady(const QString &key, int gop);
    void cacheFailed(const QString &key, int gop, const QString &error);

    MediaGopCache *m_cache;
    MediaSource m_source;
    QString m_key;
    std::shared_ptr<const EncodedGop> m_gop;
    int m_gopIndex = -1;
    int m_waitingGop = -1;
};
