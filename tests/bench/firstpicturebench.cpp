/*
 * Measures how long a tile stays without a picture after a recording is opened, against opening
 * the same channel live and against a bare record play. For each codec runMain calls measure,
 * which logs in, warms each way up once and then opens the three in rotating order. The two
 * wrapper ways share firstPaintOf and end at a paint in the GUI thread, while the bare way ends in
 * a callback that hands its time over through atomic flags. A failed open travels as -1
 * milliseconds up to the spread. The device has to run and the libraries have to be initialised
 * before the first measure.
 */
#include "firstpicturebench.h"

#include "baredecoder.h"
#include "benchevents.h"
#include "benchlogins.h"
#include "benchspread.h"
#include "benchtile.h"

#include <support/devsimprocess.h>
#include <tools/devsim/media/mediagopcache.h>

#include <sdk/wrapper_api.h>

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>
#include <mediaframe.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FirstPictureBench {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The simulated recorders are configured with this user and both logins of measure use it, so one
// change here covers both ends.
const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("bench-pass");
// Must stay in the form yyyy-MM-dd: timeOf cuts year, month and day out by position, and
// playbackRequest puts the text into the request as it is.
const QString kDay = QStringLiteral("2024-03-12");
// Bounds each single open, so a device that sends nothing costs 30 seconds and one failure instead
// of hanging the run.
constexpr int kOpenLimitMs = 30000;

double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool runEventsUntil(const std::function<bool()> &done, int limitMs)
{
    return bench::runEventsUntil(done, limitMs, 1);
}

// The one place where the id is formed: benchConfig names the device with it and runMain looks up
// the port with it, so "h264" gives "recorder-h264" in both.
QString deviceId(const QString &codec)
{
    return QStringLiteral("recorder-") + codec;
}

// Two recorders of the maker, one channel each, recorded from 10:00 to 11:00
// of the day, coded in H.264 and in H.265 alike otherwise.
QJsonObject benchConfig()
{
    QJsonArray devices;
    // Everything but the codec, the id and the name is the same for both devices, so a difference
    // between the two printed lines comes from the codec.
    for (const QString codec : {QStringLiteral("h264"), QStringLiteral("h265")}) {
        const QJsonObject main{{"codec", codec}, {"width", 1920}, {"height", 1080}, {"bitrate", 4000000}};
        const QJsonObject sub{{"codec", codec}, {"width", 640}, {"height", 360}, {"bitrate", 512000}};
        const QJsonArray spans{
            QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}, {"file_seconds", 600}}};
        const QJsonArray recordings{
            QJsonObject{{"days", QJsonArray{kDay}}, {"channels", QJsonArray{1}}, {"spans", spans}}};
        devices.append(QJsonObject{{"id", deviceId(codec)},
                                   {"name", QStringLiteral("Bench NVR ") + codec},
                                   {"channels", 1},
                                   {"media", QJsonObject{{"main", main}, {"sub", sub}}},
                                   {"recordings", recordings},
                                   {"users", QJsonArray{DevsimProcess::user(kUser, kPassword)}}});
    }
    return QJsonObject{{"devices", devices}};
}

// The span the playback page opens after a day search: the whole day.
QByteArray playbackRequest()
{
    // The recordings begin at 10:00:00, so the first ten hours of the requested span hold none.
    // The record type 4294967295 is the 0xFFFFFFFF of the bare request, and both ask for channel 0
    // over the same day; change them together or the two sides no longer open the same thing. One
    // arg call fills both places marked %1.
    return QStringLiteral("{\"channel\": 0, \"record type\": 4294967295, \"stream type\": \"main stream\", "
                          "\"begin time\": \"%1 00:00:00\", \"end time\": \"%1 23:59:59\"}")
        .arg(kDay)
        .toUtf8();
}

