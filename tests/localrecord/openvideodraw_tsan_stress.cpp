// The record-file player's zoom outline drawn by the engine's draw callback on
// player threads, through the device layer's local-playback registry, while
// the GUI thread zooms: presses, drags and releases on the picture, zoom
// turned on and off, the picture resized, and now and then the playback
// closed and the next file opened. Built with ThreadSanitizer: no access may
// race, no outline may be drawn for a closed playback or a player that is
// gone, and every outline must lie inside the picture it was dragged on.
// Usage: openvideodraw_tsan_stress [steps]; exit 0 when all is well.

#include "localrecord/files/widget_menu_openvideo_zoom.h"
#include "outlinestress.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// What the callback needs of the player: its zoom, found from the receiver.
class PlayerStandIn : public OutlineStress::StandIn
{
public:
    Widget_Menu_OpenVideo_Zoom zoom;
};

const PlaybackSelectionOverlay *overlayOf(const QObject *receiver)
{
    const auto *player = static_cast<const PlayerStandIn *>(receiver);
    if (player->gone.load())
        ++OutlineStress::torn;
    return &player->zoom.overlay();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 20000;

    OutlineStress::Players players(&overlayOf);
    PlayerStandIn *player = nullptr;
    void *session = nullptr;
    int width = 704;
    int height = 470;
    bool zoomOn = true;
    const auto publish = [&] { player->zoom.publish(0, session, zoomOn, width, height); };
    const auto open = [&](int round) {
        player = new PlayerStandIn;
        session = players.open(player, round);
        publish();
    };
    // As the player stops: the snapshot is withdrawn before the playback closes.
    const auto close = [&] {
        player->zoom.reset();
        player->zoom.publish(0, nullptr, false, width, height);
        players.close(player, session);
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
    const int result = players.finish();
    close();
    return result;
}
