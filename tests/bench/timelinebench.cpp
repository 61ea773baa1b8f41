#include "timelinebench.h"

#include "benchspread.h"
#include "timelinesearchbench.h"

#include "core/languagetable.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "playback/widget_playback_timectrl.h"
#include "storage/localconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace TimelineBench {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kRows = 4;
constexpr int kSpanSecs = 30;
const QSize kImageSize(1920, 135);

double msSince(SteadyClock::time_point from)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

DevTime devTime(int secs)
{
    DevTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 16;
    t.hour = quint8(secs / 3600);
    t.minute = quint8(secs / 60 % 60);
    t.second = quint8(secs % 60);
    return t;
}

struct DaySpan
{
    int begin;
    int end;
    int recordType;
    QColor color;
};

// One day of back-to-back 30-second files per row (as many as asked, spread
// over the day); every 40th is a motion file that starts inside the one
// before it.
std::vector<DaySpan> daySpans(int spansPerRow)
{
    std::vector<DaySpan> spans;
    const int spacing = 24 * 3600 / spansPerRow;
    for (int i = 0; i < spansPerRow; ++i) {
        const bool motion = i % 40 == 39;
        spans.push_back({i * spacing - (motion ? kSpanSecs / 2 : 0), std::min(i * spacing + kSpanSecs, 24 * 3600 - 1),
                         motion ? 0x4 : 0x1, motion ? QColor(0xFF, 0xFF, 0x00) : QColor(0x00, 0xFF, 0x00)});
    }
    return spans;
}

void fillRows(Widget_Playback_TimeCtrl &timeline, int spansPerRow)
{
    const std::vector<DaySpan> day = daySpans(spansPerRow);
    for (int row = 0; row < kRows; ++row) {
        for (size_t i = 0; i < day.size(); ++i) {
            RecordSpan span;
            span.fileIndex = int(i);
            span.record.begin = devTime(day[i].begin);
            span.record.end = devTime(day[i].end);
            span.record.recordType = day[i].recordType;
            span.color = day[i].color;
            timeline.addRecordSpan(row, span, span.record.recordType);
        }
    }
}

void fillRows(Widget_LocalPlayback_TimeCtrl &timeline, int spansPerRow)
{
    const std::vector<DaySpan> day = daySpans(spansPerRow);
    for (int row = 0; row < kRows; ++row) {
        for (const DaySpan &d : day) {
            Widget_LocalPlayback_TimeCtrl::RecordSpan span;
            span.start = devTime(d.begin);
            span.end = devTime(d.end);
            span.recordType = d.recordType;
            span.color = d.color;
            timeline.addSpan(row, span);
        }
    }
}

double msOf(const std::function<void()> &work)
{
    const auto start = SteadyClock::now();
    work();
    return msSince(start);
}

struct PaintedRect
{
    QRect rect;
    QColor color;
};

// Either timeline's bars as it paints them, over its four shown rows.
template<typename Timeline>
std::vector<PaintedRect> barsOf(const Timeline &timeline)
{
    std::vector<PaintedRect> bars;
    for (int row = 0; row < kRows; ++row) {
        for (const typename Timeline::PaintedBar &bar : timeline.paintedBars(row))
            bars.push_back({bar.rect, bar.span->color});
    }
    return bars;
}

Level measureLevel(QWidget &timeline, int zoomLevel, const std::vector<PaintedRect> &bars, int paints)
{
    Level level;
    level.zoomLevel = zoomLevel;
    level.bars = int(bars.size());
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);

    // The timeline's own paint, as an update of it in the page runs it: no
    // window background under it (it fills its whole rectangle itself), and
    // not its four scale buttons, which are widgets of their own.
    auto paint = [&] { timeline.render(&image, QPoint(), QRegion(), QWidget::RenderFlags()); };
    // One paint before timing: fonts, glyphs and pictures are loaded once.
    auto bare = [&] {
        QPainter painter(&image);
        for (const PaintedRect &bar : bars)
            painter.fillRect(bar.rect, bar.color);
    };
    paint();
    // Turn about, so that both sides meet the same load on a shared machine.
    std::vector<double> paintTimes;
    std::vector<double> bareTimes;
    for (int i = 0; i < paints; ++i) {
        paintTimes.push_back(msOf(paint));
        bareTimes.push_back(msOf(bare));
    }
    level.paintMs = BenchSpread::of(paintTimes).median;
    level.bareMs = BenchSpread::of(bareTimes).median;
    return level;
}

// Shows a timeline at the bench's size and waits for its first layout: the
// scale's geometry comes with the first resize.
template<typename Timeline, typename DivisionWidth>
bool showAtBenchSize(Timeline &timeline, const DivisionWidth &divisionWidth)
{
    timeline.setRowMode(4);
    timeline.setFixedSize(kImageSize);
    timeline.show();
    QElapsedTimer wait;
    wait.start();
    while ((timeline.*divisionWidth)() != (kImageSize.width() - 200) / 12 && wait.elapsed() < 5000)
        QApplication::processEvents();
    return (timeline.*divisionWidth)() == (kImageSize.width() - 200) / 12;
}

// The coarsest and the finest level of a filled timeline.
template<typename Timeline>
QList<Level> measureLevels(Timeline &timeline, int paints)
{
    QList<Level> levels;
    levels << measureLevel(timeline, timeline.zoomLevel(), barsOf(timeline), paints);
    for (int i = 0; i < 5; ++i)
        timeline.btnZoomOut();
    levels << measureLevel(timeline, timeline.zoomLevel(), barsOf(timeline), paints);
    return levels;
}

