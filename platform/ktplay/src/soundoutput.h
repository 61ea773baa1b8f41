#pragma once

#include <QByteArray>
#include <QObject>

#include <cstddef>
#include <cstdint>

class QAudioOutput;
class QIODevice;

// Plays the G.711 sound of a stream (8 kHz mono) through QtMultimedia. It
// lives on the GUI thread; the decode thread hands it samples.
class SoundOutput : public QObject
{
public:
    // An output on the GUI thread, or null without a QApplication.
    static SoundOutput *create();

    // Any thread.
    void play(uint8_t codec, const char *samples, std::size_t count);
    void setVolume(int volume);
    // Any thread: stops playing and is deleted on the GUI thread.
    void close();

    // G.711 to 16-bit linear samples.
    static int16_t decodeALaw(uint8_t sample);
    static int16_t decodeULaw(uint8_t sample);

private:
    SoundOutput() = default;
    ~SoundOutput() override;
    void openOutput();
    void write(const QByteArray &pcm);
    void flush();

    static constexpr int kMaxPendingBytes = 8000;

    QAudioOutput *m_output = nullptr;
    QIODevice *m_device = nullptr;
    QByteArray m_pending;
    qreal m_volume = 0.5;
};
