/*
 * Holds the XML text of the simulated camera's ONVIF answers, with {{name}} slots for the values
 * that vary. The texts nest: an inner element such as a preset, PTZ node or OSD is filled first,
 * and the result goes into the slot of its response wrapper. Elements made for lists end in a
 * newline and the wrappers close right after the slot, so an empty list still gives well-formed
 * XML. No text declares its namespace prefixes, so the surrounding envelope has to.
 */
#include "onvifservicetemplates.h"

namespace onviftemplates {

// Fits the {{capabilities}} slot of kServiceCapabilitiesResponse with prefix "tds".
// {{firmwareUpgrade}} stands in two attributes that have to agree, and both it and {{httpDigest}}
// need the XML booleans "true" or "false".
const char kDeviceServiceCapabilities[] = R"(<tds:Capabilities>
<tds:Network IPFilter="false" ZeroConfiguration="false" IPVersion6="false" DynDNS="false" NTP="0" HostnameFromDHCP="false"/>
<tds:Security TLS1.0="false" TLS1.1="false" TLS1.2="false" OnboardKeyGeneration="false" AccessPolicyConfig="false" DefaultAccessPolicy="false" Dot1X="false" RemoteUserHandling="false" X.509Token="false" SAMLToken="false" KerberosToken="false" UsernameToken="true" HttpDigest="{{httpDigest}}" RELToken="false"/>
<tds:System DiscoveryResolve="true" DiscoveryBye="true" RemoteDiscovery="false" SystemBackup="false" SystemLogging="false" FirmwareUpgrade="{{firmwareUpgrade}}" HttpFirmwareUpgrade="{{firmwareUpgrade}}" HttpSystemBackup="false" HttpSystemLogging="false" HttpSupportInformation="false"/>
</tds:Capabilities>)";

// The transport flags have to match the RTSP server, whose factories accept RTP over the RTSP
// connection only: with RTPMulticast="true" a client could ask for a transport that is refused.
const char kMediaServiceCapabilities[] = R"(<trt:Capabilities SnapshotUri="true" Rotation="false" VideoSourceMode="false" OSD="{{osd}}">
<trt:ProfileCapabilities MaximumNumberOfProfiles="{{profiles}}"/>
<trt:StreamingCapabilities RTPMulticast="false" RTP_TCP="true" RTP_RTSP_TCP="true" NonAggregateControl="false" NoRTSPStreaming="false"/>
</trt:Capabilities>)";

// MoveStatus and StatusPosition are false, so a client knows not to expect a position or a moving
// state from the PTZ status.
const char kPtzServiceCapabilities[] = R"(<tptz:Capabilities EFlip="false" Reverse="false" GetCompatibleConfigurations="false" MoveStatus="false" StatusPosition="false"/>)";

// {{maxPullPoints}} is a promise to clients, so it has to equal the number of subscriptions really
// accepted.
const char kEventsServiceCapabilities[] = R"(<tev:Capabilities WSSubscriptionPolicySupport="false" WSPullPointSupport="true" WSPausableSubscriptionManagerInterfaceSupport="false" MaxNotificationProducers="0" MaxPullPoints="{{maxPullPoints}}" PersistentNotificationStorage="false"/>)";

const char kImagingServiceCapabilities[] = R"(<timg:Capabilities ImageStabilization="false"/>)";

// The service's own prefix: a GetServiceCapabilities answer of that service.
const char kServiceCapabilitiesResponse[] = R"(<{{prefix}}:GetServiceCapabilitiesResponse>
{{capabilities}}
</{{prefix}}:GetServiceCapabilitiesResponse>)";

// The times are ISO 8601 durations: the client waits 5 seconds before it uploads, then allows 60
// seconds for the device to come back.
const char kFirmwareUpgrade[] = R"(<tds:StartFirmwareUpgradeResponse>
<tds:UploadUri>{{uri}}</tds:UploadUri>
<tds:UploadDelay>PT5S</tds:UploadDelay>
<tds:ExpectedDownTime>PT60S</tds:ExpectedDownTime>
</tds:StartFirmwareUpgradeResponse>)";

// One OSD: {{element}} is "OSDs" in a list and "OSD" alone.
const char kOsd[] = R"(<trt:{{element}} token="{{token}}">
<tt:VideoSourceConfigurationToken>{{sourceToken}}</tt:VideoSourceConfigurationToken>
<tt:Type>Text</tt:Type>
<tt:Position><tt:Type>{{positionType}}</tt:Type>{{pos}}</tt:Position>
{{text}}
</trt:{{element}}>
)";

// Fills the {{text}} slot of kOsd, while its own {{text}} is the bare string. That string is
// element content, so "A&B" has to arrive as "A&amp;B".
const char kOsdText[] = R"(<tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>{{text}}</tt:PlainText></tt:TextString>)";

// {{type}} is Date, Time or DateAndTime, as kOsdOptions offers them. {{formats}} takes whole
// elements, not bare format strings, because no tag surrounds it here.
const char kOsdDateTime[] = R"(<tt:TextString><tt:Type>{{type}}</tt:Type>{{formats}}</tt:TextString>)";

