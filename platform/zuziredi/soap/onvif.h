// gSOAP interface of the camera services the library speaks. soapcpp2 turns
// this file into the serializers and client stubs (see ../CMakeLists.txt);
// nothing here is compiled directly.
//
// Naming follows gSOAP's conventions: "ns__Name" is element or type Name in
// namespace prefix ns, a leading underscore marks a top-level element
// (_tds__GetDNS), a single underscore inside a name is a hyphen in XML
// (RTP_Unicast is "RTP-Unicast") and _USCORE is a literal underscore.
// Members are elements unless marked with '@' (attributes); "0" after a
// member's name makes it optional, "1" required; std::vector members are
// sequences. Unknown elements in answers are skipped, so the types below
// name only what the library reads or writes, in the cameras' element order.

#import "wsdd10.h" // WS-Discovery 2005/04 over WS-Addressing 2004/08, as ONVIF cameras speak it
// wsa.h lets its prefix take WS-Addressing 2005/08 as well, which would claim the
// event service's wsa5 elements: here wsa is the 2004/08 version only.
//gsoap wsa schema namespace2: http://schemas.xmlsoap.org/ws/2004/08/addressing
#import "wsse.h"

//gsoap tds service name: Device
//gsoap tds service type: DevicePortType
//gsoap tds service namespace: http://www.onvif.org/ver10/device/wsdl
//gsoap tds service transport: http://schemas.xmlsoap.org/soap/http
//gsoap tds schema namespace: http://www.onvif.org/ver10/device/wsdl
//gsoap tds schema elementForm: qualified
//gsoap tds schema attributeForm: unqualified

//gsoap trt service name: Media
//gsoap trt service type: MediaPortType
//gsoap trt service namespace: http://www.onvif.org/ver10/media/wsdl
//gsoap trt service transport: http://schemas.xmlsoap.org/soap/http
//gsoap trt schema namespace: http://www.onvif.org/ver10/media/wsdl
//gsoap trt schema elementForm: qualified
//gsoap trt schema attributeForm: unqualified

//gsoap tptz service name: PTZ
//gsoap tptz service type: PTZ
//gsoap tptz service namespace: http://www.onvif.org/ver20/ptz/wsdl
//gsoap tptz service transport: http://schemas.xmlsoap.org/soap/http
//gsoap tptz schema namespace: http://www.onvif.org/ver20/ptz/wsdl
//gsoap tptz schema elementForm: qualified
//gsoap tptz schema attributeForm: unqualified

//gsoap tev service name: Events
//gsoap tev service type: EventPortType
//gsoap tev service namespace: http://www.onvif.org/ver10/events/wsdl
//gsoap tev service transport: http://schemas.xmlsoap.org/soap/http
//gsoap tev schema namespace: http://www.onvif.org/ver10/events/wsdl
//gsoap tev schema elementForm: qualified
//gsoap tev schema attributeForm: unqualified

//gsoap timg service name: Imaging
//gsoap timg service type: ImagingPort
//gsoap timg service namespace: http://www.onvif.org/ver20/imaging/wsdl
//gsoap timg service transport: http://schemas.xmlsoap.org/soap/http
//gsoap timg schema namespace: http://www.onvif.org/ver20/imaging/wsdl
//gsoap timg schema elementForm: qualified
//gsoap timg schema attributeForm: unqualified

// WS-Addressing of the event service's requests: only the header fields and
// the endpoint reference the library uses. gSOAP's wsa5.h is not imported: it
// would switch its WS-Security and discovery plugins to this version of
// WS-Addressing, while WS-Discovery speaks the 2004 one.
//gsoap wsa5 schema namespace: http://www.w3.org/2005/08/addressing
//gsoap wsa5 schema elementForm: qualified
//gsoap wsa5 schema attributeForm: unqualified

//gsoap wsnt schema namespace: http://docs.oasis-open.org/wsn/b-2
//gsoap wsnt schema elementForm: qualified
//gsoap wsnt schema attributeForm: unqualified

//gsoap tt schema namespace: http://www.onvif.org/ver10/schema
//gsoap tt schema elementForm: qualified
//gsoap tt schema attributeForm: unqualified

#import "stlvector.h"
#include <string>

/* ---- common schema types ---------------------------------------------- */

