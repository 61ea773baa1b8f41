#pragma once

// The WS-Discovery side of the search: one probe for network video
// transmitters sent from a UDP socket of its own (to the multicast group or
// to one unicast target), then the ProbeMatches that come back to that
// socket. Answers are untrusted: a datagram is bounded by the socket buffer,
// malformed ones are dropped, only those whose RelatesTo names this probe's
// MessageID count, and nothing is ever sent back to whoever answered.

#include <zuziredi.h>

#include <functional>
#include <string>

struct soap;
struct wsdd__ProbeMatchesType;

namespace zuziredi {

// The record of one camera from a ProbeMatch: ip and mediaPort from the
// first http address of xaddrs (port 80 when it names none), deviceName and
// deviceType from the onvif://www.onvif.org/name/ and /hardware/ scopes,
// percent-decoded and cut to their fields; everything else zero. False (and
// out untouched) when xaddrs holds no usable http address.
bool searchResultFromMatch(const char *xaddrs, const char *scopes, onvif_search_result &out);

class DiscoveryProbe
{
public:
    // A camera found: its record and what tells it apart from the others
    // (its endpoint reference, else its addresses).
    using MatchHandler = std::function<void(const onvif_search_result &result, const std::string &endpoint)>;

    static constexpr int kMulticastPort = 3702;
    static constexpr const char *kMulticastGroup = "239.255.255.250";

    DiscoveryProbe();
    ~DiscoveryProbe();
    DiscoveryProbe(const DiscoveryProbe &) = delete;
    DiscoveryProbe &operator=(const DiscoveryProbe &) = delete;

    // Binds the socket (any IPv4 address, a free port); false when it cannot.
    bool open();
    // Sends the probe once: unicast to host:port, or with an empty host to the
    // multicast group on port 3702 with a time to live of 1 (this link only).
    bool send(const std::string &host, int port);
    // Waits up to ms for one datagram; the matches of an answer to our probe
    // go to handler, in their order.
    void receive(int ms, const MatchHandler &handler);

    // Called by the discovery plugin's event handler for every ProbeMatches read.
    void takeMatches(const char *relatesTo, const wsdd__ProbeMatchesType *matches);

private:
    // gSOAP reads a UDP message through this: one datagram, then the end.
    // gSOAP would otherwise go on reading a message that a datagram left
    // unfinished from the next datagram, so that a cut or spoiled answer
    // would swallow the good answer after it.
    static size_t readOneDatagram(struct soap *soap, char *buffer, size_t length);

    struct soap *m_soap;
    size_t (*m_readSocket)(struct soap *, char *, size_t) = nullptr;
    bool m_datagramRead = false;
    std::string m_messageId;
    const MatchHandler *m_handler = nullptr;
};

} // namespace zuziredi
