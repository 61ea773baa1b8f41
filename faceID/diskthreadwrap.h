#pragma once

#include <QObject>

class QThread;

// The face picture disk store: one process-wide worker thread that writes
// pushed face records to files and reads them back for the live face list.
// The main window stops it at shutdown; a stop that does not end the thread
// within the wait limit is logged, and the running thread is left alone.
class DiskThreadWrap : public QObject
{
    Q_OBJECT
public:
    static const int defaultStopWaitMs = 30000;

    static DiskThreadWrap *instance();
    ~DiskThreadWrap() override;

    bool isRunning() const;
    // The longest time stopDiskWork waits for the thread.
    void setStopWaitMs(int ms) { m_stopWaitMs = ms; }

public slots:
    // Ends the thread's event loop and waits for it; false when it still runs
    // after the wait limit. After a stop the thread does not run again.
    bool stopDiskWork();

private:
    DiskThreadWrap();

    QThread *m_thread = nullptr;
    int m_stopWaitMs = defaultStopWaitMs;
};
