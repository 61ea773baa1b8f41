/*
 * Builds the time-outs from their defaults and three environment variables, and reads the steady
 * clock. A variable that is unset, malformed or out of range changes nothing.
 */
#include "ktnettiming.h"

#include <chrono>
#include <cstdlib>

namespace {

// A whole number of milliseconds from the environment within [low, high], or 0.
long ktnetTimingFromEnvironment(const char *name, long low, long high)
{
    const char *text = std::getenv(name);
    if (!text || !*text)
        return 0;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text such as 500ms is refused because end stops at the m; an overflowing number is clamped
    // by strtol and fails the range.
    return *end == '\0' && value >= low && value <= high ? value : 0;
}

} // namespace

KtNetTiming KtNetTiming::fromEnvironment()
{
    KtNetTiming timing;
    const long timeout = ktnetTimingFromEnvironment("ZELVO_KTNET_TIMEOUT_MS", 100, 600000);
    if (timeout > 0) {
        timing.connectTimeoutMs = int(timeout);
        timing.replyTimeoutMs = int(timeout);
        timing.keepaliveTimeoutMs = int(timeout);
        timing.pingIntervalMs = int(timeout / 4);
    }
    // Read after the general time-out, so it wins for replies.
    const long replyTimeout = ktnetTimingFromEnvironment("ZELVO_KTNET_REPLY_TIMEOUT_MS", 100, 3600000);
    if (replyTimeout > 0)
        timing.replyTimeoutMs = int(replyTimeout);
    const long retryMax = ktnetTimingFromEnvironment("ZELVO_KTNET_RETRY_MAX_MS", 50, 600000);
    if (retryMax > 0) {
        timing.retryMaxMs = int(retryMax);
        // A longest pause of 50 lies below the default shortest of 200, so both become 50.
        if (timing.retryMinMs > timing.retryMaxMs)
            timing.retryMinMs = timing.retryMaxMs;
    }
    return timing;
}

std::int64_t KtNetTiming::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
