/*
 * Converts between bytes and base64 text, handling three bytes or four characters at a time as one
 * 24-bit group. The encoder cuts the group into 6-bit indexes for the alphabet table; the decoder
 * rebuilds it from base64Digit and cuts it into bytes.
 */
#include "base64.h"

#include <cstdint>

namespace curvebox {

static const char base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six bits a character stands for, or -1 when it is not part of base64.
static int base64Digit(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Padding adds zero bits to the group; decodeBase64 drops the surplus bytes by the length it
    // has worked out beforehand.
    if (c == '=')
        return 0;
    return -1;
}

std::size_t base64EncodedLength(std::size_t byteCount)
{
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    return (byteCount + 2) / 3 * 4;
}

std::string encodeBase64(const std::string &bytes)
{
    std::string text;
    text.reserve(base64EncodedLength(bytes.size()));
    const auto byteAt = [&bytes](std::size_t i) {
        // Goes through unsigned char because a negative char would be sign-extended and spill ones
        // into the rest of the group.
        return std::uint32_t(static_cast<unsigned char>(bytes[i]));
    };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        text += base64Alphabet[group >> 18 & 0x3f];
        text += base64Alphabet[group >> 12 & 0x3f];
        text += base64Alphabet[group >> 6 & 0x3f];
        text += base64Alphabet[group & 0x3f];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero: the single byte 0x41 makes the group 0x410000, whose top
        // two indexes are both 16, giving "QQ==".
        std::uint32_t group = byteAt(i) << 16;
        if (rest == 2)
            group |= byteAt(i + 1) << 8;
        text += base64Alphabet[group >> 18 & 0x3f];
        text += base64Alphabet[group >> 12 & 0x3f];
        text += rest == 2 ? base64Alphabet[group >> 6 & 0x3f] : '=';
        text += '=';
    }
    return text;
}

bool decodeBase64(const std::string &text, std::string &out)
{
    // Emptied before text is read, so text and out must be different strings.
    out.clear();
    if (text.empty())
        return true;
    if (text.size() % 4 != 0)
        return false;

    std::size_t length = text.size() / 4 * 3;
    if (text[text.size() - 1] == '=') {
        --length;
        if (text[text.size() - 2] == '=')
            --length;
    }

    std::string bytes;
    bytes.reserve(length);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const int digit = base64Digit(static_cast<unsigned char>(text[i + j]));
            if (digit < 0)
                return false;
            group = group << 6 | std::uint32_t(digit);
        }
        // Stops at the computed length: "QQ==" has length 3 - 2 = 1, so only the byte at shift 16
        // is kept.
        for (int shift = 16; shift >= 0 && bytes.size() < length; shift -= 8)
            bytes += char(group >> shift & 0xff);
    }
    out.swap(bytes);
    return true;
}

} // namespace curvebox
