#pragma once

#include <frame.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A device on 127.0.0.1 that speaks the simulator protocol only as far as a
// client needs to get in: it opens each connection with the keyed login as
// devsim does, then hands the logged-in connection to the script the test
// gave, which sends whatever no sound device would (endless or out-of-range
// media, replies at the payload limit, messages at the wrong moment). Each
// connection runs on a thread of its own, so a script may block while the
// client is held up; stop() ends every connection and waits for them.
class HostileDevice
{
public:
    // One logged-in connection, as a script sees it.
    class Link
    {
    public:
        // "login" or "media", as the client asked.
        const std::string &purpose() const { return m_purpose; }
        // Sends one frame; false once the client has gone or the device stops.
        bool send(std::uint16_t type, std::uint16_t flags, std::uint32_t requestId, const std::string &payload);
        bool sendJson(std::uint16_t type, std::uint32_t requestId, const std::string &json);
        // The client's next request, waiting up to timeoutMs. Pings are
        // answered here (unless the device holds back pongs) and so is the
        // device information a login asks for: the script never sees them.
        // False when the client closed, the device stops or the time passed.
        bool receive(devsim::Frame &frame, int timeoutMs);
        // Answers pings and the device information until the client closes
        // or the device stops.
        void serveUntilClosed();
        // The client closed, or the device stops.
        bool gone() const { return m_gone || stopping(); }
        bool stopping() const;

    private:
        friend class HostileDevice;
        enum class Wait { Frame, TimedOut, Gone };
        Link(HostileDevice &device, int fd);
        Wait next(devsim::Frame &frame, int timeoutMs);
        // False once the client has closed.
        bool readSome(int timeoutMs);

        HostileDevice &m_device;
        int m_fd;
        std::string m_purpose;
        devsim::FrameDecoder m_decoder;
        bool m_gone = false;
    };
    using Script = std::function<void(Link &)>;

    HostileDevice(std::string user, std::string password);
    ~HostileDevice();
    HostileDevice(const HostileDevice &) = delete;
    HostileDevice &operator=(const HostileDevice &) = delete;

    // Listens on a free loopback port; every login runs script.
    bool start(Script script);
    std::uint16_t port() const { return m_port; }
    void stop();

    // From now on pings go unanswered (a device that went quiet).
    void holdBackPongs(bool on) { m_holdPongs = on; }
    // Connections whose login the device accepted, and pongs it sent.
    int logins() const { return m_logins; }
    int pongs() const { return m_pongs; }
    // Connections open now.
    int connections() const { return m_open; }

private:
    void acceptLoop();
    void serveConnection(int fd);
    bool logIn(Link &link);

    const std::string m_user;
    const std::string m_password;
    Script m_script;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_holdPongs{false};
    std::atomic<int> m_logins{0};
    std::atomic<int> m_pongs{0};
    std::atomic<int> m_open{0};
    std::thread m_acceptor;
    std::mutex m_mutex; // guards the members below
    std::vector<std::thread> m_connections;
    std::vector<int> m_fds;
};
