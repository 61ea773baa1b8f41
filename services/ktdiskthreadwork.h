#pragma once

#include <QMetaType>
#include <QObject>

#include <functional>

class QTimer;

// A job or the periodic work of a disk worker thread; an empty one runs nothing.
using threadCallback = std::function<void()>;
Q_DECLARE_METATYPE(threadCallback)

// The object that lives on a disk worker thread (ktDiskWorkThreadWrap): it runs
// posted jobs and, when a timer is set up, the periodic work.
class ktDiskThreadWork : public QObject
{
    Q_OBJECT
public:
    ktDiskThreadWork();
    ~ktDiskThreadWork() override;

    // Written by the owner while the thread does not run.
    void setSchedule(int interval, const threadCallback &periodic, bool runAtStart);
    bool hasTimer() const { return m_timer != nullptr; }

signals:
    void workFinished();

public slots:
    void startTimer();
    void timeOutWork();
    void Work(threadCallback cb);
    void stopWorkSlot();
    // The thread is ending: its timer goes with it, so a later start makes a new one.
    void dropTimer();

private:
    QTimer *m_timer = nullptr;
    bool m_runAtStart = false;
    int m_interval = 0;
    threadCallback m_periodic;
};