enum tt__SetDateTimeType { tt__SetDateTimeType__Manual, tt__SetDateTimeType__NTP };
enum tt__CapabilityCategory {
    tt__CapabilityCategory__All, tt__CapabilityCategory__Analytics, tt__CapabilityCategory__Device,
    tt__CapabilityCategory__Events, tt__CapabilityCategory__Imaging, tt__CapabilityCategory__Media,
    tt__CapabilityCategory__PTZ
};
enum tt__IPType { tt__IPType__IPv4, tt__IPType__IPv6 };
enum tt__NetworkProtocolType { tt__NetworkProtocolType__HTTP, tt__NetworkProtocolType__HTTPS, tt__NetworkProtocolType__RTSP };
enum tt__FactoryDefaultType { tt__FactoryDefaultType__Hard, tt__FactoryDefaultType__Soft };
enum tt__StreamType { tt__StreamType__RTP_Unicast, tt__StreamType__RTP_Multicast };
enum tt__TransportProtocol {
    tt__TransportProtocol__UDP, tt__TransportProtocol__TCP, tt__TransportProtocol__RTSP, tt__TransportProtocol__HTTP
};
enum tt__VideoEncoding { tt__VideoEncoding__JPEG, tt__VideoEncoding__MPEG4, tt__VideoEncoding__H264 };

typedef std::string tt__ReferenceToken;
typedef std::string tt__IPv4Address;
typedef std::string tt__IPv6Address;
typedef std::string tt__HwAddress;
typedef std::string tt__Name;
typedef std::string xsd__anyURI;
typedef std::string xsd__duration;

class tt__Date { public: int Year 1; int Month 1; int Day 1; };
class tt__Time { public: int Hour 1; int Minute 1; int Second 1; };
class tt__DateTime { public: tt__Time *Time 1; tt__Date *Date 1; };
class tt__TimeZone { public: std::string TZ 1; };

class tt__SystemDateTime {
public:
    enum tt__SetDateTimeType DateTimeType 1;
    bool DaylightSavings 1;
    tt__TimeZone *TimeZone 0;
    tt__DateTime *UTCDateTime 0;
    tt__DateTime *LocalDateTime 0;
};

class tt__SystemCapabilities { public: bool *FirmwareUpgrade 0; };
class tt__DeviceCapabilities { public: xsd__anyURI XAddr 1; tt__SystemCapabilities *System 0; };
class tt__EventCapabilities { public: xsd__anyURI XAddr 1; bool WSSubscriptionPolicySupport 1; bool WSPullPointSupport 1; };
class tt__ImagingCapabilities { public: xsd__anyURI XAddr 1; };
class tt__RealTimeStreamingCapabilities {
public:
    bool *RTPMulticast 0;
    bool *RTP_USCORETCP 0;
    bool *RTP_USCORERTSP_USCORETCP 0;
};
class tt__MediaCapabilities { public: xsd__anyURI XAddr 1; tt__RealTimeStreamingCapabilities *StreamingCapabilities 1; };
class tt__PTZCapabilities { public: xsd__anyURI XAddr 1; };
class tt__AnalyticsCapabilities { public: xsd__anyURI XAddr 1; };

class tt__Capabilities {
public:
    tt__AnalyticsCapabilities *Analytics 0;
    tt__DeviceCapabilities *Device 0;
    tt__EventCapabilities *Events 0;
    tt__ImagingCapabilities *Imaging 0;
    tt__MediaCapabilities *Media 0;
    tt__PTZCapabilities *PTZ 0;
};

class tds__Version { public: int Major 1; int Minor 1; };
class tds__Service {
public:
    xsd__anyURI Namespace 1;
    xsd__anyURI XAddr 1;
    tds__Version *Version 1;
};

class tt__PrefixedIPv4Address { public: tt__IPv4Address Address 1; int PrefixLength 1; };
class tt__PrefixedIPv6Address { public: tt__IPv6Address Address 1; int PrefixLength 1; };

class tt__NetworkInterfaceInfo { public: std::string *Name 0; tt__HwAddress HwAddress 1; int *MTU 0; };

class tt__IPv4Configuration {
public:
    std::vector<tt__PrefixedIPv4Address*> Manual 0;
    tt__PrefixedIPv4Address *LinkLocal 0;
    tt__PrefixedIPv4Address *FromDHCP 0;
    bool DHCP 1;
};
class tt__IPv4NetworkInterface { public: bool Enabled 1; tt__IPv4Configuration *Config 1; };

