/*
 * Plays a stream's loop in real time: each picture is due when the device's clock reaches its
 * timestamp, and a block of test tone goes with it if audio is on. sendDue sends what is due, then
 * sets the timer for the next frame or, when the GOP is not coded yet, returns until gopArrived
 * calls it again. The timestamp, the loop frame and the tone's phase all follow from m_next, so
 * these calls carry on where the last one stopped.
 */
#include "mediasession.h"

#include "mediagopreader.h"

#include <mediaframe.h>
#include <messages.h>

#include <QTimer>
#include <QtMath>

namespace {

// Unsent bytes beyond which pictures are dropped up to the next key frame.
constexpr qint64 kMaxMediaBacklog = 8 * 1024 * 1024;
constexpr int kToneRate = 8000;
constexpr double kToneHz = 440.0;
constexpr double kToneAmplitude = 6000.0;

// Packs a sample into sign, segment and four bits of step, then flips bits with the mask. For
// 1000, value is 125 and segment 2; 0x20 | 0xf = 0x2f, and 0x2f ^ 0xd5 gives 0xfa.
quint8 alawFromLinear(int pcm)
{
    static const int segmentEnds[8] = {0x1f, 0x3f, 0x7f, 0xff, 0x1ff, 0x3ff, 0x7ff, 0xfff};
    int value = pcm >> 3;
    int mask = 0xd5;
    if (value < 0) {
        mask = 0x55;
        value = -value - 1;
    }
    int segment = 0;
    while (segment < 8 && value > segmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return quint8(0x7f ^ mask);
    int coded = segment << 4;
    coded |= segment < 2 ? (value >> 1) & 0xf : (value >> segment) & 0xf;
    return quint8(coded ^ mask);
}

quint8 ulawFromLinear(int pcm)
{
    static const int segmentEnds[8] = {0x3f, 0x7f, 0xff, 0x1ff, 0x3ff, 0x7ff, 0xfff, 0x1fff};
    int value = pcm >> 2;
    int mask = 0xff;
    if (value < 0) {
        value = -value;
        mask = 0x7f;
    }
    // The added 0x21 lines the segments up with powers of two. For pcm 1000, 250 + 33 = 283 falls
    // in segment 3, which gives 0x31 and, flipped, 0xce.
    value = qMin(value, 8159) + 0x21;
    int segment = 0;
    while (segment < 8 && value > segmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return quint8(0x7f ^ mask);
    return quint8(((segment << 4) | ((value >> (segment + 1)) & 0xf)) ^ mask);
}

} // namespace

MediaSession::MediaSession(MediaGopCache *cache, const MediaSource &source, int audioCodec, qint64 deviceClockUs,
                           const Link &link, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_audioCodec(audioCodec)
    , m_sender(source, link)
    , m_reader(new MediaGopReader(cache, source, this))
    , m_startClockUs(deviceClockUs)
    , m_timer(new QTimer(this))
{
    // Key frames fall on even seconds of the device's clock; the loop's
    // length divides a minute, so the loop second is the clock's second.
    const qint64 second = deviceClockUs >= 0 ? deviceClockUs / 1000000 : (deviceClockUs - 999999) / 1000000;
    // Rounds down to an even second, below zero too: 7 gives 6 and -1 gives -2. The first frames
    // can thus be nearly two seconds old, and sendDue sends them at once to catch up.
    const qint64 keySecond = second - (((second % 2) + 2) % 2);
    m_firstUs = keySecond * 1000000;
    const int loopSecond = int(((keySecond % source.encoding.loopSeconds) + source.encoding.loopSeconds)
                               % source.encoding.loopSeconds);
    m_firstLoopFrame = loopSecond * source.encoding.framesPerSecond;
    m_elapsed.start();
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &MediaSession::sendDue);
    connect(m_reader, &MediaGopReader::gopArrived, this, &MediaSession::sendDue);
    connect(m_reader, &MediaGopReader::gopFailed, this, &MediaSession::end);
    QTimer::singleShot(0, this, &MediaSession::sendDue);
}

MediaSession::~MediaSession() = default;

qint64 MediaSession::timestampOf(qint64 frame) const
{
    // Computed from the frame number, not summed, so rounding does not build up: at 30 frames per
    // second, frames 1, 2 and 3 come 33333, 66666 and 100000 us after the first.
    return m_firstUs + frame * 1000000 / m_source.encoding.framesPerSecond;
}

void MediaSession::sendDue()
{
    const MediaEncoding &encoding = m_source.encoding;
    while (!m_ended) {
        const qint64 timestamp = timestampOf(m_next);
        const qint64 now = m_startClockUs + m_elapsed.nsecsElapsed() / 1000;
        if (timestamp > now) {
            // Rounded up: 200 us left gives 1 ms, where 0 would fire before the frame is due and
            // only set the timer again.
            m_timer->start(int((timestamp - now + 999) / 1000));
            return;
        }
        const int loopFrame = int((m_firstLoopFrame + m_next) % encoding.loopFrames());
        const EncodedFrame *frame = nullptr;
        QString error;
        const MediaGopReader::Result read = m_reader->frameAt(loopFrame, 1, frame, error);
        if (read == MediaGopReader::GopWaiting)
            return;
        if (read == MediaGopReader::GopBroken) {
            end(error);
            return;
        }
        // A delta picture cannot be decoded properly once an earlier one is missing, so after a
        // drop sending resumes at a key frame. Skipped frames still advance m_next, which keeps
        // the timestamps on the clock.
        if (m_sender.backlog() > kMaxMediaBacklog)
            m_skipToKey = true;
        if (m_skipToKey && frame->key)
            m_skipToKey = false;
        if (!m_skipToKey) {
            m_sender.send(encoding.codecId(), frame->key ? devsim::MediaKey : devsim::MediaDelta, timestamp,
                          frame->data);
            if (m_audioCodec) {
                const int samples = kToneRate / encoding.framesPerSecond;
                m_sender.send(m_audioCodec, devsim::MediaAudio, timestamp,
                              toneSamples(m_audioCodec, m_next * samples, samples));
            }
        }
        ++m_next;
    }
}

void MediaSession::end(const QString &reason)
{
    // sendDue tests the flag too, so signals that come later do nothing and failed is emitted
    // once.
    if (m_ended)
        return;
    m_ended = true;
    m_timer->stop();
    emit failed(reason);
}

QByteArray MediaSession::toneSamples(int codec, qint64 firstSample, int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i) {
        const double t = double(firstSample + i) / kToneRate;
        const int pcm = int(std::lround(kToneAmplitude * std::sin(2 * M_PI * kToneHz * t)));
        bytes[i] = char(codec == devsim::CodecG711U ? ulawFromLinear(pcm) : alawFromLinear(pcm));
    }
    return bytes;
}
