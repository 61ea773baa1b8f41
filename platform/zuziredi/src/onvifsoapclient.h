#pragma once

// One camera's SOAP connection: a gSOAP context, the login and the camera's
// clock offset. Requests carry a WS-Security UsernameToken digest dated by
// the camera's clock; a camera that also asks for HTTP digest authentication
// gets it on the retry. Blocking calls, one at a time per object; answers
// come back as plain structs with nothing of gSOAP in them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zuziredi {

struct OnvifDeviceInformation
{
    std::string manufacturer;
    std::string model;
    std::string firmwareVersion;
    std::string serialNumber;
    std::string hardwareId;
};

// Service addresses, rewritten to the host the login used (empty: absent).
struct OnvifServiceAddresses
{
    std::string device;
    std::string media;
    std::string ptz;
    std::string events;
    std::string imaging;
    std::string analytics;
};

struct OnvifIPv4Address
{
    std::string address;
    int prefixLength = 0;
};

struct OnvifNetworkInterface
{
    std::string token;
    std::string name;
    std::string hwAddress;
    bool enabled = false;
    int mtu = 0;
    bool ipv4Enabled = false;
    bool dhcp = false;
    std::vector<OnvifIPv4Address> manual;
    std::vector<OnvifIPv4Address> fromDhcp;
};

enum class OnvifResult {
    Ok,
    ConnectFailed,  // nobody listens, or the host is unreachable
    TimedOut,       // connected, but no (complete) answer in time
    AuthFailed,     // refused the login (HTTP 401 after digest, or a NotAuthorized fault)
    Fault,          // a SOAP fault
    BadAnswer,      // not HTTP, not SOAP, or not the expected message
};

// xaddr with its scheme, host and port replaced by those of login when the
// hosts differ (a camera behind NAT or port forwarding announces its own LAN
// address); the path and query stay. Unparsable input comes back unchanged.
std::string rebaseServiceAddress(const std::string &xaddr, const std::string &login);

class OnvifSoapClient
{
public:
    // deviceAddress: the device service's URL, e.g. http://host:port/onvif/device_service
    OnvifSoapClient(std::string deviceAddress, std::string user, std::string password);
    ~OnvifSoapClient();
    OnvifSoapClient(const OnvifSoapClient &) = delete;
    OnvifSoapClient &operator=(const OnvifSoapClient &) = delete;

    // Milliseconds; 0 waits without limit.
    void setTimeouts(int connectMs, int sendMs, int receiveMs);

    // GetSystemDateAndTime without credentials: the camera's UTC clock minus
    // ours, used for the UsernameToken's Created from then on.
    OnvifResult readClockOffset();
    int64_t clockOffsetSeconds() const { return m_clockOffset; }

    OnvifResult deviceInformation(OnvifDeviceInformation &out);
    OnvifResult capabilities(OnvifServiceAddresses &out);
    OnvifResult networkInterfaces(std::vector<OnvifNetworkInterface> &out);

    // The last failure's SOAP fault code and reason, or gSOAP's error name;
    // never contains credentials.
    const std::string &lastError() const { return m_lastError; }

    const std::string &deviceAddress() const { return m_deviceAddress; }

private:
    struct Context;
    template<typename Call> OnvifResult call(bool authenticated, Call &&invoke);
    OnvifResult resultOf(int code);

    std::string m_deviceAddress;
    std::string m_user;
    std::string m_password;
    int64_t m_clockOffset = 0;
    std::string m_lastError;
    std::unique_ptr<Context> d;
};

} // namespace zuziredi
