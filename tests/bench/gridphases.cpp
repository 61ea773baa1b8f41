/*
 * Supplies the parts from which grid benchmarks are built: a window of native tiles, coded streams
 * taken from the device's cache, and two loops that work through such a stream, one with bare
 * decoders and one with play instances. Both loops run inside measure, which wraps CPU time, wall
 * time and growth of resident memory around the work it is given. The work itself fills in
 * pictures, paints and completeness. loadStream comes first, as its last timestamp is how
 * libraryLoop knows that an instance is through; keepBest then folds repeated rounds into one
 * result.
 */
#include "gridphases.h"

#include "baredecoder.h"
#include "benchevents.h"

#include <tools/devsim/media/mediagopcache.h>

#include <ktplay/ktplay.h>
#include <mediaframe.h>

#include <QCoreApplication>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

namespace gridphases {

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when absent.
long statusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon belongs to the prefix, so a longer field name that starts alike does not match. In
    // "VmRSS:   12345 kB" stol skips the blanks, stops before the unit and gives 12345.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// Starts the high-water mark of resident memory again from the current size;
// false when the kernel does not allow it (the growth is then measured from
// the earlier peak).
bool resetPeakResident()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    // The text sits in the stream's buffer until the flush; only then does the kernel accept or
    // refuse it, and the stream's state tells which.
    clearRefs.flush();
    return bool(clearRefs);
}

void countFirstPicture(int32_t code, void *user, int64_t, int64_t)
{
    if (code == KTPLAY_MSG_NORMAL_FRAME)
        ++*static_cast<std::atomic<int> *>(user);
}

} // namespace

// Fills the window row by row, so tile s of a grid lies in row s / columns and column s % columns.
// The sizes are whole pixels: 1920 over 7 columns gives 274 each and leaves 2 pixels free at the
// right.
TileGrid::TileGrid(int columns, int rows, const QSize &windowSize)
{
    m_window.resize(windowSize);
    const QSize tile(windowSize.width() / columns, windowSize.height() / rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The window is the parent and deletes the tile; m_tiles only points to it.
            auto *cell = new BenchTile(&m_window);
            cell->setGeometry(c * tile.width(), r * tile.height(), tile.width(), tile.height());
            // Forces a native window for each tile, whose id libraryLoop hands to the player.
            cell->winId();
            m_tiles.push_back(cell);
        }
    }
    m_window.show();
    // Waits for the window to be on screen, so that no measured phase pays for its first showing.
    // After 5 seconds the constructor returns all the same.
    bench::runEventsUntil([this] { return m_window.windowHandle() && m_window.windowHandle()->isExposed(); }, 5000);
    QCoreApplication::processEvents();
}

int TileGrid::paints() const
{
    int total = 0;
    for (const BenchTile *cell : m_tiles)
        total += cell->paints();
    return total;
}

// Covers all threads of the process, including those that have ended, so worker threads joined
// before the second reading are still counted.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool loadStream(const QString &cacheDirectory, const MediaSource &source, int frames, CodedStream *out,
                QString *error)
{
    MediaGopCache cache(cacheDirectory);
    const std::shared_ptr<const EncodedGop> gop = cache.gop(source, 0);
    // An empty GOP is refused as well, since the loop below takes the index modulo its size. On
    // this path only error is written and out keeps what it had.
    if (!gop || gop->frames.isEmpty()) {
        *error = QStringLiteral("GOP of stream %1 of channel %2 of \"%3\" not in devsim's cache %4")
                     .arg(source.stream)
                     .arg(source.channel)
                     .arg(source.deviceName, cacheDirectory);
        return false;
    }
    out->size = QSize(source.encoding.width, source.encoding.height);
    out->frames.clear();
    // Microseconds, as the timestamps in the headers; the step of 40000 below makes 25 frames a
    // second.
    const int64_t start = 1700000000ll * 1000000;
    for (int i = 0; i < frames; ++i) {
        // A stream longer than the GOP repeats it, each repeat a closed GOP.
        const EncodedFrame &coded = gop->frames.at(i % gop->frames.size());
        devsim::MediaFrameHeader header;
        header.codec = uint8_t(source.encoding.codecId());
        header.kind = coded.key ? devsim::MediaKey : devsim::MediaDelta;
        header.timestampUs = start + int64_t(i) * 40000;
        header.width = uint16_t(out->size.width());
        header.height = uint16_t(out->size.height());
        header.sequence = uint32_t(i);
        header.stream = uint8_t(source.stream);
        header.channel = uint16_t(source.channel);
        out->frames.push_back(devsim::encodeMediaFrame(header, coded.data.constData(), size_t(coded.data.size())));
        // Set in the loop only, so it belongs to this stream only when frames is at least 1.
        out->lastTimestampUs = header.timestampUs;
    }
    return true;
}

// Runs the work once on the calling thread. Whatever the work starts has to be finished when it
// returns, or its cost falls outside the readings.
PhaseResult measure(const std::function<void(PhaseResult &)> &work)
{
    PhaseResult result;
    const bool reset = resetPeakResident();
    // After a reset the growth counts from the present size, otherwise from the old peak. With an
    // earlier peak of 500000 kB, 300000 kB now and 450000 kB reached, that is 150000 kB with the
    // reset and 0 without.
    const long before = reset ? statusKilobytes("VmRSS") : statusKilobytes("VmHWM");
    const double cpu = processCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    work(result);
    result.cpuSeconds = processCpuSeconds() - cpu;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    // Baseline and peak are separate readings, so a difference below zero is taken as no growth.
    result.peakGrowthKb = std::max(0L, statusKilobytes("VmHWM") - before);
    return result;
}

