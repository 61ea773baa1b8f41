/*
 * Compares the CPU time of showing a de-warped fisheye stream through the playback library with
 * that of decoding and projecting the same frames in a plain loop. runMain draws and encodes the
 * pictures once, then runs libraryRound and bareRound in turn on the same coded frames and keeps
 * the least time of each. The library side is charged for the whole process, the bare side for the
 * calling thread. Either round returns -1 unless every picture came through, and that ends the
 * benchmark.
 */
#include "fisheyebench.h"

#include "baredecoder.h"
#include "gridphases.h"

#include "../../platform/ktplay/src/fisheyedewarper.h"

#include <support/testmediastream.h>

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>
#include <mediaframe.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace FisheyeBench {

namespace {

constexpr int kMode = 8;    // ceiling: 360-degree panorama with three flat views
constexpr int kRounds = 3;

// Counts the calling thread alone, so bareRound has to read it before and after on the thread that
// does the work.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A lens circle of spokes and rings turning a little each picture, so that
// the coded pictures differ as a camera's do.
std::vector<QImage> fisheyePictures(const QSize &size, int count)
{
    std::vector<QImage> pictures;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // Half the shorter side, so the circle fits the picture: for 1920x1080 the centre is (960,
    // 540) and the radius 540.
    const double radius = std::min(size.width(), size.height()) / 2.0;
    for (int i = 0; i < count; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, QColor(200, 180, 120));
        gradient.setColorAt(1, QColor(40, 60, 90));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(Qt::white, 3));
        for (int spoke = 0; spoke < 24; ++spoke) {
            // 24 spokes 15 degrees apart close the circle, and each picture turns them by 0.7
            // degrees: in picture 10 the first spoke stands at 7 degrees.
            const double a = (spoke * 15.0 + i * 0.7) * M_PI / 180.0;
            painter.drawLine(centre, centre + QPointF(std::cos(a), std::sin(a)) * radius);
        }
        // With the gradient brush still set, each ring would be filled and cover the spokes inside
        // it.
        painter.setBrush(Qt::NoBrush);
        for (int ring = 1; ring < 8; ++ring)
            painter.drawEllipse(centre, radius * ring / 8.0, radius * ring / 8.0);
        // Painting is finished before the image is copied into the list.
        painter.end();
        pictures.push_back(image);
    }
    return pictures;
}

// The library: all frames fed to a live instance painting de-warped into
// window, until every picture has been shown; the process's CPU time.
double libraryRound(const std::vector<std::string> &frames, QWidget *window)
{
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    KTPlayWndOptions options{};
    KTPlaySetPlayWndEx(play, uintptr_t(window->winId()), &options);
    // The upper bound exceeds the number of frames, 110 for 100, because the whole stream is fed
    // in one burst and must fit into the queue.
    KTPlaySetCushionRange(play, 1, int(frames.size()) + 10);
    KTPlayFishSetMode(play, kMode);
    KTPlayStartPlay(play);
    // Read after the instance is set up, so its creation stays out of the figure; feeding,
    // decoding, projecting and painting are in it.
    const double before = gridphases::processCpuSeconds();
    for (const std::string &frame : frames)
        KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()));
    // The GUI thread sleeps between its paints: a timer wakes it to look.
    const QDeadlineTimer deadline(300000);
    // Without the timer the loop below could sleep in WaitForMoreEvents after the last paint and
    // see neither the full count nor the deadline.
    QTimer wake;
    wake.start(10);
    while (KTPlayTestShownPictures(uintptr_t(window->winId())) < int64_t(frames.size()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const double spent = gridphases::processCpuSeconds() - before;
    // The loop also ends at the deadline of 300 seconds, so the count is asked again before the
    // time is accepted.
    const bool whole = KTPlayTestShownPictures(uintptr_t(window->winId())) >= int64_t(frames.size());
    KTPlayDestroyPlayInstance(play);
    return whole ? spent : -1;
}

// Bare: decode, convert to RGB32 and project the same frames on this thread.
double bareRound(const std::vector<std::string> &frames, const QSize &source, const QSize &target)
{
    // One decoder serves the whole stream, since delta frames build on the pictures decoded before
    // them.
    BareDecoder decoder(source.width(), source.height());
    FisheyeDewarper dewarper;
    // The same mode as in libraryRound; a different one would compare two different projections.
    dewarper.setMode(kMode);
    QImage out;
    int pictures = 0;
    const double before = threadCpuSeconds();
    for (const std::string &frame : frames) {
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        if (!devsim::parseMediaFrame(frame.data(), frame.size(), &header, &payload))
            return -1;
        // A frame that gives no picture is not counted, so the round ends with -1 even though the
        // loop goes on.
        if (!decoder.decode(header, payload))
            continue;
        // The image only wraps the decoder's buffer, at 4 bytes a pixel, and copies nothing. It
        // has to be rendered before the next decode writes there.
        const QImage picture(decoder.target(), source.width(), source.height(), QImage::Format_RGB32);
        if (dewarper.render(picture, target, &out))
            ++pictures;
    }
    const double spent = threadCpuSeconds() - before;
    return pictures == int(frames.size()) ? spent : -1;
}

} // namespace

