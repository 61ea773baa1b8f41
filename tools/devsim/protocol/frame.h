#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Framing of the simulator protocol, shared by devsim and the replacement
// libraries. Every message is a 16-byte little-endian header followed by its
// payload:
//   0  4  magic "ZDV1"
//   4  2  message type (MessageType)
//   6  2  flags (FrameFlags)
//   8  4  request id (a reply carries the id of its request)
//  12  4  payload length, at most kMaxPayload
// The payload is a JSON text when FrameJson is set, raw bytes otherwise.
namespace devsim {

constexpr std::size_t kFrameHeaderSize = 16;
constexpr std::uint32_t kMaxPayload = 4u * 1024u * 1024u;
constexpr char kFrameMagic[4] = {'Z', 'D', 'V', '1'};

enum FrameFlags : std::uint16_t {
    FrameJson = 0x0001,  // payload is a JSON object text
    FrameError = 0x0002, // reply reports a failure; payload {"error": code, "reason": text}
    FrameKnownFlags = FrameJson | FrameError
};

struct Frame
{
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
    std::uint32_t requestId = 0;
    std::string payload;

    bool isJson() const { return flags & FrameJson; }
    bool isError() const { return flags & FrameError; }
};

// Returns the encoded frame, or an empty string when the payload is too long.
std::string encodeFrame(std::uint16_t type, std::uint16_t flags, std::uint32_t requestId,
                        const std::string &payload);
std::string encodeFrame(const Frame &frame);

// Splits a byte stream into frames. After an error the decoder stays failed:
// the connection it reads is no longer in step and must be closed.
class FrameDecoder
{
public:
    enum Result { NeedMore, FrameReady, Failed };

    explicit FrameDecoder(std::uint32_t maxPayload = kMaxPayload);

    void feed(const char *data, std::size_t size);
    // Takes the next complete frame out of the buffer.
    Result next(Frame &frame);
    // Call when the peer closed: a partly received frame is an error then.
    Result finish();

    // Changes the limit for frames not yet taken (kMaxPayload at most): a
    // server keeps it small until the peer has logged in.
    void setMaxPayload(std::uint32_t maxPayload);

    bool failed() const { return !m_error.empty(); }
    const std::string &error() const { return m_error; }
    std::size_t buffered() const { return m_buffer.size() - m_offset; }

private:
    Result fail(const std::string &reason);

    std::uint32_t m_maxPayload;
    std::string m_buffer;
    std::size_t m_offset = 0;
    std::string m_error;
};

} // namespace devsim