class tt__NetworkInterface {
public:
    @tt__ReferenceToken token 1;
    bool Enabled 1;
    tt__NetworkInterfaceInfo *Info 0;
    tt__IPv4NetworkInterface *IPv4 0;
};

class tt__IPv4NetworkInterfaceSetConfiguration {
public:
    bool *Enabled 0;
    std::vector<tt__PrefixedIPv4Address*> Manual 0;
    bool *DHCP 0;
};
class tt__NetworkInterfaceSetConfiguration {
public:
    bool *Enabled 0;
    int *MTU 0;
    tt__IPv4NetworkInterfaceSetConfiguration *IPv4 0;
};

class tt__NetworkGateway {
public:
    std::vector<tt__IPv4Address> IPv4Address 0;
    std::vector<tt__IPv6Address> IPv6Address 0;
};

class tt__IPAddress {
public:
    enum tt__IPType Type 1;
    tt__IPv4Address *IPv4Address 0;
    tt__IPv6Address *IPv6Address 0;
};
class tt__DNSInformation {
public:
    bool FromDHCP 1;
    std::vector<std::string> SearchDomain 0;
    std::vector<tt__IPAddress*> DNSFromDHCP 0;
    std::vector<tt__IPAddress*> DNSManual 0;
};

class tt__NetworkProtocol {
public:
    enum tt__NetworkProtocolType Name 1;
    bool Enabled 1;
    std::vector<int> Port 1;
};

class tt__IntRectangle { public: @int x 1; @int y 1; @int width 1; @int height 1; };
class tt__VideoResolution { public: int Width 1; int Height 1; };
class tt__VideoRateControl { public: int FrameRateLimit 1; int EncodingInterval 1; int BitrateLimit 1; };

class tt__VideoSourceConfiguration {
public:
    @tt__ReferenceToken token 1;
    tt__Name Name 1;
    int UseCount 1;
    tt__ReferenceToken SourceToken 1;
    tt__IntRectangle *Bounds 1;
};
class tt__VideoEncoderConfiguration {
public:
    @tt__ReferenceToken token 1;
    tt__Name Name 1;
    int UseCount 1;
    enum tt__VideoEncoding Encoding 1;
    tt__VideoResolution *Resolution 1;
    float Quality 1;
    tt__VideoRateControl *RateControl 0;
};
class tt__PTZConfiguration {
public:
    @tt__ReferenceToken token 1;
    tt__Name Name 1;
    int UseCount 1;
    tt__ReferenceToken NodeToken 1;
};
class tt__Profile {
public:
    @tt__ReferenceToken token 1;
    @bool *fixed 0;
    tt__Name Name 1;
    tt__VideoSourceConfiguration *VideoSourceConfiguration 0;
    tt__VideoEncoderConfiguration *VideoEncoderConfiguration 0;
    tt__PTZConfiguration *PTZConfiguration 0;
};

class tt__Transport { public: enum tt__TransportProtocol Protocol 1; };
class tt__StreamSetup { public: enum tt__StreamType Stream 1; tt__Transport *Transport 1; };
class tt__MediaUri {
public:
    xsd__anyURI Uri 1;
    bool InvalidAfterConnect 1;
    bool InvalidAfterReboot 1;
    xsd__duration Timeout 1;
};

class tt__VideoSource {
public:
    @tt__ReferenceToken token 1;
    float Framerate 1;
    tt__VideoResolution *Resolution 1;
};


mutable struct SOAP_ENV__Header
{
    char *wsa5__MessageID 0;
    mustUnderstand char *wsa5__To 0;
    mustUnderstand char *wsa5__Action 0;
};
class wsa5__EndpointReferenceType { public: xsd__anyURI Address 1; };

/* On-screen texts (media service). Positions are vectors in -1 .. 1, x to
   the right and y upwards, used when the position type is "Custom". */
class tt__Vector { public: @float *x 0; @float *y 0; };
class tt__OSDPosConfiguration { public: std::string Type 1; tt__Vector *Pos 0; };
class tt__OSDTextConfiguration {
public:
    @bool *IsPersistentText 0;
    std::string Type 1;            // Plain, Date, Time, DateAndTime
    std::string *DateFormat 0;
    std::string *TimeFormat 0;
    int *FontSize 0;
    std::string *PlainText 0;
};
enum tt__OSDType { tt__OSDType__Text, tt__OSDType__Image, tt__OSDType__Extended };
class tt__OSDConfiguration {
public:
    @tt__ReferenceToken token 1;
    tt__ReferenceToken VideoSourceConfigurationToken 1;
    enum tt__OSDType Type 1;
    tt__OSDPosConfiguration *Position 1;
    tt__OSDTextConfiguration *TextString 0;
};

