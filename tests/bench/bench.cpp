// Speed of live video side by side with the bare libraries, in one process:
//  (a) streams played through the play library into the tiles of a grid,
//      against libavcodec decoding (and libswscale scaling to the same tile
//      sizes) on as many threads: CPU-time ratios;
//  (b) time to the first painted frame of a live stream opened on devsim,
//      against a bare client that opens the same stream and decodes its first
//      key frame;
//  (c) peak resident memory per 1080p stream;
//  (e) seek latency in a recording against bare decoding (seekbench.h).
// Absolute times on a shared machine are noise; the ratios are the figures.
#include "baredecoder.h"
#include "core/languagetable.h"
#include "benchspread.h"
#include "benchtile.h"
#include "gridphases.h"
#include "seekbench.h"
#include "firstpicturebench.h"
#include "treefilterbench.h"
#include "facegridbench.h"
#include "facesearchbench.h"
#include "occupancystatsbench.h"
#include "repeatvisitorsbench.h"
#include "facestatisticsbench.h"
#include "attendancebench.h"
#include "aisetuppicturebench.h"
#include "occupancybench.h"
#include "facereportbench.h"
#include "logsearchbench.h"
#include "importlistbench.h"
#include "lansearchbench.h"
#include "celltoolsbench.h"
#include "tourstepbench.h"
#include "benchevents.h"
#include "benchlogins.h"
#include "viewstorebench.h"
#include "timelinebench.h"
#include "alarmburstbench.h"
#include "localsearchbench.h"
#include "thumbnailbench.h"
#include "onvifbench.h"
#include "fisheyebench.h"
#include "vendorlivebench.h"
#include "topologybench.h"

#include <devsim/protocolclient.h>
#include <support/devsimprocess.h>
#include <support/privatexdisplay.h>
#include <tools/devsim/media/mediagopcache.h>

#include <sdk/wrapper_api.h>

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>
#include <mediaframe.h>
#include <messages.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace benchmain {

using SteadyClock = std::chrono::steady_clock;
using gridphases::bareLoop;
using gridphases::CodedStream;
using gridphases::keepBest;
using gridphases::libraryLoop;
using gridphases::phaseJson;
using gridphases::PhaseResult;
using gridphases::TileGrid;

// benchConfig writes this user and password into the device's user list, and the logins of run,
// bareFirstFrame and LinkFeeder use the same constants. If the two sides differed, those logins
// would be refused.
const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("bench-pass");
// run asks DevsimProcess for the port of the device with this id, so it has to be the id that
// benchConfig gave the device.
const QString kDeviceId = QStringLiteral("bench");
// Used twice: as the device's name in benchConfig and in the MediaSource of loadStream. Both must
// carry the same name to describe the same stream.
const QString kDeviceName = QStringLiteral("Bench NVR");

// Settings of the default run. main() overwrites the counts, sizes and paths from the command
// line, checks them and then shrinks them for a smoke run; run() and runGrid take the values as
// valid and do not check them again.
struct Options
{
    int frames = 100;    // pictures per stream in (a)
    int rounds = 3;      // of each phase of (a); the least CPU time counts
    int opens = 30;      // opens per side in (b)
    // Both sizes come either through parseSize, so that each side is even and at least 16, or from
    // the fixed smoke sizes 320x180 and 160x90.
    QSize main{1920, 1080};
    QSize sub{640, 360};
    int mainBitRate = 4000000;
    int subBitRate = 512000;
    QString json = QStringLiteral("bench.json");
    // Empty until main() fills it from --media-cache or from MediaGopCache::defaultDirectory().
    // devsim and loadStream are given the same directory, because the one writes the coded streams
    // that the other reads.
    QString mediaCache;
    // main() has already cut frames, opens, rounds, sizes and bit rates when this is set. run()
    // reads it only to make two seeks in place of the number in seeks.
    bool smoke = false;
    bool seekOnly = false;  // only (e), to compare builds of the play library quickly
    int seeks = 30;         // in (e)
};

// Keeps the fraction: a gap of 1500 microseconds gives 1.5. The steady clock never runs backwards,
// so a later point minus an earlier one is not negative, and the first-frame functions can use -1
// as their sign of failure.
double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One device with one channel, coded as a main and a sub stream. Sizes and bit rates follow the
// options, while codec, picture rate and loop length are fixed here.
QJsonObject benchConfig(const Options &options)
{
    const auto encoding = [](const QSize &size, int bitRate) {
        return QJsonObject{{"codec", "h264"}, {"width", size.width()}, {"height", size.height()}, {"bitrate", bitRate}};
    };
    // At 25 pictures a second a loop of 2 seconds holds 50 pictures, which is also the most that
    // run() hands to the seek bench as its coded sample.
    const QJsonObject media{{"main", encoding(options.main, options.mainBitRate)},
                            {"sub", encoding(options.sub, options.subBitRate)},
                            {"fps", 25},
                            {"loop_seconds", 2},
                            {"preview_limit", 64}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", kDeviceId}, {"name", kDeviceName}, {"channels", 1},
                                           {"media", media}, {"http_port", -1},
                                           {"recordings", SeekBench::recordings()},
                                           {"users", QJsonArray{DevsimProcess::user(kUser, kPassword)}}}}}};
}

// The first GOP of the device's stream as devsim coded it into its cache.
bool loadStream(const QString &cacheDirectory, const Options &options, int stream, CodedStream *out,
                QString *error)
{
    // Repeats benchConfig field by field: name, codec, size, bit rate, 25 pictures a second, 2
    // seconds. A change to the configuration needs the same change here, or the source describes a
    // stream other than the one the device sends. Stream 0 is main, as in the media open requests;
    // another number gets the sub encoding.
    MediaSource source;
    source.deviceName = kDeviceName;
    source.deviceIndex = 0;
    source.channel = 1;
    source.stream = stream;
    source.encoding.codec = QStringLiteral("h264");
    source.encoding.width = stream == 0 ? options.main.width() : options.sub.width();
    source.encoding.height = stream == 0 ? options.main.height() : options.sub.height();
    source.encoding.bitRate = stream == 0 ? options.mainBitRate : options.subBitRate;
    source.encoding.framesPerSecond = 25;
    source.encoding.loopSeconds = 2;
    return gridphases::loadStream(cacheDirectory, source, options.frames, out, error);
}

using bench::runEventsUntil;

// Results of one grid layout. The three phases work on the same coded pictures with the same
// number of streams, and the scaling phase uses the tile size of the grid the library paints into,
// so their CPU times can be divided by one another.
struct GridFigures
{
    QString name;
    int streams = 0;
    QSize tile;
    PhaseResult decode;
    PhaseResult decodeScale;
    PhaseResult library;
};

// The three phases in turn, each round starting with another, so that no
// phase always runs first or last.
GridFigures runGrid(const QString &name, const CodedStream &coded, int columns, int rows, int rounds)
{
    GridFigures figures;
    figures.name = name;
    figures.streams = columns * rows;
    // One grid serves all the rounds, so it is not built again between phases, and its tile size
    // is known before the first scaling phase needs it.
    TileGrid grid(columns, rows, QSize(1920, 1080));
    figures.tile = grid.tileSize();
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < 3; ++step) {
            // Round 0 runs decode, decode+scale, library; round 1 runs decode+scale, library,
            // decode; round 2 runs library, decode, decode+scale. After three rounds each phase
            // has stood once in each place. With a single round, as in a smoke run, only the first
            // order occurs.
            switch ((round + step) % 3) {
            case 0:
                // A default QSize is -1 x -1 and so asks for decoding without scaling. The last
                // argument is true only in round 0, when the phase has no earlier result to be
                // compared with.
                keepBest(&figures.decode, bareLoop(coded, figures.streams, QSize()), round == 0);
                break;
            case 1:
                keepBest(&figures.decodeScale, bareLoop(coded, figures.streams, figures.tile), round == 0);
                break;
            default:
                // The library paints into the tiles of the shared grid, while the bare phases need
                // no window; the stream count is columns times rows, so each tile has one stream.
                keepBest(&figures.library, libraryLoop(coded, grid, figures.streams), round == 0);
                break;
            }
        }
    }
    return figures;
}

