#pragma once

#include "ktdeviceaccess.h"
#include "ktwakeevent.h"

#include <ktnet/ktnet.h>

#include <frame.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SocketLink;

// One login of the network library. A worker thread of its own connects,
// logs in, keeps the link alive, reports the statuses and reconnects after a
// loss, until stop(). Every failed attempt to reach the device is reported as
// a close, so that a client counting closes in a row sees a device that stays
// away. Callbacks run on that thread only, never with a lock of the library
// held. stop() is synchronous: when it returns no callback runs any more (when
// a callback itself calls it, that callback is the last one). Device messages
// reach the alarm callback on the same thread, in the order the device sent
// them, only while the login is reported logged in.
//
// Requests of other threads (parameter pages) go out on the logged-in link;
// the worker hands each reply to the request that waits for it, or, for a
// request started without waiting, to its completion on the worker's thread.
class KtConnection : public std::enable_shared_from_this<KtConnection>
{
public:
    struct Settings : KtDeviceAccess
    {
        bool enableHttpCheck = false; // report an HTTP session's login as 151, with the device's texts
        void *callbackUser = nullptr;
        KTNetStatusTextsCallback statusTexts = nullptr;
        KTNetStatusRecordCallback statusRecord = nullptr;
        KTNetAlarmMessageCallback alarmMessage = nullptr; // device messages; null: not delivered
        std::string realIpOrId;       // the address or P2P id as the caller gave it
    };

    explicit KtConnection(Settings settings);
    ~KtConnection();
    KtConnection(const KtConnection &) = delete;
    KtConnection &operator=(const KtConnection &) = delete;

    bool start();
    // Lets the worker report; until then it only connects. Called once the
    // handle has been handed to the caller.
    void releaseReports();
    void stop();
    void requestReset();

    bool deviceInfo(DeviceInfoRecord &record) const;
    bool httpInfo(HttpDeviceInfoRecord &record) const;
    bool sendSimpleCommand(const SimpleCommandRecord &command);
    bool capture(std::uint32_t channel, const std::string &path) const;
    // The device, credentials and timing the media sessions of this login use.
    void fillDeviceAccess(KtDeviceAccess &access) const;

    // Sends a request on the logged-in link and waits for its reply (the
    // reply type and the request's id) up to the reply time-out. False when
    // not logged in, on the time-out, when the link ends or the login stops
    // meanwhile, and when called on the login's own thread (which would wait
    // for itself).
    bool exchange(std::uint16_t type, std::uint16_t replyType, const std::string &payload, devsim::Frame &reply);

    // Called once on the login's thread with the request's id and its reply
    // (answered), or without one (not answered) when the reply time-out
    // passes or the link ends.
    using AsyncDone = std::function<void(std::uint32_t requestId, bool answered, const devsim::Frame &reply)>;
    // Sends a request and returns at once with its id, 0 when not sent (not
    // logged in); done then completes it exactly once, on the login's thread.
    // A stop drops the requests still open without completing them: the
    // caller that stops the login forgets its requests with it.
    std::uint32_t startAsync(std::uint16_t type, std::uint16_t replyType, const std::string &payload,
                             AsyncDone done);
    // The same with a time-out of the request's own (0 or below: the reply
    // time-out).
    std::uint32_t startAsyncWithin(int timeoutMs, std::uint16_t type, std::uint16_t replyType,
                                   const std::string &payload, AsyncDone done);
    // Forgets a started request: its completion does not run (unless it runs
    // already). False when it is not open.
    bool dropAsync(std::uint32_t requestId);

private:
    static constexpr int EndStopped = -1;
    static constexpr int EndReset = KTNET_STATUS_CLOSED;

    void run();
    // Serves a logged-in link until it ends; returns the status to report.
    int serve(SocketLink &link);
    bool readDeviceInfo(SocketLink &link, DeviceInfoRecord &record);
    // Stores the HTTP session of the login reply; true when it has one.
    bool fillHttpInfo(const std::string &loginReply, const SocketLink &link);
    void report(int status, const char *deviceInfo = nullptr, const char *channelInfo = nullptr);
    void deliverDeviceMessage(const devsim::Frame &frame);
    // What a refused login's answer tells beside its status, handed on as
    // the device messages a client knows: the device's password state (65504)
    // and a login lock (113).
    void deliverLoginNotes(const std::string &loginReply, const SocketLink &link);
    // Hands a reply to its waiting or started request; false when none.
    bool deliverReply(const devsim::Frame &frame);
    // Completes the started requests whose time-out has passed; returns the
    // next deadline of one still open (0: none).
    std::int64_t completeExpiredRequests(std::int64_t nowMs);
    // The link ended: waiting requests fail at once, started ones complete
    // without a reply (unless the login stops).
    void endRequests();
    // Sleeps up to ms, or less when woken; false when stopping.
    bool pause(int ms);

    Settings m_settings;
    KtWakeEvent m_wake;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_resetRequested{false};
    std::atomic<bool> m_reportsReleased{false};
    std::atomic<std::uint32_t> m_nextRequestId{16};
    std::mutex m_joinMutex;

    mutable std::mutex m_mutex; // guards the members below
    std::shared_ptr<SocketLink> m_link;
    bool m_loggedIn = false;
    DeviceInfoRecord m_deviceInfo{};
    bool m_hasHttpInfo = false;
    HttpDeviceInfoRecord m_httpInfo{};

    struct Waiter
    {
        std::uint16_t replyType = 0;
        bool finished = false;
        bool answered = false;
        devsim::Frame frame;
    };
    struct AsyncRequest
    {
        std::uint16_t replyType = 0;
        std::int64_t deadlineMs = 0;
        AsyncDone done;
    };
    std::map<std::uint32_t, std::shared_ptr<Waiter>> m_waiters;
    std::map<std::uint32_t, AsyncRequest> m_asyncRequests;
    std::condition_variable m_replySignal; // with m_mutex: a waiter finished
};

// The running login of a handle, null when there is none; for the library's
// sessions that belong to a login. Defined with the library's entries.
std::shared_ptr<KtConnection> ktnetFindLogin(KTNetHandle login);
