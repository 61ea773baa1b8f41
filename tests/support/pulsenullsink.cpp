/*
 * Runs a PulseAudio server as a child process and learns about it by running pactl and parec
 * against it. start() has to succeed before the queries mean anything, since they turn a failed
 * command into an empty or zero result rather than an error. recordSink() hands back raw bytes
 * that peakOf() reduces to one figure, so a test can tell sound from silence.
 */
#include "pulsenullsink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

PulseNullSink::~PulseNullSink()
{
    stop();
}

bool PulseNullSink::available()
{
    for (const char *program : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return false;
    }
    return true;
}

bool PulseNullSink::start()
{
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    // -n skips the default startup script, so the server has just the modules loaded here, and an
    // idle time of -1 keeps it up while no client is connected.
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                    QStringLiteral("--log-level=error"),
                    QStringLiteral("--load=module-null-sink sink_name=nullsink"),
                    QStringLiteral("--load=module-native-protocol-unix"), QStringLiteral("--load=module-always-sink")});
    if (!m_server.waitForStarted())
        return false;
    // A started process may not take connections yet, so pactl info is tried until it exits with
    // 0. When the time runs out the server process is not ended here; that is left to stop().
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QProcess pactl;
        pactl.setStandardOutputFile(QProcess::nullDevice());
        pactl.setStandardErrorFile(QProcess::nullDevice());
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        if (pactl.waitForFinished(5000) && pactl.exitCode() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

void PulseNullSink::stop()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
}

QByteArray PulseNullSink::pactlOutput(const QStringList &arguments)
{
    QProcess pactl;
    pactl.setStandardErrorFile(QProcess::nullDevice());
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return QByteArray();
    return pactl.readAllStandardOutput();
}

// The short listing has one line per stream, so the newlines are the count; a failed pactl gives 0
// as well.
int PulseNullSink::playingStreams() const
{
    return int(pactlOutput({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                   .count('\n'));
}

QString PulseNullSink::sinkState() const
{
    // index, name, driver, sample format, state; separated by tabs.
    const QByteArray sinks = pactlOutput({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    for (const QByteArray &line : sinks.split('\n')) {
        // The sample format itself holds spaces, so only tabs may split the line. The empty piece
        // after the last newline has one field and is passed over.
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 5 && fields.at(1) == "nullsink")
            return QString::fromLatin1(fields.at(4).trimmed());
    }
    return QString();
}

QByteArray PulseNullSink::recordSink(int milliseconds) const
{
    QProcess parec;
    parec.setStandardErrorFile(QProcess::nullDevice());
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("--device=nullsink.monitor"), QStringLiteral("--format=s16le"),
                 QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"), QStringLiteral("--raw")});
    if (!parec.waitForStarted())
        return QByteArray();
    // The sound output is fed from the event loop: it keeps running meanwhile.
    // The recording time counts from the first samples, since parec may take
    // a while to connect on a loaded machine.
    QByteArray samples;
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer recorded;
    // With milliseconds at 500, a parec that delivers nothing is given up after 10.5 s. Otherwise
    // 500 ms from the first samples give about 8000 bytes: 4000 samples of 2 bytes.
    while (waited.elapsed() < milliseconds + 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        samples += parec.readAllStandardOutput();
        if (!samples.isEmpty() && !recorded.isValid())
            recorded.start();
        if (recorded.isValid() && recorded.elapsed() >= milliseconds)
            break;
    }
    parec.terminate();
    parec.waitForFinished(5000);
    return samples + parec.readAllStandardOutput();
}

int PulseNullSink::peakOf(const QByteArray &samples)
{
    int peak = 0;
    for (int i = 0; i + 1 < samples.size(); i += 2) {
        // Held as int before std::abs: the bytes 00 80 are -32768, whose magnitude 32768 does not
        // fit a qint16. A lone last byte is ignored.
        const int value = qFromLittleEndian<qint16>(samples.constData() + i);
        peak = std::max(peak, std::abs(value));
    }
    return peak;
}
