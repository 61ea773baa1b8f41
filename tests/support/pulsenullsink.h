#pragma once

#include "support/tiedprocess.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

// A PulseAudio server for one test, in the test's own runtime folder
// (XDG_RUNTIME_DIR, set by run-test.sh), whose only output is a null sink
// named "nullsink". Stopped by stop() or with the object.
class PulseNullSink
{
public:
    PulseNullSink() = default;
    ~PulseNullSink();
    PulseNullSink(const PulseNullSink &) = delete;
    PulseNullSink &operator=(const PulseNullSink &) = delete;

    // Whether pulseaudio, pactl and parec are installed.
    static bool available();

    // Starts the server and waits until it answers (at most 10 s).
    bool start();
    void stop();

    // Streams playing into the server now (its sink inputs).
    int playingStreams() const;
    // The null sink's state as pactl names it ("RUNNING", "IDLE",
    // "SUSPENDED"); empty when the server did not answer.
    QString sinkState() const;
    // What reached the null sink during about milliseconds (the event loop
    // runs meanwhile): its monitor recorded as signed 16-bit little-endian mono samples at 8 kHz.
    QByteArray recordSink(int milliseconds) const;
    // The largest magnitude among such samples.
    static int peakOf(const QByteArray &samples);

private:
    static QByteArray pactlOutput(const QStringList &arguments);

    TiedProcess m_server;
};
