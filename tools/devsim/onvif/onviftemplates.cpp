/*
 * Builds SOAP answers by filling placeholder texts in layers. An item template is filled once per
 * item, the joined items become one value of a list template, and that result is the body given to
 * envelope(), which adds the namespaces and encodes to UTF-8. fill() does not escape, because its
 * values are often finished XML, so plain text has to pass xml() at the innermost layer. fault()
 * does that escaping itself and returns a complete envelope.
 */
#include "onviftemplates.h"

#include "onvifnames.h"

namespace onviftemplates {

QString fill(const char *text, const Values &values)
{
    const QString source = QString::fromUtf8(text);
    QString out;
    out.reserve(source.size());
    int from = 0;
    for (;;) {
        // For "a{{x}}b" open is 1 and close is 4, so the name is the one character at 3 and the
        // next search starts at 6.
        const int open = source.indexOf(QLatin1String("{{"), from);
        const int close = open < 0 ? -1 : source.indexOf(QLatin1String("}}"), open + 2);
        // Reached when no placeholder is left or when an opening has no closing braces; in both
        // cases the rest is copied unchanged and the loop ends.
        if (close < 0) {
            out.append(source.midRef(from));
            return out;
        }
        out.append(source.midRef(from, open - from));
        out.append(values.value(source.mid(open + 2, close - open - 2)));
        // The search goes on in the template and not in the output, which is why XML already
        // filled in can be passed as a value.
        from = close + 2;
    }
}

QString xml(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped() covers <, >, & and the double quote but not the apostrophe. Replacing it
    // afterwards keeps the ampersand of &apos; from being escaped again.
    return escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
}

QByteArray envelope(const QString &body)
{
    // The prefixes declared here serve the body templates, which declare none of their own. A new
    // prefix in a template needs a declaration here and a value in the map below, or the answer is
    // not well-formed for a namespace-aware parser. The literal starts directly with the XML
    // declaration, since nothing may come before it.
    static const char kEnvelope[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<env:Envelope xmlns:env="{{env}}" xmlns:tt="{{tt}}" xmlns:tds="{{tds}}" xmlns:trt="{{trt}}" xmlns:ter="{{ter}}" xmlns:tptz="{{tptz}}" xmlns:timg="{{timg}}" xmlns:tev="{{tev}}" xmlns:wsnt="{{wsnt}}" xmlns:wstop="{{wstop}}" xmlns:tns1="{{tns1}}" xmlns:wsa="{{wsa}}" xmlns:xs="{{xs}}">
<env:Body>
{{body}}
</env:Body>
</env:Envelope>
)";
    // The body goes in unescaped, so it has to be finished XML.
    return fill(kEnvelope, {{QStringLiteral("env"), QLatin1String(onvifns::kSoap12)},
                            {QStringLiteral("tt"), QLatin1String(onvifns::kSchema)},
                            {QStringLiteral("tds"), QLatin1String(onvifns::kDevice)},
                            {QStringLiteral("trt"), QLatin1String(onvifns::kMedia)},
                            {QStringLiteral("ter"), QLatin1String(onvifns::kError)},
                            {QStringLiteral("tptz"), QLatin1String(onvifns::kPtz)},
                            {QStringLiteral("timg"), QLatin1String(onvifns::kImaging)},
                            {QStringLiteral("tev"), QLatin1String(onvifns::kEvents)},
                            {QStringLiteral("wsnt"), QLatin1String(onvifns::kNotification)},
                            {QStringLiteral("wstop"), QLatin1String(onvifns::kTopicSet)},
                            {QStringLiteral("tns1"), QLatin1String(onvifns::kTopics)},
                            {QStringLiteral("wsa"), QLatin1String(onvifns::kAddressing)},
                            {QStringLiteral("xs"), QLatin1String(onvifns::kXmlSchema)},
                            {QStringLiteral("body"), body}})
        .toUtf8();
}

QByteArray fault(const QString &code, const QString &subcode, const QString &reason)
{
    // The code comes without a prefix, as env: is part of the template, while the subcode brings
    // its own, as in "ter:NotAuthorized".
    static const char kFault[] = R"(<env:Fault>
<env:Code><env:Value>env:{{code}}</env:Value><env:Subcode><env:Value>{{subcode}}</env:Value></env:Subcode></env:Code>
<env:Reason><env:Text xml:lang="en">{{reason}}</env:Text></env:Reason>
</env:Fault>)";
    // The inner fill() completes the fault before it becomes the envelope's body, so braces in a
    // reason text are not taken for placeholders.
    return envelope(fill(kFault, {{QStringLiteral("code"), xml(code)},
                                  {QStringLiteral("subcode"), xml(subcode)},
                                  {QStringLiteral("reason"), xml(reason)}}));
}

