/*
 * Carries TCP connections from a port on this computer to a device, with one thread for each
 * tunnel. That thread waits for releaseReports, finds the device, opens a loopback listener,
 * reports its port and then forwards until stop. Forwarding is a single poll loop that pairs each
 * accepted client with its own device connection and copies bytes both ways through two buffers.
 * Other threads reach it only through the stop and release flags, each set before the wake event
 * that interrupts its polls.
 */
#include "ktp2ptunnel.h"

#include "jsonread.h"
#include "ktlanudp.h"
#include "ktnetlog.h"
#include "ktnettiming.h"

#include <messages.h>

#include <json/value.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <vector>

namespace {

// Bytes held for a side that does not read; its sender waits meanwhile.
constexpr std::size_t kPairBuffer = 256 * 1024;
constexpr int kConnectTimeoutMs = 5000;
// Connections through one tunnel (a login and its media links).
constexpr std::size_t kMaxPairs = 64;

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Connects to host:port within the time-out, or until wakeFd becomes
// readable; the non-blocking socket, -1 on failure.
int connectTo(const std::string &host, int port, int wakeFd)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        ::freeaddrinfo(found);
        return -1;
    }
    const int connected = ::connect(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (connected != 0 && errno != EINPROGRESS) {
        closeFd(fd);
        return -1;
    }
    // The connection is still being made. The socket turns writable on success and on failure
    // alike, so SO_ERROR decides.
    if (connected != 0) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        const std::int64_t deadline = KtNetTiming::nowMs() + kConnectTimeoutMs;
        for (;;) {
            // Computed anew each round, so signals that interrupt poll cannot stretch the
            // deadline.
            const std::int64_t left = deadline - KtNetTiming::nowMs();
            const int ready = left > 0 ? ::poll(fds, 2, int(left)) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            int error = 0;
            socklen_t length = sizeof error;
            if (ready <= 0 || (fds[1].revents & POLLIN) || !(fds[0].revents & (POLLOUT | POLLERR | POLLHUP))
                || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                closeFd(fd);
                return -1;
            }
            break;
        }
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

// One connection through the tunnel: the local client and the device.
struct KtP2PTunnel::Pair
{
    int client = -1;
    int device = -1;
    // Bytes read from the client and not yet sent to the device; toClient holds the other
    // direction.
    std::string toDevice;
    std::string toClient;
    bool clientEnded = false;   // nothing more comes from the client
    bool deviceEnded = false;

    // The pair owns both sockets: removing it from the list, or leaving forward, closes them.
    ~Pair()
    {
        closeFd(client);
        closeFd(device);
    }
    // Both directions done: whatever one side sent has reached the other.
    bool finished() const
    {
        return (clientEnded && toDevice.empty()) || (deviceEnded && toClient.empty());
    }
};

KtP2PTunnel::KtP2PTunnel(Settings settings)
    : m_settings(std::move(settings))
{
}

// The last reference may be the one the tunnel's own thread holds, so this can run on that thread;
// stop then detaches it, as a thread cannot join itself.
KtP2PTunnel::~KtP2PTunnel()
{
    stop();
}

// The tunnel must be owned by a shared_ptr, which the thread copies to keep it alive until run
// returns. Call this once: assigning over a joinable thread ends the process.
bool KtP2PTunnel::start()
{
    if (!m_wake.isValid())
        return false;
    auto self = shared_from_this();
    m_thread = std::thread([self] { self->run(); });
    return true;
}

void KtP2PTunnel::releaseReports()
{
    m_reportsReleased.store(true);
    m_wake.wake();
}

// A further call finds no joinable thread and returns. Once the join is done, no callback runs any
// more.
void KtP2PTunnel::stop()
{
    m_stopping.store(true);
    m_wake.wake();
    const std::lock_guard<std::mutex> lock(m_joinMutex);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Stopped from its own callback: the thread ends after it returns,
        // holding the tunnel until then.
        m_thread.detach();
        return;
    }
    m_thread.join();
}

// Calls back on the tunnel's thread, with a record that lives only for the call. State 0 comes
// before the lookup, 101 carries the listening port, and 2 means that the lookup or the listener
// failed.
void KtP2PTunnel::report(int32_t state, int32_t port)
{
    if (m_stopping.load() || !m_settings.callback)
        return;
    P2PTunnelStateRecord record{};
    record.State = state;
    record.Port = port;
    record.User = m_settings.user;
    m_settings.callback(&record);
}

bool KtP2PTunnel::resolve(std::string &host, int &port)
{
    if (!m_settings.lookup) {
        host = m_settings.address;
        port = m_settings.port;
        return !host.empty() && port > 0 && port <= 65535;
    }
    // Ids are looked up on this computer only: no relay is ever asked.
    const KtLanConfig config = KtLanConfig::load();
    KtLanSocket socket;
    if (!socket.open(false))
        return false;
    const std::uint32_t requestId = ktLanRequestId();
    Json::Value ask(Json::objectValue);
    ask["p2p id"] = m_settings.address;
    const std::string askText = ktJsonText(ask);
    const std::int64_t deadline = KtNetTiming::nowMs() + config.searchMs;
    for (int attempt = 0; attempt < 3 && !m_stopping.load(); ++attempt) {
        if (!socket.send(0x7F000001, config.port, devsim::MsgLanLookup, requestId, askText))
            return false;
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        if (left <= 0)
            return false;
        devsim::Frame frame;
        // Each attempt gets an equal share of the time left. With 3000 ms in all, silence costs
        // 3000/3, then 2000/2, then 1000/1, so 1000 ms each.
        const KtLanSocket::Result result =
            socket.receive(devsim::MsgLanLocated, requestId, int(left / (3 - attempt)), m_wake.fd(), frame);
        // Drained so that the next receive can wait again; the loop condition tells whether the
        // wake meant stop.
        if (result == KtLanSocket::Woken)
            KtWakeEvent::drain(m_wake.fd());
        if (result != KtLanSocket::Received)
            continue;
        Json::Value answer;
        if (!ktParseJsonObject(frame.payload, answer) || !answer["found"].isBool() || !answer["found"].asBool())
            return false;
        host = ktJsonString(answer, "ip");
        port = int(ktJsonInt(answer, "port", 0));
        return !host.empty() && port > 0 && port <= 65535;
    }
    return false;
}

