// The outline of a local playback pane drawn by the player's draw callback on
// player threads, through the device layer's local-playback registry, while
// the GUI thread zooms (publishes new selections and surface sizes) and now
// and then closes the playback, lets its pane go and opens a new one. Built
// with ThreadSanitizer: no access may race, no drawing may reach a pane that
// is gone or a playback that is closed, and every outline drawn must be a
// whole snapshot of one publish.
// Usage: localplaybackoutline_tsan_stress [publishes]; exit 0 when all is well.

#include "outlinestress.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// What the callback needs of a pane: its overlay, found from the receiver.
class PaneStandIn : public OutlineStress::StandIn
{
public:
    PlaybackSelectionOverlay overlay;
};

const PlaybackSelectionOverlay *overlayOf(const QObject *receiver)
{
    const auto *pane = static_cast<const PaneStandIn *>(receiver);
    if (pane->gone.load())
        ++OutlineStress::torn;
    return &pane->overlay;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int publishes = argc > 1 ? std::atoi(argv[1]) : 20000;

    OutlineStress::Players players(&overlayOf);
    auto *pane = new PaneStandIn;
    void *session = players.open(pane, 0);
    // As a pane stops before it goes: the outline is withdrawn first.
    const auto close = [&] {
        pane->overlay.publish(PlaybackSelectionOverlay::State());
        players.close(pane, session);
    };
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
            pane = new PaneStandIn;
            session = players.open(pane, i / 500);
        }
    }
    const int result = players.finish();
    close();
    return result;
}
