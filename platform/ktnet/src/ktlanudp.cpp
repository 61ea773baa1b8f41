#include "ktlanudp.h"

#include "ktnettiming.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace {

// The largest datagram taken: a device record is far smaller.
constexpr std::size_t kMaxDatagram = 16 * 1024;

std::string lanIniPath()
{
    const char *named = std::getenv("ZELVO_KTNET_INI");
    if (named && *named)
        return named;
    char exe[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return std::string();
    std::string path(exe, std::size_t(length));
    const std::string::size_type cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1) + "KTNet.ini";
}

std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool wholeNumber(const std::string &text, long low, long high, long &out)
{
    if (text.empty() || text.size() > 9)
        return false;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

KtLanConfig KtLanConfig::load()
{
    KtLanConfig config;
    const std::string path = lanIniPath();
    if (path.empty())
        return config;
    std::ifstream file(path);
    std::string line;
    int lines = 0;
    while (std::getline(file, line) && ++lines <= 1000) {
        if (line.size() > 255)
            continue;
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        long number = 0;
        std::uint32_t address = 0;
        if (key == "search_addr" && ktParseIpv4(value, address))
            config.address = address;
        else if (key == "search_port" && wholeNumber(value, 1, 65535, number))
            config.port = int(number);
        else if (key == "search_time_ms" && wholeNumber(value, 200, 60000, number))
            config.searchMs = int(number);
    }
    return config;
}

bool ktParseIpv4(const std::string &text, std::uint32_t &address)
{
    in_addr parsed{};
    if (text.empty() || text.size() > 15 || ::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

std::string ktIpv4Text(std::uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

KtLanSocket::~KtLanSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool KtLanSocket::open(bool broadcast)
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    if (broadcast) {
        const int on = 1;
        if (::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
            return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    return ::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
}

bool KtLanSocket::send(std::uint32_t address, int port, std::uint16_t type, std::uint32_t requestId,
                       const std::string &json)
{
    if (m_fd < 0)
        return false;
    const std::string datagram = devsim::encodeFrame(type, devsim::FrameJson, requestId, json);
    if (datagram.empty() || datagram.size() > kMaxDatagram)
        return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(std::uint16_t(port));
    target.sin_addr.s_addr = htonl(address);
    const ssize_t sent = ::sendto(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr *>(&target), sizeof target);
    return sent == ssize_t(datagram.size());
}

KtLanSocket::Result KtLanSocket::receive(std::uint16_t type, std::uint32_t requestId, int timeoutMs, int wakeFd,
                                         devsim::Frame &frame)
{
    if (m_fd < 0)
        return Failed;
    const std::int64_t deadline = KtNetTiming::nowMs() + timeoutMs;
    for (;;) {
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        if (left <= 0)
            return TimedOut;
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, int(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Failed;
        }
        if (ready == 0)
            return TimedOut;
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return Woken;
        if (!(fds[0].revents & POLLIN))
            continue;
        char buffer[kMaxDatagram];
        const ssize_t length = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
        // A datagram cut by the buffer, or not one whole frame, is not ours.
        if (length <= 0 || std::size_t(length) > sizeof buffer)
            continue;
        devsim::FrameDecoder decoder(kMaxDatagram);
        decoder.feed(buffer, std::size_t(length));
        devsim::Frame received;
        if (decoder.next(received) != devsim::FrameDecoder::FrameReady || decoder.finish() != devsim::FrameDecoder::NeedMore)
            continue;
        if (received.type != type || received.requestId != requestId || !received.isJson())
            continue;
        frame = std::move(received);
        return Received;
    }
}

std::uint32_t ktLanRequestId()
{
    static std::atomic<std::uint32_t> next{[] {
        std::random_device seed;
        return std::uint32_t(seed()) & 0x7FFFFFFFu;
    }()};
    return next.fetch_add(1) | 1u;
}