// The bare client's record play: the first key frame that comes is decoded
// on the network library's thread; the time it came out is kept.
struct BarePlay
{
    // Keeps two frame callbacks from being inside the decoder at once.
    std::mutex mutex;
    std::unique_ptr<BareDecoder> decoder{new BareDecoder(0, 0)};
    // The waiting thread polls these two flags while the callbacks set them from the library's
    // thread, hence atomics.
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
    // Written before done is set and read only after done was seen, so it needs no lock of its
    // own.
    SteadyClock::time_point decoded;

    static int32_t onFrame(const uint8_t *data, uint32_t length, void *user)
    {
        auto *play = static_cast<BarePlay *>(user);
        // Once an outcome is known further frames are dropped, so later key frames neither move
        // the time nor load the processor.
        if (play->done || play->failed)
            return 1;
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        // Delta frames are passed over, since they cannot be decoded without the key frame before
        // them.
        if (!devsim::parseMediaFrame(reinterpret_cast<const char *>(data), length, &header, &payload)
            || header.kind != devsim::MediaKey)
            return 1;
        const std::lock_guard<std::mutex> lock(play->mutex);
        if (!play->decoder->decode(header, payload)) {
            play->failed = true;
            return 1;
        }
        // The time is taken first and the flag raised second; the other way round the waiting
        // thread could read a time not yet written.
        play->decoded = SteadyClock::now();
        play->done = true;
        return 1;
    }
    // Turns the end states of a record play into a failure, so the wait stops at once and not
    // after the full limit. If the stream closes after the key frame was decoded both flags are
    // set, and bareFirstPicture still counts the open as good because it asks for done.
    static void onStatus(int32_t code, void *user)
    {
        if (code == KTNET_RECORD_PLAY_FAILED || code == KTNET_RECORD_PLAY_NO_DATA || code == KTNET_RECORD_PLAY_CLOSED)
            static_cast<BarePlay *>(user)->failed = true;
    }
};

TimeRecord timeOf(int hour, int minute, int second)
{
    TimeRecord time;
    std::memset(&time, 0, sizeof time);
    // From "2024-03-12" the cuts at 0, 5 and 8 give 2024, 3 and 12.
    time.Year = uint16_t(kDay.left(4).toInt());
    time.Month = uint8_t(kDay.mid(5, 2).toInt());
    time.Day = uint8_t(kDay.mid(8, 2).toInt());
    time.Hour = uint8_t(hour);
    time.Minute = uint8_t(minute);
    time.Second = uint8_t(second);
    return time;
}

// One bare open: the network library's record play of the same span, up to
// its first key frame decoded. Milliseconds, < 0 on failure.
double bareFirstPicture(KTNetHandle login)
{
    BarePlay play;
    RecordPlayRecord request;
    std::memset(&request, 0, sizeof request);
    request.Channel = 0;
    request.RecordType = 0xFFFFFFFFu;
    request.BeginTime = timeOf(0, 0, 0);
    request.EndTime = timeOf(23, 59, 59);
    request.FrameCallback = &BarePlay::onFrame;
    request.StatusCallback = &BarePlay::onStatus;
    // The callbacks get a pointer to the local play, so the record play is stopped below before
    // this function returns.
    request.User = &play;
    // The clock starts with the login already made, so only the opening of the recording is timed.
    const SteadyClock::time_point start = SteadyClock::now();
    KTNetHandle handle = KTNetStartRecordPlayEx(login, &request);
    double ms = -1;
    // The result uses the time noted in the callback, not the moment this loop notices the flag,
    // so the polling step does not add to it.
    if (handle && runEventsUntil([&] { return play.done || play.failed; }, kOpenLimitMs) && play.done)
        ms = millisecondsBetween(start, play.decoded);
    if (handle)
        KTNetStopRecordPlay(&handle);
    return ms;
}

// From open() to the tile's first paint after it; the opened instance is
// then released. -1 when no paint came.
double firstPaintOf(void *connection, BenchTile *tile, const std::function<void *()> &open)
{
    // Counted before the open, so that paints the tile made for an earlier session cannot end this
    // wait.
    const int paintsBefore = tile->paints();
    const SteadyClock::time_point start = SteadyClock::now();
    void *session = open();
    double ms = -1;
    // A null session skips the wait and leaves -1 at once; a session that never paints gets there
    // after kOpenLimitMs.
    if (session && runEventsUntil([&] { return tile->paints() > paintsBefore; }, kOpenLimitMs))
        ms = millisecondsBetween(start, tile->lastPaint());
    if (session)
        wrapperReleaseInstance(connection, session);
    // Runs the events left by the release now, so that they do not fall into the time of the next
    // open.
    QCoreApplication::processEvents();
    return ms;
}

