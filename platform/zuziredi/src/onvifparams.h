#pragma once

// The parameter pages and PTZ commands of a connection, each a few ONVIF
// requests on the caller's thread through the connection's request client.

#include <zuziredi.h>

#include <string>

namespace zuziredi {

class OnvifConnection;

bool readServices(OnvifConnection &connection, onvif_services &services);
int32_t queryParam(OnvifConnection &connection, const onvif_query_request &request);
int32_t queryParamEx(OnvifConnection &connection, const onvif_query_request &request);
int32_t setParam(OnvifConnection &connection, const onvif_set_request &request);
int32_t ptzControl(OnvifConnection &connection, int32_t command, const onvif_ptz_param &param);

// The live record places its texts in the picture taken as a frame of
// 704 x 576 (y downwards); ONVIF's Custom positions run -1 .. 1 (y upwards).
constexpr int kOsdFrameWidth = 704;
constexpr int kOsdFrameHeight = 576;
uint16_t osdCoordinateToRecord(float value, bool vertical);
float osdCoordinateFromRecord(uint16_t value, bool vertical);
// The live record's date mode (0 .. 3) and time mode (0 24-hour, 1 12-hour)
// of an OSD's DateFormat and TimeFormat.
int osdDateModeOf(const std::string &format);
int osdTimeModeOf(const std::string &format);
// The prefix length of a contiguous IPv4 mask, -1 otherwise.
int prefixOfMask(const uint8_t mask[4]);
bool parseIPv4(const std::string &text, uint8_t out[4]);

} // namespace zuziredi