// UTC and local time have separate placeholders and nothing here derives one from the other. The
// caller computes both from the same moment, or the two halves of the answer disagree.
const char kSystemDateAndTime[] = R"(<tds:GetSystemDateAndTimeResponse>
<tds:SystemDateAndTime>
<tt:DateTimeType>Manual</tt:DateTimeType>
<tt:DaylightSavings>false</tt:DaylightSavings>
<tt:TimeZone><tt:TZ>{{tz}}</tt:TZ></tt:TimeZone>
<tt:UTCDateTime>
<tt:Time><tt:Hour>{{utcHour}}</tt:Hour><tt:Minute>{{utcMinute}}</tt:Minute><tt:Second>{{utcSecond}}</tt:Second></tt:Time>
<tt:Date><tt:Year>{{utcYear}}</tt:Year><tt:Month>{{utcMonth}}</tt:Month><tt:Day>{{utcDay}}</tt:Day></tt:Date>
</tt:UTCDateTime>
<tt:LocalDateTime>
<tt:Time><tt:Hour>{{hour}}</tt:Hour><tt:Minute>{{minute}}</tt:Minute><tt:Second>{{second}}</tt:Second></tt:Time>
<tt:Date><tt:Year>{{year}}</tt:Year><tt:Month>{{month}}</tt:Month><tt:Day>{{day}}</tt:Day></tt:Date>
</tt:LocalDateTime>
</tds:SystemDateAndTime>
</tds:GetSystemDateAndTimeResponse>)";

const char kDeviceInformation[] = R"(<tds:GetDeviceInformationResponse>
<tds:Manufacturer>{{manufacturer}}</tds:Manufacturer>
<tds:Model>{{model}}</tds:Model>
<tds:FirmwareVersion>{{firmware}}</tds:FirmwareVersion>
<tds:SerialNumber>{{serial}}</tds:SerialNumber>
<tds:HardwareId>{{hardwareId}}</tds:HardwareId>
</tds:GetDeviceInformationResponse>)";