// Its entries are kOsd texts filled with "OSDs" as {{element}}.
const char kOsds[] = R"(<trt:GetOSDsResponse>
{{osds}}</trt:GetOSDsResponse>)";

const char kOsdOne[] = R"(<trt:GetOSDResponse>
{{osd}}</trt:GetOSDResponse>)";

// Total is the tighter limit: the single kinds allow one each, four together, but only two OSDs
// may exist at once. These numbers are literals, so code that accepts or refuses an OSD has to be
// changed along with them.
const char kOsdOptions[] = R"(<trt:GetOSDOptionsResponse>
<trt:OSDOptions>
<tt:MaximumNumberOfOSDs Total="2" Image="0" PlainText="1" Date="1" Time="1" DateAndTime="1"/>
<tt:Type>Text</tt:Type>
<tt:PositionOption>UpperLeft</tt:PositionOption>
<tt:PositionOption>UpperRight</tt:PositionOption>
<tt:PositionOption>LowerLeft</tt:PositionOption>
<tt:PositionOption>LowerRight</tt:PositionOption>
<tt:PositionOption>Custom</tt:PositionOption>
<tt:TextOption>
<tt:Type>Plain</tt:Type><tt:Type>Date</tt:Type><tt:Type>Time</tt:Type><tt:Type>DateAndTime</tt:Type>
{{dateFormats}}{{timeFormats}}</tt:TextOption>
</trt:OSDOptions>
</trt:GetOSDOptionsResponse>)";

// Only continuous velocity spaces are listed, so clients find no absolute or relative moves here.
// The token "ptznode" is repeated as NodeToken in kPtzConfiguration, and the two have to change
// together.
const char kPtzNode[] = R"(<{{element}} token="ptznode" FixedHomePosition="false">
<tt:Name>PTZ</tt:Name>
<tt:SupportedPTZSpaces>
<tt:ContinuousPanTiltVelocitySpace><tt:URI>http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace</tt:URI><tt:XRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:XRange><tt:YRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:YRange></tt:ContinuousPanTiltVelocitySpace>
<tt:ContinuousZoomVelocitySpace><tt:URI>http://www.onvif.org/ver10/tptz/ZoomSpaces/VelocityGenericSpace</tt:URI><tt:XRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:XRange></tt:ContinuousZoomVelocitySpace>
</tt:SupportedPTZSpaces>
<tt:MaximumNumberOfPresets>{{maxPresets}}</tt:MaximumNumberOfPresets>
<tt:HomeSupported>false</tt:HomeSupported>
</{{element}}>
)";

// Serves the list and the single answer: {{operation}} "GetNodes" gives tptz:GetNodesResponse,
// "GetNode" gives tptz:GetNodeResponse.
const char kPtzNodes[] = R"(<tptz:{{operation}}Response>
{{nodes}}</tptz:{{operation}}Response>)";

// Channel 2 gives token and name "ptz2". UseCount is 2 because the main and sub profile of a
// channel share the configuration. A continuous move sent without a timeout falls under the 10
// second default.
const char kPtzConfiguration[] = R"(<{{element}} token="ptz{{channel}}">
<tt:Name>ptz{{channel}}</tt:Name><tt:UseCount>2</tt:UseCount><tt:NodeToken>ptznode</tt:NodeToken>
<tt:DefaultContinuousPanTiltVelocitySpace>http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace</tt:DefaultContinuousPanTiltVelocitySpace>
<tt:DefaultContinuousZoomVelocitySpace>http://www.onvif.org/ver10/tptz/ZoomSpaces/VelocityGenericSpace</tt:DefaultContinuousZoomVelocitySpace>
<tt:DefaultPTZTimeout>PT10S</tt:DefaultPTZTimeout>
</{{element}}>
)";

const char kPtzConfigurations[] = R"(<tptz:{{operation}}Response>
{{configurations}}</tptz:{{operation}}Response>)";

// {{name}} can come from a client, so markup characters in it have to be escaped beforehand.
const char kPreset[] = R"(<tptz:Preset token="{{token}}"><tt:Name>{{name}}</tt:Name></tptz:Preset>
)";

const char kPresets[] = R"(<tptz:GetPresetsResponse>
{{presets}}</tptz:GetPresetsResponse>)";

// The client keeps this token to recall the preset, so it has to be the one kPreset lists later.
const char kSetPreset[] = R"(<tptz:SetPresetResponse><tptz:PresetToken>{{token}}</tptz:PresetToken></tptz:SetPresetResponse>)";

// Has no slots, so the settings read the same whatever a client has set before.
const char kImagingSettings[] = R"(<timg:GetImagingSettingsResponse>
<timg:ImagingSettings>
<tt:Brightness>50</tt:Brightness>
<tt:ColorSaturation>50</tt:ColorSaturation>
<tt:Contrast>50</tt:Contrast>
<tt:Focus><tt:AutoFocusMode>MANUAL</tt:AutoFocusMode></tt:Focus>
<tt:Sharpness>50</tt:Sharpness>
</timg:ImagingSettings>
</timg:GetImagingSettingsResponse>)";

