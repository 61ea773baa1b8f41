#pragma once

#include <frame.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// One TCP connection to a device, spoken in frames. Blocking calls with
// deadlines; every wait also watches a wake descriptor, so another thread can
// interrupt the owner at once (stop, reset). Sending is allowed from any
// thread; receiving only from the owner.
class SocketLink
{
public:
    enum Result { Ok, TimedOut, Woken, Closed, Malformed, Failed };

    explicit SocketLink(int wakeFd);
    ~SocketLink();
    SocketLink(const SocketLink &) = delete;
    SocketLink &operator=(const SocketLink &) = delete;

    Result connectTo(const std::string &host, int port, int timeoutMs);
    Result send(std::uint16_t type, std::uint16_t flags, std::uint32_t requestId, const std::string &payload,
                int timeoutMs);
    Result receive(devsim::Frame &frame, int timeoutMs);
    // Waits for a reply of the given type and id; other frames are skipped.
    Result receiveReply(std::uint16_t type, std::uint32_t requestId, devsim::Frame &frame, int timeoutMs);

    // Signals the peer and unblocks a receive in another thread.
    void shutdown();
    // Hands the link to another owner, who waits on its own wake descriptor
    // (-1: none). Only while no one receives on the link.
    void setWakeFd(int wakeFd) { m_wakeFd = wakeFd; }
    // False once a frame left only in part: the link then carries nothing more.
    bool intact() const { return !m_cut.load(); }
    // The last failure's text. A sender on another thread may set it while
    // the owner receives, so it is read as a copy.
    std::string lastError() const;
    const std::string &peerAddress() const { return m_peerAddress; }

private:
    // Polls the socket (for reading or writing) and the wake descriptor.
    Result waitFor(short events, int timeoutMs);

    int m_fd = -1;
    int m_wakeFd;
    std::atomic<bool> m_cut{false};
    devsim::FrameDecoder m_decoder;
    std::mutex m_sendMutex;
    void setLastError(std::string text);
    mutable std::mutex m_errorMutex;
    std::string m_lastError;
    std::string m_peerAddress;
};

// The keyed login on a fresh link: reads the challenge, answers it and returns
// the device's login status (101 or a refusal of KTNetStatusCode), or -1 when
// the exchange failed (the link result is in linkResult; Malformed also for a
// status outside that table). The reply's JSON text goes to reply.
int loginOnLink(SocketLink &link, const std::string &user, const std::string &password, const char *purpose,
                int timeoutMs, SocketLink::Result &linkResult, std::string &reply);