void KtP2PTunnel::run()
{
    while (!m_reportsReleased.load() && !m_stopping.load())
        m_wake.pause(1000, m_stopping);
    if (m_stopping.load())
        return;
    report(0, 0);
    std::string host;
    int port = 0;
    if (!resolve(host, port)) {
        report(2, 0);
        return;
    }
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    // The port stays 0, so the system picks a free one, and getsockname reads it back for the
    // report. The loopback address keeps the listener reachable from this computer only.
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0
        || ::listen(listener, 16) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        ktnetLog("P2P tunnel: no local listener");
        closeFd(listener);
        report(2, 0);
        return;
    }
    report(101, ntohs(local.sin_port));
    forward(listener, host, port);
    closeFd(listener);
}

void KtP2PTunnel::forward(int listener, const std::string &host, int port)
{
    std::list<Pair> pairs;
    std::vector<pollfd> fds;
    // The pair at index i has its client at fds[2 + 2i] and its device at fds[3 + 2i], so pair 1
    // uses 4 and 5. The pointers stay valid while pairs are added, because list nodes do not move.
    std::vector<Pair *> owners;
    while (!m_stopping.load()) {
        fds.clear();
        owners.clear();
        fds.push_back({m_wake.fd(), POLLIN, 0});
        // With 64 pairs open the listener is not polled for input, and new clients wait in its
        // backlog.
        fds.push_back({listener, short(pairs.size() < kMaxPairs ? POLLIN : 0), 0});
        for (Pair &pair : pairs) {
            short clientEvents = 0;
            short deviceEvents = 0;
            // The size is tested before reading, so a buffer can pass the limit by a chunk.
            if (!pair.clientEnded && pair.toDevice.size() < kPairBuffer)
                clientEvents |= POLLIN;
            // Asked for only while bytes wait: an idle socket is nearly always writable, and poll
            // would return at once, over and over.
            if (!pair.toClient.empty())
                clientEvents |= POLLOUT;
            if (!pair.deviceEnded && pair.toClient.size() < kPairBuffer)
                deviceEvents |= POLLIN;
            if (!pair.toDevice.empty())
                deviceEvents |= POLLOUT;
            fds.push_back({pair.client, clientEvents, 0});
            fds.push_back({pair.device, deviceEvents, 0});
            owners.push_back(&pair);
        }
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Drain first, then test the flag. A stop that comes after the drain leaves the event
        // readable, so the next poll cannot miss it.
        if (fds[0].revents & POLLIN)
            KtWakeEvent::drain(m_wake.fd());
        if (m_stopping.load())
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0) {
                const int device = connectTo(host, port, m_wake.fd());
                if (device < 0) {
                    int closing = client;
                    closeFd(closing);
                } else {
                    // Built in place, since a copy's destructor would close the same sockets.
                    pairs.emplace_back();
                    pairs.back().client = client;
                    pairs.back().device = device;
                    const int on = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                }
            }
        }
        // Runs over owners, not pairs: a pair accepted in this round has no entry in fds yet.
        for (std::size_t index = 0; index < owners.size(); ++index) {
            Pair &pair = *owners[index];
            const pollfd &client = fds[2 + 2 * index];
            const pollfd &device = fds[3 + 2 * index];
            const auto pump = [](int from, bool &ended, std::string &buffer) {
                char chunk[16384];
                const ssize_t got = ::recv(from, chunk, sizeof chunk, MSG_DONTWAIT);
                if (got > 0)
                    buffer.append(chunk, std::size_t(got));
                else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    ended = true;
            };
            // Sends what the socket takes and keeps the rest. On a real error the bytes can no
            // longer be delivered, so they are dropped and that side counts as ended. MSG_NOSIGNAL
            // turns a closed peer into an error instead of a SIGPIPE.
            const auto flush = [](int to, std::string &buffer, bool &peerEnded) {
                const ssize_t sent = ::send(to, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                if (sent > 0)
                    buffer.erase(0, std::size_t(sent));
                else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    buffer.clear();
                    peerEnded = true;
                }
            };
            if (client.revents & (POLLIN | POLLHUP | POLLERR))
                pump(pair.client, pair.clientEnded, pair.toDevice);
            if (device.revents & (POLLIN | POLLHUP | POLLERR))
                pump(pair.device, pair.deviceEnded, pair.toClient);
            // Tried without waiting for POLLOUT, so bytes just read go out in the same round; a
            // full socket leaves them buffered.
            if (!pair.toDevice.empty())
                flush(pair.device, pair.toDevice, pair.deviceEnded);
            if (!pair.toClient.empty())
                flush(pair.client, pair.toClient, pair.clientEnded);
        }
        // Removed only here, after the last use of the pointers in owners.
        pairs.remove_if([](const Pair &pair) { return pair.finished(); });
    }
}
