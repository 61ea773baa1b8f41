#include "socketlink.h"

#include "jsonread.h"
#include "ktnetlog.h"
#include "ktnettiming.h"
#include "ktwakeevent.h"

#include <ktnet/ktnet.h>

#include <keyedlogin.h>
#include <messages.h>

#include <json/json.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The login results a device may answer with; anything else, at any width,
// is a broken reply and no login.
bool isKnownLoginStatus(std::int64_t status)
{
    switch (status) {
    case KTNET_STATUS_LOGIN_OK:
    case KTNET_STATUS_USER_LOGINED:
    case KTNET_STATUS_USER_OR_PASSWORD_ERROR:
    case KTNET_STATUS_USER_OR_PASSWORD_ERROR_2:
    case KTNET_STATUS_NO_RIGHT:
    case KTNET_STATUS_IP_FILTER:
    case KTNET_STATUS_MAX_USER:
    case KTNET_STATUS_USER_DISABLED:
    case KTNET_STATUS_FORCE_CHANGE_PASSWORD:
    case KTNET_STATUS_FORCE_CLOSE_BROWSER:
    case KTNET_STATUS_FORBIDDEN_IP:
    case KTNET_STATUS_LOGIN_FAILED_OR_BLOCK:
    case KTNET_STATUS_FIRST_LOGIN:
    case KTNET_STATUS_ILLEGAL_PARAM:
        return true;
    default:
        return false;
    }
}

} // namespace

SocketLink::SocketLink(int wakeFd)
    : m_wakeFd(wakeFd)
{
}

SocketLink::~SocketLink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

SocketLink::Result SocketLink::waitFor(short events, int timeoutMs)
{
    const std::int64_t deadline = KtNetTiming::nowMs() + (timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        pollfd fds[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        const int ready = ::poll(fds, m_wakeFd >= 0 ? 2 : 1, left > 0 ? int(left) : 0);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            setLastError(std::strerror(errno));
            return Failed;
        }
        if (m_wakeFd >= 0 && (fds[1].revents & POLLIN)) {
            KtWakeEvent::drain(m_wakeFd);
            return Woken;
        }
        if (fds[0].revents)
            return Ok;
        if (ready == 0 || left <= 0)
            return TimedOut;
    }
}

SocketLink::Result SocketLink::connectTo(const std::string &host, int port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    const int lookup = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0 || !found) {
        setLastError(std::string("cannot resolve the address: ") + ::gai_strerror(lookup));
        return Failed;
    }
    Result result = Failed;
    for (addrinfo *candidate = found; candidate; candidate = candidate->ai_next) {
        m_fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                        candidate->ai_protocol);
        if (m_fd < 0)
            continue;
        if (::connect(m_fd, candidate->ai_addr, candidate->ai_addrlen) == 0) {
            result = Ok;
        } else if (errno == EINPROGRESS) {
            result = waitFor(POLLOUT, timeoutMs);
            if (result == Ok) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error != 0) {
                    setLastError(std::strerror(error));
                    result = Failed;
                }
            } else if (result == TimedOut) {
                setLastError("connect timed out");
            }
        } else {
            setLastError(std::strerror(errno));
        }
        if (result == Ok) {
            char text[INET6_ADDRSTRLEN] = {};
            const void *address = candidate->ai_family == AF_INET
                ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(candidate->ai_addr)->sin_addr)
                : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(candidate->ai_addr)->sin6_addr);
            ::inet_ntop(candidate->ai_family, address, text, sizeof text);
            m_peerAddress = text;
            const int one = 1;
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            break;
        }
        ::close(m_fd);
        m_fd = -1;
        if (result == Woken)
            break;
    }
    ::freeaddrinfo(found);
    return result;
}

