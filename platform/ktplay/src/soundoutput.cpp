/*
 * Turns G.711 bytes into 16-bit samples on the caller's thread and plays them on the application's
 * thread. play() posts the decoded samples to write(), which queues them in m_pending; flush()
 * moves as much as the output has room for, after each write and at each notify of the output.
 * Samples and volume cross the threads as queued calls, so m_pending, m_volume and the output need
 * no lock.
 */
#include "soundoutput.h"

#include <mediaframe.h>

#include <QApplication>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QThread>

SoundOutput *SoundOutput::create()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto *sound = new SoundOutput;
    if (QThread::currentThread() == app->thread()) {
        sound->openOutput();
    } else {
        sound->moveToThread(app->thread());
        // Queued after the move, so the output is made on the application's thread; samples or a
        // volume posted later run after it.
        QMetaObject::invokeMethod(sound, [sound] { sound->openOutput(); }, Qt::QueuedConnection);
    }
    return sound;
}

SoundOutput::~SoundOutput()
{
    if (m_output)
        m_output->stop();
}

void SoundOutput::openOutput()
{
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    m_output = new QAudioOutput(format, this);
    m_output->setVolume(m_volume);
    m_output->setNotifyInterval(20);
    QObject::connect(m_output, &QAudioOutput::notify, this, [this] { flush(); });
    m_device = m_output->start();
}

int16_t SoundOutput::decodeALaw(uint8_t sample)
{
    // 0xD5 becomes 0x80: exponent 0, magnitude 8, sign bit set, so +8. 0xAA becomes 0xFF: exponent
    // 7, (0xF0 + 0x108) << 6 = 32256, the largest value.
    sample ^= 0x55;
    const int exponent = (sample & 0x70) >> 4;
    int magnitude = (sample & 0x0f) << 4;
    magnitude += exponent == 0 ? 8 : 0x108;
    if (exponent > 1)
        magnitude <<= exponent - 1;
    return int16_t((sample & 0x80) ? magnitude : -magnitude);
}

int16_t SoundOutput::decodeULaw(uint8_t sample)
{
    sample = uint8_t(~sample);
    const int exponent = (sample >> 4) & 0x07;
    // 0x00 inverts to 0xFF: exponent 7, (120 + 132) << 7 less 132 is 32124, made negative by the
    // sign bit. 0xFF inverts to 0 and gives 0.
    const int magnitude = ((((sample & 0x0f) << 3) + 0x84) << exponent) - 0x84;
    return int16_t((sample & 0x80) ? -magnitude : magnitude);
}

void SoundOutput::play(uint8_t codec, const char *samples, std::size_t count)
{
    if (!samples || !count || !devsim::isAudioCodec(codec))
        return;
    QByteArray pcm(int(count * 2), Qt::Uninitialized);
    auto *out = reinterpret_cast<int16_t *>(pcm.data());
    const auto *in = reinterpret_cast<const uint8_t *>(samples);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = codec == devsim::CodecG711A ? decodeALaw(in[i]) : decodeULaw(in[i]);
    QMetaObject::invokeMethod(this, [this, pcm] { write(pcm); }, Qt::QueuedConnection);
}

void SoundOutput::write(const QByteArray &pcm)
{
    m_pending += pcm;
    // Half a second at most waits; older sound is dropped.
    if (m_pending.size() > kMaxPendingBytes)
        m_pending.remove(0, m_pending.size() - kMaxPendingBytes);
    flush();
}

void SoundOutput::flush()
{
    if (!m_device || !m_output || m_pending.isEmpty())
        return;
    // The output takes no more than it has room for.
    const int room = m_output->bytesFree() & ~1;
    // The even room keeps 16-bit samples whole: 321 bytes free allow 320.
    const int count = qMin(room, m_pending.size());
    if (count <= 0)
        return;
    const qint64 written = m_device->write(m_pending.constData(), count);
    if (written > 0)
        m_pending.remove(0, int(written));
}

void SoundOutput::setVolume(int volume)
{
    const qreal level = qBound(0, volume, 100) / 100.0;
    QMetaObject::invokeMethod(this, [this, level] {
        m_volume = level;
        if (m_output)
            m_output->setVolume(level);
    }, Qt::QueuedConnection);
}

void SoundOutput::close()
{
    deleteLater();
}
