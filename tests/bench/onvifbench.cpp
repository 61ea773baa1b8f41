/*
 * Compares live view through the ONVIF and play libraries with a bare FFmpeg reader of the same
 * RTSP streams, both served by one devsim camera. run() starts the camera and the libraries, logs
 * in once, then alternates libraryLoop() and bareLoop() over a 4 x 4 grid and hands each result to
 * gridphases::keepBest(). After that, single opens one after the other give the median time to a
 * first picture on each side. In the library path a TilePreview joins one preview to one play
 * instance, and the frame callback passes data from the first to the second. Previews, login and
 * grid must be gone before the libraries are shut down.
 */
#include "onvifbench.h"

#include "benchevents.h"
#include "benchspread.h"

#include <support/devsimprocess.h>

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>
#include <zuziredi.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace OnvifBench {

namespace {

using gridphases::PhaseResult;
using gridphases::TileGrid;

// Used for the camera's account, the library's login and the RTSP URLs, so the three agree.
// streamUrl() inserts both as they stand, so a character with a meaning in URLs, such as @ or /,
// would have to be escaped there.
const char kUser[] = "admin";
const char kPassword[] = "bench-pass";
constexpr int kColumns = 4;
constexpr int kRows = 4;
// One channel per tile: the camera is configured with as many channels as the grid has cells, here
// 16.
constexpr int kChannels = kColumns * kRows;

QJsonObject benchConfig(const Options &options)
{
    // The main streams are never played: the smallest coding, quick to pre-encode.
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", options.sub.width()}, {"height", options.sub.height()},
                            {"bitrate", options.subBitRate}}},
        {"fps", 25},
        {"loop_seconds", 2},
        {"preview_limit", 64}};
    QJsonObject user = DevsimProcess::user(kUser, kPassword);
    user.insert("level", "admin");
    // run() asks devsim for the HTTP and RTSP ports by this id, so a change here has to be made
    // there as well.
    const QJsonObject camera{{"id", "cam"},
                             {"name", "Bench ONVIF Camera"},
                             {"vendor", "onvif"},
                             {"class", "nvr"},
                             {"channels", kChannels},
                             {"media", media},
                             {"users", QJsonArray{user}}};
    return QJsonObject{{"devices", QJsonArray{camera}}};
}

// The library's connection to the camera, logged in for the whole run.
class Login
{
public:
    // Starts the connection and then runs events until the status callback reports the login or 30
    // seconds have passed. A timeout raises nothing here: the caller sees it as a handle() of 0.
    explicit Login(int port)
    {
        onvif_connect_info info{};
        const QByteArray address("127.0.0.1");
        info.address = address.constData();
        info.port = port;
        info.user = kUser;
        info.password = kPassword;
        // The callback gets this object's address, so the object has to stay where it is while
        // connected. That is why copying is deleted.
        info.userData = this;
        info.messageEnabled = 1;
        info.messageCallback = &Login::onMessage;
        info.statusEnabled = 1;
        info.statusCallback = &Login::onStatus;
        m_handle = KTOnvifConnectionStart(&info);
        if (m_handle)
            bench::runEventsUntil([this] { return m_status.load() == KTONVIF_STATUS_LOGGED_IN; }, 30000);
    }
    ~Login()
    {
        if (m_handle)
            KTOnvifConnectionStop(&m_handle);
    }
    Login(const Login &) = delete;
    Login &operator=(const Login &) = delete;

    // Checks the status at each call, so a login lost later also turns the handle into 0 for the
    // previews opened after it.
    uint64_t handle() const { return m_status.load() == KTONVIF_STATUS_LOGGED_IN ? m_handle : 0; }

private:
    static void onStatus(int32_t code, void *user) { static_cast<Login *>(user)->m_status = code; }
    static void onMessage(uint16_t, const void *, uint32_t, void *) {}

    uint64_t m_handle = 0;
    // Atomic because the callback may write it from a thread other than the one polling it in the
    // constructor.
    std::atomic<int> m_status{-1};
};

