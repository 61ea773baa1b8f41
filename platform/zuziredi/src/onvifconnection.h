#pragma once

// One camera connection of the library: a worker thread logs in (clock,
// device information, services, profiles, network interfaces), reports the
// status and the video sources' state, pulls motion and signal loss events
// from a pull point
// and logs in again after the camera was lost. Parameters, PTZ and stream
// addresses go through a second SOAP client of the connection on the
// caller's thread, so that they never wait behind a PullMessages; snapshots
// are taken on a capture thread of their own.

#include "onvifconfig.h"
#include "onvifsoapclient.h"

#include <zuziredi.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zuziredi {

class RtspStream;

// What the last login learnt of the camera's services and media.
struct OnvifTopology
{
    OnvifServiceAddresses services;
    std::string mediaAddress;            // the media service, else the device service
    std::vector<std::string> videoSources;
    std::vector<OnvifProfile> profiles;
    int64_t localOffsetSeconds = 0;      // camera's local time minus its UTC

    // The profiles of the n-th video source, in the camera's order.
    std::vector<const OnvifProfile *> profilesOf(size_t source) const;
    // The profile of a channel's stream: 0 main (first), 1 sub (second), 2
    // the third, else the second; null when the channel has none.
    const OnvifProfile *profileFor(size_t source, int stream) const;
    // Index of the video source a token names (the source's own token or
    // that of a configuration of it); -1 when none.
    int sourceIndexOf(const std::string &sourceToken, const std::string &configurationToken) const;
};

// Held by shared pointer: its worker keeps a reference of its own, so that a
// stop from inside one of its callbacks (on the worker itself) can return
// without joining and the object outlives the callback.
class OnvifConnection : public std::enable_shared_from_this<OnvifConnection>
{
public:
    explicit OnvifConnection(const onvif_connect_info &info);
    ~OnvifConnection();
    OnvifConnection(const OnvifConnection &) = delete;
    OnvifConnection &operator=(const OnvifConnection &) = delete;

    void start();
    // Synchronous: the worker and capture threads have ended and the
    // previews are stopped when this returns; no callback comes after it.
    // Called from the connection's own callback, it returns at once and the
    // worker ends when the callback returns.
    void stop();

    bool deviceInfo(onvif_device_info &out) const;

    // Runs work with the connection's request client and the last login's
    // topology, one caller at a time; false without a login so far (work
    // is not run) or once the connection stops.
    bool withClient(const std::function<void(OnvifSoapClient &, const OnvifTopology &)> &work);

    // Queues a snapshot of a channel to fileName; a capture handle, or 0.
    int32_t queueCapture(uint32_t channel, const std::string &fileName);

    // The rtsp:// address of a channel's stream (GetStreamUri of its
    // profile, without credentials); empty when it cannot be had.
    std::string streamAddress(uint32_t channel, int stream);

    // A preview of channel (0-based) and stream; its handle, or 0.
    int32_t startPreview(const onvif_preview_info &info);
    bool stopPreview(int32_t preview);

private:
    struct Capture
    {
        uint32_t channel;
        std::string fileName;
    };

    void run();
    OnvifResult login(OnvifTopology &topology, onvif_device_info &info);
    // Returns when the camera stopped answering (true) or the connection stops.
    bool followEvents(const OnvifTopology &topology);
    // Unsubscribes the pull point of a connection that is stopping; false.
    bool endSubscription(const std::string &subscription);
    bool keepAlive();
    void handle(const OnvifTopology &topology, const OnvifNotification &note);
    void reportStatus(int32_t code);
    // Message 611 from m_sourceState.
    void reportSources();
    // Waits up to ms or until stop; false when stopping.
    bool pause(int ms);
    bool stopping() const;
    void runCaptures();
    void capture(const Capture &job);
    std::unique_ptr<OnvifSoapClient> makeClient() const;

    std::string m_deviceAddress;
    std::string m_user;
    std::string m_password;
    LibraryConfig m_config;
    void *m_userData = nullptr;
    KTOnvifStatusCallback m_statusCallback = nullptr;
    KTOnvifMessageCallback m_messageCallback = nullptr;

    mutable std::mutex m_lock;               // what follows, up to the threads
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_loggedIn = false;
    onvif_device_info m_info{};
    std::shared_ptr<const OnvifTopology> m_topology;
    int64_t m_clockOffset = 0;
    std::deque<Capture> m_captures;
    std::recursive_mutex m_previewLock;
    std::map<int32_t, std::unique_ptr<RtspStream>> m_previews;
    // Previews that callers are stopping, out of m_previews but maybe still
    // calling back: a stop of the connection waits for them.
    std::mutex m_stoppingLock;
    std::condition_variable m_previewStopped;
    std::vector<RtspStream *> m_previewsStopping;

    std::unique_ptr<OnvifSoapClient> m_worker;    // the worker thread's
    std::mutex m_requestLock;                     // one request client user at a time
    std::unique_ptr<OnvifSoapClient> m_requests;  // callers' threads and stream addresses
    std::unique_ptr<OnvifSoapClient> m_snapshots; // the capture thread's
    std::vector<int> m_motion;                    // last motion state per source
    std::vector<int> m_sourceState;               // 2 online, 1 offline, per source
    std::thread m_thread;
    std::thread m_captureThread;
};

} // namespace zuziredi
