/*
 * Writes and reads a one-byte marker followed by a payload, where the marker tells both the kind
 * and whether the payload is base64 or raw.
 */
#include "keytext.h"

#include "base64.h"

namespace curvebox {

bool formatKeyText(unsigned char kind, const std::string &payload, bool base64, std::string &text)
{
    if (payload.empty())
        return false;
    if (base64) {
        text.assign(1, char(kind));
        text += encodeBase64(payload);
    } else {
        // Kind 0x30 becomes 0xB0.
        text.assign(1, char((kind + 0x80) & 0xff));
        text += payload;
    }
    return true;
}

bool parseKeyText(const std::string &text, unsigned char &kind, std::string &payload)
{
    if (text.empty())
        return false;
    const unsigned char marker = static_cast<unsigned char>(text[0]);
    // Marker 0x00 falls to the raw branch along with 0x80 to 0xFF; there 0xB0 gives kind 0x30
    // again. A marker on its own parses as an empty payload.
    if (marker >= 0x01 && marker <= 0x7f) {
        kind = marker;
        return decodeBase64(text.substr(1), payload);
    }
    kind = static_cast<unsigned char>((marker - 0x80) & 0xff);
    payload.assign(text, 1, std::string::npos);
    return true;
}

} // namespace curvebox
