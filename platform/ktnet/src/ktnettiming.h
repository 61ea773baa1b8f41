#pragma once

// Time-outs and retry pauses of a login and its previews, in milliseconds.
// The defaults suit a real network; ZELVO_KTNET_TIMEOUT_MS shortens the reply
// and keepalive time-outs and ZELVO_KTNET_RETRY_MAX_MS the longest pause
// between attempts (tests set them so they need not wait through the real
// ones).
struct KtNetTiming
{
    int connectTimeoutMs = 5000;
    int replyTimeoutMs = 10000;
    int pingIntervalMs = 3000;
    int keepaliveTimeoutMs = 12000;
    int retryMinMs = 200;
    int retryMaxMs = 3000;

    static KtNetTiming fromEnvironment();
};
