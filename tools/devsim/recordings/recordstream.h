#pragma once

#include "recordingcatalogue.h"

#include "../media/mediaencoder.h"
#include "../media/mediaframesender.h"
#include "../media/mediasource.h"

#include <QObject>
#include <QSet>
#include <QVector>

class MediaGopCache;
class MediaGopReader;

// The frames of one record play or download: recorded video replayed from
// the live loop's coded GOPs, each frame stamped with its recording time.
// A record play sends a frame only when the client has allowed it; a
// download as fast as the link takes them. A MediaEnd frame follows the last.
class RecordStream : public QObject
{
    Q_OBJECT
public:
    // Frames from, from + step, ... while before to (after to when step is
    // negative); frames counted from 1970 as in RecordingFrames.
    struct Segment
    {
        qint64 from = 0;
        qint64 to = 0;
        qint64 step = 1;
    };

    // What a record play of the stream class sends from begin to end
    // (seconds): 0, 1 and any other class every frame forward from the key
    // frame at or before begin; 2, 4, 5 key frames forward; 20..23 key frames
    // backward from the key frame at or before begin to the first recording.
    static QVector<Segment> playSegments(const QVector<RecordingFrames> &runs, qint64 begin, qint64 end,
                                         int streamClass, const MediaEncoding &encoding);
    // Every frame forward, as a download sends them.
    static QVector<Segment> allFrames(const QVector<RecordingFrames> &runs, qint64 begin, qint64 end,
                                      const MediaEncoding &encoding);
    // Loop GOPs whose frames the segments send.
    static QSet<int> gopsOf(const QVector<Segment> &segments, const MediaEncoding &encoding);

    // paced: frames leave only as allow() lets them (record play).
    RecordStream(MediaGopCache *cache, const MediaSource &source, const QVector<Segment> &segments, bool paced,
                 const MediaFrameSender::Link &link, QObject *parent = nullptr);
    ~RecordStream() override;

    void start();
    // Lets frames more go (record play).
    void allow(qint64 frames);
    // Closes after frames more frames (0: now), by dropDue.
    void dropAfter(int frames);
    // The link took what it held; more may go.
    void resume() { sendDue(); }

signals:
    // The stream's pictures could not be coded.
    void failed(const QString &reason);
    // A drop asked for is due: the connection closes (frames already queued
    // go out first unless now).
    void dropDue(bool now);

private:
    void sendDue();
    bool nextFrame(qint64 &frame) const;
    void advance();
    // Ends the stream with failed, unless it has ended already.
    void fail(const QString &reason);
    qint64 timestampOf(qint64 frame) const;

    MediaSource m_source;
    QVector<Segment> m_segments;
    bool m_paced;
    MediaFrameSender m_sender;
    MediaGopReader *m_reader;
    int m_segment = 0;
    qint64 m_next = 0;       // next frame of the segment
    qint64 m_credit = 0;     // frames allowed and not sent
    int m_dropAfter = -1;    // frames until the drop; -1 none
    bool m_started = false;
    bool m_ended = false;    // MediaEnd sent, or failed
    qint64 m_lastTimestampUs = 0;
};
