// The outline of a local playback pane drawn by the player's draw callback on
// player threads, through the device layer's local-playback registry, while
// the GUI thread zooms (publishes new selections and surface sizes) and now
// and then closes the playback, lets its pane go and opens a new one. Built
// with ThreadSanitizer: no access may race, no drawing may reach a pane that
// is gone or a playback that is closed, and every outline drawn must be a
// whole snapshot of one publish.
// Usage: localplaybackoutline_tsan_stress [publishes]; exit 0 when all is well.

#include "comm/devregistry.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "sdk/wrapper_api.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// What the callback needs of a pane: its overlay, found from the receiver.
class PaneStandIn : public QObject
{
public:
    PlaybackSelectionOverlay overlay;
    std::atomic<bool> gone{false};
};

std::atomic<long> g_drawn{0};
std::atomic<long> g_torn{0};
std::atomic<void *> g_openSession{nullptr};

const PlaybackSelectionOverlay *overlayOf(const QObject *receiver)
{
    const auto *pane = static_cast<const PaneStandIn *>(receiver);
    if (pane->gone.load())
        ++g_torn;
    return &pane->overlay;
}

int countingDrawRect(int vendorType, void *session, WrapperDrawColor, const void *shape, int value)
{
    ++g_drawn;
    const auto *box = static_cast<const PlaybackSelectionOverlay::Box *>(shape);
    // Drawn only for the playback that is open, with the vendor type it was
    // published with, inside the picture.
    if (session != g_openSession.load() || vendorType != 0 || value != 1)
        ++g_torn;
    if (box->left < 0.0f || box->right > 1.0f || box->top < 0.0f || box->bottom > 1.0f || box->left > box->right)
        ++g_torn;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int publishes = argc > 1 ? std::atoi(argv[1]) : 20000;

    int sessions[2] = {0, 0};
    std::atomic<void *> context{nullptr};
    std::atomic<bool> done{false};

    std::vector<std::thread> players;
    for (int t = 0; t < 3; ++t) {
        players.emplace_back([&] {
            while (!done.load())
                Widget_LocalPlayback_Video::drawOutline(context.load(), &overlayOf, &countingDrawRect);
        });
    }

    PaneStandIn *pane = nullptr;
    void *session = nullptr;
    const auto open = [&](int round) {
        pane = new PaneStandIn;
        session = &sessions[round % 2];
        auto *opened = new DevCallbackContext{pane, pane, nullptr, 1036, nullptr};
        g_openSession.store(session);
        registerLocalPlay(opened, session);
        context.store(opened);
    };
    // As a pane stops before it goes: the outline is withdrawn, the playback
    // closed (its context taken out under the registry's lock), then the
    // pane deleted.
    const auto close = [&] {
        PlaybackSelectionOverlay::State stopped;
        pane->overlay.publish(stopped);
        releaseLocalPlay(session);
        pane->gone.store(true);
        delete pane;
        pane = nullptr;
    };

    open(0);
    for (int i = 0; i < publishes; ++i) {
        PlaybackSelectionOverlay::State state;
        state.vendorType = 0;
        state.handle = session;
        state.zoomOn = i % 5 != 0;
        state.width = 100 + i % 500;
        state.height = 80 + i % 300;
        state.zoomSelection = QRect(state.width / 4, state.height / 4, 1 + i % (state.width / 2),
                                    1 + i % (state.height / 2));
        pane->overlay.publish(state);
        if (i % 500 == 499) {
            close();
            open(i / 500);
        }
    }
    done.store(true);
    for (std::thread &player : players)
        player.join();
    close();

    std::printf("outlines drawn %ld, torn %ld\n", g_drawn.load(), g_torn.load());
    if (g_torn.load() != 0 || g_drawn.load() == 0)
        return 1;
    return 0;
}