// (b): one open of the stream by a bare client: connect, log in for media,
// open, read up to the first key frame, decode it. Milliseconds, < 0 on
// failure.
double bareFirstFrame(int port)
{
    // The clock starts before the connection is made, so connecting, the media login and the open
    // request are all in the figure, as they are in linkFirstFrame. netFirstFrame and
    // wrapperFirstFrame start from a login that run() has already made.
    const SteadyClock::time_point start = SteadyClock::now();
    ProtocolClient client;
    if (!client.connectTo(port)
        || client.login(kUser, kPassword, QStringLiteral("media")).value("status").toInt() != devsim::LoginOk)
        return -1;
    client.send(devsim::MsgMediaOpen, devsim::FrameJson, 9,
                QJsonDocument(QJsonObject{{"channel", 1}, {"stream", 0}}).toJson(QJsonDocument::Compact));
    devsim::Frame frame;
    // Zero sizes turn scaling off, so the bare side stops at the decoded picture. The decoder is
    // new for each open, which puts the codec's setup, done inside the first decode call, into the
    // measured time.
    BareDecoder decoder(0, 0);
    // Messages other than media frames, such as replies, are passed over. When readFrame returns
    // false the loop ends and the open counts as failed with -1.
    while (client.readFrame(frame, 10000)) {
        if (frame.type != devsim::MsgMediaFrame)
            continue;
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        // A picture that is not a key frame refers to earlier ones this client never received, so
        // everything ahead of the first key frame is dropped without touching the decoder.
        if (!devsim::parseMediaFrame(frame.payload.data(), frame.payload.size(), &header, &payload)
            || header.kind != devsim::MediaKey)
            continue;
        // The key frame has to give its picture at once, which the single thread and low delay of
        // BareDecoder allow. If no picture comes out the open has failed; no further frames are
        // tried.
        if (!decoder.decode(header, payload))
            return -1;
        // Taken before the close message is sent, so leaving the stream costs the figure nothing.
        const double ms = millisecondsBetween(start, SteadyClock::now());
        client.send(devsim::MsgMediaClose, 0, 0, QByteArray());
        return ms;
    }
    return -1;
}

// Reads one media link on its own thread and feeds its frames into a play
// instance until stopped.
class LinkFeeder
{
public:
    // The thread starts inside the constructor and may call into the play instance right away. The
    // instance must therefore be ready before the feeder is made and must outlive it.
    LinkFeeder(int port, KTPlayHandle play)
        : m_thread([this, port, play] { run(port, play); })
    {
    }
    // After the join this thread makes no more calls into the play instance. Once frames are being
    // read, the wait lasts about one read with its limit of 50 plus the close message. If the
    // thread has already left after a failed login, the join returns at once.
    ~LinkFeeder()
    {
        m_running = false;
        m_thread.join();
    }

private:
    // Runs on the feeder's own thread with its own client. A failed connection or login ends it
    // without a message; linkFirstFrame then sees no paint within its limit and reports -1.
    void run(int port, KTPlayHandle play)
    {
        ProtocolClient client;
        if (!client.connectTo(port)
            || client.login(kUser, kPassword, QStringLiteral("media")).value("status").toInt() != devsim::LoginOk)
            return;
        client.send(devsim::MsgMediaOpen, devsim::FrameJson, 9,
                    QJsonDocument(QJsonObject{{"channel", 1}, {"stream", 0}}).toJson(QJsonDocument::Compact));
        devsim::Frame frame;
        // The flag is looked at between reads, so the read limit has to stay short for the
        // destructor not to hang on a quiet stream. A read that brings nothing is simply tried
        // again.
        while (m_running) {
            // The whole payload goes in with its media header still in front. bareFirstFrame takes
            // the same payload apart with parseMediaFrame first, because its decoder needs the
            // header and the coded bytes separately.
            if (client.readFrame(frame, 50) && frame.type == devsim::MsgMediaFrame)
                KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.payload.data()),
                                    uint32_t(frame.payload.size()));
        }
        client.send(devsim::MsgMediaClose, 0, 0, QByteArray());
    }

    // Has to stay declared before m_thread. Members are initialised in the order of declaration,
    // and the new thread reads this flag as soon as it runs; in the other order it could read it
    // before it had been set to true.
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

// (b): a live play instance painting into the tile, started, waiting for frames.
KTPlayHandle startLivePlay(BenchTile *tile)
{
    // The caller owns the returned instance and has to stop and destroy it. The window is set
    // before the start, so that the first decoded picture already has a place to be painted.
    // linkFirstFrame and netFirstFrame both come through here and so play with the same settings.
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    KTPlayWndOptions options{};
    KTPlaySetPlayWndEx(play, uintptr_t(tile->winId()), &options);
    KTPlaySetCushionRange(play, 1, 200);
    KTPlayStartPlay(play);
    return play;
}

// (b): one open through the play library fed by a bare media link of the
// protocol: instance, window, link, up to the first paint of the tile. Milliseconds, < 0 on failure.
double linkFirstFrame(int port, BenchTile *tile)
{
    // The tile goes on counting over all the opens, so the wait compares with the count at this
    // moment and not with zero.
    const int paintsBefore = tile->paints();
    const SteadyClock::time_point start = SteadyClock::now();
    KTPlayHandle play = startLivePlay(tile);
    double ms = -1;
    {
        // The inner block ends the feeder, and with it the thread that writes into play, before
        // the instance is stopped and destroyed below. Without the block the thread would still be
        // feeding a destroyed handle.
        LinkFeeder feeder(port, play);
        // The wait keeps this thread's event loop running, so that the window's events are handled
        // meanwhile. The time comes from the tile's own stamp of the paint, which leaves out the
        // delay until the wait notices it. If the limit passes, ms keeps its -1.
        if (runEventsUntil([&] { return tile->paints() > paintsBefore; }, 20000, 1))
            ms = millisecondsBetween(start, tile->lastPaint());
    }
    KTPlayStopPlay(play);
    KTPlayDestroyPlayInstance(play);
    // Works off what is still queued before the next open notes its paint count. A paint left over
    // from this instance would otherwise pass for the first picture of the next one.
    QCoreApplication::processEvents();
    return ms;
}

// Data callback of the network library's preview. It has no state of its own: netFirstFrame passes
// the play handle as the user pointer, and it comes back here with each call. The handle must stay
// valid until the preview has been stopped.
void feedPlayInstance(const uint8_t *data, uint32_t length, void *user)
{
    KTPlayInputNetFrame(static_cast<KTPlayHandle>(user), data, length);
}

// (b): one open the way the client opens a live channel, short of the
// preview instance: a play instance on the tile, the network library's
// preview of the logged-in device feeding it, up to the first paint.
double netFirstFrame(KTNetHandle login, BenchTile *tile)
{
    // Noted before anything is opened, in the same way as in linkFirstFrame. The login is made
    // beforehand by run(), so only the preview and the play instance fall into the time.
    const int paintsBefore = tile->paints();
    const SteadyClock::time_point start = SteadyClock::now();
    KTPlayHandle play = startLivePlay(tile);
    PreviewStreamRecord request{};
    // The device has a single channel. The network library counts it as 0, while the media open
    // request of the bare client calls it 1; both mean the same stream.
    request.Channel = 0;
    request.StreamType = 0;
    request.FrameCallback = feedPlayInstance;
    request.User = play;
    KTNetHandle preview = KTNetStartPreviewV1(login, &request);
    double ms = -1;
    // A preview that did not start skips the wait, so a failed open returns -1 at once and does
    // not sit out the whole limit.
    if (preview && runEventsUntil([&] { return tile->paints() > paintsBefore; }, 20000, 1))
        ms = millisecondsBetween(start, tile->lastPaint());
    // Comes before the play instance is destroyed, because the preview's callback writes into that
    // instance.
    if (preview)
        KTNetStopPreview(login, &preview);
    KTPlayStopPlay(play);
    KTPlayDestroyPlayInstance(play);
    QCoreApplication::processEvents();
    return ms;
}

