/*
 * Packs frames into bytes and cuts a byte stream back into frames. A frame is the magic, type,
 * flags, request id and payload length, little-endian, followed by the payload. A receiver passes
 * each chunk to feed, calls next until it returns NeedMore, and calls finish when the stream ends.
 * An error is final for a decoder: its buffer is dropped and later calls do no more work.
 */
#include "frame.h"

#include <cstring>

namespace devsim {

namespace {

void putLe16(std::string &out, std::uint16_t v)
{
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

void putLe32(std::string &out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((v >> shift) & 0xff));
}

std::uint16_t le16At(const char *p)
{
    // Plain char may be signed, and a byte from 0x80 up would then spread its sign into the upper
    // bits.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint16_t(u[0] | (u[1] << 8));
}

std::uint32_t le32At(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16)
        | (std::uint32_t(u[3]) << 24);
}

} // namespace

// A payload above kMaxPayload gives an empty string, which no real frame is, so callers can test
// for it. Type and flags are not checked here, though a decoder refuses type 0 and unknown flags.
std::string encodeFrame(std::uint16_t type, std::uint16_t flags, std::uint32_t requestId,
                        const std::string &payload)
{
    if (payload.size() > kMaxPayload)
        return {};
    std::string out;
    out.reserve(kFrameHeaderSize + payload.size());
    out.append(kFrameMagic, sizeof kFrameMagic);
    putLe16(out, type);
    putLe16(out, flags);
    putLe32(out, requestId);
    putLe32(out, std::uint32_t(payload.size()));
    out.append(payload);
    return out;
}

std::string encodeFrame(const Frame &frame)
{
    return encodeFrame(frame.type, frame.flags, frame.requestId, frame.payload);
}

FrameDecoder::FrameDecoder(std::uint32_t maxPayload)
    : m_maxPayload(maxPayload < kMaxPayload ? maxPayload : kMaxPayload)
{
}

// next reads the header anew on each call, so a new limit also applies to a frame still waiting
// for its payload.
void FrameDecoder::setMaxPayload(std::uint32_t maxPayload)
{
    m_maxPayload = maxPayload < kMaxPayload ? maxPayload : kMaxPayload;
}

void FrameDecoder::feed(const char *data, std::size_t size)
{
    if (failed() || size == 0)
        return;
    // Drop what was consumed before the buffer grows, so a long stream of
    // small frames does not keep its whole history.
    if (m_offset > 0 && m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    } else if (m_offset > 65536) {
        // Erasing moves the unread rest to the front, so it waits until more than 65536 bytes are
        // consumed.
        m_buffer.erase(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(data, size);
}

// Delivers at most one frame per call and writes to frame only when it returns FrameReady.
FrameDecoder::Result FrameDecoder::next(Frame &frame)
{
    if (failed())
        return Failed;
    const std::size_t available = m_buffer.size() - m_offset;
    if (available < kFrameHeaderSize) {
        // Reject a wrong magic as soon as its bytes are here, so garbage is
        // not buffered until a whole header has arrived.
        const std::size_t magicBytes = available < sizeof kFrameMagic ? available : sizeof kFrameMagic;
        if (std::memcmp(m_buffer.data() + m_offset, kFrameMagic, magicBytes) != 0)
            return fail("bad frame magic");
        return NeedMore;
    }
    const char *head = m_buffer.data() + m_offset;
    if (std::memcmp(head, kFrameMagic, sizeof kFrameMagic) != 0)
        return fail("bad frame magic");
    const std::uint16_t type = le16At(head + 4);
    const std::uint16_t flags = le16At(head + 6);
    const std::uint32_t length = le32At(head + 12);
    if (type == 0)
        return fail("frame type 0");
    if (flags & ~FrameKnownFlags)
        return fail("unknown frame flags");
    // Tested before waiting for the payload, so an excessive length is refused from the header
    // alone.
    if (length > m_maxPayload)
        return fail("frame too long (" + std::to_string(length) + " bytes)");
    if (available - kFrameHeaderSize < length)
        return NeedMore;
    frame.type = type;
    frame.flags = flags;
    frame.requestId = le32At(head + 8);
    frame.payload.assign(head + kFrameHeaderSize, length);
    // Consumed bytes are only skipped here; feed removes them later.
    m_offset += kFrameHeaderSize + length;
    return FrameReady;
}

// Whole frames not yet fetched count as leftovers too, so next has to be drained first. NeedMore
// here means the stream ended on a frame boundary.
FrameDecoder::Result FrameDecoder::finish()
{
    if (failed())
        return Failed;
    if (buffered() > 0)
        return fail("truncated frame (" + std::to_string(buffered()) + " bytes left)");
    return NeedMore;
}

FrameDecoder::Result FrameDecoder::fail(const std::string &reason)
{
    m_error = reason;
    m_buffer.clear();
    m_offset = 0;
    return Failed;
}

} // namespace devsim
