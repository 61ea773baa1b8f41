#pragma once

#include <QLoggingCategory>

#include <chrono>

// Counts of the way live pictures take from the network to the screen, for
// finding where pictures are lost. Counted only while the category
// "zelvo.ktplay.paint" logs debug messages (off by default: enable with
// QT_LOGGING_RULES="zelvo.ktplay.paint.debug=true"); then every 5 seconds one
// line gives the counts of all live instances since the line before.
Q_DECLARE_LOGGING_CATEGORY(lcLivePaint)

namespace livepaintstats {

enum Counter {
    Received,       // video frames queued
    QueueDropped,   // video frames dropped by a full queue
    Decoded,        // pictures out of the decoder
    CaughtUp,       // pictures shown at once because the instance fell behind
    Handed,         // pictures handed to a window
    Replaced,       // pictures replaced by a newer one before being painted
    Painted,        // paints of a new picture
    Repainted,      // paints of a picture painted before (exposes, resizes)
    PaintRounds,    // passes of the GUI thread painting the pictures waiting
    CounterCount
};

inline bool enabled()
{
    return lcLivePaint().isDebugEnabled();
}

void add(Counter counter, int count = 1);
// From a picture's hand-over to its paint.
void addHandOverDelay(std::chrono::steady_clock::duration delay);

} // namespace livepaintstats
