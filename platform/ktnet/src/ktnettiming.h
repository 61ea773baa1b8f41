#pragma once

#include <cstdint>

// Time-outs and retry pauses of a login and its previews, in milliseconds.
// The defaults suit a real network; ZELVO_KTNET_TIMEOUT_MS shortens the reply
// and keepalive time-outs, ZELVO_KTNET_REPLY_TIMEOUT_MS sets the reply
// time-out alone (keepalive and pings keep theirs) and ZELVO_KTNET_RETRY_MAX_MS
// the longest pause between attempts. Tests set them so they need not wait
// through the real ones; each login reads them when it starts.
struct KtNetTiming
{
    int connectTimeoutMs = 5000;
    int replyTimeoutMs = 10000;
    int pingIntervalMs = 3000;
    int keepaliveTimeoutMs = 12000;
    int retryMinMs = 200;
    int retryMaxMs = 3000;

    // How long a media link that runs without requests (a live stream, a
    // download) may stay silent before the device counts as gone: the
    // keepalive time-out, but never less than 20 s.
    int mediaSilenceMs() const { return keepaliveTimeoutMs > 20000 ? keepaliveTimeoutMs : 20000; }

    static KtNetTiming fromEnvironment();
    // The steady clock in milliseconds, which the deadlines of the library
    // count in.
    static std::int64_t nowMs();
};