const char kCapabilities[] = R"(<tds:GetCapabilitiesResponse>
<tds:Capabilities>
<tt:Device>
<tt:XAddr>{{base}}/onvif/device_service</tt:XAddr>
<tt:Network><tt:IPFilter>false</tt:IPFilter><tt:ZeroConfiguration>false</tt:ZeroConfiguration><tt:IPVersion6>false</tt:IPVersion6><tt:DynDNS>false</tt:DynDNS></tt:Network>
<tt:System><tt:DiscoveryResolve>true</tt:DiscoveryResolve><tt:DiscoveryBye>true</tt:DiscoveryBye><tt:RemoteDiscovery>false</tt:RemoteDiscovery><tt:SystemBackup>false</tt:SystemBackup><tt:SystemLogging>false</tt:SystemLogging><tt:FirmwareUpgrade>{{firmwareUpgrade}}</tt:FirmwareUpgrade><tt:SupportedVersions><tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tt:SupportedVersions></tt:System>
<tt:Security><tt:TLS1.1>false</tt:TLS1.1><tt:TLS1.2>false</tt:TLS1.2><tt:OnboardKeyGeneration>false</tt:OnboardKeyGeneration><tt:AccessPolicyConfig>false</tt:AccessPolicyConfig><tt:X.509Token>false</tt:X.509Token><tt:SAMLToken>false</tt:SAMLToken><tt:KerberosToken>false</tt:KerberosToken><tt:RELToken>false</tt:RELToken></tt:Security>
</tt:Device>
<tt:Events><tt:XAddr>{{base}}/onvif/event_service</tt:XAddr><tt:WSSubscriptionPolicySupport>false</tt:WSSubscriptionPolicySupport><tt:WSPullPointSupport>true</tt:WSPullPointSupport><tt:WSPausableSubscriptionManagerInterfaceSupport>false</tt:WSPausableSubscriptionManagerInterfaceSupport></tt:Events>
<tt:Imaging><tt:XAddr>{{base}}/onvif/imaging_service</tt:XAddr></tt:Imaging>
<tt:Media><tt:XAddr>{{base}}/onvif/media_service</tt:XAddr><tt:StreamingCapabilities><tt:RTPMulticast>false</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP><tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP></tt:StreamingCapabilities></tt:Media>
<tt:PTZ><tt:XAddr>{{base}}/onvif/ptz_service</tt:XAddr></tt:PTZ>
</tds:Capabilities>
</tds:GetCapabilitiesResponse>)";

// The capabilities placeholder stands directly before the Version element, so an empty value drops
// the optional part without leaving a gap. A value given there is a complete element.
const char kService[] = R"(<tds:Service>
<tds:Namespace>{{namespace}}</tds:Namespace>
<tds:XAddr>{{address}}</tds:XAddr>
{{capabilities}}<tds:Version><tt:Major>{{major}}</tt:Major><tt:Minor>{{minor}}</tt:Minor></tds:Version>
</tds:Service>
)";

// Items end with a line break, so they can be joined without a separator and the closing tag still
// starts its own line. With no items the response element is simply empty.
const char kServices[] = R"(<tds:GetServicesResponse>
{{services}}</tds:GetServicesResponse>)";

// The token serves as both the identifier and the displayed name. The manual placeholder takes a
// filled kManualAddress, or nothing when there is no manual address to report.
const char kNetworkInterface[] = R"(<tds:NetworkInterfaces token="{{token}}">
<tt:Enabled>{{enabled}}</tt:Enabled>
<tt:Info><tt:Name>{{token}}</tt:Name><tt:HwAddress>{{mac}}</tt:HwAddress><tt:MTU>{{mtu}}</tt:MTU></tt:Info>
<tt:IPv4>
<tt:Enabled>{{ipv4Enabled}}</tt:Enabled>
<tt:Config>
{{manual}}<tt:DHCP>{{dhcp}}</tt:DHCP>
</tt:Config>
</tt:IPv4>
</tds:NetworkInterfaces>
)";

const char kManualAddress[] = R"(<tt:Manual><tt:Address>{{address}}</tt:Address><tt:PrefixLength>{{prefix}}</tt:PrefixLength></tt:Manual>
)";

const char kNetworkInterfaces[] = R"(<tds:GetNetworkInterfacesResponse>
{{interfaces}}</tds:GetNetworkInterfacesResponse>)";

// One such line per gateway is joined into the addresses of kDefaultGateway.
const char kIpv4Address[] = R"(<tt:IPv4Address>{{address}}</tt:IPv4Address>
)";

const char kDefaultGateway[] = R"(<tds:GetNetworkDefaultGatewayResponse>
<tds:NetworkGateway>
{{addresses}}</tds:NetworkGateway>
</tds:GetNetworkDefaultGatewayResponse>)";

// Entries are written as DNSManual with type IPv4, whatever FromDHCP says in the surrounding
// answer.
const char kDnsEntry[] = R"(<tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>{{address}}</tt:IPv4Address></tt:DNSManual>
)";

