#pragma once

#include "ktnettiming.h"
#include "ktpreview.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SocketLink;
namespace devsim {
struct Frame;
}

// One login of the network library. A worker thread of its own connects,
// logs in, keeps the link alive, reports the statuses and reconnects after a
// loss, until stop(). Every failed attempt to reach the device is reported as
// a close, so that a client counting closes in a row sees a device that stays
// away. Callbacks run on that thread only, never with a lock of the library
// held. stop() is synchronous: when it returns no callback runs any more (when
// a callback itself calls it, that callback is the last one). Device messages
// reach the alarm callback on the same thread, in the order the device sent
// them, only while the login is reported logged in.
class KtConnection : public std::enable_shared_from_this<KtConnection>
{
public:
    struct Settings
    {
        std::string host;
        int port = 0;
        std::string user;
        std::string password;
        bool enableHttpCheck = false; // report an HTTP session's login as 151, with the device's texts
        void *callbackUser = nullptr;
        KTNetStatusTextsCallback statusTexts = nullptr;
        KTNetStatusRecordCallback statusRecord = nullptr;
        KTNetAlarmMessageCallback alarmMessage = nullptr; // device messages; null: not delivered
        KtNetTiming timing;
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
    // The device, credentials and timing a preview of this login uses.
    void fillPreviewSettings(KtPreview::Settings &settings) const;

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
    // Sleeps up to ms, or less when woken; false when stopping.
    bool pause(int ms);
    void wake();

    Settings m_settings;
    int m_wakeFd = -1;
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
};
