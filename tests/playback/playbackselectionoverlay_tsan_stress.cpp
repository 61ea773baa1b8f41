// A playback window's selection outline drawn on player threads while the GUI
// thread keeps changing the tool, the selection and the surface's size, built
// with ThreadSanitizer: every snapshot a drawing thread reads must be whole
// (a selection lies inside the surface published with it, and only the tool
// that is on is outlined), and no access may race.
// Usage: playbackselectionoverlay_tsan_stress [publishes]; exit 0 when all is well.

#include "widgets/playback/playbackselectionoverlay.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Counts the outlines and the torn snapshots among them.
class CheckingPainter : public PlaybackSelectionOverlay::Painter
{
public:
    void drawRect(const PlaybackSelectionOverlay::State &state, const PlaybackSelectionOverlay::Box &box) override
    {
        ++rects;
        // Each publish puts the one selection of the tool that is on at a
        // place that names the surface's width.
        const bool zoom = state.zoomOn && !state.regionOn;
        const bool region = state.regionOn && !state.zoomOn;
        if (!zoom && !region)
            ++torn;
        const QRect &shown = zoom ? state.zoomSelection : state.regionRect;
        if (shown.left() != state.width / 4 || shown.right() >= state.width || shown.bottom() >= state.height)
            ++torn;
        if (box.left < 0.0f || box.right > 1.0f || box.top < 0.0f || box.bottom > 1.0f || box.left > box.right)
            ++torn;
    }
    long rects = 0;
    long torn = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int publishes = argc > 1 ? std::atoi(argv[1]) : 20000;

    PlaybackSelectionOverlay overlay;
    std::atomic<bool> done{false};
    std::atomic<long> torn{0};
    std::atomic<long> drawn{0};
    int dummyDevice = 0;

    std::vector<std::thread> players;
    for (int t = 0; t < 3; ++t) {
        players.emplace_back([&] {
            CheckingPainter painter;
            while (!done.load())
                overlay.draw(painter);
            torn += painter.torn;
            drawn += painter.rects;
        });
    }

    // The GUI thread: the zoom and region tools take turns, selections are
    // dragged, the window is resized and the stream closes now and then.
    for (int i = 0; i < publishes; ++i) {
        PlaybackSelectionOverlay::State state;
        state.device = reinterpret_cast<devBase *>(&dummyDevice);
        state.handle = i % 17 == 0 ? nullptr : &dummyDevice;
        state.width = 100 + i % 500;
        state.height = 80 + i % 300;
        const QRect selection(state.width / 4, state.height / 4, 1 + i % (state.width / 2),
                              1 + i % (state.height / 2));
        if (i % 2 == 0) {
            state.zoomOn = true;
            state.zoomSelection = selection;
        } else {
            state.regionOn = true;
            state.regionRect = selection;
        }
        overlay.publish(state);
    }
    done = true;
    for (std::thread &player : players)
        player.join();

    std::printf("drawn %ld, torn %ld\n", drawn.load(), torn.load());
    return torn.load() == 0 && drawn.load() > 0 ? 0 : 1;
}