int runMain(bool smoke, const QString &json)
{
    // The smoke run uses small pictures, few frames and a single round; it shows that the path
    // works, and its ratio is not that of the full run.
    const QSize source = smoke ? QSize(640, 360) : QSize(1920, 1080);
    const QSize target = smoke ? QSize(320, 180) : QSize(1280, 720);
    const int count = smoke ? 10 : 100;
    const TestMediaStream stream =
        TestMediaStream::encode(devsim::CodecH264, fisheyePictures(source, count), 1700000000000000, 25, 1,
                                devsim::MediaFisheye);
    Figures f;
    // Checked before the library is initialised, so this return has nothing to undo.
    if (stream.frames.size() != size_t(count)) {
        std::fprintf(stderr, "bench: no H.264 encoder for the fisheye stream\n");
        return 1;
    }
    KTPlayInitPlayLib(4, 0, 0);
    QWidget window;
    window.resize(target);
    window.show();
    // Starting from the largest double lets the first round replace both values through std::min.
    f.libraryCpuSeconds = f.bareCpuSeconds = std::numeric_limits<double>::max();
    for (int round = 0; round < (smoke ? 1 : kRounds); ++round) {
        const double library = libraryRound(stream.frames, &window);
        const double bare = bareRound(stream.frames, source, target);
        // A bare time of 0 is refused too, because the ratio divides by it.
        if (library < 0 || bare <= 0) {
            std::fprintf(stderr, "bench: the fisheye stream did not play through\n");
            KTPlayDeinitPlayLib();
            return 1;
        }
        // The two minima are taken apart and may come from different rounds: library times 2.0 and
        // 2.2 with bare times 1.8 and 1.6 give 2.0 / 1.6 = 1.25.
        f.libraryCpuSeconds = std::min(f.libraryCpuSeconds, library);
        f.bareCpuSeconds = std::min(f.bareCpuSeconds, bare);
    }
    KTPlayDeinitPlayLib();
    f.pictures = count;
    f.ratio = f.libraryCpuSeconds / f.bareCpuSeconds;
    std::printf("(f) de-warped %dx%d fisheye: %d pictures live through KTPlay64 in the panorama + 3 views mode into "
                "%dx%d, against bare libavcodec + libswscale + the same projection (goal: ratio at most 1.3)\n",
                source.width(), source.height(), count, target.width(), target.height());
    std::printf("  library %.3f s CPU, bare %.3f s -> ratio %.2f\n", f.libraryCpuSeconds, f.bareCpuSeconds,
                f.ratio);
    // Without a path the printed figures are the whole result.
    if (json.isEmpty())
        return 0;
    // The source and window entries carry the sizes really run, so a smoke run shows up as 640x360
    // into 320x180.
    const QJsonObject figures{{"line", QStringLiteral("de-warped 1080p fisheye")},
                              {"source", QStringLiteral("%1x%2").arg(source.width()).arg(source.height())},
                              {"window", QStringLiteral("%1x%2").arg(target.width()).arg(target.height())},
                              {"mode", kMode},
                              {"pictures", f.pictures},
                              {"library_cpu_s", f.libraryCpuSeconds},
                              {"bare_decode_project_cpu_s", f.bareCpuSeconds},
                              {"ratio", f.ratio},
                              {"goal", 1.3}};
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"fisheye", figures}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace FisheyeBench