/* PTZ speeds: pan and tilt in a 2D vector, zoom in a 1D vector, each in
   -1 .. 1 of the generic velocity space. */
class tt__Vector2D { public: @float x 1; @float y 1; @xsd__anyURI *space 0; };
class tt__Vector1D { public: @float x 1; @xsd__anyURI *space 0; };
class tt__PTZSpeed { public: tt__Vector2D *PanTilt 0; tt__Vector1D *Zoom 0; };
class tt__PTZPreset { public: @tt__ReferenceToken *token 0; tt__Name *Name 0; };

/* Focus of the imaging service. */
class tt__ContinuousFocus { public: float Speed 1; };
class tt__FocusMove { public: tt__ContinuousFocus *Continuous 0; };

/* Notifications of the event service: a topic text (e.g.
   "tns1:VideoSource/MotionAlarm") and the message with its source and data
   items. */
class tt__SimpleItem { public: @std::string Name 1; @std::string Value 1; };
class tt__ItemList { public: std::vector<tt__SimpleItem*> SimpleItem 0; };
class _tt__Message {
public:
    @time_t *UtcTime 0;
    @std::string *PropertyOperation 0;
    tt__ItemList *Source 0;
    tt__ItemList *Key 0;
    tt__ItemList *Data 0;
};
class wsnt__TopicExpressionType { public: std::string __item; @xsd__anyURI *Dialect 0; };
class wsnt__MessageContent { public: _tt__Message *tt__Message 0; };
class wsnt__NotificationMessageHolderType {
public:
    wsnt__TopicExpressionType *Topic 0;
    wsnt__MessageContent *Message 1;
};

/* ---- device service --------------------------------------------------- */

class _tds__GetSystemDateAndTime { };
class _tds__GetSystemDateAndTimeResponse { public: tt__SystemDateTime *SystemDateAndTime 1; };

class _tds__GetDeviceInformation { };
class _tds__GetDeviceInformationResponse {
public:
    std::string Manufacturer 1;
    std::string Model 1;
    std::string FirmwareVersion 1;
    std::string SerialNumber 1;
    std::string HardwareId 1;
};

class _tds__GetCapabilities { public: std::vector<enum tt__CapabilityCategory> Category 0; };
class _tds__GetCapabilitiesResponse { public: tt__Capabilities *Capabilities 1; };

class _tds__GetServices { public: bool IncludeCapability 1; };
class _tds__GetServicesResponse { public: std::vector<tds__Service*> Service 1; };

class _tds__GetNetworkInterfaces { };
class _tds__GetNetworkInterfacesResponse { public: std::vector<tt__NetworkInterface*> NetworkInterfaces 1; };

class _tds__SetNetworkInterfaces {
public:
    tt__ReferenceToken InterfaceToken 1;
    tt__NetworkInterfaceSetConfiguration *NetworkInterface 1;
};
class _tds__SetNetworkInterfacesResponse { public: bool RebootNeeded 1; };

class _tds__GetNetworkDefaultGateway { };
class _tds__GetNetworkDefaultGatewayResponse { public: tt__NetworkGateway *NetworkGateway 1; };

class _tds__SetNetworkDefaultGateway {
public:
    std::vector<tt__IPv4Address> IPv4Address 0;
    std::vector<tt__IPv6Address> IPv6Address 0;
};
class _tds__SetNetworkDefaultGatewayResponse { };

class _tds__GetDNS { };
class _tds__GetDNSResponse { public: tt__DNSInformation *DNSInformation 1; };

class _tds__SetDNS {
public:
    bool FromDHCP 1;
    std::vector<std::string> SearchDomain 0;
    std::vector<tt__IPAddress*> DNSManual 0;
};
class _tds__SetDNSResponse { };

class _tds__GetNetworkProtocols { };
class _tds__GetNetworkProtocolsResponse { public: std::vector<tt__NetworkProtocol*> NetworkProtocols 0; };

class _tds__SetNetworkProtocols { public: std::vector<tt__NetworkProtocol*> NetworkProtocols 1; };
class _tds__SetNetworkProtocolsResponse { };

