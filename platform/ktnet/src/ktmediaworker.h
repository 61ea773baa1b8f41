#pragma once

#include "ktwakeevent.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class SocketLink;
struct KtDeviceAccess;
namespace Json {
class Value;
}
namespace devsim {
struct Frame;
}

// The worker thread, wake-up and stop of a media link of the library (live
// previews, record plays, downloads), each of a login. A session starts its
// worker with startWorker(), lets its reports through with releaseReports()
// once its handle is on its way to the caller, and is ended by stop():
// synchronous, so that when it returns no callback runs any more (when a
// callback of the session calls it, that callback is the last one).
class KtMediaWorker
{
public:
    KtMediaWorker(const KtMediaWorker &) = delete;
    KtMediaWorker &operator=(const KtMediaWorker &) = delete;

    KTNetHandle login() const { return m_login; }
    void releaseReports();
    void stop();

protected:
    // name: the session's kind, which its log lines begin with.
    KtMediaWorker(KTNetHandle login, const char *name);
    // Only the last owner gets here; that may be the worker itself when a
    // callback stopped its own session.
    ~KtMediaWorker();

    // Runs work on the worker thread; false when the wake-up could not be
    // made, the session was stopped before, or no thread could start.
    bool startWorker(std::function<void()> work);
    // Waits until the reports are released or the session stops; true when
    // reports may go to the caller.
    bool waitForRelease();
    // Sleeps up to ms, or less when stopped; false when stopping.
    bool pause(int ms);
    // Before startWorker: a stop wakes the worker without shutting its link
    // down and returns once the worker has called callbacksDone() (or ended),
    // while the worker may go on with the link (handing it on, closing it).
    void lingerAfterStop() { m_lingers = true; }
    // No callback of the session runs from here on.
    void callbacksDone();

    // Connects the link to the device and logs in with purpose "media",
    // logging what failed (unless stopping). The device's login status
    // (devsim::LoginOk once logged in), or -1 when the device could not be
    // reached or the exchange failed. Callers look at m_stopping first.
    int loginMediaLink(SocketLink &link, const KtDeviceAccess &device);
    // Sends a JSON request on the link and waits for the device's reply;
    // false, logged (unless stopping) as the request of what, when none came.
    // status gets the reply's "status": -1 for an error reply or one that
    // cannot be read.
    bool requestOnLink(SocketLink &link, const KtDeviceAccess &device, const char *what, std::uint16_t type,
                       std::uint16_t replyType, std::uint32_t requestId, const Json::Value &request,
                       Json::Value &reply, std::int64_t &status);
    // How receiving a stream ended.
    enum StreamEnd { StreamStopped, StreamSilent, StreamLost, StreamEndedByHandler };
    // Receives the frames of a link that runs without requests from us (a
    // live stream, a download) and hands each to handle, until handle
    // returns false, the session stops, the link ends or the device stays
    // silent longer than the timing allows (the last two logged).
    StreamEnd receiveStream(SocketLink &link, const KtDeviceAccess &device,
                            const std::function<bool(const devsim::Frame &)> &handle);
    // Shares the opened link, so that a stop shuts it down; a stop that came
    // before shuts it down at once.
    void shareLink(const std::shared_ptr<SocketLink> &link);
    // Takes the link back from sharing, asks the device to close the media
    // (request requestId) and shuts the link down.
    void closeLink(SocketLink &link, std::uint32_t requestId);

    const KTNetHandle m_login;
    const char *const m_name;
    KtWakeEvent m_wake;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex; // guards m_link and the session's own shared members
    std::shared_ptr<SocketLink> m_link;

private:
    std::thread m_thread;
    std::mutex m_joinMutex;
    std::mutex m_releaseMutex;
    std::condition_variable m_released;
    bool m_reportsReleased = false;
    bool m_lingers = false;
    bool m_callbacksDone = false; // under m_releaseMutex
};
