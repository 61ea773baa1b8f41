#pragma once

#include "mediaframesender.h"
#include "mediasource.h"

#include <QElapsedTimer>
#include <QObject>

class MediaGopCache;
class MediaGopReader;
class QTimer;

// The stream of one open media session, as a camera sends it: the newest key
// frame of the loop first (the GOP that started on the last even second of the
// device's clock, with what followed it up to now), then each frame when its
// time comes, stamped with the device clock; optionally a G.711 tone beside
// it. A client that reads too slowly loses pictures up to the next key frame.
class MediaSession : public QObject
{
    Q_OBJECT
public:
    using Link = MediaFrameSender::Link;

    // audioCodec: CodecG711A, CodecG711U or 0 for none. deviceClockUs: the
    // device's time now, microseconds without time zone.
    MediaSession(MediaGopCache *cache, const MediaSource &source, int audioCodec, qint64 deviceClockUs,
                 const Link &link, QObject *parent = nullptr);
    ~MediaSession() override;

    const MediaSource &source() const { return m_source; }
    // Time stamp of the session's first frame (on an even second).
    qint64 firstTimestampUs() const { return m_firstUs; }

    // Samples of the tone for one frame time, coded.
    static QByteArray toneSamples(int codec, qint64 firstSample, int count);

signals:
    // The stream's pictures could not be coded; the session cannot go on.
    void failed(const QString &reason);

private:
    void sendDue();
    // Ends the stream with failed, unless it has ended already.
    void end(const QString &reason);
    qint64 timestampOf(qint64 frame) const;

    MediaSource m_source;
    int m_audioCodec;
    MediaFrameSender m_sender;
    MediaGopReader *m_reader;
    qint64 m_startClockUs; // device time when the session opened
    qint64 m_firstUs;      // time stamp of frame 0
    int m_firstLoopFrame;
    QElapsedTimer m_elapsed;
    QTimer *m_timer;
    qint64 m_next = 0;     // frame number to send next
    bool m_skipToKey = false;
    bool m_ended = false;
};
