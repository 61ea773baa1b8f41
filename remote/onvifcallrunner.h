#pragma once

#include <QByteArray>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs the ONVIF parameter window's device calls off the GUI thread, one at a
// time: an ONVIF camera answers over the network, and a blocked GUI thread
// would freeze every window of the client meanwhile. The call runs on a
// thread of the runner's own; its result comes back to the GUI thread as a
// queued call on the runner, so nothing arrives once the runner is gone.
// The destructor waits for a running call (the device object it uses must not
// be freed under it, see waitIdle).
class OnvifCallRunner : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        int code = -1;    // the device call's return value, 0 success
        QByteArray reply; // the reply text read from the call's buffer
    };
    using Call = std::function<Result()>;
    using Done = std::function<void(const Result &)>;

    explicit OnvifCallRunner(QObject *parent = nullptr);
    ~OnvifCallRunner() override;

    // Starts the call; false, running nothing, while another one runs.
    // done runs on the runner's thread (the GUI thread) after the call.
    bool start(Call call, Done done);
    // A call started and its done not run yet.
    bool isBusy() const { return m_busy; }
    // Blocks until a running call has returned (its done still comes later):
    // the window calls it when the device logs out, before the device object
    // the call uses is freed. Any thread but the call's own.
    void waitIdle();

signals:
    void busyChanged(bool busy);

private:
    void finish(const Result &result);

    std::thread m_thread;
    Done m_done;
    bool m_busy = false;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    bool m_calling = false; // the call itself runs (guarded by m_mutex)
};