// (b): one open the way the client's live view opens a channel: the
// wrapper's preview instance into the tile, up to the first paint.
double wrapperFirstFrame(void *connection, BenchTile *tile)
{
    // The same measurement as in netFirstFrame, with the wrapper taking over the play instance as
    // well. What the two figures differ by is the wrapper's share.
    const int paintsBefore = tile->paints();
    const SteadyClock::time_point start = SteadyClock::now();
    PreviewOpenRecord record{};
    record.connection = connection;
    // The wrapper takes its request as JSON text. The channel is counted from 0 here, as in
    // netFirstFrame, and the stream is given by name.
    record.request = R"({"channel":0,"stream type":"main stream"})";
    // The window id is an integer in Qt and a pointer in the record, so it goes through uintptr_t,
    // which is wide enough for both. Asking for the id also creates the native window if there is
    // none yet.
    record.window = reinterpret_cast<void *>(uintptr_t(tile->winId()));
    record.statusCallback = bench::ignoreStatus;
    void *session = wrapperOpenPreview(&record);
    double ms = -1;
    if (session && runEventsUntil([&] { return tile->paints() > paintsBefore; }, 20000, 1))
        ms = millisecondsBetween(start, tile->lastPaint());
    // Only the session is released: unlike the other two paths through the play library, this
    // function made no play instance itself. A null session means that the open failed, and there
    // is nothing to release.
    if (session)
        wrapperReleaseInstance(connection, session);
    QCoreApplication::processEvents();
    return ms;
}

// Accepts two whole numbers joined by a small x, both even and from 16 upwards. "640x360" passes;
// "640x361" fails as odd, "640X360" and "640" fail because the split does not give two parts, and
// "-640x360" fails on the minimum. The size is written before it is checked, so callers must not
// use it after a false result.
bool parseSize(const QString &text, QSize *size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    // toInt gives 0 for text that is no number. The flags tell that case apart, although the
    // minimum of 16 would turn a 0 away too.
    bool okW = false, okH = false;
    *size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    return okW && okH && size->width() >= 16 && size->height() >= 16 && size->width() % 2 == 0
        && size->height() % 2 == 0;
}

