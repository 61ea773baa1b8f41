#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The library fakes call their users back from a thread of their own, as the
// real libraries do: tasks posted here run on it one at a time, in order.
// An owner whose tasks touch its own members calls stop() in its destructor,
// before those members go.
class CallbackThread
{
public:
    CallbackThread() : m_worker([this] { run(); }) {}
    ~CallbackThread() { stop(); }

    CallbackThread(const CallbackThread &) = delete;
    CallbackThread &operator=(const CallbackThread &) = delete;

    void post(std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> guard(m_queueMutex);
            m_tasks.push_back(std::move(task));
            ++m_pending;
        }
        m_queueChanged.notify_all();
    }

    // Returns once every task posted so far has run.
    void waitIdle()
    {
        std::unique_lock<std::mutex> guard(m_queueMutex);
        m_queueChanged.wait(guard, [this] { return m_pending == 0; });
    }

    // The same, giving up after the time: false when a task still runs (one
    // that waits for the caller, say).
    bool waitIdleFor(int milliseconds)
    {
        std::unique_lock<std::mutex> guard(m_queueMutex);
        return m_queueChanged.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                       [this] { return m_pending == 0; });
    }

    bool onWorker() const { return std::this_thread::get_id() == m_worker.get_id(); }

    // Runs what is queued, then ends the thread; later calls do nothing.
    void stop()
    {
        {
            const std::lock_guard<std::mutex> guard(m_queueMutex);
            m_quitting = true;
        }
        m_queueChanged.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(m_queueMutex);
        for (;;) {
            m_queueChanged.wait(guard, [this] { return m_quitting || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            guard.unlock();
            task();
            guard.lock();
            --m_pending;
            m_queueChanged.notify_all();
        }
    }

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<std::function<void()>> m_tasks;
    int m_pending = 0;
    bool m_quitting = false;
    std::thread m_worker;
};