SocketLink::Result SocketLink::send(std::uint16_t type, std::uint16_t flags, std::uint32_t requestId,
                                    const std::string &payload, int timeoutMs)
{
    const std::string bytes = devsim::encodeFrame(type, flags, requestId, payload);
    if (bytes.empty())
        return Failed;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (m_fd < 0)
        return Closed;
    const std::int64_t deadline = KtNetTiming::nowMs() + timeoutMs;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += std::size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Only a poll on the socket here: the wake descriptor belongs to
            // the owner's receive, and a sender on another thread must not
            // swallow its wake-up.
            const std::int64_t left = deadline - KtNetTiming::nowMs();
            pollfd fd{m_fd, POLLOUT, 0};
            if (left <= 0 || ::poll(&fd, 1, int(left)) == 0) {
                if (sent > 0)
                    m_cut = true;
                return TimedOut;
            }
            continue;
        }
        setLastError(written < 0 ? std::strerror(errno) : "connection closed");
        m_cut = true;
        return Closed;
    }
    return Ok;
}

SocketLink::Result SocketLink::receive(devsim::Frame &frame, int timeoutMs)
{
    const std::int64_t deadline = KtNetTiming::nowMs() + timeoutMs;
    for (;;) {
        const devsim::FrameDecoder::Result decoded = m_decoder.next(frame);
        if (decoded == devsim::FrameDecoder::FrameReady)
            return Ok;
        if (decoded == devsim::FrameDecoder::Failed) {
            setLastError(m_decoder.error());
            return Malformed;
        }
        if (m_fd < 0)
            return Closed;
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        const Result waited = waitFor(POLLIN, left > 0 ? int(left) : 0);
        if (waited != Ok)
            return waited;
        char buffer[65536];
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            m_decoder.feed(buffer, std::size_t(got));
            continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got == 0 && m_decoder.finish() == devsim::FrameDecoder::Failed) {
            setLastError(m_decoder.error());
            return Malformed;
        }
        setLastError(got == 0 ? "closed by the device" : std::strerror(errno));
        return Closed;
    }
}

SocketLink::Result SocketLink::receiveReply(std::uint16_t type, std::uint32_t requestId, devsim::Frame &frame,
                                            int timeoutMs)
{
    const std::int64_t deadline = KtNetTiming::nowMs() + timeoutMs;
    for (;;) {
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        if (left <= 0)
            return TimedOut;
        const Result result = receive(frame, int(left));
        if (result != Ok)
            return result;
        if (frame.type == type && frame.requestId == requestId)
            return Ok;
    }
}

void SocketLink::shutdown()
{
    // The descriptor is fixed once the link is shared with other threads.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

int loginOnLink(SocketLink &link, const std::string &user, const std::string &password, const char *purpose,
                int timeoutMs, SocketLink::Result &linkResult, std::string &reply)
{
    devsim::Frame frame;
    linkResult = link.receive(frame, timeoutMs);
    if (linkResult != SocketLink::Ok)
        return -1;
    Json::Value hello;
    bool hexOk = false;
    const std::string challenge =
        frame.type == devsim::MsgChallenge && ktParseJsonObject(frame.payload, hello)
        ? devsim::fromHex(ktJsonString(hello, "challenge"), &hexOk)
        : std::string();
    if (!hexOk || challenge.empty()) {
        ktnetLog("the device did not open with a challenge");
        linkResult = SocketLink::Malformed;
        return -1;
    }
    Json::Value login(Json::objectValue);
    login["user"] = user;
    login["response"] = devsim::loginResponse(password, challenge);
    login["purpose"] = purpose;
    const std::uint32_t requestId = 1;
    linkResult = link.send(devsim::MsgLogin, devsim::FrameJson, requestId, ktJsonText(login), timeoutMs);
    if (linkResult != SocketLink::Ok)
        return -1;
    linkResult = link.receiveReply(devsim::MsgLoginResult, requestId, frame, timeoutMs);
    if (linkResult != SocketLink::Ok)
        return -1;
    Json::Value result;
    if (!ktParseJsonObject(frame.payload, result)) {
        linkResult = SocketLink::Malformed;
        return -1;
    }
    // Read at full width (anything but a 64-bit integer reads as -1): a
    // status cut to 32 bits could turn 2^32 + 101 into a login.
    const std::int64_t status = ktJsonInt(result, "status", -1);
    if (!isKnownLoginStatus(status)) {
        ktnetLog("the device answered the login with an unknown status");
        linkResult = SocketLink::Malformed;
        return -1;
    }
    reply = frame.payload;
    return int(status);
}

void SocketLink::setLastError(std::string text)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_lastError = std::move(text);
}

std::string SocketLink::lastError() const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_lastError;
}
