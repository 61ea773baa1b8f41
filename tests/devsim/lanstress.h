#pragma once

// Start/stop cycles of the network library's P2P tunnels (by address and by
// P2P id) with logins running through them, which every tunnel stop drops,
// beside LAN searches running side by side. Counts every tunnel or login
// callback made after its stop returned, and every search that did not end
// exactly once or reported after its end. A small UDP responder of its own
// answers the searches and the id lookups (the frames are written here by
// hand). Plain C++ for the ThreadSanitizer build.

#include "ktnetstress.h"

#include <ktnet/ktnet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lanstress {

constexpr char kStressId[] = "ZLVSTRESS0001";

struct Outcome
{
    int tunnels = 0;
    int opened = 0;
    int loginsThrough = 0;
    int lateCalls = 0;
    int searches = 0;
    int badEnds = 0;
    int lateSearchCalls = 0;
    int devicesFound = 0;
};

// Answers searches with three devices and lookups of kStressId with the
// device's port, on a free UDP port of 127.0.0.1.
class Responder
{
public:
    explicit Responder(int devicePort) : m_devicePort(devicePort)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&local), &length) != 0)
            return;
        m_port = ntohs(local.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~Responder()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    static void putLe(std::string &bytes, uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes.push_back(char((value >> (8 * i)) & 0xFF));
    }
    static uint32_t le(const unsigned char *bytes, int width)
    {
        uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | bytes[i];
        return value;
    }
    void answer(const sockaddr_in &to, uint16_t type, uint32_t id, const std::string &json)
    {
        std::string frame("ZDV1");
        putLe(frame, type, 2);
        putLe(frame, 1, 2); // JSON
        putLe(frame, id, 4);
        putLe(frame, uint32_t(json.size()), 4);
        frame += json;
        ::sendto(m_fd, frame.data(), frame.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
    void run()
    {
        while (!m_stopping) {
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            unsigned char buffer[4096];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (got < 16 || std::memcmp(buffer, "ZDV1", 4) != 0)
                continue;
            const uint16_t type = uint16_t(le(buffer + 4, 2));
            const uint32_t id = le(buffer + 8, 4);
            const std::string payload(reinterpret_cast<const char *>(buffer + 16), std::size_t(got - 16));
            if (type == 160) {
                for (int device = 0; device < 3; ++device) {
                    char json[256];
                    std::snprintf(json, sizeof json,
                                  R"({"ip": "127.0.0.1", "media port": %d, "mac addr": "00:1C:27:00:00:0%d",)"
                                  R"( "device name": "Stress %d", "channel number": 4})",
                                  m_devicePort, device, device);
                    answer(from, 161, id, json);
                }
            } else if (type == 164) {
                const bool known = payload.find(kStressId) != std::string::npos;
                answer(from, 165, id,
                       known ? R"({"found": true, "ip": "127.0.0.1", "port": )" + std::to_string(m_devicePort) + "}"
                             : std::string(R"({"found": false})"));
            }
        }
    }

    int m_devicePort;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

struct TunnelCycle
{
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> port{0};
    std::atomic<bool> closed{false};
    std::mutex mutex;
    std::condition_variable changed;
};

inline void onTunnelState(const P2PTunnelStateRecord *state)
{
    auto *cycle = static_cast<TunnelCycle *>(state->User);
    if (cycle->stopped)
        ++cycle->lateCalls;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (state->State == 101)
        cycle->port = state->Port;
    else if (state->State == 2)
        cycle->closed = true;
    std::lock_guard<std::mutex> lock(cycle->mutex);
    cycle->changed.notify_all();
}

struct SearchRun
{
    std::atomic<int> ends{0};
    std::atomic<int> devices{0};
    std::atomic<int> afterEnd{0};
};

inline int32_t onSearchResult(const LanSearchDeviceRecord *device, void *user, int32_t, int32_t)
{
    auto *run = static_cast<SearchRun *>(user);
    if (run->ends > 0)
        ++run->afterEnd;
    if (device)
        ++run->devices;
    else
        ++run->ends;
    return 1;
}

// Points the library's "KTNet.ini" at the responder, with short searches.
inline bool useResponder(const std::string &folder, int port)
{
    const std::string path = folder + "/KTNet.ini";
    FILE *ini = std::fopen(path.c_str(), "w");
    if (!ini)
        return false;
    std::fprintf(ini, "search_addr=127.0.0.1\nsearch_port=%d\nsearch_time_ms=300\n", port);
    std::fclose(ini);
    return ::setenv("ZELVO_KTNET_INI", path.c_str(), 1) == 0;
}

inline Outcome runCycles(int devicePort, const char *user, const char *password, int threads, int cyclesPerThread)
{
    Outcome outcome;
    std::mutex outcomeMutex;
    std::vector<std::unique_ptr<SearchRun>> searches;
    std::atomic<bool> tunnelsDone{false};
    // Searches side by side with the tunnels until they are done.
    std::thread searcher([&] {
        while (!tunnelsDone) {
            auto run = std::make_unique<SearchRun>();
            LanSearchRecord record{};
            record.Callback = &onSearchResult;
            record.User = run.get();
            if (KTNetSearchDev(&record) != 1)
                ++outcome.badEnds;
            searches.push_back(std::move(run));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < cyclesPerThread; ++i) {
                TunnelCycle cycle;
                P2PTunnelRecord request{};
                const bool byId = (t + i) % 2 == 1;
                request.Address = byId ? kStressId : "127.0.0.1";
                request.MediaPort = devicePort;
                request.P2PType = byId ? 1 : 0;
                request.StateCallback = &onTunnelState;
                request.User = &cycle;
                KTNetHandle tunnel = KTNetStartP2PTunnel(&request);
                if (!tunnel)
                    continue;
                if (i % 4 == 3) {
                    // Stopped at once, while its first states are on their way.
                    KTNetStopP2PTunnel(&tunnel);
                    cycle.stopped = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    std::lock_guard<std::mutex> lock(outcomeMutex);
                    ++outcome.tunnels;
                    outcome.lateCalls += cycle.lateCalls;
                    continue;
                }
                {
                    std::unique_lock<std::mutex> lock(cycle.mutex);
                    cycle.changed.wait_for(lock, std::chrono::seconds(10),
                                           [&] { return cycle.port > 0 || cycle.closed; });
                }
                ktnetstress::Cycle login;
                KTNetHandle through = 0;
                if (cycle.port > 0) {
                    if (i % 3 == 0) {
                        // Stopped while the login through it is still on its way in.
                        ConnectionStartRecord start{};
                        start.Address = "127.0.0.1";
                        start.MediaPort = cycle.port;
                        start.UserName = user;
                        start.Password = password;
                        start.User = &login;
                        start.StatusTextsCallback = &ktnetstress::onStatus;
                        through = KTNetConnectionStartV1(&start);
                    } else {
                        through = ktnetstress::startLogin(cycle.port, user, password, login);
                    }
                }
                KTNetStopP2PTunnel(&tunnel);
                cycle.stopped = true;
                if (through)
                    KTNetConnectionStop(&through);
                login.stopped = true;
                // A moment for a late callback to show itself.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                std::lock_guard<std::mutex> lock(outcomeMutex);
                ++outcome.tunnels;
                outcome.opened += cycle.port > 0 ? 1 : 0;
                outcome.loginsThrough += login.loggedIn ? 1 : 0;
                outcome.lateCalls += cycle.lateCalls + login.lateCalls;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    tunnelsDone = true;
    searcher.join();
    // Every search ends by itself within its time; wait for the last ones.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (const std::unique_ptr<SearchRun> &run : searches) {
        while (run->ends == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const std::unique_ptr<SearchRun> &run : searches) {
        ++outcome.searches;
        outcome.badEnds += run->ends == 1 ? 0 : 1;
        outcome.lateSearchCalls += run->afterEnd;
        outcome.devicesFound += run->devices;
    }
    return outcome;
}

} // namespace lanstress
