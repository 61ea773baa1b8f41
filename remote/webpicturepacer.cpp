#include "remote/webpicturepacer.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace {

qint64 pacerMonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<WebPicturePacer::Clock> &pacerClock()
{
    static std::atomic<WebPicturePacer::Clock> clock{&pacerMonotonicMs};
    return clock;
}

// Far enough back that the first picture of the process is posted, near
// enough that the difference to any clock value does not overflow.
std::atomic<qint64> &pacerLastPostMs()
{
    static std::atomic<qint64> last{std::numeric_limits<qint64>::min() / 2};
    return last;
}

// The stream that posted last, and one turned away since with the time it
// was. They only steer whose turn it is: the rate rests on the time above.
std::atomic<const void *> &pacerLastStream()
{
    static std::atomic<const void *> stream{nullptr};
    return stream;
}

std::atomic<const void *> &pacerWaitingStream()
{
    static std::atomic<const void *> stream{nullptr};
    return stream;
}

std::atomic<qint64> &pacerWaitingSinceMs()
{
    static std::atomic<qint64> since{0};
    return since;
}

} // namespace

qint64 WebPicturePacer::now()
{
    return pacerClock().load(std::memory_order_acquire)();
}

void WebPicturePacer::setClock(Clock clock)
{
    pacerClock().store(clock != nullptr ? clock : &pacerMonotonicMs, std::memory_order_release);
}

bool WebPicturePacer::tryPost(const void *stream)
{
    const qint64 at = now();
    const bool postedLast = pacerLastStream().load(std::memory_order_relaxed) == stream;
    qint64 last = pacerLastPostMs().load(std::memory_order_relaxed);
    // A thread that read an older time than the one stored sees a negative
    // gap and stays out, as one that comes too soon does.
    do {
        if (at - last <= PostGapMs) {
            if (!postedLast) {
                pacerWaitingSinceMs().store(at, std::memory_order_relaxed);
                pacerWaitingStream().store(stream, std::memory_order_relaxed);
            }
            return false;
        }
        // Another stream's turn while it is still asking; a stream that has
        // gone quiet for two gaps no longer holds the turn.
        const void *waiting = pacerWaitingStream().load(std::memory_order_relaxed);
        if (postedLast && waiting != nullptr && waiting != stream
            && at - pacerWaitingSinceMs().load(std::memory_order_relaxed) <= 2 * PostGapMs)
            return false;
    } while (!pacerLastPostMs().compare_exchange_weak(last, at, std::memory_order_relaxed));
    pacerLastStream().store(stream, std::memory_order_relaxed);
    pacerWaitingStream().store(nullptr, std::memory_order_relaxed);
    return true;
}

void WebPicturePacer::restart()
{
    pacerLastPostMs().store(now(), std::memory_order_relaxed);
}