// The default run. It starts devsim, loads the coded streams from its cache, measures the grids of
// (a), then the opens of (b) and the seeks of (e) on the same device, and takes (c) from the
// figures of (a). The result is the exit status of the process: 0, or 1 after a failure that was
// printed.
int run(const Options &options)
{
    std::printf("bench: %d pictures per stream, %d opens, main %dx%d, sub %dx%d, %u cores\n", options.frames,
                options.opens, options.main.width(), options.main.height(), options.sub.width(),
                options.sub.height(), std::thread::hardware_concurrency());
    // Output to a pipe or file is held back in a buffer. Flushing shows this line before the long
    // start of devsim.
    std::fflush(stdout);
    DevsimProcess devsim;
    // With --preencode the streams are coded into the cache as part of the start. loadStream reads
    // them from that directory below, so it may run only after start() has succeeded.
    devsim.setExtraArguments({QStringLiteral("--preencode"), QStringLiteral("--media-cache"), options.mediaCache});
    if (!devsim.start(benchConfig(options), 600000)) {
        std::fprintf(stderr, "bench: devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 1;
    }
    // Stream 0 goes into main and stream 1 into sub. The seek bench uses main again later, so both
    // are loaded even when only the seeks are wanted.
    CodedStream main, sub;
    QString error;
    if (!loadStream(options.mediaCache, options, 0, &main, &error)
        || !loadStream(options.mediaCache, options, 1, &sub, &error)) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    // Needed before runGrid, whose library phase plays through this library, and before the opens
    // and seeks. The matching deinit comes last on the paths that run to the end.
    KTPlayInitPlayLib(4, 0, 0);

    QJsonArray gridsJson;
    std::vector<GridFigures> grids;
    // With seekOnly the vector stays empty. The loop below then prints nothing, and run() returns
    // before the memory figures ask for the first grid.
    if (!options.seekOnly) {
        grids.push_back(runGrid(QStringLiteral("16 x main in 4x4"), main, 4, 4, options.rounds));
        grids.push_back(runGrid(QStringLiteral("64 x sub in 8x8"), sub, 8, 8, options.rounds));
    }
    if (!grids.empty())
        std::printf("\n(a) live decode and render, CPU time, least of %d rounds"
                    " (goal: library / decode+scale <= 1.10)\n", options.rounds);
    for (const GridFigures &g : grids) {
        // CPU seconds of the library over those of the bare side. With 5.5 s against 5.0 s the
        // ratio is 1.1, just within the goal printed above. The second ratio, against decoding
        // alone, is shown beside it and has no goal.
        const double vsScale = BenchSpread::ratio(g.library.cpuSeconds, g.decodeScale.cpuSeconds);
        const double vsDecode = BenchSpread::ratio(g.library.cpuSeconds, g.decode.cpuSeconds);
        // INCOMPLETE appears when the library phase or the decode+scale phase did not finish all
        // its work, since the ratio then compares unequal amounts. An unfinished decode-only phase
        // does not set the mark.
        std::printf("  %-18s tile %dx%d: library %.2f s, bare decode+scale %.2f s, bare decode %.2f s"
                    " -> ratio %.3f (decode only %.3f)%s; paints %d for %d pictures (played faster than"
                    " real time: each paint shows a cell's newest picture)\n",
                    qPrintable(g.name), g.tile.width(), g.tile.height(), g.library.cpuSeconds,
                    g.decodeScale.cpuSeconds, g.decode.cpuSeconds, vsScale, vsDecode,
                    g.library.complete && g.decodeScale.complete ? "" : " INCOMPLETE", g.library.paints,
                    g.library.pictures);
        gridsJson.append(QJsonObject{{"name", g.name}, {"streams", g.streams},
                                     {"tile", QStringLiteral("%1x%2").arg(g.tile.width()).arg(g.tile.height())},
                                     {"library", phaseJson(g.library)},
                                     {"bare_decode_scale", phaseJson(g.decodeScale)},
                                     {"bare_decode", phaseJson(g.decode)},
                                     {"ratio_vs_decode_scale", vsScale},
                                     {"ratio_vs_decode", vsDecode}});
    }
    // The results of (a) go out now, before the opens begin, so that a later failure does not keep
    // them in the buffer.
    std::fflush(stdout);

    // (b) side by side, one open of each in turn.
    QWidget window;
    window.resize(960, 540);
    // The window owns the tile and deletes it. The opens and seeks below share this one tile, one
    // after the other, which is why each open counts paints from its own start.
    auto *tile = new BenchTile(&window);
    tile->setGeometry(0, 0, 960, 540);
    // Creates the tile's native window now; otherwise that work would fall into the first open
    // that asks for the id.
    tile->winId();
    window.show();
    // Waits until the window is really on the screen. Before that no paint event arrives, and the
    // first open would be charged with the time of showing the window.
    runEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
    QCoreApplication::processEvents();
    const int port = devsim.devicePort(kDeviceId);
    // Both libraries have to be initialised before the login objects below are made, and
    // KTNetRelease may follow only when those are gone.
    KTNetInit();
    wrapperInit("{}");
    // One entry for each open, with -1 standing for a failed one. Failures stay in the lists, so
    // that they can be reported beside the median and the maximum.
    std::vector<double> wrapper, net, link, bare;
    // Declared outside the block because the figures are reported after the logins have ended.
    SeekBench::Figures seek;
    {
        // Kept for the opens of (b).
        const bench::NetLogin login(port, kUser, kPassword, true);
        // Made after the plain login and therefore destroyed before it. The block closes both
        // ahead of KTNetRelease.
        const bench::WrapperLogin wrapperLogin(port, kUser, kPassword);
        if (!login.handle() || !wrapperLogin.connection()) {
            std::fprintf(stderr, "bench: the network library or the wrapper did not log in to devsim\n");
            return 1;
        }
        // One open of each kind in turn spreads a slow spell of the machine over all four lists;
        // four separate loops could put it on one path alone. A seek-only run makes no opens.
        for (int i = 0; i < (options.seekOnly ? 0 : options.opens); ++i) {
            bare.push_back(bareFirstFrame(port));
            wrapper.push_back(wrapperFirstFrame(wrapperLogin.connection(), tile));
            net.push_back(netFirstFrame(login.handle(), tile));
            link.push_back(linkFirstFrame(port, tile));
        }
        // The coded sample is the start of the main stream, at most 50 pictures. The min keeps the
        // end of the range inside the vector when fewer were loaded: with the 4 pictures of a
        // smoke run it stops at 4 if no more than those are there.
        seek = SeekBench::run(wrapperLogin.connection(), tile,
                              std::vector<std::string>(main.frames.begin(),
                                                       main.frames.begin() + std::min<size_t>(main.frames.size(), 50)),
                              options.smoke ? 2 : options.seeks);
    }
    // The login objects ended with the block above, so nothing made by run() still uses the
    // network library.
    KTNetRelease();
    // Has to return here: the parts below divide by the figures of the opens and read
    // grids.front(), and in a seek-only run both lists are empty. The report's result is dropped,
    // as no figures file is written.
    if (options.seekOnly) {
        SeekBench::report(seek);
        KTPlayDeinitPlayLib();
        return 0;
    }
    // The bare client's spread is the divisor for the three paths below, so it is worked out once,
    // before their loop.
    const BenchSpread bareSpread = BenchSpread::of(bare);
    // These labels are printed and are also stored under "path" in the figures file. Changing
    // their text changes what a reader of that file finds.
    const QString wrapperPath = QStringLiteral("devsim -> KTNet64 -> wrapperOpenPreview instance -> KTPlay64 -> first paint");
    const QString netPath = QStringLiteral("devsim -> KTNet64 preview -> KTPlay64 -> first paint");
    const QString linkPath = QStringLiteral("devsim -> bare media link -> KTPlayInputNetFrame -> first paint");
    std::printf("\n(b) time to first painted frame of main, %d opens each (goal: ratio <= 1.3)\n", options.opens);
    std::printf("  bare client (connect, media login, open, first key frame decoded): median %.1f ms, max %.1f ms,"
                " failures %d\n", bareSpread.median, bareSpread.maximum, bareSpread.failures);
    QJsonArray pathsJson;
    // The pairs are built in place, and the array behind the braces lives as long as the loop, so
    // the references to its elements stay valid. The order of the pairs is the order in the
    // printout and in the file.
    for (const auto &measured : {std::make_pair(wrapperPath, BenchSpread::of(wrapper)),
                                 std::make_pair(netPath, BenchSpread::of(net)),
                                 std::make_pair(linkPath, BenchSpread::of(link))}) {
        // Medians are divided by the median and maxima by the maximum of the bare client. A path
        // with a median of 60 ms against 50 ms gives 1.2, within the goal of 1.3.
        const BenchSpread &spread = measured.second;
        std::printf("  %s: median %.1f ms, max %.1f ms, failures %d -> ratio median %.3f, max %.3f\n",
                    qPrintable(measured.first), spread.median, spread.maximum, spread.failures,
                    BenchSpread::ratio(spread.median, bareSpread.median),
                    BenchSpread::ratio(spread.maximum, bareSpread.maximum));
        pathsJson.append(QJsonObject{{"path", measured.first},
                                     {"median_ms", spread.median}, {"max_ms", spread.maximum},
                                     {"failures", spread.failures},
                                     {"ratio_median", BenchSpread::ratio(spread.median, bareSpread.median)},
                                     {"ratio_max", BenchSpread::ratio(spread.maximum, bareSpread.maximum)}});
    }

    // (c) from the 16-stream phase.
    const GridFigures &mainGrid = grids.front();
    // Kilobytes of growth are turned into megabytes and shared out among the streams: 327680 KB
    // over 16 streams is 320 MB, or 20 MB each. The division by 1024.0 keeps the fraction. Both
    // sides are measured as growth, so what the process held before the phase does not count.
    const double libraryPerStream = mainGrid.library.peakGrowthKb / 1024.0 / mainGrid.streams;
    const double barePerStream = mainGrid.decodeScale.peakGrowthKb / 1024.0 / mainGrid.streams;
    std::printf("\n(c) peak resident memory per main stream: library %.1f MB, bare decode+scale %.1f MB"
                " (ratio %.3f)\n",
                libraryPerStream, barePerStream, BenchSpread::ratio(libraryPerStream, barePerStream));
    std::fflush(stdout);

    // The values printed above go into one object, together with the settings needed to compare
    // two runs. SeekBench::report is called while the object is built and supplies the part on the
    // seeks.
    const QJsonObject figures{
        {"frames_per_stream", options.frames},
        {"main", QStringLiteral("%1x%2").arg(options.main.width()).arg(options.main.height())},
        {"sub", QStringLiteral("%1x%2").arg(options.sub.width()).arg(options.sub.height())},
        {"cores", int(std::thread::hardware_concurrency())},
        {"grids", gridsJson},
        {"rounds", options.rounds},
        {"first_frame",
         QJsonObject{{"opens", options.opens},
                     {"bare_ms", QJsonObject{{"median", bareSpread.median}, {"max", bareSpread.maximum},
                                             {"failures", bareSpread.failures}}},
                     {"paths", pathsJson}}},
        {"memory_per_main_stream_mb",
         QJsonObject{{"library", libraryPerStream}, {"bare_decode_scale", barePerStream},
                     {"ratio", BenchSpread::ratio(libraryPerStream, barePerStream)}}},
        {"seek", SeekBench::report(seek)}};
    // Truncate replaces the figures of an earlier run. The file is written in a single step at the
    // end, so a run that fails before this point leaves the old file as it was.
    QFile out(options.json);
    // QFile buffers what it is given, so a full disk may show only in the flush. Without that
    // check the run could report success with an incomplete file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(figures).toJson()) < 0 || !out.flush()) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(options.json));
        return 1;
    }
    std::printf("\nfigures written to %s\n", qPrintable(QFileInfo(out).absoluteFilePath()));
    KTPlayDeinitPlayLib();
    return 0;
}

// Only the device tree's search. With the usual 625 devices of 16 channels there are 10,000
// channel names to match; the 5 is the number of repeats, of which the least time counts. The
// bench itself needs no devsim started here.
int runTreeFilter(int devices, const QString &json)
{
    const TreeFilterBench::Figures f = TreeFilterBench::run(devices, 16, 5);
    // The benches run from these functions report trouble as text in their figures. It has to be
    // looked at first, as the numbers mean nothing once the text is set.
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(d) tree filter, %d devices x 16 channels (%d nodes), type-1 proxy, least of 5 (goal: < 50 ms)\n",
                f.devices, f.nodes);
    std::printf("  search \"camera 7\" (%d names match): setMatchRegExp + refilter %.2f ms, bare QRegExp loop %.2f ms"
                " -> ratio %.2f\n",
                f.shownBySearch, f.searchMs, f.bareSearchMs, BenchSpread::ratio(f.searchMs, f.bareSearchMs));
    // The empty text is timed on its own, because it matches every name and so measures showing
    // the whole tree again.
    std::printf("  empty text: setMatchRegExp + refilter %.2f ms, bare QRegExp loop %.2f ms -> ratio %.2f\n",
                f.emptyMs, f.bareEmptyMs, BenchSpread::ratio(f.emptyMs, f.bareEmptyMs));
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"tree_filter", TreeFilterBench::toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

