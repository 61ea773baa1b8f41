/*
 * Feeds coded pictures one at a time to libavcodec and, for a positive target size, scales each
 * decoded picture to RGB32 with libswscale. The decoder is set up on the first decode call from
 * that call's header, so the pictures that follow must use the same codec. Context, packet, frame,
 * scaler and both buffers are members reused from picture to picture, so an instance serves one
 * stream.
 */
#include "baredecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

BareDecoder::BareDecoder(int targetWidth, int targetHeight)
    : m_targetWidth(targetWidth)
    , m_targetHeight(targetHeight)
{
}

BareDecoder::~BareDecoder()
{
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    sws_freeContext(m_scaler);
}

bool BareDecoder::open(const devsim::MediaFrameHeader &header)
{
    const AVCodec *codec = avcodec_find_decoder(header.codec == devsim::CodecH265 ? AV_CODEC_ID_HEVC
                                                                                 : AV_CODEC_ID_H264);
    if (!codec)
        return false;
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_context || !m_packet || !m_frame)
        return false;
    // One thread rules out frame threading, which would hold pictures back by some packets.
    m_context->thread_count = 1;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    return avcodec_open2(m_context, codec, nullptr) == 0;
}

bool BareDecoder::decode(const devsim::MediaFrameHeader &header, const char *payload)
{
    if (!m_context && !open(header))
        return false;
    m_input.assign(payload, payload + header.payloadLength);
    // libavcodec may read past the end of the coded bytes, so zeroed padding follows them; the
    // packet size below leaves the padding out.
    m_input.resize(header.payloadLength + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    m_packet->data = m_input.data();
    m_packet->size = int(header.payloadLength);
    m_packet->pts = header.timestampUs;
    if (header.kind == devsim::MediaKey)
        m_packet->flags |= AV_PKT_FLAG_KEY;
    const int sent = avcodec_send_packet(m_context, m_packet);
    // The packet only points into m_input and owns no buffer, so nothing is freed here. The reset
    // also clears the key flag, which would otherwise stick to the next picture.
    av_packet_unref(m_packet);
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return false;
    bool picture = false;
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        picture = true;
        if (m_targetWidth > 0 && m_targetHeight > 0) {
            m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height,
                                            AVPixelFormat(m_frame->format), m_targetWidth, m_targetHeight,
                                            AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
            const int stride = m_targetWidth * 4;
            m_target.resize(std::size_t(stride) * std::size_t(m_targetHeight));
            uint8_t *planes[4] = {m_target.data(), nullptr, nullptr, nullptr};
            const int lines[4] = {stride, 0, 0, 0};
            if (m_scaler)
                sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, lines);
        }
        av_frame_unref(m_frame);
    }
    return picture;
}
