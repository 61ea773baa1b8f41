#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class SimDevice;
namespace devsim {
class TalkAudioDecoder;
class TalkAudioEncoder;
}

// The device's side of one two-way talk on a media link: it sends its tone
// in the format and at the rate of the client's last audio frame (A-law at
// 8 kHz until the client has named one), counts and decodes what the client
// sends, and can be ended by the control port. Lives with its connection.
class DeviceTalk : public QObject
{
public:
    struct Link
    {
        std::function<void(quint16 type, const QByteArray &payload, bool json)> send;
        std::function<void()> closeWhenSent;
        std::function<bool()> isOpen;
    };

    DeviceTalk(SimDevice *device, int channel, const QString &mode, const Link &link, QObject *parent = nullptr);
    ~DeviceTalk() override;

    // Sends the device's greeting text and starts the tone.
    void start();
    // One audio frame of the client (the payload of a talk audio message).
    void takeClientAudio(const QByteArray &frame);
    // Tells the client the device ends the talk and closes the link.
    void end(const QString &reason);
    // A talk text {"status": status} to the client; the talk goes on.
    void sendStatus(const QString &status);
    // True once after the control port asked to refuse the device's next open.
    static bool takeRefusal(const SimDevice *device);

    bool isActive() const;
    SimDevice *device() const { return m_device; }
    QJsonObject state() const;

    // The control port's talk commands ("talk", "talk_drop"); false when name
    // is not one of them.
    static bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

private:
    void sendTone();
    bool useFormat(int format, int sampleRate);

    SimDevice *m_device;
    int m_channel;
    QString m_mode;
    Link m_link;
    QTimer *m_timer;
    QElapsedTimer m_clock;
    std::unique_ptr<devsim::TalkAudioEncoder> m_encoder;
    std::unique_ptr<devsim::TalkAudioDecoder> m_decoder;
    int m_format;
    int m_sampleRate;
    qint64 m_toneSamplesSent = 0;   // of the current format
    qint64 m_toneStartMs = 0;
    qint64 m_bytesReceived = 0;     // coded bytes of the client's audio
    qint64 m_framesReceived = 0;
    qint64 m_badFrames = 0;
    qint64 m_bytesSent = 0;
    int m_peakReceived = 0;         // loudest decoded sample of the client's audio
    bool m_ended = false;
};
