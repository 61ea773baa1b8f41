#include "faceID/diskthreadwrap.h"

#include "faceID/faceidlogging.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

DiskThreadWrap::DiskThreadWrap()
    : QObject(nullptr)
{
    m_thread = new QThread(this);
    m_thread->start(QThread::InheritPriority);
}

DiskThreadWrap::~DiskThreadWrap()
{
    if (m_thread && !stopDiskWork())
        m_thread->setParent(nullptr);
}

DiskThreadWrap *DiskThreadWrap::instance()
{
    static DiskThreadWrap wrap;
    return &wrap;
}

bool DiskThreadWrap::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

bool DiskThreadWrap::stopDiskWork()
{
    if (!m_thread)
        return true;
    QElapsedTimer waited;
    waited.start();
    m_thread->exit(0);
    const bool ended = m_thread->wait(m_stopWaitMs > 0 ? unsigned(m_stopWaitMs) : 0);
    qCDebug(lcFaceId) << "wait time:" << waited.elapsed();
    if (!ended)
        qWarning() << "face picture disk thread still running after" << m_stopWaitMs << "ms";
    return ended;
}