// One open of the recording the way the playback window opens it: the
// wrapper's remote playback into the tile, up to the first paint.
double playbackFirstPicture(void *connection, BenchTile *tile)
{
    // Held in a local that outlives the whole measurement, because the record carries only a
    // pointer into these bytes.
    const QByteArray request = playbackRequest();
    return firstPaintOf(connection, tile, [&] {
        PlaybackOpenRecord record{};
        record.connection = connection;
        record.request = request.constData();
        record.window = reinterpret_cast<void *>(uintptr_t(tile->winId()));
        record.statusCallback = bench::ignoreStatus;
        return wrapperOpenRemotePlayback(&record);
    });
}

// One open of the same channel live, as the live view opens it.
double liveFirstPicture(void *connection, BenchTile *tile)
{
    return firstPaintOf(connection, tile, [&] {
        PreviewOpenRecord record{};
        record.connection = connection;
        // Asks for the main stream, as the playback request does, so both sides bring a 1920x1080
        // picture into the same tile.
        record.request = R"({"channel":0,"stream type":"main stream"})";
        record.window = reinterpret_cast<void *>(uintptr_t(tile->winId()));
        record.statusCallback = bench::ignoreStatus;
        return wrapperOpenPreview(&record);
    });
}

// Gives one result line for a codec, with the same number of opens for each of the three ways. The
// logins are locals, so they end with this call, before runMain releases the libraries.
Line measure(const QString &codec, int port, BenchTile *tile, int opens)
{
    Line line;
    line.codec = codec;
    line.opens = opens;
    const bench::NetLogin login(port, kUser, kPassword, false);
    const bench::WrapperLogin wrapper(port, kUser, kPassword);
    if (!login.handle() || !wrapper.connection()) {
        std::fprintf(stderr, "bench: the network library or the wrapper did not log in to the %s recorder\n",
                     qPrintable(codec));
        // All opens count as failed, which makes runMain return 1 while the other codec is still
        // measured.
        line.playbackFailures = line.liveFailures = line.bareFailures = opens;
        return line;
    }
    // Once each, untimed: devsim codes its GOPs and the libraries load.
    bareFirstPicture(login.handle());
    liveFirstPicture(wrapper.connection(), tile);
    playbackFirstPicture(wrapper.connection(), tile);
    std::vector<double> playback, live, bare;
    for (int i = 0; i < opens; ++i) {
        // In turns, each first in its turn, so no side always meets a warmer device.
        for (int k = 0; k < 3; ++k) {
            // Round 0 runs bare, live, playback; round 1 live, playback, bare; round 2 playback,
            // bare, live. With 15 opens each way goes first five times. A failed open is pushed as
            // well, so each vector ends up with opens entries.
            switch ((i + k) % 3) {
            case 0: bare.push_back(bareFirstPicture(login.handle())); break;
            case 1: live.push_back(liveFirstPicture(wrapper.connection(), tile)); break;
            default: playback.push_back(playbackFirstPicture(wrapper.connection(), tile)); break;
            }
        }
    }
    const BenchSpread p = BenchSpread::of(playback), l = BenchSpread::of(live), b = BenchSpread::of(bare);
    line.playbackMedianMs = p.median;
    line.playbackMaximumMs = p.maximum;
    line.playbackFailures = p.failures;
    line.liveMedianMs = l.median;
    line.liveMaximumMs = l.maximum;
    line.liveFailures = l.failures;
    line.bareMedianMs = b.median;
    line.bareMaximumMs = b.maximum;
    line.bareFailures = b.failures;
    return line;
}

