// devsim: simulated recorders and cameras on 127.0.0.1 for tests and the demo.
#include "simconfig.h"
#include "simulator.h"
#include "switch/switchtopology.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

extern "C" {
#include <libavutil/log.h>
}

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is the end the event loop watches, index 1 the end the handler writes to. The pair is
// global because a signal handler gets nothing but the signal number, and both stay -1 until
// main() has made the sockets.
int g_signalPipe[2] = {-1, -1};

// Only a write is safe in a signal handler; the event loop reads the pipe.
void forwardSignal(int)
{
    // The value carries no meaning and is not read back: the byte only makes the other end
    // readable, which is enough to wake the notifier.
    const char byte = 1;
    ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}

} // namespace

// Runs in a fixed order: options, then either the topology output or the configuration, start,
// optional coding of the video, publishing of the ports, and the event loop. The checks here
// return 2 for bad arguments or an unusable configuration and 1 when starting, coding or writing
// fails; otherwise the exit code is that of the event loop.
int main(int argc, char *argv[])
{
    // The pictures need fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen inside this constructor, so the variable above has to be set
    // before it. A platform the caller has already set stays in force.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devsim"));
    // libavcodec and libx264 report every coded GOP (settings, statistics);
    // only their warnings and errors are of use here.
    av_log_set_level(AV_LOG_WARNING);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated recorders and cameras on 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Device configuration (JSON)."),
                                    QStringLiteral("file"));
    QCommandLineOption portsOption(QStringLiteral("ports-file"),
                                   QStringLiteral("Where to write the chosen ports (JSON)."), QStringLiteral("file"));
    QCommandLineOption controlOption(QStringLiteral("control-port"),
                                     QStringLiteral("Control port (overrides the configuration)."),
                                     QStringLiteral("port"));
    QCommandLineOption mediaCacheOption(QStringLiteral("media-cache"),
                                        QStringLiteral("Folder of the coded video kept between runs "
                                                       "(default: the user's cache folder)."),
                                        QStringLiteral("folder"));
    QCommandLineOption tlsFolderOption(QStringLiteral("tls-folder"),
                                       QStringLiteral("Folder that keeps each HTTPS device's key and certificate "
                                                      "between runs (default: new ones at every start)."),
                                       QStringLiteral("folder"));
    QCommandLineOption preencodeOption(QStringLiteral("preencode"),
                                       QStringLiteral("Code every channel's video before serving."));
    QCommandLineOption topologyOption(QStringLiteral("topology-config"),
                                      QStringLiteral("Write a configuration of SWITCHES switches of PORTS ports "
                                                     "in a tree with DEVICES end devices behind them, and exit."));
    QCommandLineOption fanoutOption(QStringLiteral("topology-fanout"),
                                    QStringLiteral("Child switches per switch of --topology-config (default 3)."),
                                    QStringLiteral("n"), QStringLiteral("3"));
    QCommandLineOption uplinkOption(QStringLiteral("topology-uplink"),
                                    QStringLiteral("What an uplink reports: \"all\" (every device above, the "
                                                   "default) or \"switches\" (only the switches above)."),
                                    QStringLiteral("report"), QStringLiteral("all"));
    QCommandLineOption passwordOption(QStringLiteral("topology-password"),
                                      QStringLiteral("The admin password of the generated switches."),
                                      QStringLiteral("password"));
    parser.addOptions({topologyOption, fanoutOption, uplinkOption, passwordOption});
    parser.addPositionalArgument(QStringLiteral("SWITCHES PORTS DEVICES"),
                                 QStringLiteral("With --topology-config: the size of the network."));
    parser.addOption(configOption);
    parser.addOption(mediaCacheOption);
    parser.addOption(preencodeOption);
    parser.addOption(tlsFolderOption);
    parser.addOption(portsOption);
    parser.addOption(controlOption);
    // Ends the process itself for --help and for unknown options, so the code below sees only
    // options declared above.
    parser.process(app);

    if (parser.isSet(topologyOption)) {
        const QStringList sizes = parser.positionalArguments();
        // toInt() overwrites ok at each turn, so the loop must stop at the first bad number: with
        // "20 x 500" a further turn would set ok back to true.
        bool ok = sizes.size() == 3;
        int numbers[3] = {0, 0, 0};
        for (int i = 0; ok && i < 3; ++i)
            numbers[i] = sizes.at(i).toInt(&ok);
        // Text that is no number gives 0 here, which the test for fanout < 1 below turns down, so
        // no separate flag is needed.
        const int fanout = parser.value(fanoutOption).toInt();
        const QString uplink = parser.value(uplinkOption);
        if (!ok || numbers[0] < 1 || numbers[0] > 10000 || numbers[1] < 2 || numbers[1] > 64 || numbers[2] < 0
            || numbers[2] > 1000000 || fanout < 1
            || (uplink != QLatin1String("all") && uplink != QLatin1String("switches"))) {
            std::fprintf(stderr, "devsim: --topology-config SWITCHES (1..10000) PORTS (2..64) DEVICES "
                                 "[--topology-fanout n] [--topology-uplink all|switches]\n");
            return 2;
        }
        SwitchTopology::Options options;
        options.uplink = uplink == QLatin1String("all") ? SwitchTopology::UplinkReport::Everything
                                                        : SwitchTopology::UplinkReport::SwitchesAbove;
        // Without the option the password that Options starts with stands; assigning the value
        // regardless would replace it with an empty one.
        if (parser.isSet(passwordOption))
            options.password = parser.value(passwordOption);
        const QByteArray text =
            QJsonDocument(SwitchTopology::tree(numbers[0], numbers[1], numbers[2], fanout).devsimConfig(options))
                .toJson(QJsonDocument::Compact);
        // Only the configuration goes to stdout and messages go to stderr, so the output can be
        // redirected straight into a file.
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
        // stdout is buffered, so a full disk or a closed pipe may show only at the flush; its
        // result therefore decides the exit code.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!parser.isSet(configOption)) {
        std::fprintf(stderr, "devsim: --config is required\n");
        return 2;
    }
    SimConfig config;
    QString error;
    if (!SimConfig::load(parser.value(configOption), config, error)) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(controlOption)) {
        // The flag is needed beside the range: "abc" converts to 0, which the range alone would
        // take as a port.
        bool ok = false;
        const int port = parser.value(controlOption).toInt(&ok);
        if (!ok || port < 0 || port > 65535) {
            std::fprintf(stderr, "devsim: bad --control-port\n");
            return 2;
        }
        config.controlPort = port;
    }

    if (parser.isSet(tlsFolderOption)) {
        // With the folder /tmp/tls a device "cam1" gets /tmp/tls/cam1.pem, replacing any path its
        // configuration gave. The path is absolute, so it does not depend on the working directory
        // later, and it is set before start() receives the configuration.
        const QDir folder(parser.value(tlsFolderOption));
        for (SimDeviceConfig &device : config.devices)
            device.certificateFile = folder.absoluteFilePath(device.id + QStringLiteral(".pem"));
    }

    // Declared after app, so it is destroyed before it, while the application object its Qt parts
    // may rely on still exists.
    Simulator simulator;
    // The zero timer puts the quit off to a later turn of the event loop, after the code that
    // emitted the signal has returned. It also keeps a request made before exec(), when a direct
    // quit() would have no effect.
    QObject::connect(&simulator, &Simulator::quitRequested, &app,
                     [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
    if (parser.isSet(mediaCacheOption))
        simulator.setMediaCacheDirectory(parser.value(mediaCacheOption));
    if (!simulator.start(config, error)) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(error));
        return 1;
    }
    // Before the ports are known: nobody connects to a half-ready simulator.
    if (parser.isSet(preencodeOption) && !simulator.preencodeMedia(error)) {
        std::fprintf(stderr, "devsim: media: %s\n", qPrintable(error));
        return 1;
    }

    // Asked only after start() has succeeded, since the ports to report are those chosen there.
    const QByteArray ports = QJsonDocument(simulator.ports()).toJson(QJsonDocument::Compact);
    if (!parser.isSet(portsOption)) {
        // The flush matters when stdout is a pipe: the line would otherwise sit in the buffer
        // while the process stays in its event loop, and a parent waiting for the ports would
        // hang.
        std::fprintf(stdout, "%s\n", ports.constData());
        std::fflush(stdout);
    } else {
        // Written whole or not at all, so a reader never sees half a file.
        QSaveFile file(parser.value(portsOption));
        // The order of the tests counts: commit(), which puts the file in place under its final
        // name, is reached only after all bytes were taken.
        if (!file.open(QIODevice::WriteOnly) || file.write(ports) != ports.size() || !file.commit()) {
            std::fprintf(stderr, "devsim: cannot write %s\n", qPrintable(parser.value(portsOption)));
            return 1;
        }
    }

    // If no pair can be made, the signals keep their default action and end the process at once,
    // without the orderly way out below. The same holds for a signal that arrives before this
    // point.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Installed last, because forwardSignal() writes to the pipe without checking that it
        // exists.
        std::signal(SIGINT, forwardSignal);
        std::signal(SIGTERM, forwardSignal);
    }
    const int result = app.exec();
    // Pictures still being drawn on the pool need the fonts of the application.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
