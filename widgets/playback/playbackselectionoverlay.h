#pragma once

#include <QRect>

#include <memory>
#include <mutex>

class devBase;
struct WrapperDrawColor;

// What a playback window has the player outline on every rendered frame: the
// digital zoom selection or the region snapshot selection. The player calls
// from its own thread while the GUI thread keeps changing the selection, so
// the window publishes its state as one snapshot swapped in under a small
// lock; drawing reads only the latest snapshot.
class PlaybackSelectionOverlay
{
public:
    struct State
    {
        // Who draws: a remote stream's device object, or a local playback's
        // player (vendor type) when device is null.
        devBase *device = nullptr;
        int vendorType = 0;
        void *handle = nullptr;
        bool zoomOn = false;
        bool regionOn = false;
        QRect zoomSelection;
        QRect regionRect;
        // The surface's size the rectangles are measured on.
        int width = 0;
        int height = 0;
    };

    // A rectangle as fractions of the surface, the form the player takes.
    struct Box
    {
        float left;
        float top;
        float right;
        float bottom;
    };

    // Where the outline goes; called on the player's thread.
    class Painter
    {
    public:
        virtual ~Painter() = default;
        virtual void drawRect(const State &state, const Box &box) = 0;
    };

    // GUI thread: the state drawn from the next frame on.
    void publish(const State &state);
    std::shared_ptr<const State> current() const;
    // Player thread: outlines the selection of the tool that is on; nothing
    // without handle, size or a selection.
    void draw(Painter &painter) const;

    // {left / w, top / h, right / w, bottom / h}, right and bottom being the
    // rectangle's last pixels.
    static Box fractions(const QRect &rect, int width, int height);
    // The outline's colour as the players take it: red (1, 0, 0).
    static WrapperDrawColor outlineColour();

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const State> m_state = std::make_shared<const State>();
};