// Only continuous focus moves are offered, with the sign of the speed giving the direction.
const char kMoveOptions[] = R"(<timg:GetMoveOptionsResponse>
<timg:MoveOptions><tt:Continuous><tt:Speed><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:Speed></tt:Continuous></timg:MoveOptions>
</timg:GetMoveOptionsResponse>)";

// Position stays 0; only {{moveStatus}} varies, with the schema's words such as IDLE and MOVING.
const char kImagingStatus[] = R"(<timg:GetStatusResponse>
<timg:Status><tt:FocusStatus20><tt:Position>0</tt:Position><tt:MoveStatus>{{moveStatus}}</tt:MoveStatus></tt:FocusStatus20></timg:Status>
</timg:GetStatusResponse>)";

// The topics this camera raises; children of a topic namespace element are
// unqualified, as the topic set writes them.
const char kEventProperties[] = R"(<tev:GetEventPropertiesResponse>
<tev:TopicNamespaceLocation>http://www.onvif.org/onvif/ver10/topics/topicns.xml</tev:TopicNamespaceLocation>
<wsnt:FixedTopicSet>true</wsnt:FixedTopicSet>
<wstop:TopicSet>
<tns1:VideoSource><MotionAlarm wstop:topic="true"><tt:MessageDescription IsProperty="true">
<tt:Source><tt:SimpleItemDescription Name="Source" Type="tt:ReferenceToken"/></tt:Source>
<tt:Data><tt:SimpleItemDescription Name="State" Type="xs:boolean"/></tt:Data>
</tt:MessageDescription></MotionAlarm></tns1:VideoSource>
<tns1:RuleEngine><CellMotionDetector><Motion wstop:topic="true"><tt:MessageDescription IsProperty="true">
<tt:Source><tt:SimpleItemDescription Name="VideoSourceConfigurationToken" Type="tt:ReferenceToken"/><tt:SimpleItemDescription Name="VideoAnalyticsConfigurationToken" Type="tt:ReferenceToken"/><tt:SimpleItemDescription Name="Rule" Type="xs:string"/></tt:Source>
<tt:Data><tt:SimpleItemDescription Name="IsMotion" Type="xs:boolean"/></tt:Data>
</tt:MessageDescription></Motion></CellMotionDetector></tns1:RuleEngine>
</wstop:TopicSet>
<wsnt:TopicExpressionDialect>http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet</wsnt:TopicExpressionDialect>
<wsnt:TopicExpressionDialect>http://docs.oasis-open.org/wsnt/t-1/TopicExpression/Concrete</wsnt:TopicExpressionDialect>
<tev:MessageContentFilterDialect>http://www.onvif.org/ver10/tev/messageContentFilter/ItemFilter</tev:MessageContentFilterDialect>
<tev:MessageContentSchemaLocation>http://www.onvif.org/onvif/ver10/schema/onvif.xsd</tev:MessageContentSchemaLocation>
</tev:GetEventPropertiesResponse>)";

// The client sends its later pull and renew requests to {{address}}, so that has to lead back to
// this one subscription. It can take the lifetime from the difference of the two times, whatever
// its own clock says: 10:00:00 and 10:01:00 mean 60 seconds.
const char kPullPointSubscription[] = R"(<tev:CreatePullPointSubscriptionResponse>
<tev:SubscriptionReference><wsa:Address>{{address}}</wsa:Address></tev:SubscriptionReference>
<wsnt:CurrentTime>{{currentTime}}</wsnt:CurrentTime>
<wsnt:TerminationTime>{{terminationTime}}</wsnt:TerminationTime>
</tev:CreatePullPointSubscriptionResponse>)";

// {{messages}} is a run of kNotificationMessage texts, or empty when the wait ended without an
// event.
const char kPullMessages[] = R"(<tev:PullMessagesResponse>
<tev:CurrentTime>{{currentTime}}</tev:CurrentTime>
<tev:TerminationTime>{{terminationTime}}</tev:TerminationTime>
{{messages}}</tev:PullMessagesResponse>)";

// {{source}} and {{data}} are tt:SimpleItem elements.
const char kNotificationMessage[] = R"(<wsnt:NotificationMessage>
<wsnt:Topic Dialect="http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet">{{topic}}</wsnt:Topic>
<wsnt:Message><tt:Message UtcTime="{{utcTime}}" PropertyOperation="{{operation}}">
<tt:Source>{{source}}</tt:Source>
<tt:Data>{{data}}</tt:Data>
</tt:Message></wsnt:Message>
</wsnt:NotificationMessage>
)";

// TerminationTime comes first here but second in kPullPointSubscription: the schemas fix the order
// of each, so a strict client would reject them swapped.
const char kRenew[] = R"(<wsnt:RenewResponse>
<wsnt:TerminationTime>{{terminationTime}}</wsnt:TerminationTime>
<wsnt:CurrentTime>{{currentTime}}</wsnt:CurrentTime>
</wsnt:RenewResponse>)";

} // namespace onviftemplates
