#include "timelinebench.h"

#include "benchspread.h"
#include "timelinesearchbench.h"

#include "core/languagetable.h"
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

// One day of back-to-back 30-second files per row (as many as asked, spread
// over the day); every 40th is a motion file that starts inside the one
// before it.
void fillRows(Widget_Playback_TimeCtrl &timeline, int spansPerRow)
{
    const int spacing = 24 * 3600 / spansPerRow;
    for (int row = 0; row < kRows; ++row) {
        for (int i = 0; i < spansPerRow; ++i) {
            RecordSpan span;
            span.fileIndex = i;
            const bool motion = i % 40 == 39;
            const int begin = i * spacing - (motion ? kSpanSecs / 2 : 0);
            span.record.begin = devTime(begin);
            span.record.end = devTime(std::min(i * spacing + kSpanSecs, 24 * 3600 - 1));
            span.record.recordType = motion ? 0x4 : 0x1;
            span.color = motion ? QColor(0xFF, 0xFF, 0x00) : QColor(0x00, 0xFF, 0x00);
            timeline.addRecordSpan(row, span, span.record.recordType);
        }
    }
}

template<typename Paint>
double medianMs(int paints, Paint paint)
{
    std::vector<double> times;
    times.reserve(size_t(paints));
    for (int i = 0; i < paints; ++i) {
        const auto start = SteadyClock::now();
        paint();
        times.push_back(msSince(start));
    }
    return BenchSpread::of(times).median;
}

Level measureLevel(Widget_Playback_TimeCtrl &timeline, int paints)
{
    Level level;
    level.zoomLevel = timeline.zoomLevel();
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);

    struct Bar
    {
        QRect rect;
        QColor color;
    };
    std::vector<Bar> bars;
    for (int row = 0; row < kRows; ++row) {
        for (const Widget_Playback_TimeCtrl::PaintedBar &bar : timeline.paintedBars(row))
            bars.push_back({bar.rect, bar.span->color});
    }
    level.bars = int(bars.size());

    // The timeline's own paint, as an update of it in the page runs it: no
    // window background under it (it fills its whole rectangle itself), and
    // not its four scale buttons, which are widgets of their own.
    auto paint = [&] { timeline.render(&image, QPoint(), QRegion(), QWidget::RenderFlags()); };
    // One paint before timing: fonts, glyphs and pictures are loaded once.
    paint();
    level.paintMs = medianMs(paints, paint);
    level.bareMs = medianMs(paints, [&] {
        QPainter painter(&image);
        for (const Bar &bar : bars)
            painter.fillRect(bar.rect, bar.color);
    });
    return level;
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
    timeline->setRowMode(4);
    timeline->setFixedSize(kImageSize);
    timeline->show();
    QElapsedTimer wait;
    wait.start();
    while (timeline->stepWidth() != (kImageSize.width() - 200) / 12 && wait.elapsed() < 5000)
        QApplication::processEvents();
    if (timeline->stepWidth() != (kImageSize.width() - 200) / 12) {
        f.error = QStringLiteral("the timeline never took its size");
        return f;
    }
    fillRows(*timeline, spansPerRow);
    for (int row = 0; row < kRows; ++row) {
        timeline->setPlaying(row, true, false);
        timeline->setPointerTime(row, 12, 20 + row, 0, false);
    }

    f.levels << measureLevel(*timeline, paints);
    for (int i = 0; i < 5; ++i)
        timeline->btnZoomOut();
    f.levels << measureLevel(*timeline, paints);
    for (const Level &level : qAsConst(f.levels)) {
        if (level.bars < kRows) {
            f.error = QStringLiteral("no bar painted at zoom level %1").arg(level.zoomLevel);
            return f;
        }
    }

    const TimelineSearchBench::Figures search = TimelineSearchBench::run(searchWindows, searchSpans, searchRounds);
    f.searchWindows = search.windows;
    f.searchSpans = search.spansPerWindow;
    f.searchPageMs = search.pageMs;
    f.searchBareMs = search.bareMs;
    f.searchError = search.error;
    return f;
}

QJsonObject toJson(const Figures &f)
{
    QJsonArray levels;
    for (const Level &level : f.levels)
        levels.append(QJsonObject{{"zoom_level", level.zoomLevel},
                                  {"bars", level.bars},
                                  {"paint_ms", level.paintMs},
                                  {"bare_ms", level.bareMs},
                                  {"ratio", BenchSpread::ratio(level.paintMs, level.bareMs)}});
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
                       {"paint", levels},
                       {"search", search}};
}

int runMain(bool smoke, const QString &json)
{
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const Figures f = smoke ? run(120, 3, 2, 40, 1) : run(2880, 50, 16, 2880, 5);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(k) timeline paint: %d rows of %d record files, the whole timeline painted into a %dx%d image "
                "against a bare fillRect loop over the same bars, median of %d (goal: ratio <= 1.5)\n",
                f.rows, f.spansPerRow, kImageSize.width(), kImageSize.height(), f.paints);
    for (const Level &level : f.levels)
        std::printf("  zoom level %d, %5d bars: paint %.3f ms, bare %.3f ms -> ratio %.2f\n", level.zoomLevel,
                    level.bars, level.paintMs, level.bareMs, BenchSpread::ratio(level.paintMs, level.bareMs));
    if (f.searchError.isEmpty())
        std::printf("    day search intake: %d windows of %d files through the page's events %.1f ms, bare "
                    "QJsonDocument loop %.1f ms -> ratio %.2f (goal: ratio <= 2)\n",
                    f.searchWindows, f.searchSpans, f.searchPageMs, f.searchBareMs,
                    BenchSpread::ratio(f.searchPageMs, f.searchBareMs));
    else
        std::printf("    day search intake: not measured (%s)\n", qPrintable(f.searchError));
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"timeline", toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace TimelineBench
