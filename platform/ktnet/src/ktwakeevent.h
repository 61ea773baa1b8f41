#pragma once

#include <atomic>

// The wake-up of a worker thread: an event descriptor the worker waits on
// (its links watch it too), which other threads signal to interrupt every
// wait at once (stop, reset, new work).
class KtWakeEvent
{
public:
    KtWakeEvent();
    ~KtWakeEvent();
    KtWakeEvent(const KtWakeEvent &) = delete;
    KtWakeEvent &operator=(const KtWakeEvent &) = delete;

    // False when no descriptor could be made; then nothing can wait on it.
    bool isValid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    void wake();
    // Sleeps up to ms, or less when woken (taking the wake-up); false when
    // stopping, before or after the sleep.
    bool pause(int ms, const std::atomic<bool> &stopping);

    // Takes the pending wake-ups of a descriptor, so that it waits again.
    static void drain(int fd);

private:
    int m_fd = -1;
};
