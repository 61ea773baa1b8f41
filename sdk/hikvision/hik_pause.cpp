#include "sdk/hikvision/hik_pause.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace hikpause {
namespace {

std::mutex &pauseLock()
{
    static std::mutex lock;
    return lock;
}

Pause &installed()
{
    static Pause pause;
    return pause;
}

} // namespace

Pause setPause(Pause pause)
{
    const std::lock_guard<std::mutex> guard(pauseLock());
    Pause previous = std::move(installed());
    installed() = std::move(pause);
    return previous;
}

void pause(Kind kind, int milliseconds)
{
    Pause current;
    {
        const std::lock_guard<std::mutex> guard(pauseLock());
        current = installed();
    }
    if (current) {
        current(kind, milliseconds);
        return;
    }
    if (kind == Kind::FindNext && milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace hikpause
