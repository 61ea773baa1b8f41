#include "onvifdiscovery.h"
#include "onviftext.h"

#include "soapH.h"
#include "wsddapi.h"

#include <netinet/in.h>
#include <openssl/rand.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zuziredi {

namespace {

// What the probe asks for: ONVIF's network video transmitters.
constexpr const char *kWsdProbeTypes = "tdn:NetworkVideoTransmitter";
constexpr const char *kWsdTransmitterNamespace = "http://www.onvif.org/ver10/network/wsdl";

// Bounds on one answer: a ProbeMatches is a few hundred bytes per camera.
constexpr uint64_t kWsdMaxAnswerBytes = 64 * 1024;
constexpr unsigned kWsdMaxXmlDepth = 32;
constexpr size_t kWsdMaxMatches = 64;
constexpr size_t kWsdMaxListText = 4096; // the longest XAddrs or Scopes text looked at
constexpr size_t kWsdMaxListWords = 64;

const char kWsdScopePrefix[] = "onvif://www.onvif.org/";

// The generated namespace table plus the prefix of the probe's Types, which
// no operation of the interface header uses: gSOAP declares every entry of
// the table on the envelope, so "tdn:" resolves on the camera's side. The
// connections' table keeps "wsa" to WS-Addressing 2004/08 (2005/08 is the
// event service's "wsa5"); here "wsa" also reads the answers of cameras that
// reply in 2005/08, as gSOAP's discovery plugin does by default.
const Namespace *wsdNamespaces()
{
    static const std::vector<Namespace> table = [] {
        std::vector<Namespace> entries;
        for (const Namespace *entry = namespaces; entry->id; ++entry) {
            entries.push_back(*entry);
            if (std::strcmp(entry->id, "wsa") == 0)
                entries.back().in = "http://www.w3.org/2005/08/addressing";
        }
        entries.push_back(Namespace{"tdn", kWsdTransmitterNamespace, nullptr, nullptr});
        entries.push_back(Namespace{nullptr, nullptr, nullptr, nullptr});
        return entries;
    }();
    return table.data();
}

// A MessageID nobody can guess, so that an answer naming it in RelatesTo
// really read our probe.
std::string wsdMessageId(struct soap *soap)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return soap_rand_uuid(soap, "urn:uuid:");
    bytes[6] = (bytes[6] & 0x0f) | 0x40; // version 4
    bytes[8] = (bytes[8] & 0x3f) | 0x80; // RFC 4122 variant
    char text[64];
    std::snprintf(text, sizeof text,
                  "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Once the probe is out the socket only listens: whatever a handler of the
// discovery plugin would send back (a fault, an HTTP acknowledgement) goes
// nowhere, so an answer can never make us send datagrams to anybody.
int wsdDiscardOutput(struct soap *, const char *, size_t)
{
    return SOAP_OK;
}

bool wsdBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string wsdBoundedText(const char *text)
{
    if (!text)
        return std::string();
    const size_t length = strnlen(text, kWsdMaxListText + 1);
    if (length > kWsdMaxListText)
        return std::string();
    std::string value(text, length);
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

// The words of a white-space separated list (XAddrs, Scopes).
std::vector<std::string> wsdListWords(const char *text)
{
    std::vector<std::string> words;
    const std::string list = wsdBoundedText(text);
    size_t at = 0;
    while (at < list.size() && words.size() < kWsdMaxListWords) {
        while (at < list.size() && wsdBlank(list[at]))
            ++at;
        size_t end = at;
        while (end < list.size() && !wsdBlank(list[end]))
            ++end;
        if (end > at)
            words.push_back(list.substr(at, end - at));
        at = end;
    }
    return words;
}

bool wsdStartsWithNoCase(const std::string &text, const char *prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

int wsdHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX sequences as bytes; a '%' without two hex digits stays as it is.
// Control characters (NUL among them) are dropped: they would cut or garble
// the text where it is shown.
std::string wsdPercentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size()) {
            const int high = wsdHexDigit(text[i + 1]);
            const int low = wsdHexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                c = static_cast<unsigned char>(high * 16 + low);
                i += 2;
            }
        }
        if (c < 0x20 || c == 0x7f)
            continue;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

bool wsdHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool wsdIpv6Character(char c)
{
    return wsdHexDigit(c) >= 0 || c == ':' || c == '.';
}

// Host and port of an http:// address; user information in it is dropped.
bool wsdHttpHostAndPort(const std::string &address, std::string &host, uint32_t &port)
{
    static const char kScheme[] = "http://";
    if (!wsdStartsWithNoCase(address, kScheme))
        return false;
    const size_t start = sizeof kScheme - 1;
    const size_t end = address.find_first_of("/?#", start);
    std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    std::string portText;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':')
                return false;
            hasPort = true;
            portText = rest.substr(1);
        }
        if (!std::all_of(host.begin(), host.end(), wsdIpv6Character) || host.find(':') == std::string::npos)
            return false;
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
        if (!std::all_of(host.begin(), host.end(), wsdHostCharacter))
            return false;
    }
    if (host.empty() || host.size() >= sizeof(onvif_search_result::ip))
        return false;
    port = 80;
    if (hasPort && !portText.empty()) {
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const unsigned long value = std::stoul(portText);
        if (value < 1 || value > 65535)
            return false;
        port = uint32_t(value);
    }
    return true;
}

} // namespace