const char kSearchDomain[] = R"(<tt:SearchDomain>{{domain}}</tt:SearchDomain>
)";

// Search domains come before servers because the schema fixes the order of these elements;
// swapping the two placeholders would make the answer invalid.
const char kDns[] = R"(<tds:GetDNSResponse>
<tds:DNSInformation>
<tt:FromDHCP>{{fromDhcp}}</tt:FromDHCP>
{{domains}}{{servers}}</tds:DNSInformation>
</tds:GetDNSResponse>)";

// The ports placeholder takes one filled kProtocolPort per port, so a protocol can list several.
const char kProtocol[] = R"(<tds:NetworkProtocols>
<tt:Name>{{name}}</tt:Name>
<tt:Enabled>{{enabled}}</tt:Enabled>
{{ports}}</tds:NetworkProtocols>
)";

const char kProtocolPort[] = R"(<tt:Port>{{port}}</tt:Port>
)";

const char kNetworkProtocols[] = R"(<tds:GetNetworkProtocolsResponse>
{{protocols}}</tds:GetNetworkProtocolsResponse>)";

// The encoder configuration's token is derived from the profile's: "ch1_main" gives
// "ch1_main_video". The source configuration has a use count of 2, which fits a source shared by a
// channel's main and sub profiles, while each encoder configuration belongs to one profile. The
// ptz placeholder comes last, where the schema puts the PTZ configuration, and may be empty.
const char kProfile[] = R"(<trt:Profiles token="{{token}}" fixed="true">
<tt:Name>{{name}}</tt:Name>
<tt:VideoSourceConfiguration token="{{sourceToken}}">
<tt:Name>{{sourceToken}}</tt:Name><tt:UseCount>2</tt:UseCount><tt:SourceToken>{{sourceToken}}</tt:SourceToken>
<tt:Bounds x="0" y="0" width="{{sourceWidth}}" height="{{sourceHeight}}"/>
</tt:VideoSourceConfiguration>
<tt:VideoEncoderConfiguration token="{{token}}_video">
<tt:Name>{{token}}_video</tt:Name><tt:UseCount>1</tt:UseCount>
<tt:Encoding>{{encoding}}</tt:Encoding>
<tt:Resolution><tt:Width>{{width}}</tt:Width><tt:Height>{{height}}</tt:Height></tt:Resolution>
<tt:Quality>5</tt:Quality>
<tt:RateControl><tt:FrameRateLimit>{{fps}}</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>{{kbps}}</tt:BitrateLimit></tt:RateControl>
<tt:SessionTimeout>PT60S</tt:SessionTimeout>
</tt:VideoEncoderConfiguration>
{{ptz}}</trt:Profiles>
)";

const char kProfiles[] = R"(<trt:GetProfilesResponse>
{{profiles}}</trt:GetProfilesResponse>)";

// The operation name fills the opening and the closing tag, so one text answers different URI
// requests: "GetStreamUri" gives trt:GetStreamUriResponse. A URI with a query needs xml() first,
// as a bare & would break the document.
const char kMediaUri[] = R"(<trt:{{operation}}Response>
<trt:MediaUri>
<tt:Uri>{{uri}}</tt:Uri>
<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>
<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot>
<tt:Timeout>PT0S</tt:Timeout>
</trt:MediaUri>
</trt:{{operation}}Response>)";

// Width, height and frame rate describe the source itself; those of an encoded stream belong in
// kProfile.
const char kVideoSource[] = R"(<trt:VideoSources token="{{token}}">
<tt:Framerate>{{fps}}</tt:Framerate>
<tt:Resolution><tt:Width>{{width}}</tt:Width><tt:Height>{{height}}</tt:Height></tt:Resolution>
</trt:VideoSources>
)";

const char kVideoSources[] = R"(<trt:GetVideoSourcesResponse>
{{sources}}</trt:GetVideoSourcesResponse>)";

} // namespace onviftemplates