class _tds__SetSystemFactoryDefault { public: enum tt__FactoryDefaultType FactoryDefault 1; };
class _tds__SetSystemFactoryDefaultResponse { };

class _tds__SystemReboot { };
class _tds__SystemRebootResponse { public: std::string Message 1; };

//gsoap tds service method-style: GetSystemDateAndTime document
//gsoap tds service method-encoding: GetSystemDateAndTime literal
//gsoap tds service method-action: GetSystemDateAndTime http://www.onvif.org/ver10/device/wsdl/GetSystemDateAndTime
int __tds__GetSystemDateAndTime(_tds__GetSystemDateAndTime *tds__GetSystemDateAndTime, _tds__GetSystemDateAndTimeResponse &tds__GetSystemDateAndTimeResponse);

//gsoap tds service method-style: GetDeviceInformation document
//gsoap tds service method-encoding: GetDeviceInformation literal
//gsoap tds service method-action: GetDeviceInformation http://www.onvif.org/ver10/device/wsdl/GetDeviceInformation
int __tds__GetDeviceInformation(_tds__GetDeviceInformation *tds__GetDeviceInformation, _tds__GetDeviceInformationResponse &tds__GetDeviceInformationResponse);

//gsoap tds service method-style: GetCapabilities document
//gsoap tds service method-encoding: GetCapabilities literal
//gsoap tds service method-action: GetCapabilities http://www.onvif.org/ver10/device/wsdl/GetCapabilities
int __tds__GetCapabilities(_tds__GetCapabilities *tds__GetCapabilities, _tds__GetCapabilitiesResponse &tds__GetCapabilitiesResponse);

//gsoap tds service method-style: GetServices document
//gsoap tds service method-encoding: GetServices literal
//gsoap tds service method-action: GetServices http://www.onvif.org/ver10/device/wsdl/GetServices
int __tds__GetServices(_tds__GetServices *tds__GetServices, _tds__GetServicesResponse &tds__GetServicesResponse);

//gsoap tds service method-style: GetNetworkInterfaces document
//gsoap tds service method-encoding: GetNetworkInterfaces literal
//gsoap tds service method-action: GetNetworkInterfaces http://www.onvif.org/ver10/device/wsdl/GetNetworkInterfaces
int __tds__GetNetworkInterfaces(_tds__GetNetworkInterfaces *tds__GetNetworkInterfaces, _tds__GetNetworkInterfacesResponse &tds__GetNetworkInterfacesResponse);

//gsoap tds service method-style: SetNetworkInterfaces document
//gsoap tds service method-encoding: SetNetworkInterfaces literal
//gsoap tds service method-action: SetNetworkInterfaces http://www.onvif.org/ver10/device/wsdl/SetNetworkInterfaces
int __tds__SetNetworkInterfaces(_tds__SetNetworkInterfaces *tds__SetNetworkInterfaces, _tds__SetNetworkInterfacesResponse &tds__SetNetworkInterfacesResponse);

//gsoap tds service method-style: GetNetworkDefaultGateway document
//gsoap tds service method-encoding: GetNetworkDefaultGateway literal
//gsoap tds service method-action: GetNetworkDefaultGateway http://www.onvif.org/ver10/device/wsdl/GetNetworkDefaultGateway
int __tds__GetNetworkDefaultGateway(_tds__GetNetworkDefaultGateway *tds__GetNetworkDefaultGateway, _tds__GetNetworkDefaultGatewayResponse &tds__GetNetworkDefaultGatewayResponse);

//gsoap tds service method-style: SetNetworkDefaultGateway document
//gsoap tds service method-encoding: SetNetworkDefaultGateway literal
//gsoap tds service method-action: SetNetworkDefaultGateway http://www.onvif.org/ver10/device/wsdl/SetNetworkDefaultGateway
int __tds__SetNetworkDefaultGateway(_tds__SetNetworkDefaultGateway *tds__SetNetworkDefaultGateway, _tds__SetNetworkDefaultGatewayResponse &tds__SetNetworkDefaultGatewayResponse);

//gsoap tds service method-style: GetDNS document
//gsoap tds service method-encoding: GetDNS literal
//gsoap tds service method-action: GetDNS http://www.onvif.org/ver10/device/wsdl/GetDNS
int __tds__GetDNS(_tds__GetDNS *tds__GetDNS, _tds__GetDNSResponse &tds__GetDNSResponse);

