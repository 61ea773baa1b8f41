#pragma once

// What the ONVIF library reports about a camera as the system's JSON texts,
// and JSON parameter requests as the library's records: the device
// information, the parameter pages (BaseParam, LiveParam, Upgrade,
// NetworkParam, GeneralParam) and the dotted IPv4 texts of the network page.

#include <zuziredi.h>

#include <cstdint>
#include <string>

// Splits text at "."; the first four fields, in order, give the four bytes
// (each field's decimal value truncated to 8 bits, 0 for a field that is not
// a number); further fields are ignored, missing ones leave their bytes 0.
void ip_text_to_bytes(const std::string &text, uint8_t out[4]);
// The bytes as unsigned decimal numbers joined by ".".
std::string ip_bytes_to_text(const uint8_t *bytes, int count = 4);

// The device-information JSON of a record, written indented.
std::string onvif_device_info_json(const onvif_device_info &record);

// A parameter record as received from the library (its first uint32 is its
// size) into the reply text {"data": {...}}; {"data": null} for a page
// without a table. At most the record size of the page is read.
std::string onvif_param_reply(int32_t paramId, const void *record);

// Copies a reply with its terminating zero: 0, or -6 when the buffer leaves
// no room for the text and its zero.
int32_t onvif_copy_reply(const std::string &text, char *out, int32_t size);
