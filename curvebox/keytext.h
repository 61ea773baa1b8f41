#pragma once

// Key text: the one format in which public keys and sealed messages cross the
// library's boundary. Byte 0 is a marker, the rest the payload:
//   base64 form: marker = kind (0x01..0x7F), payload in standard base64;
//   raw form:    marker = kind + 0x80 (mod 256), payload as raw bytes.

#include <string>

namespace curvebox {

// The only kind in use, the character "0".
constexpr unsigned char keyTextKind = 0x30;

// Refuses an empty payload.
bool formatKeyText(unsigned char kind, const std::string &payload, bool base64, std::string &text);

// Refuses an empty text and a base64 payload that does not decode.
bool parseKeyText(const std::string &text, unsigned char &kind, std::string &payload);

} // namespace curvebox