//gsoap tds service method-style: SetDNS document
//gsoap tds service method-encoding: SetDNS literal
//gsoap tds service method-action: SetDNS http://www.onvif.org/ver10/device/wsdl/SetDNS
int __tds__SetDNS(_tds__SetDNS *tds__SetDNS, _tds__SetDNSResponse &tds__SetDNSResponse);

//gsoap tds service method-style: GetNetworkProtocols document
//gsoap tds service method-encoding: GetNetworkProtocols literal
//gsoap tds service method-action: GetNetworkProtocols http://www.onvif.org/ver10/device/wsdl/GetNetworkProtocols
int __tds__GetNetworkProtocols(_tds__GetNetworkProtocols *tds__GetNetworkProtocols, _tds__GetNetworkProtocolsResponse &tds__GetNetworkProtocolsResponse);

//gsoap tds service method-style: SetNetworkProtocols document
//gsoap tds service method-encoding: SetNetworkProtocols literal
//gsoap tds service method-action: SetNetworkProtocols http://www.onvif.org/ver10/device/wsdl/SetNetworkProtocols
int __tds__SetNetworkProtocols(_tds__SetNetworkProtocols *tds__SetNetworkProtocols, _tds__SetNetworkProtocolsResponse &tds__SetNetworkProtocolsResponse);

//gsoap tds service method-style: SetSystemFactoryDefault document
//gsoap tds service method-encoding: SetSystemFactoryDefault literal
//gsoap tds service method-action: SetSystemFactoryDefault http://www.onvif.org/ver10/device/wsdl/SetSystemFactoryDefault
int __tds__SetSystemFactoryDefault(_tds__SetSystemFactoryDefault *tds__SetSystemFactoryDefault, _tds__SetSystemFactoryDefaultResponse &tds__SetSystemFactoryDefaultResponse);

//gsoap tds service method-style: SystemReboot document
//gsoap tds service method-encoding: SystemReboot literal
//gsoap tds service method-action: SystemReboot http://www.onvif.org/ver10/device/wsdl/SystemReboot
int __tds__SystemReboot(_tds__SystemReboot *tds__SystemReboot, _tds__SystemRebootResponse &tds__SystemRebootResponse);

class _tds__StartFirmwareUpgrade { };
class _tds__StartFirmwareUpgradeResponse {
public:
    xsd__anyURI UploadUri 1;
    xsd__duration UploadDelay 1;
    xsd__duration ExpectedDownTime 1;
};

//gsoap tds service method-style: StartFirmwareUpgrade document
//gsoap tds service method-encoding: StartFirmwareUpgrade literal
//gsoap tds service method-action: StartFirmwareUpgrade http://www.onvif.org/ver10/device/wsdl/StartFirmwareUpgrade
int __tds__StartFirmwareUpgrade(_tds__StartFirmwareUpgrade *tds__StartFirmwareUpgrade, _tds__StartFirmwareUpgradeResponse &tds__StartFirmwareUpgradeResponse);

/* ---- media service ---------------------------------------------------- */

class _trt__GetProfiles { };
class _trt__GetProfilesResponse { public: std::vector<tt__Profile*> Profiles 0; };

class _trt__GetStreamUri { public: tt__StreamSetup *StreamSetup 1; tt__ReferenceToken ProfileToken 1; };
class _trt__GetStreamUriResponse { public: tt__MediaUri *MediaUri 1; };

class _trt__GetSnapshotUri { public: tt__ReferenceToken ProfileToken 1; };
class _trt__GetSnapshotUriResponse { public: tt__MediaUri *MediaUri 1; };

class _trt__GetVideoSources { };
class _trt__GetVideoSourcesResponse { public: std::vector<tt__VideoSource*> VideoSources 0; };

//gsoap trt service method-style: GetProfiles document
//gsoap trt service method-encoding: GetProfiles literal
//gsoap trt service method-action: GetProfiles http://www.onvif.org/ver10/media/wsdl/GetProfiles
int __trt__GetProfiles(_trt__GetProfiles *trt__GetProfiles, _trt__GetProfilesResponse &trt__GetProfilesResponse);

//gsoap trt service method-style: GetStreamUri document
//gsoap trt service method-encoding: GetStreamUri literal
//gsoap trt service method-action: GetStreamUri http://www.onvif.org/ver10/media/wsdl/GetStreamUri
int __trt__GetStreamUri(_trt__GetStreamUri *trt__GetStreamUri, _trt__GetStreamUriResponse &trt__GetStreamUriResponse);

