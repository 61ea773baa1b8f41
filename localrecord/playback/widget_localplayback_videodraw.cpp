// The outline a local playback pane has the player draw over its picture,
// run by the player's draw callback on the player's threads.
#include "localrecord/playback/widget_localplayback_video.h"

#include "comm/devregistry.h"
#include "sdk/wrapper_api.h"

namespace localplaybackvideodraw {

class PlayerPainter : public PlaybackSelectionOverlay::Painter
{
public:
    PlayerPainter(void *session, Widget_LocalPlayback_Video::DrawRect drawRect)
        : m_session(session)
        , m_drawRect(drawRect)
    {
    }

    void drawRect(const PlaybackSelectionOverlay::State &state, const PlaybackSelectionOverlay::Box &box) override
    {
        // Only for the playback the player calls for: a snapshot published
        // for an older playback of the pane draws nothing.
        if (state.handle == m_session)
            m_drawRect(state.vendorType, state.handle, PlaybackSelectionOverlay::outlineColour(), &box, 1);
    }

private:
    void *m_session;
    Widget_LocalPlayback_Video::DrawRect m_drawRect;
};

} // namespace localplaybackvideodraw

void Widget_LocalPlayback_Video::drawOutline(void *context, OverlayOf overlayOf, DrawRect drawRect)
{
    // The registry's lock is held while the context is found and the outline
    // drawn: a pane closes its playback (which takes the context out) before
    // it goes, so the receiver found here is alive.
    withLocalPlayContext(context, [overlayOf, drawRect](DevCallbackContext *found, void *session) {
        const PlaybackSelectionOverlay *overlay = overlayOf(found->receiver);
        if (overlay == nullptr)
            return;
        localplaybackvideodraw::PlayerPainter painter(session, drawRect);
        overlay->draw(painter);
    });
}
