/*
 * Runs a TCP server on loopback whose connections each go through a challenge login and are then
 * driven by a test's script. The accepting thread starts one thread per client, which logs it in,
 * runs the script on its Link and closes the socket. Link turns the byte stream into frames and
 * answers housekeeping requests itself, so scripts see only the rest. Socket waits are sliced so
 * that the shared stopping flag is noticed, and the mutex covers the lists of sockets and threads
 * that stop() works through.
 */
#include "hostiledevice.h"

#include <keyedlogin.h>
#include <messages.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

// Waits are cut into slices this long, so that a stop is seen soon.
constexpr int kSliceMs = 50;
// What a login exchange may take before the device gives the client up.
constexpr int kLoginWaitMs = 30000;

// Monotonic time, so a change of the wall clock cannot shorten or stretch a deadline.
std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

HostileDevice::Link::Link(HostileDevice &device, int fd)
    : m_device(device)
    , m_fd(fd)
{
}

bool HostileDevice::Link::stopping() const
{
    return m_device.m_stopping;
}

bool HostileDevice::Link::send(std::uint16_t type, std::uint16_t flags, std::uint32_t requestId,
                               const std::string &payload)
{
    const std::string bytes = devsim::encodeFrame(type, flags, requestId, payload);
    // An empty encoding means there is no frame to send; the link itself is not marked as gone.
    if (bytes.empty())
        return false;
    std::size_t at = 0;
    // The kernel may take only part of a frame, so the loop goes on from the first unsent byte. A
    // client that reads slowly holds this up without a time limit, until it goes away or the
    // device stops.
    while (at < bytes.size()) {
        if (stopping())
            return false;
        pollfd entry{m_fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, kSliceMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            m_gone = true;
            return false;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the whole test process.
        const ssize_t sent = ::send(m_fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0) {
            m_gone = true;
            return false;
        }
        at += std::size_t(sent);
    }
    return true;
}

bool HostileDevice::Link::sendJson(std::uint16_t type, std::uint32_t requestId, const std::string &json)
{
    return send(type, devsim::FrameJson, requestId, json);
}

bool HostileDevice::Link::readSome(int timeoutMs)
{
    pollfd entry{m_fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0)
        return errno == EINTR;
    // True means the connection is still usable, not that bytes arrived: a quiet slice or an
    // interrupted call also gives true.
    if (ready == 0)
        return true;
    char buffer[65536];
    const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        return false;
    m_decoder.feed(buffer, std::size_t(got));
    return true;
}

HostileDevice::Link::Wait HostileDevice::Link::next(devsim::Frame &frame, int timeoutMs)
{
    const std::int64_t deadline = steadyMs() + timeoutMs;
    for (;;) {
        // Frames already buffered come first, since one read can bring several; polling before the
        // decoder is empty could wait for bytes that are already here.
        const devsim::FrameDecoder::Result result = m_decoder.next(frame);
        if (result == devsim::FrameDecoder::Failed)
            return Wait::Gone;
        if (result == devsim::FrameDecoder::FrameReady) {
            if (frame.type == devsim::MsgPing) {
                // A ping held back is consumed without an answer and not counted.
                if (!m_device.m_holdPongs) {
                    if (!send(devsim::MsgPong, 0, frame.requestId, std::string()))
                        return Wait::Gone;
                    ++m_device.m_pongs;
                }
                continue;
            }
            if (frame.type == devsim::MsgDeviceInfo) {
                if (!sendJson(devsim::MsgDeviceInfoReply, frame.requestId, "{\"DeviceName\":\"hostile\"}"))
                    return Wait::Gone;
                continue;
            }
            return Wait::Frame;
        }
        if (stopping())
            return Wait::Gone;
        const std::int64_t left = deadline - steadyMs();
        if (left <= 0)
            return Wait::TimedOut;
        // Waits at most one slice and never past the deadline: with 120 ms left the waits are
        // about 50, 50 and 20 ms. Frames answered above do not extend the deadline.
        if (!readSome(int(left < kSliceMs ? left : kSliceMs)))
            return Wait::Gone;
    }
}

bool HostileDevice::Link::receive(devsim::Frame &frame, int timeoutMs)
{
    const Wait wait = next(frame, timeoutMs);
    // A timeout leaves the link usable, so a script may call again; once set, gone stays set.
    m_gone = m_gone || wait == Wait::Gone;
    return wait == Wait::Frame;
}

void HostileDevice::Link::serveUntilClosed()
{
    devsim::Frame frame;
    for (;;) {
        const Wait wait = next(frame, kSliceMs);
        if (wait == Wait::Gone) {
            m_gone = true;
            return;
        }
        // A logout or media close also ends the serving, without marking the link as gone. Other
        // frames are dropped and timeouts just start the next round.
        if (wait == Wait::Frame && (frame.type == devsim::MsgLogout || frame.type == devsim::MsgMediaClose))
            return;
    }
}

HostileDevice::HostileDevice(std::string user, std::string password)
    : m_user(std::move(user))
    , m_password(std::move(password))
{
}

HostileDevice::~HostileDevice()
{
    stop();
}

bool HostileDevice::start(Script script)
{
    // Stored before any thread exists, because connection threads read it without the lock.
    m_script = std::move(script);
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 16) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void HostileDevice::stop()
{
    m_stopping = true;
    // The acceptor ends first, so no connection can be added after the lists are taken below.
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Wakes threads blocked in a socket call. The descriptors are not closed here: each
        // connection thread closes its own.
        for (int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
        // The threads are moved out and joined after the lock is released, since each needs the
        // same mutex to finish; joining under it would deadlock.
        connections.swap(m_connections);
    }
    for (std::thread &connection : connections)
        connection.join();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

void HostileDevice::acceptLoop()
{
    while (!m_stopping) {
        pollfd entry{m_listenFd, POLLIN, 0};
        if (::poll(&entry, 1, kSliceMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Listed under the lock before its thread starts, so stop() can reach the socket and the
        // thread finds its entry to remove.
        m_fds.push_back(fd);
        m_connections.emplace_back([this, fd] { serveConnection(fd); });
    }
}

void HostileDevice::serveConnection(int fd)
{
    ++m_open;
    Link link(*this, fd);
    if (logIn(link)) {
        ++m_logins;
        m_script(link);
    }
    // Closing and unlisting happen under one lock; otherwise stop() could shut down a descriptor
    // number already reused for another socket.
    std::lock_guard<std::mutex> lock(m_mutex);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    m_fds.erase(std::remove(m_fds.begin(), m_fds.end(), fd), m_fds.end());
    --m_open;
}

bool HostileDevice::logIn(Link &link)
{
    const std::string challenge = devsim::randomBytes(devsim::kChallengeBytes);
    const QJsonObject hello{{"challenge", QString::fromStdString(devsim::toHex(challenge))}, {"device", "hostile"}};
    if (!link.sendJson(devsim::MsgChallenge, 0, QJsonDocument(hello).toJson(QJsonDocument::Compact).toStdString()))
        return false;
    devsim::Frame frame;
    if (!link.receive(frame, kLoginWaitMs) || frame.type != devsim::MsgLogin)
        return false;
    // Payload that is not a JSON object gives an empty object, whose fields read as empty strings.
    const QJsonObject login = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    const bool accepted = login.value("user").toString().toStdString() == m_user
        && devsim::loginResponseMatches(m_password, challenge, login.value("response").toString().toStdString());
    link.m_purpose = login.value("purpose").toString().toStdString();
    const int status = accepted ? devsim::LoginOk : devsim::LoginBadUserOrPassword;
    const std::string reply = "{\"status\":" + std::to_string(status) + "}";
    // A refused client still gets its status before the connection closes; the result is true only
    // if the reply went out and the login was accepted.
    return link.sendJson(devsim::MsgLoginResult, frame.requestId, reply) && accepted;
}
