#pragma once

// An item delegate that sets an override cursor while the pointer is over its
// cell buttons. The table view asks it to take the cursor back when the
// pointer leaves the view, since the delegate then sees no more events.
class HoverCursorDelegate
{
public:
    virtual ~HoverCursorDelegate() = default;

    // Pops an override cursor other than the arrow; true when it did.
    virtual bool restoreCursor() = 0;
};