// Only the device list import, with 16 channels for each device: 625 devices make 10,000 channels
// and the smoke run's 20 make 320. The printed counts of attached devices and channels show
// whether the import took in the whole list.
int runImportList(int devices, const QString &json)
{
    const ImportListBench::Figures f = ImportListBench::run(devices, 16);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    // The byte count is cast to long long because the format asks for exactly that type, whatever
    // integer type the figures use.
    std::printf("(h) device list import, %d devices x 16 channels (%lld bytes), reader to attached, against QDomDocument "
                "and bound inserts in one transaction (goal: ratio < 3, no gap over 250 ms)\n",
                f.devices, static_cast<long long>(f.fileBytes));
    // The timer gap stands beside the total time because a fast import can still block the GUI
    // thread. A 1 ms timer that fires late by a large amount shows how long events had to wait.
    std::printf("  import %.1f ms (%d devices, %d channels attached), bare %.1f ms (parse %.1f ms)"
                " -> ratio %.2f; longest gap of a 1 ms timer %.1f ms\n",
                f.importMs, f.importedDevices, f.importedChannels, f.bareMs, f.bareParseMs,
                BenchSpread::ratio(f.importMs, f.bareMs), f.longestGapMs);
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"import_list", ImportListBench::toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

// Only the tools of the live cells, with 16 cells or 2 in a smoke run. The flag is passed on as
// well as the smaller numbers, so the bench can shrink more than the cell count.
int runCellTools(bool smoke, const QString &json)
{
    const CellToolsBench::Figures f = CellToolsBench::run(smoke ? 2 : 16, smoke ? 1 : 10, smoke);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(i) live cell tools, %d cells on the main stream: manual recording and snapshot started together, "
                "then stopped (goal: no gap over 50 ms)\n",
                f.cells);
    // The ratio sets playing with recording against playing alone, so it shows what recording
    // adds. The gap while only playing is the yardstick for the other two: a start or stop costs
    // the GUI thread only what lies above it.
    std::printf("  CPU %.2f s playing, %.2f s playing and recording over %.0f s -> ratio %.2f; %d recording, "
                "%d snapshots, %d rows; longest gap of a 1 ms timer %.1f ms at the starts, %.1f ms at the stops "
                "(%.1f ms while only playing)\n",
                f.playCpuSeconds, f.recordCpuSeconds, f.seconds, BenchSpread::ratio(f.recordCpuSeconds, f.playCpuSeconds),
                f.recording, f.snapshots, f.rows, f.startGapMs, f.stopGapMs, f.idleGapMs);
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"cell_tools", CellToolsBench::toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

// Only the LAN search page. main() has checked that the number of devices lies between 1 and 1000,
// or has set 16 for a smoke run.
int runLanSearch(int devices, const QString &json)
{
    // The English texts are loaded before the bench builds the page. Without the variable no table
    // is loaded and the bench runs all the same.
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const LanSearchBench::Figures f = LanSearchBench::run(devices);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(i) LAN search intake, %d sealed search answers and %d Login/Range replies through the page until the "
                "model holds every row, against opening and parsing them in a bare loop (goal: ratio < 3, no gap over "
                "50 ms)\n",
                f.devices, f.devices);
    // The page's time ends when the model holds every row, and the time until the answers are in
    // is given inside it. The rest of the total is spent on the replies that follow the answers.
    std::printf("  page %.1f ms (answers in after %.1f ms; %d rows), bare %.1f ms -> ratio %.2f; longest gap of a 1 ms "
                "timer %.1f ms\n",
                f.pageMs, f.answersMs, f.rows, f.bareMs, BenchSpread::ratio(f.pageMs, f.bareMs), f.longestGapMs);
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"lan_search", LanSearchBench::toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

// Only the face report callback. 200 reports of 8 faces with three pictures make 4,800 pictures of
// 30,720 bytes. Base64 turns each into 40,960 characters, so the bare loop encodes about 197
// million characters of text.
int runFaceReports(int reports, int rounds, const QString &json)
{
    const FaceReportBench::Figures f = FaceReportBench::run(reports, 8, 30 * 1024, rounds);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(f) face reports: %d snapshot reports of %d faces with three %d-byte pictures each through the "
                "report callback, least CPU time of %d (goal: ratio <= 1.5)\n",
                f.reports, f.facesPerReport, f.pictureBytes, rounds);
    // The bare side encodes the same pictures and builds no report around them, so the ratio shows
    // what the callback adds to the encoding itself.
    std::printf("  report callback %.1f ms (%lld text bytes), bare EVP_EncodeBlock of the same pictures %.1f ms"
                " -> ratio %.2f\n",
                f.callbackMs, static_cast<long long>(f.textBytes), f.bareMs, BenchSpread::ratio(f.callbackMs, f.bareMs));
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"face_reports", FaceReportBench::toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

// Only the log searches, on rows the bench fills in first. The time for filling is printed but is
// no part of the search times.
int runLogSearch(bool smoke, const QString &json)
{
    // The smoke run divides the row counts by 100, which leaves 10,000 alarm, 10,000 operation and
    // 2,000 system rows, and takes the median of 3 searches where the full run takes 20.
    const int scale = smoke ? 100 : 1;
    const LogSearchBench::Figures f = LogSearchBench::run(1000000 / scale, 1000000 / scale, 200000 / scale, smoke ? 3 : 20);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(g) log search: %d alarm, %d operation, %d system rows over 30 days (filled in %.1f s), KTLog::search "
                "to its result event against the bare sqlite3 API, median of %d (goal: (a), (b), (d) < 10 ms, ratio "
                "<= 1.5)\n",
                f.alarmRows, f.operationRows, f.systemRows, f.fillSeconds, f.rounds);
    // One line for each kind of search. The row count stands beside the times, since a search that
    // finds nothing would look fast without being comparable.
    for (const LogSearchBench::Case &c : f.cases)
        std::printf("  %-52s %5d rows: search %7.2f ms, bare %7.2f ms -> ratio %.2f\n", qPrintable(c.name), c.rows,
                    c.searchMs, c.bareMs, BenchSpread::ratio(c.searchMs, c.bareMs));
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"log_search", LogSearchBench::toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

// Only the loading of the tour plans. 100 plans of 16 views with 64 cells are 102,400 cells, and
// the smoke run's 4 x 4 x 8 are 128. The last number is the count of rounds, of which the least
// time counts.
int runViewStore(bool smoke, const QString &json)
{
    // As in runLanSearch, the English texts are loaded first when the source directory is known.
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const ViewStoreBench::Figures f = smoke ? ViewStoreBench::run(4, 4, 8, 2) : ViewStoreBench::run(100, 16, 64, 5);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(j) tour plans load: %d plans of %d views of %d cells (written in %.1f s), the plan list built "
                "against a bare QtSql loop reading the same rows, least of %d (goal: ratio < 3)\n",
                f.plans, f.viewsPerPlan, f.cellsPerView, f.fillSeconds, f.rounds);
    // The count of loaded cells can be held against plans times views times cells printed above; a
    // smaller number would mean that the list was not built in full.
    std::printf("  plan list %.1f ms (%d cells), bare %.1f ms -> ratio %.2f\n", f.loadMs, f.loadedCells, f.bareMs,
                BenchSpread::ratio(f.loadMs, f.bareMs));
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"view_store", ViewStoreBench::toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace benchmain

// Prepares the environment, reads the command line and hands over to one bench. Environment
// variables that Qt reads at its start must be set before the QApplication is made. The exit
// status is 2 for arguments that do not hold or an X server that did not start; otherwise it comes
// from the bench.
int main(int argc, char *argv[])
{
    // The occupancy page's bands float over native video windows as windows
    // of their own: it runs on an X server of its own (started before the
    // application connects), as the live grid does.
    PrivateXDisplay occupancyDisplay;
    // The arguments are searched by hand because the parser below needs the application, and by
    // then the platform has been chosen. The display object stands outside this block so that the
    // server lives until main() ends, after the application is gone.
    if (OccupancyBench::requested(argc, argv)) {
        if (!PrivateXDisplay::available() || !occupancyDisplay.start(QSize(1920, 1080))) {
            std::fprintf(stderr, "bench: Xvfb did not start\n");
            return 2;
        }
        // Set together: the xcb platform makes real X windows, and DISPLAY sends them to the
        // private server and not to the user's screen.
        qputenv("DISPLAY", occupancyDisplay.display().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // The other benches run without a screen unless the caller chose a platform. The xcb set above
    // for the occupancy page is kept by the same test.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The client's settings, databases, snapshots and recordings of a run go to
    // a home of the bench's own, never into the user's; devsim's encoded media
    // stay in the user's cache, so a second run need not encode them again.
    QTemporaryDir benchHome;
    // Read before HOME is replaced below, as the user's cache directory can be worked out only
    // from the old value.
    const QByteArray userHome = qgetenv("HOME");
    if (benchHome.isValid()) {
        // A cache directory set by the caller is left alone. Without one, the usual place under
        // the old home is written down explicitly; it would otherwise follow the new HOME, and
        // each run would have to encode the media afresh.
        if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME") && !userHome.isEmpty())
            qputenv("XDG_CACHE_HOME", userHome + "/.cache");
        // The temporary directory is declared before the application and is therefore removed
        // after it, when nothing of the application writes there any more.
        qputenv("HOME", QFile::encodeName(benchHome.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(benchHome.path() + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(benchHome.path() + QStringLiteral("/.local/share")));
    }
    QApplication app(argc, argv);
    // Has to wait for the application object, from which applicationDirPath takes its answer. The
    // default is the parent of the program's directory: a bench in build/bench gives build. A
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("ZELVO_BIN_DIR"))
        qputenv("ZELVO_BIN_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath().toUtf8());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Live video speed side by side with bare libavcodec/libswscale: CPU-time ratios of 16 main streams "
        "in a 4x4 grid and 64 sub streams in an 8x8 grid, time to the first painted frame, memory per main "
        "stream. Starts its own devsim."));
    parser.addHelpOption();
    // The parser returns this default when the option is not given, and main() always copies it
    // into Options. The defaults written here therefore win over those in the struct, and the two
    // should be changed together. The same holds for rounds, opens, seeks and the sizes.
    const QCommandLineOption framesOption(QStringLiteral("frames"), QStringLiteral("Pictures per stream (100)."),
                                          QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption opensOption(QStringLiteral("opens"), QStringLiteral("Opens per side for the first frame (30)."),
                                         QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds of each decode phase; the least CPU time counts (3)."),
                                          QStringLiteral("n"), QStringLiteral("3"));
    // Has a default, so value() never tells whether the user named a file. The benches that should
    // write one only on request are handed an empty string unless isSet() is true.
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Figures file (bench.json)."),
                                        QStringLiteral("path"), QStringLiteral("bench.json"));
    // No default value here, as the directory is asked of MediaGopCache only when the option is
    // missing.
    const QCommandLineOption cacheOption(QStringLiteral("media-cache"),
                                         QStringLiteral("devsim's media cache (devsim's default)."), QStringLiteral("dir"));
    // The default is text like a typed size and passes through the same parseSize check.
    const QCommandLineOption mainOption(QStringLiteral("main-size"), QStringLiteral("Main stream size (1920x1080)."),
                                        QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    const QCommandLineOption subOption(QStringLiteral("sub-size"), QStringLiteral("Sub stream size (640x360)."),
                                       QStringLiteral("WxH"), QStringLiteral("640x360"));
    // Not a bench of its own: it shrinks whichever bench is chosen, and the default run if none
    // is.
    const QCommandLineOption smokeOption(QStringLiteral("smoke"),
                                         QStringLiteral("A few small pictures and two opens: starts every phase, "
                                                        "the figures mean nothing."));
    const QCommandLineOption treeOption(QStringLiteral("tree-filter"),
                                        QStringLiteral("Only the device tree's search: 625 devices of 16 channels "
                                                       "(20 with --smoke), against a bare QRegExp loop."));
    // Unlike the options for single benches, this one goes on into run(), which skips the grids
    // and opens and returns after the seeks.
    const QCommandLineOption seekOption(QStringLiteral("seek-only"),
                                        QStringLiteral("Only the seeks in a recording (e); no figures file."));
    const QCommandLineOption seeksOption(QStringLiteral("seeks"), QStringLiteral("Seeks in (e) (30)."),
                                         QStringLiteral("n"), QStringLiteral("30"));
    // These options are registered together, the later ones each after its definition. An option
    // that is not added makes the parser stop with an error when it is used.
    parser.addOptions({framesOption, roundsOption, opensOption, jsonOption, cacheOption, mainOption, subOption, smokeOption,
                       treeOption, seekOption, seeksOption});
    // The counts in this text stand again in the call at the end of main(), as do those of the
    // tree filter and the device list. A change there leaves this help text wrong unless it is
    // changed too.
    const QCommandLineOption faceOption(QStringLiteral("face-reports"),
                                        QStringLiteral("Only the face report callback: 200 snapshot reports of 8 faces "
                                                       "with three 30 KB pictures (10 with --smoke), against a bare "
                                                       "OpenSSL base64 loop."));
    parser.addOption(faceOption);
    const QCommandLineOption logOption(QStringLiteral("log-search"),
                                       QStringLiteral("Only the log searches: 1,000,000 alarm and operation rows and "
                                                      "200,000 system rows (1 % with --smoke), against the bare "
                                                      "sqlite3 API."));
    parser.addOption(logOption);
    const QCommandLineOption importOption(QStringLiteral("import-list"),
                                          QStringLiteral("Only the device list import: 625 devices of 16 channels "
                                                         "(20 with --smoke) through the device table, the tree and "
                                                         "the device list, against QDomDocument and bare inserts."));
    parser.addOption(importOption);
    // Takes a value, so the parser wants a number even together with --smoke, where it is ignored
    // and 16 is used.
    const QCommandLineOption lanOption(QStringLiteral("lan-search"),
                                       QStringLiteral("Only the LAN search page's intake of n sealed search answers and "
                                                      "their Login/Range replies (16 with --smoke), against a bare "
                                                      "open-and-parse loop."),
                                       QStringLiteral("n"));
    parser.addOption(lanOption);
    const QCommandLineOption cellToolsOption(QStringLiteral("cell-tools"),
                                             QStringLiteral("Only the live cells' tools: 16 cells on the main stream "
                                                            "(2 small ones with --smoke) start a manual recording and "
                                                            "a snapshot together, then stop; CPU time against playing "
                                                            "alone, and the GUI thread's longest gap."));
    parser.addOption(cellToolsOption);
    const QCommandLineOption viewStoreOption(QStringLiteral("view-store"),
                                             QStringLiteral("Only the tour plans' load: 100 plans of 16 views of 64 "
                                                            "cells (4 x 4 x 8 with --smoke), against a bare QtSql "
                                                            "loop over the same rows."));
    parser.addOption(viewStoreOption);
    const QCommandLineOption tourStepOption(QStringLiteral("tour-step"),
                                            QStringLiteral("Only the live page's tour step: a plan of two views of "
                                                           "64 sub-stream cells (4 with --smoke), 10 steps (2), each "
                                                           "to the last cell's first picture, against a fresh grid."));
    parser.addOption(tourStepOption);
    const QCommandLineOption timelineOption(QStringLiteral("timeline"),
                                            QStringLiteral("Only the playback timelines: 4 rows of 2,880 record files "
                                                           "(120 with --smoke) painted by the remote and the local "
                                                           "playback timeline at zoom levels 0 and 5 against "
                                                           "a bare fillRect loop, and 16 windows' day search results "
                                                           "(2 of 40) taken in against a bare QJsonDocument loop."));
    parser.addOption(timelineOption);
    const QCommandLineOption playbackFirstPictureOption(
        QStringLiteral("playback-first-picture"),
        QStringLiteral("Only the first picture of a remote playback: the maker's recorder coded in H.264 and in "
                       "H.265, from the open to the first paint (15 opens, 2 with --smoke), against the live "
                       "stream of the same channel and a bare record play decoding its first key frame."));
    parser.addOption(playbackFirstPictureOption);
    const QCommandLineOption alarmBurstOption(QStringLiteral("alarm-burst"),
                                              QStringLiteral("Only the alarm road: a 64-channel recorder sends 1,000 "
                                                             "alarms a second for 30 s (8 channels, 100 for 2 s with "
                                                             "--smoke) with sound linkage, then with pictures too; the "
                                                             "GUI thread's longest stall, drain times, rows, memory."));
    parser.addOption(alarmBurstOption);
    const QCommandLineOption localSearchOption(QStringLiteral("localsearch"),
                                               QStringLiteral("Only the local playback page's day search: 16 panes "
                                                              "over an index of 16 x 2,880 record files (2 x 120 with "
                                                              "--smoke), from the search to every pane's timeline "
                                                              "bars; the GUI thread's longest stall, and the total "
                                                              "against the same day query on a plain QSqlQuery."));
    parser.addOption(localSearchOption);
    const QCommandLineOption thumbnailsOption(QStringLiteral("thumbnails"),
                                              QStringLiteral("Only the file manager's thumbnail page: 9 x 7 tiles of "
                                                             "2560 x 1440 JPEG snapshots (3 x 2 of 640 x 360 with "
                                                             "--smoke) until every tile is drawn, against bare scaled "
                                                             "decodes on as many threads; the GUI thread's longest "
                                                             "stall."));
    parser.addOption(thumbnailsOption);
    const QCommandLineOption fisheyeOption(QStringLiteral("fisheye"),
                                           QStringLiteral("Only the de-warped 1080p fisheye: 100 pictures played live "
                                                          "in a fisheye mode into a 1280 x 720 window, against bare "
                                                          "decoding plus the same projection."));
    parser.addOption(fisheyeOption);
    const QCommandLineOption vendorLiveOption(QStringLiteral("vendor-live"),
                                              QStringLiteral("Only live decode and render through the vendors' "
                                                             "libraries: 16 main streams of a Hikvision and of a "
                                                             "Dahua devsim recorder through the client's adapters "
                                                             "into a 4x4 grid, each against bare decode+scale of "
                                                             "the same frames, beside line (a) of the maker's "
                                                             "library; CPU-time ratios (--frames, --rounds, "
                                                             "--main-size; 4 small pictures with --smoke)."));
    parser.addOption(vendorLiveOption);
    const QCommandLineOption onvifLiveOption(QStringLiteral("onvif-live"),
                                             QStringLiteral("Only live video of an ONVIF camera: 16 sub streams of "
                                                            "a devsim camera over RTSP through the ONVIF library "
                                                            "and KTPlay64 into a 4x4 grid against bare libavformat "
                                                            "RTSP reading, decoding and scaling of the same "
                                                            "streams: CPU-time ratio and median time to the first "
                                                            "picture (--frames, --rounds, --opens; small pictures "
                                                            "with --smoke)."));
    parser.addOption(onvifLiveOption);
    const QCommandLineOption topologyOption(QStringLiteral("topology"),
                                            QStringLiteral("Only the switch topology page: a devsim tree of 300 "
                                                           "HTTPS switches of 24 ports with 2,000 end devices "
                                                           "(12 of 9 ports with 40 devices and 2 runs with "
                                                           "--smoke), each logged in as a device session; from "
                                                           "the refresh to the tree painted into an image (median "
                                                           "of 5) against a bare QGraphicsScene of as many "
                                                           "rectangles and cubic paths, the GUI thread's longest "
                                                           "stall while the replies arrive, and the PDF export "
                                                           "read back with pdfinfo."));
    parser.addOption(topologyOption);
    // 100 pages of 30 records and the single fill of 3,000 show the same number of pictures, so
    // the two ways can be set side by side.
    const QCommandLineOption faceGridOption(QStringLiteral("face-grid"),
                                            QStringLiteral("Only the face pages' picture grid: 100 pages of 30 full "
                                                           "snapshot records (120 x 150 JPEG faces in base64) and "
                                                           "one fill of 3,000, each hovered across and grabbed "
                                                           "offscreen, against bare base64 decoding, loadFromData "
                                                           "and scaling of the same pictures; the worst lateness "
                                                           "of a 5 ms heartbeat during the page fills (3 pages of "
                                                           "6 and 40 records with --smoke)."));
    parser.addOption(faceGridOption);
    const QCommandLineOption faceSearchOption(QStringLiteral("face-search"),
                                              QStringLiteral("Only the face search page against a devsim recorder "
                                                             "of 10,000 face snapshots: Search to the first page "
                                                             "(median of 5) and 30 pager turns to the grid's "
                                                             "addPicFinish, against the same requests through a "
                                                             "bare QNetworkAccessManager, QJsonDocument and QImage "
                                                             "decoding; the worst lateness of a 5 ms heartbeat "
                                                             "within a turn (200 snapshots and 2 turns with "
                                                             "--smoke)."));
    parser.addOption(faceSearchOption);
    const QCommandLineOption aiSetupPictureOption(
        QStringLiteral("ai-setup-picture"),
        QStringLiteral("Only the AI set-up tab's picture road: the heat-map page of a devsim AI recorder with its "
                       "channel's live sub stream for 60 s while a corner of the rule is dragged, the GUI thread's "
                       "CPU time against bare QImage::loadFromData and scaling to 320x240 of as many JPEGs of the "
                       "stream, the worst lateness of a 5 ms heartbeat, and the client's CPU per stream-second "
                       "beside bare libavcodec decoding (3 s with --smoke)."));
    parser.addOption(aiSetupPictureOption);
    const QCommandLineOption occupancyOption(
        QStringLiteral("occupancy"),
        QStringLiteral("Only the occupancy window's live page: 64 channels of a devsim recorder in the 8 x 8 layout "
                       "with their counter bands, the real-time poll every second and 20 pushed crossings a second "
                       "for 60 s (--occupancy-seconds), page turns and window moves, against the same 64 sub streams "
                       "in bare tiles: the client's CPU ratio and the worst lateness of a 5 ms heartbeat on the GUI "
                       "thread (4 small channels for 4 s with --smoke). On an X server of its own."));
    parser.addOption(occupancyOption);
    // Has no default, so that an option left out can be told apart from a number of seconds that
    // was typed.
    const QCommandLineOption occupancySecondsOption(QStringLiteral("occupancy-seconds"),
                                                    QStringLiteral("Timed seconds of each side of --occupancy (60)."),
                                                    QStringLiteral("n"));
    parser.addOption(occupancySecondsOption);
    const QCommandLineOption occupancyStatsOption(
        QStringLiteral("occupancy-stats"),
        QStringLiteral("Only the occupancy statistics search: a Year report of 8 channels read, its three pies, "
                       "the first channel's table, bar and line charts drawn and painted (200 rounds), against a "
                       "bare QwtPlot with a QwtPlotMultiBarChart and one with QwtPlotCurves given the same "
                       "samples; the GUI thread's CPU ratio (3 rounds with --smoke)."));
    parser.addOption(occupancyStatsOption);
    const QCommandLineOption repeatVisitorsOption(
        QStringLiteral("repeat-visitors"),
        QStringLiteral("Only the repeat-visitor page: recorded replies of 10,000 persons fed to its handlers (no "
                       "device), each person step and the final showing of every visitor against a bare stable "
                       "sort of the same visit counts plus 30 picture decodes (200 persons with --smoke)."));
    parser.addOption(repeatVisitorsOption);
    const QCommandLineOption faceStatisticsOption(
        QStringLiteral("face-statistics"),
        QStringLiteral("Only the face statistics page: a year of 200,000 recognitions in 8 groups folded into its "
                       "buckets, legend, pie and bar chart (5 rounds), against a bare loop bucketing the same JSON "
                       "array; the GUI thread's CPU ratio (2,000 records, 2 rounds with --smoke)."));
    parser.addOption(faceStatisticsOption);
    const QCommandLineOption attendanceOption(
        QStringLiteral("attendance"),
        QStringLiteral("Only the attendance reports: the calculation of 300 persons x 31 days (about 28,000 matched "
                       "records, 10 fill-check entries each, 20 holidays) against a bare loop binning and sorting the "
                       "same records; the person model's load of 5,000 faces (then 100 changed) against a bare "
                       "INSERT/UPDATE loop on the same SQLCipher base; the calculation workbook of every row against "
                       "bare libxlsxwriter calls (20 persons x 7 days and 200 faces with --smoke)."));
    parser.addOption(attendanceOption);
    // Ends the process itself on --help and on an unknown option, so what follows deals only with
    // options that were registered.
    parser.process(app);
    // From here on the first option found decides and its bench's result becomes the exit status.
    // When two benches are named, only the one tested earlier runs.
    if (parser.isSet(repeatVisitorsOption))
        return RepeatVisitorsBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(attendanceOption))
        return AttendanceBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(occupancyOption)) {
        // Starts as true because toInt is skipped when the option is missing, and seconds is then
        // 0. Only text that was given and is no number turns it false.
        bool ok = true;
        const int seconds = parser.isSet(occupancySecondsOption) ? parser.value(occupancySecondsOption).toInt(&ok) : 0;
        if (!ok || seconds < 0 || seconds > 3600) {
            std::fprintf(stderr, "bench: --occupancy-seconds takes a number from 1 to 3600\n");
            return 2;
        }
        // The file name is passed only when the user gave one; the parser's default would
        // otherwise always name a file.
        return OccupancyBench::runMain(parser.isSet(smokeOption), seconds,
                                       parser.isSet(jsonOption) ? parser.value(jsonOption) : QString());
    }
    if (parser.isSet(faceStatisticsOption))
        return FaceStatisticsBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(occupancyStatsOption))
        return OccupancyStatsBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(aiSetupPictureOption))
        return AiSetupPictureBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(faceSearchOption))
        return FaceSearchBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(faceGridOption))
        return FaceGridBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(topologyOption))
        return TopologyBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(fisheyeOption))
        return FisheyeBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(thumbnailsOption))
        return ThumbnailBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(localSearchOption))
        return LocalSearchBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(alarmBurstOption))
        return AlarmBurstBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(playbackFirstPictureOption))
        return FirstPictureBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(timelineOption))
        return TimelineBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(viewStoreOption))
        return benchmain::runViewStore(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(tourStepOption))
        return TourStepBench::runMain(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(cellToolsOption))
        return benchmain::runCellTools(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(lanOption)) {
        bool ok = false;
        // With --smoke the text is not converted and ok stays false, so the test below leaves
        // smoke runs out before it looks at ok.
        const int devices = parser.isSet(smokeOption) ? 16 : parser.value(lanOption).toInt(&ok);
        if (!parser.isSet(smokeOption) && (!ok || devices < 1 || devices > 1000)) {
            std::fprintf(stderr, "bench: --lan-search takes a number from 1 to 1000\n");
            return 2;
        }
        return benchmain::runLanSearch(devices, parser.value(jsonOption));
    }
    if (parser.isSet(importOption))
        return benchmain::runImportList(parser.isSet(smokeOption) ? 20 : 625, parser.value(jsonOption));
    if (parser.isSet(logOption))
        return benchmain::runLogSearch(parser.isSet(smokeOption), parser.value(jsonOption));
    if (parser.isSet(faceOption)) {
        // toInt gives 0 for text that is no number, and the call below turns anything under 1 into
        // 3 rounds. This bench returns before the strict check of --rounds further down.
        const int faceRounds = parser.value(roundsOption).toInt();
        return benchmain::runFaceReports(parser.isSet(smokeOption) ? 10 : 200, faceRounds > 0 ? faceRounds : 3,
                                         parser.value(jsonOption));
    }
    if (parser.isSet(treeOption))
        return benchmain::runTreeFilter(parser.isSet(smokeOption) ? 20 : 625, parser.value(jsonOption));

    // Only the default run, the seek-only run and the two live benches below get this far. The
    // others have returned, so a wrong --frames or size does not stop them.
    benchmain::Options options;
    bool framesOk = false, roundsOk = false, opensOk = false, seeksOk = false;
    options.frames = parser.value(framesOption).toInt(&framesOk);
    options.rounds = parser.value(roundsOption).toInt(&roundsOk);
    options.opens = parser.value(opensOption).toInt(&opensOk);
    options.seeks = parser.value(seeksOption).toInt(&seeksOk);
    options.json = parser.value(jsonOption);
    options.mediaCache = parser.isSet(cacheOption) ? parser.value(cacheOption) : MediaGopCache::defaultDirectory();
    // All numbers are checked in one place and share one message. parseSize writes straight into
    // options, which does no harm on failure, as main() then returns.
    if (!framesOk || !roundsOk || !opensOk || !seeksOk || options.frames < 1 || options.rounds < 1 || options.opens < 1
        || options.seeks < 1
        || !benchmain::parseSize(parser.value(mainOption), &options.main)
        || !benchmain::parseSize(parser.value(subOption), &options.sub)) {
        std::fprintf(stderr, "bench: --frames, --rounds, --opens and --seeks take a number from 1, sizes WxH (even, "
                             "from 16)\n");
        return 2;
    }
    options.seekOnly = parser.isSet(seekOption);
    // Comes after the check, so a wrong value is refused in a smoke run too. The counts are upper
    // limits: --frames 2 stays 2, while the default of 100 becomes 4. Rounds, sizes and bit rates
    // are replaced whatever was typed.
    if (parser.isSet(smokeOption)) {
        options.smoke = true;
        options.frames = std::min(options.frames, 4);
        options.opens = std::min(options.opens, 2);
        options.rounds = 1;
        options.main = QSize(320, 180);
        options.sub = QSize(160, 90);
        options.mainBitRate = 300000;
        options.subBitRate = 100000;
    }
    // Stands after the smoke cuts so that frames, rounds and opens arrive already reduced.
    // --sub-size has no effect here: the bench keeps the sub stream size of its own options unless
    // this is a smoke run.
    if (parser.isSet(onvifLiveOption)) {
        OnvifBench::Options onvifLive;
        onvifLive.frames = options.frames;
        onvifLive.rounds = options.rounds;
        onvifLive.mediaCache = options.mediaCache;
        onvifLive.opens = options.opens;
        if (options.smoke) {
            onvifLive.sub = QSize(160, 90);
            onvifLive.subBitRate = 100000;
        }
        return OnvifBench::runMain(onvifLive, parser.isSet(jsonOption) ? options.json : QString());
    }
    // Needs no smoke branch of its own, because the main size and bit rate it copies have already
    // been cut above.
    if (parser.isSet(vendorLiveOption)) {
        VendorLiveBench::Options vendorLive;
        vendorLive.frames = options.frames;
        vendorLive.rounds = options.rounds;
        vendorLive.main = options.main;
        vendorLive.mainBitRate = options.mainBitRate;
        vendorLive.mediaCache = options.mediaCache;
        return VendorLiveBench::runMain(vendorLive, parser.isSet(jsonOption) ? options.json : QString());
    }
    // No single bench was chosen: the full comparison runs, or only its seeks when seekOnly is
    // set.
    return benchmain::run(options);
}
