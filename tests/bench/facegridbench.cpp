#include "facegridbench.h"

#include "benchheartbeat.h"
#include "benchspread.h"

#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "core/languagetable.h"

#include <tools/devsim/media/facepicture.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace FaceGridBench {

namespace {

constexpr int kHeartbeatMs = 5;
// The picture area of a tile.
const QSize kTilePicture(150, 140);

QJsonObject snapshotRecord(int n)
{
    const QByteArray face = FacePicture::jpeg({FacePictureCode::SnapshotFace, 1000 + n}).toBase64();
    return QJsonObject{
        {QStringLiteral("UUId"), QStringLiteral("2026121800%1").arg(n, 6, 10, QLatin1Char('0'))},
        {QStringLiteral("StartTime"), 1797552000 + n * 7},
        {QStringLiteral("Chn"), n % 8},
        {QStringLiteral("Gender"), n % 2},
        {QStringLiteral("fAttrAge"), 18 + n % 50},
        {QStringLiteral("MouthMask"), n % 3 - 1},
        {QStringLiteral("GlassesType"), n % 3},
        {QStringLiteral("Expression"), n % 3},
        {QStringLiteral("Id"), n % 4 == 0 ? double(n) : -1.0},
        {QStringLiteral("GrpId"), n % 4 == 0 ? 2.0 : -1.0},
        {QStringLiteral("Name"), n % 4 == 0 ? QStringLiteral("Person %1").arg(n) : QString()},
        {QStringLiteral("Similarity"), n % 4 == 0 ? 80.0 + (n % 200) / 10.0 : 0.0},
        {QStringLiteral("FaceImage"), QString::fromLatin1(face)},
    };
}

// What the grid does for a picture, without a widget: decode, load, scale.
double bareDecode(const QList<QJsonObject> &records)
{
    QElapsedTimer clock;
    clock.start();
    qint64 sink = 0;
    for (const QJsonObject &record : records) {
        const QByteArray bytes = QByteArray::fromBase64(record.value(QLatin1String("FaceImage")).toString().toLatin1());
        QImage image;
        image.loadFromData(bytes);
        const QImage scaled = image.scaled(kTilePicture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        sink += scaled.pixel(1, 1);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    if (sink == 42)
        std::printf(" ");
    return ms;
}

struct Pass
{
    double fillMs = 0;
    double buildMs = 0; // the fill call alone, within fillMs
    double hoverMs = 0;
    double grabMs = 0;
    double totalMs() const { return fillMs + hoverMs + grabMs; }
};

// The tiles the viewport shows.
QList<KTFaceImageWidget *> tilesInView(KTSearchPicWidget &grid, QScrollArea &area)
{
    QList<KTFaceImageWidget *> shown;
    const QRect view(QPoint(0, area.verticalScrollBar()->value()), area.viewport()->size());
    for (KTFaceImageWidget *tile : grid.tiles()) {
        if (view.intersects(tile->geometry()))
            shown.append(tile);
    }
    return shown;
}

// The window is grabbed into one image kept across the passes, as a screen
// keeps its surface.
Pass fillOnce(KTSearchPicWidget &grid, QScrollArea &area, QWidget &window, QImage &surface,
              const QList<QJsonObject> &records, int *inView)
{
    Pass pass;
    QElapsedTimer clock;
    clock.start();
    grid.showSnapedFacePics(records);
    pass.buildMs = clock.nsecsElapsed() / 1e6;
    // The previous page's tiles go, the new ones are laid out and painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    pass.fillMs = clock.nsecsElapsed() / 1e6;

    clock.restart();
    const QList<KTFaceImageWidget *> shown = tilesInView(grid, area);
    if (inView)
        *inView = shown.size();
    for (KTFaceImageWidget *tile : shown) {
        const QPointF middle(tile->width() / 2.0, tile->height() / 2.0);
        QEnterEvent enter(middle, tile->mapTo(&window, middle.toPoint()), tile->mapToGlobal(middle.toPoint()));
        QApplication::sendEvent(tile, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tile, &leave);
    }
    QCoreApplication::sendPostedEvents();
    pass.hoverMs = clock.nsecsElapsed() / 1e6;

    clock.restart();
    if (surface.size() != window.size()) {
        surface = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::black);
    }
    window.render(&surface);
    pass.grabMs = clock.nsecsElapsed() / 1e6;
    // The grab must show the window's own background where no tile is.
    if (surface.pixelColor(surface.width() - 3, surface.height() - 3) == QColor(Qt::black))
        pass.grabMs = -1;
    return pass;
}

} // namespace

Figures run(const Options &options)
{
    Figures f;
    QElapsedTimer clock;
    clock.start();
    QList<QJsonObject> records;
    const int distinct = std::max(options.bigFill, options.pageSize);
    for (int n = 0; n < distinct; ++n)
        records.append(snapshotRecord(n));
    f.generateSeconds = clock.nsecsElapsed() / 1e9;

    // The face search page's result area: the grid in a scroll area.
    QWidget window;
    window.resize(1280, 900);
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QScrollArea(&window);
    area->setWidgetResizable(true);
    auto *grid = new KTSearchPicWidget;
    area->setWidget(grid);
    layout->addWidget(area);
    window.show();
    QCoreApplication::processEvents();
    QImage surface;

    const int pageCount = std::max(1, distinct / options.pageSize);
    auto pageOf = [&](int page) {
        return records.mid((page % pageCount) * options.pageSize, options.pageSize);
    };

    // Warm up: the style, fonts and picture plugins are loaded once.
    fillOnce(*grid, *area, window, surface, pageOf(0), nullptr);
    bareDecode(pageOf(0));

    bench::Heartbeat idle(kHeartbeatMs);
    idle.start();
    {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    f.idleLatenessMs = std::max(0.0, idle.stop() - kHeartbeatMs);

    // The pages, one per turn of the event loop, under the heartbeat.
    std::vector<double> pageMs, fillMs, buildMs, hoverMs, grabMs;
    QImage firstPage; // saved once the heartbeat is stopped
    bench::Heartbeat heartbeat(kHeartbeatMs);
    heartbeat.start();
    {
        QEventLoop loop;
        int page = 0;
        QTimer pager;
        pager.setInterval(0);
        QObject::connect(&pager, &QTimer::timeout, [&] {
            const Pass pass = fillOnce(*grid, *area, window, surface, pageOf(page + 1), &f.tilesInView);
            if (pass.grabMs < 0)
                f.error = QStringLiteral("the window's grab is empty");
            if (page == 0 && !options.shotPath.isEmpty())
                firstPage = surface.copy();
            pageMs.push_back(pass.totalMs());
            fillMs.push_back(pass.fillMs);
            buildMs.push_back(pass.buildMs);
            hoverMs.push_back(pass.hoverMs);
            grabMs.push_back(pass.grabMs);
            if (++page == options.pages)
                loop.quit();
        });
        pager.start();
        loop.exec();
    }
    f.worstLatenessMs = std::max(0.0, heartbeat.stop() - kHeartbeatMs);
    if (!firstPage.isNull())
        firstPage.save(options.shotPath);

    std::vector<double> bareMs;
    for (int page = 0; page < options.pages; ++page)
        bareMs.push_back(bareDecode(pageOf(page + 1)));

    const BenchSpread pages = BenchSpread::of(pageMs);
    f.pageMedianMs = pages.median;
    f.pageMaxMs = pages.maximum;
    f.fillMedianMs = BenchSpread::of(fillMs).median;
    f.buildMedianMs = BenchSpread::of(buildMs).median;
    f.hoverMedianMs = BenchSpread::of(hoverMs).median;
    f.grabMedianMs = BenchSpread::of(grabMs).median;
    f.barePageMedianMs = BenchSpread::of(bareMs).median;
    f.pageRatio = BenchSpread::ratio(f.pageMedianMs, f.barePageMedianMs);

    const QList<QJsonObject> big = records.mid(0, options.bigFill);
    const Pass bigPass = fillOnce(*grid, *area, window, surface, big, nullptr);
    f.bigMs = bigPass.totalMs();
    f.bigFillMs = bigPass.fillMs;
    f.bigBuildMs = bigPass.buildMs;
    f.bareBigMs = bareDecode(big);
    f.bigRatio = BenchSpread::ratio(f.bigMs, f.bareBigMs);
    if (grid->tiles().size() != big.size())
        f.error = QStringLiteral("%1 tiles of %2 records").arg(grid->tiles().size()).arg(big.size());
    return f;
}

QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{
        {QStringLiteral("pages"), options.pages},
        {QStringLiteral("page_size"), options.pageSize},
        {QStringLiteral("big_fill"), options.bigFill},
        {QStringLiteral("generate_s"), f.generateSeconds},
        {QStringLiteral("page_median_ms"), f.pageMedianMs},
        {QStringLiteral("page_max_ms"), f.pageMaxMs},
        {QStringLiteral("page_fill_median_ms"), f.fillMedianMs},
        {QStringLiteral("page_build_median_ms"), f.buildMedianMs},
        {QStringLiteral("big_build_ms"), f.bigBuildMs},
        {QStringLiteral("page_hover_median_ms"), f.hoverMedianMs},
        {QStringLiteral("page_grab_median_ms"), f.grabMedianMs},
        {QStringLiteral("bare_page_median_ms"), f.barePageMedianMs},
        {QStringLiteral("page_ratio"), f.pageRatio},
        {QStringLiteral("big_ms"), f.bigMs},
        {QStringLiteral("big_fill_ms"), f.bigFillMs},
        {QStringLiteral("bare_big_ms"), f.bareBigMs},
        {QStringLiteral("big_ratio"), f.bigRatio},
        {QStringLiteral("worst_lateness_ms"), f.worstLatenessMs},
        {QStringLiteral("idle_lateness_ms"), f.idleLatenessMs},
        {QStringLiteral("tiles_in_view"), f.tilesInView},
    };
}

int runMain(bool smoke, const QString &json)
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QFile style(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    if (style.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));