PhaseResult bareLoop(const std::vector<const CodedStream *> &streams, const QSize &scaleTo)
{
    return measure([&](PhaseResult &result) {
        std::atomic<int> pictures{0};
        int frames = 0;
        std::vector<std::thread> threads;
        for (const CodedStream *coded : streams) {
            frames += int(coded->frames.size());
            // The stream pointer is captured by value because the loop variable moves on; the
            // counter is shared by reference, which holds since all threads are joined before it
            // goes out of scope.
            threads.emplace_back([&pictures, coded, scaleTo] {
                // Each thread has a decoder of its own, as the delta frames of one stream need
                // that stream's pictures.
                BareDecoder decoder(scaleTo.width(), scaleTo.height());
                for (const std::string &bytes : coded->frames) {
                    devsim::MediaFrameHeader header;
                    const char *payload = nullptr;
                    if (devsim::parseMediaFrame(bytes.data(), bytes.size(), &header, &payload)
                        && decoder.decode(header, payload))
                        ++pictures;
                }
            });
        }
        // Joined before the counter is read and before measure takes its closing times.
        for (std::thread &thread : threads)
            thread.join();
        result.pictures = pictures;
        // One frame that fails to parse or decode is enough to make the round incomplete.
        result.complete = pictures == frames;
    });
}

PhaseResult bareLoop(const CodedStream &coded, int streams, const QSize &scaleTo)
{
    // The same stream is listed once per thread and only read: 9 streams of 250 frames make nine
    // threads and 2250 pictures to reach.
    return bareLoop(std::vector<const CodedStream *>(size_t(streams), &coded), scaleTo);
}

// Every frame of every stream goes into its play instance at once (a queue
// deep enough for all of them, so nothing is dropped); a live instance with a
// backlog plays it without waiting for the clock. Ends when every instance
// shows its last picture and the paints have run.
PhaseResult libraryLoop(const CodedStream &coded, TileGrid &grid, int streams)
{
    return measure([&](PhaseResult &result) {
        const int paintsBefore = grid.paints();
        std::atomic<int> firstPictures{0};
        std::vector<KTPlayHandle> plays;
        KTPlayWndOptions options{};
        for (int s = 0; s < streams; ++s) {
            KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
            KTPlaySetCallbackMessageEx(play, countFirstPicture, &firstPictures);
            // The grid needs at least as many tiles as there are streams; at() throws when it has
            // fewer.
            KTPlaySetPlayWndEx(play, uintptr_t(grid.tiles().at(size_t(s))->winId()), &options);
            KTPlaySetCushionRange(play, 1, int32_t(coded.frames.size()) + 8);
            KTPlayStartPlay(play);
            plays.push_back(play);
        }
        for (const std::string &bytes : coded.frames) {
            // Each frame goes to all instances before the next one, so they fill up side by side
            // and not one after another.
            for (KTPlayHandle play : plays)
                KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(bytes.data()), uint32_t(bytes.size()));
        }
        // All instances play the same stream, so a single timestamp marks the end for each of
        // them.
        const auto allShown = [&] {
            return std::all_of(plays.begin(), plays.end(), [&](KTPlayHandle play) {
                return KTPlayGetCurPlayedTime(play) == coded.lastTimestampUs;
            });
        };
        result.complete = bench::runEventsUntil(allShown, 300000, 20);
        QCoreApplication::processEvents();
        for (KTPlayHandle play : plays) {
            // Asked before the instance is stopped. One that did not reach the last picture adds
            // nothing: 9 instances of 100 frames with one stuck give 800 pictures, and the round
            // is not complete.
            if (KTPlayGetCurPlayedTime(play) == coded.lastTimestampUs)
                result.pictures += int(coded.frames.size());
            KTPlayStopPlay(play);
            KTPlayDestroyPlayInstance(play);
        }
        // Lets paints still queued run before they are counted.
        QCoreApplication::processEvents();
        result.paints = grid.paints() - paintsBefore;
    });
}

// Keeps the round with the least CPU time per picture, but the highest memory growth and the
// completeness of all rounds together, so a cheap round cannot hide a large or a broken one. Pass
// first for the opening round, whose values are taken as they are.
void keepBest(PhaseResult *best, const PhaseResult &round, bool first)
{
    if (first) {
        *best = round;
        return;
    }
    // Both are worked out before best may be overwritten by the new round.
    const long peak = std::max(best->peakGrowthKb, round.peakGrowthKb);
    const bool complete = best->complete && round.complete;
    const auto perPicture = [](const PhaseResult &phase) {
        // Per picture, so that a round that showed less does not win by that: 4.0 s for 1000
        // pictures beats 3.0 s for 600. The lower bound of 1 avoids a division by zero when
        // nothing was shown.
        return phase.cpuSeconds / std::max(1, phase.pictures);
    };
    if (perPicture(round) < perPicture(*best))
        *best = round;
    best->peakGrowthKb = peak;
    best->complete = complete;
}

// The memory growth is not among these entries.
QJsonObject phaseJson(const PhaseResult &phase)
{
    return QJsonObject{{"cpu_s", phase.cpuSeconds}, {"wall_s", phase.wallSeconds},
                       {"pictures", phase.pictures}, {"paints", phase.paints}, {"complete", phase.complete}};
}

} // namespace gridphases
