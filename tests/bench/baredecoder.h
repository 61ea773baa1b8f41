#pragma once

#include <mediaframe.h>

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// The work itself, without the play library: one H.264/H.265 decoder set up
// as the library sets up its own (one thread, low delay) and, when a target
// size is given, libswscale to RGB32 of that size into a reused buffer.
class BareDecoder
{
public:
    BareDecoder(int targetWidth, int targetHeight);
    ~BareDecoder();
    BareDecoder(const BareDecoder &) = delete;
    BareDecoder &operator=(const BareDecoder &) = delete;

    // Decodes one coded picture; true when a picture came out (and was
    // scaled when a target size was given).
    bool decode(const devsim::MediaFrameHeader &header, const char *payload);
    // The last picture scaled, RGB32 rows of the target width.
    const std::uint8_t *target() const { return m_target.data(); }

private:
    bool open(const devsim::MediaFrameHeader &header);

    int m_targetWidth = 0;
    int m_targetHeight = 0;
    AVCodecContext *m_context = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    SwsContext *m_scaler = nullptr;
    std::vector<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_target;
};
