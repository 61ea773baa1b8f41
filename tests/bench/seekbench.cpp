#include "seekbench.h"

#include "baredecoder.h"
#include "benchlogins.h"
#include "benchspread.h"
#include "benchtile.h"

#include "sdk/maker/base_instance.h"
#include <sdk/wrapper_api.h>

#include <mediaframe.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace seekbench {

using SteadyClock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 25;
constexpr int kFirstSecond = 10 * 3600;         // 10:00:00
constexpr int kLastSecond = 10 * 3600 + 3590;   // 10:59:50, a little short of the end
constexpr int kSeekTimeoutMs = 20000;

double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

QString timeText(int secondOfDay)
{
    return QStringLiteral("%1 %2:%3:%4")
        .arg(SeekBench::recordingDay())
        .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
}

// The played second of the day of a session; -1 before a picture.
int playedSecond(void *session)
{
    char text[64] = {};
    if (wrapperGetPlayedTimeText(session, text, sizeof text) != 0)
        return -1;
    const QTime time = QTime::fromString(QString::fromLatin1(text).mid(11), QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

// Runs the event loop as the client's GUI thread does, waking for each event
// (and at least every millisecond to look), until the tile paints while the
// session's played second is the target. The paint's time, or a time point of
// the epoch when none came in time.
SteadyClock::time_point paintOfSecond(void *session, BenchTile *tile, int target)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    QEventLoop loop;
    int paints = tile->paints();
    while (!clock.hasExpired(kSeekTimeoutMs)) {
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const int now = tile->paints();
        if (now != paints && playedSecond(session) == target)
            return tile->lastPaint();
        paints = now;
    }
    return SteadyClock::time_point();
}

} // namespace seekbench

QJsonArray SeekBench::recordings()
{
    const QJsonArray spans{
        QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}, {"file_seconds", 600}}};
    return QJsonArray{
        QJsonObject{{"days", QJsonArray{recordingDay()}}, {"channels", QJsonArray{1}}, {"spans", spans}}};
}

QString SeekBench::recordingDay()
{
    return QStringLiteral("2024-03-12");
}

SeekBench::Figures SeekBench::measure(void *connection, BenchTile *tile, const std::vector<std::string> &gop,
                                      int seeks)
{
    Figures figures;
    figures.seeks = seeks;
    std::mt19937 random(20240312u);
    std::vector<int> targets;
    for (int i = 0; i < seeks; ++i)
        targets.push_back(seekbench::kFirstSecond + 10
                          + int(random() % unsigned(seekbench::kLastSecond - seekbench::kFirstSecond - 10)));

    // Bare: one decoder, fed from the key frame of each target's GOP to the
    // target's frame (the GOPs are two seconds, so an odd second starts 25
    // frames after its key frame).
    std::vector<double> bare;
    BareDecoder decoder(0, 0);
    // Opened and run once untimed, as the library's decoder is by the
    // play's first picture before its first seek.
    for (const std::string &frame : gop) {
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        if (devsim::parseMediaFrame(frame.data(), frame.size(), &header, &payload))
            decoder.decode(header, payload);
    }
    for (int target : targets) {
        const size_t last = std::min(gop.size() - 1, size_t(target % 2) * seekbench::kFramesPerSecond);
        const seekbench::SteadyClock::time_point start = seekbench::SteadyClock::now();
        bool decoded = true;
        for (size_t i = 0; i <= last; ++i) {
            devsim::MediaFrameHeader header;
            const char *payload = nullptr;
            decoded = devsim::parseMediaFrame(gop[i].data(), gop[i].size(), &header, &payload)
                      && decoder.decode(header, payload);
        }
        bare.push_back(decoded ? seekbench::millisecondsBetween(start, seekbench::SteadyClock::now()) : 0);
    }
    const BenchSpread bareSpread = BenchSpread::of(bare);
    figures.bareMedianMs = bareSpread.median;
    figures.bareMaximumMs = bareSpread.maximum;

    // The wrapper's remote playback into the tile.
    const QByteArray request = QStringLiteral("{\"channel\": 0, \"record type\": 4294967295, \"stream type\": "
                                              "\"main stream\", \"begin time\": \"%1\", \"end time\": \"%2\"}")
                                   .arg(seekbench::timeText(seekbench::kFirstSecond),
                                        seekbench::timeText(24 * 3600 - 1))
                                   .toUtf8();
    PlaybackOpenRecord record{};
    record.connection = connection;
    record.request = request.constData();
    record.window = reinterpret_cast<void *>(uintptr_t(tile->winId()));
    record.statusCallback = bench::ignoreStatus;
    void *session = wrapperOpenRemotePlayback(&record);
    if (!session || seekbench::paintOfSecond(session, tile, seekbench::kFirstSecond)
                        == seekbench::SteadyClock::time_point()) {
        if (session)
            wrapperReleaseInstance(connection, session);
        figures.failures = seeks;
        return figures;
    }
    auto *playback = static_cast<base_instance *>(session);
    std::vector<double> library;
    std::vector<double> paired;
    std::vector<double> libraryByKind[2];
    std::vector<double> bareByKind[2];
    for (size_t i = 0; i < targets.size(); ++i) {
        const int target = targets[i];
        const QByteArray seek = QStringLiteral("{\"curDateTime\": \"%1\"}").arg(seekbench::timeText(target)).toUtf8();
        const seekbench::SteadyClock::time_point start = seekbench::SteadyClock::now();
        if (playback->seekTime(seek.constData()) != 0) {
            ++figures.failures;
            continue;
        }
        const seekbench::SteadyClock::time_point painted = seekbench::paintOfSecond(session, tile, target);
        if (painted == seekbench::SteadyClock::time_point()) {
            ++figures.failures;
            continue;
        }
        library.push_back(seekbench::millisecondsBetween(start, painted));
        if (bare[i] > 0)
            paired.push_back(library.back() / bare[i]);
        libraryByKind[target % 2].push_back(library.back());
        bareByKind[target % 2].push_back(bare[i]);
    }
    wrapperReleaseInstance(connection, session);
    QCoreApplication::processEvents();

    const BenchSpread measured = BenchSpread::of(library);
    figures.medianMs = measured.median;
    figures.maximumMs = measured.maximum;
    const BenchSpread pairedSpread = BenchSpread::of(paired);
    figures.pairedRatioMedian = pairedSpread.median;
    figures.pairedRatioMaximum = pairedSpread.maximum;
    Figures::Part *parts[2] = {&figures.keyFrame, &figures.midGroup};
    for (int kind = 0; kind < 2; ++kind) {
        parts[kind]->seeks = int(libraryByKind[kind].size());
        parts[kind]->medianMs = BenchSpread::of(libraryByKind[kind]).median;
        parts[kind]->bareMedianMs = BenchSpread::of(bareByKind[kind]).median;
    }
    return figures;
}

