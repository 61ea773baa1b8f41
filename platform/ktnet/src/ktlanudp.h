#pragma once

#include <frame.h>

#include <cstdint>
#include <string>

// Where LAN searches, P2P id lookups and network changes go, read from
// "KTNet.ini" at each start (the file ZELVO_KTNET_INI names, else the one
// beside the program); see ktnet.h for the keys.
struct KtLanConfig
{
    std::uint32_t address = 0x7F000001; // host order; 127.0.0.1
    int port = 27709;
    int searchMs = 3000;

    bool isBroadcast() const { return address == 0xFFFFFFFFu; }
    static KtLanConfig load();
};

// A dotted IPv4 text in host order; false when it is not one.
bool ktParseIpv4(const std::string &text, std::uint32_t &address);
std::string ktIpv4Text(std::uint32_t address);

// One UDP socket speaking the simulator's frames, one frame a datagram.
class KtLanSocket
{
public:
    KtLanSocket() = default;
    ~KtLanSocket();
    KtLanSocket(const KtLanSocket &) = delete;
    KtLanSocket &operator=(const KtLanSocket &) = delete;

    // Binds an ephemeral port; broadcast allows sending to 255.255.255.255.
    bool open(bool broadcast);
    bool send(std::uint32_t address, int port, std::uint16_t type, std::uint32_t requestId,
              const std::string &json);
    enum Result { Received, TimedOut, Woken, Failed };
    // Waits up to timeoutMs for a frame of the type and id (others are
    // skipped); also returns when wakeFd (-1: none) becomes readable.
    Result receive(std::uint16_t type, std::uint32_t requestId, int timeoutMs, int wakeFd, devsim::Frame &frame);

private:
    int m_fd = -1;
};

// A request id that two searches started at once do not share.
std::uint32_t ktLanRequestId();