// One tile's play instance fed by one preview of the library.
class TilePreview
{
public:
    TilePreview(uint64_t connection, BenchTile *tile, int channel)
        : m_connection(connection)
    {
        // The play instance is given its window and started before the preview, because frames may
        // arrive as soon as the preview runs and go straight into it. If no instance can be made,
        // no preview is started and opened() stays false.
        m_play = KTPlayCreatePlayInstance(2);
        if (!m_play)
            return;
        KTPlaySetPlayWnd(m_play, uintptr_t(tile->winId()));
        KTPlaySetCushionRange(m_play, 1, 200);
        KTPlayStartPlay(m_play);
        onvif_preview_info info{};
        // Channels count from 0 here, while the RTSP paths count from 1: channel 0 is the stream
        // that streamUrl() calls ch1.
        info.channel = uint32_t(channel);
        info.streamType = 1;
        info.frameCallback = &TilePreview::onFrame;
        info.statusCallback = &TilePreview::onStatus;
        // The callback receives the play handle itself rather than this object, so onFrame() has
        // nothing to look up for each frame.
        info.user = m_play;
        info.window = reinterpret_cast<void *>(uintptr_t(tile->winId()));
        m_preview = KTOnvifStartPreview(connection, &info);
    }
    ~TilePreview()
    {
        // The preview is stopped first because its callback holds the play handle that is
        // destroyed next.
        if (m_preview)
            KTOnvifStopPreview(m_connection, m_preview);
        if (m_play) {
            KTPlayStopPlay(m_play);
            KTPlayDestroyPlayInstance(m_play);
        }
    }
    TilePreview(const TilePreview &) = delete;
    TilePreview &operator=(const TilePreview &) = delete;

    bool opened() const { return m_play && m_preview > 0; }

private:
    // Straight into the play, as the adapter does.
    static void onFrame(const void *bytes, uint32_t length, void *user)
    {
        KTPlayInputNetFrame(static_cast<KTPlayHandle>(user), static_cast<const uint8_t *>(bytes), length);
    }
    static void onStatus(int32_t, void *) {}

    uint64_t m_connection = 0;
    KTPlayHandle m_play = nullptr;
    int32_t m_preview = 0;
};

int64_t shownPictures(const BenchTile *tile)
{
    // The count is looked up by the tile's window, not by a play instance, so callers read it
    // before they close the tile's preview.
    return KTPlayTestShownPictures(uintptr_t(tile->winId()));
}

// Every tile plays its channel's sub stream until it has shown frames
// pictures; a preview is closed as soon as its tile is done.
PhaseResult libraryLoop(const Login &login, TileGrid &grid, int frames)
{
    return gridphases::measure([&](PhaseResult &result) {
        const int paintsBefore = grid.paints();
        const std::vector<BenchTile *> &tiles = grid.tiles();
        std::vector<std::unique_ptr<TilePreview>> previews(tiles.size());
        std::vector<int64_t> shown(tiles.size(), 0);
        bool opened = true;
        for (size_t s = 0; s < tiles.size(); ++s) {
            previews[s] = std::make_unique<TilePreview>(login.handle(), tiles[s], int(s % kChannels));
            // One failed open marks the phase as incomplete, but the remaining tiles are still
            // opened and played.
            opened = opened && previews[s]->opened();
        }
        // Polled until every tile is done. A closed tile has a null preview and is skipped, so its
        // count is taken once. A tile may have gone past the goal between two polls: with frames
        // at 100 and 103 shown, 103 is kept, which is why the cost is later divided by the real
        // number of pictures.
        const auto closeDone = [&] {
            bool all = true;
            for (size_t s = 0; s < tiles.size(); ++s) {
                if (!previews[s])
                    continue;
                const int64_t count = shownPictures(tiles[s]);
                if (count < frames) {
                    all = false;
                    continue;
                }
                shown[s] = count;
                previews[s].reset();
            }
            return all;
        };
        // The wait stands on the left of && so that it runs even when an open has failed. The
        // other way round, the tiles that did open would be closed with hardly a picture shown.
        result.complete = bench::runEventsUntil(closeDone, 300000, 5) && opened;
        // Previews are left here only when the time limit ran out. Their pictures so far still
        // count, as their CPU time is in the phase too, and a negative count is taken as 0.
        for (size_t s = 0; s < tiles.size(); ++s) {
            if (!previews[s])
                continue;
            shown[s] = std::max<int64_t>(0, shownPictures(tiles[s]));
            previews[s].reset();
        }
        QCoreApplication::processEvents();
        for (int64_t count : shown)
            result.pictures += int(count);
        result.paints = grid.paints() - paintsBefore;
    });
}

