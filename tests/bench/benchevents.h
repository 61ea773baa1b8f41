#pragma once

#include <functional>

namespace bench {

// Runs the event loop as the client does (waiting for events, not spinning)
// until done() holds, looked at every intervalMs; false after limitMs. Short
// intervals use a precise timer so a measured wait ends close to its event.
bool runEventsUntil(const std::function<bool()> &done, int limitMs, int intervalMs = 10);

} // namespace bench
