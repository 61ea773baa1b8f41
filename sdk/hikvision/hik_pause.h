#pragma once

// Pauses of the Hikvision adapter, injectable for tests. The play libraries
// of this program apply speed changes and seeks at once, so the pauses that
// the calling (GUI) thread would take before a retry are zero by default;
// the retry counts stay. The find-next pause paces a search while the
// library answers "not yet".

#include <functional>

namespace hikpause {

enum class Kind {
    PlayRetry,      // before a play library call is made again or a change reapplied
    FindNext,       // between "not yet" answers of a file search
};

using Pause = std::function<void(Kind kind, int milliseconds)>;

// Replaces the pause (null restores the default); returns the previous one.
Pause setPause(Pause pause);

// PlayRetry: nothing by default. FindNext: sleeps the given time.
void pause(Kind kind, int milliseconds);

} // namespace hikpause
