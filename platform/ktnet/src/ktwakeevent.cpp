#include "ktwakeevent.h"

#include "ktnettiming.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

KtWakeEvent::KtWakeEvent()
{
    m_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

KtWakeEvent::~KtWakeEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void KtWakeEvent::wake()
{
    const std::uint64_t one = 1;
    ssize_t written = ::write(m_fd, &one, sizeof one);
    (void)written;
}

bool KtWakeEvent::pause(int ms, const std::atomic<bool> &stopping)
{
    const std::int64_t deadline = KtNetTiming::nowMs() + ms;
    while (!stopping) {
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        if (left <= 0)
            return true;
        pollfd event{m_fd, POLLIN, 0};
        if (::poll(&event, 1, int(left)) > 0) {
            drain(m_fd);
            return !stopping;
        }
    }
    return false;
}

void KtWakeEvent::drain(int fd)
{
    std::uint64_t counter = 0;
    ssize_t got = ::read(fd, &counter, sizeof counter);
    (void)got;
}
