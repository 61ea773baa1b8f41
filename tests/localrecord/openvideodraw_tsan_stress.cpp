// The record-file player's zoom outline drawn by the engine's draw callback on
// player threads, through the device layer's local-playback registry, while
// the GUI thread zooms: presses, drags and releases on the picture, zoom
// turned on and off, the picture resized, and now and then the playback
// closed and the next file opened. Built with ThreadSanitizer: no access may
// race, no outline may be drawn for a closed playback or a player that is
// gone, and every outline must lie inside the picture it was dragged on.
// Usage: openvideodraw_tsan_stress [steps]; exit 0 when all is well.

#include "comm/devregistry.h"
#include "core/model_servicelocator.h"
#include "localrecord/files/widget_menu_openvideo_zoom.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "sdk/wrapper_api.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// The device layer names these two of the client; nothing here reaches them.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel() { return nullptr; }
KTUser *Model_ServiceLocator::getCurrentUser() { return nullptr; }

namespace {

// What the callback needs of the player: its zoom, found from the receiver.
class PlayerStandIn : public QObject
{
public:
    Widget_Menu_OpenVideo_Zoom zoom;
    std::atomic<bool> gone{false};
};

std::atomic<long> g_drawn{0};
std::atomic<long> g_torn{0};
std::atomic<void *> g_openSession{nullptr};

const PlaybackSelectionOverlay *overlayOf(const QObject *receiver)
{
    const auto *player = static_cast<const PlayerStandIn *>(receiver);
    if (player->gone.load())
        ++g_torn;
    return &player->zoom.overlay();
}

int countingDrawRect(int vendorType, void *session, WrapperDrawColor, const void *shape, int value)
{
    ++g_drawn;
    const auto *box = static_cast<const PlaybackSelectionOverlay::Box *>(shape);
    if (session != g_openSession.load() || vendorType != 0 || value != 1)
        ++g_torn;
    if (box->left < 0.0f || box->top < 0.0f || box->right > 1.0f || box->bottom > 1.0f || box->left > box->right
        || box->top > box->bottom)
        ++g_torn;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 20000;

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

    PlayerStandIn *player = nullptr;
    void *session = nullptr;
    int width = 704;
    int height = 470;
    bool zoomOn = true;
    const auto publish = [&] { player->zoom.publish(0, session, zoomOn, width, height); };
    const auto open = [&](int round) {
        player = new PlayerStandIn;
        session = &sessions[round % 2];
        auto *opened = new DevCallbackContext{player, player, nullptr, 1036, nullptr};
        g_openSession.store(session);
        registerLocalPlay(opened, session);
        context.store(opened);
        publish();
    };
    // As the player stops: the snapshot is withdrawn, the playback closed
    // (its context taken out under the registry's lock), then the player may go.
    const auto close = [&] {
        player->zoom.reset();
        player->zoom.publish(0, nullptr, false, width, height);
        releaseLocalPlay(session);
        player->gone.store(true);
        delete player;
        player = nullptr;
    };

    open(0);
    for (int i = 0; i < steps; ++i) {
        // A drag of a few moves from a press inside the picture, then its release.
        const int phase = i % 8;
        const int start = i - phase;
        const QPoint press((start * 37) % width, (start * 53) % height);
        if (phase == 0) {
            player->zoom.press(press);
        } else if (phase < 7) {
            const QPoint to((press.x() + phase * 29) % width, (press.y() + phase * 17) % height);
            player->zoom.move(to);
        } else {
            player->zoom.release(width, height);
            // Between drags: zoom off and on again, the window resized.
            if (i % 96 == 95) {
                zoomOn = !zoomOn;
                player->zoom.reset();
            }
            if (i % 200 == 199) {
                width = 704 + (i / 200) % 300;
                height = 470 + (i / 200) % 200;
            }
        }
        publish();
        if (i % 1000 == 999) {
            close();
            open(i / 1000);
        }
    }
    done.store(true);
    for (std::thread &thread : players)
        thread.join();
    close();

    std::printf("outlines drawn %ld, torn %ld\n", g_drawn.load(), g_torn.load());
    if (g_torn.load() != 0 || g_drawn.load() == 0)
        return 1;
    return 0;
}