QString emptyLevel(const QList<Level> &levels)
{
    for (const Level &level : levels) {
        if (level.bars < kRows)
            return QStringLiteral("no bar painted at zoom level %1").arg(level.zoomLevel);
    }
    return QString();
}

} // namespace

Figures run(int spansPerRow, int paints, int searchWindows, int searchSpans, int searchRounds)
{
    Figures f;
    f.rows = kRows;
    f.spansPerRow = spansPerRow;
    f.paints = paints;

    // A row for each of the page's 16 windows, as the page builds it.
    getMaxPlaybackChannels() = 16;
    auto timeline = std::make_unique<Widget_Playback_TimeCtrl>();
    if (!showAtBenchSize(*timeline, &Widget_Playback_TimeCtrl::stepWidth)) {
        f.error = QStringLiteral("the timeline never took its size");
        return f;
    }
    fillRows(*timeline, spansPerRow);
    for (int row = 0; row < kRows; ++row) {
        timeline->setPlaying(row, true, false);
        timeline->setPointerTime(row, 12, 20 + row, 0, false);
    }
    f.levels = measureLevels(*timeline, paints);
    f.error = emptyLevel(f.levels);
    if (!f.error.isEmpty())
        return f;
    timeline.reset();

    // The local playback page's timeline, the same rows and play positions.
    auto local = std::make_unique<Widget_LocalPlayback_TimeCtrl>();
    if (!showAtBenchSize(*local, &Widget_LocalPlayback_TimeCtrl::pixelsPerDivision)) {
        f.error = QStringLiteral("the local timeline never took its size");
        return f;
    }
    fillRows(*local, spansPerRow);
    for (int row = 0; row < kRows; ++row) {
        local->setCursorShown(row, true, false);
        local->setCursorTime(row, 12, 20 + row, 0, false);
    }
    f.localLevels = measureLevels(*local, paints);
    f.error = emptyLevel(f.localLevels);
    if (!f.error.isEmpty())
        return f;
    local.reset();

    const TimelineSearchBench::Figures search = TimelineSearchBench::run(searchWindows, searchSpans, searchRounds);
    f.searchWindows = search.windows;
    f.searchSpans = search.spansPerWindow;
    f.searchPageMs = search.pageMs;
    f.searchBareMs = search.bareMs;
    f.searchError = search.error;
    return f;
}

namespace {

QJsonArray levelsJson(const QList<Level> &levels)
{
    QJsonArray array;
    for (const Level &level : levels)
        array.append(QJsonObject{{"zoom_level", level.zoomLevel},
                                 {"bars", level.bars},
                                 {"paint_ms", level.paintMs},
                                 {"bare_ms", level.bareMs},
                                 {"ratio", BenchSpread::ratio(level.paintMs, level.bareMs)}});
    return array;
}

} // namespace

QJsonObject toJson(const Figures &f)
{
    QJsonObject search{{"windows", f.searchWindows}, {"spans_per_window", f.searchSpans}};
    if (f.searchError.isEmpty()) {
        search.insert("page_ms", f.searchPageMs);
        search.insert("bare_ms", f.searchBareMs);
        search.insert("ratio", BenchSpread::ratio(f.searchPageMs, f.searchBareMs));
    } else {
        search.insert("error", f.searchError);
    }
    return QJsonObject{{"rows", f.rows},
                       {"spans_per_row", f.spansPerRow},
                       {"paints", f.paints},
                       {"image", QStringLiteral("%1x%2").arg(kImageSize.width()).arg(kImageSize.height())},
                       {"paint", levelsJson(f.levels)},
                       {"local_paint", levelsJson(f.localLevels)},
                       {"search", search}};
}

int runMain(bool smoke, const QString &json)
{
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const Figures f = smoke ? run(120, 3, 2, 40, 1) : run(2880, 50, 16, 2880, 5);
    if (!f.error.isEmpty() || !f.searchError.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error.isEmpty() ? f.searchError : f.error));
        return 1;
    }
    std::printf("(k) timeline paint: %d rows of %d record files, the whole timeline painted into a %dx%d image "
                "against a bare fillRect loop over the same bars, median of %d (goal: ratio <= 1.5)\n",
                f.rows, f.spansPerRow, kImageSize.width(), kImageSize.height(), f.paints);
    for (const Level &level : f.levels)
        std::printf("  zoom level %d, %5d bars: paint %.3f ms, bare %.3f ms -> ratio %.2f\n", level.zoomLevel,
                    level.bars, level.paintMs, level.bareMs, BenchSpread::ratio(level.paintMs, level.bareMs));
    for (const Level &level : f.localLevels)
        std::printf("  local playback timeline, zoom level %d, %5d bars: paint %.3f ms, bare %.3f ms -> ratio %.2f\n",
                    level.zoomLevel, level.bars, level.paintMs, level.bareMs,
                    BenchSpread::ratio(level.paintMs, level.bareMs));
    std::printf("  day search intake: %d windows of %d files through the page's events %.1f ms, bare "
                "QJsonDocument loop %.1f ms -> ratio %.2f (goal: ratio <= 2)\n",
                f.searchWindows, f.searchSpans, f.searchPageMs, f.searchBareMs,
                BenchSpread::ratio(f.searchPageMs, f.searchBareMs));
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"timeline", toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace TimelineBench
