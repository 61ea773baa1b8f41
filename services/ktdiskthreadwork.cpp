#include "services/ktdiskthreadwork.h"

#include <QTimer>

ktDiskThreadWork::ktDiskThreadWork()
    : QObject(nullptr)
{
}

ktDiskThreadWork::~ktDiskThreadWork() = default;

void ktDiskThreadWork::setSchedule(int interval, const threadCallback &periodic, bool runAtStart)
{
    m_interval = interval;
    m_periodic = periodic;
    m_runAtStart = runAtStart;
}

void ktDiskThreadWork::startTimer()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &ktDiskThreadWork::timeOutWork);
    if (m_runAtStart && m_periodic)
        m_periodic();
    m_timer->start();
}

void ktDiskThreadWork::timeOutWork()
{
    if (m_periodic)
        m_periodic();
}

void ktDiskThreadWork::Work(threadCallback cb)
{
    if (cb)
        cb();
    cb = nullptr;
}

void ktDiskThreadWork::stopWorkSlot()
{
    dropTimer();
    m_periodic = nullptr;
    emit workFinished();
}

void ktDiskThreadWork::dropTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
}
