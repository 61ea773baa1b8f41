#include "preview/ptz/ptzcommandqueue.h"

#include <QMetaObject>

#include <utility>

PtzCommandQueue::PtzCommandQueue(QObject *parent)
    : QObject(parent)
{
}

PtzCommandQueue::~PtzCommandQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PtzCommandQueue::post(const void *target, Command command, Done done)
{
    if (!command)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        if (int(m_waiting.size()) >= MaxWaiting)
            m_waiting.pop_front();
        m_waiting.push_back(Job{target, std::move(command), std::move(done)});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

void PtzCommandQueue::dropWaiting(const void *target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->target == target)
            it = m_waiting.erase(it);
        else
            ++it;
    }
}

bool PtzCommandQueue::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_running && m_waiting.empty();
}

int PtzCommandQueue::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_waiting.size());
}

void PtzCommandQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running = true;
        lock.unlock();
        const int result = job.command();
        // Posted to the queue: dropped with it, and its destructor joins this
        // thread first, so the queue is still there to post to.
        if (job.done) {
            Done done = std::move(job.done);
            QMetaObject::invokeMethod(this, [done, result] { done(result); }, Qt::QueuedConnection);
        }
        lock.lock();
        m_running = false;
    }
}
