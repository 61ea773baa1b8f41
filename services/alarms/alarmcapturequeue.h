#pragma once

// The alarm pictures waiting for or being taken on the disk worker, one job
// per channel. The GUI thread adds, cancels and checks jobs; the worker takes
// them one after another and never holds the lock over the device call. The
// queue never reads the channels: they are keys only.

#include "services/alarms/alarmlinkstate.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <functional>

class ktChannelData;

class AlarmCaptureQueue : public QObject
{
    Q_OBJECT
public:
    using TakePicture = std::function<void(const AlarmCaptureJob &job)>;

    explicit AlarmCaptureQueue(QObject *parent = nullptr);

    // False when the channel has a job already: alarms that come while its
    // picture is pending share it, and the row that asked first gets it.
    bool add(ktChannelData *channel, const AlarmCaptureJob &job);
    bool contains(ktChannelData *channel) const;
    int count() const;
    // Takes the jobs until none is left; runs on the disk worker.
    void process(const TakePicture &take);
    // Cancels the waiting jobs of the device (of every device when all); true
    // while one of them runs.
    bool busy(qulonglong deviceId, bool all);
    // The same for the channel.
    bool busyForChannel(ktChannelData *channel);
    // Blocks until no job runs; false when one still ran after timeoutMs.
    // For callers without an event loop (the end of the program).
    bool waitWhileRunning(int timeoutMs);

Q_SIGNALS:
    // A job has ended (emitted on the disk worker's thread).
    void jobEnded();

private:
    mutable QMutex m_mutex;
    QWaitCondition m_ended;
    QMap<ktChannelData *, AlarmCaptureJob> m_jobs;
};
