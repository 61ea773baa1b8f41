/*
 * Plays the device's end of a talk: a sine tone goes out, and the client's audio comes in to be
 * counted, decoded and measured. start() greets the client and sets the timer going, and
 * sendTone() then sends as many samples as the clock says are due. takeClientAudio() passes the
 * format of each well-formed frame to useFormat(), so the outgoing tone follows the client. end()
 * stops the timer and closes the link, after which isActive() is false. Talks register themselves
 * in a static list, through which controlCommand() finds those of a device; refusals and byte
 * totals are kept per device and outlast a single talk.
 */
#include "devicetalk.h"

#include "devsimlogging.h"
#include "simdevice.h"

#include <messages.h>
#include <talkaudiocodec.h>
#include <talkaudioframe.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kTalkToneHz = 440.0;
// The peak of the sine, well inside the 16-bit limit of 32767, so samples need no clamping.
constexpr double kTalkToneAmplitude = 6000.0;
// Sets how often sendTone() looks, not how much it sends: the amount comes from the clock, so late
// ticks do not thin out the tone.
constexpr int kTalkToneIntervalMs = 20;
// A tone fallen this far behind (a stalled event loop) starts afresh.
constexpr qint64 kMaxTalkToneLagMs = 1000;

QList<DeviceTalk *> &allTalks()
{
    static QList<DeviceTalk *> talks;
    return talks;
}

// Devices whose next talk open is refused (control command "talk", "refuse_next").
QHash<const SimDevice *, bool> &refusals()
{
    static QHash<const SimDevice *, bool> refused;
    return refused;
}

// Client audio bytes per device, over every talk the device served.
QHash<const SimDevice *, qint64> &receivedTotals()
{
    static QHash<const SimDevice *, qint64> totals;
    return totals;
}

QList<DeviceTalk *> activeTalksOf(const SimDevice *device, QList<QJsonObject> *states = nullptr)
{
    // A list separate from allTalks(), in the order the talks were created. states, when given,
    // gets one entry per talk in the same order.
    QList<DeviceTalk *> found;
    for (DeviceTalk *talk : allTalks()) {
        if (talk->device() == device && talk->isActive()) {
            found.append(talk);
            if (states)
                states->append(talk->state());
        }
    }
    return found;
}

} // namespace

DeviceTalk::DeviceTalk(SimDevice *device, int channel, const QString &mode, const Link &link, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_channel(channel)
    , m_mode(mode)
    , m_link(link)
    , m_timer(new QTimer(this))
    , m_encoder(std::make_unique<devsim::TalkAudioEncoder>())
    , m_decoder(std::make_unique<devsim::TalkAudioDecoder>())
    , m_format(devsim::TalkG711A)
    , m_sampleRate(8000)
{
    allTalks().append(this);
    m_timer->setInterval(kTalkToneIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &DeviceTalk::sendTone);
}

DeviceTalk::~DeviceTalk()
{
    // Without this, activeTalksOf() would go on to use a deleted talk.
    allTalks().removeAll(this);
}

bool DeviceTalk::isActive() const
{
    // A link without an isOpen function counts as closed.
    return !m_ended && m_link.isOpen && m_link.isOpen();
}

void DeviceTalk::start()
{
    const QJsonObject greeting{{QStringLiteral("talk"), QStringLiteral("open")},
                               {QStringLiteral("channel"), m_channel},
                               {QStringLiteral("mode"), m_mode}};
    m_link.send(devsim::MsgTalkText, QJsonDocument(greeting).toJson(QJsonDocument::Compact), true);
    // Opens the encoder, which the constructor only creates. The clock is not running yet, so
    // useFormat() takes 0 as the tone's start.
    useFormat(m_format, m_sampleRate);
    m_clock.start();
    m_timer->start();
}

bool DeviceTalk::useFormat(int format, int sampleRate)
{
    // takeClientAudio() calls this for each well-formed frame, so an unchanged format has to stop
    // here; going on would reopen the encoder and restart the tone every time.
    if (m_encoder->isOpen() && format == m_format && sampleRate == m_sampleRate)
        return true;
    if (!m_encoder->open(format, sampleRate)) {
        qCDebug(lcDevsim, "devsim: %s: talk format %d at %d Hz cannot be coded", qPrintable(m_device->config().id),
                format, sampleRate);
        return false;
    }
    m_format = format;
    m_sampleRate = sampleRate;
    // Count and start time are reset together because the count only means a time at one rate:
    // 8000 samples are a second at 8 kHz but half a second at 16 kHz.
    m_toneSamplesSent = 0;
    m_toneStartMs = m_clock.isValid() ? m_clock.elapsed() : 0;
    return true;
}

void DeviceTalk::sendTone()
{
    if (!isActive() || !m_encoder->isOpen())
        return;
    // Samples owed since the tone began, less those already made. At 8000 Hz, 50 ms after the
    // start, 400 are owed; with 160 made, 240 are due.
    qint64 due = (m_clock.elapsed() - m_toneStartMs) * m_sampleRate / 1000 - m_toneSamplesSent;
    // At 8000 Hz the limit is 8000 samples. Beyond it the backlog is dropped and this tick sends
    // nothing, where otherwise a stall would end in one long burst.
    if (due > qint64(m_sampleRate) * kMaxTalkToneLagMs / 1000) {
        m_toneStartMs = m_clock.elapsed();
        m_toneSamplesSent = 0;
        due = 0;
    }
    if (due <= 0)
        return;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(due));
    for (qint64 i = 0; i < due; ++i) {
        // Time continues from the samples already made, so the sine runs on from tick to tick
        // without a jump in phase.
        const double t = double(m_toneSamplesSent + i) / m_sampleRate;
        samples[std::size_t(i)] = std::int16_t(std::lround(kTalkToneAmplitude * std::sin(2 * M_PI * kTalkToneHz * t)));
    }
    // Counted before coding, so samples the encoder fails on or gives no output for are not made
    // again on the next tick.
    m_toneSamplesSent += due;
    std::string coded;
    if (!m_encoder->encode(samples.data(), samples.size(), coded) || coded.empty())
        return;
    // Whole codec frames, each talk audio frame within its limit.
    std::size_t at = 0;
    while (at < coded.size()) {
        const std::size_t size = std::min<std::size_t>(coded.size() - at, devsim::kMaxTalkAudioPayload);
        const std::string frame =
            devsim::encodeTalkAudio(std::uint16_t(m_format), std::uint32_t(m_sampleRate), coded.data() + at, size);
        m_link.send(devsim::MsgTalkAudio, QByteArray::fromStdString(frame), false);
        m_bytesSent += qint64(size);
        at += size;
    }
}

