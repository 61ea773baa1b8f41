#include "ktmediaworker.h"

#include "socketlink.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

KtMediaWorker::KtMediaWorker()
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

KtMediaWorker::~KtMediaWorker()
{
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool KtMediaWorker::startWorker(std::function<void()> work)
{
    if (m_wakeFd < 0)
        return false;
    // A stop may come before the start (the login stopping meanwhile): then
    // no worker starts. stop() joins under the same lock.
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_stopping)
        return false;
    try {
        m_thread = std::thread(std::move(work));
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void KtMediaWorker::releaseReports()
{
    std::lock_guard<std::mutex> lock(m_releaseMutex);
    m_reportsReleased = true;
    m_released.notify_all();
}

bool KtMediaWorker::waitForRelease()
{
    std::unique_lock<std::mutex> lock(m_releaseMutex);
    m_released.wait(lock, [this] { return m_reportsReleased || m_stopping.load(); });
    return !m_stopping;
}

void KtMediaWorker::wake()
{
    const std::uint64_t one = 1;
    ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    (void)written;
}

void KtMediaWorker::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_releaseMutex);
        m_stopping = true;
        m_released.notify_all();
    }
    wake();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_link)
            m_link->shutdown();
    }
    // A callback stopping its own session cannot wait for itself; the worker
    // sees the flag as soon as the callback returns and calls nothing more.
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    if (m_thread.joinable())
        m_thread.join();
}
