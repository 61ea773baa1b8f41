#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One unit of media as devsim sends it, the network library hands it to the
// play library (KTPlayInputNetFrame) and the local record container stores it:
// a 32-byte little-endian header followed by the coded bytes.
//   0  4  magic "ZMF1"
//   4  1  codec (MediaCodec)
//   5  1  kind (MediaKind)
//   6  2  flags (MediaFlags)
//   8  8  time stamp, microseconds of device time without time zone
//  16  2  picture width (0 for audio and end)
//  18  2  picture height
//  20  4  sequence number, per media session, starting at 0
//  24  4  payload length, at most kMaxMediaPayload
//  28  1  stream (0 main, 1 sub)
//  29  1  reserved, 0
//  30  2  channel, 1-based
//  32     payload: H.264/H.265 Annex-B access unit, a JPEG picture, or G.711
//         samples (8 kHz mono); empty for MediaEnd
namespace devsim {

constexpr std::size_t kMediaHeaderSize = 32;
constexpr std::uint32_t kMaxMediaPayload = 4u * 1024u * 1024u - 64u;
constexpr char kMediaMagic[4] = {'Z', 'M', 'F', '1'};

enum MediaCodec : std::uint8_t {
    CodecH264 = 1,
    CodecH265 = 2,
    CodecJpeg = 3,
    CodecG711A = 16,
    CodecG711U = 17
};

enum MediaKind : std::uint8_t {
    MediaKey = 0,   // a picture decodable on its own (an IDR access unit, any JPEG)
    MediaDelta = 1, // a picture that needs those before it
    MediaAudio = 2,
    MediaEnd = 3    // the stream ends here (record files, downloads)
};

enum MediaFlags : std::uint16_t {
    MediaFisheye = 0x0001,  // the picture comes from a fisheye lens
    // A record play's frame stamped before the requested begin: sent only so
    // the pictures from the begin on can be decoded; players decode it but
    // do not show it.
    MediaBeforeBegin = 0x0002,
    MediaKnownFlags = MediaFisheye | MediaBeforeBegin
};

struct MediaFrameHeader
{
    std::uint8_t codec = CodecH264;
    std::uint8_t kind = MediaKey;
    std::uint16_t flags = 0;
    std::int64_t timestampUs = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t sequence = 0;
    std::uint32_t payloadLength = 0;
    std::uint8_t stream = 0;
    std::uint16_t channel = 0;
};

bool isVideoCodec(std::uint8_t codec);
bool isAudioCodec(std::uint8_t codec);

// The header followed by the payload; empty when the payload is too long.
// payloadLength is taken from the payload, not from the header given.
std::string encodeMediaFrame(const MediaFrameHeader &header, const char *payload, std::size_t size);
std::string encodeMediaFrame(const MediaFrameHeader &header, const std::string &payload);

// Reads a whole media frame of exactly size bytes. Refuses (false, with a
// reason) a short buffer, a wrong magic, an unknown codec, kind or flag, a
// length beyond kMaxMediaPayload or different from the bytes present, a
// picture without a size, and a non-zero reserved byte. On success *payload
// points into data.
bool parseMediaFrame(const char *data, std::size_t size, MediaFrameHeader *header,
                     const char **payload, std::string *reason = nullptr);

// Reads the header only (size >= kMediaHeaderSize), for a reader that gets
// the payload separately; the same checks except the payload's presence.
bool parseMediaHeader(const char *data, std::size_t size, MediaFrameHeader *header,
                      std::string *reason = nullptr);

} // namespace devsim
