#pragma once

#include "services/ktdiskthreadwork.h"

#include <QObject>

class QThread;

// A worker thread for slow file work: runs posted jobs and, when started with
// an interval, a periodic callback, one at a time on its own thread. Each owner
// makes its own and stops it before it goes: a stop that the thread does not
// finish within the wait limit is logged, and a thread still running is never
// destroyed (it and its worker are deleted once it ends on its own).
class ktDiskWorkThreadWrap : public QObject
{
    Q_OBJECT
public:
    static const int defaultExitWaitMs = 30000;

    explicit ktDiskWorkThreadWrap(QObject *parent = nullptr);
    ~ktDiskWorkThreadWrap() override;

    // Called while the thread does not run. An interval of 0 or less makes no
    // timer; with runAtStart the periodic callback runs once as the thread starts.
    void startThread(int interval, threadCallback periodic, bool runAtStart);
    void postWork(threadCallback cb);
    bool isRunning() const;

    // The longest time exitThread and the destructor wait for the thread.
    void setExitWaitMs(int ms) { m_exitWaitMs = ms; }
    int exitWaitMs() const { return m_exitWaitMs; }

signals:
    void postWorkSig(threadCallback cb);
    void stopWorkSig();
    // exitThread is done: the thread has ended, or the wait limit passed.
    void threadExited();

public slots:
    // Ends the thread's event loop and waits for it, at most exitWaitMs. Never
    // called on the worker thread itself.
    void exitThread();

private:
    bool waitForThread(const char *what);

    QThread *m_thread = nullptr;
    ktDiskThreadWork *m_worker = nullptr;
    int m_exitWaitMs = defaultExitWaitMs;
};
