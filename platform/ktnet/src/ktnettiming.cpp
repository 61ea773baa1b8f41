#include "ktnettiming.h"

#include <cstdlib>

KtNetTiming KtNetTiming::fromEnvironment()
{
    KtNetTiming timing;
    const char *text = std::getenv("ZELVO_KTNET_TIMEOUT_MS");
    if (!text || !*text)
        return timing;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 100 || value > 600000)
        return timing;
    timing.connectTimeoutMs = int(value);
    timing.replyTimeoutMs = int(value);
    timing.keepaliveTimeoutMs = int(value);
    timing.pingIntervalMs = int(value / 4);
    return timing;
}