SeekBench::Figures SeekBench::run(void *connection, BenchTile *tile, const std::vector<std::string> &gop,
                                  int seeks)
{
    if (gop.empty() || !connection) {
        Figures failed;
        failed.seeks = failed.failures = seeks;
        return failed;
    }
    return measure(connection, tile, gop, seeks);
}

QJsonObject SeekBench::report(const Figures &f)
{
    const double ratioMedian = BenchSpread::ratio(f.medianMs, f.bareMedianMs);
    const double ratioMaximum = BenchSpread::ratio(f.maximumMs, f.bareMaximumMs);
    std::printf("\n(e) seek in a recording of main, %d seeks to random seconds (goal: ratio <= 1.3)\n", f.seeks);
    std::printf("  devsim -> KTNet64 record play -> remote playback seekTime -> KTPlay64 -> painted target second:"
                " median %.1f ms, max %.1f ms, failures %d\n", f.medianMs, f.maximumMs, f.failures);
    std::printf("  bare libavcodec, key frame to target: median %.1f ms, max %.1f ms (medians %.3f, maxima %.3f)\n",
                f.bareMedianMs, f.bareMaximumMs, ratioMedian, ratioMaximum);
    std::printf("  each seek against the bare decode of its target -> ratio median %.3f, max %.3f\n",
                f.pairedRatioMedian, f.pairedRatioMaximum);
    QJsonObject parts;
    for (const auto &part : {std::make_pair("key_frame", &f.keyFrame), std::make_pair("mid_group", &f.midGroup)}) {
        const double ratio = BenchSpread::ratio(part.second->medianMs, part.second->bareMedianMs);
        std::printf("  targets %s: %d seeks, median %.1f ms, bare %.1f ms -> ratio %.3f\n",
                    part.first == std::string("key_frame") ? "on a key frame" : "inside a group", part.second->seeks,
                    part.second->medianMs, part.second->bareMedianMs, ratio);
        parts.insert(QLatin1String(part.first),
                     QJsonObject{{"seeks", part.second->seeks}, {"median_ms", part.second->medianMs},
                                 {"bare_median_ms", part.second->bareMedianMs}, {"ratio_median", ratio}});
    }
    std::fflush(stdout);
    return QJsonObject{{"seeks", f.seeks},       {"median_ms", f.medianMs},        {"max_ms", f.maximumMs},
                       {"failures", f.failures}, {"bare_median_ms", f.bareMedianMs}, {"bare_max_ms", f.bareMaximumMs},
                       {"ratio_of_medians", ratioMedian}, {"ratio_of_maxima", ratioMaximum},
                       {"ratio_median", f.pairedRatioMedian}, {"ratio_max", f.pairedRatioMaximum},
                       {"targets", parts}};
}