void DeviceTalk::takeClientAudio(const QByteArray &frame)
{
    devsim::TalkAudioHeader header;
    const char *payload = nullptr;
    std::string reason;
    if (!devsim::parseTalkAudio(frame.constData(), std::size_t(frame.size()), &header, &payload, &reason)) {
        ++m_badFrames;
        qCDebug(lcDevsim, "devsim: %s: bad talk audio: %s", qPrintable(m_device->config().id), reason.c_str());
        return;
    }
    ++m_framesReceived;
    // Counted before decoding, so the byte counts include audio that cannot be decoded. A frame
    // that parses but fails to decode is in both m_framesReceived and m_badFrames.
    m_bytesReceived += header.payloadLength;
    receivedTotals()[m_device] += header.payloadLength;
    useFormat(header.format, int(header.sampleRate));
    // The decoder stays open across frames of the same format and rate, and is reopened only when
    // one of them changes.
    if (!m_decoder->isOpen() || m_decoder->format() != header.format
        || m_decoder->sampleRate() != int(header.sampleRate)) {
        if (!m_decoder->open(header.format, int(header.sampleRate)))
            return;
    }
    std::vector<std::int16_t> samples;
    if (!m_decoder->decode(payload, header.payloadLength, samples)) {
        ++m_badFrames;
        return;
    }
    // Widening to int comes before abs: the magnitude of -32768 is 32768, which 16 bits cannot
    // hold.
    for (const std::int16_t sample : samples)
        m_peakReceived = std::max(m_peakReceived, std::abs(int(sample)));
}

void DeviceTalk::end(const QString &reason)
{
    if (m_ended)
        return;
    // Set before the link is used, so a second end(), even one made from within send, does
    // nothing.
    m_ended = true;
    m_timer->stop();
    if (m_link.isOpen && m_link.isOpen()) {
        m_link.send(devsim::MsgTalkEnd, QJsonDocument(QJsonObject{{QStringLiteral("reason"), reason}})
                                            .toJson(QJsonDocument::Compact), true);
        m_link.closeWhenSent();
    }
}

void DeviceTalk::sendStatus(const QString &status)
{
    if (!isActive())
        return;
    m_link.send(devsim::MsgTalkText,
                QJsonDocument(QJsonObject{{QStringLiteral("status"), status}}).toJson(QJsonDocument::Compact), true);
}

bool DeviceTalk::takeRefusal(const SimDevice *device)
{
    // take() removes the entry and gives false where there is none, so one request refuses one
    // open. A "refuse_next" of false withdraws it.
    return refusals().take(device);
}

QJsonObject DeviceTalk::state() const
{
    return QJsonObject{{QStringLiteral("channel"), m_channel},
                       {QStringLiteral("mode"), m_mode},
                       {QStringLiteral("format"), m_format},
                       {QStringLiteral("sample_rate"), m_sampleRate},
                       {QStringLiteral("bytes_received"), double(m_bytesReceived)},
                       {QStringLiteral("frames_received"), double(m_framesReceived)},
                       {QStringLiteral("bad_frames"), double(m_badFrames)},
                       {QStringLiteral("bytes_sent"), double(m_bytesSent)},
                       {QStringLiteral("peak_received"), m_peakReceived}};
}

bool DeviceTalk::controlCommand(SimDevice *device, const QString &name, const QJsonObject &command,
                                QJsonObject &reply)
{
    if (name == QLatin1String("talk")) {
        if (command.contains(QLatin1String("refuse_next")))
            refusals()[device] = command.value(QLatin1String("refuse_next")).toBool();
        const QString status = command.value(QLatin1String("status")).toString();
        if (!status.isEmpty()) {
            const QList<DeviceTalk *> talks = activeTalksOf(device);
            for (DeviceTalk *talk : talks)
                talk->sendStatus(status);
            reply.insert(QStringLiteral("pushed"), talks.size());
        }
        // The "mode" below is that of the latest created active talk, or empty without one, while
        // "bytes_received" also covers talks that have ended.
        QList<QJsonObject> states;
        activeTalksOf(device, &states);
        QJsonArray talks;
        for (const QJsonObject &state : states)
            talks.append(state);
        reply.insert(QStringLiteral("sessions"), talks.size());
        reply.insert(QStringLiteral("mode"), states.isEmpty() ? QString() : states.last().value(QLatin1String("mode")).toString());
        reply.insert(QStringLiteral("bytes_received"), double(receivedTotals().value(device)));
        reply.insert(QStringLiteral("talks"), talks);
        return true;
    }
    if (name == QLatin1String("talk_drop")) {
        const QList<DeviceTalk *> talks = activeTalksOf(device);
        for (DeviceTalk *talk : talks)
            talk->end(QStringLiteral("ended by the control port"));
        reply.insert(QStringLiteral("dropped"), talks.size());
        return true;
    }
    return false;
}
