/*
 * Keeps one process-wide flag in an atomic; relaxed order synchronises no other data between
 * threads.
 */
#include "storage/skintheme.h"

#include <atomic>

namespace {
std::atomic<bool> g_lightGreyTheme{false};
}

bool lightGreyThemeActive()
{
    return g_lightGreyTheme.load(std::memory_order_relaxed);
}

void setLightGreyThemeActive(bool active)
{
    g_lightGreyTheme.store(active, std::memory_order_relaxed);
}
