/*
 * Gathers counts and delays from any thread in atomics, without a lock, and logs them as one line
 * per interval. No timer drives this: each add() also checks whether a line is due, so with no
 * counting nothing is logged. addHandOverDelay() only gathers, and its figures go out with the
 * next line. While the category is off, both return at once.
 */
#include "livepaintstats.h"

#include <atomic>
#include <cstdint>

Q_LOGGING_CATEGORY(lcLivePaint, "zelvo.ktplay.paint", QtWarningMsg)

namespace livepaintstats {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kReportInterval{5};

std::atomic<int64_t> g_counts[CounterCount];
std::atomic<int64_t> g_delaySumUs{0};
std::atomic<int64_t> g_delayMaxUs{0};
// In clock ticks; 0 means that no interval has begun.
std::atomic<Clock::rep> g_lastReport{0};

void reportIfDue()
{
    const Clock::rep now = Clock::now().time_since_epoch().count();
    Clock::rep last = g_lastReport.load();
    if (last == 0) {
        // The first count only starts the interval. If the exchange fails, another thread has
        // started it already.
        g_lastReport.compare_exchange_strong(last, now);
        return;
    }
    const Clock::duration since(now - last);
    // Of several threads that find the line due, the exchange lets one through, so a line is not
    // logged twice.
    if (since < kReportInterval || !g_lastReport.compare_exchange_strong(last, now))
        return;
    int64_t c[CounterCount];
    for (int i = 0; i < CounterCount; ++i)
        c[i] = g_counts[i].exchange(0);
    const int64_t delaySum = g_delaySumUs.exchange(0);
    const int64_t delayMax = g_delayMaxUs.exchange(0);
    const double seconds = std::chrono::duration<double>(since).count();
    qCDebug(lcLivePaint,
            "live pictures in %.1f s: received %lld (queue dropped %lld), decoded %lld (caught up %lld), "
            "handed to windows %lld, replaced unpainted %lld, painted %lld (%.1f/s), painted again %lld, "
            "paint rounds %lld; hand-over to paint mean %.1f ms, max %.1f ms",
            seconds, static_cast<long long>(c[Received]), static_cast<long long>(c[QueueDropped]),
            static_cast<long long>(c[Decoded]), static_cast<long long>(c[CaughtUp]),
            static_cast<long long>(c[Handed]), static_cast<long long>(c[Replaced]),
            static_cast<long long>(c[Painted]), double(c[Painted]) / seconds, static_cast<long long>(c[Repainted]),
            static_cast<long long>(c[PaintRounds]), c[Painted] > 0 ? double(delaySum) / double(c[Painted]) / 1000.0 : 0.0,
            double(delayMax) / 1000.0);
}

} // namespace

void add(Counter counter, int count)
{
    if (!enabled())
        return;
    g_counts[counter] += count;
    reportIfDue();
}

void addHandOverDelay(Clock::duration delay)
{
    if (!enabled())
        return;
    const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(delay).count();
    g_delaySumUs += us;
    int64_t max = g_delayMaxUs.load();
    // A failed exchange reloads max, so the loop ends once this delay is stored or a larger one is
    // found.
    while (us > max && !g_delayMaxUs.compare_exchange_weak(max, us)) {
    }
}

} // namespace livepaintstats