//gsoap trt service method-style: GetSnapshotUri document
//gsoap trt service method-encoding: GetSnapshotUri literal
//gsoap trt service method-action: GetSnapshotUri http://www.onvif.org/ver10/media/wsdl/GetSnapshotUri
int __trt__GetSnapshotUri(_trt__GetSnapshotUri *trt__GetSnapshotUri, _trt__GetSnapshotUriResponse &trt__GetSnapshotUriResponse);

//gsoap trt service method-style: GetVideoSources document
//gsoap trt service method-encoding: GetVideoSources literal
//gsoap trt service method-action: GetVideoSources http://www.onvif.org/ver10/media/wsdl/GetVideoSources
int __trt__GetVideoSources(_trt__GetVideoSources *trt__GetVideoSources, _trt__GetVideoSourcesResponse &trt__GetVideoSourcesResponse);

class _trt__GetOSDs { public: tt__ReferenceToken *ConfigurationToken 0; };
class _trt__GetOSDsResponse { public: std::vector<tt__OSDConfiguration*> OSDs 0; };
class _trt__SetOSD { public: tt__OSDConfiguration *OSD 1; };
class _trt__SetOSDResponse { };

//gsoap trt service method-style: GetOSDs document
//gsoap trt service method-encoding: GetOSDs literal
//gsoap trt service method-action: GetOSDs http://www.onvif.org/ver10/media/wsdl/GetOSDs
int __trt__GetOSDs(_trt__GetOSDs *trt__GetOSDs, _trt__GetOSDsResponse &trt__GetOSDsResponse);

//gsoap trt service method-style: SetOSD document
//gsoap trt service method-encoding: SetOSD literal
//gsoap trt service method-action: SetOSD http://www.onvif.org/ver10/media/wsdl/SetOSD
int __trt__SetOSD(_trt__SetOSD *trt__SetOSD, _trt__SetOSDResponse &trt__SetOSDResponse);

/* ---- PTZ service ------------------------------------------------------ */

class _tptz__ContinuousMove { public: tt__ReferenceToken ProfileToken 1; tt__PTZSpeed *Velocity 1; xsd__duration *Timeout 0; };
class _tptz__ContinuousMoveResponse { };
class _tptz__Stop { public: tt__ReferenceToken ProfileToken 1; bool *PanTilt 0; bool *Zoom 0; };
class _tptz__StopResponse { };
class _tptz__GetPresets { public: tt__ReferenceToken ProfileToken 1; };
class _tptz__GetPresetsResponse { public: std::vector<tt__PTZPreset*> Preset 0; };
class _tptz__GotoPreset { public: tt__ReferenceToken ProfileToken 1; tt__ReferenceToken PresetToken 1; };
class _tptz__GotoPresetResponse { };
class _tptz__SetPreset { public: tt__ReferenceToken ProfileToken 1; std::string *PresetName 0; tt__ReferenceToken *PresetToken 0; };
class _tptz__SetPresetResponse { public: tt__ReferenceToken PresetToken 1; };
class _tptz__RemovePreset { public: tt__ReferenceToken ProfileToken 1; tt__ReferenceToken PresetToken 1; };
class _tptz__RemovePresetResponse { };

//gsoap tptz service method-style: ContinuousMove document
//gsoap tptz service method-encoding: ContinuousMove literal
//gsoap tptz service method-action: ContinuousMove http://www.onvif.org/ver20/ptz/wsdl/ContinuousMove
int __tptz__ContinuousMove(_tptz__ContinuousMove *tptz__ContinuousMove, _tptz__ContinuousMoveResponse &tptz__ContinuousMoveResponse);

//gsoap tptz service method-style: Stop document
//gsoap tptz service method-encoding: Stop literal
//gsoap tptz service method-action: Stop http://www.onvif.org/ver20/ptz/wsdl/Stop
int __tptz__Stop(_tptz__Stop *tptz__Stop, _tptz__StopResponse &tptz__StopResponse);

//gsoap tptz service method-style: GetPresets document
//gsoap tptz service method-encoding: GetPresets literal
//gsoap tptz service method-action: GetPresets http://www.onvif.org/ver20/ptz/wsdl/GetPresets
int __tptz__GetPresets(_tptz__GetPresets *tptz__GetPresets, _tptz__GetPresetsResponse &tptz__GetPresetsResponse);

