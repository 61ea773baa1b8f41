#include "recordstream.h"

#include "../media/mediagopreader.h"

#include <mediaframe.h>

#include <algorithm>

namespace {

// Unsent bytes beyond which a record stream waits for the link.
constexpr qint64 kMaxRecordBacklog = 1024 * 1024;
// Frames a client may allow ahead at most.
constexpr qint64 kMaxRecordCredit = qint64(1) << 40;

qint64 recordFloorTo(qint64 value, qint64 step)
{
    const qint64 quotient = value >= 0 ? value / step : -((-value + step - 1) / step);
    return quotient * step;
}

qint64 recordCeilTo(qint64 value, qint64 step)
{
    return -recordFloorTo(-value, step);
}

bool isBackwardClass(int streamClass)
{
    return streamClass >= 20 && streamClass <= 23;
}

bool isKeyOnlyClass(int streamClass)
{
    return streamClass == 2 || streamClass == 4 || streamClass == 5;
}

} // namespace

QVector<RecordStream::Segment> RecordStream::playSegments(const QVector<RecordingFrames> &runs, qint64 begin,
                                                          qint64 end, int streamClass, const MediaEncoding &encoding)
{
    const qint64 fps = encoding.framesPerSecond;
    const qint64 gop = encoding.framesPerGop();
    const qint64 keyFrame = RecordingCatalogue::keySecondOf(begin) * fps;
    QVector<Segment> segments;
    if (isBackwardClass(streamClass)) {
        for (int i = runs.size() - 1; i >= 0; --i) {
            const RecordingFrames &run = runs.at(i);
            const qint64 top = std::min(keyFrame, recordFloorTo(run.end - 1, gop));
            const qint64 bottom = recordCeilTo(run.first, gop);
            if (top >= bottom)
                segments.append(Segment{top, bottom - 1, -gop});
        }
        return segments;
    }
    const bool keyOnly = isKeyOnlyClass(streamClass);
    const qint64 endFrame = end * fps;
    for (const RecordingFrames &run : runs) {
        const qint64 first = std::max(run.first, keyFrame);
        const qint64 last = std::min(run.end, endFrame);
        if (keyOnly) {
            const qint64 from = recordCeilTo(first, gop);
            if (from < last)
                segments.append(Segment{from, last, gop});
        } else if (first < last) {
            segments.append(Segment{first, last, 1});
        }
    }
    return segments;
}

QVector<RecordStream::Segment> RecordStream::allFrames(const QVector<RecordingFrames> &runs, qint64 begin, qint64 end,
                                                       const MediaEncoding &encoding)
{
    return playSegments(runs, begin, end, 0, encoding);
}

QSet<int> RecordStream::gopsOf(const QVector<Segment> &segments, const MediaEncoding &encoding)
{
    const qint64 loopFrames = encoding.loopFrames();
    const qint64 gopFrames = encoding.framesPerGop();
    QSet<int> gops;
    for (const Segment &segment : segments) {
        if (segment.step != 1) {
            // Key frames: one GOP each, a loop's worth at most.
            qint64 count = 0;
            for (qint64 frame = segment.from; (segment.step > 0 ? frame < segment.to : frame > segment.to)
                 && count < encoding.gopCount();
                 frame += segment.step, ++count)
                gops.insert(int((frame - recordFloorTo(frame, loopFrames)) / gopFrames));
            continue;
        }
        const qint64 last = std::min(segment.to, segment.from + loopFrames);
        for (qint64 frame = recordFloorTo(segment.from, gopFrames); frame < last; frame += gopFrames)
            gops.insert(int((frame - recordFloorTo(frame, loopFrames)) / gopFrames));
    }
    return gops;
}

RecordStream::RecordStream(MediaGopCache *cache, const MediaSource &source, const QVector<Segment> &segments,
                           bool paced, const MediaFrameSender::Link &link, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_segments(segments)
    , m_paced(paced)
    , m_sender(source, link)
    , m_reader(new MediaGopReader(cache, source, this))
{
    m_next = m_segments.isEmpty() ? 0 : m_segments.first().from;
    connect(m_reader, &MediaGopReader::gopArrived, this, &RecordStream::sendDue);
    connect(m_reader, &MediaGopReader::gopFailed, this, &RecordStream::fail);
}

RecordStream::~RecordStream() = default;

void RecordStream::start()
{
    m_started = true;
    sendDue();
}

void RecordStream::allow(qint64 frames)
{
    if (frames <= 0)
        return;
    m_credit = std::min(kMaxRecordCredit, m_credit + frames);
    sendDue();
}

void RecordStream::dropAfter(int frames)
{
    if (frames <= 0) {
        m_dropAfter = -1;
        m_ended = true;
        emit dropDue(true);
        return;
    }
    m_dropAfter = frames;
}

bool RecordStream::nextFrame(qint64 &frame) const
{
    if (m_segment >= m_segments.size())
        return false;
    frame = m_next;
    return true;
}

void RecordStream::advance()
{
    m_next += m_segments.at(m_segment).step;
    const Segment &segment = m_segments.at(m_segment);
    const bool inside = segment.step > 0 ? m_next < segment.to : m_next > segment.to;
    if (inside)
        return;
    ++m_segment;
    if (m_segment < m_segments.size())
        m_next = m_segments.at(m_segment).from;
}

qint64 RecordStream::timestampOf(qint64 frame) const
{
    const qint64 fps = m_source.encoding.framesPerSecond;
    const qint64 second = recordFloorTo(frame, fps) / fps;
    return second * 1000000 + (frame - second * fps) * 1000000 / fps;
}

void RecordStream::sendDue()
{
    const MediaEncoding &encoding = m_source.encoding;
    while (m_started && !m_ended) {
        qint64 frame = 0;
        if (!nextFrame(frame)) {
            m_ended = true;
            m_sender.send(encoding.codecId(), devsim::MediaEnd, m_lastTimestampUs, QByteArray());
            return;
        }
        if ((m_paced && m_credit <= 0) || m_sender.backlog() > kMaxRecordBacklog)
            return;
        const qint64 loopFrames = encoding.loopFrames();
        const int loopFrame = int(frame - recordFloorTo(frame, loopFrames));
        const EncodedFrame *coded = nullptr;
        QString error;
        const MediaGopReader::Result read =
            m_reader->frameAt(loopFrame, m_segments.at(m_segment).step > 0 ? 1 : -1, coded, error);
        if (read == MediaGopReader::GopWaiting)
            return;
        if (read == MediaGopReader::GopBroken) {
            fail(error);
            return;
        }
        const qint64 timestamp = timestampOf(frame);
        m_sender.send(encoding.codecId(), coded->key ? devsim::MediaKey : devsim::MediaDelta, timestamp, coded->data);
        m_lastTimestampUs = timestamp;
        advance();
        if (m_paced)
            --m_credit;
        if (m_dropAfter > 0 && --m_dropAfter == 0) {
            m_ended = true;
            emit dropDue(false);
            return;
        }
    }
}

void RecordStream::fail(const QString &reason)
{
    if (m_ended)
        return;
    m_ended = true;
    emit failed(reason);
}
