#pragma once

#include "ktwakeevent.h"

#include <ktnet/ktnet_records.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// One P2P tunnel: a listener on 127.0.0.1 whose connections a thread of its
// own forwards to the device, byte for byte both ways. A device named by P2P
// id is first looked up on 127.0.0.1's discovery port. The state reaches the
// callback on that thread only: 0, then 101 with the port, or 2 when the id is
// unknown. stop() is synchronous like a login's (from the tunnel's own
// callback, that callback is the last).
class KtP2PTunnel : public std::enable_shared_from_this<KtP2PTunnel>
{
public:
    struct Settings
    {
        std::string address;        // host or P2P id
        int port = 0;               // the device's media port (addresses)
        bool lookup = false;        // address is a P2P id
        KTNetTunnelStateCallback callback = nullptr;
        void *user = nullptr;
    };

    explicit KtP2PTunnel(Settings settings);
    ~KtP2PTunnel();
    KtP2PTunnel(const KtP2PTunnel &) = delete;
    KtP2PTunnel &operator=(const KtP2PTunnel &) = delete;

    bool start();
    // Lets the thread report; called once the handle is on its way.
    void releaseReports();
    void stop();

private:
    struct Pair;
    void run();
    void report(int32_t state, int32_t port);
    // The device's address and port: the settings', or the lookup's answer.
    bool resolve(std::string &host, int &port);
    // Serves the listener until stop.
    void forward(int listener, const std::string &host, int port);

    Settings m_settings;
    KtWakeEvent m_wake;
    std::thread m_thread;
    std::mutex m_joinMutex;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_reportsReleased{false};
};
