#include "onvifsoapclient.h"

#include "soapH.h"
#include "httpda.h"
#include "wsseapi.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>

namespace zuziredi {

namespace {

// Limits on what a camera's answer may make us hold: these messages are a
// few kilobytes; the bounds keep a hostile or broken peer from exhausting
// memory or stack.
constexpr uint64_t kMaxAnswerBytes = 4 * 1024 * 1024;
constexpr unsigned kMaxXmlDepth = 64;
constexpr size_t kMaxRepeats = 4096;
constexpr int kDefaultTimeoutMs = 5000;

// gSOAP takes positive time-outs as seconds and negative ones as microseconds.
int gsoapTimeout(int ms)
{
    return ms > 0 ? -ms * 1000 : 0;
}

void wipe(std::string &secret)
{
    if (!secret.empty()) {
        volatile char *p = &secret[0];
        for (size_t i = 0; i < secret.size(); ++i)
            p[i] = 0;
    }
    secret.clear();
}

std::string text(const std::string *s)
{
    return s ? *s : std::string();
}

struct UrlFields
{
    std::string scheme; // "http://"
    std::string authority; // host[:port], without user info
    std::string host;
    std::string rest; // path and query, from the first '/'
};

bool splitUrl(const std::string &url, UrlFields &fields)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0)
        return false;
    fields.scheme = url.substr(0, schemeEnd + 3);
    const size_t authStart = schemeEnd + 3;
    size_t authEnd = url.find_first_of("/?#", authStart);
    if (authEnd == std::string::npos)
        authEnd = url.size();
    std::string authority = url.substr(authStart, authEnd - authStart);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (authority.empty())
        return false;
    fields.authority = authority;
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        fields.host = authority.substr(0, close + 1);
    } else {
        fields.host = authority.substr(0, authority.find(':'));
    }
    fields.rest = url.substr(authEnd);
    if (fields.rest.empty() || fields.rest[0] != '/')
        fields.rest.insert(0, "/");
    return true;
}

bool sameHost(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

OnvifIPv4Address addressOf(const tt__PrefixedIPv4Address &a)
{
    return OnvifIPv4Address{a.Address, a.PrefixLength};
}

} // namespace

std::string rebaseServiceAddress(const std::string &xaddr, const std::string &login)
{
    UrlFields service;
    UrlFields device;
    if (!splitUrl(xaddr, service) || !splitUrl(login, device))
        return xaddr;
    if (sameHost(service.host, device.host))
        return xaddr;
    return device.scheme + device.authority + service.rest;
}

struct OnvifSoapClient::Context
{
    soap *ctx = nullptr;
    http_da_info digest{};
    bool digestSaved = false;
    int receiveTimeoutMs = kDefaultTimeoutMs;
};

OnvifSoapClient::OnvifSoapClient(std::string deviceAddress, std::string user, std::string password)
    : m_deviceAddress(std::move(deviceAddress))
    , m_user(std::move(user))
    , m_password(std::move(password))
    , d(new Context)
{
    d->ctx = soap_new1(SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE);
    soap_register_plugin(d->ctx, http_da);
    d->ctx->recv_maxlength = kMaxAnswerBytes;
    d->ctx->maxlevel = kMaxXmlDepth;
    d->ctx->maxoccurs = kMaxRepeats;
    setTimeouts(kDefaultTimeoutMs, kDefaultTimeoutMs, kDefaultTimeoutMs);
}

OnvifSoapClient::~OnvifSoapClient()
{
    if (d->digestSaved)
        http_da_release(d->ctx, &d->digest);
    soap_destroy(d->ctx);
    soap_end(d->ctx);
    soap_free(d->ctx);
    wipe(m_password);
    wipe(m_user);
}

void OnvifSoapClient::setTimeouts(int connectMs, int sendMs, int receiveMs)
{
    d->ctx->connect_timeout = gsoapTimeout(connectMs);
    d->ctx->send_timeout = gsoapTimeout(sendMs);
    d->ctx->recv_timeout = gsoapTimeout(receiveMs);
    d->receiveTimeoutMs = receiveMs;
}

OnvifResult OnvifSoapClient::resultOf(int code)
{
    soap *s = d->ctx;
    if (code == SOAP_OK) {
        m_lastError.clear();
        return OnvifResult::Ok;
    }
    // SOAP_FAULT and friends carry the camera's code, subcode and reason;
    // transport errors only gSOAP's number.
    const char **faultCode = soap_faultcode(s);
    const char *sub = soap_fault_subcode(s);
    const char *reason = soap_fault_string(s);
    m_lastError = "error " + std::to_string(code);
    if (faultCode && *faultCode)
        m_lastError += std::string(" ") + *faultCode;
    if (sub)
        m_lastError += std::string(" ") + sub;
    if (reason)
        m_lastError += std::string(": ") + reason;
    if (code == 401 || (sub && std::strstr(sub, "NotAuthorized")))
        return OnvifResult::AuthFailed;
    if (code == SOAP_FAULT || code == SOAP_CLI_FAULT || code == SOAP_SVR_FAULT)
        return OnvifResult::Fault;
    if (code == SOAP_TCP_ERROR)
        return OnvifResult::ConnectFailed;
    return OnvifResult::BadAnswer;
}

