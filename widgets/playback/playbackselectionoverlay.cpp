/*
 * Carries a window's selection from the thread that publishes it to the thread that draws it.
 * publish() swaps in an immutable snapshot, and draw() takes one through current() and works on
 * that alone, so size and rectangles belong together.
 */
#include "widgets/playback/playbackselectionoverlay.h"

#include "sdk/wrapper_api.h"

#include <cstring>

void PlaybackSelectionOverlay::publish(const State &state)
{
    // The copy is made before the lock is taken, so the lock covers no more than the pointer swap.
    auto snapshot = std::make_shared<const State>(state);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = std::move(snapshot);
}

std::shared_ptr<const PlaybackSelectionOverlay::State> PlaybackSelectionOverlay::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

PlaybackSelectionOverlay::Box PlaybackSelectionOverlay::fractions(const QRect &rect, int width, int height)
{
    // On a surface 200 wide, a rectangle from 50 with width 100 ends at right() 149 and gives 0.25
    // and 0.745. Neither size may be zero; draw() checks that first.
    return Box{float(rect.left()) / float(width), float(rect.top()) / float(height),
               float(rect.right()) / float(width), float(rect.bottom()) / float(height)};
}

void PlaybackSelectionOverlay::draw(Painter &painter) const
{
    // Holding the pointer keeps this state alive while the painter runs, even if publish()
    // replaces it.
    const std::shared_ptr<const State> snapshot = current();
    const State &s = *snapshot;
    if (s.handle == nullptr || s.width <= 0 || s.height <= 0)
        return;
    // A selection not yet dragged has nothing to outline.
    if (s.zoomOn && !s.zoomSelection.isEmpty())
        painter.drawRect(s, fractions(s.zoomSelection, s.width, s.height));
    if (s.regionOn && !s.regionRect.isEmpty())
        painter.drawRect(s, fractions(s.regionRect, s.width, s.height));
}

WrapperDrawColor PlaybackSelectionOverlay::outlineColour()
{
    const float red[3] = {1.0f, 0.0f, 0.0f};
    WrapperDrawColor colour;
    static_assert(sizeof colour.bytes == sizeof red, "drawing colour size");
    std::memcpy(colour.bytes, red, sizeof colour.bytes);
    return colour;
}
