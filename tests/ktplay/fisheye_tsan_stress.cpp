// Fisheye de-warping under load: a live instance plays fisheye pictures into
// an offscreen widget while one thread feeds frames and another switches
// the fisheye modes and sends mouse and PTZ controls, the GUI thread painting.
// Built with ThreadSanitizer: no access may race, every picture must still
// be shown after the last change.
// Usage: fisheye_tsan_stress [steps]; exit 0 when all is well.

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>
#include <mediaframe.h>

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// In microseconds. The frame fed at step i carries this plus i * 40000, so step 2 is stamped
// 1700000000080000.
constexpr int64_t kFirstTime = 1700000000000000;

// Draws a grey disc that fills the square picture, with twelve white spokes 30 degrees apart. Each
// turn rotates them by 5 degrees: turn 2 puts the first spoke at 10 degrees.
std::string fisheyeFrame(int turn, int64_t time)
{
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawEllipse(QPointF(160, 160), 160, 160);
    painter.setPen(QPen(Qt::white, 3));
    for (int spoke = 0; spoke < 12; ++spoke)
        painter.drawLine(QLineF::fromPolar(160, spoke * 30 + turn * 5).translated(160, 160));
    // The painter outlives the drawing, so it is ended here before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    devsim::MediaFrameHeader header;
    header.codec = devsim::CodecJpeg;
    header.kind = devsim::MediaKey;
    header.flags = devsim::MediaFisheye;
    header.timestampUs = time;
    header.width = 320;
    header.height = 320;
    header.channel = 1;
    return devsim::encodeMediaFrame(header, bytes.toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Both threads run this many rounds. Text that is not a number gives 0, and then neither loop
    // runs.
    const int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (KTPlayInitPlayLib(4, 0, 0) != 0)
        return 1;
    QWidget widget;
    widget.resize(320, 240);
    widget.show();
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    KTPlayWndOptions options{};
    KTPlaySetPlayWndEx(play, uintptr_t(widget.winId()), &options);
    KTPlaySetCushionRange(play, 1, 200);
    KTPlayStartPlay(play);

    // Drawn and compressed once, before the threads start. The zero stamps are replaced as each
    // frame is fed.
    std::vector<std::string> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(fisheyeFrame(i, 0));
    // Counts the worker threads still at work; each takes itself off once, after its last step.
    std::atomic<int> running{2};
    std::atomic<int64_t> lastFed{0};
    std::thread feeder([&] {
        for (int i = 0; i < steps; ++i) {
            std::string frame = frames[size_t(i) % frames.size()];
            devsim::MediaFrameHeader header;
            const char *payload = nullptr;
            devsim::parseMediaFrame(frame.data(), frame.size(), &header, &payload);
            header.timestampUs = kFirstTime + int64_t(i) * 40000;
            // The new string is complete before it replaces the bytes that payload was parsed
            // from.
            frame = devsim::encodeMediaFrame(header, payload, header.payloadLength);
            // The same frame is offered until it is accepted, so none is skipped and lastFed names
            // only accepted frames.
            while (KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()))
                   != 0)
                std::this_thread::yield();
            lastFed = header.timestampUs;
        }
        --running;
    });
    std::thread controller([&] {
        // A fixed seed gives the same controls on every run; only their timing against the other
        // threads varies.
        unsigned seed = 7;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xffff;
        };
        for (int i = 0; i < steps; ++i) {
            // Every 25th step picks a mode from -1 to 42, which makes 80 changes in the default
            // 2000 steps.
            if (i % 25 == 0)
                KTPlayFishSetMode(play, int(next() % 44) - 1);
            KTPlayFishControlRecord record{};
            record.IsMouse = next() % 4 == 0 ? 0 : 1;
            record.Code = int(next() % 12);
            record.X = float(next() % 1000) / 1000.0f;
            record.Y = float(next() % 1000) / 1000.0f;
            // Mouse code 1 carries a delta from -480 to 479; all other controls carry a start flag
            // of 0 or 1.
            if (record.Code == 1 && record.IsMouse)
                record.Delta = float(int(next() % 960) - 480);
            else
                record.Start = uint8_t(next() % 2);
            KTPlayFishControl(play, &record);
            if (i % 8 == 0)
                std::this_thread::yield();
        }
        --running;
    });
    // Events are handled here while the workers run, so that the widget keeps painting during the
    // changes.
    while (running > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    feeder.join();
    controller.join();
    // The last picture fed is still shown after all the changes.
    const QDeadlineTimer deadline(120000);
    while (KTPlayGetCurPlayedTime(play) != lastFed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked again because the wait also ends when the deadline runs out.
    const bool shown = KTPlayGetCurPlayedTime(play) == lastFed;
    // Both threads are joined by now, so none can still be using the handle.
    KTPlayDestroyPlayInstance(play);
    KTPlayDeinitPlayLib();
    if (!shown) {
        std::fprintf(stderr, "fisheye_tsan_stress: the last picture was never shown\n");
        return 1;
    }
    return 0;
}