template<typename Call>
OnvifResult OnvifSoapClient::call(bool authenticated, Call &&invoke)
{
    soap *s = d->ctx;
    int code = SOAP_OK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A fresh header each time: the digest's nonce and Created must not repeat.
        soap_destroy(s);
        soap_end(s);
        s->header = nullptr;
        if (authenticated && !m_user.empty()) {
            const time_t created = std::time(nullptr) + static_cast<time_t>(m_clockOffset);
            soap_wsse_add_UsernameTokenDigest_at(s, "User", m_user.c_str(), m_password.c_str(), created);
            if (d->digestSaved)
                http_da_restore(s, &d->digest);
        }
        const auto started = std::chrono::steady_clock::now();
        code = invoke(s, m_deviceAddress.c_str());
        if (code == SOAP_EOF && s->errnum == 0 && d->receiveTimeoutMs > 0) {
            // The answer stopped: silence for the whole time-out, or the end of
            // the connection (closed early, or cut at the size limit).
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            soap_closesock(s);
            m_lastError = waited.count() >= d->receiveTimeoutMs ? "no answer in time" : "answer cut short, or over the size limit";
            return waited.count() >= d->receiveTimeoutMs ? OnvifResult::TimedOut : OnvifResult::BadAnswer;
        }
        // The camera asks for HTTP digest as well: answer its challenge once.
        if (code == 401 && authenticated && !m_user.empty() && !d->digestSaved && s->authrealm) {
            http_da_save(s, &d->digest, s->authrealm, m_user.c_str(), m_password.c_str());
            d->digestSaved = true;
            continue;
        }
        break;
    }
    if (code != SOAP_OK)
        soap_closesock(s);
    return resultOf(code);
}

OnvifResult OnvifSoapClient::readClockOffset()
{
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse response;
    const OnvifResult result = call(false, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetSystemDateAndTime(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    const tt__SystemDateTime *when = response.SystemDateAndTime;
    if (!when || !when->UTCDateTime || !when->UTCDateTime->Date || !when->UTCDateTime->Time) {
        m_lastError = "no UTC time in the answer";
        return OnvifResult::BadAnswer;
    }
    std::tm tm{};
    tm.tm_year = when->UTCDateTime->Date->Year - 1900;
    tm.tm_mon = when->UTCDateTime->Date->Month - 1;
    tm.tm_mday = when->UTCDateTime->Date->Day;
    tm.tm_hour = when->UTCDateTime->Time->Hour;
    tm.tm_min = when->UTCDateTime->Time->Minute;
    tm.tm_sec = when->UTCDateTime->Time->Second;
    const time_t camera = timegm(&tm);
    if (camera == static_cast<time_t>(-1)) {
        m_lastError = "unreadable UTC time";
        return OnvifResult::BadAnswer;
    }
    m_clockOffset = static_cast<int64_t>(camera) - static_cast<int64_t>(std::time(nullptr));
    return OnvifResult::Ok;
}

OnvifResult OnvifSoapClient::deviceInformation(OnvifDeviceInformation &out)
{
    _tds__GetDeviceInformation request;
    _tds__GetDeviceInformationResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetDeviceInformation(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.manufacturer = response.Manufacturer;
    out.model = response.Model;
    out.firmwareVersion = response.FirmwareVersion;
    out.serialNumber = response.SerialNumber;
    out.hardwareId = response.HardwareId;
    return result;
}

OnvifResult OnvifSoapClient::capabilities(OnvifServiceAddresses &out)
{
    _tds__GetCapabilities request;
    request.Category.push_back(tt__CapabilityCategory__All);
    _tds__GetCapabilitiesResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetCapabilities(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    const tt__Capabilities *caps = response.Capabilities;
    if (!caps) {
        m_lastError = "no capabilities in the answer";
        return OnvifResult::BadAnswer;
    }
    auto rebased = [this](const std::string &xaddr) {
        return xaddr.empty() ? xaddr : rebaseServiceAddress(xaddr, m_deviceAddress);
    };
    out = OnvifServiceAddresses();
    if (caps->Device)
        out.device = rebased(caps->Device->XAddr);
    if (caps->Media)
        out.media = rebased(caps->Media->XAddr);
    if (caps->PTZ)
        out.ptz = rebased(caps->PTZ->XAddr);
    if (caps->Events)
        out.events = rebased(caps->Events->XAddr);
    if (caps->Imaging)
        out.imaging = rebased(caps->Imaging->XAddr);
    if (caps->Analytics)
        out.analytics = rebased(caps->Analytics->XAddr);
    return result;
}

OnvifResult OnvifSoapClient::networkInterfaces(std::vector<OnvifNetworkInterface> &out)
{
    _tds__GetNetworkInterfaces request;
    _tds__GetNetworkInterfacesResponse response;
    const OnvifResult result = call(true, [&](soap *s, const char *endpoint) {
        return soap_call___tds__GetNetworkInterfaces(s, endpoint, nullptr, &request, response);
    });
    if (result != OnvifResult::Ok)
        return result;
    out.clear();
    for (const tt__NetworkInterface *nic : response.NetworkInterfaces) {
        if (!nic)
            continue;
        OnvifNetworkInterface item;
        item.token = nic->token;
        item.enabled = nic->Enabled;
        if (nic->Info) {
            item.name = text(nic->Info->Name);
            item.hwAddress = nic->Info->HwAddress;
            item.mtu = nic->Info->MTU ? *nic->Info->MTU : 0;
        }
        if (nic->IPv4) {
            item.ipv4Enabled = nic->IPv4->Enabled;
            if (const tt__IPv4Configuration *config = nic->IPv4->Config) {
                item.dhcp = config->DHCP;
                for (const tt__PrefixedIPv4Address *a : config->Manual) {
                    if (a)
                        item.manual.push_back(addressOf(*a));
                }
                if (config->FromDHCP)
                    item.fromDhcp.push_back(addressOf(*config->FromDHCP));
            }
        }
        out.push_back(std::move(item));
    }
    return result;
}

} // namespace zuziredi