int interrupted(void *opaque)
{
    // libavformat calls this during blocking operations and gives up on them when it returns
    // non-zero.
    return static_cast<const std::atomic<bool> *>(opaque)->load() ? 1 : 0;
}

// Bare reading of one RTSP stream: libavformat over TCP, libavcodec set up as
// the play library sets up its decoder (one thread, low delay), each picture
// scaled to RGB32 of the tile. Stops after frames pictures.
struct BareRead
{
    int pictures = 0;
    // Stays -1 when no picture was decoded. bareFirstPictures() leaves such a read out.
    double firstPictureMs = -1;  // from the start of the open
};

// Failures are not reported as such: the function returns what it has read so far, and callers
// notice a picture count below frames or a first time of -1.
BareRead bareRead(const std::string &url, const QSize &scaleTo, int frames, const std::atomic<bool> &cancel)
{
    BareRead read;
    QElapsedTimer clock;
    clock.start();
    // The context is allocated by hand so that the interrupt callback is in place before the open,
    // which can itself block.
    AVFormatContext *format = avformat_alloc_context();
    if (!format)
        return read;
    format->interrupt_callback.callback = interrupted;
    format->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(&cancel);
    AVDictionary *options = nullptr;
    // Over TCP no packet is lost on the way, so the decoder does not have to deal with damaged
    // pictures.
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "timeout", "10000000", 0);
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    // The open leaves the options it did not use in the dictionary, so it has to be freed whether
    // the open worked or not.
    av_dict_free(&options);
    if (opened < 0)
        return read;   // avformat_open_input frees the context on failure
    AVCodecContext *decoder = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *scaler = nullptr;
    // Four bytes for each pixel of the tile, reused for every picture. A tile of 480 x 270 would
    // need 518400 bytes.
    std::vector<uint8_t> target(size_t(scaleTo.width()) * size_t(scaleTo.height()) * 4);
    // For RTSP the open has already created the streams from the session description, so no
    // probing pass that reads packets is needed first.
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec = video >= 0 ? avcodec_find_decoder(format->streams[video]->codecpar->codec_id) : nullptr;
    // The decoder is assigned in the middle of the condition. If a later part fails, it is already
    // allocated, and the common clean-up at the end frees it.
    if (codec && packet && frame && (decoder = avcodec_alloc_context3(codec))
        && avcodec_parameters_to_context(decoder, format->streams[video]->codecpar) >= 0) {
        // Thread count and flags take effect only when set before avcodec_open2().
        decoder->thread_count = 1;
        decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
        if (avcodec_open2(decoder, codec, nullptr) >= 0) {
            while (read.pictures < frames && !cancel && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0) {
                    // A packet can yield no picture or several, so the decoder is emptied before
                    // the next packet is read. The limit is checked between packets, so the count
                    // may end slightly above frames.
                    while (avcodec_receive_frame(decoder, frame) >= 0) {
                        // Hands back the same scaler while picture size and format stay the same,
                        // and replaces it when they change.
                        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                                      AVPixelFormat(frame->format), scaleTo.width(),
                                                      scaleTo.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr,
                                                      nullptr, nullptr);
                        if (scaler) {
                            uint8_t *planes[4] = {target.data(), nullptr, nullptr, nullptr};
                            int strides[4] = {scaleTo.width() * 4, 0, 0, 0};
                            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                        }
                        // The clock is read after scaling, so the first picture's time covers
                        // open, decoding and scaling.
                        if (read.pictures++ == 0)
                            read.firstPictureMs = clock.nsecsElapsed() / 1e6;
                    }
                }
                // Runs for packets of other streams as well, since av_read_frame() hands over a
                // reference with each packet it returns.
                av_packet_unref(packet);
            }
        }
    }
    // Every path after a successful open ends here. These calls accept null pointers, so it does
    // not matter how far the setup got.
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return read;
}

std::string streamUrl(int rtspPort, int channel)
{
    return QStringLiteral("rtsp://%1:%2@127.0.0.1:%3/ch%4/sub")
        .arg(QLatin1String(kUser), QLatin1String(kPassword))
        .arg(rtspPort)
        .arg(channel + 1)
        .toStdString();
}