//gsoap tptz service method-style: GotoPreset document
//gsoap tptz service method-encoding: GotoPreset literal
//gsoap tptz service method-action: GotoPreset http://www.onvif.org/ver20/ptz/wsdl/GotoPreset
int __tptz__GotoPreset(_tptz__GotoPreset *tptz__GotoPreset, _tptz__GotoPresetResponse &tptz__GotoPresetResponse);

//gsoap tptz service method-style: SetPreset document
//gsoap tptz service method-encoding: SetPreset literal
//gsoap tptz service method-action: SetPreset http://www.onvif.org/ver20/ptz/wsdl/SetPreset
int __tptz__SetPreset(_tptz__SetPreset *tptz__SetPreset, _tptz__SetPresetResponse &tptz__SetPresetResponse);

//gsoap tptz service method-style: RemovePreset document
//gsoap tptz service method-encoding: RemovePreset literal
//gsoap tptz service method-action: RemovePreset http://www.onvif.org/ver20/ptz/wsdl/RemovePreset
int __tptz__RemovePreset(_tptz__RemovePreset *tptz__RemovePreset, _tptz__RemovePresetResponse &tptz__RemovePresetResponse);

/* ---- imaging service -------------------------------------------------- */

class _timg__Move { public: tt__ReferenceToken VideoSourceToken 1; tt__FocusMove *Focus 1; };
class _timg__MoveResponse { };
class _timg__Stop { public: tt__ReferenceToken VideoSourceToken 1; };
class _timg__StopResponse { };

//gsoap timg service method-style: Move document
//gsoap timg service method-encoding: Move literal
//gsoap timg service method-action: Move http://www.onvif.org/ver20/imaging/wsdl/Move
int __timg__Move(_timg__Move *timg__Move, _timg__MoveResponse &timg__MoveResponse);

//gsoap timg service method-style: Stop document
//gsoap timg service method-encoding: Stop literal
//gsoap timg service method-action: Stop http://www.onvif.org/ver20/imaging/wsdl/Stop
int __timg__Stop(_timg__Stop *timg__Stop, _timg__StopResponse &timg__StopResponse);

/* ---- event service ---------------------------------------------------- */

// Times as the cameras take them: a duration ("PT60S") or a date and time.
class _tev__CreatePullPointSubscription { public: std::string *InitialTerminationTime 0; };
class _tev__CreatePullPointSubscriptionResponse { public: wsa5__EndpointReferenceType SubscriptionReference 1; };
class _tev__PullMessages { public: xsd__duration Timeout 1; int MessageLimit 1; };
class _tev__PullMessagesResponse { public: std::vector<wsnt__NotificationMessageHolderType*> wsnt__NotificationMessage 0; };
class _wsnt__Renew { public: std::string TerminationTime 1; };
class _wsnt__RenewResponse { };
class _wsnt__Unsubscribe { };
class _wsnt__UnsubscribeResponse { };

//gsoap tev service method-style: CreatePullPointSubscription document
//gsoap tev service method-encoding: CreatePullPointSubscription literal
//gsoap tev service method-action: CreatePullPointSubscription http://www.onvif.org/ver10/events/wsdl/EventPortType/CreatePullPointSubscriptionRequest
int __tev__CreatePullPointSubscription(_tev__CreatePullPointSubscription *tev__CreatePullPointSubscription, _tev__CreatePullPointSubscriptionResponse &tev__CreatePullPointSubscriptionResponse);

//gsoap tev service method-style: PullMessages document
//gsoap tev service method-encoding: PullMessages literal
//gsoap tev service method-action: PullMessages http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest
int __tev__PullMessages(_tev__PullMessages *tev__PullMessages, _tev__PullMessagesResponse &tev__PullMessagesResponse);

//gsoap tev service method-style: Renew document
//gsoap tev service method-encoding: Renew literal
//gsoap tev service method-action: Renew http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest
int __tev__Renew(_wsnt__Renew *wsnt__Renew, _wsnt__RenewResponse &wsnt__RenewResponse);

//gsoap tev service method-style: Unsubscribe document
//gsoap tev service method-encoding: Unsubscribe literal
//gsoap tev service method-action: Unsubscribe http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/UnsubscribeRequest
int __tev__Unsubscribe(_wsnt__Unsubscribe *wsnt__Unsubscribe, _wsnt__UnsubscribeResponse &wsnt__UnsubscribeResponse);