bool searchResultFromMatch(const char *xaddrs, const char *scopes, onvif_search_result &out)
{
    std::string host;
    uint32_t port = 0;
    bool found = false;
    for (const std::string &address : wsdListWords(xaddrs)) {
        if (wsdHttpHostAndPort(address, host, port)) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    std::memset(&out, 0, sizeof out);
    copyTextField(out.ip, sizeof out.ip, host);
    out.mediaPort = port;
    bool haveName = false;
    bool haveHardware = false;
    for (const std::string &scope : wsdListWords(scopes)) {
        if (!wsdStartsWithNoCase(scope, kWsdScopePrefix))
            continue;
        const std::string rest = scope.substr(sizeof kWsdScopePrefix - 1);
        if (!haveName && wsdStartsWithNoCase(rest, "name/")) {
            copyTextField(out.deviceName, sizeof out.deviceName, wsdPercentDecoded(rest.substr(5)));
            haveName = true;
        } else if (!haveHardware && wsdStartsWithNoCase(rest, "hardware/")) {
            copyTextField(out.deviceType, sizeof out.deviceType, wsdPercentDecoded(rest.substr(9)));
            haveHardware = true;
        }
    }
    return true;
}

DiscoveryProbe::DiscoveryProbe()
    : m_soap(soap_new1(SOAP_IO_UDP | SOAP_C_UTFSTRING))
{
    soap_set_namespaces(m_soap, wsdNamespaces());
    m_soap->user = this;
    m_soap->recv_maxlength = kWsdMaxAnswerBytes;
    m_soap->maxlevel = kWsdMaxXmlDepth;
    m_soap->maxoccurs = kWsdMaxMatches;
    m_soap->send_timeout = -1000 * 1000;
    m_readSocket = m_soap->frecv;
    m_soap->frecv = readOneDatagram;
}

DiscoveryProbe::~DiscoveryProbe()
{
    soap_destroy(m_soap);
    soap_end(m_soap);
    soap_free(m_soap);
}

bool DiscoveryProbe::open()
{
    // An IPv4 socket: the group and the cameras' answers are IPv4.
    if (!soap_valid_socket(soap_bind(m_soap, "0.0.0.0", 0, 1)))
        return false;
    // Multicast probes stay on the link, as WS-Discovery asks.
    m_soap->ipv4_multicast_ttl = 1;
    const int ttl = 1;
    setsockopt(m_soap->master, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    return true;
}

bool DiscoveryProbe::send(const std::string &host, int port)
{
    const bool multicast = host.empty();
    char endpoint[320];
    if (!multicast && (host.size() > 255 || port < 1 || port > 65535))
        return false;
    std::snprintf(endpoint, sizeof endpoint, "soap.udp://%s:%d", multicast ? kMulticastGroup : host.c_str(),
                  multicast ? kMulticastPort : port);
    m_messageId = wsdMessageId(m_soap);
    const int result = soap_wsdd_Probe(m_soap, SOAP_WSDD_ADHOC, SOAP_WSDD_TO_TS, endpoint, m_messageId.c_str(),
                                       nullptr, kWsdProbeTypes, nullptr, nullptr);
    soap_destroy(m_soap);
    soap_end(m_soap);
    m_soap->header = nullptr;
    m_soap->fsend = wsdDiscardOutput;
    return result == SOAP_OK;
}

void DiscoveryProbe::receive(int ms, const MatchHandler &handler)
{
    m_handler = &handler;
    m_datagramRead = false;
    m_soap->header = nullptr;
    m_soap->accept_timeout = m_soap->recv_timeout = -std::max(ms, 1) * 1000;
    if (soap_valid_socket(soap_accept(m_soap)) && soap_begin_serve(m_soap) == SOAP_OK) {
        // An HTTP line in the datagram would have named an endpoint the
        // plugin acknowledges to; there is none.
        m_soap->endpoint[0] = '\0';
        soap_wsdd_serve_request(m_soap);
    }
    soap_destroy(m_soap);
    soap_end(m_soap);
    m_soap->header = nullptr;
    m_handler = nullptr;
}

size_t DiscoveryProbe::readOneDatagram(struct soap *soap, char *buffer, size_t length)
{
    auto *probe = static_cast<DiscoveryProbe *>(soap->user);
    if (probe->m_datagramRead)
        return 0;
    probe->m_datagramRead = true;
    const size_t read = probe->m_readSocket(soap, buffer, length);
    // A SOAP message carries no document type declaration; one in an answer
    // can only be meant to make the parser work (entity expansion), so the
    // datagram is dropped unread. Comments and CDATA sections stay allowed.
    for (size_t i = 0; i + 1 < read; ++i) {
        if (buffer[i] != '<' || buffer[i + 1] != '!')
            continue;
        const size_t left = read - i;
        if ((left >= 4 && std::memcmp(buffer + i, "<!--", 4) == 0)
            || (left >= 9 && std::memcmp(buffer + i, "<![CDATA[", 9) == 0))
            continue;
        return 0;
    }
    return read;
}

void DiscoveryProbe::takeMatches(const char *relatesTo, const wsdd__ProbeMatchesType *matches)
{
    if (!m_handler || !matches || m_messageId.empty() || wsdBoundedText(relatesTo) != m_messageId)
        return;
    const int count = std::min(matches->__sizeProbeMatch, int(kWsdMaxMatches));
    for (int i = 0; i < count && matches->ProbeMatch; ++i) {
        const wsdd__ProbeMatchType &match = matches->ProbeMatch[i];
        onvif_search_result result;
        if (!searchResultFromMatch(match.XAddrs, match.Scopes ? match.Scopes->__item : nullptr, result))
            continue;
        std::string endpoint = wsdBoundedText(match.wsa__EndpointReference.Address);
        if (endpoint.empty())
            endpoint = wsdBoundedText(match.XAddrs);
        (*m_handler)(result, endpoint);
    }
}

} // namespace zuziredi

// The discovery plugin's event handlers, which the program defines. The
// library only searches: probe matches go to the probe whose context read
// them; probes and resolves from others are left unanswered, hellos and
// byes are not looked at.

void wsdd_event_ProbeMatches(struct soap *soap, unsigned int, const char *, unsigned int, const char *,
                             const char *RelatesTo, struct wsdd__ProbeMatchesType *matches)
{
    if (auto *probe = static_cast<zuziredi::DiscoveryProbe *>(soap->user))
        probe->takeMatches(RelatesTo, matches);
}

void wsdd_event_Hello(struct soap *, unsigned int, const char *, unsigned int, const char *, const char *,
                      const char *, const char *, const char *, const char *, const char *, unsigned int)
{
}

void wsdd_event_Bye(struct soap *, unsigned int, const char *, unsigned int, const char *, const char *,
                    const char *, const char *, const char *, const char *, const char *, unsigned int *)
{
}

soap_wsdd_mode wsdd_event_Probe(struct soap *, const char *, const char *, const char *, const char *,
                                const char *, struct wsdd__ProbeMatchesType *)
{
    return SOAP_WSDD_ADHOC;
}

soap_wsdd_mode wsdd_event_Resolve(struct soap *, const char *, const char *, const char *,
                                  struct wsdd__ResolveMatchType *)
{
    return SOAP_WSDD_ADHOC;
}

void wsdd_event_ResolveMatches(struct soap *, unsigned int, const char *, unsigned int, const char *,
                               const char *, struct wsdd__ResolveMatchType *)
{
}
