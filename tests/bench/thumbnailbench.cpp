#include "thumbnailbench.h"

#include "benchheartbeat.h"
#include "benchspread.h"

#include "localrecord/files/ktpictureview.h"
#include "localrecord/files/thumbnailloader.h"

#include <QEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace ThumbnailBench {

namespace {

constexpr int kHeartbeatMs = 5;
constexpr int kRoundLimitMs = 120000;

double msOf(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    return BenchSpread::of(std::move(values)).median;
}

// A snapshot-like picture: a gradient scene with blocks and lines, different
// for each index, so that the JPEG carries detail as a camera's does.
QImage snapshot(const QSize &size, int index)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv((index * 37) % 360, 90, 230));
    sky.setColorAt(1, QColor::fromHsv((index * 37 + 120) % 360, 140, 70));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 60; ++i) {
        const int x = (i * 7919 + index * 104729) % size.width();
        const int y = (i * 6271 + index * 1299709) % size.height();
        painter.fillRect(QRect(x, y, size.width() / 12, size.height() / 9),
                         QColor::fromHsv((i * 53 + index * 11) % 360, 180, 60 + (i * 29) % 190));
    }
    painter.setPen(QPen(Qt::white, 2));
    for (int x = 0; x < size.width(); x += 23)
        painter.drawLine(x, 0, size.width() - x, size.height());
    painter.setFont(QFont(QStringLiteral("Sans"), size.height() / 12));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("CH %1").arg(index + 1));
    return image;
}

// Ends the wait once the view has painted after its last tile came in.
class DrawnWatcher : public QObject
{
public:
    DrawnWatcher(KTPictureView *view, QEventLoop *loop) : m_loop(loop)
    {
        view->installEventFilter(this);
        QObject::connect(view, &KTPictureView::pageLoaded, this, [this] { m_loaded = true; });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued, so the loop ends once this paint has been done.
        if (m_loaded && event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop *m_loop;
    bool m_loaded = false;
};

bool fillPage(const QStringList &paths, int cols, int rows, double *pageMs, double *stallMs)
{
    KTPictureView view;
    view.resize(KTPictureView::Gap + cols * (KTPictureView::TileWidth + KTPictureView::Gap),
                KTPictureView::Gap + rows * (KTPictureView::TileHeight + KTPictureView::Gap));
    view.show();
    QCoreApplication::processEvents();

    QEventLoop loop;
    DrawnWatcher watcher(&view, &loop);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kRoundLimitMs);

    bench::Heartbeat heartbeat(kHeartbeatMs);
    heartbeat.start();
    QElapsedTimer clock;
    clock.start();
    view.addPictures(paths);
    loop.exec();
    *pageMs = msOf(clock);
    *stallMs = heartbeat.stop();
    return limit.isActive() && view.pendingTileCount() == 0 && view.settledTileCount() == paths.size();
}

double bareDecode(const QStringList &paths, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    const QSize tile(KTPictureView::TileWidth, KTPictureView::TileHeight);
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : paths) {
        pool.start([path, tile] {
            QImageReader reader(path);
            reader.setScaledSize(tile);
            const QImage image = reader.read();
            Q_UNUSED(image);
        });
    }
    pool.waitForDone();
    return msOf(clock);
}

} // namespace

Figures run(int cols, int rows, const QSize &pictureSize, int rounds)
{
    Figures f;
    f.cols = cols;
    f.rows = rows;
    f.pictureSize = pictureSize;
    f.rounds = rounds;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        f.error = QStringLiteral("no temporary folder");
        return f;
    }
    QElapsedTimer generate;
    generate.start();
    QStringList paths;
    for (int i = 0; i < cols * rows; ++i) {
        const QString path = dir.filePath(QStringLiteral("1000_3_CH%1_20240305101500.jpg").arg(i + 1));
        QImageWriter writer(path, "jpg");
        writer.setQuality(85);
        if (!writer.write(snapshot(pictureSize, i))) {
            f.error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
            return f;
        }
        paths << path;
    }
    f.generateSeconds = msOf(generate) / 1000;

    {
        bench::Heartbeat idle(kHeartbeatMs);
        idle.start();
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        f.idleStallMs = idle.stop();
    }

    f.threads = ThumbnailLoader().threadCount();
    std::vector<double> pages;
    std::vector<double> bares;
    std::vector<double> stalls;
    // One unmeasured round first, so that both roads read the files from the
    // page cache alike; then turn about, so that neither road always runs on
    // a machine warmed by the other.
    for (int round = -1; round < rounds; ++round) {
        double pageMs = 0;
        double stallMs = 0;
        double bareMs = 0;
        const bool bareFirst = round % 2 == 0;
        if (bareFirst)
            bareMs = bareDecode(paths, f.threads);
        if (!fillPage(paths, cols, rows, &pageMs, &stallMs)) {
            f.error = QStringLiteral("the page did not fill within %1 s").arg(kRoundLimitMs / 1000);
            return f;
        }
        if (!bareFirst)
            bareMs = bareDecode(paths, f.threads);
        if (round < 0)
            continue;
        pages.push_back(pageMs);
        bares.push_back(bareMs);
        stalls.push_back(stallMs);
    }
    f.pageMs = median(pages);
    f.bareMs = median(bares);
    f.medianStallMs = median(stalls);
    f.longestStallMs = BenchSpread::of(stalls).maximum;
    return f;
}

QJsonObject toJson(const Figures &f)
{
    return QJsonObject{{"cols", f.cols},
                       {"rows", f.rows},
                       {"tiles", f.cols * f.rows},
                       {"picture_width", f.pictureSize.width()},
                       {"picture_height", f.pictureSize.height()},
                       {"threads", f.threads},
                       {"rounds", f.rounds},
                       {"generate_s", f.generateSeconds},
                       {"page_ms", f.pageMs},
                       {"bare_ms", f.bareMs},
                       {"ratio", BenchSpread::ratio(f.pageMs, f.bareMs)},
                       {"heartbeat_ms", kHeartbeatMs},
                       {"idle_stall_ms", f.idleStallMs},
                       {"longest_stall_ms", f.longestStallMs},
                       {"median_stall_ms", f.medianStallMs}};
}

int runMain(bool smoke, const QString &json)
{
    const Figures f = smoke ? run(3, 2, QSize(640, 360), 1) : run(9, 7, QSize(2560, 1440), 7);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(t) thumbnails: a page of %d x %d tiles of %d x %d JPEG snapshots (written in %.1f s), from the "
                "hand-over until every tile is drawn, against bare QImageReader decodes at tile size on %d threads, "
                "median of %d (goals: ratio at most 1.5, no stall over 50 ms)\n",
                f.cols, f.rows, f.pictureSize.width(), f.pictureSize.height(), f.generateSeconds, f.threads,
                f.rounds);
    std::printf("  page %.1f ms, bare %.1f ms -> ratio %.2f; longest stall of a %d ms heartbeat %.1f ms (median of "
                "the rounds %.1f ms, %.1f ms idle)\n",
                f.pageMs, f.bareMs, BenchSpread::ratio(f.pageMs, f.bareMs), kHeartbeatMs, f.longestStallMs,
                f.medianStallMs, f.idleStallMs);
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"thumbnails", toJson(f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace ThumbnailBench
