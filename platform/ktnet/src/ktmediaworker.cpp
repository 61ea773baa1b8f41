#include "ktmediaworker.h"

#include "jsonread.h"
#include "ktdeviceaccess.h"
#include "ktnetlog.h"
#include "socketlink.h"

#include <messages.h>

#include <json/json.h>

#include <string>
#include <system_error>

KtMediaWorker::KtMediaWorker(KTNetHandle login, const char *name)
    : m_login(login)
    , m_name(name)
{
}

KtMediaWorker::~KtMediaWorker()
{
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool KtMediaWorker::startWorker(std::function<void()> work)
{
    if (!m_wake.isValid())
        return false;
    // A stop may come before the start (the login stopping meanwhile): then
    // no worker starts. stop() joins under the same lock.
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_stopping)
        return false;
    try {
        m_thread = std::thread([this, work = std::move(work)] {
            work();
            callbacksDone();
        });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void KtMediaWorker::callbacksDone()
{
    std::lock_guard<std::mutex> lock(m_releaseMutex);
    m_callbacksDone = true;
    m_released.notify_all();
}

void KtMediaWorker::releaseReports()
{
    std::lock_guard<std::mutex> lock(m_releaseMutex);
    m_reportsReleased = true;
    m_released.notify_all();
}

bool KtMediaWorker::waitForRelease()
{
    std::unique_lock<std::mutex> lock(m_releaseMutex);
    m_released.wait(lock, [this] { return m_reportsReleased || m_stopping.load(); });
    return !m_stopping;
}

bool KtMediaWorker::pause(int ms)
{
    // Only a stop wakes a media worker.
    return m_wake.pause(ms, m_stopping);
}

int KtMediaWorker::loginMediaLink(SocketLink &link, const KtDeviceAccess &device)
{
    const KtNetTiming &timing = device.timing;
    SocketLink::Result result = link.connectTo(device.host, device.port, timing.connectTimeoutMs);
    if (m_stopping)
        return -1;
    if (result != SocketLink::Ok) {
        ktnetLog("%s: cannot reach %s:%d: %s", m_name, device.host.c_str(), device.port, link.lastError().c_str());
        return -1;
    }
    std::string loginReply;
    const int status =
        loginOnLink(link, device.user, device.password, "media", timing.replyTimeoutMs, result, loginReply);
    if (status != devsim::LoginOk && !m_stopping)
        ktnetLog("%s: the media login to %s:%d failed (%d)", m_name, device.host.c_str(), device.port, status);
    return status;
}

bool KtMediaWorker::requestOnLink(SocketLink &link, const KtDeviceAccess &device, const char *what,
                                  std::uint16_t type, std::uint16_t replyType, std::uint32_t requestId,
                                  const Json::Value &request, Json::Value &reply, std::int64_t &status)
{
    const int timeoutMs = device.timing.replyTimeoutMs;
    devsim::Frame frame;
    SocketLink::Result result = link.send(type, devsim::FrameJson, requestId, ktJsonText(request), timeoutMs);
    if (result == SocketLink::Ok)
        result = link.receiveReply(replyType, requestId, frame, timeoutMs);
    if (result != SocketLink::Ok) {
        if (!m_stopping)
            ktnetLog("%s: %s:%d did not answer the %s request", m_name, device.host.c_str(), device.port, what);
        return false;
    }
    status = !frame.isError() && ktParseJsonObject(frame.payload, reply) ? ktJsonInt(reply, "status", -1) : -1;
    return true;
}

KtMediaWorker::StreamEnd KtMediaWorker::receiveStream(SocketLink &link, const KtDeviceAccess &device,
                                                      const std::function<bool(const devsim::Frame &)> &handle)
{
    const int silenceMs = device.timing.mediaSilenceMs();
    std::int64_t lastReceived = KtNetTiming::nowMs();
    devsim::Frame frame;
    for (;;) {
        if (m_stopping)
            return StreamStopped;
        const std::int64_t left = lastReceived + silenceMs - KtNetTiming::nowMs();
        if (left <= 0) {
            ktnetLog("%s: %s:%d sent nothing for %d ms", m_name, device.host.c_str(), device.port, silenceMs);
            return StreamSilent;
        }
        switch (link.receive(frame, int(left))) {
        case SocketLink::Ok:
            lastReceived = KtNetTiming::nowMs();
            if (!handle(frame))
                return StreamEndedByHandler;
            // The time the frame took to handle (the caller's callbacks
            // included) is no silence of the device.
            lastReceived = KtNetTiming::nowMs();
            break;
        case SocketLink::TimedOut:
        case SocketLink::Woken:
            break;
        case SocketLink::Closed:
        case SocketLink::Malformed:
        case SocketLink::Failed:
            if (m_stopping)
                return StreamStopped;
            ktnetLog("%s: %s:%d: %s", m_name, device.host.c_str(), device.port, link.lastError().c_str());
            return StreamLost;
        }
    }
}

void KtMediaWorker::shareLink(const std::shared_ptr<SocketLink> &link)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_link = link;
    }
    if (m_stopping)
        link->shutdown(); // a stop that came before the link was shared
}

void KtMediaWorker::closeLink(SocketLink &link, std::uint32_t requestId)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_link.reset();
    }
    link.send(devsim::MsgMediaClose, 0, requestId, std::string(), 200);
    link.shutdown();
}

void KtMediaWorker::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_releaseMutex);
        m_stopping = true;
        m_released.notify_all();
    }
    m_wake.wake();
    if (!m_lingers) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_link)
            m_link->shutdown();
    }
    // A callback stopping its own session cannot wait for itself; the worker
    // sees the flag as soon as the callback returns and calls nothing more.
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    if (m_lingers) {
        if (!m_thread.joinable())
            return;
        std::unique_lock<std::mutex> released(m_releaseMutex);
        m_released.wait(released, [this] { return m_callbacksDone; });
        return;
    }
    if (m_thread.joinable())
        m_thread.join();
}
