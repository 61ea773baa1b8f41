#include "remote/onvifcallrunner.h"

#include <QMetaObject>

#include <utility>

OnvifCallRunner::OnvifCallRunner(QObject *parent)
    : QObject(parent)
{
}

OnvifCallRunner::~OnvifCallRunner()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool OnvifCallRunner::start(Call call, Done done)
{
    if (m_busy || !call)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_busy = true;
    m_done = std::move(done);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calling = true;
    }
    emit busyChanged(true);
    m_thread = std::thread([this, call = std::move(call)] {
        const Result result = call();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calling = false;
        }
        m_returned.notify_all();
        // Posted to the runner: dropped with it, and its destructor joins
        // this thread first, so the runner is still there to post to.
        QMetaObject::invokeMethod(this, [this, result] { finish(result); }, Qt::QueuedConnection);
    });
    return true;
}

void OnvifCallRunner::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_calling; });
}

void OnvifCallRunner::finish(const Result &result)
{
    if (m_thread.joinable())
        m_thread.join();
    Done done = std::move(m_done);
    m_done = nullptr;
    m_busy = false;
    emit busyChanged(false);
    if (done)
        done(result);
}
