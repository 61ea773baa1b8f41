#pragma once

#include <QRect>

#include <memory>
#include <mutex>

class devBase;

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
        devBase *device = nullptr;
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
    // without device, handle, size or a selection.
    void draw(Painter &painter) const;

    // {left / w, top / h, right / w, bottom / h}, right and bottom being the
    // rectangle's last pixels.
    static Box fractions(const QRect &rect, int width, int height);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const State> m_state = std::make_shared<const State>();
};
