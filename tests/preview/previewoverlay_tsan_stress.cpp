// The live cell's overlay drawn on player threads while the GUI thread keeps
// changing the alarm state, built with ThreadSanitizer: every snapshot a
// drawing thread reads must be whole (the alarm picture and its id list
// published together), and no access may race.
// Usage: previewoverlay_tsan_stress [publishes]; exit 0 when all is well.

#include "preview/previewvideo/previewoverlay.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Counts what is drawn and checks that each alarm picture belongs to the id
// list published with it.
class CheckingPainter : public PreviewOverlay::Painter
{
public:
    void drawRect(const PreviewOverlay::State &, const PreviewOverlay::Box &) override { ++rects; }
    void drawPicture(const PreviewOverlay::State &state, qint64 pictureId, const PreviewOverlay::Box &box) override
    {
        ++pictures;
        if (!state.statusIds.contains(pictureId) && !state.motionIds.contains(pictureId))
            ++torn;
        if (box.left < 0.0f || box.right > 1.0f || box.top < 0.0f || box.bottom > 1.0f)
            ++torn;
    }
    long rects = 0;
    long pictures = 0;
    long torn = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int publishes = argc > 1 ? std::atoi(argv[1]) : 20000;

    PreviewOverlay overlay;
    std::atomic<bool> done{false};
    std::atomic<long> torn{0};
    std::atomic<long> drawn{0};
    int dummyDevice = 0;

    std::vector<std::thread> players;
    for (int t = 0; t < 3; ++t) {
        players.emplace_back([&] {
            CheckingPainter painter;
            while (!done.load()) {
                overlay.draw(painter);
                (void)overlay.alarmIconRect();
            }
            torn += painter.torn;
            drawn += painter.pictures + painter.rects;
        });
    }

    // The GUI thread: alarms start and end, the stream's pictures are
    // uploaded anew, icons are hidden and shown, the cell is resized.
    for (int i = 0; i < publishes; ++i) {
        PreviewOverlay::State state;
        state.device = reinterpret_cast<devBase *>(&dummyDevice);
        state.handle = &dummyDevice;
        state.hasChannel = true;
        state.brand001 = (i / 1000) % 2 == 1;
        state.firstFrame = true;
        state.hasStatusRecord = true;
        state.zoomOn = i % 7 == 0;
        state.zoomSelection = QRect(10, 10, 50 + i % 50, 40);
        const qint64 base = 100 + (i % 5) * 100;
        for (int k = 0; k < 12; ++k)
            state.statusIds << base + k;
        for (int k = 0; k < 9; ++k)
            state.motionIds << base + 50 + k;
        state.alarmPicture = base + i % 12;
        state.alarmExpired = i % 11 == 0;
        state.iconsHidden = i % 13 == 0;
        state.recordState = i % 19;
        state.motionState = i % 3;
        state.hddAlarmLevel = i % 4;
        state.width = 150 + i % 400;
        state.height = 120 + i % 300;
        overlay.publish(state);
    }
    done = true;
    for (std::thread &player : players)
        player.join();

    std::printf("drawn %ld, torn %ld\n", drawn.load(), torn.load());
    return torn.load() == 0 && drawn.load() > 0 ? 0 : 1;
}
