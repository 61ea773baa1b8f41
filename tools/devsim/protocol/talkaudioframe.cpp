/*
 * Builds and reads the frames that carry talk audio, a 16-byte header and the coded bytes. Encoder
 * and parser use the same format, rate and length checks, so the parser accepts every non-empty
 * frame the encoder returns. Numbers are moved byte by byte, which makes the host's byte order and
 * the buffer's alignment irrelevant.
 */
#include "talkaudioframe.h"

#include <cstring>

namespace devsim {

namespace {

void putTalkLe16(char *at, std::uint16_t value)
{
    at[0] = char(value & 0xff);
    at[1] = char(value >> 8);
}

void putTalkLe32(char *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xff);
}

std::uint16_t talkLe16(const char *at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(at);
    return std::uint16_t(u[0] | (u[1] << 8));
}

std::uint32_t talkLe32(const char *at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(at);
    return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16)
           | (std::uint32_t(u[3]) << 24);
}

// Returns false in every case, so a failed check can store its reason and leave in one statement.
// The reason may be null.
bool refuseTalkAudio(std::string *reason, const char *text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool isTalkAudioFormat(std::uint32_t format)
{
    return format == TalkG711A || format == TalkAacLc || format == TalkG726;
}

bool isTalkSampleRate(std::uint32_t sampleRate)
{
    // Both ends belong to the range.
    return sampleRate >= 8000 && sampleRate <= 48000;
}

std::string encodeTalkAudio(std::uint16_t format, std::uint32_t sampleRate, const char *payload, std::size_t size)
{
    // A null payload is accepted when size is 0, which gives a frame of the header alone.
    if (!isTalkAudioFormat(format) || !isTalkSampleRate(sampleRate) || size > kMaxTalkAudioPayload
        || (size && !payload))
        return std::string();
    // Starting from zero bytes leaves the reserved field at offset 6 at 0, which the parser
    // insists on.
    std::string frame(kTalkAudioHeaderSize, '\0');
    std::memcpy(&frame[0], kTalkAudioMagic, 4);
    putTalkLe16(&frame[4], format);
    putTalkLe32(&frame[8], sampleRate);
    putTalkLe32(&frame[12], std::uint32_t(size));
    if (size)
        frame.append(payload, size);
    return frame;
}

bool parseTalkAudio(const char *data, std::size_t size, TalkAudioHeader *header, const char **payload,
                    std::string *reason)
{
    // Comes first, because the reads below touch all 16 header bytes and the later subtraction
    // must not wrap.
    if (!data || size < kTalkAudioHeaderSize)
        return refuseTalkAudio(reason, "talk audio shorter than its header");
    if (std::memcmp(data, kTalkAudioMagic, 4) != 0)
        return refuseTalkAudio(reason, "talk audio without its magic");
    // Filled locally, so the caller's header and payload pointer stay untouched when the frame is
    // refused.
    TalkAudioHeader read;
    read.format = talkLe16(data + 4);
    read.sampleRate = talkLe32(data + 8);
    read.payloadLength = talkLe32(data + 12);
    if (!isTalkAudioFormat(read.format))
        return refuseTalkAudio(reason, "unknown talk audio format");
    if (talkLe16(data + 6) != 0)
        return refuseTalkAudio(reason, "talk audio reserved field not zero");
    if (!isTalkSampleRate(read.sampleRate))
        return refuseTalkAudio(reason, "talk audio sample rate out of range");
    // The match is exact: a payload length of 160 needs a buffer of 176 bytes, and one trailing
    // byte is refused.
    if (read.payloadLength > kMaxTalkAudioPayload || read.payloadLength != size - kTalkAudioHeaderSize)
        return refuseTalkAudio(reason, "talk audio length does not match its bytes");
    if (header)
        *header = read;
    // Points into the caller's buffer and is valid only as long as that is.
    if (payload)
        *payload = data + kTalkAudioHeaderSize;
    return true;
}

} // namespace devsim
