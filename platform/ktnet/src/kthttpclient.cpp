#include "kthttpclient.h"

#include "ktnetlog.h"
#include "ktnettiming.h"

#include <json/value.h>
#include <json/writer.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr std::size_t kMaxHttpAnswerBytes = 1024 * 1024;
constexpr std::size_t kMaxHttpHeaderBytes = 64 * 1024;

struct HttpClientRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtHttpClient>> clients;
    KTNetHandle next = 0x48000001;
};

HttpClientRegistry &httpClients()
{
    static HttpClientRegistry registry;
    return registry;
}

enum class HttpWait { Ready, TimedOut, Stopped, Failed };

// Waits until fd is ready for events, the deadline passes or the wake
// descriptor fires.
HttpWait httpWaitFor(int fd, short events, int wakeFd, const std::atomic<bool> &stopping, std::int64_t deadline)
{
    for (;;) {
        const std::int64_t left = deadline - KtNetTiming::nowMs();
        if (left <= 0)
            return HttpWait::TimedOut;
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return HttpWait::Failed;
        if (fds[1].revents) {
            KtWakeEvent::drain(wakeFd);
            if (stopping)
                return HttpWait::Stopped;
        }
        if (fds[0].revents)
            return HttpWait::Ready;
    }
}

std::string httpLowerCase(std::string text)
{
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of a header (names compared without case), empty when absent.
std::string httpHeaderValue(const std::string &head, const char *name)
{
    const std::string lowerHead = httpLowerCase(head);
    const std::string key = std::string("\r\n") + name + ":";
    const std::size_t at = lowerHead.find(key);
    if (at == std::string::npos)
        return std::string();
    std::size_t begin = at + key.size();
    const std::size_t end = head.find("\r\n", begin);
    while (begin < head.size() && (head[begin] == ' ' || head[begin] == '\t'))
        ++begin;
    return head.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Decodes a chunked body; false when it is cut or malformed (what came is kept).
bool httpDechunk(const std::string &raw, std::string &body)
{
    std::size_t at = 0;
    for (;;) {
        const std::size_t lineEnd = raw.find("\r\n", at);
        if (lineEnd == std::string::npos)
            return false;
        char *end = nullptr;
        const std::string sizeText = raw.substr(at, lineEnd - at);
        const unsigned long size = std::strtoul(sizeText.c_str(), &end, 16);
        if (end == sizeText.c_str())
            return false;
        at = lineEnd + 2;
        if (size == 0)
            return true;
        if (size > raw.size() - at) {
            body.append(raw, at, std::string::npos);
            return false;
        }
        body.append(raw, at, size);
        at += size + 2;
        if (at > raw.size())
            return false;
    }
}

} // namespace

bool KtHttpClient::parseUrl(const std::string &text, Url &url)
{
    static const char scheme[] = "http://";
    if (text.compare(0, sizeof scheme - 1, scheme) != 0)
        return false;
    const std::string rest = text.substr(sizeof scheme - 1);
    const std::size_t pathAt = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, pathAt);
    url.target = pathAt == std::string::npos ? std::string("/") : rest.substr(pathAt);
    const std::size_t fragment = url.target.find('#');
    if (fragment != std::string::npos)
        url.target.erase(fragment);
    if (url.target.empty() || url.target[0] != '/')
        url.target.insert(0, "/");
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    url.port = 80;
    std::string host = authority;
    if (host[0] == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos)
            return false;
        const std::string after = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!after.empty() && after[0] != ':')
            return false;
        if (!after.empty()) {
            char *end = nullptr;
            const long port = std::strtol(after.c_str() + 1, &end, 10);
            if (*end || port < 1 || port > 65535)
                return false;
            url.port = int(port);
        }
    } else {
        const std::size_t colon = host.rfind(':');
        if (colon != std::string::npos) {
            char *end = nullptr;
            const std::string portText = host.substr(colon + 1);
            const long port = std::strtol(portText.c_str(), &end, 10);
            if (portText.empty() || *end || port < 1 || port > 65535)
                return false;
            url.port = int(port);
            host.erase(colon);
        }
    }
    for (const char c : url.target) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    }
    url.host = host;
    return !host.empty();
}