PhaseResult bareLoop(int rtspPort, const QSize &tile, int frames)
{
    return gridphases::measure([&](PhaseResult &result) {
        std::atomic<bool> cancel{false};
        // Sized before the threads start, so each thread writes to an element of its own without a
        // lock and no element moves under it.
        std::vector<BareRead> reads(kChannels);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop changes it while the threads run. All
        // streams are read at the same time, as the tiles play theirs.
        for (int s = 0; s < kChannels; ++s)
            threads.emplace_back([&, s] { reads[size_t(s)] = bareRead(streamUrl(rtspPort, s), tile, frames, cancel); });
        for (std::thread &thread : threads)
            thread.join();
        for (const BareRead &read : reads) {
            result.pictures += read.pictures;
            // One stream that falls short is enough to mark the whole phase as incomplete.
            result.complete = result.complete && read.pictures >= frames;
        }
    });
}

double median(std::vector<double> values)
{
    // Takes a copy because it sorts. For 30, 10, 20 and 40 the middle pair is 20 and 30, which
    // gives 25; with an odd number of values the middle one is returned.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Opens of channel 1's sub stream, one after the other: the time from the
// open to the first picture in the tile, through the library.
std::vector<double> libraryFirstPictures(const Login &login, TileGrid &grid, int opens)
{
    std::vector<double> times;
    BenchTile *tile = grid.tiles().front();
    for (int i = 0; i < opens; ++i) {
        // The clock starts before the play instance is made, so its setup counts as part of the
        // open. The preview is closed at the end of each pass, after the time was taken, so
        // closing is not counted.
        QElapsedTimer clock;
        clock.start();
        TilePreview preview(login.handle(), tile, 0);
        // An open that fails or shows nothing within 20 seconds adds no time, which leaves the
        // list shorter than opens. run() checks for that.
        if (preview.opened() && bench::runEventsUntil([&] { return shownPictures(tile) >= 1; }, 20000, 1))
            times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

std::vector<double> bareFirstPictures(int rtspPort, const QSize &tile, int opens)
{
    std::vector<double> times;
    const std::atomic<bool> cancel{false};
    for (int i = 0; i < opens; ++i) {
        const BareRead read = bareRead(streamUrl(rtspPort, 0), tile, 1, cancel);
        if (read.firstPictureMs >= 0)
            times.push_back(read.firstPictureMs);
    }
    return times;
}

double perPicture(const PhaseResult &phase)
{
    // For example, 3.2 s of CPU time for 1600 pictures is 0.002 s each. A phase without pictures
    // gives 0 instead of a division by zero.
    return phase.pictures > 0 ? phase.cpuSeconds / phase.pictures : 0;
}

} // namespace

Figures run(const Options &options)
{
    Figures figures;
    figures.streams = kChannels;
    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode"), QStringLiteral("--media-cache"), options.mediaCache});
    // Allows ten minutes, as the camera's media may have to be encoded before it is ready.
    if (!devsim.start(benchConfig(options), 600000)) {
        figures.error = QStringLiteral("devsim did not start: ") + devsim.errorText();
        return figures;
    }
    const int rtspPort = devsim.rtspPort(QStringLiteral("cam"));
    av_log_set_level(AV_LOG_QUIET);
    KTOnvifInit();
    KTPlayInitPlayLib(4, 0, 0);
    {
        // The inner block ends the life of the login and the grid before the two libraries are
        // shut down below. A failed login also leaves through that shutdown, so there is no return
        // in here.
        Login login(devsim.httpPort(QStringLiteral("cam")));
        if (!login.handle()) {
            figures.error = QStringLiteral("the ONVIF library did not log in to devsim's camera");
        } else {
            TileGrid grid(kColumns, kRows, QSize(1920, 1080));
            figures.tile = grid.tileSize();
            // Each round starts with the other phase, so that neither always runs first.
            for (int round = 0; round < options.rounds; ++round) {
                for (int step = 0; step < 2; ++step) {
                    // Round 0 runs bare and then library, round 1 library and then bare, and so on
                    // in turn.
                    if ((round + step) % 2 == 0)
                        gridphases::keepBest(&figures.bare, bareLoop(rtspPort, figures.tile, options.frames),
                                             round == 0);
                    else
                        gridphases::keepBest(&figures.library, libraryLoop(login, grid, options.frames), round == 0);
                }
            }
            const std::vector<double> library = libraryFirstPictures(login, grid, options.opens);
            const std::vector<double> bare = bareFirstPictures(rtspPort, figures.tile, options.opens);
            // The smaller number of opens that gave a time: 10 on one side and 9 on the other are
            // reported as 9.
            figures.firstPictureOpens = int(std::min(library.size(), bare.size()));
            figures.libraryFirstPictureMs = median(library);
            figures.bareFirstPictureMs = median(bare);
            // A missing open on either side is recorded on the library's phase, which is enough
            // for runMain() to print INCOMPLETE.
            if (int(library.size()) < options.opens || int(bare.size()) < options.opens)
                figures.library.complete = false;
        }
    }
    // Shut down in the reverse order of their start.
    KTPlayDeinitPlayLib();
    KTOnvifRelease();
    figures.cpuRatio = BenchSpread::ratio(perPicture(figures.library), perPicture(figures.bare));
    figures.firstPictureRatio = BenchSpread::ratio(figures.libraryFirstPictureMs, figures.bareFirstPictureMs);
    return figures;
}

QJsonObject toJson(const Options &options, const Figures &figures)
{
    return QJsonObject{{"frames_per_stream", options.frames},
                       {"rounds", options.rounds},
                       {"streams", figures.streams},
                       {"sub", QStringLiteral("%1x%2").arg(options.sub.width()).arg(options.sub.height())},
                       {"tile", QStringLiteral("%1x%2").arg(figures.tile.width()).arg(figures.tile.height())},
                       {"library", gridphases::phaseJson(figures.library)},
                       {"bare_rtsp_decode_scale", gridphases::phaseJson(figures.bare)},
                       {"cpu_ratio", figures.cpuRatio},
                       {"cpu_within_goal", figures.cpuRatio <= 1.3},
                       {"opens", options.opens},
                       {"first_picture_opens", figures.firstPictureOpens},
                       {"library_first_picture_ms", figures.libraryFirstPictureMs},
                       {"bare_first_picture_ms", figures.bareFirstPictureMs},
                       {"first_picture_ratio", figures.firstPictureRatio},
                       {"first_picture_within_goal", figures.firstPictureRatio <= 1.3}};
}

// A missed goal or an incomplete phase shows in the printed text but still returns 0. Exit code 1
// means that the run could not be set up or that the figures file could not be written.
int runMain(const Options &options, const QString &json)
{
    std::printf("bench --onvif-live: %d sub streams %dx%d over RTSP in a %dx%d grid, %d pictures per stream, "
                "%d rounds, %d opens\n",
                kChannels, options.sub.width(), options.sub.height(), kColumns, kRows, options.frames,
                options.rounds, options.opens);
    // Flushed so that the heading is visible during the long run, even when the output goes to a
    // pipe.
    std::fflush(stdout);
    const Figures figures = run(options);
    if (!figures.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(figures.error));
        return 1;
    }
    const bool complete = figures.library.complete && figures.bare.complete;
    std::printf("\nONVIF live: CPU time per picture, least of %d rounds (goal: ratio <= 1.3)\n"
                "  tile %dx%d: library %.2f s for %d pictures, bare RTSP+decode+scale %.2f s for %d pictures"
                " -> ratio %.3f (%s)%s; paints %d\n"
                "      devsim -> RTSP -> KTOnvifStartPreview -> KTPlayInputNetFrame -> KTPlay64 -> tile\n",
                options.rounds, figures.tile.width(), figures.tile.height(), figures.library.cpuSeconds,
                figures.library.pictures, figures.bare.cpuSeconds, figures.bare.pictures, figures.cpuRatio,
                figures.cpuRatio <= 1.3 ? "goal met" : "goal missed", complete ? "" : " INCOMPLETE",
                figures.library.paints);
    std::printf("ONVIF first picture, median of %d opens (goal: ratio <= 1.3)\n"
                "  library %.1f ms (open to picture in the tile), bare %.1f ms (open to picture decoded and"
                " scaled) -> ratio %.3f (%s)\n",
                figures.firstPictureOpens, figures.libraryFirstPictureMs, figures.bareFirstPictureMs,
                figures.firstPictureRatio, figures.firstPictureRatio <= 1.3 ? "goal met" : "goal missed");
    std::fflush(stdout);
    if (json.isEmpty())
        return 0;
    // The file is buffered, so a full disk may show only when the data is flushed. That is why
    // flush() is checked along with write().
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"onvif_live", toJson(options, figures)}}).toJson()) < 0
        || !out.flush()) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    std::printf("\nfigures written to %s\n", qPrintable(QFileInfo(out).absoluteFilePath()));
    return 0;
}

} // namespace OnvifBench
