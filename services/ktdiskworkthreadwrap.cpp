#include "services/ktdiskworkthreadwrap.h"

#include <QDebug>
#include <QThread>

ktDiskWorkThreadWrap::ktDiskWorkThreadWrap(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<threadCallback>("threadCallback");
    m_thread = new QThread(this);
    m_worker = new ktDiskThreadWork;
    m_worker->moveToThread(m_thread);
    connect(m_worker, &ktDiskThreadWork::workFinished, this, &ktDiskWorkThreadWrap::exitThread);
    connect(this, &ktDiskWorkThreadWrap::stopWorkSig, m_worker, &ktDiskThreadWork::stopWorkSlot);
    connect(this, &ktDiskWorkThreadWrap::postWorkSig, m_worker, &ktDiskThreadWork::Work);
    // Runs on the worker thread as it ends, while its timers can still be stopped there.
    connect(m_thread, &QThread::finished, m_worker, &ktDiskThreadWork::dropTimer, Qt::DirectConnection);
}

ktDiskWorkThreadWrap::~ktDiskWorkThreadWrap()
{
    if (!m_thread)
        return;
    if (m_thread->isRunning()) {
        m_thread->exit(0);
        if (!waitForThread("at destruction")) {
            // A running thread must not be destroyed: it and its worker go
            // when the thread ends on its own.
            m_thread->setParent(nullptr);
            connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
            connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
            return;
        }
    }
    delete m_worker;
    m_worker = nullptr;
}

void ktDiskWorkThreadWrap::startThread(int interval, threadCallback periodic, bool runAtStart)
{
    if (m_thread->isRunning()) {
        qWarning() << "disk worker already running: start ignored";
        return;
    }
    m_worker->setSchedule(interval, periodic, runAtStart);
    if (interval > 0)
        connect(m_thread, &QThread::started, m_worker, &ktDiskThreadWork::startTimer, Qt::UniqueConnection);
    else
        disconnect(m_thread, &QThread::started, m_worker, &ktDiskThreadWork::startTimer);
    m_thread->start(QThread::InheritPriority);
}

void ktDiskWorkThreadWrap::postWork(threadCallback cb)
{
    emit postWorkSig(cb);
}

bool ktDiskWorkThreadWrap::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void ktDiskWorkThreadWrap::exitThread()
{
    if (m_thread && QThread::currentThread() != m_thread) {
        m_thread->exit(0);
        waitForThread("after stop");
    }
    emit threadExited();
}

bool ktDiskWorkThreadWrap::waitForThread(const char *what)
{
    if (m_thread->wait(m_exitWaitMs > 0 ? unsigned(m_exitWaitMs) : 0))
        return true;
    qWarning() << "disk worker thread still running" << what << "after" << m_exitWaitMs << "ms";
    return false;
}
