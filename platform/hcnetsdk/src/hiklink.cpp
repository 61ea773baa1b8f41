#include "hiklink.h"

#include <keyedlogin.h>
#include <messages.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>


namespace hikjson {

std::string compact(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

bool parseObject(const std::string &text, Json::Value &value)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // A device's text nested past the reader's limit throws.
    try {
        return reader->parse(text.data(), text.data() + text.size(), &value, &errors) && value.isObject();
    } catch (const std::exception &) {
        return false;
    }
}

bool replyObject(const devsim::Frame &reply, Json::Value &body)
{
    return reply.isJson() && parseObject(reply.payload, body);
}

int replyStatus(const devsim::Frame &reply)
{
    Json::Value body;
    if (!replyObject(reply, body) || !body["status"].isInt())
        return -1;
    return body["status"].asInt();
}

} // namespace hikjson

namespace {

constexpr int kKeepAliveMs = 20000;
// The link whose reader runs on this thread: a request from its own frame
// handler could never see its reply, which only that reader reads.
thread_local const HikLink *t_readingLink = nullptr;

} // namespace

void hikPutLe32(std::string &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

HikLink::~HikLink()
{
    close();
}

bool HikLink::connectTo(const std::string &address, std::uint16_t port, int timeoutMs)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (port == 0 || inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_failed) {
            ::close(fd);
            return false;
        }
        m_fd = fd;
    }
    if (::connect(fd, reinterpret_cast<sockaddr *>(&target), sizeof target) != 0 && errno != EINPROGRESS)
        return false;
    // Waits in short slices so that an abort ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_failed)
            return false;
        pollfd waiting{fd, POLLOUT, 0};
        const int ready = ::poll(&waiting, 1, 50);
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

bool HikLink::writeAll(const std::string &bytes)
{
    const std::lock_guard<std::mutex> guard(m_sendLock);
    if (m_fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += std::size_t(sent);
    }
    return true;
}

bool HikLink::readFrame(devsim::Frame &frame, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    for (;;) {
        const devsim::FrameDecoder::Result result = m_decoder.next(frame);
        if (result == devsim::FrameDecoder::FrameReady)
            return true;
        if (result == devsim::FrameDecoder::Failed || m_failed)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{m_fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(std::min<long long>(left.count(), 50)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        m_decoder.feed(buffer, std::size_t(got));
    }
}

int HikLink::open(const std::string &address, std::uint16_t port, const std::string &user,
                  const std::string &password, bool media, int timeoutMs)
{
    if (!connectTo(address, port, timeoutMs)) {
        fail();
        return 0;
    }
    devsim::Frame challenge;
    Json::Value challengeBody;
    if (!readFrame(challenge, timeoutMs) || challenge.type != devsim::MsgChallenge
        || !hikjson::parseObject(challenge.payload, challengeBody) || !challengeBody["challenge"].isString()) {
        fail();
        return 0;
    }
    const std::string raw = devsim::fromHex(challengeBody["challenge"].asString());
    Json::Value login;
    login["user"] = user;
    login["response"] = devsim::loginResponse(password, raw);
    login["purpose"] = media ? "media" : "login";
    devsim::Frame result;
    Json::Value resultBody;
    if (!writeAll(devsim::encodeFrame(devsim::MsgLogin, devsim::FrameJson, 1, hikjson::compact(login)))
        || !readFrame(result, timeoutMs) || result.type != devsim::MsgLoginResult
        || !hikjson::parseObject(result.payload, resultBody) || !resultBody["status"].isInt()) {
        fail();
        return 0;
    }
    return resultBody["status"].asInt();
}

void HikLink::start(FrameHandler frames, ClosedHandler closed)
{
    m_frames = std::move(frames);
    m_closed = std::move(closed);
    m_nextRequestId = 2;
    m_readerRunning = true;
    m_reader = std::thread(&HikLink::readLoop, this, shared_from_this());
}

void HikLink::readLoop(std::shared_ptr<HikLink> self)
{
    char buffer[65536];
    devsim::Frame frame;
    t_readingLink = this;
    for (;;) {
        devsim::FrameDecoder::Result result;
        while ((result = m_decoder.next(frame)) == devsim::FrameDecoder::FrameReady) {
            {
                std::unique_lock<std::mutex> guard(m_lock);
                const auto waiting = m_replies.find(frame.requestId);
                if (frame.requestId != 0 && waiting != m_replies.end()) {
                    waiting->second.reset(new devsim::Frame(std::move(frame)));
                    m_replyReady.notify_all();
                    continue;
                }
            }
            if (m_frames && !m_closing)
                m_frames(frame);
        }
        if (result == devsim::FrameDecoder::Failed)
            break;
        // A quiet link is kept alive: the device closes idle ones.
        pollfd waiting{m_fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, kKeepAliveMs);
        if (ready == 0) {
            send(devsim::MsgPing, std::string(), false);
            continue;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        m_decoder.feed(buffer, std::size_t(got));
    }
    const bool byDevice = !m_closing;
    fail();
    if (byDevice && m_closed)
        m_closed();
    m_readerRunning = false;
    self.reset();
}

bool HikLink::request(std::uint16_t type, const std::string &payload, bool json, devsim::Frame &reply,
                      int timeoutMs)
{
    if (t_readingLink == this)
        return false;
    std::uint32_t id = 0;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_failed)
            return false;
        id = m_nextRequestId++;
        if (m_nextRequestId == 0)
            m_nextRequestId = 2;
        m_replies[id];
    }
    bool answered = false;
    if (writeAll(devsim::encodeFrame(type, json ? devsim::FrameJson : 0, id, payload))) {
        std::unique_lock<std::mutex> guard(m_lock);
        answered = m_replyReady.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this, id] {
            return m_failed || m_replies[id] != nullptr;
        }) && m_replies[id] != nullptr;
        if (answered)
            reply = std::move(*m_replies[id]);
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    m_replies.erase(id);
    return answered;
}

bool HikLink::send(std::uint16_t type, const std::string &payload, bool json)
{
    if (m_failed)
        return false;
    std::uint32_t id = 0;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        id = m_nextRequestId++;
    }
    return writeAll(devsim::encodeFrame(type, json ? devsim::FrameJson : 0, id, payload));
}

void HikLink::fail()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_failed = true;
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    m_replyReady.notify_all();
}

void HikLink::abort()
{
    fail();
}

void HikLink::close()
{
    m_closing = true;
    fail();
    if (m_reader.joinable()) {
        if (m_reader.get_id() == std::this_thread::get_id())
            m_reader.detach(); // the reader ends after this handler; it holds the link
        else
            m_reader.join();
    }
    // The descriptor stays while a detached reader may still use it; the
    // destructor's close, once the reader let go of the link, releases it.
    const std::lock_guard<std::mutex> sending(m_sendLock);
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_fd >= 0 && !m_reader.joinable() && !m_readerRunning) {
        ::close(m_fd);
        m_fd = -1;
    }
}
