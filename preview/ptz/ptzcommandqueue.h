#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs the live page's PTZ commands to ONVIF cameras off the GUI thread: such
// a command is a SOAP exchange with the camera, and a camera that answers
// slowly would otherwise freeze every window of the client until the
// exchange's deadline. Commands run one at a time in the order given, so a
// stop never overtakes the start before it; each command's result comes back
// on the queue's thread (the page's), never once the queue is gone.
class PtzCommandQueue : public QObject
{
    Q_OBJECT
public:
    using Command = std::function<int()>;
    using Done = std::function<void(int result)>;
    // Commands waiting behind a slow camera beyond this are stale: the
    // oldest waiting one is dropped (its done never runs).
    static constexpr int MaxWaiting = 16;

    explicit PtzCommandQueue(QObject *parent = nullptr);
    // Drops the waiting commands and waits for a running one to return.
    ~PtzCommandQueue() override;

    // target: the device connection the command goes to, for dropWaiting().
    void post(const void *target, Command command, Done done);
    // Drops the waiting commands of target, at once: its device logs out.
    // (A running one is cut by the logout itself, whose end waits for it.)
    void dropWaiting(const void *target);
    // Nothing running and nothing waiting.
    bool isIdle() const;
    // Commands waiting behind the running one.
    int waiting() const;

private:
    struct Job
    {
        const void *target;  // only compared, never used
        Command command;
        Done done;
    };
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};