KtHttpClient::KtHttpClient(const Url &url, const HttpClientRecord &request, int timeoutMs)
    : m_url(url)
    , m_body(request.PostData ? request.PostData : "")
    , m_post(request.Method != 0)
    , m_callback(request.ResponseCallback)
    , m_user(request.User)
    , m_timeoutMs(timeoutMs)
{
}

KtHttpClient::~KtHttpClient()
{
    if (m_thread.joinable())
        m_thread.detach();
}

int KtHttpClient::timeoutFromEnvironment()
{
    const char *text = std::getenv("ZELVO_KTNET_HTTP_TIMEOUT_MS");
    if (text && *text) {
        char *end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (*end == '\0' && value >= 10 && value <= 3600000)
            return int(value);
    }
    return 10000;
}

bool KtHttpClient::start()
{
    if (!m_wake.isValid())
        return false;
    // The thread keeps the client alive until it has reported.
    std::shared_ptr<KtHttpClient> self = shared_from_this();
    m_thread = std::thread([self] { self->run(); });
    return true;
}

void KtHttpClient::releaseReport()
{
    std::lock_guard<std::mutex> lock(m_releaseMutex);
    m_released = true;
    m_releaseSignal.notify_all();
}

void KtHttpClient::stop()
{
    m_stopping = true;
    m_wake.wake();
    {
        std::lock_guard<std::mutex> lock(m_releaseMutex);
        m_releaseSignal.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // stopped from its own callback: that call is the last
    else
        m_thread.join();
}

void KtHttpClient::run()
{
    int httpCode = -1;
    std::int64_t bodyLength = 0;
    const std::string text = exchange(httpCode, bodyLength);
    // Never before the start returned.
    {
        std::unique_lock<std::mutex> lock(m_releaseMutex);
        m_releaseSignal.wait(lock, [this] { return m_released || m_stopping; });
    }
    if (!m_stopping)
        report(text, httpCode, bodyLength);
}

void KtHttpClient::report(const std::string &text, int httpCode, std::int64_t bodyLength)
{
    if (!m_callback)
        return;
    HttpClientResponseRecord response;
    std::memset(&response, 0, sizeof response);
    response.Text = text.c_str();
    response.User = m_user;
    response.HttpCode = httpCode;
    response.TextLength = std::uint32_t(text.size());
    m_callback(&response, httpCode, bodyLength);
}

std::string KtHttpClient::exchange(int &httpCode, std::int64_t &bodyLength)
{
    const std::int64_t deadline = KtNetTiming::nowMs() + m_timeoutMs;
    Json::Value answer(Json::objectValue);
    answer["status"] = "fail";
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string failed = Json::writeString(writer, answer);

    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *addresses = nullptr;
    if (::getaddrinfo(m_url.host.c_str(), std::to_string(m_url.port).c_str(), &hints, &addresses) != 0 || !addresses)
        return failed;
    int fd = -1;
    bool timedOut = false;
    for (addrinfo *address = addresses; address && fd < 0 && !m_stopping; address = address->ai_next) {
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
            break;
        if (errno == EINPROGRESS) {
            const HttpWait wait = httpWaitFor(fd, POLLOUT, m_wake.fd(), m_stopping, deadline);
            int error = 0;
            socklen_t length = sizeof error;
            if (wait == HttpWait::Ready && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                break;
            timedOut = wait == HttpWait::TimedOut;
        }
        ::close(fd);
        fd = -1;
        if (timedOut)
            break;
    }
    ::freeaddrinfo(addresses);
    if (fd < 0)
        return timedOut ? std::string() : failed;

    std::string request = std::string(m_post ? "POST " : "GET ") + m_url.target + " HTTP/1.1\r\nHost: " + m_url.host
        + ":" + std::to_string(m_url.port) + "\r\nConnection: close\r\n";
    if (m_post)
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(m_body.size()) + "\r\n";
    request += "\r\n";
    if (m_post)
        request += m_body;

    std::string result = failed;
    std::size_t sent = 0;
    HttpWait wait = HttpWait::Ready;
    while (sent < request.size()) {
        wait = httpWaitFor(fd, POLLOUT, m_wake.fd(), m_stopping, deadline);
        if (wait != HttpWait::Ready)
            break;
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            wait = HttpWait::Failed;
            break;
        }
        sent += std::size_t(n);
    }

    std::string raw;
    bool closed = false;
    std::size_t headEnd = std::string::npos;
    long long contentLength = -1;
    while (wait == HttpWait::Ready && !closed) {
        if (headEnd != std::string::npos && contentLength >= 0
            && raw.size() - (headEnd + 4) >= std::size_t(contentLength))
            break;
        if (raw.size() >= kMaxHttpAnswerBytes + kMaxHttpHeaderBytes)
            break;
        wait = httpWaitFor(fd, POLLIN, m_wake.fd(), m_stopping, deadline);
        if (wait != HttpWait::Ready)
            break;
        char buffer[16384];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            closed = true;
            break;
        }
        raw.append(buffer, std::size_t(n));
        if (headEnd == std::string::npos) {
            headEnd = raw.find("\r\n\r\n");
            if (headEnd == std::string::npos && raw.size() > kMaxHttpHeaderBytes)
                break;
            if (headEnd != std::string::npos) {
                const std::string length = httpHeaderValue(raw.substr(0, headEnd + 2), "content-length");
                if (!length.empty())
                    contentLength = std::strtoll(length.c_str(), nullptr, 10);
            }
        }
    }
    ::close(fd);
    if (wait == HttpWait::TimedOut)
        return std::string();
    if (wait == HttpWait::Stopped)
        return failed;

    if (headEnd == std::string::npos || raw.compare(0, 7, "HTTP/1.") != 0)
        return failed;
    const std::string head = raw.substr(0, headEnd + 2);
    const std::size_t space = head.find(' ');
    char *end = nullptr;
    const long code = space == std::string::npos ? -1 : std::strtol(head.c_str() + space + 1, &end, 10);
    if (space == std::string::npos || end == head.c_str() + space + 1 || code < 100 || code > 999)
        return failed;
    std::string body;
    const std::string rawBody = raw.substr(headEnd + 4);
    if (httpLowerCase(httpHeaderValue(head, "transfer-encoding")).find("chunked") != std::string::npos)
        httpDechunk(rawBody, body);
    else
        body = contentLength >= 0 && std::size_t(contentLength) < rawBody.size() ? rawBody.substr(0, contentLength)
                                                                                : rawBody;
    if (body.size() > kMaxHttpAnswerBytes)
        body.resize(kMaxHttpAnswerBytes);
    httpCode = int(code);
    bodyLength = std::int64_t(body.size());
    answer["status"] = code == 200 ? "success" : "fail";
    answer["http_code"] = int(code);
    answer["http_body"] = body;
    result = Json::writeString(writer, answer);
    return result;
}

extern "C" {

KTNetHandle KTNetStartHttpClient(const HttpClientRecord *request)
{
    KtHttpClient::Url url;
    if (!request || !request->Url || !request->ResponseCallback || !KtHttpClient::parseUrl(request->Url, url))
        return 0;
    auto client = std::make_shared<KtHttpClient>(url, *request, KtHttpClient::timeoutFromEnvironment());
    if (!client->start())
        return 0;
    KTNetHandle handle = 0;
    {
        HttpClientRegistry &registry = httpClients();
        std::lock_guard<std::mutex> lock(registry.mutex);
        handle = registry.next++;
        registry.clients[handle] = client;
    }
    client->releaseReport();
    return handle;
}

int32_t KTNetStopHttpClient(KTNetHandle *handle)
{
    if (!handle)
        return -1;
    std::shared_ptr<KtHttpClient> client;
    {
        HttpClientRegistry &registry = httpClients();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto found = registry.clients.find(*handle);
        if (found != registry.clients.end()) {
            client = found->second;
            registry.clients.erase(found);
        }
    }
    *handle = 0;
    if (!client)
        return -1;
    client->stop();
    return 0;
}

} // extern "C"