    Options options;
    if (smoke) {
        options.pages = 3;
        options.pageSize = 6;
        options.bigFill = 40;
    }
    options.shotPath = qEnvironmentVariable("ZELVO_FACE_GRID_SHOT");
    const Figures f = run(options);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(g) face grid: %d pages of %d full snapshot records (120 x 150 JPEG faces in base64, written in "
                "%.1f s) filled into the picture grid offscreen, hovered across and grabbed, against bare base64 "
                "decoding, loadFromData and scaling of the same pictures (goals: ratio at most 2 per page, 3 for "
                "%d records; no heartbeat late over 50 ms)\n",
                options.pages, options.pageSize, f.generateSeconds, options.bigFill);
    std::printf("  page %.1f ms (fill %.1f of which the fill call %.1f, hover over %d tiles %.1f, grab %.1f; slowest %.1f), bare %.2f ms -> "
                "ratio %.2f\n",
                f.pageMedianMs, f.fillMedianMs, f.buildMedianMs, f.tilesInView, f.hoverMedianMs, f.grabMedianMs, f.pageMaxMs,
                f.barePageMedianMs, f.pageRatio);
    std::printf("  %d records %.1f ms (fill %.1f of which the fill call %.1f), bare %.1f ms -> ratio %.2f\n",
                options.bigFill, f.bigMs, f.bigFillMs, f.bigBuildMs, f.bareBigMs, f.bigRatio);
    std::printf("  worst lateness of a %d ms heartbeat during the page fills %.1f ms (%.1f ms idle)\n", kHeartbeatMs,
                f.worstLatenessMs, f.idleLatenessMs);
    if (json.isEmpty())
        return 0;
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"face_grid", toJson(options, f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace FaceGridBench
