#include "services/alarms/alarmcapturequeue.h"

#include <QDeadlineTimer>

AlarmCaptureQueue::AlarmCaptureQueue(QObject *parent)
    : QObject(parent)
{
}

bool AlarmCaptureQueue::add(ktChannelData *channel, const AlarmCaptureJob &job)
{
    QMutexLocker lock(&m_mutex);
    if (m_jobs.contains(channel))
        return false;
    AlarmCaptureJob waiting = job;
    waiting.state = AlarmCaptureJob::Waiting;
    m_jobs.insert(channel, waiting);
    return true;
}

bool AlarmCaptureQueue::contains(ktChannelData *channel) const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs.contains(channel);
}

int AlarmCaptureQueue::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs.size();
}

void AlarmCaptureQueue::process(const TakePicture &take)
{
    QMutexLocker lock(&m_mutex);
    while (!m_jobs.isEmpty()) {
        auto job = m_jobs.begin();
        job->state = AlarmCaptureJob::Running;
        ktChannelData *channel = job.key();
        const AlarmCaptureJob running = *job;
        // Never held over the device call: the GUI thread cancels and checks
        // jobs meanwhile.
        lock.unlock();
        take(running);
        lock.relock();
        m_jobs.remove(channel);
        m_ended.wakeAll();
        lock.unlock();
        emit jobEnded();
        lock.relock();
    }
}

bool AlarmCaptureQueue::busy(qulonglong deviceId, bool all)
{
    QMutexLocker lock(&m_mutex);
    bool running = false;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (!all && it->deviceId != deviceId) {
            ++it;
        } else if (it->state == AlarmCaptureJob::Waiting) {
            it = m_jobs.erase(it);
        } else {
            running = true;
            ++it;
        }
    }
    return running;
}

bool AlarmCaptureQueue::busyForChannel(ktChannelData *channel)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_jobs.find(channel);
    if (it == m_jobs.end())
        return false;
    if (it->state == AlarmCaptureJob::Waiting) {
        m_jobs.erase(it);
        return false;
    }
    return true;
}

bool AlarmCaptureQueue::waitWhileRunning(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        bool running = false;
        for (const AlarmCaptureJob &job : qAsConst(m_jobs))
            running = running || job.state == AlarmCaptureJob::Running;
        if (!running)
            return true;
        if (deadline.hasExpired())
            return false;
        m_ended.wait(&m_mutex, 100);
    }
}
