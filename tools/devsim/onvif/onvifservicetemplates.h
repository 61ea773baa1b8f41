#pragma once

// The hand-written answers of the PTZ, imaging, events and OSD operations
// and of the service capabilities, filled with onviftemplates::fill().
namespace onviftemplates {

// Capabilities of GetServices (IncludeCapability) and GetServiceCapabilities.
extern const char kDeviceServiceCapabilities[];
extern const char kMediaServiceCapabilities[];
extern const char kPtzServiceCapabilities[];
extern const char kEventsServiceCapabilities[];
extern const char kImagingServiceCapabilities[];
extern const char kServiceCapabilitiesResponse[];
extern const char kFirmwareUpgrade[];

// Media: OSDs.
extern const char kOsd[];
extern const char kOsdText[];
extern const char kOsdDateTime[];
extern const char kOsds[];
extern const char kOsdOne[];
extern const char kOsdOptions[];

// PTZ.
extern const char kPtzNode[];
extern const char kPtzNodes[];
extern const char kPtzConfiguration[];
extern const char kPtzConfigurations[];
extern const char kPreset[];
extern const char kPresets[];
extern const char kSetPreset[];

// Imaging.
extern const char kImagingSettings[];
extern const char kMoveOptions[];
extern const char kImagingStatus[];

// Events.
extern const char kEventProperties[];
extern const char kPullPointSubscription[];
extern const char kPullMessages[];
extern const char kNotificationMessage[];
extern const char kRenew[];

} // namespace onviftemplates
