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

// Helpers shared with the tests' expectations: OSD positions in -1 .. 1 (y
// upwards) against 0 .. 10000 of the picture (y downwards), and IPv4 masks.
uint16_t osdCoordinateToRecord(float value, bool vertical);
float osdCoordinateFromRecord(uint16_t value, bool vertical);
// Prefix length of a contiguous mask, -1 otherwise.
int prefixOfMask(const uint8_t mask[4]);
bool parseIPv4(const std::string &text, uint8_t out[4]);

} // namespace zuziredi
