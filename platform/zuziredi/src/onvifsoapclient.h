#pragma once

// One camera's SOAP connection: a gSOAP context, the login and the camera's
// clock offset. Requests carry a WS-Security UsernameToken digest dated by
// the camera's clock; a camera that also asks for HTTP digest authentication
// gets it on the retry. Blocking calls, one at a time per object; answers
// come back as plain structs with nothing of gSOAP in them.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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
    bool firmwareUpgrade = false;  // System.FirmwareUpgrade of the device capabilities
};

// The camera's clock as GetSystemDateAndTime tells it.
struct OnvifDateTime
{
    bool ntp = false;           // DateTimeType NTP, else Manual
    bool daylightSavings = false;
    std::string timeZone;       // POSIX TZ text
    bool hasUtc = false;
    int64_t utc = 0;            // seconds since 1970
    bool hasLocal = false;
    int64_t local = 0;          // the camera's wall clock read as if it were UTC
};

struct OnvifNetworkProtocol
{
    std::string name;  // HTTP, HTTPS, RTSP
    bool enabled = false;
    std::vector<int> ports;
};

struct OnvifDns
{
    bool fromDhcp = false;
    std::vector<std::string> manual;    // IPv4 addresses
    std::vector<std::string> dhcp;
};

struct OnvifUpgradeAnswer
{
    std::string uploadUri;
    int64_t uploadDelaySeconds = 0;
    int64_t expectedDownTimeSeconds = 0;
};

struct OnvifProfile
{
    std::string token;
    std::string name;
    std::string videoSourceConfigurationToken;
    std::string videoSourceToken;
    bool hasPtz = false;
};

// One on-screen text of a video source.
struct OnvifOsd
{
    std::string token;
    std::string videoSourceConfigurationToken;
    bool text = false;           // a text OSD (images and others are kept as they are)
    std::string positionType;    // UpperLeft, UpperRight, LowerLeft, LowerRight, Custom
    bool hasPos = false;
    float x = 0;                 // -1 .. 1, to the right
    float y = 0;                 // -1 .. 1, upwards
    std::string textType;        // Plain, Date, Time, DateAndTime
    std::string dateFormat;
    std::string timeFormat;
    std::string plainText;
    int fontSize = 0;            // 0: not given
};

struct OnvifPreset
{
    std::string token;
    std::string name;
};

// One notification of a pull point: its topic text and the message's items.
struct OnvifNotification
{
    std::string topic;
    bool hasUtcTime = false;
    int64_t utcTime = 0;
    std::string propertyOperation;  // Initialized, Changed, Deleted
    std::vector<std::pair<std::string, std::string>> source;
    std::vector<std::pair<std::string, std::string>> data;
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
// A stream's address (rtsp://) with only its host replaced by the login's
// when they differ: its own scheme and port stay. User information in it is
// dropped then.
std::string rebaseStreamAddress(const std::string &uri, const std::string &login);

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
    // The same from GetServices, for cameras that no longer answer
    // GetCapabilities (firmwareUpgrade stays false: capabilities not asked).
    OnvifResult services(OnvifServiceAddresses &out);
    OnvifResult networkInterfaces(std::vector<OnvifNetworkInterface> &out);

    // Device service. The clock is read without credentials, as at login.
    void setClockOffsetSeconds(int64_t offset) { m_clockOffset = offset; }
    OnvifResult systemDateAndTime(OnvifDateTime &out);
    OnvifResult defaultGateway(std::vector<std::string> &ipv4);
    OnvifResult dns(OnvifDns &out);
    OnvifResult networkProtocols(std::vector<OnvifNetworkProtocol> &out);
    OnvifResult setNetworkInterface(const std::string &token, bool dhcp, const std::string &address, int prefixLength,
                                    bool &rebootNeeded);
    OnvifResult setDefaultGateway(const std::string &ipv4);
    OnvifResult setDns(bool fromDhcp, const std::vector<std::string> &ipv4);
    OnvifResult setNetworkProtocols(const std::vector<OnvifNetworkProtocol> &protocols);
    OnvifResult softFactoryDefault();
    OnvifResult reboot();
    OnvifResult startFirmwareUpgrade(OnvifUpgradeAnswer &out);

    // Media service at its address.
    OnvifResult profiles(const std::string &media, std::vector<OnvifProfile> &out);
    OnvifResult videoSources(const std::string &media, std::vector<std::string> &tokens);
    // rtsp:// (RTP unicast over RTSP) or http:// address, rebased to the login's host.
    OnvifResult streamUri(const std::string &media, const std::string &profile, std::string &uri);
    OnvifResult snapshotUri(const std::string &media, const std::string &profile, std::string &uri);
    OnvifResult osds(const std::string &media, const std::string &configurationToken, std::vector<OnvifOsd> &out);
    OnvifResult setOsd(const std::string &media, const OnvifOsd &osd);

    // PTZ service at its address; speeds in -1 .. 1.
    OnvifResult continuousMove(const std::string &ptz, const std::string &profile, bool panTilt, float pan,
                               float tilt, bool zoom, float zoomSpeed);
    OnvifResult stopMove(const std::string &ptz, const std::string &profile);
    OnvifResult presets(const std::string &ptz, const std::string &profile, std::vector<OnvifPreset> &out);
    OnvifResult gotoPreset(const std::string &ptz, const std::string &profile, const std::string &preset);
    // An empty token creates a preset; its token comes back in created.
    OnvifResult setPreset(const std::string &ptz, const std::string &profile, const std::string &preset,
                          std::string &created);
    OnvifResult removePreset(const std::string &ptz, const std::string &profile, const std::string &preset);

    // Imaging service at its address: continuous focus.
    OnvifResult focusMove(const std::string &imaging, const std::string &videoSource, float speed);
    OnvifResult focusStop(const std::string &imaging, const std::string &videoSource);

    // Event service: a pull point at the events address; the others go to
    // the subscription's own address (rebased), with WS-Addressing headers.
    OnvifResult createPullPoint(const std::string &events, int terminationSeconds, std::string &subscription);
    OnvifResult pullMessages(const std::string &subscription, int timeoutSeconds, int limit,
                             std::vector<OnvifNotification> &out);
    OnvifResult renew(const std::string &subscription, int terminationSeconds);
    OnvifResult unsubscribe(const std::string &subscription);

    // HTTP GET of a picture at url (digest on a challenge): at most maxBytes.
    OnvifResult httpGet(const std::string &url, size_t maxBytes, std::string &body);

    // Safe from any thread: cuts the request under way (its socket is shut
    // down) and every later one fails at once, until resume().
    void interrupt();
    void resume();
    bool interrupted() const;

    // The last failure's SOAP fault code and reason, or gSOAP's error name;
    // never contains credentials.
    const std::string &lastError() const { return m_lastError; }

    const std::string &deviceAddress() const { return m_deviceAddress; }

private:
    struct Context;
    template<typename Call> OnvifResult call(bool authenticated, Call &&invoke);
    template<typename Call> OnvifResult callAt(const std::string &endpoint, bool authenticated, Call &&invoke);
    OnvifResult resultOf(int code);

    std::string m_deviceAddress;
    std::string m_user;
    std::string m_password;
    int64_t m_clockOffset = 0;
    std::string m_lastError;
    std::unique_ptr<Context> d;
};

} // namespace zuziredi
