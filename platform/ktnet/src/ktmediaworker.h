#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class SocketLink;

// The worker thread, wake-up and stop of a media link of the library (live
// previews, record plays, downloads). A session starts its worker with
// startWorker(), lets its reports through with releaseReports() once its
// handle is on its way to the caller, and is ended by stop(): synchronous,
// so that when it returns no callback runs any more (when a callback of the
// session calls it, that callback is the last one).
class KtMediaWorker
{
public:
    KtMediaWorker(const KtMediaWorker &) = delete;
    KtMediaWorker &operator=(const KtMediaWorker &) = delete;

    void releaseReports();
    void stop();

protected:
    KtMediaWorker();
    // Only the last owner gets here; that may be the worker itself when a
    // callback stopped its own session.
    ~KtMediaWorker();

    // Runs work on the worker thread; false when the wake-up could not be
    // made, the session was stopped before, or no thread could start.
    bool startWorker(std::function<void()> work);
    // Wakes a worker waiting on m_wakeFd.
    void wake();
    // Waits until the reports are released or the session stops; true when
    // reports may go to the caller.
    bool waitForRelease();

    int m_wakeFd = -1;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex; // guards m_link and the session's own shared members
    std::shared_ptr<SocketLink> m_link;

private:
    std::thread m_thread;
    std::mutex m_joinMutex;
    std::mutex m_releaseMutex;
    std::condition_variable m_released;
    bool m_reportsReleased = false;
};
