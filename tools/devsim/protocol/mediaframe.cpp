#include "mediaframe.h"

#include <cstring>

namespace devsim {

namespace {

void putMediaLe(std::string &out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

std::uint64_t mediaLeAt(const char *p, int bytes)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | u[i];
    return v;
}

bool refuse(std::string *reason, const char *text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool isVideoCodec(std::uint8_t codec)
{
    return codec == CodecH264 || codec == CodecH265 || codec == CodecJpeg;
}

bool isAudioCodec(std::uint8_t codec)
{
    return codec == CodecG711A || codec == CodecG711U;
}

std::string encodeMediaFrame(const MediaFrameHeader &header, const char *payload, std::size_t size)
{
    if (size > kMaxMediaPayload)
        return {};
    std::string out;
    out.reserve(kMediaHeaderSize + size);
    out.append(kMediaMagic, 4);
    putMediaLe(out, header.codec, 1);
    putMediaLe(out, header.kind, 1);
    putMediaLe(out, header.flags, 2);
    putMediaLe(out, std::uint64_t(header.timestampUs), 8);
    putMediaLe(out, header.width, 2);
    putMediaLe(out, header.height, 2);
    putMediaLe(out, header.sequence, 4);
    putMediaLe(out, std::uint32_t(size), 4);
    putMediaLe(out, header.stream, 1);
    putMediaLe(out, 0, 1);
    putMediaLe(out, header.channel, 2);
    if (size)
        out.append(payload, size);
    return out;
}

std::string encodeMediaFrame(const MediaFrameHeader &header, const std::string &payload)
{
    return encodeMediaFrame(header, payload.data(), payload.size());
}

bool parseMediaHeader(const char *data, std::size_t size, MediaFrameHeader *header,
                      std::string *reason)
{
    if (!data || size < kMediaHeaderSize)
        return refuse(reason, "short media header");
    if (std::memcmp(data, kMediaMagic, 4) != 0)
        return refuse(reason, "bad media magic");
    MediaFrameHeader h;
    h.codec = std::uint8_t(mediaLeAt(data + 4, 1));
    h.kind = std::uint8_t(mediaLeAt(data + 5, 1));
    h.flags = std::uint16_t(mediaLeAt(data + 6, 2));
    h.timestampUs = std::int64_t(mediaLeAt(data + 8, 8));
    h.width = std::uint16_t(mediaLeAt(data + 16, 2));
    h.height = std::uint16_t(mediaLeAt(data + 18, 2));
    h.sequence = std::uint32_t(mediaLeAt(data + 20, 4));
    h.payloadLength = std::uint32_t(mediaLeAt(data + 24, 4));
    h.stream = std::uint8_t(mediaLeAt(data + 28, 1));
    const auto reserved = std::uint8_t(mediaLeAt(data + 29, 1));
    h.channel = std::uint16_t(mediaLeAt(data + 30, 2));

    if (!isVideoCodec(h.codec) && !isAudioCodec(h.codec))
        return refuse(reason, "unknown media codec");
    if (h.kind > MediaEnd)
        return refuse(reason, "unknown media kind");
    if (h.flags & ~std::uint16_t(MediaKnownFlags))
        return refuse(reason, "unknown media flag");
    if (reserved != 0)
        return refuse(reason, "reserved media byte set");
    if (h.payloadLength > kMaxMediaPayload)
        return refuse(reason, "media payload too long");
    const bool picture = h.kind == MediaKey || h.kind == MediaDelta;
    if (picture && !isVideoCodec(h.codec))
        return refuse(reason, "picture with an audio codec");
    if (h.kind == MediaAudio && !isAudioCodec(h.codec))
        return refuse(reason, "audio with a video codec");
    if (picture && (h.width == 0 || h.height == 0))
        return refuse(reason, "picture without a size");
    if (header)
        *header = h;
    return true;
}

bool parseMediaFrame(const char *data, std::size_t size, MediaFrameHeader *header,
                     const char **payload, std::string *reason)
{
    MediaFrameHeader h;
    if (!parseMediaHeader(data, size, &h, reason))
        return false;
    if (size - kMediaHeaderSize != h.payloadLength)
        return refuse(reason, "media payload length differs from the bytes present");
    if (header)
        *header = h;
    if (payload)
        *payload = data + kMediaHeaderSize;
    return true;
}

} // namespace devsim