void print(const Line &f)
{
    std::printf("  %s: remote playback (wrapperOpenRemotePlayback -> KTNet64 record play -> KTPlay64 -> first paint)"
                " median %.1f ms, max %.1f ms, failures %d\n",
                qPrintable(f.codec), f.playbackMedianMs, f.playbackMaximumMs, f.playbackFailures);
    std::printf("        live (wrapperOpenPreview -> first paint) median %.1f ms, max %.1f ms, failures %d\n",
                f.liveMedianMs, f.liveMaximumMs, f.liveFailures);
    std::printf("        bare client (KTNet64 record play, first key frame decoded by libavcodec) median %.1f ms,"
                " max %.1f ms, failures %d\n",
                f.bareMedianMs, f.bareMaximumMs, f.bareFailures);
    std::printf("        -> playback / live %.3f (goal <= 1.5), playback / bare %.3f\n",
                BenchSpread::ratio(f.playbackMedianMs, f.liveMedianMs),
                BenchSpread::ratio(f.playbackMedianMs, f.bareMedianMs));
}

} // namespace

QJsonObject toJson(const Line &f)
{
    return QJsonObject{{"codec", f.codec},
                       {"opens", f.opens},
                       {"playback_ms", QJsonObject{{"median", f.playbackMedianMs}, {"max", f.playbackMaximumMs},
                                                   {"failures", f.playbackFailures}}},
                       {"live_ms", QJsonObject{{"median", f.liveMedianMs}, {"max", f.liveMaximumMs},
                                               {"failures", f.liveFailures}}},
                       {"bare_ms", QJsonObject{{"median", f.bareMedianMs}, {"max", f.bareMaximumMs},
                                               {"failures", f.bareFailures}}},
                       {"ratio_vs_live", BenchSpread::ratio(f.playbackMedianMs, f.liveMedianMs)},
                       {"ratio_vs_bare", BenchSpread::ratio(f.playbackMedianMs, f.bareMedianMs)}};
}

int runMain(bool smoke, const QString &json)
{
    DevsimProcess devsim;
    // The arguments have to be set before start, which launches the device with them.
    devsim.setExtraArguments({QStringLiteral("--preencode"), QStringLiteral("--media-cache"),
                              MediaGopCache::defaultDirectory()});
    if (!devsim.start(benchConfig(), 600000)) {
        std::fprintf(stderr, "bench: devsim did not start: %s\n", qPrintable(devsim.errorText()));
        return 1;
    }
    KTPlayInitPlayLib(4, 0, 0);
    KTNetInit();
    wrapperInit("{}");

    QWidget window;
    window.resize(960, 540);
    auto *tile = new BenchTile(&window);
    tile->setGeometry(0, 0, 960, 540);
    // Asking for the id makes Qt create the native window of the tile, so the handle is there
    // before the first open.
    tile->winId();
    window.show();
    // A window that is not exposed gets no paints, and the first open would wait in vain. After 5
    // seconds the run goes on regardless.
    runEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
    QCoreApplication::processEvents();

    const int opens = smoke ? 2 : 15;
    std::printf("(p) playback first picture of main 1920x1080, %d opens each, the maker's recorder"
                " (goal: playback / live <= 1.5)\n", opens);
    std::fflush(stdout);
    QJsonArray lines;
    bool failed = false;
    for (const QString codec : {QStringLiteral("h264"), QStringLiteral("h265")}) {
        const Line line = measure(codec, devsim.devicePort(deviceId(codec)), tile, opens);
        print(line);
        std::fflush(stdout);
        // Single failed opens are only reported: 14 failures of 15 leave the run good, 15 of 15
        // playback or bare opens make it fail. The goal for the ratio is printed and does not
        // touch the exit code.
        failed = failed || line.playbackFailures == opens || line.bareFailures == opens;
        lines.append(toJson(line));
    }
    KTNetRelease();
    KTPlayDeinitPlayLib();
    // The figures are written even when a codec failed, so the failure counts can be read from the
    // file too.
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"playback_first_picture", lines}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return failed ? 1 : 0;
}

} // namespace FirstPictureBench
